#pragma once

#include "DetailCard.h"
#include "PopAfter.h"
#include "ScreenAnswers.h"
#include "ScreenLook.h"
#include "SiteLocation.h"
#include "TabletLayout.h"
#include "TouchScrollArea.h"

#include <QString>
#include <QVariantList>

class AnswerEnvelope;

// What the work-order screens share beyond the screen kit.
namespace TaskScreens {

// What a detail screen says when the back end answered with no work order in it.
inline QString noDetailText()
{
    return QStringLiteral("未获取到工单详情");
}

// The rows of a work-order list answer ("taskList"), each with its nulls as empty texts.
QVariantList listRows(const AnswerEnvelope &answer);

// Former names of the kit's pieces, until the screens use the kit by name.
constexpr int TabletBarBottom = TabletLayout::BarBottom;
using TabletLayout::layoutHeight;
using TabletLayout::placedY;
using ScreenAnswers::AnswerDelay;
using ScreenAnswers::FailureDelay;
using ScreenAnswers::acceptListWithoutStatus;
using ScreenAnswers::showRefusals;
using ScreenLook::actionButton;
using ScreenLook::ButtonLook;
using ScreenLook::fill;
using ScreenLook::paintedButton;
using ScreenLook::plainLabel;
using ScreenLook::setBoxLook;
using ScreenLook::setTextLook;
inline const QColor DetailLabelColor = DetailCard::LabelColor;
inline const QColor DetailValueColor = DetailCard::ValueColor;
inline const QColor DetailBorderColor = DetailCard::BorderColor;
constexpr int DetailPixelSize = DetailCard::PixelSize;
using SiteLocation::PositionFix;
using ::popAfter;
inline QLabel *detailLabel(const QString &text, QWidget *parent)
{
    return DetailCard::label(text, parent);
}
inline QPlainTextEdit *detailValueView(const QString &name, QWidget *parent)
{
    return DetailCard::valueView(name, parent);
}
inline QScrollArea *touchScrollArea(QWidget *parent, const QString &name)
{
    return new TouchScrollArea(parent, name);
}
inline LocationManager *siteLocation(QObject *owner, PositionFix onFix)
{
    return SiteLocation::make(owner, std::move(onFix));
}

} // namespace TaskScreens
