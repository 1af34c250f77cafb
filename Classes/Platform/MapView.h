#pragma once

#include "AnnotationView.h"
#include "MapAnnotation.h"
#include "MapGeometry.h"
#include "WeakDelegate.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGeoPositionInfo>
#include <QImage>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class LocationManager;
class MapTileLoader;
class MapView;
class QTimer;
class QVariantAnimation;

enum class UserTrackingMode { None, Follow };

// What a map asks of its owner and tells it. Every operation has a default: no view of its own
// for any annotation (the map's pin, or its mark of the user's position), nothing else.
class MapViewDelegate
{
public:
    virtual ~MapViewDelegate() = default;
    virtual AnnotationView *viewForAnnotation(MapView *mapView, const MapAnnotationPtr &annotation);
    virtual void didSelectAnnotationView(MapView *mapView, AnnotationView *view);
    virtual void didDeselectAnnotationView(MapView *mapView, AnnotationView *view);
    virtual void annotationViewDidChangeDragState(MapView *mapView, AnnotationView *view,
                                                  AnnotationView::DragState newState,
                                                  AnnotationView::DragState oldState);
    virtual void regionDidChange(MapView *mapView);
    virtual void didUpdateUserLocation(MapView *mapView, UserLocation *userLocation);
    virtual void didChangeUserTrackingMode(MapView *mapView, UserTrackingMode mode);
};

// A slippy map: raster tiles from the map service's tile address (MapServices), the user's
// position, point annotations with views of the owner's making, and a scale bar. One finger or
// the mouse drags it; two fingers, the wheel or a double click zoom it. Where there is no tile
// (no tile address, a tile service that fails, a tile still on its way) the map draws a plain
// grid that moves with it, so the pins and the position always have a ground to stand on.
//
// Until the camera is set (by code or by the user), the map frames its annotations with their
// views whole (in follow mode, once the user's position is known, the user's position with them;
// without annotations it centres on the user). After that, follow mode keeps the user in the
// middle at the zoom the user chose; the user's drag ends follow mode.
class MapView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double MinimumZoomLevel = 3;
    static constexpr double MaximumZoomLevel = 19;
    // The grid where there is no tile.
    static inline const QColor GridBackground{238, 235, 228};
    static inline const QColor GridLine{218, 214, 204};

    explicit MapView(QWidget *parent = nullptr);
    MapView(const QRect &frame, QWidget *parent);
    ~MapView() override;

    MapViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(MapViewDelegate *delegate);

    // The camera.
    QGeoCoordinate centerCoordinate() const;
    void setCenterCoordinate(const QGeoCoordinate &center, bool animated = false);
    double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double zoom, bool animated = false);
    void setCenterCoordinate(const QGeoCoordinate &center, double zoom, bool animated);
    // Frames the annotations, their views whole, with a margin round them.
    void showAnnotations(const QList<MapAnnotationPtr> &annotations, bool animated);
    bool isZoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }

    // Points of this widget and places on the ground.
    QPointF convertCoordinate(const QGeoCoordinate &coordinate) const;
    QGeoCoordinate convertPoint(const QPointF &point) const;
    // Metres on the ground per point at the centre.
    double metresPerPoint() const;

    // The user's position. The map uses its own LocationManager (the configured source) unless
    // one is given.
    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    UserLocation *userLocation() const { return m_userLocation.get(); }
    bool isUserLocationVisible() const;
    UserTrackingMode userTrackingMode() const { return m_trackingMode; }
    void setUserTrackingMode(UserTrackingMode mode, bool animated = false);
    void setLocationManager(LocationManager *manager);

    // The scale bar: its top-left corner in the map's points.
    bool showsScale() const { return m_showsScale; }
    void setShowsScale(bool shows);
    QPointF scaleOrigin() const { return m_scaleOrigin; }
    void setScaleOrigin(const QPointF &origin);
    // The distance the scale bar stands for, and its text ("500 米", "2 公里").
    double scaleMetres() const;
    QString scaleText() const;

    // Annotations: those added, in order, and the user's position while it shows.
    void addAnnotation(const MapAnnotationPtr &annotation);
    void addAnnotations(const QList<MapAnnotationPtr> &annotations);
    void removeAnnotation(const MapAnnotationPtr &annotation);
    void removeAnnotations(const QList<MapAnnotationPtr> &annotations);
    QList<MapAnnotationPtr> annotations() const;
    // A view of the reuse queue for that identifier, or nullptr.
    AnnotationView *dequeueReusableAnnotationView(const QString &reuseIdentifier);
    // The view the annotation has now (it has one while it is on or near the screen).
    AnnotationView *viewForAnnotation(const MapAnnotationPtr &annotation);
    // The topmost annotation view at a point of the map, or nullptr.
    AnnotationView *annotationViewAt(const QPointF &point);

    QList<MapAnnotationPtr> selectedAnnotations() const;
    void selectAnnotation(const MapAnnotationPtr &annotation, bool animated);
    void deselectAnnotation(const MapAnnotationPtr &annotation, bool animated);

    // A long press on a draggable pin, held this long before it moves, starts a drag.
    int dragHoldInterval() const { return m_dragHoldMs; }
    void setDragHoldInterval(int ms) { m_dragHoldMs = ms; }

    // Tiles: whether the map has a usable tile address, and whether every tile it needs now is
    // shown or has failed (nothing on its way).
    bool hasTileSource() const;
    bool tilesSettled() const;
    int tileFetchCount() const;
    MapTileLoader *tileLoader() const { return m_tiles; }

Q_SIGNALS:
    void regionChanged();
    void selectedAnnotationsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Entry
    {
        MapAnnotationPtr annotation;
        QPointer<AnnotationView> view;
        QPointF point; // in the map's points, at the last layout
    };

    void init();
    // The centre of the widget in its own points.
    QPointF viewCenter() const;
    QPointF toView(const QPointF &world) const;
    QPointF toWorld(const QPointF &viewPoint) const;
    void moveCamera(const QPointF &center, double zoom, bool byUser);
    void animateCamera(const QPointF &center, double zoom);
    void stopAnimation();
    void cameraChanged();
    // The camera is the user's (or the code's) from the first time either moves it.
    void settleCamera() { m_cameraAuto = false; }
    void autoCamera();
    // The camera that shows the points with room for views reaching that far from their points.
    bool frame(const QList<QPointF> &worldPoints, const QMarginsF &reach, QPointF *center, double *zoom) const;
    static QList<QPointF> annotationPoints(const QList<MapAnnotationPtr> &annotations);
    QList<MapAnnotationPtr> addedAnnotations() const;
    // How far the annotations' views reach from their points, each way (their views made now).
    QMarginsF viewReach(const QList<MapAnnotationPtr> &annotations);

    Entry *entryFor(const MapAnnotation *annotation);
    void layoutAnnotations();
    void adoptView(Entry &entry);
    void releaseView(Entry &entry);
    QRectF viewRect(const Entry &entry) const;

    void userLocationUpdated(const QGeoPositionInfo &info);
    void startLocation();

    void drawGrid(QPainter &painter, const QRect &area) const;
    void drawTiles(QPainter &painter);
    void drawUserLocation(QPainter &painter) const;
    void drawCallout(QPainter &painter, const Entry &entry) const;
    void drawScaleBar(QPainter &painter);

    // Pointer handling shared by the mouse and one-finger touch.
    void pointerPressed(const QPointF &pos);
    void pointerMoved(const QPointF &pos);
    void pointerReleased(const QPointF &pos);
    void pointerCancelled();
    // Takes the pressed pin through drag states, telling the delegate of each.
    void stepDragState(std::initializer_list<AnnotationView::DragState> states);
    void zoomAround(const QPointF &pos, double zoom, bool animated);

    WeakDelegate<MapViewDelegate> m_delegate;
    MapTileLoader *m_tiles = nullptr;
    QWidget *m_viewHost = nullptr; // keeps the annotation views off screen
    QPointF m_center{0.5, 0.5};
    double m_zoom = MinimumZoomLevel;
    bool m_cameraAuto = true;
    bool m_zoomEnabled = true;
    bool m_scrollEnabled = true;
    QVariantAnimation *m_animation = nullptr;
    QTimer *m_restTimer = nullptr;
    bool m_moving = false;

    std::vector<std::unique_ptr<Entry>> m_entries;
    QHash<const MapAnnotation *, Entry *> m_entryOf;
    QHash<QString, QList<AnnotationView *>> m_reuseQueue;
    std::unique_ptr<Entry> m_userEntry;
    MapAnnotationPtr m_selected;
    bool m_userViewAsked = false;
    bool m_layoutDirty = true;

    bool m_showsUserLocation = false;
    std::shared_ptr<UserLocation> m_userLocation;
    QPointer<LocationManager> m_location;
    bool m_ownLocation = false;
    UserTrackingMode m_trackingMode = UserTrackingMode::None;

    bool m_showsScale = true;
    QPointF m_scaleOrigin{10, 10};
    QString m_scaleLabelText;
    QImage m_scaleLabel;

    enum class Gesture { None, Pressed, Panning, DraggingPin, Pinching };
    Gesture m_gesture = Gesture::None;
    QPointF m_pressPos;
    QPointF m_lastPos;
    QPointF m_pressWorld;
    QPointer<AnnotationView> m_pressedView;
    QPointF m_dragGrab; // from the pressed point to the annotation's point
    QElapsedTimer m_pressClock;
    int m_dragHoldMs = 500;
    double m_pinchStartDistance = 0;
    double m_pinchStartZoom = 0;
    QPointF m_pinchWorld;
};
