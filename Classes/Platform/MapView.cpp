#include "MapView.h"

#include "LocationManager.h"
#include "Log.h"
#include "MapServices.h"
#include "MapTileLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTimer>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using MapGeometry::TileId;
using MapGeometry::TileSize;
using MapGeometry::worldPoint;
using MapGeometry::worldSize;

namespace {

// Views are made for annotations this close to the screen, and given back for reuse beyond the
// wider margin, so that a small pan to and fro does not make and drop them over and over.
constexpr int MakeMargin = 160;
constexpr int KeepMargin = 320;
// A frame round annotations that the map frames.
constexpr int FrameMargin = 48;
constexpr double FramedMaximumZoom = 17;
constexpr double FollowMinimumZoom = 10;
constexpr double FollowMaximumZoom = 16;
// Tiles are asked up to this level; deeper zooms enlarge them.
constexpr int TileMaximumZoom = 19;
constexpr int ParentLevelsTried = 4;
constexpr int AnimationMs = 250;
constexpr int PictureBudgetMs = 6;
constexpr int RestMs = 150;

const QColor UserBlue(0, 122, 255);

} // namespace

// ---- MapViewDelegate defaults ------------------------------------------------------------------

AnnotationView *MapViewDelegate::viewForAnnotation(MapView *, const MapAnnotationPtr &)
{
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
    init();
}

MapView::MapView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    init();
}

void MapView::init()
{
    setObjectName(QStringLiteral("mapView"));
    // Every pixel is painted: grid, tiles, marks.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_viewHost = new QWidget(this);
    m_viewHost->setObjectName(QStringLiteral("annotationViews"));
    m_viewHost->hide();
    const MapServices &services = MapServices::sharedServices();
    m_tiles = new MapTileLoader(services.tileUrlTemplate(), services.apiKey(), this);
    connect(m_tiles, &MapTileLoader::tileReady, this, qOverload<>(&QWidget::update));
    connect(m_tiles, &MapTileLoader::tileFailed, this, qOverload<>(&QWidget::update));
    m_restTimer = new QTimer(this);
    m_restTimer->setSingleShot(true);
    m_restTimer->setInterval(RestMs);
    connect(m_restTimer, &QTimer::timeout, this, [this] {
        m_moving = false;
        update();
    });
    m_userLocation = std::make_shared<UserLocation>();
    m_userEntry = std::make_unique<Entry>();
    m_userEntry->annotation = m_userLocation;
}

void MapView::setDelegate(MapViewDelegate *delegate)
{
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

QPointF MapView::toView(const QPointF &world) const
{
    return (world - m_center) * worldSize(m_zoom) + viewCenter();
}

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
    if (!center.isValid())
        return;
    settleCamera();
    stopAnimation();
    if (animated && isVisible())
        animateCamera(worldPoint(center), zoom);
    else
        moveCamera(worldPoint(center), zoom, false);
}

void MapView::moveCamera(const QPointF &center, double zoom, bool)
{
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
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MapView::stopAnimation()
{
    if (m_animation) {
        QVariantAnimation *animation = m_animation;
        m_animation = nullptr;
        animation->stop();
    }
}

double MapView::zoomToFit(const QList<QPointF> &worldPoints, const QPointF &center) const
{
    const double halfW = qMax(1.0, width() / 2.0 - FrameMargin);
    const double halfH = qMax(1.0, height() / 2.0 - FrameMargin);
    double size = worldSize(FramedMaximumZoom);
    for (const QPointF &p : worldPoints) {
        const double dx = std::abs(p.x() - center.x());
        const double dy = std::abs(p.y() - center.y());
        if (dx > 0)
            size = std::min(size, halfW / dx);
        if (dy > 0)
            size = std::min(size, halfH / dy);
    }
    return qBound(MinimumZoomLevel, std::log2(size / TileSize), FramedMaximumZoom);
}

QList<QPointF> MapView::annotationPoints(const QList<MapAnnotationPtr> &annotations)
{
    QList<QPointF> points;
    for (const MapAnnotationPtr &a : annotations)
        if (a && a->coordinate().isValid())
            points << worldPoint(a->coordinate());
    return points;
}

QList<QPointF> MapView::annotationPoints() const
{
    QList<MapAnnotationPtr> all;
    for (const auto &entry : m_entries)
        all << entry->annotation;
    return annotationPoints(all);
}

bool MapView::frame(const QList<QPointF> &points, QPointF *center, double *zoom) const
{
    if (points.isEmpty())
        return false;
    double left = 1, top = 1, right = 0, bottom = 0;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    *center = QPointF((left + right) / 2, (top + bottom) / 2);
    *zoom = zoomToFit(points, *center);
    return true;
}

void MapView::showAnnotations(const QList<MapAnnotationPtr> &annotations, bool animated)
{
    QPointF center;
    double zoom = 0;
    if (!frame(annotationPoints(annotations), &center, &zoom))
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
    if (!m_cameraAuto)
        return;
    const QList<QPointF> points = annotationPoints();
    if (m_trackingMode == UserTrackingMode::Follow && m_userLocation->isKnown()) {
        // The user in the middle, the annotations round about in view.
        const QPointF user = worldPoint(m_userLocation->coordinate());
        const double zoom = points.isEmpty() ? FollowMaximumZoom
                                             : qBound(FollowMinimumZoom, zoomToFit(points, user), FollowMaximumZoom);
        moveCamera(user, zoom, false);
        return;
    }
    QPointF center;
    double zoom = 0;
    if (frame(points, &center, &zoom))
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
    if (m_location) {
        m_location->disconnect(this);
        if (m_ownLocation)
            m_location->deleteLater();
    }
    m_location = manager;
    m_ownLocation = false;
    if (m_showsUserLocation)
        startLocation();
}

void MapView::startLocation()
{
    if (!m_location) {
        m_location = new LocationManager(this);
        m_ownLocation = true;
    }
    m_location->disconnect(this);
    connect(m_location, &LocationManager::didUpdateToLocation, this,
            [this](const QGeoPositionInfo &location, const QGeoPositionInfo &) { userLocationUpdated(location); });
    m_location->requestWhenInUseAuthorization();
    m_location->startUpdatingLocation();
    if (m_location->location().isValid())
        userLocationUpdated(m_location->location());
}

void MapView::userLocationUpdated(const QGeoPositionInfo &info)
{
    if (!m_showsUserLocation || !info.isValid())
        return;
    m_userLocation->m_location = info;
    m_layoutDirty = true;
    update();
    if (MapViewDelegate *d = delegate())
        d->didUpdateUserLocation(this, m_userLocation.get());
    if (m_trackingMode != UserTrackingMode::Follow || m_gesture == Gesture::Pinching)
        return;
    if (m_cameraAuto)
        autoCamera();
    else
        moveCamera(worldPoint(info.coordinate()), m_zoom, false);
}

bool MapView::isUserLocationVisible() const
{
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
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= most)
            return step * power;
    return power;
}

QString MapView::scaleText() const
{
    const double metres = scaleMetres();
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
        if (!annotation || annotation == m_userLocation || m_entryOf.contains(annotation.get()))
            continue;
        auto entry = std::make_unique<Entry>();
        entry->annotation = annotation;
        m_entryOf.insert(annotation.get(), entry.get());
        m_entries.push_back(std::move(entry));
        added = true;
    }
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
    if (m_showsUserLocation)
        out << m_userLocation;
    return out;
}

MapView::Entry *MapView::entryFor(const MapAnnotation *annotation)
{
    if (annotation == m_userLocation.get())
        return m_userEntry.get();
    return m_entryOf.value(annotation, nullptr);
}

AnnotationView *MapView::dequeueReusableAnnotationView(const QString &reuseIdentifier)
{
    auto it = m_reuseQueue.find(reuseIdentifier);
    while (it != m_reuseQueue.end() && !it->isEmpty()) {
        QPointer<AnnotationView> view = it->takeLast();
        if (view)
            return view;
    }
    return nullptr;
}

AnnotationView *MapView::viewForAnnotation(const MapAnnotationPtr &annotation)
{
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
    connect(view, &AnnotationView::needsDisplay, this, qOverload<>(&QWidget::update), Qt::UniqueConnection);
    entry.view = view;
    if (entry.annotation == m_selected && !view->isSelected())
        view->setSelected(true, false);
}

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
    if (!entry.view)
        return QRectF(entry.point, QSizeF(0, 0));
    const QSizeF size = entry.view->size();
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
    const QPointF origin = viewCenter() - m_center * size;
    auto place = [&](Entry &entry) {
        entry.point = origin + worldPoint(entry.annotation->coordinate()) * size;
        if (entry.view) {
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

AnnotationView *MapView::annotationViewAt(const QPointF &point)
{
    layoutAnnotations();
    // The selected view lies on top, then the others from the last drawn.
    if (m_selected)
        if (Entry *entry = entryFor(m_selected.get()); entry && entry->view && entry->view->isEnabled()
                                                       && viewRect(*entry).contains(point))
            return entry->view;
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
    if (!entry || entry == m_userEntry.get())
        return;
    if (m_selected)
        deselectAnnotation(m_selected, animated);
    m_selected = annotation;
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

// ---- Tiles -------------------------------------------------------------------------------------

namespace {

struct TileGrid
{
    int z = 0;
    double tileSize = TileSize; // on screen, in points
    QPointF origin; // where the world's top-left corner lies on screen
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1; // the tiles in view, inclusive

    QRectF rectOf(int x, int y) const
    {
        // Edges rounded alike on both sides of a seam, so tiles neither overlap nor leave a gap.
        const double l = std::round(origin.x() + x * tileSize), r = std::round(origin.x() + (x + 1) * tileSize);
        const double t = std::round(origin.y() + y * tileSize), b = std::round(origin.y() + (y + 1) * tileSize);
        return QRectF(l, t, r - l, b - t);
    }
};

TileGrid tileGrid(const QSize &view, const QPointF &center, double zoom)
{
    TileGrid g;
    g.z = qBound(0, int(std::lround(zoom)), TileMaximumZoom);
    g.tileSize = TileSize * std::exp2(zoom - g.z);
    g.origin = QPointF(view.width() / 2.0, view.height() / 2.0) - center * worldSize(zoom);
    const int n = 1 << g.z;
    g.x0 = std::max(0, int(std::floor(-g.origin.x() / g.tileSize)));
    g.x1 = std::min(n - 1, int(std::floor((view.width() - g.origin.x()) / g.tileSize)));
    g.y0 = std::max(0, int(std::floor(-g.origin.y() / g.tileSize)));
    g.y1 = std::min(n - 1, int(std::floor((view.height() - g.origin.y()) / g.tileSize)));
    return g;
}

// The tiles in view, those nearest the middle first.
QList<TileId> tilesWanted(const TileGrid &g, const QSize &view)
{
    QList<std::pair<double, TileId>> order;
    const QPointF middle(view.width() / 2.0, view.height() / 2.0);
    for (int y = g.y0; y <= g.y1; ++y)
        for (int x = g.x0; x <= g.x1; ++x) {
            const QPointF d = g.rectOf(x, y).center() - middle;
            order.append({d.x() * d.x() + d.y() * d.y(), TileId{g.z, x, y}});
        }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<TileId> out;
    out.reserve(order.size());
    for (const auto &item : order)
        out << item.second;
    return out;
}

} // namespace

bool MapView::hasTileSource() const
{
    return m_tiles->isUsable();
}

int MapView::tileFetchCount() const
{
    return m_tiles->fetchCount();
}

bool MapView::tilesSettled() const
{
    if (!m_tiles->isUsable())
        return true;
    const TileGrid g = tileGrid(size(), m_center, m_zoom);
    for (int y = g.y0; y <= g.y1; ++y)
        for (int x = g.x0; x <= g.x1; ++x) {
            const MapTileLoader::State state = m_tiles->state({g.z, x, y});
            if (state != MapTileLoader::State::Ready && state != MapTileLoader::State::Failed)
                return false;
        }
    return true;
}

void MapView::drawTiles(QPainter &painter)
{
    const QRect area = rect();
    if (!m_tiles->isUsable()) {
        drawGrid(painter, area);
        return;
    }
    const TileGrid g = tileGrid(size(), m_center, m_zoom);
    m_tiles->want(tilesWanted(g, size()));

    // The grid shows wherever no tile lands: outside the world, and under tiles not here yet.
    const QRectF world(g.origin, QSizeF(worldSize(m_zoom), worldSize(m_zoom)));
    if (!world.contains(QRectF(area)))
        drawGrid(painter, area);

    painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_moving && g.tileSize != TileSize);
    for (int y = g.y0; y <= g.y1; ++y) {
        for (int x = g.x0; x <= g.x1; ++x) {
            const QRectF target = g.rectOf(x, y);
            const QPixmap pixmap = m_tiles->tile({g.z, x, y});
            if (!pixmap.isNull()) {
                if (target.size() == pixmap.size() && pixmap.devicePixelRatio() == 1)
                    painter.drawPixmap(target.topLeft(), pixmap);
                else
                    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
                continue;
            }
            // A coarser tile already in memory stands in, enlarged, until this one comes.
            TileId parent{g.z, x, y};
            bool drawn = false;
            for (int level = 1; level <= ParentLevelsTried && parent.z > 0 && !drawn; ++level) {
                parent = parent.parent();
                const QPixmap coarse = m_tiles->tile(parent);
                if (coarse.isNull())
                    continue;
                const double part = double(coarse.width()) / (1 << level);
                const QRectF source((x - (parent.x << level)) * part, (y - (parent.y << level)) * part, part, part);
                painter.drawPixmap(target, coarse, source);
                drawn = true;
            }
            if (!drawn && world.contains(QRectF(area)))
                drawGrid(painter, target.toAlignedRect());
        }
    }
}

void MapView::drawGrid(QPainter &painter, const QRect &area) const
{
    painter.fillRect(area, GridBackground);
    // Lines at quarter tiles of the world, so that the grid moves and scales with the map.
    const double step = TileSize * std::exp2(m_zoom - std::round(m_zoom)) / 4;
    const QPointF origin = viewCenter() - m_center * worldSize(m_zoom);
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(GridLine, 1));
    const double firstX = origin.x() + std::ceil((area.left() - origin.x()) / step) * step;
    for (double x = firstX; x <= area.right() + 1; x += step)
        painter.drawLine(QPointF(std::floor(x), area.top()), QPointF(std::floor(x), area.bottom() + 1));
    const double firstY = origin.y() + std::ceil((area.top() - origin.y()) / step) * step;
    for (double y = firstY; y <= area.bottom() + 1; y += step)
        painter.drawLine(QPointF(area.left(), std::floor(y)), QPointF(area.right() + 1, std::floor(y)));
    painter.restore();
}

// ---- Painting ----------------------------------------------------------------------------------

void MapView::paintEvent(QPaintEvent *)
{
    layoutAnnotations();
    QPainter painter(this);
    drawTiles(painter);

    const qreal ratio = devicePixelRatioF();
    const QRectF visible = QRectF(rect());
    // Views are pictured again within a budget per frame; those left over show a frame or two
    // later, so that a zoom that brings hundreds of pins into view does not stall one frame.
    QElapsedTimer budget;
    budget.start();
    bool deferred = false;
    auto drawView = [&](const Entry &entry, bool always = false) {
        AnnotationView *view = entry.view;
        const QRectF box = viewRect(entry);
        if (!box.intersects(visible))
            return;
        if (!always && view->needsPicture() && budget.elapsed() >= PictureBudgetMs) {
            deferred = true;
            return;
        }
        const QImage picture = view->picture(ratio);
        if (picture.isNull())
            return;
        // Whole device pixels: a picture drawn between them would blur.
        const QPointF at = box.topLeft() + view->pictureOrigin();
        painter.drawImage(QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio), picture);
    };
    const Entry *selected = nullptr;
    for (const auto &entry : m_entries) {
        if (!entry->view)
            continue;
        if (entry->annotation == m_selected) {
            selected = entry.get();
            continue;
        }
        drawView(*entry);
    }
    if (m_showsUserLocation && m_userLocation->isKnown()) {
        if (m_userEntry->view)
            drawView(*m_userEntry);
        else
            drawUserLocation(painter);
    }
    if (selected) {
        drawView(*selected, true);
        if (selected->view->canShowCallout())
            drawCallout(painter, *selected);
    }
    if (m_showsScale)
        drawScaleBar(painter);
    if (deferred)
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void MapView::drawUserLocation(QPainter &painter) const
{
    const QPointF at = m_userEntry->point;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QGeoPositionInfo &info = m_userLocation->m_location;
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
        const double radius = info.attribute(QGeoPositionInfo::HorizontalAccuracy)
            / MapGeometry::metresPerPoint(info.coordinate().latitude(), m_zoom);
        if (radius > 12) {
            QColor fill = UserBlue;
            fill.setAlpha(36);
            QColor edge = UserBlue;
            edge.setAlpha(90);
            painter.setPen(QPen(edge, 1));
            painter.setBrush(fill);
            painter.drawEllipse(at, radius, radius);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawEllipse(at + QPointF(0, 1), 10, 10);
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, 9, 9);
    painter.setBrush(UserBlue);
    painter.drawEllipse(at, 6.5, 6.5);
    painter.restore();
}

void MapView::drawCallout(QPainter &painter, const Entry &entry) const
{
    const QString title = entry.annotation->title();
    if (title.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    const QRectF text = painter.fontMetrics().boundingRect(title);
    const QRectF box = viewRect(entry);
    const QRectF bubble(box.center().x() - text.width() / 2 - 10, box.top() - text.height() - 24,
                        text.width() + 20, text.height() + 14);
    QPainterPath path;
    path.addRoundedRect(bubble, 8, 8);
    QPainterPath pointer;
    pointer.moveTo(bubble.center().x() - 7, bubble.bottom());
    pointer.lineTo(bubble.center().x(), bubble.bottom() + 8);
    pointer.lineTo(bubble.center().x() + 7, bubble.bottom());
    path = path.united(pointer);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(bubble, Qt::AlignCenter, title);
    painter.restore();
}

void MapView::drawScaleBar(QPainter &painter)
{
    const double metres = scaleMetres();
    const double length = metres / metresPerPoint();
    const QString text = scaleText();
    const qreal ratio = devicePixelRatioF();
    // The label with its halo is drawn once per text: outlining text is slow, and the text
    // changes only with the zoom.
    if (m_scaleLabelText != text || m_scaleLabel.devicePixelRatio() != ratio) {
        QFont font = this->font();
        font.setPixelSize(11);
        QPainterPath label;
        label.addText(QPointF(2, 11), font, text);
        const QSize size = label.boundingRect().adjusted(-2, -2, 4, 4).toAlignedRect().size() + QSize(4, 4);
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(label);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 50, 50));
        p.drawPath(label);
        p.end();
        m_scaleLabel = image;
        m_scaleLabelText = text;
    }
    const QPointF o = m_scaleOrigin;
    painter.save();
    painter.drawImage(o, m_scaleLabel);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.moveTo(o + QPointF(0, 13));
    bar.lineTo(o + QPointF(0, 18));
    bar.lineTo(o + QPointF(length, 18));
    bar.lineTo(o + QPointF(length, 13));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(bar);
    painter.setPen(QPen(QColor(50, 50, 50), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(bar);
    painter.restore();
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    autoCamera();
    m_layoutDirty = true;
}

// ---- Touch, mouse and wheel --------------------------------------------------------------------

void MapView::pointerPressed(const QPointF &pos)
{
    stopAnimation();
    m_gesture = Gesture::Pressed;
    m_pressPos = m_lastPos = pos;
    m_pressedView = annotationViewAt(pos);
    m_dragGrab = {};
    if (m_pressedView)
        if (Entry *entry = entryFor(m_pressedView->annotation().get()))
            m_dragGrab = entry->point - pos;
    m_pressClock.start();
}

void MapView::pointerMoved(const QPointF &pos)
{
    if (m_gesture == Gesture::Pressed) {
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        if (m_pressedView && m_pressedView->isDraggable() && m_pressClock.elapsed() >= m_dragHoldMs) {
            m_gesture = Gesture::DraggingPin;
            AnnotationView *view = m_pressedView;
            view->setDragState(AnnotationView::DragState::Starting, true);
            if (MapViewDelegate *d = delegate())
                d->annotationViewDidChangeDragState(this, view, AnnotationView::DragState::Starting,
                                                    AnnotationView::DragState::None);
            if (m_pressedView) {
                view->setDragState(AnnotationView::DragState::Dragging, true);
                if (MapViewDelegate *d = delegate())
                    d->annotationViewDidChangeDragState(this, view, AnnotationView::DragState::Dragging,
                                                        AnnotationView::DragState::Starting);
            }
        } else if (m_scrollEnabled) {
            m_gesture = Gesture::Panning;
            settleCamera();
            setUserTrackingMode(UserTrackingMode::None);
        } else {
            m_gesture = Gesture::None;
            return;
        }
    }
    if (m_gesture == Gesture::Panning) {
        moveCamera(m_center - (pos - m_lastPos) / worldSize(m_zoom), m_zoom, true);
    } else if (m_gesture == Gesture::DraggingPin && m_pressedView) {
        const MapAnnotationPtr annotation = m_pressedView->annotation();
        if (annotation)
            annotation->setCoordinate(convertPoint(pos + m_dragGrab));
        m_layoutDirty = true;
        update();
    }
    m_lastPos = pos;
}

void MapView::pointerReleased(const QPointF &pos)
{
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    if (gesture == Gesture::Pressed) {
        // A tap: a pin is selected, the ground takes the selection away.
        if (m_pressedView && m_pressedView->annotation() && annotationViewAt(pos) == m_pressedView)
            selectAnnotation(m_pressedView->annotation(), true);
        else if (!m_pressedView && m_selected)
            deselectAnnotation(m_selected, true);
    } else if (gesture == Gesture::DraggingPin && m_pressedView) {
        AnnotationView *view = m_pressedView;
        view->setDragState(AnnotationView::DragState::Ending, true);
        if (MapViewDelegate *d = delegate())
            d->annotationViewDidChangeDragState(this, view, AnnotationView::DragState::Ending,
                                                AnnotationView::DragState::Dragging);
        if (m_pressedView) {
            view->setDragState(AnnotationView::DragState::None, true);
            if (MapViewDelegate *d = delegate())
                d->annotationViewDidChangeDragState(this, view, AnnotationView::DragState::None,
                                                    AnnotationView::DragState::Ending);
        }
    }
    m_pressedView = nullptr;
}

void MapView::pointerCancelled()
{
    if (m_gesture == Gesture::DraggingPin && m_pressedView) {
        AnnotationView *view = m_pressedView;
        view->setDragState(AnnotationView::DragState::Canceling, true);
        if (MapViewDelegate *d = delegate())
            d->annotationViewDidChangeDragState(this, view, AnnotationView::DragState::Canceling,
                                                AnnotationView::DragState::Dragging);
        if (m_pressedView)
            view->setDragState(AnnotationView::DragState::None, true);
    }
    m_gesture = Gesture::None;
    m_pressedView = nullptr;
}

void MapView::zoomAround(const QPointF &pos, double zoom, bool animated)
{
    if (!m_zoomEnabled)
        return;
    zoom = qBound(MinimumZoomLevel, zoom, MaximumZoomLevel);
    // Following the user, the map zooms round the user; otherwise round the fingers or pointer.
    QPointF anchor = pos;
    if (m_trackingMode == UserTrackingMode::Follow && m_userLocation->isKnown())
        anchor = convertCoordinate(m_userLocation->coordinate());
    const QPointF world = toWorld(anchor);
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
    if (m_gesture != Gesture::None && m_gesture != Gesture::Pinching)
        pointerMoved(event->position());
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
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
    if (!annotationViewAt(event->position()))
        zoomAround(event->position(), std::floor(m_zoom + 1), true);
}

void MapView::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        zoomAround(event->position(), m_zoom + notches / 2, false);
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
        for (const QEventPoint &point : touch->points())
            if (point.state() != QEventPoint::Released)
                down << point.position();
        if (down.size() >= 2 && m_zoomEnabled) {
            const QPointF middle = (down[0] + down[1]) / 2;
            const double distance = std::hypot(down[0].x() - down[1].x(), down[0].y() - down[1].y());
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
                const double zoom = qBound(MinimumZoomLevel,
                                           m_pinchStartZoom + std::log2(qMax(1.0, distance) / m_pinchStartDistance),
                                           MaximumZoomLevel);
                QPointF center;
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
                m_lastPos = down[0];
            } else if (event->type() == QEvent::TouchBegin || m_gesture == Gesture::None) {
                pointerPressed(down[0]);
            } else {
                pointerMoved(down[0]);
            }
        } else if (down.isEmpty()) {
            if (m_gesture == Gesture::Pinching)
                m_gesture = Gesture::None;
            else if (m_gesture != Gesture::None && !touch->points().isEmpty())
                pointerReleased(touch->points().constFirst().position());
        }
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        pointerCancelled();
        event->accept();
        return true;
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomAround(gesture->position(), m_zoom + std::log2(1 + gesture->value()), false);
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}
