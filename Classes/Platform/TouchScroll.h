#pragma once

class QAbstractScrollArea;

// Lists and pages that a finger (or the mouse, on a desktop) drags and flicks, as on the tablet.
//
//     TouchScroll::enable(m_tableView);
//
// The area's viewport gets a QScroller (QScroller::scroller(viewport), freed with the viewport)
// that drags, glides and bounces with Qt's own kinetics; its state (Pressed, Dragging, Scrolling)
// tells who wants to know whether a touch scrolled. One filter for the whole app feeds it from
// the mouse events of the viewport and everything inside it; touches arrive as mouse events
// synthesised from them.
//
// What a press becomes, as on the tablet:
// - a tap: the press is held back until the finger lifts (or stays still for the scroller's
//   MousePressEventDelay); then the control under it gets the press and the release and acts;
// - a drag: once the finger has moved the scroller's drag distance, the area scrolls and the
//   control under it sees nothing of the touch (one that already got the press is released far
//   outside itself, so it does not act);
// - a touch on a gliding area stops it and reaches nothing else.
// An area whose content fits (nothing to scroll) lets presses through at once. A drag across an
// area that scrolls only the other way (sideways on a page inside a pager) moves the area around
// it that scrolls that way.
//
// Unlike QScroller::grabGesture, this registers no gesture recogniser: Qt keeps every recogniser
// registered through it until the application ends, one for each scroll area ever made.
namespace TouchScroll {

void enable(QAbstractScrollArea *area);

} // namespace TouchScroll
