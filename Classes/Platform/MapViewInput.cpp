// MapView: touch, mouse and wheel.
#include "MapView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

using MapGeometry::worldPoint;
using MapGeometry::worldSize;

// ---- Touch, mouse and wheel --------------------------------------------------------------------

void MapView::pointerPressed(const QPointF &pos)
{
    // A press stops any camera animation so it acts on the map as it stands. The gesture starts as
    // Pressed and only becomes a pan or a pin drag once pointerMoved sees enough travel.
    stopAnimation();
    m_gesture = Gesture::Pressed;
    m_pressPos = m_lastPos = pos;
    // The pin under the press is kept in a QPointer, so it reads as null if its view is destroyed
    // during the gesture.
    m_pressedView = annotationViewAt(pos);
    m_dragGrab = {};
    // m_dragGrab runs from the press to the annotation's laid-out point. Adding it to later
    // positions keeps the pin where it was grabbed instead of jumping its point under the finger:
    // pressed 3 points left of and 20 below the point, the grab is (3, -20).
    if (m_pressedView)
        if (Entry *entry = entryFor(m_pressedView->annotation().get()))
            m_dragGrab = entry->point - pos;
    // The clock times the hold that decides between a pin drag and a pan.
    m_pressClock.start();
}

void MapView::stepDragState(std::initializer_list<AnnotationView::DragState> states)
{
    // States go in the given order, such as Starting then Dragging, so the delegate sees each step
    // with the one before it as the old state.
    for (const AnnotationView::DragState state : states) {
        // The delegate may have taken the pin away meanwhile.
        AnnotationView *view = m_pressedView;
        if (!view)
            return;
        const AnnotationView::DragState old = view->dragState();
        view->setDragState(state, true);
        if (MapViewDelegate *d = delegate())
            d->annotationViewDidChangeDragState(this, view, state, old);
    }
}

void MapView::pointerMoved(const QPointF &pos)
{
    if (m_gesture == Gesture::Pressed) {
        // Travel under the platform's start-drag distance (Manhattan length) is jitter and keeps
        // the gesture a press, so a release still counts as a tap.
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // A pin drag needs a draggable pin held at least m_dragHoldMs (500 by default) before it
        // moved that far; a quick swipe that starts on a pin pans the map instead.
        if (m_pressedView && m_pressedView->isDraggable() && m_pressClock.elapsed() >= m_dragHoldMs) {
            m_gesture = Gesture::DraggingPin;
            stepDragState({AnnotationView::DragState::Starting, AnnotationView::DragState::Dragging});
        } else if (m_scrollEnabled) {
            m_gesture = Gesture::Panning;
            settleCamera();
            // A pan makes the camera the user's and ends follow mode, so tracking does not pull
            // the map back.
            setUserTrackingMode(UserTrackingMode::None);
        } else {
            // With scrolling off, a press that moved is neither a tap nor a pan; dropping it means
            // its release selects nothing.
            m_gesture = Gesture::None;
            return;
        }
    }
    if (m_gesture == Gesture::Panning) {
        // Point deltas divided by the world size at this zoom become the world units m_center
        // uses; subtracting moves the ground with the pointer, so a drag to the right moves the
        // centre left.
        moveCamera(m_center - (pos - m_lastPos) / worldSize(m_zoom), m_zoom, true);
    } else if (m_gesture == Gesture::DraggingPin && m_pressedView) {
        const MapAnnotationPtr annotation = m_pressedView->annotation();
        // The annotation takes the coordinate under pointer plus grab, and the dirty layout places
        // its view there at the next paint.
        if (annotation)
            annotation->setCoordinate(convertPoint(pos + m_dragGrab));
        m_layoutDirty = true;
        update();
    }
    // Kept for every handled move, so each pan step uses only the delta since the last event.
    m_lastPos = pos;
}

void MapView::pointerReleased(const QPointF &pos)
{
    // The gesture is read and cleared before selection or the delegate run, so they start from no
    // gesture.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    // Only a press that never became a pan or drag is a tap, and a pin is selected only if the
    // release is still over that same view.
    if (gesture == Gesture::Pressed) {
        // A tap: a pin is selected, the ground takes the selection away.
        if (m_pressedView && m_pressedView->annotation() && annotationViewAt(pos) == m_pressedView)
            selectAnnotation(m_pressedView->annotation(), true);
        else if (!m_pressedView && m_selected)
            deselectAnnotation(m_selected, true);
    } else if (gesture == Gesture::DraggingPin) {
        // Ending then None closes the drag for the view and the delegate.
        stepDragState({AnnotationView::DragState::Ending, AnnotationView::DragState::None});
    }
    m_pressedView = nullptr;
}

void MapView::pointerCancelled()
{
    // An interrupted drag reports Canceling rather than Ending, so the delegate can tell it from a
    // finished one.
    if (m_gesture == Gesture::DraggingPin)
        stepDragState({AnnotationView::DragState::Canceling, AnnotationView::DragState::None});
    m_gesture = Gesture::None;
    m_pressedView = nullptr;
}

void MapView::zoomAround(const QPointF &pos, double zoom, bool animated)
{
    if (!m_zoomEnabled)
        return;
    // The zoom is bounded to 3 through 19 before the anchor is worked out.
    zoom = qBound(MinimumZoomLevel, zoom, MaximumZoomLevel);
    // Following the user, the map zooms round the user; otherwise round the fingers or pointer.
    QPointF anchor = pos;
    if (m_trackingMode == UserTrackingMode::Follow && m_userLocation->isKnown())
        anchor = convertCoordinate(m_userLocation->coordinate());
    const QPointF world = toWorld(anchor);
    // The world point under the anchor at the old zoom stays under the anchor at the new zoom: the
    // centre sits (anchor - viewCenter) / worldSize(zoom) back from it, so 100 points right of the
    // middle stays 100 points right.
    const QPointF center = world - (anchor - viewCenter()) / worldSize(zoom);
    settleCamera();
    if (animated)
        animateCamera(center, zoom);
    else
        moveCamera(center, zoom, true);
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pointerPressed(event->position());
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse moves are ignored with no gesture and during a pinch, which the touch handler drives.
    if (m_gesture != Gesture::None && m_gesture != Gesture::Pinching)
        pointerMoved(event->position());
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no gesture, such as one dropped with scrolling off, does nothing.
    if (event->button() != Qt::LeftButton || m_gesture == Gesture::None)
        return;
    pointerReleased(event->position());
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click of the two has been a tap already; this one only zooms.
    m_gesture = Gesture::None;
    // A double click on a pin does not zoom; elsewhere it goes to the next whole level, 12.4 to 13
    // and 12 to 13.
    if (!annotationViewAt(event->position()))
        zoomAround(event->position(), std::floor(m_zoom + 1), true);
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // A standard wheel notch is 120 in angleDelta; each notch is half a level, so one notch up
    // from 10 gives 10.5, set at once.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        zoomAround(event->position(), m_zoom + notches / 2, false);
    // The wheel event is accepted even without a vertical turn, so it does not pass to the parent.
    event->accept();
}

bool MapView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        QList<QPointF> down;
        // Every point not released is a finger still down.
        for (const QEventPoint &point : touch->points())
            if (point.state() != QEventPoint::Released)
                down << point.position();
        // Two or more fingers pinch; only the first two count.
        if (down.size() >= 2 && m_zoomEnabled) {
            const QPointF middle = (down[0] + down[1]) / 2;
            const double distance = std::hypot(down[0].x() - down[1].x(), down[0].y() - down[1].y());
            // At the pinch start a pin drag is cancelled, the start distance (at least 1, so the
            // later division cannot be by zero) and zoom are kept, and the world point under the
            // fingers' midpoint is fixed.
            if (m_gesture != Gesture::Pinching) {
                if (m_gesture == Gesture::DraggingPin)
                    pointerCancelled();
                stopAnimation();
                m_gesture = Gesture::Pinching;
                m_pressedView = nullptr;
                m_pinchStartDistance = qMax(1.0, distance);
                m_pinchStartZoom = m_zoom;
                m_pinchWorld = toWorld(middle);
                settleCamera();
            } else {
                // The zoom moves by log2 of the spread ratio: fingers 100 points apart at zoom 12
                // that spread to 200 give 13, and closing to 50 gives 11.
                const double zoom = qBound(MinimumZoomLevel,
                                           m_pinchStartZoom + std::log2(qMax(1.0, distance) / m_pinchStartDistance),
                                           MaximumZoomLevel);
                QPointF center;
                // Follow mode centres on the user; with scrolling the pinch's world point stays
                // under the moving midpoint, so the pinch also pans; otherwise the centre holds.
                if (m_trackingMode == UserTrackingMode::Follow && m_userLocation->isKnown())
                    center = worldPoint(m_userLocation->coordinate());
                else if (m_scrollEnabled)
                    center = m_pinchWorld - (middle - viewCenter()) / worldSize(zoom);
                else
                    center = m_center;
                moveCamera(center, zoom, true);
            }
        } else if (down.size() == 1) {
            if (m_gesture == Gesture::Pinching) {
                // One finger left after a pinch goes on as a drag, never as a tap.
                m_gesture = m_scrollEnabled ? Gesture::Panning : Gesture::None;
                // The remaining finger becomes the last position, so the first pan step measures
                // from where it is now.
                m_lastPos = down[0];
            } else if (event->type() == QEvent::TouchBegin || m_gesture == Gesture::None) {
                // A new touch, or a finger after the gesture was dropped, starts a fresh press.
                pointerPressed(down[0]);
            } else {
                pointerMoved(down[0]);
            }
        } else if (down.isEmpty()) {
            // When every finger lifts, a pinch just ends; any other gesture is released at the
            // first point's position.
            if (m_gesture == Gesture::Pinching)
                m_gesture = Gesture::None;
            else if (m_gesture != Gesture::None && !touch->points().isEmpty())
                pointerReleased(touch->points().constFirst().position());
        }
        event->accept();
        // Touch events are consumed here and never reach QWidget::event.
        return true;
    }
    case QEvent::TouchCancel:
        pointerCancelled();
        event->accept();
        return true;
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // log2(1 + value) turns the gesture's relative scale change into levels: a value of 1
            // adds one level.
            zoomAround(gesture->position(), m_zoom + std::log2(1 + gesture->value()), false);
            event->accept();
            return true;
        }
        // Other native gestures go on to QWidget.
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}
