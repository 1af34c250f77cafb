// The map of my work orders with 500 work orders on it, panned by dragging and zoomed by the
// wheel, its tiles in the cache: the time of each frame (the input event handled and the map
// painted), median and worst, against a bare QGraphicsView holding the same 500 bubbles with
// their names, panned and zoomed along the same path, measured in the same run.
//
//   cmake --build build --target bench && build/bench/map [rounds]
#include "Config.h"
#include "Log.h"
#include "MapTileLoader.h"
#include "MapView.h"
#include "NavigationController.h"
#include "SandboxServer.h"
#include "TaskMapViewController.h"
#include "Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Pins = 500;
const QGeoCoordinate Middle(39.975, 116.335);
constexpr double StartZoom = 14;
const QStringList Merchants {"北京鲜丰水果有限公司", "京味斋餐饮管理有限公司", "便利蜂", "华联超市双榆树店",
                             "晨光文具", "同仁堂药店知春路店", "一品咖啡", "顺达汽车维修服务有限公司"};

// Work orders scattered over some 6 × 6 km round the middle, always the same.
QVariantList rows()
{
    QRandomGenerator random(18);
    QVariantList out;
    for (int i = 0; i < Pins; ++i) {
        const double lat = Middle.latitude() + (random.generateDouble() - 0.5) * 0.055;
        const double lon = Middle.longitude() + (random.generateDouble() - 0.5) * 0.07;
        out << QVariantMap {{"id", QString::number(40000 + i)},
                            {"taskState", "1"},
                            {"merchantName", Merchants.at(i % Merchants.size())},
                            {"gpsLatitude", QString::number(lat, 'f', 6)},
                            {"gpsLongitude", QString::number(lon, 'f', 6)}};
    }
    return out;
}

// One step of the path: a drag by (dx, dy) points, or a wheel turn (in eighths of a degree).
struct Step
{
    QPoint drag;
    int wheel = 0;
};

// Right and down, zoom in, left and up, zoom out: the same frames for both contenders.
std::vector<Step> path()
{
    std::vector<Step> steps;
    for (int i = 0; i < 40; ++i)
        steps.push_back({QPoint(-12, -6), 0});
    for (int i = 0; i < 20; ++i)
        steps.push_back({QPoint(), 18});
    for (int i = 0; i < 40; ++i)
        steps.push_back({QPoint(12, 6), 0});
    for (int i = 0; i < 20; ++i)
        steps.push_back({QPoint(), -18});
    return steps;
}

struct Figures
{
    std::vector<double> frames;
    double median() const
    {
        std::vector<double> v = frames;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double worst() const { return *std::max_element(frames.begin(), frames.end()); }
};

void send(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void wheel(QWidget *target, QPointF at, int delta)
{
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Walks the path over a widget: a drag is pressed, moved and released over several frames, a
// wheel turn is one frame. frame() is timed with the event that led to it.
void walk(QWidget *input, const std::function<void()> &paint, const std::function<void()> &between, Figures *figures)
{
    const QPointF middle(input->width() / 2.0, input->height() / 2.0);
    QPointF at = middle;
    bool pressed = false;
    QElapsedTimer clock;
    for (const Step &step : path()) {
        if (step.wheel) {
            if (pressed) {
                send(input, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
                pressed = false;
                at = middle;
            }
            clock.start();
            wheel(input, middle, step.wheel);
            paint();
        } else {
            if (!pressed) {
                send(input, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
                pressed = true;
            }
            at += step.drag;
            clock.start();
            send(input, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            paint();
        }
        if (figures)
            figures->frames.push_back(clock.nsecsElapsed() / 1e6);
        between();
    }
    if (pressed)
        send(input, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The bubble of a work-order pin, as the pin view draws it.
QPainterPath bubble()
{
    QPainterPath path;
    path.moveTo(85, 50);
    path.lineTo(75, 60);
    path.lineTo(65, 50);
    path.arcTo(QRectF(0, 38, 12, 12), 270, -90);
    path.arcTo(QRectF(0, 0, 12, 12), 180, -90);
    path.arcTo(QRectF(138, 0, 12, 12), 90, -90);
    path.arcTo(QRectF(138, 38, 12, 12), 0, -90);
    path.closeSubpath();
    return path;
}

// The baseline: a bare QGraphicsView that drags and zooms with the wheel as the map does, holding
// the same bubbles at the same places (unscaled when zooming, as pins are).
class BareView : public QGraphicsView
{
public:
    explicit BareView(QGraphicsScene *scene) : QGraphicsView(scene)
    {
        setRenderHint(QPainter::Antialiasing);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { m_last = event->position(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPointF delta = event->position() - m_last;
        m_last = event->position();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(delta.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() - int(delta.y()));
    }
    void mouseReleaseEvent(QMouseEvent *) override { }
    void wheelEvent(QWheelEvent *event) override
    {
        const double factor = std::exp2(event->angleDelta().y() / 120.0 / 2);
        scale(factor, factor);
    }

private:
    QPointF m_last;
};

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("FIELDPAD_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Log::setSink([](QtMsgType, const QString &, const QString &) {});
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    // The sandbox draws the tiles; the first walk fills the cache, the measured ones use it.
    SandboxServer sandbox;
    if (!sandbox.listen()) {
        std::fprintf(stderr, "the sandbox did not start\n");
        return 1;
    }
    QFile config(home.path() + QStringLiteral("/config.json"));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(QJsonDocument(sandbox.appConfig()).toJson());
    config.close();
    Config::reload();

    auto *navigation = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(navigation);
    Window::instance()->makeKeyAndVisible();
    auto *screen = new TaskMapViewController;
    screen->setTaskList(rows());
    navigation->pushViewController(screen, false);
    MapView *map = screen->mapView();
    if (!map || map->annotations().size() < Pins) {
        std::fprintf(stderr, "the map did not get its %d pins\n", Pins);
        return 1;
    }
    map->setCenterCoordinate(Middle, StartZoom, false);
    int missing = 0;
    auto settle = [&] {
        if (!QTest::qWaitFor([map] { return map->tilesSettled(); }, 10000))
            ++missing;
    };
    walk(map, [map] { map->repaint(); }, settle, nullptr);
    const int fetched = map->tileFetchCount();
    missing = 0;

    // The same bubbles and names as QGraphicsView items, plain (the bare view) or each kept as a
    // picture of its own (QGraphicsItem::DeviceCoordinateCache), for comparison.
    const double worldSize = MapGeometry::worldSize(StartZoom);
    auto fillScene = [&](QGraphicsScene &scene, bool cached) {
        const QPainterPath shape = bubble();
        const QColor fill = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.8f);
        QFont font;
        font.setPixelSize(14);
        for (const QVariant &item : screen->taskList()) {
            const QVariantMap row = item.toMap();
            const QGeoCoordinate at(row.value("gpsLatitude").toDouble(), row.value("gpsLongitude").toDouble());
            auto *pin = scene.addPath(shape, Qt::NoPen, fill);
            pin->setFlag(QGraphicsItem::ItemIgnoresTransformations);
            pin->setPos(MapGeometry::worldPoint(at) * worldSize - QPointF(75, 30));
            auto *name = new QGraphicsTextItem(row.value("merchantName").toString(), pin);
            name->setDefaultTextColor(Qt::white);
            name->setFont(font);
            name->setTextWidth(140);
            name->setPos(5, 5);
            if (cached) {
                pin->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
                name->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
            }
        }
    };
    QGraphicsScene plainScene(0, 0, worldSize, worldSize);
    QGraphicsScene cachedScene(0, 0, worldSize, worldSize);
    fillScene(plainScene, false);
    fillScene(cachedScene, true);
    BareView bare(&plainScene);
    BareView cachedView(&cachedScene);
    for (BareView *view : {&bare, &cachedView}) {
        view->resize(map->size());
        view->show();
        if (!QTest::qWaitForWindowExposed(view)) {
            std::fprintf(stderr, "the QGraphicsView did not show\n");
            return 1;
        }
        view->centerOn(MapGeometry::worldPoint(Middle) * worldSize);
        walk(view->viewport(), [view] { view->viewport()->repaint(); }, [] {}, nullptr);
    }

    Figures ours, theirs, cachedItems;
    for (int round = 0; round < rounds; ++round) {
        map->setCenterCoordinate(Middle, StartZoom, false);
        settle();
        walk(map, [map] { map->repaint(); }, [&] { settle(); }, &ours);
        for (auto [view, figures] : {std::pair {&bare, &theirs}, std::pair {&cachedView, &cachedItems}}) {
            view->resetTransform();
            view->centerOn(MapGeometry::worldPoint(Middle) * worldSize);
            walk(view->viewport(), [view] { view->viewport()->repaint(); }, [] {}, figures);
        }
    }
    if (map->tileFetchCount() != fetched)
        std::fprintf(stderr, "note: %d tiles were fetched again while measuring\n", map->tileFetchCount() - fetched);

    std::printf("%d work orders on the map, %zu frames of dragging and wheel zooming (%d rounds), %dx%d points\n",
                Pins, ours.frames.size(), rounds, map->width(), map->height());
    std::printf("  work-order map (tiles cached)  median %6.2f ms, worst %6.2f ms\n", ours.median(), ours.worst());
    std::printf("  bare QGraphicsView, same pins  median %6.2f ms, worst %6.2f ms\n", theirs.median(), theirs.worst());
    std::printf("  ratio: median %4.2f, worst %4.2f (target <= 1.5)\n", ours.median() / theirs.median(),
                ours.worst() / theirs.worst());
    std::printf("  for comparison, QGraphicsView with each item cached: median %6.2f ms, worst %6.2f ms "
                "(ratio %4.2f, %4.2f)\n",
                cachedItems.median(), cachedItems.worst(), ours.median() / cachedItems.median(),
                ours.worst() / cachedItems.worst());
    if (missing)
        std::printf("  (%d frames waited over 10 s for their tiles)\n", missing);
    Window::destroyInstance();
    return 0;
}
