// The perform screen's choice lists and keyboard, through the pages' real fields: each list with
// its tag, items and the title it writes, a device row's operation changed alone, the fault lists
// following the back end, and the edited field kept above an injected keyboard with the
// return-key chain.
#include "DIYDeviceTableViewCell.h"
#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "DefineView.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "Image.h"
#include "KeyboardLift.h"
#include "Paths.h"
#include "TaskChoiceLists.h"
#include "TaskFeedBackView.h"
#include "TaskPerformTests.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UnsavedWork.h"
#include "WorkOrderScreenTest.h"

#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>

using namespace TaskPerformTests;
using namespace WorkOrderAnswers;
using namespace WorkOrderTests;

namespace {

// The arrow as a select field shows it, open or closed.
QImage arrow(bool open)
{
    DIYSelectField reference;
    reference.setImage(Image::named(open ? "down_dark1.png" : "down_dark0.png"));
    return reference.image().toImage();
}

} // namespace

class TestTaskPerformInput : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<TaskPerformController> m_screen;

    void openOn(const QList<int> &codes, const QString &taskId = "30001")
    {
        (*m_backend)->script(TemplateAction, templateAnswer(steps(codes)));
        m_screen = open(demoTask(taskId).toVariantMap(), &m_navi);
        QVERIFY(m_screen);
        // Taps reach the widgets themselves: the overlay's last text need not have gone.
        QVERIFY(waitBuilt(m_screen));
    }

    TaskFeedBackView *construction() const { return qobject_cast<TaskFeedBackView *>(m_screen->pageForCode(3)); }
    FaultFeedBackView *fault() const { return qobject_cast<FaultFeedBackView *>(m_screen->pageForCode(13)); }

    // The operation field of device row `row` on the construction page.
    DIYSelectField *operationField(int row) const
    {
        for (DIYSelectField *field : construction()->findChildren<DIYSelectField *>("operateSelectField"))
            if (field->tag() == TaskFeedBackView::OperateFieldTagBase + row)
                return field;
        return nullptr;
    }

    // The field of a list, by the list's name.
    DIYSelectField *fieldFor(const QString &list, int row = 0) const
    {
        if (list == "stateSelectView")
            return construction()->performStateSelectField();
        if (list == "operateSelectView")
            return operationField(row);
        if (list == "IsToDoorSelectView")
            return fault()->isToDoorSelectField();
        if (list == "FaultExplainSelectView")
            return fault()->faultExplainSelectField();
        return fault()->faultTypeSelectField();
    }

    // Chooses row `row` of the open list by tapping it.
    static void choose(DIYSelectView *list, int row)
    {
        QListView *table = list->tableView();
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(row, 0)).center());
    }

    QStringList states() const
    {
        QStringList out;
        for (const QVariant &row : construction()->deviceInfoArr())
            out << row.toMap().value("states").toString();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        WorkOrderScreenTest::init();
        QVERIFY(m_backend);
        (*m_backend)
            ->script(FaultAction,
                     SandboxServer::json(faults({"刷卡无反应", "打印不清晰", "无法联网"}, {"硬件故障", "通讯故障"})));
        (*m_backend)->script(DefineAction, SandboxServer::json(textFormAnswer()));
    }

    // Each list: opened by its field, with its tag and items over the whole screen, the arrow
    // open meanwhile; the choice becomes the field's title, and the list is the same next time.
    void lists_data()
    {
        QTest::addColumn<int>("segment"); // 0 construction, 1 fault
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<int>("row");
        QTest::newRow("state") << 0 << "stateSelectView" << 201 << QStringList {"完成", "暂缓处理", "无限延期"}
                               << "完成" << 1;
        QTest::newRow("visit") << 1 << "IsToDoorSelectView" << 600 << QStringList {"是", "否"} << "是" << 1;
        QTest::newRow("fault explanation") << 1 << "FaultExplainSelectView" << 601
                                           << QStringList {"刷卡无反应", "打印不清晰", "无法联网"} << "刷卡无反应" << 2;
        QTest::newRow("fault type") << 1 << "FaultTypeSelectView" << 602 << QStringList {"硬件故障", "通讯故障"}
                                    << "硬件故障" << 1;
    }

    void lists()
    {
        QFETCH(int, segment);
        QFETCH(QString, list);
        QFETCH(int, tag);
        QFETCH(QStringList, items);
        QFETCH(QString, firstTitle);
        QFETCH(int, row);
        openOn({3, 13});
        select(m_screen, segment);
        DIYSelectField *field = fieldFor(list);
        QTRY_COMPARE(field->title(), firstTitle);

        UiTest::tap(field);
        auto *view = UiTest::find<DIYSelectView>(m_screen, list);
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->tag(), tag);
        QCOMPARE(view->dataArr(), items);
        QCOMPARE(view->geometry(), m_screen->rect());
        QCOMPARE(field->image().toImage(), arrow(true));
        choose(view, row);
        QVERIFY(!view->isVisible());
        QCOMPARE(field->title(), items.at(row));
        QCOMPARE(field->image().toImage(), arrow(false));

        UiTest::tap(field);
        QCOMPARE(UiTest::find<DIYSelectView>(m_screen, list), view);
        QVERIFY(view->isVisible());
        // Closed without a choice: the arrow closes, the title stays.
        UiTest::tapAt(view, QPoint(5, 5));
        QVERIFY(!view->isVisible());
        QCOMPARE(field->title(), items.at(row));
        QCOMPARE(field->image().toImage(), arrow(false));
    }

    // A device row's operation: the list of the work order's type, tagged by the row; the choice
    // changes that row alone. Another row gets a list of its own.
    void operations()
    {
        openOn({3});
        QCOMPARE(states(), QStringList({"0", "0", "0", "0"}));
        UiTest::tap(operationField(3));
        ::DIYSelectView *list = m_screen->choiceLists()->operateSelectView();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->tag(), 403);
        QCOMPARE(list->dataArr(), QStringList({"在用", "丢失", "已装", "归还并撤销", "归还"}));
        choose(list, 2);
        QCOMPARE(states(), QStringList({"0", "0", "0", TaskFeedBackView::operationCode("已装")}));

        UiTest::tap(operationField(1));
        QPointer<::DIYSelectView> second = m_screen->choiceLists()->operateSelectView();
        QVERIFY(second && second != list);
        QCOMPARE(second->tag(), 401);
        UiTest::tapAt(second, QPoint(5, 5));
        UiTest::tap(operationField(1));
        QCOMPARE(m_screen->choiceLists()->operateSelectView(), second.data());
        choose(second, 4);
        QCOMPARE(
            states(),
            QStringList({"0", TaskFeedBackView::operationCode("归还"), "0", TaskFeedBackView::operationCode("已装")}));
    }

    // A type without operations ("装机") opens no list on a device row.
    void noOperations()
    {
        openOn({3}, "30010");
        QVERIFY(m_screen->operateArr().isEmpty());
        UiTest::tap(operationField(0));
        QVERIFY(!m_screen->choiceLists()->operateSelectView());
        QCOMPARE(operationField(0)->image().toImage(), arrow(false));
    }

    // The fault lists follow the back end's latest answer; an empty list leaves its field without
    // a title, and nothing is read past its end.
    void faultListsFollowTheBackEnd()
    {
        openOn({3, 13});
        select(m_screen, 1);
        QTRY_COMPARE(fault()->faultTypeSelectField()->title(), QStringLiteral("硬件故障"));
        UiTest::tap(fault()->faultTypeSelectField());
        ::DIYSelectView *types = m_screen->choiceLists()->faultTypeSelectView();
        UiTest::tapAt(types, QPoint(5, 5));

        (*m_backend)->script(FaultAction, SandboxServer::json(faults({}, {"软件故障", "操作问题"})));
        select(m_screen, 0);
        select(m_screen, 1);
        QTRY_COMPARE(fault()->faultTypeSelectField()->title(), QStringLiteral("软件故障"));
        QCOMPARE(types->dataArr(), QStringList({"软件故障", "操作问题"}));
        QVERIFY(fault()->faultExplainSelectField()->title().isNull());
        QVERIFY(!fault()->getFaultFeedBackInfo().contains("faultReason"));
        UiTest::tap(fault()->faultExplainSelectField());
        QVERIFY(m_screen->choiceLists()->faultExplainSelectView()->dataArr().isEmpty());
    }

    // The edited field is kept above the keyboard (the description scrolled into view first) and
    // the screen comes back when editing ends; a text view of the form lifts by its own frame.
    // Return walks remark -> description -> done, and name -> phone on the call-back page.
    void keyboard()
    {
        openOn({3, 15, 16});
        QVERIFY(QTest::qWaitForWindowActive(Window::instance()));
        TaskFeedBackView *page = construction();
        QScrollArea *top = page->topScrollView();
        top->verticalScrollBar()->setValue(0);

        auto liftFor = [this](QWidget *control, int overlap) {
            const int bottom = control->mapTo(m_screen, QPoint(0, 0)).y() + control->height();
            const int height = m_screen->height() - bottom + overlap;
            m_screen->keyboardLift()->keyboardDidShow(height);
        };

        UiTest::tap(page->taskRemarkTextField());
        QVERIFY(page->taskRemarkTextField()->hasFocus());
        QTest::keyClick(page->taskRemarkTextField(), Qt::Key_Return);
        QVERIFY(page->describeTextField()->hasFocus());
        QCOMPARE(top->verticalScrollBar()->value(), top->verticalScrollBar()->maximum());
        liftFor(page->describeTextField(), 120);
        QTRY_COMPARE(m_screen->y(), -120);
        QTest::keyClick(page->describeTextField(), Qt::Key_Return);
        QVERIFY(!page->describeTextField()->hasFocus());
        QCOMPARE(m_screen->y(), 0);

        // A keyboard that leaves the field free moves nothing.
        UiTest::tap(page->describeTextField());
        liftFor(page->describeTextField(), -10);
        QVERIFY(!m_screen->findChild<QPropertyAnimation *>("ResizeForKeyboard"));
        QCOMPARE(m_screen->y(), 0);
        page->describeTextField()->clearFocus();

        select(m_screen, 1);
        auto *callBack = qobject_cast<FeedBackInfoView *>(m_screen->pageForCode(15));
        UiTest::tap(callBack->callBackNameTextField());
        QTest::keyClick(callBack->callBackNameTextField(), Qt::Key_Return);
        QVERIFY(callBack->callBackPhoneTextField()->hasFocus());
        QTest::keyClick(callBack->callBackPhoneTextField(), Qt::Key_Return);
        QVERIFY(!callBack->callBackPhoneTextField()->hasFocus());

        select(m_screen, 2);
        auto *define = qobject_cast<DefineView *>(m_screen->pageForCode(16));
        QTRY_VERIFY(define->viewWithTag(DefineView::FirstTag + 1));
        auto *area = qobject_cast<QPlainTextEdit *>(define->viewWithTag(DefineView::FirstTag + 1));
        QVERIFY(area);
        UiTest::tap(area->viewport());
        QVERIFY(area->hasFocus());
        liftFor(area, 80);
        QTRY_COMPARE(m_screen->y(), -80);
        area->clearFocus();
        QCOMPARE(m_screen->y(), 0);

        // Hidden, the screen does not follow the keyboard.
        m_navi->pushViewController(new ViewController, false);
        QVERIFY(!m_screen->keyboardLift()->isObserving());
    }

    // The keyboard's return key says what Return does on the fields of the chain: "Done" on the
    // description, "Next" on the remark and the call-back name, asked as a tablet's input asks,
    // several properties in one query.
    void returnKeyLabels_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("label");
        QTest::newRow("description") << 3 << "describeTextField" << int(Qt::EnterKeyDone);
        QTest::newRow("remark") << 3 << "taskRemarkTextField" << int(Qt::EnterKeyNext);
        QTest::newRow("call-back name") << 15 << "callBackNameTextField" << int(Qt::EnterKeyNext);
    }

    void returnKeyLabels()
    {
        QFETCH(int, code);
        QFETCH(QString, field);
        QFETCH(int, label);
        openOn({3, 15});
        QWidget *control = m_screen->pageForCode(code)->findChild<QWidget *>(field);
        QVERIFY(control);
        QInputMethodQueryEvent query(Qt::ImEnterKeyType | Qt::ImHints | Qt::ImEnabled);
        QCoreApplication::sendEvent(control, &query);
        QCOMPARE(query.value(Qt::ImEnterKeyType).toInt(), label);
        // The field's own answers stand beside it.
        QVERIFY(query.value(Qt::ImEnabled).toBool());
    }

    // The back button asks before typed work goes: "继续编辑" keeps it as typed, "放弃" leaves.
    // What the app put on the pages itself (the work order's values, the fault lists' first
    // names, the form's defaults) is not the user's: with nothing else, it leaves at once.
    void leavingAsksForTypedWork_data()
    {
        QTest::addColumn<QString>("typed"); // the field typed into, by name; empty: nothing
        QTest::newRow("nothing typed, every page shown") << "";
        QTest::newRow("the remark") << "taskRemarkTextField";
        QTest::newRow("the call-back name") << "callBackNameTextField";
    }

    void leavingAsksForTypedWork()
    {
        QFETCH(QString, typed);
        openOn({3, 13, 15, 16});
        // Every page once: the fault lists and the form come in and fill their fields.
        for (int i = 1; i < 4; ++i)
            select(m_screen, i);
        QTRY_COMPARE(fault()->faultTypeSelectField()->title(), QStringLiteral("硬件故障"));
        auto *define = qobject_cast<DefineView *>(m_screen->pageForCode(16));
        QTRY_VERIFY(define->viewWithTag(DefineView::FirstTag + 1));
        QLineEdit *field = typed.isEmpty() ? nullptr : m_screen->findChild<QLineEdit *>(typed);
        QString text;
        if (field) {
            select(m_screen, typed == "taskRemarkTextField" ? 0 : 2);
            QVERIFY(UiTest::startTyping(field));
            UiTest::type(field, "已更换");
            text = field->text();
            field->clearFocus();
        }
        auto *back = UiTest::find<QPushButton>(m_navi, "rebackBtn");
        UiTest::tap(back);
        if (!field) {
            QTRY_COMPARE(m_navi->topViewController()->objectName(), QString("list"));
            QVERIFY(!UiTest::openAlert(UnsavedWork::Title));
            return;
        }
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QCOMPARE(UiTest::openAlert(UnsavedWork::Title)->message(),
                 UnsavedWork::message(UnsavedWork::Holds::Typed));
        QVERIFY(UiTest::tapAlertButton(UnsavedWork::Title, UnsavedWork::KeepEditing));
        QTRY_VERIFY(!UiTest::openAlert(UnsavedWork::Title));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QCOMPARE(field->text(), text);

        UiTest::tap(back);
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QVERIFY(UiTest::tapAlertButton(UnsavedWork::Title, UnsavedWork::Discard));
        QTRY_COMPARE(m_navi->topViewController()->objectName(), QString("list"));
    }
};

FIELDPAD_TEST_MAIN(TestTaskPerformInput)
#include "tst_taskperforminput.moc"
