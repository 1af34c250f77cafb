#pragma once

#include <QList>
#include <QString>

class DIYMessageGetBox;
class DIYMessageGetBoxDelegate;
class DIYSelectField;
class DIYTextField;
class DIYSelectFieldDelegate;
class QWidget;

// The fields of a search screen's pop-up box, in the look the search boxes share.
namespace SearchBoxFields {

// A white select field with its tag, name and image at the right ("date.png", "down_dark0"),
// telling delegate of its touches.
DIYSelectField *selectField(int tag, const QString &name, const QString &image, DIYSelectFieldDelegate *delegate);

// A white text field with its name and placeholder.
DIYTextField *textField(const QString &name, const QString &placeholder);

// How the search boxes show and send a date.
inline const QString DateFormat = QStringLiteral("yyyy/MM/dd");

// A date field ("date.png") titled today, with the caption that tells the start from the end.
DIYSelectField *dateField(int tag, const QString &name, const QString &caption, DIYSelectFieldDelegate *delegate);

// The screen's box ("msgBox") over the whole screen, with rows (text or select fields) from the
// top in their order, telling delegate of its "查询"; shown or hidden at first.
enum class Shown { Shown, Hidden };
DIYMessageGetBox *box(QWidget *screen, const QList<QWidget *> &rows, DIYMessageGetBoxDelegate *delegate, Shown shown);

// Whether the box lifts an edited field above the keyboard, as its screen comes back (true) or
// has gone (false).
void followKeyboard(DIYMessageGetBox *box, bool screenShown);

// The search button of the navigation bar: shows the box when it is hidden, hides it when shown.
void toggle(DIYMessageGetBox *box);
} // namespace SearchBoxFields
