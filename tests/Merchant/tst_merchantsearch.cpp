// The merchant search through its real widgets against the in-process back end: what the box's
// three fields send, what each answer does to the rows and the box, and the hand-over of a tapped
// row to the merchant detail.
#include "DIYMessageGetBox.h"
#include "DIYTextField.h"
#include "LogWatch.h"
#include "MerchantDetailViewController.h"
#include "MerchantTests.h"
#include "MerchantViewController.h"
#include "TestMain.h"

#include <QPushButton>

using namespace MerchantTests;

class TestMerchantSearch : public MerchantScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<MerchantViewController> m_screen;

    void open()
    {
        m_screen
            = qobject_cast<MerchantViewController *>(Storyboard::instantiate("MerchantSearch", "MerchantSearchNavi"));
        QVERIFY(m_screen);
        m_navi = push(m_screen);
        QVERIFY(m_screen->msgBox()->isVisible());
    }

    void search() { UiTest::tap(UiTest::find<QPushButton>(m_screen->msgBox(), "queryButton")); }

    // A search answered with rows, the box hidden.
    void searchAnswered(const QJsonArray &rows)
    {
        (*m_backend)->script(SearchAction, listAnswer(rows));
        search();
        QTRY_COMPARE(m_screen->merchantListArr().size(), rows.size());
        QTRY_VERIFY(m_screen->msgBox()->isHidden());
    }

private Q_SLOTS:
    void init()
    {
        MerchantScreenTest::init();
        QVERIFY(m_backend);
        open();
    }

    // The typed texts reach the back end as typed, whatever characters they hold; the rows show
    // what came, in the order it came; the box hides.
    void typedFieldsReachTheBackEnd()
    {
        UiTest::type(m_screen->nameTextField(), "华联 便利店");
        UiTest::type(m_screen->merchantIdentifierTextField(), "898&orgCode=3100");
        (*m_backend)
            ->script(
                SearchAction,
                listAnswer({merchantRow("M110001", "北京华联便利店"), merchantRow("M110002", "京味轩餐饮有限公司")}));
        search();
        const auto request = m_backend->waitForRequest(SearchAction);
        QVERIFY(request);
        QCOMPARE(request->queryValue("userId"), QStringLiteral("10231"));
        QCOMPARE(request->queryValue("orgCode"), QStringLiteral("1100"));
        QCOMPARE(request->queryValue("merchantName"), QStringLiteral("华联 便利店"));
        QCOMPARE(request->queryValue("merchantNo"), QStringLiteral("898&orgCode=3100"));
        QVERIFY(!request->hasQueryKey("terminNo"));
        QCOMPARE(request->queryValue("pageSize"), QStringLiteral("100"));
        QVERIFY(UiTest::waitForHudText("查询成功"));
        QTRY_VERIFY(m_screen->msgBox()->isHidden());
        QCOMPARE(m_screen->merchantListArr().size(), 2);
        QCOMPARE(m_screen->tableView()->model()->index(1, 0).data().toString(), QStringLiteral("京味轩餐饮有限公司"));
    }

    // After a search that found rows, another answer: only a success replaces them; a refusal or a
    // failure leaves them and the box open to try again; an expired sign-in leads to the sign-in.
    void laterAnswers_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("boxHidden");
        QTest::addColumn<bool>("signIn");
        QTest::newRow("found none") << listAnswer({}, 1, "未查询到商户") << "未查询到商户" << 0 << true << false;
        QTest::newRow("refused") << listAnswer({}, 0, "查询条件有误") << "查询条件有误" << 2 << false << false;
        QTest::newRow("not JSON") << SandboxServer::errorPage(500) << "请求出错" << 2 << false << false;
        QTest::newRow("expired") << SandboxServer::expired() << "登录已失效，请重新登录" << 2 << false << true;
    }

    void laterAnswers()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        QFETCH(int, rows);
        QFETCH(bool, boxHidden);
        QFETCH(bool, signIn);
        searchAnswered({merchantRow("M110001", "北京华联便利店"), merchantRow("M110002", "京味轩餐饮有限公司")});
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "searchBtn"));
        QVERIFY(m_screen->msgBox()->isVisible());

        (*m_backend)->script(SearchAction, answer);
        search();
        QVERIFY(UiTest::waitForHudText(shown));
        QCOMPARE(m_screen->merchantListArr().size(), rows);
        QCOMPARE(m_screen->msgBox()->isHidden(), boxHidden);
        if (signIn)
            QTRY_VERIFY(Window::instance()->topmostViewController()->sceneIdentifier() == QLatin1String("loginNavi"));
        // The overlay lets go after its short delay.
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
    }

    // Two searches out at once: the older answer, arriving last, does not put its rows on screen.
    void lateAnswerIsNotShown()
    {
        const LogWatch log;
        SandboxServer::ScriptedAnswer slow = listAnswer({merchantRow("M110001", "北京华联便利店")});
        slow.delayMs = 600;
        (*m_backend)->scriptSequence(
            SearchAction, {slow, listAnswer({merchantRow("M110002", "京味轩餐饮有限公司"), merchantRow("M110003", "三里屯书店")})});
        search();
        QVERIFY(m_backend->waitForRequest(SearchAction));
        // The overlay of the search that is out takes a finger's taps: the second search is given
        // to the button itself, to see the answers arrive in the wrong order.
        QTest::mouseClick(UiTest::find<QPushButton>(m_screen->msgBox(), "queryButton"), Qt::LeftButton);
        QVERIFY(m_backend->waitForRequest(SearchAction));
        QTRY_COMPARE(m_screen->merchantListArr().size(), 2);
        QTRY_VERIFY(!log.lines().filter(QRegularExpression("^answer 200 .*M110001")).isEmpty());
        QCOMPARE(m_screen->merchantListArr().size(), 2);
    }

    // A tapped row opens the detail with the seven values of that row; the address and the
    // contact are shown in the row but not handed over.
    void rowOpensTheDetail()
    {
        QJsonObject second = merchantRow("M110002", "京味轩餐饮有限公司", "1200");
        second.insert("developingPerson", "王芳");
        searchAnswered({merchantRow("M110001", "北京华联便利店"), second});
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        UiTest::tapAt(m_screen->tableView()->viewport(), rowCentre(m_screen->tableView(), 1));
        auto *detail = qobject_cast<MerchantDetailViewController *>(m_navi->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->merchantId(), QStringLiteral("M110002"));
        QCOMPARE(detail->merchantCode(), QStringLiteral("8981100110002"));
        QCOMPARE(detail->merchantName(), QStringLiteral("京味轩餐饮有限公司"));
        QCOMPARE(detail->orgId(), QStringLiteral("1200"));
        QCOMPARE(detail->phoneNum(), QStringLiteral("010-62510001"));
        QCOMPARE(detail->developingPerson(), QStringLiteral("王芳"));
        QCOMPARE(detail->tempId(), QStringLiteral("CM110002"));
        // Left, the box stops following the keyboard.
        QTRY_VERIFY(!m_screen->msgBox()->isObservingKeyboard());
    }
};

FIELDPAD_TEST_MAIN(TestMerchantSearch)
#include "tst_merchantsearch.moc"
