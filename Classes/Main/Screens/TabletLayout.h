#pragma once

// Screens laid out as on the tablet, whose view starts at the top of the screen under its 20-point
// status bar and 44-point navigation bar, so that their content begins at y 66. Our screens start
// below the bar: a layout y is placed BarBottom higher, and a layout's H is the view's height plus
// BarBottom.
namespace TabletLayout {

constexpr int BarBottom = 64;
inline int layoutHeight(int viewHeight)
{
    return viewHeight + BarBottom;
}
inline int placedY(int layoutY)
{
    return layoutY - BarBottom;
}

} // namespace TabletLayout
