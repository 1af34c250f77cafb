/*
 * Turns gesture-grid circle indices into points in the tracking view and plays them as one mouse
 * press, moves and a release.
 */
#include "GestureDrawing.h"

#include "TentacleView.h"

#include <QTest>

namespace GestureTest {

QPointF circleCentre(int index)
{
    // The grid is 3 by 3 with a pitch of 106, an x offset of 17 and a radius of 35. For index 4: x
    // = 106 + 17 + 35 = 158 and y = 106 + 35 = 141.
    return QPointF(106 * (index % 3) + 17 + 35, 106 * (index / 3) + 35);
}

void drawPath(TentacleView *view, const QList<QPointF> &points)
{
    if (points.isEmpty())
        return;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, points.first().toPoint());
    for (qsizetype i = 1; i < points.size(); ++i)
        QTest::mouseMove(view, points.at(i).toPoint());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, points.last().toPoint());
}

void drawDigits(TentacleView *view, const QString &digits)
{
    if (digits.isEmpty()) {
        drawPath(view, {circleCentre(4)});
        return;
    }
    // The first digit appears twice, so the press point is also the first move.
    QList<QPointF> points {circleCentre(digits.front().digitValue())};
    for (const QChar digit : digits)
        points << circleCentre(digit.digitValue());
    drawPath(view, points);
}

} // namespace GestureTest
