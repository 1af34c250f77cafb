// The merchant lookup from end to end against the demo back end: the home tile opens the search,
// a name finds the merchant, its row opens the detail with its branches, and "创建临时工单" opens
// the temporary work order with the merchant looked up by its number.
#include "AppDelegate.h"
#include "CreateTemporaryTaskViewController.h"
#include "DIYButton.h"
#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "HomeViewController.h"
#include "MerchantDetailViewController.h"
#include "MerchantTests.h"
#include "MerchantViewController.h"
#include "TemporaryTaskForm.h"
#include "TestMain.h"

#include <QPushButton>

using namespace MerchantTests;

// Runs on the whole app against the demo back end with nothing scripted, so the merchant, its
// number, its id and its three branches all come from the demo data.
class TestMerchantFlow : public MerchantScreenTest
{
    Q_OBJECT

public:
    TestMerchantFlow()
        : MerchantScreenTest(BackEnd::Demo, Scenes::WholeApp)
    {
    }

private:
    QPointer<NavigationController> m_navi;
    QPointer<HomeViewController> m_home;

private Q_SLOTS:
    void init()
    {
        // The base init must run first, since the back end is checked right after; showHome fills
        // m_navi through the pointer and returns the home screen.
        MerchantScreenTest::init();
        QVERIFY(m_backend);
        m_home = ScreenStack::showHome(&m_navi);
        QVERIFY(m_home);
    }

    void homeTileToTemporaryWorkOrder()
    {
        UiTest::tap(m_home->tileWithTag(101));
        auto *search = qobject_cast<MerchantViewController *>(m_navi->topViewController());
        QVERIFY(search);
        QVERIFY(search->msgBox()->isVisible());
        UiTest::type(search->nameTextField(), "华联");
        UiTest::tap(UiTest::find<QPushButton>(search->msgBox(), "queryButton"));
        // The rows must arrive before the box is expected to hide and the overlay to let go, and
        // each step is waited for in turn.
        QTRY_COMPARE(search->merchantListArr().size(), 1);
        QTRY_VERIFY(search->msgBox()->isHidden());
        QTRY_VERIFY(UiTest::visibleHudText(search).isNull());

        QListView *table = search->tableView();
        UiTest::tapAt(table->viewport(), rowCentre(table, 0));
        auto *detail = qobject_cast<MerchantDetailViewController *>(m_navi->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->merchantName(), QStringLiteral("北京华联便利店（中关村店）"));
        // The branch load starts when the detail opens, and three rows is the demo merchant's
        // count.
        QTRY_COMPARE(detail->subbranchListArr().size(), 3);
        QTRY_VERIFY(UiTest::visibleHudText(detail).isNull());

        UiTest::tap(detail->createTemporaryTaskBtn());
        auto *task = qobject_cast<CreateTemporaryTaskViewController *>(m_navi->topViewController());
        QVERIFY(task);
        QCOMPARE(task->merchantNo(), QStringLiteral("898110054110001"));
        QCOMPARE(task->merchantId(), QStringLiteral("M110001"));
        // The work order looks the merchant up by its number and fills its form from that answer,
        // so the name field is waited for.
        const auto lookup = m_backend->waitForRequest("businessManage/getMerchantInfo");
        QVERIFY(lookup);
        QCOMPARE(lookup->queryValue("merchantNo"), QStringLiteral("898110054110001"));
        QTRY_COMPARE(task->form()->merchantNameTextField()->text(), QStringLiteral("北京华联便利店（中关村店）"));
        QCOMPARE(task->form()->merchantCodeSelectField()->title(), QStringLiteral("898110054110001"));
        // The stack, compared by class names, shows that each screen was pushed onto the last and
        // none was replaced.
        QCOMPARE(UiTest::navigationStack(m_navi),
                 QStringList({"HomeViewController", "MerchantViewController", "MerchantDetailViewController",
                              "CreateTemporaryTaskViewController"}));
    }
};

FIELDPAD_TEST_MAIN(TestMerchantFlow)
#include "tst_merchantflow.moc"
