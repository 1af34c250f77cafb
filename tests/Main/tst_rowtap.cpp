// Taps on a list's rows (RowTapFilter): a press and a release on one row without a drag is a tap at
// a point of that row; anything else is not. The list is closed with the filter still in place:
// the viewport's own destruction sends it events after the view's parts are gone, which a filter
// that asked the view for its viewport then reached (the sanitizer build reports that at once).
#include "RowLook.h"
#include "TestMain.h"

#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

constexpr int RowTapHeight = 40;

// A list of five rows of one height, shown.
struct RowTapList
{
    RowTapList()
    {
        for (const char *text : {"一", "二", "三", "四", "五"}) {
            auto *item = new QStandardItem(QString::fromUtf8(text));
            item->setSizeHint(QSize(280, RowTapHeight));
            model.appendRow(item);
        }
        view = new QListView;
        view->setModel(&model);
        view->resize(300, 400);
        filter = new RowTapFilter(view);
        view->show();
    }
    ~RowTapList() { delete view; }

    QPoint inRow(int row, int x, int y) const { return view->visualRect(model.index(row, 0)).topLeft() + QPoint(x, y); }

    QStandardItemModel model;
    QListView *view;
    RowTapFilter *filter;
};

} // namespace

class TestRowTap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void taps_data()
    {
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<QPoint>("pressAt"); // in the pressed row
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<QPoint>("releaseAt"); // in the released row
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("tappedRow"); // -1: no tap
        const int drag = RowTapFilter::DragDistance;
        QTest::newRow("tap") << 2 << QPoint(30, 12) << 2 << QPoint(30, 12) << Qt::LeftButton << 2;
        QTest::newRow("small slip") << 0 << QPoint(30, 12) << 0 << QPoint(30 + drag - 2, 13) << Qt::LeftButton << 0;
        QTest::newRow("drag within the row")
            << 1 << QPoint(30, 12) << 1 << QPoint(30 + drag, 12) << Qt::LeftButton << -1;
        QTest::newRow("released on another row") << 1 << QPoint(30, 36) << 2 << QPoint(30, 2) << Qt::LeftButton << -1;
        QTest::newRow("other button") << 3 << QPoint(30, 12) << 3 << QPoint(30, 12) << Qt::RightButton << -1;
    }
    void taps()
    {
        QFETCH(int, pressRow);
        QFETCH(QPoint, pressAt);
        QFETCH(int, releaseRow);
        QFETCH(QPoint, releaseAt);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, tappedRow);
        RowTapList list;
        QVERIFY(QTest::qWaitForWindowExposed(list.view));
        QSignalSpy tapped(list.filter, &RowTapFilter::tapped);
        QWidget *viewport = list.view->viewport();
        QTest::mousePress(viewport, button, {}, list.inRow(pressRow, pressAt.x(), pressAt.y()));
        QTest::mouseRelease(viewport, button, {}, list.inRow(releaseRow, releaseAt.x(), releaseAt.y()));
        if (tappedRow < 0) {
            QCOMPARE(tapped.count(), 0);
            return;
        }
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(tapped.at(0).at(0).toInt(), tappedRow);
        // Where in the row it was released, so that a button painted in the row can be told apart.
        QCOMPARE(tapped.at(0).at(1).toPoint(), releaseAt);
    }

    // A press outside every row and a list closed mid-press: no tap, and nothing of the view is
    // reached while it is being destroyed.
    void closedMidPress()
    {
        auto *list = new RowTapList;
        QVERIFY(QTest::qWaitForWindowExposed(list->view));
        QSignalSpy tapped(list->filter, &RowTapFilter::tapped);
        QWidget *viewport = list->view->viewport();
        const QPoint belowRows(30, 5 * RowTapHeight + 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, belowRows);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, belowRows);
        QTest::mousePress(viewport, Qt::LeftButton, {}, list->inRow(1, 30, 12));
        delete list;
        QCOMPARE(tapped.count(), 0);
    }
};

FIELDPAD_TEST_MAIN(TestRowTap)
#include "tst_rowtap.moc"
