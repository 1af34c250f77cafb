/*
 * Gives the collection form's sections their common look and rows: a section's frame and
 * background, a heading, and per field a right-aligned caption with the control its kind needs,
 * placed by the header's constants. addFieldRow only sets each control's top in "rowTop"; the
 * section lays out widths later from that property. shownText and showText read and write a row's
 * text whatever its control, so a section can fill or read all its rows from CollectFields alone.
 * openChoiceList makes a select field's list once and reuses it. The two overlay helpers drive the
 * ProgressHud around list loads.
 */
#include "MerSectionLook.h"

#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DIYTextField.h"
#include "Image.h"
#include "ProgressHud.h"
#include "Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace MerSectionLook {

QRect frameIn(const QSize &formSize)
{
    // A 768×1024 form gives QRect(0, 51, 768, 893), since 1024 − 131 = 893. A form under 131 high
    // gives a zero-high frame rather than a negative one.
    return QRect(0, 51, formSize.width(), std::max(0, formSize.height() - 131));
}

void setUpSection(QWidget *section, const QString &objectName, QWidget *formView)
{
    section->setObjectName(objectName);
    section->setAutoFillBackground(true);
    QPalette palette = section->palette();
    palette.setColor(QPalette::Window, Theme::ScreenBackground);
    section->setPalette(palette);
    // Without a form view the geometry is left to the caller.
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
    // A field "xField" gets a caption named "xFieldLabel".
    label->setObjectName(fieldName + QStringLiteral("Label"));
    label->setTextFormat(Qt::RichText);
    // The caption is rich text, so a required one gets a red asterisk before it.
    label->setText(required ? QStringLiteral("<span style='color:#d0021b'>*</span> ") + text : text);
    label->setFont(Theme::systemFont(16));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(LabelX, top, LabelWidth, FieldHeight);
    return label;
}

int fieldWidth(int sectionWidth)
{
    // A 768-wide section gives 768 − 196 − 36 = 536. Below 352 the field stays 120 wide and runs
    // past the right margin.
    return std::max(120, sectionWidth - FieldX - FieldRightMargin);
}

QWidget *addFieldRow(QWidget *content, const CollectFields::Field &field, int top, DIYSelectFieldDelegate *delegate)
{
    using Kind = CollectFields::Kind;
    // Every kind gets its caption first, including Photos, whose caption stays although no control
    // is made.
    addCaption(content, field.control, field.caption, top, field.required != CollectFields::Required::No);
    QWidget *control = nullptr;
    switch (field.kind) {
    case Kind::Text: {
        auto *text = new DIYTextField(content);
        text->setFont(Theme::systemFont(16));
        text->setPlaceholderText(field.placeholder);
        control = text;
        break;
    }
    case Kind::Remark: {
        auto *remark = new QPlainTextEdit(content);
        remark->setFont(Theme::systemFont(16));
        remark->setPlaceholderText(field.placeholder);
        remark->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid rgb(%1, %2, %3); }")
                                  .arg(Theme::BorderGrey.red())
                                  .arg(Theme::BorderGrey.green())
                                  .arg(Theme::BorderGrey.blue()));
        control = remark;
        break;
    }
    // Region, date and choice rows share the select field; only a date gets the calendar image
    // instead of the arrow.
    case Kind::Region:
    case Kind::Date:
    case Kind::Choice: {
        auto *select = new DIYSelectField(content);
        select->setTag(field.tag);
        select->titleLabel()->setFont(Theme::systemFont(16));
        select->setImage(Image::named(field.kind == Kind::Date ? QStringLiteral("date") : QStringLiteral("down_dark0")));
        select->setDelegate(delegate);
        control = select;
        break;
    }
    case Kind::Photos:
        // Callers get null for a photo row and must skip it.
        return nullptr;
    }
    control->setObjectName(field.control);
    // No geometry is set here; the section reads this top when it lays out the control.
    control->setProperty("rowTop", top);
    return control;
}

int rowHeight(const CollectFields::Field &field)
{
    // A remark row is 120 high, every other kind 40.
    return field.kind == CollectFields::Kind::Remark ? RemarkHeight : FieldHeight;
}

QString shownText(const QWidget *control)
{
    if (const auto *text = qobject_cast<const QLineEdit *>(control))
        return text->text();
    if (const auto *remark = qobject_cast<const QPlainTextEdit *>(control))
        return remark->toPlainText();
    if (const auto *select = qobject_cast<const DIYSelectField *>(control))
        return select->title();
    // Any other control, or null, gives a null string.
    return {};
}

void showText(QWidget *control, const QString &text)
{
    // Null or an unknown control is left as it is, since qobject_cast of either gives null.
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setText(text);
    else if (auto *remark = qobject_cast<QPlainTextEdit *>(control))
        remark->setPlainText(text);
    else if (auto *select = qobject_cast<DIYSelectField *>(control))
        select->setTitle(text);
}

// The list pointer is a QPointer, so a list deleted elsewhere reads as null and is made again. An
// existing list is only shown and raised: it keeps its names and is not resized to host.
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
    // If chosen is not among the names, no row is set and the list keeps whatever row it had.
    const qsizetype row = names.indexOf(chosen);
    if (row >= 0)
        list->setSelectedRow(int(row));
    return list;
}

void showAskingAgain(ProgressHud *hud)
{
    // Switches the hud to the indeterminate mode that listsLoaded later looks for, so that call
    // can end it.
    hud->setMode(ProgressHud::Mode::Indeterminate);
    hud->setLabelText(QStringLiteral("正在查询"));
    hud->show(true);
}

void listsLoaded(ProgressHud *hud)
{
    if (hud->mode() == ProgressHud::Mode::Indeterminate)
        hud->hide(true);
}

} // namespace MerSectionLook
