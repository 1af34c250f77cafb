#pragma once

#include "MapAnnotation.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

// The view of one annotation on a MapView. A subclass draws itself in paintEvent and may hold
// child widgets (labels); the map pictures the view (with its shadow) and draws that picture at
// the annotation's place, so that hundreds of pins pan and zoom smoothly. The picture is taken
// again when the map gets the view from its delegate, when the selection or drag state changes,
// and when the view calls setNeedsDisplay().
//
// The view is centred on its annotation's point, moved by centerOffset. Views are reused: one that
// has left the screen goes to the map's queue of its reuse identifier, from which the delegate
// takes it (MapView::dequeueReusableAnnotationView) and the map hands it its new annotation.
class AnnotationView : public QWidget
{
    Q_OBJECT

public:
    enum class DragState { None, Starting, Dragging, Canceling, Ending };
    Q_ENUM(DragState)

    AnnotationView(const MapAnnotationPtr &annotation, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~AnnotationView() override;

    MapAnnotationPtr annotation() const { return m_annotation; }
    virtual void setAnnotation(const MapAnnotationPtr &annotation);
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    // Called before the view goes to the reuse queue.
    virtual void prepareForReuse() { }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { setSelected(selected, false); }
    // The map calls this when the user (or code) selects or deselects the annotation.
    virtual void setSelected(bool selected, bool animated);

    // Whether the map shows its own callout (the annotation's title) while the view is selected.
    bool canShowCallout() const { return m_canShowCallout; }
    void setCanShowCallout(bool canShowCallout);
    // Whether the user may drag the pin to another place (a long press, then a drag).
    bool isDraggable() const { return m_draggable; }
    void setDraggable(bool draggable) { m_draggable = draggable; }
    DragState dragState() const { return m_dragState; }
    virtual void setDragState(DragState state, bool animated);

    // From the annotation's point to the view's centre, in points.
    QPointF centerOffset() const { return m_centerOffset; }
    void setCenterOffset(const QPointF &offset);

    // The view's shadow, as a layer's: colour, opacity (0 none), offset and blur radius.
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    qreal shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(qreal opacity);
    QPointF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QPointF &offset);
    qreal shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(qreal radius);

    // The view's look has changed: the map pictures it again before its next frame.
    void setNeedsDisplay();

    // The view as the map draws it, shadow included, at the device pixel ratio given; origin()
    // is where its top-left corner lies from the view's own top-left corner (negative: the
    // shadow's margin).
    QImage picture(qreal devicePixelRatio);
    QPointF pictureOrigin() const { return m_pictureOrigin; }
    bool needsPicture() const { return m_pictureDirty; }

Q_SIGNALS:
    void needsDisplay();

private:
    MapAnnotationPtr m_annotation;
    QString m_reuseIdentifier;
    bool m_selected = false;
    bool m_canShowCallout = false;
    bool m_draggable = false;
    DragState m_dragState = DragState::None;
    QPointF m_centerOffset;
    QColor m_shadowColor = Qt::black;
    qreal m_shadowOpacity = 0;
    QPointF m_shadowOffset{0, -3};
    qreal m_shadowRadius = 3;
    bool m_pictureDirty = true;
    QImage m_picture;
    qreal m_pictureRatio = 0;
    QPointF m_pictureOrigin;
};

// The map's own pin for a point annotation whose delegate gives no view: a red drop pin whose
// tip marks the place.
class PinAnnotationView : public AnnotationView
{
    Q_OBJECT

public:
    static inline const QString ReuseIdentifier = QStringLiteral("fieldpad.map.pin");
    explicit PinAnnotationView(const MapAnnotationPtr &annotation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
