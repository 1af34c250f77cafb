#pragma once

#include "CollectFields.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class DIYSelectFieldDelegate;
class DIYSelectView;
class DIYSelectViewDelegate;
class ProgressHud;
class QLabel;
class QWidget;

// What the sections of the collection form share: their look, the rows of a caption before its
// field, and the choice list a select field opens over the form.
namespace MerSectionLook {

// A heading, then one row per field, the caption right-aligned before its field.
constexpr int HeadingTop = 18;
constexpr int HeadingHeight = 30;
constexpr int FirstRowTop = 68;
constexpr int RowPitch = 58;
constexpr int FieldHeight = 40;
constexpr int LabelX = 20;
constexpr int LabelWidth = 160;
constexpr int FieldX = 196;
constexpr int FieldRightMargin = 36;
constexpr int BottomMargin = 44;
constexpr int RemarkHeight = 120;

// How long a text of the lists (a failed lookup, what to choose first) stays in the overlay.
constexpr double TextSeconds = 0.5;

// A section's frame in a form view of that size: 51 points below its top (under the form's
// sections bar) and 80 above its bottom (the form's button).
QRect frameIn(const QSize &formSize);

// The section's name and light background, and its frame on the form's view (formView may be
// null: a section on its own).
void setUpSection(QWidget *section, const QString &objectName, QWidget *formView);
QLabel *addHeading(QWidget *content, const QString &text);
// The caption of the field named fieldName, in the row at top; a required one is marked.
QLabel *addCaption(QWidget *content, const QString &fieldName, const QString &text, int top, bool required = false);
// How wide the fields of a section that wide are.
int fieldWidth(int sectionWidth);

// A field's row at top: its caption (marked when the field is required) and the control its kind
// shows it in, named after the field's control: a text field with its placeholder, the remark,
// or a select field with its tag, its arrow (a calendar for a date) and delegate. The control's
// "rowTop" is top; the row is rowHeight(field) high.
QWidget *addFieldRow(QWidget *content, const CollectFields::Field &field, int top, DIYSelectFieldDelegate *delegate);
int rowHeight(const CollectFields::Field &field);
// The text a text field, the remark or a select field shows (a select field's title, null while
// it has none); and the same written into it.
QString shownText(const QWidget *control);
void showText(QWidget *control, const QString &text);

// Opens a select field's choice list over host (the form's view): made on first use with the
// names, tagged listTag, told to delegate; shown again later (its owner reloads it with every
// new list). The entry named chosen is checked.
DIYSelectView *openChoiceList(QPointer<DIYSelectView> &list, const QStringList &names, const QString &chosen,
                              QWidget *host, int listTag, DIYSelectViewDelegate *delegate, const QString &objectName);
// The overlay while a failed list is asked for again.
void showAskingAgain(ProgressHud *hud);
// The lists are in: the spinner goes, saying nothing of its own ("查询成功" is no news). A text the
// overlay holds instead (a failure, a refusal, a hint) stays as long as every outcome does.
void listsLoaded(ProgressHud *hud);

} // namespace MerSectionLook
