#include "DetailCard.h"

#include "ScreenLook.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace DetailCard {

// The detail screens make some thirty of these at every opening.
QLabel *label(const QString &text, QWidget *parent)
{
    QLabel *label = ScreenLook::plainLabel(text, parent);
    ScreenLook::setTextLook(label, LabelColor, PixelSize);
    return label;
}

QPlainTextEdit *valueView(const QString &name, QWidget *parent)
{
    auto *value = new QPlainTextEdit(parent);
    value->setObjectName(name);
    value->setReadOnly(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setFocusPolicy(Qt::NoFocus);
    ScreenLook::setBoxLook(value, BorderColor, ValueColor, PixelSize);
    value->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return value;
}

} // namespace DetailCard
