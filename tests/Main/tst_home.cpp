// The home screen through its real widgets against the in-process back end: badge counts on
// every appearance and the answers that keep, end or report them; the scene each tile opens;
// the drawer's drag and toggle; the drawer's entries and picture; log-out.
#include "AppDelegate.h"
#include "DIYButton.h"
#include "EditionViewController.h"
#include "HomeViewController.h"
#include "Log.h"
#include "MainScreenTest.h"
#include "MainScenes.h"
#include "MeViewController.h"
#include "NavigationController.h"
#include "PanGestureRecognizer.h"
#include "ShellStubs.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"
#include "leftView.h"
#include "showImageViewController.h"

#include <QPushButton>
#include <QScrollArea>

namespace {

class SceneStub : public ViewController
{
    Q_OBJECT
};

const QJsonObject NoCounts{{"agreeMentBackCount", 0}, {"taskBack", 0}, {"myTask", 0}};

QVariantMap userRecord()
{
    return TestUsers::storedRecord(TestUsers::ZhangWei);
}

} // namespace

class TestHome : public MainScreenTest
{
    Q_OBJECT

public:
    TestHome()
        : MainScreenTest(BackEnd::Scripted, StubSignIn, TestUsers::ZhangWei)
    {
    }

private:
    QPointer<NavigationController> m_navi;
    QPointer<HomeViewController> m_home;
    QStringList m_log;

    // Signs the stored user in as the sign-in screen would have, and shows the home navigation.
    HomeViewController *openHome()
    {
        AppDelegate::instance()->setNavi(nullptr);
        Window::instance()->makeKeyAndVisible();
        AppDelegate::instance()->loadHomeNavi();
        m_navi = AppDelegate::instance()->navi();
        if (!m_navi)
            return nullptr;
        m_home = qobject_cast<HomeViewController *>(m_navi->viewControllers().value(0));
        return m_home;
    }

    QList<DIYButton *> badgeTiles() const
    {
        return {m_home->treatyBackBtn(), m_home->taskBackBtn(), m_home->myTaskBtn()};
    }

    static bool badgeShown(DIYButton *tile)
    {
        return tile->numLabel()->isVisibleTo(tile->parentWidget());
    }

    // Brings the home screen into view again: a feature scene pushed and popped.
    void appearAgain()
    {
        Storyboard::replaceSceneForTesting("MyTask", "MyTaskNavi", [] { return new SceneStub; });
        UiTest::tap(m_home->myTaskBtn());
        QCOMPARE(m_navi->viewControllers().size(), 2);
        m_navi->popViewController(false);
    }

    // A touch event at a point of the home view, delivered to the widget under the finger, which
    // keeps receiving the touch while it moves (as the toolkit's mouse grab does). Positions stay
    // fixed on the screen while the content slides under them.
    void touch(QTest::MouseAction action, QWidget *receiver, QPoint inHome, int delay)
    {
        const QPoint pos = receiver->mapFrom(m_home, inHome);
        switch (action) {
        case QTest::MousePress:
            QTest::mousePress(receiver, Qt::LeftButton, Qt::NoModifier, pos, delay);
            break;
        case QTest::MouseMove:
            QTest::mouseMove(receiver, pos, delay);
            break;
        default:
            QTest::mouseRelease(receiver, Qt::LeftButton, Qt::NoModifier, pos, delay);
            break;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        MainScreenTest::initTestCase();
        Log::setSink([this](QtMsgType, const QString &, const QString &message) { m_log << message; });
    }

    void cleanupTestCase() { Log::setSink({}); }

    void init()
    {
        MainScreenTest::init();
        m_backend.scriptEnvelope("personnel/getMessageNum", 1, "查询成功", QJsonArray{NoCounts});
        m_backend->setPictureText(QStringLiteral("zhangwei"), QStringLiteral("张伟 北京分公司"));
        m_log.clear();
    }

    // ---- Badges ----

    void badgeCounts_data()
    {
        QTest::addColumn<QJsonValue>("count");
        QTest::addColumn<QString>("shown"); // null: no badge

        QTest::newRow("zero") << QJsonValue(0) << QString();
        QTest::newRow("negative") << QJsonValue(-3) << QString();
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("one") << QJsonValue(1) << QStringLiteral("1");
        QTest::newRow("two digits") << QJsonValue(99) << QStringLiteral("99");
        QTest::newRow("no upper limit") << QJsonValue(123456) << QStringLiteral("123456");
        QTest::newRow("numeric text") << QJsonValue(QStringLiteral("7")) << QStringLiteral("7");
    }

    // Each appearance asks again; the count of each of the three tiles follows the answer.
    void badgeCounts()
    {
        QFETCH(QJsonValue, count);
        QFETCH(QString, shown);

        m_backend.scriptEnvelope("personnel/getMessageNum", 1, "查询成功",
                                 QJsonArray{QJsonObject{{"agreeMentBackCount", 5}, {"taskBack", 5}, {"myTask", 5}}});
        QVERIFY(openHome());
        const auto first = m_backend.waitForRequest("personnel/getMessageNum");
        QVERIFY(first);
        QCOMPARE(first->query, QStringLiteral("userId=10231&orgCode=1100&"));
        for (DIYButton *tile : badgeTiles())
            QTRY_VERIFY(badgeShown(tile));

        QJsonObject counts;
        for (const char *key : {"agreeMentBackCount", "taskBack", "myTask"})
            if (!count.isUndefined())
                counts.insert(QLatin1String(key), count);
        m_backend.scriptEnvelope("personnel/getMessageNum", 1, "查询成功", QJsonArray{counts});
        appearAgain();
        QVERIFY(m_backend.waitForRequest("personnel/getMessageNum"));
        for (DIYButton *tile : badgeTiles()) {
            QTRY_COMPARE(badgeShown(tile), !shown.isNull());
            if (shown.isNull())
                continue;
            QLabel *badge = tile->numLabel();
            QTRY_COMPARE(badge->text(), shown);
            // The whole number fits, and the badge sits on the tile's top right corner.
            QVERIFY(badge->width() >= badge->fontMetrics().horizontalAdvance(shown));
            QCOMPARE(badge->height(), 20);
            QCOMPARE(badge->y(), tile->y() - 5);
            QCOMPARE(badge->x() + badge->width() / 2, tile->x() + tile->width() - 5);
        }
        // The tiles without a badge key never show one.
        QVERIFY(!badgeShown(m_home->treatyCollectBtn()));
        QVERIFY(!badgeShown(m_home->TMSBtn()));
    }

    void answerWithoutCountsKeepsTheBadges_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty jsonData") << QByteArray(R"({"status":1,"statusInfo":"ok","jsonData":[]})");
        QTest::newRow("no jsonData") << QByteArray(R"({"status":1,"statusInfo":"ok"})");
        QTest::newRow("jsonData of numbers") << QByteArray(R"({"status":1,"statusInfo":"ok","jsonData":[3]})");
    }

    void answerWithoutCountsKeepsTheBadges()
    {
        QFETCH(QByteArray, body);
        m_backend.scriptEnvelope("personnel/getMessageNum", 1, "查询成功",
                                 QJsonArray{QJsonObject{{"agreeMentBackCount", 2}, {"taskBack", 1}, {"myTask", 6}}});
        QVERIFY(openHome());
        QTRY_COMPARE(m_home->myTaskBtn()->numLabel()->text(), QStringLiteral("6"));

        m_backend->script("personnel/getMessageNum", SandboxServer::json(body));
        appearAgain();
        QVERIFY(m_backend.waitForRequest("personnel/getMessageNum"));
        // The answer has been handled: its log line comes first in the same callback.
        QTRY_VERIFY(m_log.contains(QStringLiteral("yes") + QString::fromUtf8(body)));
        QCOMPARE(m_home->treatyBackBtn()->BadgeNum(), 2);
        QCOMPARE(m_home->taskBackBtn()->BadgeNum(), 1);
        QCOMPARE(m_home->myTaskBtn()->BadgeNum(), 6);
        QVERIFY(badgeShown(m_home->myTaskBtn()));
        QVERIFY(UiTest::visibleHudText(m_home).isNull());
    }

    // A slow back end: appearing again while a refresh is out asks nothing more, so the log-out
    // the user taps is not kept waiting behind refreshes. Once the answer is in, the next
    // appearance asks again.
    void slowBadgeAnswer()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::json(
            SandboxServer::envelope(1, QStringLiteral("查询成功"), QJsonArray{QJsonObject{{"myTask", 3}}}));
        slow.delayMs = 1000;
        m_backend->script("personnel/getMessageNum", slow);
        m_backend->script("pad/isLogout", SandboxServer::json(SandboxServer::envelope(1, QStringLiteral("注销成功"))));
        QVERIFY(openHome());
        QVERIFY(m_backend.waitForRequest("personnel/getMessageNum"));
        for (int i = 0; i < 12; ++i)
            appearAgain();
        QTRY_COMPARE_WITH_TIMEOUT(m_home->myTaskBtn()->numLabel()->text(), QStringLiteral("3"), 5000);
        for (int i = 0; i < 3; ++i)
            appearAgain();
        // The new refresh is at the back end before the log-out goes: each request has a
        // connection of its own, so two sent together may arrive in either order.
        QVERIFY(m_backend.waitForRequest("personnel/getMessageNum"));
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "loginOutBtn"));
        QVERIFY(m_backend.waitForRequest("pad/isLogout"));
        QTRY_VERIFY(!AppDelegate::instance()->navi());

        QStringList sent;
        for (const auto &request : m_backend->requests())
            if (request.action != QStringLiteral("image/showImg/dmname/zhangwei"))
                sent << request.action;
        QCOMPARE(sent, QStringList({"personnel/getMessageNum", "personnel/getMessageNum", "pad/isLogout"}));
    }

    void expiredBadgeAnswerEndsTheSignIn()
    {
        m_backend.scriptEnvelope("personnel/getMessageNum", "-1", "登录已失效");
        QVERIFY(openHome());
        QTRY_VERIFY(qobject_cast<NavigationController *>(Window::instance()->topmostViewController()) != m_navi);
        auto *login = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        QVERIFY(login);
        QCOMPARE(login->sceneIdentifier(), QStringLiteral("loginNavi"));
        QCOMPARE(UiTest::navigationStack(login), QStringList{"LoginStub"});
        QCOMPARE(UserDefaults::standard().objectForKey(StoredKey::autoLogin).toLongLong(), 1);
        QVERIFY(!AppDelegate::instance()->navi());
        // The user's record stays for the next sign-in.
        QCOMPARE(UserDefaults::standard().dictionaryForKey(StoredKey::userInfo), userRecord());
    }

    void otherBadgeOutcomesShowTheirText_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refusal") << 200 << QByteArray(R"({"status":0,"statusInfo":"查询失败"})") << "查询失败";
        QTest::newRow("transport failure") << 502 << QByteArray("<html>bad gateway</html>") << "请求出错";
    }

    void otherBadgeOutcomesShowTheirText()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        m_backend->script("personnel/getMessageNum", SandboxServer::json(body, httpStatus));
        QVERIFY(openHome());
        QVERIFY(UiTest::waitForHudText(shown, 3000, m_home));
        QTRY_VERIFY(UiTest::visibleHudText(m_home).isNull());
        QVERIFY(AppDelegate::instance()->navi());
        for (DIYButton *tile : badgeTiles())
            QVERIFY(!badgeShown(tile));
    }

    // ---- Tiles ----

    void tilesOpenTheirScenes_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("storyboard");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("column");
        QTest::newRow("100 collection") << 100 << "TreatyCollect" << "TreatyCollectNavi" << 1;
        QTest::newRow("101 merchants") << 101 << "MerchantSearch" << "MerchantSearchNavi" << 2;
        QTest::newRow("102 progress") << 102 << "ScheduleSearch" << "ScheduleSearchNavi" << 3;
        QTest::newRow("103 returned applications") << 103 << "TreatyReturn" << "TreatyReturn" << 1;
        QTest::newRow("200 work-order search") << 200 << "TaskSearch" << "TaskSearchNavi" << 2;
        QTest::newRow("201 terminals") << 201 << "TMSUpdate" << "TMSUpdateNavi" << 1;
        QTest::newRow("202 my work orders") << 202 << "MyTask" << "MyTaskNavi" << 1;
        QTest::newRow("203 returned work orders") << 203 << "TaskReturn" << "TaskReturn" << 3;
    }

    // A tile whose scene is not registered yet does nothing visible and says so in the log; once
    // the scene is there, the same tile opens it.
    void tilesOpenTheirScenes()
    {
        QFETCH(int, tag);
        QFETCH(QString, storyboard);
        QFETCH(QString, scene);
        QFETCH(int, column);
        QVERIFY(openHome());
        DIYButton *tile = m_home->tileWithTag(tag);
        QVERIFY(tile);
        QVERIFY(m_home->scrollView()->isAncestorOf(tile));
        const int gap = (m_home->width() - 252) / 4;
        QCOMPARE(tile->geometry().size(), QSize(84, 120));
        QCOMPARE(tile->x(), gap * column + 84 * (column - 1));
        QVERIFY(tile->isVisible());

        UiTest::tap(tile);
        QCOMPARE(m_navi->viewControllers().size(), 1);
        QVERIFY(m_log.join('\n').contains(QStringLiteral("storyboard %1 has no scene %2").arg(storyboard, scene)));

        Storyboard::replaceSceneForTesting(storyboard, scene, [] { return new SceneStub; });
        UiTest::tap(tile);
        QCOMPARE(UiTest::navigationStack(m_navi), QStringList({"HomeViewController", "SceneStub"}));
        QCOMPARE(m_navi->topViewController()->sceneIdentifier(), scene);
        QCOMPARE(m_navi->topViewController()->storyboardName(), storyboard);
        QVERIFY(m_navi->navigationBar()->backButton()->isVisible());
        QCOMPARE(m_navi->navigationBar()->backButton()->text(), QStringLiteral("返回"));
    }

    // ---- Drawer ----

    void drawerDrag_data()
    {
        QTest::addColumn<bool>("fromTile");
        QTest::addColumn<QList<int>>("moves"); // x of each move in the home view; the press is at 100
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("holdMs"); // from the last move to the release
        QTest::addColumn<int>("endX");

        QTest::newRow("quick flick opens") << false << QList<int>{120, 140, 160, 180, 200} << 10 << 10 << 150;
        QTest::newRow("quick flick starting on a tile opens")
            << true << QList<int>{120, 140, 160, 180, 200} << 10 << 10 << 150;
        QTest::newRow("pulled fully open, released still, closes")
            << false << QList<int>{140, 180, 220, 260, 300, 340} << 10 << 300 << 0;
        QTest::newRow("slow drag closes") << false << QList<int>{108, 116, 124, 132, 140, 148, 156} << 100 << 100 << 0;
        QTest::newRow("leftward drag leaves a closed drawer") << false << QList<int>{80, 60, 40, 20} << 10 << 10 << 0;
    }

    void drawerDrag()
    {
        QFETCH(bool, fromTile);
        QFETCH(QList<int>, moves);
        QFETCH(int, stepMs);
        QFETCH(int, holdMs);
        QFETCH(int, endX);
        Storyboard::replaceSceneForTesting("MyTask", "MyTaskNavi", [] { return new SceneStub; });
        QVERIFY(openHome());
        QWidget *main = m_home->mainView();
        QCOMPARE(main->x(), 0);
        QCOMPARE(m_home->leftview()->geometry(), QRect(-150, 0, 150, m_home->height()));

        DIYButton *tile = m_home->myTaskBtn();
        QWidget *receiver = fromTile ? static_cast<QWidget *>(tile) : main;
        const int y = fromTile ? tile->mapTo(m_home, tile->rect().center()).y() : 300;
        const QPoint start(fromTile ? tile->mapTo(m_home, tile->rect().center()).x() : 100, y);
        touch(QTest::MousePress, receiver, start, 10);
        int maxX = 0;
        int minX = 0;
        for (int x : moves) {
            touch(QTest::MouseMove, receiver, QPoint(start.x() + x - 100, y), stepMs);
            maxX = qMax(maxX, main->x());
            minX = qMin(minX, main->x());
            // The drawer always lies just left of the content.
            QCOMPARE(m_home->leftview()->x(), main->x() - 150);
        }
        QVERIFY(maxX <= 150);
        QCOMPARE(minX, 0);
        touch(QTest::MouseRelease, receiver, QPoint(start.x() + moves.last() - 100, y), holdMs);

        QTRY_VERIFY(!m_home->isDrawerMoving());
        QCOMPARE(main->x(), endX);
        QCOMPARE(m_home->leftview()->geometry(), QRect(endX - 150, 0, 150, m_home->height()));
        QCOMPARE(m_home->isLeftShow(), endX == 150);
        QVERIFY(!m_home->isLeftDragging());
        // A drag is not a tap: the tile under it opened nothing.
        QCOMPARE(m_navi->viewControllers().size(), 1);
        QVERIFY(!tile->isDown());
        // And a tap afterwards still is one.
        UiTest::tap(tile);
        QCOMPARE(m_navi->viewControllers().size(), 2);
    }

    // Once a drag has ended, the next one again has to go right to move a closed drawer. A drawer
    // the bar button opened is open like one a drag opened: a leftward drag takes it along and
    // closes it.
    void dragFlagEndsWithTheDrag()
    {
        QVERIFY(openHome());
        QWidget *main = m_home->mainView();
        touch(QTest::MousePress, main, QPoint(100, 300), 10);
        for (int x : {120, 140, 160})
            touch(QTest::MouseMove, main, QPoint(x, 300), 100);
        touch(QTest::MouseRelease, main, QPoint(160, 300), 100);
        QTRY_VERIFY(!m_home->isDrawerMoving());
        QCOMPARE(main->x(), 0);

        // A leftward drag on the closed drawer leaves it.
        touch(QTest::MousePress, main, QPoint(400, 300), 10);
        for (int x : {380, 360, 340})
            touch(QTest::MouseMove, main, QPoint(x, 300), 10);
        QCOMPARE(main->x(), 0);
        touch(QTest::MouseRelease, main, QPoint(340, 300), 10);
        QTRY_VERIFY(!m_home->isDrawerMoving());
        QCOMPARE(main->x(), 0);

        UiTest::tap(UiTest::find<QPushButton>(m_navi, "leftViewBtn"));
        QTRY_VERIFY(!m_home->isDrawerMoving());
        QCOMPARE(main->x(), 150);
        QVERIFY(m_home->isLeftShow());
        touch(QTest::MousePress, main, QPoint(400, 300), 10);
        for (int x : {380, 360, 340}) {
            touch(QTest::MouseMove, main, QPoint(x, 300), 100);
            // The drawer goes along with the finger, point for point, though the content it
            // drags moves under the finger.
            QCOMPARE(main->x(), 150 - (400 - x));
            QCOMPARE(m_home->leftview()->x(), main->x() - 150);
        }
        // Let go where it is: no flick either way.
        touch(QTest::MouseRelease, main, QPoint(340, 300), 100);
        QTRY_VERIFY(!m_home->isDrawerMoving());
        QCOMPARE(main->x(), 0);
        QVERIFY(!m_home->isLeftShow());
    }

    void barButtonTogglesTheDrawer()
    {
        QVERIFY(openHome());
        auto *button = UiTest::find<QPushButton>(m_navi, "leftViewBtn");
        QVERIFY(button && button->isVisible());
        UiTest::tap(button);
        QTRY_COMPARE(m_home->mainView()->x(), 150);
        QCOMPARE(m_home->leftview()->x(), 0);
        QVERIFY(m_home->isLeftShow());
        UiTest::tap(button);
        QTRY_COMPARE(m_home->mainView()->x(), 0);
        QCOMPARE(m_home->leftview()->x(), -150);
        QVERIFY(!m_home->isLeftShow());
    }

    // ---- Drawer entries and picture ----

    void drawerShowsTheUserAndPicture()
    {
        m_backend.scriptEnvelope("personnel/getMessageNum", 1, "查询成功",
                                 QJsonArray{QJsonObject{{"agreeMentBackCount", 2}, {"taskBack", 1}, {"myTask", 12}}});
        QVERIFY(openHome());
        leftView *drawer = m_home->leftview();
        QCOMPARE(drawer->nameLabel()->text(), QStringLiteral("zhangwei"));
        const auto picture = m_backend.waitForRequest("image/showImg/dmname/zhangwei");
        QVERIFY(picture);
        QCOMPARE(picture->method, QByteArray("GET"));
        QTRY_VERIFY(!drawer->imgBtn()->backgroundImage().isNull());
        QVERIFY(!m_home->image().isNull());

        QTRY_VERIFY(badgeShown(m_home->myTaskBtn()));
        UiTest::grab(Window::instance(), QStringLiteral("home.png"));
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "leftViewBtn"));
        QTRY_COMPARE(m_home->mainView()->x(), 150);
        UiTest::grab(Window::instance(), QStringLiteral("home_drawer.png"));

        // The picture entry hands the picture over: no second download.
        UiTest::tap(drawer->imgBtn());
        auto *shown = qobject_cast<showImageViewController *>(m_navi->topViewController());
        QVERIFY(shown);
        QCOMPARE(shown->image().cacheKey(), m_home->image().cacheKey());
        // No overlay: the picture screen did not set out to fetch it.
        QVERIFY(UiTest::visibleHudText(shown).isNull());
        QCOMPARE(m_backend->requestsFor("image/showImg/dmname/zhangwei").size(), 1);
    }

    // Opens the drawer by its bar button, as a user does before tapping an entry in it.
    bool openDrawer()
    {
        if (m_home->mainView()->x() != HomeViewController::DrawerWidth || m_home->isDrawerMoving())
            UiTest::tap(UiTest::find<QPushButton>(m_navi, "leftViewBtn"));
        return QTest::qWaitFor([this] {
            return m_home->mainView()->x() == HomeViewController::DrawerWidth && !m_home->isDrawerMoving();
        });
    }

    void drawerWithoutPicture()
    {
        m_backend->removePictureText(QStringLiteral("zhangwei"));
        QVERIFY(openHome());
        QVERIFY(m_backend.waitForRequest("image/showImg/dmname/zhangwei"));
        QTRY_COMPARE(m_home->leftview()->imgBtn()->placeholderText(), QStringLiteral("二维码\n暂不可用"));
        QVERIFY(m_home->image().isNull());
        // Opened before any picture: the picture screen fetches it itself.
        QVERIFY(openDrawer());
        UiTest::tap(m_home->leftview()->imgBtn());
        auto *shown = qobject_cast<showImageViewController *>(m_navi->topViewController());
        QVERIFY(shown);
        QVERIFY(shown->image().isNull());
        QVERIFY(m_backend.waitForRequest("image/showImg/dmname/zhangwei"));
        QVERIFY(UiTest::waitForHudText(QStringLiteral("加载失败"), 3000, shown));
    }

    void drawerEntriesOpenTheirScenes()
    {
        QVERIFY(openHome());
        leftView *drawer = m_home->leftview();

        // A scene that is not registered opens nothing.
        Storyboard::clearForTesting();
        Storyboard::registerScene("Edition", "EditionVC", [] { return new EditionViewController; });
        Storyboard::registerScene("Me", "MeVC", [] { return new MeViewController; });
        QVERIFY(openDrawer());
        UiTest::tap(drawer->meBtn());
        QCOMPARE(m_navi->viewControllers().size(), 1);
        QVERIFY(m_log.join('\n').contains(QStringLiteral("storyboard Me has no scene changePwdVC")));
        Storyboard::registerScene("Me", "changePwdVC", [] { return new SceneStub; });
        QVERIFY(openDrawer());
        UiTest::tap(drawer->meBtn());
        QCOMPARE(m_navi->topViewController()->sceneIdentifier(), QStringLiteral("changePwdVC"));
        m_navi->popToRootViewController(false);

        Storyboard::registerScene("Login", "gestureVerify", [] { return new GestureStub; });
        QVERIFY(openDrawer());
        UiTest::tap(drawer->changGesturePwdBtn());
        QCOMPARE(m_navi->topViewController()->sceneIdentifier(), QStringLiteral("gestureVerify"));
        QCOMPARE(m_navi->topViewController()->property("type").toInt(), 3);
        m_navi->popToRootViewController(false);

        QVERIFY(openDrawer());
        UiTest::tap(drawer->editionBtn());
        QVERIFY(qobject_cast<EditionViewController *>(m_navi->topViewController()));
        m_navi->popToRootViewController(false);

        QVERIFY(openDrawer());
        UiTest::tap(drawer->meInfoBtn());
        QVERIFY(qobject_cast<MeViewController *>(m_navi->topViewController()));
    }

    // ---- Log-out ----

    void logOutSignsOut_data()
    {
        QTest::addColumn<QVariant>("status");
        QTest::newRow("status 1") << QVariant(1);
        QTest::newRow("status -1") << QVariant(-1);
        QTest::newRow("status -1 as text") << QVariant(QStringLiteral("-1"));
    }

    void logOutSignsOut()
    {
        QFETCH(QVariant, status);
        QVERIFY(openHome());
        SandboxServer::ScriptedAnswer answer
            = SandboxServer::json(SandboxServer::envelope(status, QStringLiteral("注销成功")));
        answer.delayMs = 200;
        m_backend->script("pad/isLogout", answer);
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "loginOutBtn"));
        QVERIFY(UiTest::waitForHudText(QStringLiteral("正在注销"), 2000, m_home));
        const auto request = m_backend.waitForRequest("pad/isLogout");
        QVERIFY(request);
        QCOMPARE(request->query, QStringLiteral("userId=10231&"));

        QTRY_VERIFY(Window::instance()->topmostViewController() != m_navi.data());
        auto *login = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        QVERIFY(login);
        QCOMPARE(UiTest::navigationStack(login), QStringList({"LoginStub", "LoginStub"}));
        const QVariant autoLogin = UserDefaults::standard().objectForKey(StoredKey::autoLogin);
        QVERIFY(UserDefaults::isInteger(autoLogin));
        QCOMPARE(autoLogin.toLongLong(), 1);
        UserDefaults::reloadForTesting();
        QCOMPARE(UserDefaults::standard().objectForKey(StoredKey::autoLogin).toLongLong(), 1);
        QVERIFY(!AppDelegate::instance()->navi());
        QCOMPARE(UserDefaults::standard().dictionaryForKey(StoredKey::userInfo), userRecord());
        QCOMPARE(UserDefaults::standard().stringForKey(StoredKey::userName), QStringLiteral("zhangwei"));
    }

    void logOutRefusedKeepsTheUserSignedIn_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refusal") << 200 << QByteArray(R"({"status":0,"statusInfo":"注销失败"})") << "注销失败";
        QTest::newRow("transport failure") << 500 << QByteArray("<html>error</html>") << "请求出错";
    }

    void logOutRefusedKeepsTheUserSignedIn()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QVERIFY(openHome());
        m_backend->script("pad/isLogout", SandboxServer::json(body, httpStatus));
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "loginOutBtn"));
        // Read at leisure: still there after the half second it used to last, gone at a tap.
        const QString readable = UiTest::checkReadable(shown, 500, m_home);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        QCOMPARE(Window::instance()->topmostViewController(), m_navi.data());
        QCOMPARE(AppDelegate::instance()->navi(), m_navi.data());
        QCOMPARE(UserDefaults::standard().integerForKey(StoredKey::autoLogin), 0);
    }

    // The demo back end as scripts/run serves it: a demo user's counts and picture.
    void demoUserSeesCountsAndPicture()
    {
        m_backend->clearScripts();
        m_backend.loadDemoData();
        m_backend->setSignedIn(QStringLiteral("10231"), true);
        QVERIFY(openHome());
        QTRY_COMPARE(m_home->myTaskBtn()->numLabel()->text(), QStringLiteral("6"));
        QTRY_VERIFY(badgeShown(m_home->myTaskBtn()));
        QVERIFY(badgeShown(m_home->treatyBackBtn()));
        QTRY_VERIFY(!m_home->leftview()->imgBtn()->backgroundImage().isNull());
        UiTest::grab(Window::instance(), QStringLiteral("home_demo.png"));
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "loginOutBtn"));
        QTRY_VERIFY(!AppDelegate::instance()->navi());
        QVERIFY(!m_backend->isSignedIn(QStringLiteral("10231")));
    }
};

FIELDPAD_TEST_MAIN(TestHome)
#include "tst_home.moc"
