#pragma once

#include <QString>

class QColor;
class QLabel;
class QPushButton;
class QWidget;
struct ScreenRequest;

// What the work-order screens share beyond the request road.
namespace TaskScreens {

// The work-order screens are laid out as on the tablet, whose view starts at the top of the
// screen under its 20-point status bar and 44-point navigation bar, so that their content begins
// at y 66. Our screens start below the bar: a layout y is placed TabletBarBottom higher, and a
// layout's H is the view's height plus TabletBarBottom.
constexpr int TabletBarBottom = 64;
inline int layoutHeight(int viewHeight)
{
    return viewHeight + TabletBarBottom;
}
inline int placedY(int layoutY)
{
    return layoutY - TabletBarBottom;
}

// The widget's background, filled with color.
void fill(QWidget *widget, const QColor &color);

// A label for text from the server or typed by the user: shown as the characters it has, never
// read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent);

// A button that can act: a white title on the bar blue.
QPushButton *actionButton(const QString &title, QWidget *parent, int pixelSize = 17);

// Some actions answer without a "status" (the colleague lookup): such an answer that carries its
// list (listKey) is taken as a success, so only a status that is there and not 1 refuses. The
// request's onSuccess and onOtherStatus must be set before this is applied.
void acceptListWithoutStatus(ScreenRequest &request, const QString &listKey);

} // namespace TaskScreens
