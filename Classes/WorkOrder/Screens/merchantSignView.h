#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

// The surface the merchant signs on with a finger (or the mouse): it records the strokes with the
// colour and width current when each was finished, draws them as polylines with round caps and
// joins, and can undo, redo and clear them.
//
// A stroke runs from the first movement after the finger touches to the moment it lifts; a touch
// without movement finishes a stroke without points, which draws nothing but takes one undo. When
// the system takes a touch away (a call, an alert) the stroke ends where it was, so the next one
// is not joined to it by a straight line across the signature.
class merchantSignView : public QWidget
{
    Q_OBJECT

public:
    struct Stroke
    {
        QList<QPointF> points;
        int color = 0; // palette index
        int width = 0; // width-table index
    };

    static constexpr int ColorCount = 5; // green, blue, red, black, white
    static constexpr int WidthCount = 4; // 2, 10, 20 and 30 points
    static constexpr int DefaultColor = 3;
    static constexpr int DefaultWidth = 0;
    static QColor paletteColor(int index);
    static qreal lineWidth(int index);

    // The same start as newCreate().
    explicit merchantSignView(QWidget *parent = nullptr);

    // Starts afresh: no strokes, nothing undone, black, 2 points.
    void newCreate();

    // The colour (0 to 4) and width (0 to 3) of the strokes finished from now on. An index
    // outside the tables changes nothing.
    void setLineColor(int color);
    void setlineWidth(int width);
    int lineColor() const { return m_color; }
    int lineWidthIndex() const { return m_width; }

    // Appends a point to the stroke in progress.
    void addPA(const QPointF &point);
    // Finishes the stroke in progress with the current colour and width.
    void addLA();
    // Undo: the last finished stroke goes to the undone ones.
    void revocation();
    // Redo: the last undone stroke comes back on top of the strokes, new ones included.
    void refrom();
    // No strokes, nothing undone, nothing in progress; black, 2 points.
    void clear();

    const QList<Stroke> &strokes() const { return m_strokes; }
    const QList<Stroke> &undoneStrokes() const { return m_undone; }
    const QList<QPointF> &strokeInProgress() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void touchEnded(bool cancelled);

    QList<Stroke> m_strokes;
    QList<Stroke> m_undone;
    QList<QPointF> m_current;
    int m_color = DefaultColor;
    int m_width = DefaultWidth;
    bool m_mouseDown = false;
};
