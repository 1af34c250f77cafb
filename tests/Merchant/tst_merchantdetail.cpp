// The merchant detail, the branch detail and the merchant's other applications through their real
// widgets against the in-process back end: the card with the organisation's name, the branch list
// of n rows, the answers to the branch load and to the check before the other applications, the
// hand-overs to the temporary work order, the branch detail and the application list; the branch
// detail's terminals, every one within reach; the application detail's numbers.
#include "AlertView.h"
#include "AppDetailViewController.h"
#include "BranchDetailsViewController.h"
#include "ChangeMaterialViewController.h"
#include "CreateTemporaryTaskViewController.h"
#include "DIYTextField.h"
#include "HandOver.h"
#include "LogWatch.h"
#include "MerchantDetailViewController.h"
#include "MerchantTests.h"
#include "MoreAppViewController.h"
#include "StoredKeys.h"
#include "TestMain.h"
#include "TouchScrollArea.h"
#include "UserDefaults.h"

#include <QPushButton>
#include <QScrollBar>
#include <QScroller>

using namespace MerchantTests;

namespace {

QStringList texts(const QList<DIYTextField *> &fields)
{
    QStringList out;
    for (const DIYTextField *field : fields)
        out << field->text();
    return out;
}

} // namespace

class TestMerchantDetail : public MerchantScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<MerchantDetailViewController> m_detail;

    // The detail of merchant M110002 of organisation 1200 (not the user's 1100), as the search
    // hands it over.
    void openDetail(const SandboxServer::ScriptedAnswer &branches)
    {
        (*m_backend)->script(BranchAction, branches);
        m_detail
            = qobject_cast<MerchantDetailViewController *>(Storyboard::instantiate("MerchantSearch", "MerchantDetail"));
        QVERIFY(m_detail);
        const QList<std::pair<const char *, QString>> values {
            {"merchantId", "M110002"},   {"merchantName", "京味轩餐饮有限公司"}, {"merchantCode", "898110058120002"},
            {"orgId", "1200"},           {"phoneNum", "010-62512345"},           {"developingPerson", "王芳"},
            {"tempId", "C1100058120002"}};
        for (const auto &[name, value] : values)
            QVERIFY(HandOver::set(m_detail, name, value));
        m_navi = push(m_detail);
    }

    void openLoaded(const QJsonArray &branches)
    {
        openDetail(listAnswer(branches));
        QTRY_COMPARE(m_detail->subbranchListArr().size(), branches.size());
        QTRY_VERIFY(UiTest::visibleHudText(m_detail).isNull());
    }

    BranchDetailsViewController *openBranch(const QJsonObject &branch)
    {
        openLoaded({MerchantTests::branch("中关村大街店", 2), branch});
        UiTest::tapAt(m_detail->tableView()->viewport(), rowCentre(m_detail->tableView(), 1));
        return qobject_cast<BranchDetailsViewController *>(m_navi->topViewController());
    }

private Q_SLOTS:
    // The organisation's name comes from the sign-in's dictionary under the merchant's own
    // organisation; without the dictionary, or without that organisation in it, it stays empty.
    void card_data()
    {
        QTest::addColumn<QVariant>("orgDic");
        QTest::addColumn<QString>("organisation");
        const QVariantMap both {
            {"1100", "北京分公司"}, {"北京分公司", "1100"}, {"1200", "天津分公司"}, {"天津分公司", "1200"}};
        QTest::newRow("orgDic present") << QVariant(both) << "天津分公司";
        QTest::newRow("merchant's organisation not in it") << QVariant(QVariantMap {{"1100", "北京分公司"}}) << "";
        QTest::newRow("orgDic missing") << QVariant() << "";
    }

    void card()
    {
        QFETCH(QVariant, orgDic);
        QFETCH(QString, organisation);
        UserDefaults::standard().setObject(orgDic, StoredKey::orgDic);
        openDetail(listAnswer({}));
        QCOMPARE(texts(m_detail->fields()),
                 QStringList({"京味轩餐饮有限公司", "898110058120002", organisation, "王芳", "010-62512345"}));
        QVERIFY(m_detail->fields().first()->isReadOnly());
        QCOMPARE(UiTest::visibleHudText(m_detail), QStringLiteral("正在加载中"));
        // Asked with an empty user id and the user's own organisation.
        const auto request = m_backend->waitForRequest(BranchAction);
        QVERIFY(request);
        QCOMPARE(request->query, QStringLiteral("userId=&orgCode=1100&merchantId=M110002&pageSize=100&pageNo=1&"));
        QVERIFY(UiTest::waitForHudText("加载成功"));
    }

    // n branches make a table of exactly n rows, placed under "分店列表"; the page ends below it.
    void branches_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("twelve") << 12;
    }

    void branches()
    {
        QFETCH(int, count);
        QJsonArray list;
        for (int i = 0; i < count; ++i)
            list.append(MerchantTests::branch(QString("分店%1").arg(i + 1), 1));
        openLoaded(list);
        QListView *table = m_detail->tableView();
        QVERIFY(table);
        QWidget *content = m_detail->backScrollView()->widget();
        if (count == 0) {
            QVERIFY(!table->isVisibleTo(content));
            return;
        }
        const int rowHeight = m_detail->branchRowRect(0).height();
        QVERIFY(rowHeight > 40);
        QCOMPARE(table->viewport()->height(), rowHeight * count);
        QCOMPARE(content->height(), table->geometry().bottom() + 1);
        QCOMPARE(table->model()->index(count - 1, 0).data().toString(), QString("分店%1").arg(count));
        // The last branch is reached by scrolling the page, and a tap on it opens it.
        m_detail->backScrollView()->ensureWidgetVisible(table, 0, 0);
        m_detail->backScrollView()->verticalScrollBar()->setValue(
            m_detail->backScrollView()->verticalScrollBar()->maximum());
        const QRect last = m_detail->branchRowRect(count - 1);
        const QPoint inViewport = table->viewport()->mapTo(m_detail->backScrollView()->viewport(), last.center());
        QVERIFY(m_detail->backScrollView()->viewport()->rect().contains(inViewport));
        UiTest::tapAt(table->viewport(), last.center());
        auto *branch = qobject_cast<BranchDetailsViewController *>(m_navi->topViewController());
        QVERIFY(branch);
        QCOMPARE(branch->branchDictory().value("briefName").toString(), QString("分店%1").arg(count));
    }

    // Answers the branch load has no list for show their text and let go of the overlay.
    void branchLoadRefused_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("status 3") << SandboxServer::statusAnswer(3, "没有发展人或维护人权限")
                                  << "没有发展人或维护人权限";
        QTest::newRow("another status") << SandboxServer::statusAnswer(0, "商户不存在") << "商户不存在";
        QTest::newRow("not JSON") << SandboxServer::errorPage(502) << "请求出错";
    }

    void branchLoadRefused()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        openDetail(answer);
        QVERIFY(UiTest::waitForHudText(shown));
        QTRY_VERIFY(UiTest::visibleHudText(m_detail).isNull());
        QVERIFY(m_detail->subbranchListArr().isEmpty());
    }

    // The check before the other applications: 1 opens them with the merchant's own
    // organisation, 3 says why not, anything else does nothing.
    void otherApplications_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("alert");
        QTest::newRow("allowed") << listAnswer({}) << true << false;
        QTest::newRow("status 3") << SandboxServer::statusAnswer(3, "无权限") << false << true;
        QTest::newRow("another status") << SandboxServer::statusAnswer(0, "系统繁忙") << false << false;
    }

    void otherApplications()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(bool, opened);
        QFETCH(bool, alert);
        openLoaded({MerchantTests::branch("望京店", 1)});
        QVERIFY(m_backend->waitForRequest(BranchAction));
        (*m_backend)->script(BranchAction, answer);
        (*m_backend)->script(AppAction, listAnswer({app("银联POS收单", 0.0125, 0, 80)}));
        LogWatch log;
        UiTest::tap(m_detail->searchMoreAppBtn());
        const auto check = m_backend->waitForRequest(BranchAction);
        QVERIFY(check);
        QCOMPARE(check->query, QStringLiteral("userId=&orgCode=1100&merchantId=M110002&pageSize=100&pageNo=1&"));
        if (opened) {
            QTRY_VERIFY(qobject_cast<MoreAppViewController *>(m_navi->topViewController()));
            auto *list = qobject_cast<MoreAppViewController *>(m_navi->topViewController());
            QCOMPARE(list->merchantId(), QStringLiteral("M110002"));
            QCOMPARE(list->orgCode(), QStringLiteral("1200"));
            const auto request = m_backend->waitForRequest(AppAction);
            QVERIFY(request);
            QCOMPARE(request->query,
                     QStringLiteral("userId=10231&orgCode=1200&merchantId=M110002&pageSize=100&pageNo=1&"));
            return;
        }
        if (alert) {
            QTRY_VERIFY(!AlertView::openAlerts().isEmpty());
            QCOMPARE(AlertView::openAlerts().last()->title(), MerchantDetailViewController::noRightsTitle());
            UiTest::tap(UiTest::find<QPushButton>(AlertView::openAlerts().last(), "alertButton0"));
            QTRY_VERIFY(AlertView::openAlerts().isEmpty());
        } else {
            // Proves that nothing follows: the check's answer has arrived (its log line) and the
            // screen's callback has had its turn.
            QVERIFY(log.waitFor("系统繁忙"));
            UiTest::waitForTimersDue(300);
            QVERIFY(AlertView::openAlerts().isEmpty());
        }
        QCOMPARE(m_navi->topViewController(), m_detail.data());
    }

    // "创建临时工单" opens the work orders' temporary work order for this merchant, which looks
    // it up by its number.
    void temporaryWorkOrder()
    {
        openLoaded({MerchantTests::branch("望京店", 1)});
        UiTest::tap(m_detail->createTemporaryTaskBtn());
        auto *task = qobject_cast<CreateTemporaryTaskViewController *>(m_navi->topViewController());
        QVERIFY(task);
        QCOMPARE(task->merchantNo(), QStringLiteral("898110058120002"));
        QCOMPARE(task->merchantId(), QStringLiteral("M110002"));
        const auto lookup = m_backend->waitForRequest("businessManage/getMerchantInfo");
        QVERIFY(lookup);
        QCOMPARE(lookup->queryValue("merchantNo"), QStringLiteral("898110058120002"));
    }

    // The tapped branch is handed over as it came, with the merchant's customer id; the card
    // shows its values, a missing one empty; its button opens the change of material.
    void branchDetail()
    {
        QJsonObject chosen = MerchantTests::branch("知春路店", 3);
        chosen.remove("clientManager");
        BranchDetailsViewController *branch = openBranch(chosen);
        QVERIFY(branch);
        QCOMPARE(branch->branchDictory(), chosen.toVariantMap());
        QCOMPARE(branch->tempId(), QStringLiteral("C1100058120002"));
        QCOMPARE(texts(branch->fields()),
                 QStringList({"知春路店", "北京市海淀区知春路49号", "张伟", "陈丽", "13911023456", ""}));
        QListView *terminals = branch->tableView();
        QCOMPARE(terminals->model()->rowCount(), 3);
        QCOMPARE(terminals->height(),
                 BranchDetailsViewController::TerminalHeaderHeight
                     + 3 * BranchDetailsViewController::TerminalRowHeight);

        // The change of material gets the very branch shown and the merchant's customer id.
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "Changebutton"));
        QTRY_VERIFY(qobject_cast<ChangeMaterialViewController *>(m_navi->topViewController()));
        auto *change = qobject_cast<ChangeMaterialViewController *>(m_navi->topViewController());
        QCOMPARE(change->changeDictory(), chosen.toVariantMap());
        QCOMPARE(change->tempId(), QStringLiteral("C1100058120002"));
    }

    // Fifteen terminals: the list shows as much as fits and scrolls for the rest, so that every
    // one of them can be brought into view, also by a finger's drag inside the list (which moves
    // the list, not the page); without terminals the header stands alone.
    void terminalsAllReachable_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("fifteen") << 15;
    }

    void terminalsAllReachable()
    {
        QFETCH(int, count);
        BranchDetailsViewController *branch = openBranch(MerchantTests::branch("王府井总店", count));
        QVERIFY(branch);
        QListView *terminals = branch->tableView();
        QCOMPARE(terminals->model()->rowCount(), count);
        const int full = BranchDetailsViewController::TerminalHeaderHeight
            + count * BranchDetailsViewController::TerminalRowHeight;
        QCOMPARE(terminals->height(), qMin(full, BranchDetailsViewController::TerminalAreaHeight));
        QWidget *content = branch->branchScrollView()->widget();
        QCOMPARE(content->height(), terminals->geometry().bottom() + 1 + 10);
        for (int row = 0; row < count; ++row) {
            terminals->scrollTo(terminals->model()->index(row, 0));
            const QRect shown = terminals->visualRect(terminals->model()->index(row, 0));
            QVERIFY2(terminals->viewport()->rect().contains(shown), qPrintable(QString::number(row)));
            QCOMPARE(terminals->model()->index(row, 0).data().toString(),
                     QString("110001%1").arg(row + 1, 2, 10, QLatin1Char('0')));
        }
        if (count > 0) {
            // By the scroll bar: the end of the list comes into view.
            terminals->verticalScrollBar()->setValue(terminals->verticalScrollBar()->maximum());
            const QRect last = terminals->visualRect(terminals->model()->index(count - 1, 0));
            QVERIFY(terminals->viewport()->rect().contains(last));

            // By a finger, from the top: a drag upwards inside the list brings the last terminal up.
            terminals->verticalScrollBar()->setValue(0);
            QScrollArea *page = branch->branchScrollView();
            page->ensureWidgetVisible(terminals);
            const int pageAt = page->verticalScrollBar()->value();
            QWidget *top = terminals->window();
            const QPoint from = terminals->viewport()->mapTo(top, QPoint(terminals->viewport()->width() / 2,
                                                                         terminals->viewport()->height() - 20));
            QCOMPARE(UiTest::tappable(terminals->viewport(), terminals->viewport()->mapFrom(top, from)), QString());
            QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, from);
            // Past the drag distance at once, then up by a finger's steps. The finger rests at the
            // top until the list has caught up with it: where the list ends must not hang on a
            // flick's glide, which a busy machine's pace of moves makes short or long.
            for (int moved = 40; moved <= 320; moved += 20) {
                QTest::qWait(16); // paces the finger like a screen's frames
                QTest::mouseMove(top->windowHandle(), from - QPoint(0, moved));
            }
            QTRY_COMPARE(terminals->verticalScrollBar()->value(), terminals->verticalScrollBar()->maximum());
            QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, from - QPoint(0, 320));
            QTRY_COMPARE_WITH_TIMEOUT(QScroller::scroller(terminals->viewport())->state(), QScroller::Inactive, 10000);
            QCOMPARE(terminals->verticalScrollBar()->value(), terminals->verticalScrollBar()->maximum());
            const QRect lastAfterDrag = terminals->visualRect(terminals->model()->index(count - 1, 0));
            QVERIFY(terminals->viewport()->rect().contains(lastAfterDrag));
            QCOMPARE(page->verticalScrollBar()->value(), pageAt);
        }
    }

    // The list names each application by its type (two of one type are two rows); a touched row
    // shows its details, the rate as the back end sends it, amounts in plain decimal form and
    // texts as they came.
    void applications()
    {
        openLoaded({MerchantTests::branch("望京店", 1)});
        (*m_backend)
            ->script(AppAction,
                     listAnswer({app("银联POS收单", 0.0125, 0, 80), app("银联POS收单", 0.0055, "0.00", 1000000)}));
        UiTest::tap(m_detail->searchMoreAppBtn());
        QTRY_VERIFY(qobject_cast<MoreAppViewController *>(m_navi->topViewController()));
        auto *list = qobject_cast<MoreAppViewController *>(m_navi->topViewController());
        QTRY_COMPARE(list->appListArr().size(), 2);
        QVERIFY(UiTest::waitForHudText("查询成功"));
        QTRY_VERIFY(UiTest::visibleHudText(list).isNull());
        QCOMPARE(list->tableView()->model()->index(1, 0).data().toString(), QStringLiteral("银联POS收单"));
        UiTest::tapAt(list->tableView()->viewport(), rowCentre(list->tableView(), 1));
        auto *detail = qobject_cast<AppDetailViewController *>(m_navi->topViewController());
        QVERIFY(detail);
        QCOMPARE(texts(detail->fields()),
                 QStringList({"银联POS收单", "招商银行", "招商银行北京分行营业部", "北京华联便利店有限公司",
                              "110902345610501", "0.0055", "0.00", "1000000"}));
        QCOMPARE(detail->fields().at(5)->objectName(), QStringLiteral("churchyardRateTextField"));
    }

    // A refused or failed list stays empty and says why for a moment.
    void applicationsRefused_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("status 3") << SandboxServer::statusAnswer(3, "没有发展人或维护人权限")
                                  << "没有发展人或维护人权限";
        QTest::newRow("not JSON") << SandboxServer::errorPage(500) << "请求出错";
    }

    void applicationsRefused()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        (*m_backend)->script(AppAction, answer);
        auto *list = qobject_cast<MoreAppViewController *>(Storyboard::instantiate("MerchantSearch", "MoreApp"));
        QVERIFY(list);
        list->setMerchantId("M110002");
        list->setOrgCode("1200");
        m_navi = push(list);
        QVERIFY(UiTest::waitForHudText(shown));
        QTRY_VERIFY(UiTest::visibleHudText(list).isNull());
        QVERIFY(list->appListArr().isEmpty());
    }
};

FIELDPAD_TEST_MAIN(TestMerchantDetail)
#include "tst_merchantdetail.moc"
