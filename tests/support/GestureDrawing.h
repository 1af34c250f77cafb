#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class TentacleView;

// Drawing on the gesture grid with the mouse, in the tracking view's coordinates.
namespace GestureTest {

// The centre of circle index (0 to 8) as the grid lays it out.
QPointF circleCentre(int index);

// Finger down at the first point, through the others, and up at the last.
void drawPath(TentacleView *view, const QList<QPointF> &points);

// Down on the first circle of digits and through the centres of all of them; an empty text is a
// tap on the middle circle.
void drawDigits(TentacleView *view, const QString &digits);

} // namespace GestureTest
