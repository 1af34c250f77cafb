/*
 * Shows a pannable, zoomable map in a widget, with tiles, annotations and the user's position. The
 * camera is m_center, a world point clamped to the unit square, plus m_zoom. Every camera change
 * passes through moveCamera and cameraChanged, which mark the annotation layout dirty, restart the
 * rest timer and notify listeners. layoutAnnotations runs lazily when m_layoutDirty is set. It
 * places each Entry and gives it a view near the screen, taken from the delegate, from the reuse
 * queue or as a new pin, and it hands views back to the reuse queue once they are far off screen.
 * When m_cameraAuto is set, autoCamera frames the added annotations and, when following, the user.
 * The user's location is a separate Entry that is never part of m_entries.
 */
#include "MapView.h"

#include "LocationManager.h"
#include "Log.h"
#include "MapServices.h"
#include "MapTileLoader.h"

#include <QSet>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using MapGeometry::TileSize;
using MapGeometry::worldPoint;
using MapGeometry::worldSize;

namespace {

// Views are made for annotations this close to the screen, and given back for reuse beyond the
// wider margin, so that a small pan to and fro does not make and drop them over and over.
constexpr int MakeMargin = 160;
// A view made at 150 px outside the widget is kept until its rectangle lies more than 320 px
// outside.
constexpr int KeepMargin = 320;
// A frame round annotations that the map frames.
constexpr int FrameMargin = 48;
// Framing never zooms past this, so a single point or tightly grouped points do not jump to the
// closest zoom.
constexpr double FramedMaximumZoom = 17;
// The zoom used when following a user with no annotations to frame.
constexpr double FollowMaximumZoom = 16;
constexpr int AnimationMs = 250;
// The map counts as moving until 150 ms pass with no camera change.
constexpr int RestMs = 150;

} // namespace

// ---- MapViewDelegate defaults ------------------------------------------------------------------

AnnotationView *MapViewDelegate::viewForAnnotation(MapView *, const MapAnnotationPtr &)
{
    // Returning null lets adoptView fall back to a pin for ordinary annotations and to no view for
    // the user's location.
    return nullptr;
}
void MapViewDelegate::didSelectAnnotationView(MapView *, AnnotationView *) { }
void MapViewDelegate::didDeselectAnnotationView(MapView *, AnnotationView *) { }
void MapViewDelegate::annotationViewDidChangeDragState(MapView *, AnnotationView *, AnnotationView::DragState,
                                                       AnnotationView::DragState)
{
}
void MapViewDelegate::regionDidChange(MapView *) { }
void MapViewDelegate::didUpdateUserLocation(MapView *, UserLocation *) { }
void MapViewDelegate::didChangeUserTrackingMode(MapView *, UserTrackingMode) { }

// ---- Construction ------------------------------------------------------------------------------

MapView::MapView(QWidget *parent) : QWidget(parent)
{
    // Both constructors share this setup.
    init();
}

MapView::MapView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // The geometry is set before init, so the widget has its size from the start.
    setGeometry(frame);
    init();
}

void MapView::init()
{
    setObjectName(QStringLiteral("mapView"));
    // Every pixel is painted: grid, tiles, marks.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The host stays hidden, so annotation views parented to it never appear as child widgets of
    // the map.
    m_viewHost = new QWidget(this);
    m_viewHost->setObjectName(QStringLiteral("annotationViews"));
    m_viewHost->hide();
    const MapServices &services = MapServices::sharedServices();
    // Tile arrivals and failures both just schedule a repaint.
    m_tiles = new MapTileLoader(services.tileUrlTemplate(), services.apiKey(), this);
    connect(m_tiles, &MapTileLoader::tileReady, this, qOverload<>(&QWidget::update));
    connect(m_tiles, &MapTileLoader::tileFailed, this, qOverload<>(&QWidget::update));
    m_restTimer = new QTimer(this);
    m_restTimer->setSingleShot(true);
    m_restTimer->setInterval(RestMs);
    // The first change restarts the timer while it is running, so this fires only once the camera
    // has been still for RestMs.
    connect(m_restTimer, &QTimer::timeout, this, [this] {
        m_moving = false;
        update();
    });
    // The user's location has its own Entry, outside m_entries and m_entryOf; entryFor maps it by
    // pointer.
    m_userLocation = std::make_shared<UserLocation>();
    m_userEntry = std::make_unique<Entry>();
    m_userEntry->annotation = m_userLocation;
}

void MapView::setDelegate(MapViewDelegate *delegate)
{
    // Resetting m_userViewAsked lets the new delegate supply a user location view.
    m_delegate.set(delegate);
    m_userViewAsked = false;
    m_layoutDirty = true;
    update();
}

MapView::~MapView()
{
    // The annotation views go with the host; nothing reports to the delegate any more.
    m_delegate.set(nullptr);
}

// ---- Camera ------------------------------------------------------------------------------------

QPointF MapView::viewCenter() const
{
    return QPointF(width() / 2.0, height() / 2.0);
}

// For example, with worldSize 1024, m_center (0.5, 0.5) and a 400x300 widget, the world point
// (0.5+100/1024, 0.5) maps to (300, 150).
QPointF MapView::toView(const QPointF &world) const
{
    return (world - m_center) * worldSize(m_zoom) + viewCenter();
}

// The exact inverse of toView at the same center and zoom.
QPointF MapView::toWorld(const QPointF &viewPoint) const
{
    return (viewPoint - viewCenter()) / worldSize(m_zoom) + m_center;
}

QGeoCoordinate MapView::centerCoordinate() const
{
    return MapGeometry::coordinate(m_center);
}

void MapView::setCenterCoordinate(const QGeoCoordinate &center, bool animated)
{
    setCenterCoordinate(center, m_zoom, animated);
}

void MapView::setZoomLevel(double zoom, bool animated)
{
    setCenterCoordinate(centerCoordinate(), zoom, animated);
}

void MapView::setCenterCoordinate(const QGeoCoordinate &center, double zoom, bool animated)
{
    // An invalid coordinate leaves the camera where it is.
    if (!center.isValid())
        return;
    settleCamera();
    stopAnimation();
    // A hidden map jumps straight to the target rather than animating.
    if (animated && isVisible())
        animateCamera(worldPoint(center), zoom);
    else
        moveCamera(worldPoint(center), zoom, false);
}

void MapView::moveCamera(const QPointF &center, double zoom, bool)
{
    // Clamping keeps the center inside the unit world square and the zoom within its limits. An
    // unchanged camera emits nothing.
    const QPointF clamped(qBound(0.0, center.x(), 1.0), qBound(0.0, center.y(), 1.0));
    zoom = qBound(MinimumZoomLevel, zoom, MaximumZoomLevel);
    if (clamped == m_center && zoom == m_zoom)
        return;
    m_center = clamped;
    m_zoom = zoom;
    cameraChanged();
}

void MapView::cameraChanged()
{
    // While the map moves, enlarged tiles are drawn the fast way; once it rests, smoothly.
    m_moving = true;
    m_restTimer->start();
    m_layoutDirty = true;
    update();
    Q_EMIT regionChanged();
    if (MapViewDelegate *d = delegate())
        d->regionDidChange(this);
}

// Each frame interpolates center and zoom linearly by the eased fraction and goes through
// moveCamera, so clamping and notifications apply at every step.
void MapView::animateCamera(const QPointF &center, double zoom)
{
    stopAnimation();
    const QPointF fromCenter = m_center;
    const double fromZoom = m_zoom;
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(AnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant &value) {
        const double t = value.toDouble();
        moveCamera(fromCenter + (center - fromCenter) * t, fromZoom + (zoom - fromZoom) * t, false);
    });
    // The animation deletes itself once it stops or ends.
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The member is cleared before stop, because stopping deletes the animation through
// DeleteWhenStopped.
void MapView::stopAnimation()
{
    if (m_animation) {
        QVariantAnimation *animation = m_animation;
        m_animation = nullptr;
        animation->stop();
    }
}

// Null annotations and invalid coordinates are left out, so they never affect framing.
QList<QPointF> MapView::annotationPoints(const QList<MapAnnotationPtr> &annotations)
{
    QList<QPointF> points;
    for (const MapAnnotationPtr &a : annotations)
        if (a && a->coordinate().isValid())
            points << worldPoint(a->coordinate());
    return points;
}

// Unlike annotations(), this never includes the user's location.
QList<MapAnnotationPtr> MapView::addedAnnotations() const
{
    QList<MapAnnotationPtr> all;
    for (const auto &entry : m_entries)
        all << entry->annotation;
    return all;
}

// Gives how far views reach past their anchors on each side, as the largest value over all views.
// A 40x60 view with centerOffset (0,-30) gives left 20, right 20, top 60, bottom 0. Views are
// created here if needed.
QMarginsF MapView::viewReach(const QList<MapAnnotationPtr> &annotations)
{
    QMarginsF reach;
    for (const MapAnnotationPtr &annotation : annotations) {
        Entry *entry = annotation ? entryFor(annotation.get()) : nullptr;
        if (!entry || entry == m_userEntry.get())
            continue;
        // Framed, the annotation is on screen: it has its view from now on anyway.
        if (!entry->view)
            adoptView(*entry);
        if (!entry->view)
            continue;
        const QSizeF half = QSizeF(entry->view->size()) / 2;
        const QPointF offset = entry->view->centerOffset();
        reach.setLeft(std::max(reach.left(), half.width() - offset.x()));
        reach.setRight(std::max(reach.right(), half.width() + offset.x()));
        reach.setTop(std::max(reach.top(), half.height() - offset.y()));
        reach.setBottom(std::max(reach.bottom(), half.height() + offset.y()));
    }
    return reach;
}

bool MapView::frame(const QList<QPointF> &points, const QMarginsF &reach, QPointF *center, double *zoom) const
{
    if (points.isEmpty())
        return false;
    // World points lie in 0..1, so these starting values are beaten by any point.
    double left = 1, top = 1, right = 0, bottom = 0;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // The points spread over what the views leave of the map, less a margin all round.
    const double across = std::max(1.0, width() - 2.0 * FrameMargin - reach.left() - reach.right());
    const double down = std::max(1.0, height() - 2.0 * FrameMargin - reach.top() - reach.bottom());
    double size = worldSize(FramedMaximumZoom);
    // A zero extent on an axis does not constrain the scale, so a single point gets the
    // FramedMaximumZoom scale.
    if (right > left)
        size = std::min(size, across / (right - left));
    if (bottom > top)
        size = std::min(size, down / (bottom - top));
    *zoom = qBound(MinimumZoomLevel, std::log2(size / TileSize), FramedMaximumZoom);
    // The points with their views in the middle of the map.
    const double scale = worldSize(*zoom);
    *center = QPointF((left + right) / 2 + (reach.right() - reach.left()) / 2 / scale,
                      (top + bottom) / 2 + (reach.bottom() - reach.top()) / 2 / scale);
    return true;
}

void MapView::showAnnotations(const QList<MapAnnotationPtr> &annotations, bool animated)
{
    QPointF center;
    double zoom = 0;
    // Nothing happens when no annotation has a valid coordinate.
    if (!frame(annotationPoints(annotations), viewReach(annotations), &center, &zoom))
        return;
    settleCamera();
    stopAnimation();
    if (animated && isVisible())
        animateCamera(center, zoom);
    else
        moveCamera(center, zoom, false);
}

void MapView::autoCamera()
{
    // Automatic framing happens only while m_cameraAuto is set.
    if (!m_cameraAuto)
        return;
    const QList<MapAnnotationPtr> annotations = addedAnnotations();
    QList<QPointF> points = annotationPoints(annotations);
    if (m_trackingMode == UserTrackingMode::Follow && m_userLocation->isKnown()) {
        // Following: the user in view, with the annotations; alone, in the middle.
        const QPointF user = worldPoint(m_userLocation->coordinate());
        if (points.isEmpty()) {
            moveCamera(user, FollowMaximumZoom, false);
            return;
        }
        points << user;
    }
    QPointF center;
    double zoom = 0;
    // With no usable points, the camera stays where it is.
    if (frame(points, viewReach(annotations), &center, &zoom))
        moveCamera(center, zoom, false);
}

QPointF MapView::convertCoordinate(const QGeoCoordinate &coordinate) const
{
    return toView(worldPoint(coordinate));
}

QGeoCoordinate MapView::convertPoint(const QPointF &point) const
{
    return MapGeometry::coordinate(toWorld(point));
}

// Taken at the center's latitude, so the value changes as the map pans north or south.
double MapView::metresPerPoint() const
{
    return MapGeometry::metresPerPoint(centerCoordinate().latitude(), m_zoom);
}

// ---- The user's position -----------------------------------------------------------------------

void MapView::setShowsUserLocation(bool shows)
{
    if (m_showsUserLocation == shows)
        return;
    m_showsUserLocation = shows;
    if (shows) {
        // Turning off stops updates only on a manager this view made; a manager handed in may
        // serve others. The cleared position makes the user unknown, and m_userViewAsked is reset
        // so the view is asked again later.
        startLocation();
    } else {
        if (m_location) {
            m_location->disconnect(this);
            if (m_ownLocation)
                m_location->stopUpdatingLocation();
        }
        m_userLocation->m_location = QGeoPositionInfo();
        if (m_userEntry->view)
            releaseView(*m_userEntry);
        m_userViewAsked = false;
    }
    m_layoutDirty = true;
    update();
}

void MapView::setLocationManager(LocationManager *manager)
{
    // Only a manager this view created is deleted. A manager handed in is just disconnected and
    // never owned.
    if (m_location) {
        m_location->disconnect(this);
        if (m_ownLocation)
            m_location->deleteLater();
    }
    m_location = manager;
    m_ownLocation = false;
    // A null manager while showing makes startLocation create an owned one.
    if (m_showsUserLocation)
        startLocation();
}

void MapView::startLocation()
{
    if (!m_location) {
        m_location = new LocationManager(this);
        m_ownLocation = true;
    }
    // Disconnecting first prevents duplicate connections when startLocation runs again.
    m_location->disconnect(this);
    connect(m_location, &LocationManager::didUpdateToLocation, this,
            [this](const QGeoPositionInfo &location, const QGeoPositionInfo &) { userLocationUpdated(location); });
    m_location->requestWhenInUseAuthorization();
    m_location->startUpdatingLocation();
    // A position already known is applied at once, without waiting for the next update.
    if (m_location->location().isValid())
        userLocationUpdated(m_location->location());
}

void MapView::userLocationUpdated(const QGeoPositionInfo &info)
{
    // Updates are ignored while the location is hidden or when the position is invalid.
    if (!m_showsUserLocation || !info.isValid())
        return;
    m_userLocation->m_location = info;
    m_layoutDirty = true;
    update();
    if (MapViewDelegate *d = delegate())
        d->didUpdateUserLocation(this, m_userLocation.get());
    // Following pauses during a pinch, so the camera does not move under the user's fingers.
    if (m_trackingMode != UserTrackingMode::Follow || m_gesture == Gesture::Pinching)
        return;
    // Automatic mode frames the annotations together with the user; otherwise the map recenters on
    // the user and keeps the current zoom.
    if (m_cameraAuto)
        autoCamera();
    else
        moveCamera(worldPoint(info.coordinate()), m_zoom, false);
}

bool MapView::isUserLocationVisible() const
{
    // Requires a shown, known position whose view point lies inside the widget.
    return m_showsUserLocation && m_userLocation->isKnown()
        && rect().contains(convertCoordinate(m_userLocation->coordinate()).toPoint());
}

void MapView::setUserTrackingMode(UserTrackingMode mode, bool)
{
    if (m_trackingMode == mode)
        return;
    m_trackingMode = mode;
    if (MapViewDelegate *d = delegate())
        d->didChangeUserTrackingMode(this, mode);
    // Switching to Follow with a known position moves the camera at once.
    if (mode == UserTrackingMode::Follow && m_userLocation->isKnown())
        userLocationUpdated(m_userLocation->location());
}

// ---- Scale bar ---------------------------------------------------------------------------------

void MapView::setShowsScale(bool shows)
{
    m_showsScale = shows;
    update();
}

void MapView::setScaleOrigin(const QPointF &origin)
{
    m_scaleOrigin = origin;
    update();
}

double MapView::scaleMetres() const
{
    // The longest round distance (1, 2 or 5 times a power of ten) that fits in 100 points.
    const double most = 100 * metresPerPoint();
    // The five, two and one multiples are tried from largest down. When 100 points cover 370 m,
    // power is 100, 500 is too long, and 200 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= most)
            return step * power;
    return power;
}

QString MapView::scaleText() const
{
    const double metres = scaleMetres();
    // At 1000 metres or more, the kilometre unit is used: 2000 shows as 2.
    if (metres >= 1000)
        return QStringLiteral("%1 公里").arg(metres / 1000);
    return QStringLiteral("%1 米").arg(metres);
}

// ---- Annotations -------------------------------------------------------------------------------

void MapView::addAnnotation(const MapAnnotationPtr &annotation)
{
    addAnnotations({annotation});
}

void MapView::addAnnotations(const QList<MapAnnotationPtr> &annotations)
{
    bool added = false;
    for (const MapAnnotationPtr &annotation : annotations) {
        // Null annotations, the user's location and annotations already added are skipped.
        if (!annotation || annotation == m_userLocation || m_entryOf.contains(annotation.get()))
            continue;
        auto entry = std::make_unique<Entry>();
        entry->annotation = annotation;
        m_entryOf.insert(annotation.get(), entry.get());
        m_entries.push_back(std::move(entry));
        added = true;
    }
    // When nothing new was added, the camera and layout stay as they are.
    if (!added)
        return;
    autoCamera();
    m_layoutDirty = true;
    update();
}

void MapView::removeAnnotation(const MapAnnotationPtr &annotation)
{
    removeAnnotations({annotation});
}

void MapView::removeAnnotations(const QList<MapAnnotationPtr> &annotations)
{
    QSet<const MapAnnotation *> gone;
    for (const MapAnnotationPtr &annotation : annotations) {
        Entry *entry = annotation ? entryFor(annotation.get()) : nullptr;
        if (!entry || entry == m_userEntry.get())
            continue;
        if (m_selected == annotation)
            deselectAnnotation(annotation, false);
        // Removing the annotation under a press also ends the gesture, so it is not left on a
        // released view.
        if (m_pressedView && m_pressedView == entry->view) {
            m_pressedView = nullptr;
            m_gesture = Gesture::None;
        }
        if (entry->view)
            releaseView(*entry);
        m_entryOf.remove(annotation.get());
        gone.insert(annotation.get());
    }
    if (gone.isEmpty())
        return;
    // The entries are destroyed in one pass after m_entryOf has dropped their keys.
    std::erase_if(m_entries, [&](const std::unique_ptr<Entry> &e) { return gone.contains(e->annotation.get()); });
    m_layoutDirty = true;
    update();
}

QList<MapAnnotationPtr> MapView::annotations() const
{
    QList<MapAnnotationPtr> out;
    out.reserve(qsizetype(m_entries.size()) + 1);
    for (const auto &entry : m_entries)
        out << entry->annotation;
    // The user's location is listed last, and only while it is shown.
    if (m_showsUserLocation)
        out << m_userLocation;
    return out;
}

MapView::Entry *MapView::entryFor(const MapAnnotation *annotation)
{
    if (annotation == m_userLocation.get())
        return m_userEntry.get();
    // Annotations that were never added give null.
    return m_entryOf.value(annotation, nullptr);
}

AnnotationView *MapView::dequeueReusableAnnotationView(const QString &reuseIdentifier)
{
    auto it = m_reuseQueue.find(reuseIdentifier);
    // Views are taken from the back. Ones deleted while queued read as null through QPointer and
    // are skipped.
    while (it != m_reuseQueue.end() && !it->isEmpty()) {
        QPointer<AnnotationView> view = it->takeLast();
        if (view)
            return view;
    }
    return nullptr;
}

AnnotationView *MapView::viewForAnnotation(const MapAnnotationPtr &annotation)
{
    // Layout runs first, so views near the screen exist before the lookup.
    layoutAnnotations();
    Entry *entry = annotation ? entryFor(annotation.get()) : nullptr;
    return entry ? entry->view.data() : nullptr;
}

void MapView::adoptView(Entry &entry)
{
    const bool isUser = entry.annotation == m_userLocation;
    AnnotationView *view = nullptr;
    if (MapViewDelegate *d = delegate())
        view = d->viewForAnnotation(this, entry.annotation);
    // Without a delegate view, an ordinary annotation gets a reused or new pin, and the user's
    // location gets none.
    if (!view && !isUser) {
        view = dequeueReusableAnnotationView(PinAnnotationView::ReuseIdentifier);
        if (!view)
            view = new PinAnnotationView(entry.annotation);
    }
    if (!view)
        return;
    if (view->annotation() != entry.annotation)
        view->setAnnotation(entry.annotation);
    if (view->parentWidget() != m_viewHost)
        view->setParent(m_viewHost);
    // UniqueConnection stops a re-adopted view from connecting twice.
    connect(view, &AnnotationView::needsDisplay, this, qOverload<>(&QWidget::update), Qt::UniqueConnection);
    entry.view = view;
    // Restores the selection mark on a view adopted after its annotation was selected.
    if (entry.annotation == m_selected && !view->isSelected())
        view->setSelected(true, false);
}

// A view without a reuse identifier is deleted. Any other is reset, silently deselected, detached
// from its annotation and queued under its identifier.
void MapView::releaseView(Entry &entry)
{
    AnnotationView *view = entry.view;
    entry.view = nullptr;
    if (!view)
        return;
    if (view->reuseIdentifier().isEmpty()) {
        view->deleteLater();
        return;
    }
    view->prepareForReuse();
    if (view->isSelected())
        view->setSelected(false, false);
    view->setAnnotation(nullptr);
    m_reuseQueue[view->reuseIdentifier()].append(view);
}

QRectF MapView::viewRect(const Entry &entry) const
{
    // Without a view, the rectangle is empty and sits at the anchor point.
    if (!entry.view)
        return QRectF(entry.point, QSizeF(0, 0));
    const QSizeF size = entry.view->size();
    // The view is centred on its anchor, shifted by centerOffset.
    return QRectF(entry.point + entry.view->centerOffset() - QPointF(size.width() / 2, size.height() / 2), size);
}

void MapView::layoutAnnotations()
{
    if (!m_layoutDirty)
        return;
    m_layoutDirty = false;
    const QRectF make = QRectF(rect()).adjusted(-MakeMargin, -MakeMargin, MakeMargin, MakeMargin);
    const QRectF keep = QRectF(rect()).adjusted(-KeepMargin, -KeepMargin, KeepMargin, KeepMargin);
    const double size = worldSize(m_zoom);
    // Uses the same mapping as toView, computed once for all entries.
    const QPointF origin = viewCenter() - m_center * size;
    auto place = [&](Entry &entry) {
        entry.point = origin + worldPoint(entry.annotation->coordinate()) * size;
        if (entry.view) {
            // Selected or dragged views are held even far off screen.
            const bool held = entry.view->isSelected() || entry.view->dragState() != AnnotationView::DragState::None;
            if (!held && !viewRect(entry).intersects(keep))
                releaseView(entry);
        } else if (make.contains(entry.point)) {
            adoptView(entry);
        }
    };
    for (const auto &entry : m_entries)
        place(*entry);
    if (m_showsUserLocation && m_userLocation->isKnown()) {
        m_userEntry->point = origin + worldPoint(m_userLocation->coordinate()) * size;
        // Asked once: no view means the map's own mark.
        if (!m_userEntry->view && !m_userViewAsked) {
            m_userViewAsked = true;
            adoptView(*m_userEntry);
        }
    }
}

// Layout runs first, so hits use current positions. Disabled views never catch a point.
AnnotationView *MapView::annotationViewAt(const QPointF &point)
{
    layoutAnnotations();
    // The selected view lies on top, then the others from the last drawn.
    if (m_selected)
        if (Entry *entry = entryFor(m_selected.get()); entry && entry->view && entry->view->isEnabled()
                                                       && viewRect(*entry).contains(point))
            return entry->view;
    // Going backwards tests the entries added last first, so they win where views overlap.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        Entry &entry = **it;
        if (entry.view && entry.view->isEnabled() && viewRect(entry).contains(point))
            return entry.view;
    }
    return nullptr;
}

QList<MapAnnotationPtr> MapView::selectedAnnotations() const
{
    if (m_selected)
        return {m_selected};
    return {};
}

void MapView::selectAnnotation(const MapAnnotationPtr &annotation, bool animated)
{
    if (!annotation || annotation == m_selected)
        return;
    Entry *entry = entryFor(annotation.get());
    // The user's location cannot be selected.
    if (!entry || entry == m_userEntry.get())
        return;
    if (m_selected)
        deselectAnnotation(m_selected, animated);
    m_selected = annotation;
    // A view is made even off screen, so the selected annotation has one to mark.
    if (!entry->view)
        adoptView(*entry);
    if (AnnotationView *view = entry->view) {
        view->setSelected(true, animated);
        if (MapViewDelegate *d = delegate())
            d->didSelectAnnotationView(this, view);
    }
    update();
    Q_EMIT selectedAnnotationsChanged();
}

void MapView::deselectAnnotation(const MapAnnotationPtr &given, bool animated)
{
    // A copy: the caller may hand in m_selected itself, which is cleared here.
    const MapAnnotationPtr annotation = given;
    // Anything other than the current selection is ignored.
    if (!annotation || annotation != m_selected)
        return;
    m_selected.reset();
    Entry *entry = entryFor(annotation.get());
    if (entry && entry->view) {
        entry->view->setSelected(false, animated);
        if (MapViewDelegate *d = delegate())
            d->didDeselectAnnotationView(this, entry->view);
    }
    m_layoutDirty = true;
    update();
    Q_EMIT selectedAnnotationsChanged();
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes the framing. Qt repaints after a resize anyway, so no update call is
    // made.
    autoCamera();
    m_layoutDirty = true;
}
