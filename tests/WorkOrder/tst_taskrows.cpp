// The painted rows of the work-order lists, through the real screens and their row painters: each
// column shows its own field of the row (a column left empty, or showing another field, fails),
// the row's buttons their titles, and the returned list's check boxes their ticks.
#include "Image.h"
#include "MyTaskRowPainter.h"
#include "MyTaskViewController.h"
#include "PaintedRow.h"
#include "TaskReturnRowPainter.h"
#include "TaskReturnViewController.h"
#include "TaskRowPainter.h"
#include "TaskSearchDriver.h"
#include "TaskSearchViewController.h"
#include "TestMain.h"
#include "WorkOrderScreenTest.h"

#include <QListView>

using namespace WorkOrderTests;

namespace {

// A row in which every field the lists show holds a text of its own.
QJsonObject distinctRow(const QString &id, const QString &state, const QString &userId)
{
    return {{"id", id},
            {"userId", userId},
            {"taskState", state},
            {"statusInfo", "待办"},
            {"taskNo", QString("GD" + id)},
            {"merchantName", QString("商户" + id)},
            {"taskTypeName", "装机"},
            {"contactPerson", "周建国"},
            {"contactMobile", QString("138" + id)},
            {"submerAddress", QString("路" + id)},
            {"startDate", "03-05"},
            {"needEndDate", "03-23"},
            {"managerName", "刘晓东"},
            {"dmrejectReason", "照片不清"}};
}

QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestTaskRows : public WorkOrderScreenTest
{
    Q_OBJECT


    static QRect inRow(QListView *table, int row, const QRect &frame)
    {
        return frame.translated(table->visualRect(table->model()->index(row, 0)).topLeft());
    }

private Q_SLOTS:
    // My work orders: merchant, type, contact, phone, address, state, dispatch time.
    void myTaskRows()
    {
        (*m_backend)->script("taskManage/getTaskEssentialsInfo", listAnswer({distinctRow("11", "1", "10231")}));
        auto *screen = qobject_cast<MyTaskViewController *>(Storyboard::instantiate("MyTask", "MyTaskNavi"));
        QVERIFY(screen);
        push(screen);
        QTRY_COMPARE(screen->tableListArr().size(), 1);
        QListView *table = screen->tableView();
        const int rowWidth = table->visualRect(table->model()->index(0, 0)).width();
        const PaintedRow::Painting painted = PaintedRow::paint(table, 0);
        using Cell = MyTaskRowPainter;
        const QList<QPair<Cell::Label, QString>> expected {
            {Cell::MerchantName, "商户11"}, {Cell::Type, "装机"},    {Cell::ContactPerson, "周建国"},
            {Cell::PhoneNum, "13811"},      {Cell::Address, "路11"}, {Cell::State, "待办"},
            {Cell::Time, "03-05"}};
        for (const auto &[label, text] : expected)
            QCOMPARE(painted.textIn(inRow(table, 0, Cell::labelFrame(label, rowWidth))), text);
    }

    // The search's rows: number, type, merchant, state, dispatch time, account manager, and
    // "领取" on its button.
    void searchRows()
    {
        (*m_backend)->script("taskManage/getTaskEssentialsInfo", listAnswer({distinctRow("12", "1", "10388")}));
        (*m_backend)
            ->script("taskManage/getGroup",
                     SandboxServer::json(QJsonObject {{"status", 1}, {"groupList", QJsonArray()}}));
        auto *screen
            = qobject_cast<TaskSearchViewController *>(Storyboard::instantiate("TaskSearch", "TaskSearchNavi"));
        QVERIFY(screen);
        push(screen);
        QVERIFY(TaskSearchDriver::waitForGroups(screen));
        TaskSearchDriver::search(screen);
        QTRY_COMPARE(screen->taskListArr().size(), 1);
        QListView *table = screen->tableView();
        const int rowWidth = table->visualRect(table->model()->index(0, 0)).width();
        const PaintedRow::Painting painted = PaintedRow::paint(table, 0);
        using Cell = TaskRowPainter;
        const QList<QPair<Cell::Label, QString>> expected {
            {Cell::TaskCode, "GD12"}, {Cell::TaskType, "装机"}, {Cell::MerchantName, "商户12"},
            {Cell::State, "待办"},    {Cell::Time, "03-05"},    {Cell::Manager, "刘晓东"}};
        for (const auto &[label, text] : expected)
            QCOMPARE(painted.textIn(inRow(table, 0, Cell::labelFrame(label, rowWidth))), text);
        QCOMPARE(painted.textIn(screen->operateBtnRect(0)), QStringLiteral("领取"));
    }

    // The returned rows: number from 1, merchant, type, time limit, address, reason, the button
    // by state; a ticked row's box shows the tick, an unticked one the empty box.
    void returnedRows()
    {
        (*m_backend)->script("taskManage/getRejectTaskEssentialsInfo",
                             listAnswer({distinctRow("13", "7", "10231"), distinctRow("14", "8", "10231")}));
        auto *screen = qobject_cast<TaskReturnViewController *>(Storyboard::instantiate("TaskReturn", "TaskReturn"));
        QVERIFY(screen);
        push(screen);
        QTRY_COMPARE(screen->taskListArr().size(), 2);
        QListView *table = screen->tableView();
        const int rowWidth = table->visualRect(table->model()->index(0, 0)).width();
        UiTest::tapAt(table->viewport(), screen->selectBtnRect(1).center());
        QCOMPARE(screen->selectArr(), QList<int>({0, 1}));
        using Cell = TaskReturnRowPainter;
        const QImage ticked = argb(Image::named("checkbox_selected").toImage());
        const QImage unticked = argb(Image::named("checkbox_unselected").toImage());
        QVERIFY(ticked != unticked);
        for (int row = 0; row < 2; ++row) {
            const QString id = QString::number(13 + row);
            const PaintedRow::Painting painted = PaintedRow::paint(table, row);
            const QList<QPair<Cell::Column, QString>> expected {
                {Cell::Code, QString::number(row + 1)}, {Cell::MerchantName, "商户" + id}, {Cell::TaskType, "装机"},
                {Cell::Date, "03-23"},                  {Cell::Address, "路" + id},        {Cell::Reason, "照片不清"}};
            for (const auto &[column, text] : expected)
                QCOMPARE(painted.textIn(inRow(table, row, Cell::columnFrame(column, rowWidth))), text);
            QCOMPARE(painted.textIn(screen->doBtnRect(row)), row == 0 ? QStringLiteral("执行") : QStringLiteral("继续执行"));
            const QList<QImage> box = painted.imagesIn(screen->selectBtnRect(row));
            QCOMPARE(box.size(), 1);
            QVERIFY(argb(box.first()) == (row == 1 ? ticked : unticked));
        }
    }
};

FIELDPAD_TEST_MAIN(TestTaskRows)
#include "tst_taskrows.moc"
