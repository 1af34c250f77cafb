#pragma once

#include <QString>

class QColor;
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

// A button that can act: a white title on the bar blue.
QPushButton *actionButton(const QString &title, QWidget *parent, int pixelSize = 17);

} // namespace ScreenLook
