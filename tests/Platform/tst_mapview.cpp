// The map widget: tiles from the configured address into the disk cache, the grid where there
// are none (no address, a failing tile service), pins with the owner's views, their selection,
// reuse and dragging, following the user, and zooming round the fingers.
#include "Config.h"
#include "LocationManager.h"
#include "Log.h"
#include "MapTileLoader.h"
#include "MapView.h"
#include "Paths.h"
#include "RawHttpServer.h"
#include "ScriptedPositionSource.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QDir>
#include <QPainter>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWheelEvent>

namespace {

// The place that the maps are centred on and that pins and user positions are placed around.
const QGeoCoordinate Tiananmen(39.9087, 116.3975);
// The ground colour of the sandbox's tiles; enough of it in a grab shows that tiles were drawn and
// not the grid.
const QColor TileLand(242, 239, 233); // the sandbox's ground
// The colour of the user's position dot, sampled at the point where the position converts to.
const QColor UserBlue(0, 122, 255);

// Counts the pixels whose rgb() equals the colour's rgb(), which compares red, green and blue
// only, without alpha.
int countColour(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

// Rows and columns drawn over (almost) their whole length in the grid's line colour.
int gridLines(const QImage &image)
{
    // A row counts as a grid line when more than three quarters of its pixels are GridLine; in a
    // 400-wide grab that means over 300, so a pin drawn over part of a line does not hide it.
    int lines = 0;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == MapView::GridLine;
        lines += n > image.width() * 3 / 4;
    }
    // The same test on columns, against three quarters of the height.
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixelColor(x, y) == MapView::GridLine;
        lines += n > image.height() * 3 / 4;
    }
    return lines;
}

// Each channel may differ by up to the tolerance, which allows for the antialiased edges of pins
// and dots.
bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A pin of the owner's making: a 40 × 30 block, reused under "test".
class BlockView : public AnnotationView
{
public:
    using AnnotationView::AnnotationView;

protected:
    // Dark green when selected and dark blue otherwise, so a grab can show the selection state.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), isSelected() ? Qt::darkGreen : Qt::darkBlue);
    }
};

// A delegate that makes pins and records every callback, so tests can check their order and count.
class Owner : public QObject, public MapViewDelegate
{
public:
    // Returns no view for annotations that are not PointAnnotation. Otherwise it takes a view from
    // the "test" reuse queue and makes one only when the queue is empty, counting each new view in
    // made.
    AnnotationView *viewForAnnotation(MapView *map, const MapAnnotationPtr &annotation) override
    {
        if (!std::dynamic_pointer_cast<PointAnnotation>(annotation))
            return nullptr;
        AnnotationView *view = map->dequeueReusableAnnotationView(QStringLiteral("test"));
        if (!view) {
            view = new BlockView(annotation, QStringLiteral("test"));
            view->resize(40, 30);
            ++made;
        }
        // Set on reused views as well as new ones, so a reused view takes the current setting.
        view->setDraggable(draggable);
        return view;
    }
    void didSelectAnnotationView(MapView *, AnnotationView *view) override { log << "select " + nameOf(view); }
    void didDeselectAnnotationView(MapView *, AnnotationView *view) override { log << "deselect " + nameOf(view); }
    void annotationViewDidChangeDragState(MapView *, AnnotationView *, AnnotationView::DragState state,
                                          AnnotationView::DragState) override
    {
        // Only the new state is kept, which gives the sequence that draggingAPin compares.
        drags << state;
    }
    void didChangeUserTrackingMode(MapView *, UserTrackingMode mode) override { modes << mode; }

    static QString nameOf(AnnotationView *view) { return view->annotation()->title(); }

    // Views created, not reused; viewsAreReused expects one for two annotations.
    int made = 0;
    bool draggable = false;
    QStringList log;
    QList<AnnotationView::DragState> drags;
    QList<UserTrackingMode> modes;
};

std::shared_ptr<PointAnnotation> pin(const QGeoCoordinate &at, const QString &title)
{
    auto annotation = std::make_shared<PointAnnotation>(at);
    annotation->setTitle(title);
    return annotation;
}

// The widget point of an annotation's coordinate, rounded to whole pixels.
QPoint pointOf(MapView *map, const MapAnnotationPtr &annotation)
{
    return map->convertCoordinate(annotation->coordinate()).toPoint();
}

// Press, four moves at quarter steps, then release. For example, a drag from (0,0) to (80,40)
// moves through (20,10), (40,20), (60,30) and (80,40).
void drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        // Each move carries LeftButton in the held buttons with NoButton as its cause, as a real
        // move does while the button is down.
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, widget->mapToGlobal(from + (to - from) * step / 4),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class TestMapView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    // Owns the map. Replacing it destroys the previous window and map, and cleanup resets it
    // before the backend.
    std::unique_ptr<QWidget> m_window;

    // Each call builds a new 400 × 300 window, so a MapView pointer from an earlier call is gone
    // after the next call.
    MapView *openMap(const QGeoCoordinate &center, double zoom)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        auto *map = new MapView(m_window.get());
        map->setGeometry(m_window->rect());
        map->setCenterCoordinate(center, zoom, false);
        m_window->show();
        return map;
    }

    // Keeps only the sandbox requests whose action starts with tiles/, ignoring any other requests
    // the backend recorded.
    QList<SandboxServer::RecordedRequest> tileRequests()
    {
        QList<SandboxServer::RecordedRequest> tiles;
        for (const auto &request : (*m_backend)->requests())
            if (request.action.startsWith("tiles/"))
                tiles << request;
        return tiles;
    }

    // A map on the plain grid whose pins are the owner's.
    MapView *openOwnedMap(Owner *owner, double zoom = 15)
    {
        // Without a tile address the map draws the plain grid; a failed config write returns null,
        // which callers check with QVERIFY(map).
        if (!m_backend->setConfigValue("mapTileUrl", ""))
            return nullptr;
        MapView *map = openMap(Tiananmen, zoom);
        map->setDelegate(owner);
        return map;
    }

    // A position source of the test's own in the map.
    ScriptedPositionSource *givePosition(MapView *map)
    {
        auto *source = new ScriptedPositionSource;
        // The manager is parented to the map, so it goes away with the window.
        map->setLocationManager(new LocationManager(source, map));
        map->setShowsUserLocation(true);
        return source;
    }

private Q_SLOTS:
    void init()
    {
        // A fresh backend for each test.
        m_backend = std::make_unique<TestBackend>();
        QVERIFY(m_backend->start());
        // Emptying the tile cache keeps tiles from earlier tests from answering fetches; the cache
        // test counts on that.
        QDir(Paths::caches() + "/tiles").removeRecursively();
    }

    void cleanup()
    {
        // The window and map go before the backend they were fetching from.
        m_window.reset();
        m_backend.reset();
    }

    void noTileAddressDrawsTheGrid()
    {
        QVERIFY(m_backend->setConfigValue("mapTileUrl", ""));
        MapView *map = openMap(Tiananmen, 15);
        QVERIFY(!map->hasTileSource());
        auto place = pin(Tiananmen, "天安门");
        map->addAnnotation(place);
        ScriptedPositionSource *source = givePosition(map);
        // The user is placed 600 m east of the centre.
        const QGeoCoordinate user = Tiananmen.atDistanceAndAzimuth(600, 90);
        source->moveTo(user);

        const QImage picture = map->grab().toImage();
        // Without an address no tile is requested at all.
        QVERIFY(tileRequests().isEmpty());
        QVERIFY2(gridLines(picture) >= 6, qPrintable(QString::number(gridLines(picture))));
        // More than half the grab has the grid background colour.
        QVERIFY(countColour(picture, MapView::GridBackground) > picture.width() * picture.height() / 2);
        // The pin (the map's own, red, its tip on the place) and the position are on the grid.
        const QPoint at = pointOf(map, place);
        // Samples the pin's head 7 points right of its tip and 26 points above it, with a wider
        // tolerance of 30.
        QVERIFY(near(picture.pixelColor(at + QPoint(7, -26)), QColor(226, 60, 52), 30));
        QVERIFY(near(picture.pixelColor(map->convertCoordinate(user).toPoint()), UserBlue));
    }

    void failedTilesFallBackToTheGrid_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("server error") << "500";
        QTest::newRow("not a picture") << "json";
        QTest::newRow("wrong key") << "key";
        QTest::newRow("nobody listening") << "closed";
    }

    void failedTilesFallBackToTheGrid()
    {
        QFETCH(QString, failure);
        // A tile address on the sandbox itself, so its answer can be scripted.
        const QString ownTiles = QStringLiteral("http://127.0.0.1:%1/padServer/tile?z={z}&x={x}&y={y}").arg((*m_backend)->port());
        if (failure == "500") {
            QVERIFY(m_backend->setConfigValue("mapTileUrl", ownTiles));
            (*m_backend)->script("tile", SandboxServer::errorPage(500));
        } else if (failure == "json") {
            QVERIFY(m_backend->setConfigValue("mapTileUrl", ownTiles));
            // Answers with a JSON envelope, which is not a picture.
            m_backend->scriptEnvelope("tile", 1, "ok");
        } else if (failure == "key") {
            // Only the key is replaced; the configured address stays.
            QVERIFY(m_backend->setConfigValue("mapApiKey", "0123456789abcdef0123456789abcdef"));
        } else {
            // Takes a free port and closes it, so the tile address points at a port nobody listens
            // on.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            QVERIFY(m_backend->setConfigValue("mapTileUrl", QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(port)));
        }
        QStringList log;
        // Captures log messages while the tiles are fetched and fail.
        Log::setSink([&log](QtMsgType, const QString &, const QString &message) { log << message; });
        MapView *map = openMap(Tiananmen, 14);
        map->addAnnotation(pin(Tiananmen, "天安门"));
        QVERIFY(map->hasTileSource());
        // Waits until at least one fetch has started and every fetch has finished one way or the
        // other.
        QTRY_VERIFY(map->tileFetchCount() > 0 && map->tilesSettled());
        // Removes the sink before the local log list is read and goes out of scope.
        Log::setSink({});
        // The failures are logged, the map key never whole.
        QVERIFY(!log.filter("map tile").isEmpty());
        // No message may contain the configured key in full.
        QVERIFY(log.filter(Config::instance().mapApiKey()).isEmpty());
        const QImage picture = map->grab().toImage();
        QVERIFY2(gridLines(picture) >= 6, qPrintable(QString::number(gridLines(picture))));
        QVERIFY(countColour(picture, MapView::GridBackground) > picture.width() * picture.height() / 2);
    }

    // Tiles go to the disk cache: a second map of the same place fetches nothing.
    void secondMapTakesTilesFromTheCache()
    {
        MapView *first = openMap(Tiananmen, 15);
        QTRY_VERIFY(first->tileFetchCount() > 0 && first->tilesSettled());
        QImage picture = first->grab().toImage();
        // No grid lines means the tiles were drawn in place of the grid.
        QCOMPARE(gridLines(picture), 0);
        QVERIFY(countColour(picture, TileLand) > picture.width() * picture.height() / 4);
        const QList<SandboxServer::RecordedRequest> fetched = tileRequests();
        // Every fetch reached the sandbox.
        QCOMPARE(fetched.size(), first->tileFetchCount());
        // The key of the configuration goes where the address wants it.
        const QString key = (*m_backend)->appConfig().value("mapApiKey").toString();
        QVERIFY(!key.isEmpty());
        for (const auto &request : fetched)
            QCOMPARE(request.queryValue("key"), key);
        // Exactly the tiles under the view: at zoom 15 (tiles at their own size) those that the
        // 400 × 300 points round the centre cover.
        const QPointF middle = MapGeometry::worldPoint(Tiananmen) * std::exp2(15);
        QSet<QString> under;
        for (int x = int(std::floor(middle.x() - 200.0 / 256)); x <= int(std::floor(middle.x() + 200.0 / 256)); ++x)
            for (int y = int(std::floor(middle.y() - 150.0 / 256)); y <= int(std::floor(middle.y() + 150.0 / 256)); ++y)
                under << QStringLiteral("tiles/15/%1/%2.png").arg(x).arg(y);
        QSet<QString> asked;
        for (const auto &request : fetched)
            asked << request.action;
        QCOMPARE(asked, under);
        // Comparing the sizes as well as the sets shows that no tile was fetched twice.
        QCOMPARE(fetched.size(), under.size());

        // This replaces the window, so the first map is destroyed and must not be used from here
        // on.
        MapView *second = openMap(Tiananmen, 15);
        QTRY_VERIFY(second->tilesSettled());
        picture = second->grab().toImage();
        QCOMPARE(gridLines(picture), 0);
        QVERIFY(countColour(picture, TileLand) > picture.width() * picture.height() / 4);
        QCOMPARE(second->tileFetchCount(), 0);
        // The sandbox has seen no new tile requests.
        QCOMPARE(tileRequests().size(), fetched.size());
    }

    // The disk cache keeps within its size: the tiles fetched longest ago go first.
    void cacheIsPruned()
    {
        QTemporaryDir folder;
        const QDateTime now = QDateTime::currentDateTime();
        // Six tiles of 1000 bytes each, 6000 bytes in all.
        for (int i = 0; i < 6; ++i) {
            QDir().mkpath(folder.filePath(QString("15/%1").arg(i)));
            QFile tile(folder.filePath(QString("15/%1/7.tile").arg(i)));
            QVERIFY(tile.open(QIODevice::WriteOnly));
            tile.write(QByteArray(1000, 'x'));
            QVERIFY(tile.flush());
            // Tile 0 the oldest, tile 5 the newest.
            QVERIFY(tile.setFileTime(now.addDays(i - 10), QFileDevice::FileModificationTime));
        }
        // 6000 bytes within a bound of 6000 removes nothing.
        QCOMPARE(MapTileLoader::pruneCache(folder.path(), 6000), 0);
        // A bound of 4000 removes the three oldest tiles and leaves 3000 bytes, although removing
        // two would already reach 4000.
        QCOMPARE(MapTileLoader::pruneCache(folder.path(), 4000), 3);
        // Only tiles 3 to 5, the newest, remain.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(QFile::exists(folder.filePath(QString("15/%1/7.tile").arg(i))), i >= 3);
    }

    // A tap selects a pin (the one before is deselected first); a tap on the same pin changes
    // nothing; a tap on the ground deselects.
    void selection()
    {
        Owner owner;
        MapView *map = openOwnedMap(&owner);
        QVERIFY(map);
        auto a = pin(Tiananmen, "A");
        // B is 500 m east of A, so the two views do not overlap at zoom 15.
        auto b = pin(Tiananmen.atDistanceAndAzimuth(500, 90), "B");
        map->addAnnotations({a, b});
        UiTest::tapAt(map, pointOf(map, a));
        UiTest::tapAt(map, pointOf(map, b));
        UiTest::tapAt(map, pointOf(map, b));
        QCOMPARE(map->selectedAnnotations(), QList<MapAnnotationPtr>({b}));
        QVERIFY(map->viewForAnnotation(b)->isSelected());
        QVERIFY(!map->viewForAnnotation(a)->isSelected());
        // 80 points below A is open ground, which deselects B.
        UiTest::tapAt(map, pointOf(map, a) + QPoint(0, 80));
        // The second tap on B adds nothing to the log.
        QCOMPARE(owner.log, QStringList({"select A", "deselect A", "select B", "deselect B"}));
        QVERIFY(map->selectedAnnotations().isEmpty());
    }

    // A view that has left the screen serves the next annotation that comes into it.
    void viewsAreReused()
    {
        Owner owner;
        MapView *map = openOwnedMap(&owner);
        QVERIFY(map);
        auto here = pin(Tiananmen, "here");
        // Far off screen, so no view is made for it until the map moves there.
        auto there = pin(QGeoCoordinate(31.2304, 121.4737), "there");
        map->addAnnotations({here, there});
        // A QPointer reads as null if the view is deleted, instead of dangling.
        QPointer<AnnotationView> view = map->viewForAnnotation(here);
        QVERIFY(view);
        QVERIFY(!map->viewForAnnotation(there));
        map->setCenterCoordinate(there->coordinate());
        QCOMPARE(map->viewForAnnotation(there), view.data());
        QCOMPARE(view->annotation(), MapAnnotationPtr(there));
        QVERIFY(!map->viewForAnnotation(here));
        // One view served both annotations.
        QCOMPARE(owner.made, 1);
    }

    // A draggable pin held and dragged moves its annotation; the map stays where it was.
    void draggingAPin()
    {
        Owner owner;
        owner.draggable = true;
        MapView *map = openOwnedMap(&owner);
        QVERIFY(map);
        // A hold interval of 0 starts the drag on the press without waiting.
        map->setDragHoldInterval(0);
        auto a = pin(Tiananmen, "A");
        map->addAnnotation(a);
        const QPoint from = pointOf(map, a);
        drag(map, from, from + QPoint(80, 40));
        using S = AnnotationView::DragState;
        QCOMPARE(owner.drags, QList<S>({S::Starting, S::Dragging, S::Ending, S::None}));
        // The pin ends exactly where the pointer was released.
        QCOMPARE(pointOf(map, a), from + QPoint(80, 40));
        QCOMPARE(map->centerCoordinate().distanceTo(Tiananmen) < 0.5, true);
        // Dragging a pin does not select it.
        QVERIFY(map->selectedAnnotations().isEmpty());
    }

    // A map nobody has moved yet frames its pins, their views whole, and, once the user's position
    // comes in follow mode, the user with them.
    void untouchedMapFramesThePins()
    {
        QVERIFY(m_backend->setConfigValue("mapTileUrl", ""));
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        // No centre is set, so the map has not been moved yet.
        auto *map = new MapView(m_window.get());
        map->setGeometry(m_window->rect());
        m_window->show();
        const QList<MapAnnotationPtr> pins = {pin(Tiananmen.atDistanceAndAzimuth(3000, 300), "NW"),
                                              pin(Tiananmen.atDistanceAndAzimuth(2500, 30), "NE"),
                                              pin(Tiananmen.atDistanceAndAzimuth(1500, 160), "S")};
        map->addAnnotations(pins);
        // The view's drawn rectangle is its size centred on the annotation's point plus its centre
        // offset, and it must lie wholly inside the map.
        auto inView = [map](const MapAnnotationPtr &a) {
            AnnotationView *view = map->viewForAnnotation(a);
            if (!view)
                return false;
            const QRectF drawn(map->convertCoordinate(a->coordinate()) + view->centerOffset()
                                   - QPointF(view->width() / 2.0, view->height() / 2.0),
                               QSizeF(view->size()));
            return QRectF(map->rect()).contains(drawn);
        };
        QVERIFY(std::all_of(pins.begin(), pins.end(), inView));
        // Framing does not zoom out further than it needs to.
        QVERIFY(map->zoomLevel() > 12);

        ScriptedPositionSource *source = givePosition(map);
        map->setUserTrackingMode(UserTrackingMode::Follow);
        // 4000 m east, farther out than any of the pins.
        const QGeoCoordinate user = Tiananmen.atDistanceAndAzimuth(4000, 90);
        source->moveTo(user);
        QVERIFY(map->isUserLocationVisible());
        QVERIFY(std::all_of(pins.begin(), pins.end(), inView));
    }

    // Following keeps the user in the middle until the user drags the map.
    void followingEndsWithADrag()
    {
        Owner owner;
        MapView *map = openOwnedMap(&owner);
        QVERIFY(map);
        ScriptedPositionSource *source = givePosition(map);
        map->setUserTrackingMode(UserTrackingMode::Follow);
        const QGeoCoordinate first = Tiananmen.atDistanceAndAzimuth(800, 30);
        const QGeoCoordinate second = Tiananmen.atDistanceAndAzimuth(1500, 200);
        source->moveTo(first);
        // In follow mode each new position becomes the centre, to within 1 m.
        QVERIFY(map->centerCoordinate().distanceTo(first) < 1);
        source->moveTo(second);
        QVERIFY(map->centerCoordinate().distanceTo(second) < 1);
        QVERIFY(map->isUserLocationVisible());

        drag(map, QPoint(200, 150), QPoint(100, 100));
        // The drag ends following.
        QCOMPARE(map->userTrackingMode(), UserTrackingMode::None);
        // The delegate heard both changes, into follow mode and out of it.
        QCOMPARE(owner.modes, QList<UserTrackingMode>({UserTrackingMode::Follow, UserTrackingMode::None}));
        const QGeoCoordinate center = map->centerCoordinate();
        source->moveTo(first);
        // Once following has ended, a new position no longer moves the map.
        QCOMPARE(map->centerCoordinate(), center);
    }

    // The wheel and two fingers zoom round the pointer and the fingers: the place under them
    // stays under them.
    void zoomKeepsThePlaceUnderThePointer_data()
    {
        QTest::addColumn<bool>("pinch");
        QTest::newRow("wheel") << false;
        QTest::newRow("two fingers") << true;
    }

    void zoomKeepsThePlaceUnderThePointer()
    {
        QFETCH(bool, pinch);
        QVERIFY(m_backend->setConfigValue("mapTileUrl", ""));
        MapView *map = openMap(Tiananmen, 14);
        // Off the middle, so a zoom about the centre instead would move the place away.
        const QPoint at(120, 90);
        const QGeoCoordinate place = map->convertPoint(at);
        if (pinch) {
            // Static, so the touch device is created once and kept for both rows.
            static QPointingDevice *device = QTest::createTouchDevice();
            // Fingers 40 points either side of the middle, moved to 80: twice as far apart.
            QTest::touchEvent(m_window.get(), device).press(0, at - QPoint(40, 0), m_window.get()).press(1, at + QPoint(40, 0), m_window.get());
            QTest::touchEvent(m_window.get(), device).move(0, at - QPoint(60, 0), m_window.get()).move(1, at + QPoint(60, 0), m_window.get());
            QTest::touchEvent(m_window.get(), device).move(0, at - QPoint(80, 0), m_window.get()).move(1, at + QPoint(80, 0), m_window.get());
            QTest::touchEvent(m_window.get(), device).release(0, at - QPoint(80, 0), m_window.get()).release(1, at + QPoint(80, 0), m_window.get());
        } else {
            // An angle delta of 240, two 120-unit notches, is expected to raise the zoom by
            // exactly one level.
            QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(map, &wheel);
        }
        QVERIFY2(std::abs(map->zoomLevel() - 15) < 0.01, qPrintable(QString::number(map->zoomLevel())));
        const QPointF now = map->convertCoordinate(place);
        // The place stays within 1.5 points of where it was under the pointer.
        QVERIFY2(QLineF(now, at).length() < 1.5, qPrintable(QStringLiteral("%1,%2").arg(now.x()).arg(now.y())));
    }

    // A tile service may move its tiles: a redirect is followed within the scheme asked and no
    // further (not to https, which is another service, nor from https to plain http), and where a
    // refused one points is never contacted.
    void tileRedirectsStayWithinTheScheme_data()
    {
        QTest::addColumn<bool>("sameScheme");
        QTest::newRow("to the same scheme") << true;
        QTest::newRow("to another scheme") << false;
    }

    void tileRedirectsStayWithinTheScheme()
    {
        QFETCH(bool, sameScheme);
        const MapTileLoader::TileId tile {15, 26978, 12416};
        // Listens only so the test can check at the end that nothing ever connected to it.
        QTcpServer elsewhere;
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
        // Built from the configuration only to give the tile's sandbox URL as a same-scheme
        // target.
        const MapTileLoader real(Config::instance().mapTileUrl(), Config::instance().mapApiKey());
        const QByteArray target = sameScheme
            ? real.tileUrl(tile).toEncoded()
            : QStringLiteral("https://127.0.0.1:%1/15/26978/12416.png").arg(elsewhere.serverPort()).toUtf8();
        // Answers every request with a redirect to the target.
        RawHttpServer mover([target](const QByteArray &) { return RawHttpServer::redirectTo(target); });
        QVERIFY(mover.listen());
        // The loader's address template points at the server that redirects, and no key is given.
        MapTileLoader loader(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(mover.port()), QString());
        QSignalSpy ready(&loader, &MapTileLoader::tileReady);
        QSignalSpy failed(&loader, &MapTileLoader::tileFailed);
        loader.want({tile});
        // Waits for exactly one outcome, either ready or failed.
        QTRY_COMPARE(ready.size() + failed.size(), 1);
        QCOMPARE(ready.size(), sameScheme ? 1 : 0);
        // A followed redirect reaches the sandbox once; a refused one reaches nothing.
        QCOMPARE(tileRequests().size(), sameScheme ? 1 : 0);
        // No connection is pending on the https target, so the refused redirect was never
        // contacted.
        QVERIFY(!elsewhere.waitForNewConnection(0));
    }
};

FIELDPAD_TEST_MAIN(TestMapView)
#include "tst_mapview.moc"
