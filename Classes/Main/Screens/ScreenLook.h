#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The plain pieces screens are built of, in the look they share.
namespace ScreenLook {

// The widget's background, filled with color.
void fill(QWidget *widget, const QColor &color);

// A label for text from the server or typed by the user: shown as the characters it has, never
// read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent);

// Screens that are opened again and again through a working day get their widgets' look from
// palette and font, not from a style sheet each (Qt's style-sheet cache keeps an entry for every
// widget that had one, long after the widget is gone).
// Text in color at pixelSize (a label's, a text box's).
void setTextLook(QWidget *widget, const QColor &color, int pixelSize);
// A text box: white, in a plain line of borderColor, its text in textColor at pixelSize.
void setBoxLook(QFrame *box, const QColor &borderColor, const QColor &textColor, int pixelSize);

// A button painted in its own colours: fill (pressedFill while held), its title in textColor,
// within a line of borderColor when that is valid; grey while it cannot act.
struct ButtonLook
{
    QColor fill;
    QColor pressedFill;
    QColor textColor;
    QColor borderColor;
    int pixelSize = 17;
};
QPushButton *paintedButton(const QString &title, const ButtonLook &look, QWidget *parent);

// A button that can act: a white title on the bar blue.
QPushButton *actionButton(const QString &title, QWidget *parent, int pixelSize = 17);

} // namespace ScreenLook
