#include "MerSectionLook.h"

#include "DIYSelectView.h"
#include "ProgressHud.h"
#include "Theme.h"

#include <QLabel>

namespace MerSectionLook {

QRect frameIn(const QSize &formSize)
{
    return QRect(0, 51, formSize.width(), std::max(0, formSize.height() - 131));
}

void setUpSection(QWidget *section, const QString &objectName, QWidget *formView)
{
    section->setObjectName(objectName);
    section->setAutoFillBackground(true);
    QPalette palette = section->palette();
    palette.setColor(QPalette::Window, Theme::ScreenBackground);
    section->setPalette(palette);
    if (formView)
        section->setGeometry(frameIn(formView->size()));
}

QLabel *addHeading(QWidget *content, const QString &text)
{
    auto *heading = new QLabel(text, content);
    heading->setObjectName(QStringLiteral("pageHeading"));
    heading->setFont(Theme::systemFont(20, true));
    heading->setGeometry(LabelX, HeadingTop, 300, HeadingHeight);
    return heading;
}

QLabel *addCaption(QWidget *content, const QString &fieldName, const QString &text, int top, bool required)
{
    auto *label = new QLabel(content);
    label->setObjectName(fieldName + QStringLiteral("Label"));
    label->setTextFormat(Qt::RichText);
    label->setText(required ? QStringLiteral("<span style='color:#d0021b'>*</span> ") + text : text);
    label->setFont(Theme::systemFont(16));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(LabelX, top, LabelWidth, FieldHeight);
    return label;
}

int fieldWidth(int sectionWidth)
{
    return std::max(120, sectionWidth - FieldX - FieldRightMargin);
}

DIYSelectView *openChoiceList(QPointer<DIYSelectView> &list, const QStringList &names, const QString &chosen,
                              QWidget *host, int listTag, DIYSelectViewDelegate *delegate, const QString &objectName)
{
    if (list) {
        list->show();
        list->raise();
    } else {
        list = new DIYSelectView(names, host->size(), host);
        list->setObjectName(objectName);
        list->setTag(listTag);
        list->setDelegate(delegate);
        list->raise();
    }
    const qsizetype row = names.indexOf(chosen);
    if (row >= 0)
        list->setSelectedRow(int(row));
    return list;
}

void showAskingAgain(ProgressHud *hud)
{
    hud->setMode(ProgressHud::Mode::Indeterminate);
    hud->setLabelText(QStringLiteral("正在查询"));
    hud->show(true);
}

} // namespace MerSectionLook
