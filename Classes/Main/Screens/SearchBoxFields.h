#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DIYMessageGetBox;
class DIYMessageGetBoxDelegate;
class DIYSelectField;
class DIYTextField;
class DIYSelectFieldDelegate;
class DIYSelectView;
class DIYSelectViewDelegate;
class QWidget;

// The fields of a search screen's pop-up box, in the look the search boxes share.
namespace SearchBoxFields {

// A white select field with its tag, name and image at the right ("date.png", "down_dark0"),
// telling delegate of its touches.
DIYSelectField *selectField(int tag, const QString &name, const QString &image, DIYSelectFieldDelegate *delegate);

// A white text field with its name and placeholder.
DIYTextField *textField(const QString &name, const QString &placeholder);

// A date field ("date.png") titled today (Formats::day, as the search boxes show and send a date), with the caption that tells the start from the end.
DIYSelectField *dateField(int tag, const QString &name, const QString &caption, DIYSelectFieldDelegate *delegate);

// The screen's box ("msgBox") over the whole screen, with rows (text or select fields) from the
// top in their order, telling delegate of its "查询"; shown or hidden at first.
enum class Shown { Shown, Hidden };
DIYMessageGetBox *box(QWidget *screen, const QList<QWidget *> &rows, DIYMessageGetBoxDelegate *delegate, Shown shown);

// The list of a select field's choices over the whole screen, telling delegate of the choice: made
// (named name, carrying tag) at its first opening, shown again as it was after. The field's arrow
// points up while its list is open.
DIYSelectView *openList(DIYSelectView *list, const QStringList &names, int tag, const QString &name,
                        QWidget *screen, DIYSelectViewDelegate *delegate);
// The field's arrow: up while its list is open, down once it is closed.
void showListOpen(DIYSelectField *field, bool open);

// Whether the box lifts an edited field above the keyboard, as its screen comes back (true) or
// has gone (false).
void followKeyboard(DIYMessageGetBox *box, bool screenShown);

// The search button of the navigation bar: shows the box when it is hidden, hides it when shown.
void toggle(DIYMessageGetBox *box);

} // namespace SearchBoxFields
