// The map of my work orders through its real widgets: a pin per row at the row's place (a row
// without one left off, the map opening on those placed), the bubble the pins are drawn as, and a
// pin touched, confirmed and replaced by the work order's detail against the in-process demo
// back end.
#include "AlertView.h"
#include "CusAnnotationView.h"
#include "CustomPointAnnotaion.h"
#include "LocationManager.h"
#include "MyTaskViewController.h"
#include "NotificationCenter.h"
#include "ScriptedPositionSource.h"
#include "TaskMapViewController.h"
#include "TestMain.h"
#include "WorkOrderScreenTest.h"

#include <QLabel>

using namespace WorkOrderTests;

namespace {

std::shared_ptr<CustomPointAnnotaion> asPin(const MapAnnotationPtr &annotation)
{
    return std::dynamic_pointer_cast<CustomPointAnnotaion>(annotation);
}

QList<std::shared_ptr<CustomPointAnnotaion>> pins(MapView *map)
{
    QList<std::shared_ptr<CustomPointAnnotaion>> out;
    for (const MapAnnotationPtr &annotation : map->annotations())
        if (auto pin = asPin(annotation))
            out << pin;
    return out;
}

// A list row of the back end's shape at a place.
QVariantMap placedRow(const QString &id, const QString &merchant, const QString &latitude, const QString &longitude)
{
    QVariantMap placed = row(id, "1", merchant).toVariantMap();
    placed.insert("gpsLatitude", latitude);
    placed.insert("gpsLongitude", longitude);
    return placed;
}

// A button of the alert the user sees (one that has closed may linger until it is deleted).
QPushButton *alertButton(int index)
{
    const QList<AlertView *> open = AlertView::openAlerts();
    return open.isEmpty() ? nullptr : UiTest::find<QPushButton>(open.last(), QStringLiteral("alertButton%1").arg(index));
}

} // namespace

class TestTaskMap : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;

    TaskMapViewController *openMap(const QVariantList &rows)
    {
        auto *screen = qobject_cast<TaskMapViewController *>(Storyboard::instantiate("MyTask", "taskMap"));
        if (!screen)
            return nullptr;
        screen->setTaskList(rows);
        m_navi = push(screen);
        return screen;
    }

    // The pin of a work order, where it is the topmost one at its own place.
    static AnnotationView *touchablePin(MapView *map, QString *id)
    {
        for (const auto &pin : pins(map)) {
            AnnotationView *view = map->viewForAnnotation(pin);
            if (view && map->annotationViewAt(map->convertCoordinate(pin->coordinate())) == view) {
                *id = pin->taskInfoDic().value("id").toString();
                return view;
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    // A work order without a place (a temporary one made away from the site, one at 0° N 0° E)
    // gets no pin, and the map opens on the placed ones at a street's scale rather than over half
    // the globe.
    void orderWithoutAPlaceStaysOff()
    {
        const QVariantMap first = placedRow("30001", "北京鲜丰水果有限公司", "39.983600", "116.315500");
        const QVariantMap second = placedRow("30002", "京味斋餐饮管理有限公司", "39.992900", "116.337800");
        const QVariantMap offSite = row("30036", "1", "临时工单商户").toVariantMap();
        const QVariantMap nowhere = placedRow("30037", "坐标为零的商户", "0.000000", "0.000000");
        TaskMapViewController *screen = openMap({offSite, first, nowhere, second});
        QVERIFY(screen && screen->mapView());
        MapView *map = screen->mapView();
        const auto shown = pins(map);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0]->taskInfoDic(), first);
        QCOMPARE(shown[1]->taskInfoDic(), second);
        QVERIFY2(map->metresPerPoint() < 20, qPrintable(map->scaleText()));
        for (const auto &pin : shown)
            QVERIFY(QRectF(map->rect()).contains(map->convertCoordinate(pin->coordinate())));
    }

    // Two work orders of one branch: two pins at one point, each with its own name and row, each
    // view showing its own name.
    void twoWorkOrdersAtOneBranch()
    {
        QVariantMap first = row("30001", "1", "北京鲜丰水果有限公司").toVariantMap();
        QVariantMap second = row("30015", "1", "鲜丰水果二店").toVariantMap();
        for (QVariantMap *r : {&first, &second}) {
            r->insert("gpsLatitude", "39.983600");
            r->insert("gpsLongitude", "116.315500");
        }
        TaskMapViewController *screen = openMap({first, second});
        QVERIFY(screen && screen->mapView());
        MapView *map = screen->mapView();
        const auto shown = pins(map);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0]->coordinate(), shown[1]->coordinate());
        QCOMPARE(shown[0]->taskInfoDic(), first);
        QCOMPARE(shown[1]->taskInfoDic(), second);
        QStringList names;
        for (const auto &pin : shown) {
            auto *view = qobject_cast<CusAnnotationView *>(map->viewForAnnotation(pin));
            QVERIFY(view);
            QVERIFY(!view->canShowCallout());
            QVERIFY(view->isDraggable());
            names << view->nameLabel()->text();
        }
        QCOMPARE(names, QStringList({"北京鲜丰水果有限公司", "鲜丰水果二店"}));
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(CusAnnotationView::TaskPerform), 1);
    }

    // No work orders: the map with nothing on it, and nobody waiting for a pin's confirmation.
    void noWorkOrders()
    {
        TaskMapViewController *screen = openMap({});
        QVERIFY(screen && screen->mapView());
        QVERIFY(pins(screen->mapView()).isEmpty());
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(CusAnnotationView::TaskPerform), 0);
    }

    // The map opens on all its pins: each bubble whole, the lot in the middle and spread over the
    // map; once the user's position comes (the map follows it), the user is framed with them.
    void pinsFramedWithTheirBubbles_data()
    {
        QTest::addColumn<QGeoCoordinate>("user"); // invalid: no position yet
        QTest::newRow("no position yet") << QGeoCoordinate();
        QTest::newRow("the user among the pins") << QGeoCoordinate(39.95, 116.40);
        QTest::newRow("the user south-west of them") << QGeoCoordinate(39.85, 116.25);
    }

    void pinsFramedWithTheirBubbles()
    {
        QFETCH(QGeoCoordinate, user);
        const QList<std::tuple<QString, QString, QString>> places {
            {"北京鲜丰水果有限公司", "39.983600", "116.315500"}, {"晨光文具海淀店", "39.992900", "116.337800"},
            {"京味轩餐厅", "39.987200", "116.354500"},           {"华联超市双榆树店", "39.968300", "116.325200"},
            {"望京小郡肝串串香", "40.000600", "116.480600"},     {"建国门便利店", "39.908700", "116.460500"}};
        QVariantList rows;
        for (const auto &[name, latitude, longitude] : places) {
            QVariantMap r = row(QString::number(30001 + rows.size()), "1", name).toVariantMap();
            r.insert("gpsLatitude", latitude);
            r.insert("gpsLongitude", longitude);
            rows << r;
        }
        TaskMapViewController *screen = openMap(rows);
        QVERIFY(screen && screen->mapView());
        MapView *map = screen->mapView();
        if (user.isValid()) {
            auto *source = new ScriptedPositionSource;
            map->setLocationManager(new LocationManager(source, map));
            source->moveTo(user);
            QVERIFY(map->isUserLocationVisible());
        }
        QRectF shown;
        for (const auto &pin : pins(map)) {
            AnnotationView *view = map->viewForAnnotation(pin);
            QVERIFY(view);
            const QRectF bubble(map->convertCoordinate(pin->coordinate()) + view->centerOffset()
                                    - QPointF(view->width() / 2.0, view->height() / 2.0),
                                QSizeF(view->size()));
            QVERIFY2(QRectF(map->rect()).contains(bubble), qPrintable(pin->name()));
            shown |= bubble;
        }
        if (user.isValid())
            shown |= QRectF(map->convertCoordinate(user), QSizeF(1, 1));
        const QPointF off = shown.center() - QRectF(map->rect()).center();
        QVERIFY2(std::abs(off.x()) < 40 && std::abs(off.y()) < 40, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        QVERIFY2(shown.width() > map->width() * 0.75 || shown.height() > map->height() * 0.75,
                 qPrintable(QStringLiteral("%1 × %2").arg(shown.width()).arg(shown.height())));
    }

    // A pin's view that served one work order serves another with the other's merchant name.
    void reusedPinShowsItsOwnMerchant()
    {
        const QVariantMap beijing = placedRow("30001", "北京鲜丰水果有限公司", "39.983600", "116.315500");
        const QVariantMap shanghai = placedRow("30002", "上海城隍庙小吃店", "31.227200", "121.492300");
        TaskMapViewController *screen = openMap({beijing, shanghai});
        QVERIFY(screen && screen->mapView());
        MapView *map = screen->mapView();
        const auto shown = pins(map);
        QCOMPARE(shown.size(), 2);
        map->setCenterCoordinate(shown[0]->coordinate(), 15, false);
        QPointer<CusAnnotationView> view = qobject_cast<CusAnnotationView *>(map->viewForAnnotation(shown[0]));
        QVERIFY(view);
        QCOMPARE(view->nameLabel()->text(), "北京鲜丰水果有限公司");

        map->setCenterCoordinate(shown[1]->coordinate(), 15, false);
        QVERIFY(!map->viewForAnnotation(shown[0]));
        QCOMPARE(map->viewForAnnotation(shown[1]), view.data());
        QCOMPARE(view->annotation(), MapAnnotationPtr(shown[1]));
        QCOMPARE(view->nameLabel()->text(), "上海城隍庙小吃店");
    }

    // The bubble: a rounded body 150 × 50 with a pointer 20 wide and 10 high at the middle of its
    // lower edge.
    void bubble_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("body") << QPointF(40, 25) << true;
        QTest::newRow("tip") << QPointF(75, 59) << true;
        QTest::newRow("pointer") << QPointF(69, 52) << true;
        QTest::newRow("beside the pointer") << QPointF(63, 53) << false;
        QTest::newRow("beside the pointer, right") << QPointF(87, 53) << false;
        QTest::newRow("below the body") << QPointF(10, 55) << false;
        QTest::newRow("rounded top left") << QPointF(1, 1) << false;
        QTest::newRow("inside the top left arc") << QPointF(3, 3) << true;
        QTest::newRow("rounded top right") << QPointF(149, 1) << false;
        QTest::newRow("rounded bottom left") << QPointF(1, 49) << false;
        QTest::newRow("rounded bottom right") << QPointF(149, 49) << false;
        QTest::newRow("edge") << QPointF(149, 25) << true;
    }

    void bubble()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        auto pin = std::make_shared<CustomPointAnnotaion>(QGeoCoordinate(39.98, 116.31));
        pin->setName("晨光文具");
        CusAnnotationView view(pin, TaskMapViewController::ReuseIdentifier);
        QCOMPARE(view.size(), QSize(150, 60));
        QCOMPARE(view.nameLabel()->geometry(), QRect(5, 5, 140, 40));
        QCOMPARE(view.nameLabel()->text(), "晨光文具");
        QCOMPARE(view.getDrawPath(nullptr).contains(point), inside);

        // Pictured with the black shadow all round: dark just outside the bubble, clear far off.
        const QImage picture = view.picture(1);
        const QPoint origin = -view.pictureOrigin().toPoint();
        QVERIFY(qAlpha(picture.pixel(origin + QPoint(-1, 25))) > 40);
        QCOMPARE(qRed(picture.pixel(origin + QPoint(-1, 25))), 0);
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        QVERIFY(qAlpha(picture.pixel(origin + QPoint(40, 25))) > 240);
    }

    // From my work orders: a pin touched asks once; "取消" keeps it selected and touching it again
    // asks nothing until the ground has been touched; "确定" puts the detail of that work order in
    // the map's place, whose back button returns to the list.
    void confirmedPinOpensTheDetail()
    {
        m_backend->loadDemoData();
        auto *list = qobject_cast<MyTaskViewController *>(Storyboard::instantiate("MyTask", "MyTaskNavi"));
        QVERIFY(list);
        m_navi = push(list);
        QTRY_COMPARE(list->tableListArr().size(), 6);
        UiTest::tap(UiTest::find<QPushButton>(m_navi->navigationBar(), "mapButton"));
        auto *screen = qobject_cast<TaskMapViewController *>(m_navi->topViewController());
        QVERIFY(screen);
        MapView *map = screen->mapView();
        QCOMPARE(pins(map).size(), 6);

        QString id;
        AnnotationView *pin = touchablePin(map, &id);
        QVERIFY(pin);
        const QPoint place = map->convertCoordinate(pin->annotation()->coordinate()).toPoint();
        UiTest::tapAt(map, place);
        QCOMPARE(AlertView::openAlerts().size(), 1);
        QCOMPARE(AlertView::openAlerts().constFirst()->title(), "是否执行工单");
        QCOMPARE(AlertView::openAlerts().constFirst()->message(), QString());
        QCOMPARE(alertButton(0)->text(), "取消");
        QCOMPARE(alertButton(1)->text(), "确定");
        UiTest::tap(alertButton(0));
        QTRY_VERIFY(AlertView::openAlerts().isEmpty());
        QVERIFY(pin->isSelected());
        UiTest::tapAt(map, place);
        QVERIFY(AlertView::openAlerts().isEmpty());

        QPoint ground(map->width() - 5, map->height() - 5);
        QVERIFY(!map->annotationViewAt(ground));
        UiTest::tapAt(map, ground);
        QVERIFY(!pin->isSelected());
        UiTest::tapAt(map, place);
        QCOMPARE(AlertView::openAlerts().size(), 1);
        UiTest::tap(alertButton(1));

        QTRY_COMPARE(UiTest::navigationStack(m_navi),
                     QStringList({"ViewController", "MyTaskViewController", "MyTaskDetailViewController"}));
        auto *detail = qobject_cast<MyTaskDetailViewController *>(m_navi->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->taskInfoDic().value("id").toString(), id);
        const QVariantList rows = list->tableListArr();
        QCOMPARE(detail->taskInfoDic(), rows.value(ids(rows).indexOf(id)).toMap());
        QVERIFY(!detail->isBackTask());
        const auto asked = m_backend->waitForRequest("taskManage/getTaskInfo");
        QVERIFY(asked);
        QCOMPARE(asked->queryValue("taskId"), id);
        QVERIFY(waitLoaded(detail));
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(CusAnnotationView::TaskPerform), 0);

        UiTest::tap(m_navi->navigationBar()->backButton());
        QTRY_COMPARE(UiTest::navigationStack(m_navi), QStringList({"ViewController", "MyTaskViewController"}));
    }
};

FIELDPAD_TEST_MAIN(TestTaskMap)
#include "tst_taskmap.moc"
