// The gesture password screen: a new pattern drawn twice, a changed pattern, the check at launch
// with the re-sign-in against the in-process back end, and the way out for a forgotten pattern.
#include "AlertView.h"
#include "AppDelegate.h"
#include "Device.h"
#include "GestureDrawing.h"
#include "GesturePasswordButton.h"
#include "GesturePasswordController.h"
#include "HandOver.h"
#include "Keychain.h"
#include "Log.h"
#include "MainScenes.h"
#include "NavigationController.h"
#include "NetworkAgent.h"
#include "QueryString.h"
#include "ShownText.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <qt6keychain/keychain.h>

using GestureTest::drawDigits;

namespace {

// A bare screen at the bottom of each test's own navigation stack, so the gesture screen is pushed
// above something and going back leaves the stack as {"RootStub"}.
class RootStub : public ViewController
{
    Q_OBJECT
};

// The sign-in as the gesture screen sees it: it is told whether the pattern was forgotten.
class LoginStub : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(int isForgetPwd MEMBER m_isForgetPwd)

public:
    // Written through the isForgetPwd property by whoever shows the sign-in;
    // forgetLeadsToTheSignIn expects 1, and the default 0 keeps a stub that was never told
    // distinguishable.
    int m_isForgetPwd = 0;
};

// Stands in for the home screen inside the replaced "HomeNavi" scene; onHome recognises the home
// by a stack holding only this class name.
class HomeStub : public ViewController
{
    Q_OBJECT
};

// Counts runs of the replaced "HomeNavi" factory; reset in init, so a test can require exactly one
// home (or none) and catch a sign-in that finishes twice.
int s_homesBuilt = 0;

// Expected WindowText colour of the status line for prompts and accepted drawings; refused
// drawings and failures must show Red instead.
const QColor Blue(2, 174, 240);
const QColor Red(255, 0, 0);

// Writes synchronously, so the item is in the keychain before the screen under test reads it;
// QVERIFY2 only returns from this helper, so the caller keeps running after a failed write, though
// the test is already marked failed.
void storeItem(const QString &item, const QString &account, const QString &value)
{
    const auto result = Keychain::writeBlocking(item, KeychainItem {account, value});
    QVERIFY2(result.ok(), qPrintable(result.errorText));
}

// Keeps only the item from the blocking read; callers compare account and value together, so both
// the owner of the pattern and its digits are checked.
KeychainItem storedPattern()
{
    return Keychain::readBlocking(StoredKey::gesture).item;
}

// One user record in the shape the back end answers with; the null serverUrl makes every sign-in
// that uses it go through the conversion of JSON nulls into stored values.
QJsonObject demoRecord()
{
    return QJsonObject {{"userId", "10231"}, {"orgId", "1100"}, {"empName", "张伟"}, {"serverUrl", QJsonValue()}};
}

} // namespace

// Each test builds a fresh stack through open(); init swaps the sign-in and home scenes for stubs
// and requires that nobody is signed in, while cleanup drops the log sink and the injected
// keychain failures so neither reaches the next test.
class TestGesturePassword : public QObject
{
    Q_OBJECT

    TestBackend m_backend;
    // Replaced on every open(); onHome treats any window root other than this one as a possible
    // home.
    NavigationController *m_navi = nullptr;
    // After a save the home takes the screen's place and the screen may be destroyed, which is why
    // createDrawnTwice watches it through a QPointer rather than this field.
    GesturePasswordController *m_screen = nullptr;

    GesturePasswordView *view() const { return m_screen->gesturePasswordView(); }
    // The drawing surface that drawDigits feeds; digits() and success() describe its last drawing.
    TentacleView *grid() const { return view()->tentacleView(); }
    QString state() const { return view()->state()->text(); }
    // Read from the label's palette, so these comparisons hold only while the screen colours the
    // status line through the palette.
    QColor stateColour() const { return view()->state()->palette().color(QPalette::WindowText); }
    bool onHome() const
    {
        // qobject_cast yields null when the root is no navigation controller, which makes onHome
        // false; a home pushed onto m_navi, or one with more screens above it, does not count
        // either.
        auto *root = qobject_cast<NavigationController *>(Window::instance()->rootViewController());
        return root && root != m_navi && UiTest::navigationStack(root) == QStringList {"HomeStub"};
    }

    // The screen as openers show it: made from its scene, told its mode, pushed.
    bool open(int type, const QString &userName = QString())
    {
        // Built from the "Login"/"gestureVerify" scene, so the screen comes from the same factory
        // the openers use; a null result or a result of another type makes open() fail.
        m_screen = qobject_cast<GesturePasswordController *>(Storyboard::instantiate("Login", "gestureVerify"));
        if (!m_screen)
            return false;
        // Mode and name are handed over before the push, ahead of the load the spy waits for.
        if (!HandOver::set(m_screen, "type", type))
            return false;
        // Only a null userName skips the hand-over; an empty but non-null string is still set.
        if (!userName.isNull() && !HandOver::set(m_screen, "userName", userName))
            return false;
        // A new stack with a new RootStub every time, so nothing from an earlier test stays on
        // screen.
        m_navi = new NavigationController(new RootStub);
        Window::instance()->setRootViewController(m_navi);
        Window::instance()->makeKeyAndVisible();
        // The spy is created before the push, so it is listening from the moment the screen can
        // start loading.
        QSignalSpy loaded(m_screen, &GesturePasswordController::patternLoaded);
        m_navi->pushViewController(m_screen, false);
        // open() succeeds only if the pattern load is reported within 5 s and the screen has
        // hidden the navigation bar.
        return loaded.wait(5000) && m_navi->isNavigationBarHidden();
    }

    // What a signed-in user leaves on the device, with a stored pattern.
    void storeSession(const QString &userName, const QString &password)
    {
        // Written, then synchronized, so a later reloadForTesting reads these values from the
        // file; autoLogin 0 makes a change to 1 visible, and the old empName makes a refreshed
        // record visible.
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setString(userName, StoredKey::userName);
        defaults.setString(QStringLiteral("1100"), StoredKey::userOrgId);
        defaults.setString(QStringLiteral("北京分公司"), StoredKey::userOrgName);
        defaults.setInteger(0, StoredKey::autoLogin);
        defaults.setObject(QVariantMap {{"userId", "10231"}, {"empName", "旧名字"}}, StoredKey::userInfo);
        QVERIFY(defaults.synchronize());
        // A null password leaves no userPwd item at all, which missingStoredPasswordSendsNothing
        // relies on.
        if (!password.isNull())
            storeItem(StoredKey::userPwd, userName, password);
        // Stored under the escaped name, the form the create path gets as its account; the verify
        // tests draw exactly this pattern, "0124".
        storeItem(StoredKey::gesture, QueryString::escape(userName), QStringLiteral("0124"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The back end runs once for all tests; the scripts and recorded requests of each test are
        // cleared in init.
        QVERIFY(m_backend.start());
        m_backend.loadDemoData();
    }

    void init()
    {
        UiTest::resetScreens();
        // The sign-in scenes are stubbed, so the forget path pushes LoginStub and never the real
        // sign-in.
        Storyboard::replaceSceneForTesting("Login", "loginVc", [] { return new LoginStub; });
        Storyboard::replaceSceneForTesting("Login", "loginNavi",
                                           [] { return new NavigationController(new LoginStub); });
        Storyboard::replaceSceneForTesting("Home", "HomeNavi", [] {
            ++s_homesBuilt;
            return new NavigationController(new HomeStub);
        });
        // Reset after the factories are registered; none of them runs in between.
        s_homesBuilt = 0;
        m_backend->clearScripts();
        m_backend.clearRequests();
        // Each test starts with nobody signed in, so state left by an earlier test fails here
        // rather than skewing the checks that follow.
        QVERIFY(TestUsers::nobodySignedIn());
    }

    void cleanup()
    {
        // The sink in rightPatternSignsInAgain captures a local list by reference, so it must be
        // removed before that list goes away.
        Log::setSink({});
        // Failures injected with failForTesting would otherwise hit the next test's keychain
        // writes.
        Keychain::clearFailuresForTesting();
    }

    void createDrawnTwice_data()
    {
        // Drawing i is paired with message i; the saved column is null when nothing may reach the
        // keychain.
        QTest::addColumn<QStringList>("drawings");
        QTest::addColumn<QStringList>("messages"); // the status line after each drawing
        QTest::addColumn<QString>("saved"); // null: nothing stored

        const QString again = QStringLiteral("请验证输入密码");
        const QString differ = QStringLiteral("两次密码不一致，请重新输入");
        const QString saved = QStringLiteral("已保存手势密码");
        QTest::newRow("same twice") << QStringList {"0125", "0125"} << QStringList {again, saved} << "0125";
        // Trace: 0125 gives again; 0126 differs, so differ; the mismatch drops the first drawing,
        // so the next 0126 is a first drawing again (again), and the last 0126 matches it (saved).
        QTest::newRow("mismatch starts over")
            << QStringList {"0125", "0126", "0126", "0126"} << QStringList {again, differ, again, saved} << "0126";
        QTest::newRow("a single circle is a pattern") << QStringList {"4", "4"} << QStringList {again, saved} << "4";
        // A tap is held as an empty first drawing, so the next drawing is a first drawing again.
        QTest::newRow("empty first drawing")
            << QStringList {"", "0125", "0125"} << QStringList {again, again, saved} << "0125";
        // Both taps are held as empty first drawings, so the saved message never comes and the
        // saved column is null.
        QTest::newRow("two taps store nothing") << QStringList {"", ""} << QStringList {again, again} << QString();
    }

    void createDrawnTwice()
    {
        QFETCH(QStringList, drawings);
        QFETCH(QStringList, messages);
        QFETCH(QString, saved);
        // Escaped with the same QueryString::escape as storeSession, and expected back unchanged
        // as the stored account.
        const QString account = QueryString::escape(QStringLiteral("张 三"));
        QVERIFY(open(GesturePasswordTypeCreate, account));
        // In create mode the forget and change buttons and the image are all hidden.
        QVERIFY(view()->forgetButton()->isHidden());
        QVERIFY(view()->changeButton()->isHidden());
        QVERIFY(view()->imgView()->isHidden());
        QCOMPARE(state(), QStringLiteral("请设置手势密码"));

        // The screen may be destroyed once the home replaces it; the QPointer turns null then
        // instead of dangling.
        const QPointer<GesturePasswordController> screen(m_screen);
        for (qsizetype i = 0; i < drawings.size(); ++i) {
            drawDigits(grid(), drawings.at(i));
            // Once saved, the home takes the screen's place at once.
            if (messages.at(i) == QStringLiteral("已保存手势密码"))
                break;
            QCOMPARE(state(), messages.at(i));
            // Only the differ message counts as a refusal: red text and an unsuccessful grid;
            // every other message is blue with a successful grid.
            const bool refused = messages.at(i) == QStringLiteral("两次密码不一致，请重新输入");
            QCOMPARE(stateColour(), refused ? Red : Blue);
            QCOMPARE(grid()->success(), !refused);
            if (!refused) {
                // Cleared for the second drawing.
                QCOMPARE(grid()->digits(), QString());
                // A single screenshot, taken after the first accepted drawing.
                if (i == 0)
                    UiTest::grab(m_screen, QStringLiteral("gesture-create.png"));
            }
        }
        if (saved.isNull()) {
            // The grid stays enabled: no pattern is on its way to the keychain.
            QVERIFY(grid()->isEnabled());
            // Waits for pending keychain work to settle, so a late write cannot turn NotFound into
            // a stored pattern after the check.
            QVERIFY(UiTest::keychainSettled());
            QCOMPARE(Keychain::readBlocking(StoredKey::gesture).error, Keychain::Error::NotFound);
            QVERIFY(!onHome());
        } else {
            // Polled, because the home replaces the window root only after the keychain write
            // finishes.
            QTRY_VERIFY(onHome());
            QTRY_VERIFY(screen.isNull());
            QCOMPARE(storedPattern(), (KeychainItem {account, saved}));
            // Exactly one home is built, even though the save ends the screen.
            QCOMPARE(s_homesBuilt, 1);
        }
    }

    void changeReplacesThePatternAndKeepsTheAccount()
    {
        // An existing pattern under the account li%20si; open() passes no name, so the change must
        // keep this account and replace only the digits.
        storeItem(StoredKey::gesture, QStringLiteral("li%20si"), QStringLiteral("0124"));
        QVERIFY(open(GesturePasswordTypeChange));
        drawDigits(grid(), QStringLiteral("3456"));
        drawDigits(grid(), QStringLiteral("3456"));
        // Back to the screen that opened it, with its bar.
        QTRY_COMPARE(UiTest::navigationStack(m_navi), QStringList {"RootStub"});
        QVERIFY(!m_navi->isNavigationBarHidden());
        QCOMPARE(storedPattern(), (KeychainItem {QStringLiteral("li%20si"), QStringLiteral("3456")}));
        QCOMPARE(s_homesBuilt, 0);
    }

    // A locked (or missing) secret store keeps no pattern, however often it is drawn: the user
    // is told why and goes on without one; the next start then asks for the password. Any other
    // failure is worth another try on the screen.
    void storeThatCannotSaveLetsTheUserGoOn_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code"); // QKeychain::Error of the refused write
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said"); // in the alert; null: no alert, the user draws again

        const int create = GesturePasswordTypeCreate;
        const int change = GesturePasswordTypeChange;
        const QString locked = QStringLiteral("Cannot create an item in a locked collection");
        const QString noStore
            = QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files");
        // AccessDenied and AccessDeniedByUser lead to the same alert; with OtherError only the
        // text decides, since the unprovided-service text gives the no-store alert while
        // "Unexpected reply" gives no alert and a retry prompt.
        QTest::newRow("create, store locked")
            << create << int(QKeychain::AccessDenied) << locked << QStringLiteral("系统密钥环已锁定，手势密码无法保存");
        QTest::newRow("create, unlock prompt dismissed")
            << create << int(QKeychain::AccessDeniedByUser) << QStringLiteral("Cancelled")
            << QStringLiteral("系统密钥环已锁定，手势密码无法保存");
        QTest::newRow("create, no secret store") << create << int(QKeychain::OtherError) << noStore
                                                 << QStringLiteral("无法访问系统密钥环，手势密码无法保存");
        // For a change the alert says the old pattern is kept rather than that nothing could be
        // saved.
        QTest::newRow("change, store locked")
            << change << int(QKeychain::AccessDenied) << locked << QStringLiteral("原手势密码保持不变");
        QTest::newRow("create, other failure")
            << create << int(QKeychain::OtherError) << QStringLiteral("Unexpected reply") << QString();
    }

    void storeThatCannotSaveLetsTheUserGoOn()
    {
        QFETCH(int, type);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, said);
        // Plain ASCII is unchanged by escaping, so the old pattern is stored under the account
        // "zhangwei" that is compared at the end.
        storeSession(QStringLiteral("zhangwei"), QStringLiteral("123456"));
        // Only writes of the gesture item fail; the reads that follow still work.
        Keychain::failForTesting(Keychain::Operation::Write, StoredKey::gesture, code, text);
        // Create gets the name passed in; change opens without one.
        QVERIFY(open(type, type == GesturePasswordTypeCreate ? QStringLiteral("zhangwei") : QString()));

        drawDigits(grid(), QStringLiteral("3456"));
        drawDigits(grid(), QStringLiteral("3456"));
        if (said.isNull()) {
            QTRY_COMPARE(state(), QStringLiteral("手势密码保存失败，请重新设置"));
            QVERIFY(AlertView::openAlerts().isEmpty());
            Keychain::clearFailuresForTesting();
            return;
        }
        // Polled, because the failed write is reported only after the second drawing has been
        // handled.
        QTRY_COMPARE(AlertView::openAlerts().size(), 1);
        AlertView *alert = AlertView::openAlerts().first();
        QVERIFY2(alert->message().contains(said), qPrintable(alert->message()));
        QCOMPARE(stateColour(), Red);
        QVERIFY(state().contains(QStringLiteral("手势密码未保存")));
        UiTest::grab(Window::instance(), QStringLiteral("gesture-store-locked.png"));
        const bool change = type == GesturePasswordTypeChange;
        // The second button's title depends on the mode: a change goes back, a create goes on to
        // the home.
        QCOMPARE(alert->buttonTitleAtIndex(1), change ? QStringLiteral("返回") : QStringLiteral("进入首页"));
        // alertButton1 goes on without a pattern; alertButton0 draws again, as
        // lockedStoreCanBeTriedAgain shows.
        UiTest::tap(UiTest::find<QPushButton>(alert, QStringLiteral("alertButton1")));
        Keychain::clearFailuresForTesting();

        // The old pattern, if any, is still the stored one.
        QCOMPARE(storedPattern(), (KeychainItem {QStringLiteral("zhangwei"), QStringLiteral("0124")}));
        // A change returns to RootStub and leaves autoLogin at 0; a create reaches the home and
        // stores autoLogin as 1 in the file, as the reload proves.
        if (change) {
            QTRY_COMPARE(UiTest::navigationStack(m_navi), QStringList {"RootStub"});
            QCOMPARE(UserDefaults::standard().integerForKey(StoredKey::autoLogin), 0);
        } else {
            QTRY_VERIFY(onHome());
            // The next start asks for the password.
            UserDefaults::reloadForTesting();
            // Compared as a qlonglong QVariant, so the stored value must be a 64-bit integer, not
            // a string or a bool.
            QCOMPARE(UserDefaults::standard().objectForKey(StoredKey::autoLogin), QVariant(qlonglong(1)));
        }
    }

    // Unlocked after all: the user chooses to draw again, and this time the pattern is kept.
    void lockedStoreCanBeTriedAgain()
    {
        // The locked-store failure is cleared only after the alert appears and before the retry,
        // so the second attempt's write goes through.
        Keychain::failForTesting(Keychain::Operation::Write, StoredKey::gesture, int(QKeychain::AccessDenied),
                                 QStringLiteral("Cannot create an item in a locked collection"));
        QVERIFY(open(GesturePasswordTypeCreate, QStringLiteral("zhangwei")));
        drawDigits(grid(), QStringLiteral("3456"));
        drawDigits(grid(), QStringLiteral("3456"));
        QTRY_COMPARE(AlertView::openAlerts().size(), 1);
        Keychain::clearFailuresForTesting();
        // Drawing again closes the alert and drops both earlier drawings, so the status line shows
        // the first prompt once more.
        UiTest::tap(UiTest::find<QPushButton>(AlertView::openAlerts().first(), QStringLiteral("alertButton0")));
        QTRY_VERIFY(AlertView::openAlerts().isEmpty());
        QCOMPARE(state(), QStringLiteral("请设置手势密码"));
        QVERIFY(!onHome());

        // A three-circle pattern goes through the usual first and second drawing.
        drawDigits(grid(), QStringLiteral("147"));
        QCOMPARE(state(), QStringLiteral("请验证输入密码"));
        drawDigits(grid(), QStringLiteral("147"));
        QTRY_VERIFY(onHome());
        QCOMPARE(storedPattern(), (KeychainItem {QStringLiteral("zhangwei"), QStringLiteral("147")}));
    }

    void wrongPatternIsRefusedWithoutASignIn_data()
    {
        QTest::addColumn<QString>("drawn");
        QTest::newRow("other pattern") << "0125";
        // The same circles in reverse order must fail, so the order of the circles counts and not
        // just which were touched; an empty tap never matches.
        QTest::newRow("the pattern reversed") << "4210";
        QTest::newRow("tap") << "";
    }

    void wrongPatternIsRefusedWithoutASignIn()
    {
        QFETCH(QString, drawn);
        storeSession(QStringLiteral("zhangwei"), QStringLiteral("123456"));
        QVERIFY(open(GesturePasswordTypeVerify));
        QVERIFY(!view()->forgetButton()->isHidden());
        QVERIFY(view()->changeButton()->isHidden());
        QCOMPARE(state(), QStringLiteral("请绘制手势密码"));
        UiTest::grab(Window::instance(), QStringLiteral("gesture-verify.png"));
        drawDigits(grid(), drawn);
        // Checked right after drawing: a wrong pattern is refused on the spot, with no sign-in
        // running and no isLogin request sent.
        QCOMPARE(state(), QStringLiteral("手势密码错误"));
        QCOMPARE(stateColour(), Red);
        QVERIFY(!grid()->success());
        QVERIFY(!m_screen->isSigningIn());
        QVERIFY(m_backend->requestsFor("pad/isLogin").isEmpty());
        QVERIFY(!onHome());
    }

    void rightPatternSignsInAgainAndRefreshesOnlyTheUserRecord()
    {
        storeSession(QStringLiteral("zhangwei"), QStringLiteral("123456"));
        // Push binding data is given before the screen opens, so its channel can appear in the log
        // checked at the end.
        AppDelegate::instance()->onMethod(QStringLiteral("bind"),
                                          {{"app_id", "app-1"}, {"channel_id", "chan-1"}, {"user_id", "push-7"}});
        QStringList log;
        Log::setSink([&log](QtMsgType, const QString &, const QString &m) { log << m; });
        // A snapshot of every default before the sign-in, to prove that only the user record
        // changes.
        const QVariantMap before = UserDefaults::standard().dictionaryRepresentation();
        QVERIFY(open(GesturePasswordTypeVerify));

        drawDigits(grid(), QStringLiteral("0124"));
        QCOMPARE(state(), QStringLiteral("输入正确"));
        QCOMPARE(stateColour(), Blue);
        const auto request = m_backend.waitForRequest("pad/isLogin");
        QVERIFY(request);
        // Parameters in order: name and org from the defaults, workPwd from the keychain, then the
        // device's identifierForVendor as padSequenceNum.
        QVERIFY(
            request->query.startsWith(QStringLiteral("userName=zhangwei&orgId=1100&workPwd=123456&padSequenceNum=")));
        QCOMPARE(request->queryValue("padSequenceNum"), Device::identifierForVendor());
        QTRY_VERIFY(onHome());
        QCOMPARE(s_homesBuilt, 1);

        // Only the user record changed, and it was written through to the file.
        UserDefaults::reloadForTesting();
        QVariantMap after = UserDefaults::standard().dictionaryRepresentation();
        const QVariantMap userInfo = after.take(StoredKey::userInfo).toMap();
        QVariantMap expected = before;
        expected.remove(StoredKey::userInfo);
        // Every default except the user record must equal the snapshot taken before the sign-in.
        QCOMPARE(after, expected);
        QCOMPARE(userInfo.value("empName").toString(), QStringLiteral("张伟"));
        QCOMPARE(userInfo.value("email"), QVariant(QStringLiteral(""))); // null in the answer
        QCOMPARE(userInfo.value("userId").toString(), QStringLiteral("10231"));
        QCOMPARE(Keychain::readBlocking(StoredKey::userPwd).item.value, QStringLiteral("123456"));

        // The channel from the bind call is logged, while no logged line may contain the password.
        QVERIFY(log.contains(QStringLiteral("渠道：chan-1")));
        for (const QString &line : std::as_const(log))
            QVERIFY2(!line.contains(QStringLiteral("123456")), qPrintable(line));
    }

    // A null inside a nested record or list would make the user defaults refuse the whole record,
    // leaving the previous sign-in's record in place.
    void nestedNullsDoNotKeepTheOldRecord()
    {
        storeSession(QStringLiteral("zhangwei"), QStringLiteral("123456"));
        QJsonObject user = demoRecord();
        user.insert("groups", QJsonArray {QJsonObject {{"groupId", "110002"}, {"leader", QJsonValue()}}});
        user.insert("roles", QJsonArray {"collector", QJsonValue()});
        // Status 1 with a record that has null values nested in an object inside a list and
        // directly inside a list; each null must be stored as an empty string, and the new empName
        // must replace the old one.
        m_backend.scriptEnvelope("pad/isLogin", 1, "登录成功", QJsonArray {user});
        QVERIFY(open(GesturePasswordTypeVerify));

        drawDigits(grid(), QStringLiteral("0124"));
        QTRY_VERIFY(onHome());

        UserDefaults::reloadForTesting();
        const QVariantMap userInfo = UserDefaults::standard().dictionaryForKey(StoredKey::userInfo);
        QCOMPARE(userInfo.value("empName").toString(), QStringLiteral("张伟"));
        QCOMPARE(userInfo.value("groups").toList().value(0).toMap().value("leader"), QVariant(QStringLiteral("")));
        QCOMPARE(userInfo.value("roles").toList(), QVariantList({QStringLiteral("collector"), QStringLiteral("")}));
    }

    void secondRightDrawingWhileSigningInSendsNothing()
    {
        storeSession(QStringLiteral("zhangwei"), QStringLiteral("123456"));
        auto slow
            = SandboxServer::json(SandboxServer::envelope(1, QStringLiteral("登录成功"), QJsonArray {demoRecord()}));
        // The answer is held back 400 ms, so the second drawing lands while the first sign-in is
        // still in flight; the HUD wait shows that it has started.
        slow.delayMs = 400;
        m_backend->script("pad/isLogin", slow);
        QVERIFY(open(GesturePasswordTypeVerify));
        drawDigits(grid(), QStringLiteral("0124"));
        QVERIFY(UiTest::waitForHudText(QStringLiteral("正在登录中"), 2000, m_screen));
        drawDigits(grid(), QStringLiteral("0124"));
        QTRY_VERIFY(onHome());
        // A second sign-in would have been sent with the second drawing, long before the first
        // answer came back.
        QCOMPARE(m_backend->requestsFor("pad/isLogin").size(), 1);
        QCOMPARE(s_homesBuilt, 1);
    }

    void refusedSignInSaysWhyAndStays_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");

        // Status 0 and -1 both show the server's own text; a 500 page, status 1 without a record,
        // a JSON array, a missing status and a boolean status all give the same generic error
        // text.
        QTest::newRow("refused") << SandboxServer::json(SandboxServer::envelope(0, QStringLiteral("用户名或密码错误")))
                                 << QStringLiteral("用户名或密码错误");
        QTest::newRow("expired is a refusal too")
            << SandboxServer::json(SandboxServer::envelope(-1, QStringLiteral("登录已失效")))
            << QStringLiteral("登录已失效");
        QTest::newRow("transport failure") << SandboxServer::errorPage(500) << QStringLiteral("请求出错");
        QTest::newRow("success without a record")
            << SandboxServer::json(SandboxServer::envelope(1, QStringLiteral("登录成功")))
            << QStringLiteral("请求出错");
        QTest::newRow("not an envelope") << SandboxServer::json(QByteArray("[1,2]")) << QStringLiteral("请求出错");
        // The server's success text never shows while the user stays here.
        QTest::newRow("no status") << SandboxServer::json(QByteArray(R"({"statusInfo":"登录成功"})"))
                                   << QStringLiteral("请求出错");
        QTest::newRow("unreadable status")
            << SandboxServer::json(QByteArray(R"({"status":true,"statusInfo":"登录成功","jsonData":[{"userId":"10231"}]})"))
            << QStringLiteral("请求出错");
        // A refusal of megabytes is cut as every shown text is, not laid out whole.
        const QString huge = QStringLiteral("密码错误").repeated(1 << 18);
        QTest::newRow("huge refusal") << SandboxServer::json(SandboxServer::envelope(0, huge))
                                      << ShownText::shortened(huge);
    }

    void refusedSignInSaysWhyAndStays()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        // Space, '&', '=' and non-ASCII characters in the name and password must come out
        // percent-encoded in the query string.
        const QString name = QStringLiteral("张 三&1");
        storeSession(name, QStringLiteral("p&w=1"));
        const QVariantMap before = UserDefaults::standard().dictionaryRepresentation();
        m_backend->script("pad/isLogin", answer);
        QVERIFY(open(GesturePasswordTypeVerify));

        drawDigits(grid(), QStringLiteral("0124"));
        const auto request = m_backend.waitForRequest("pad/isLogin");
        QVERIFY(request);
        // Typed text cannot add or cut a parameter.
        QVERIFY(request->query.startsWith(
            QStringLiteral("userName=%E5%BC%A0%20%E4%B8%89%261&orgId=1100&workPwd=p%26w%3D1&")));
        // Decoding the parameter gives back the exact name typed.
        QCOMPARE(request->queryValue("userName"), name);

        QTRY_COMPARE(state(), shown);
        QCOMPARE(stateColour(), Red);
        // The HUD is gone once the refusal is shown.
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        UiTest::grab(Window::instance(), QStringLiteral("gesture-verify-refused.png"));
        // The user stays on the gesture screen and no default has changed.
        QCOMPARE(Window::instance()->topmostViewController(), m_navi);
        QCOMPARE(m_navi->topViewController(), m_screen);
        QCOMPARE(UserDefaults::standard().dictionaryRepresentation(), before);
        QVERIFY(!onHome());

        // The user may try again at once.
        drawDigits(grid(), QStringLiteral("0124"));
        // A new request follows at once, so the sign-in state was reset after the refusal.
        QVERIFY(m_backend.waitForRequest("pad/isLogin"));
    }

    void missingStoredPasswordSendsNothing()
    {
        // A null password means no stored userPwd item; the right drawing then ends with a refusal
        // instead of a request.
        storeSession(QStringLiteral("zhangwei"), QString());
        QVERIFY(open(GesturePasswordTypeVerify));
        drawDigits(grid(), QStringLiteral("0124"));
        QTRY_COMPARE(state(), QStringLiteral("信息不完整"));
        // The refusal is instead of the request: nothing is on its way.
        QVERIFY(!m_screen->isSigningIn());
        // No GET is in flight, so the refusal is not a request that is still waiting for its
        // answer.
        QCOMPARE(NetworkAgent::sharedNetworkAgent()->getsInFlight(), 0);
        QVERIFY(m_backend->requestsFor("pad/isLogin").isEmpty());
    }

    void forgetLeadsToTheSignIn_data()
    {
        QTest::addColumn<bool>("signInScene");
        QTest::newRow("sign-in screen") << true;
        QTest::newRow("no sign-in screen") << false;
    }

    void forgetLeadsToTheSignIn()
    {
        QFETCH(bool, signInScene);
        storeSession(QStringLiteral("zhangwei"), QStringLiteral("123456"));
        if (!signInScene) {
            // With the storyboard cleared and only gestureVerify registered there is no sign-in
            // scene, so the forget button has nothing to show.
            Storyboard::clearForTesting();
            Storyboard::registerScene(QStringLiteral("Login"), QStringLiteral("gestureVerify"),
                                      [] { return new GesturePasswordController; });
        }
        QVERIFY(open(GesturePasswordTypeVerify));
        QTest::mousePress(view()->forgetButton(), Qt::LeftButton);
        QTest::mouseRelease(view()->forgetButton(), Qt::LeftButton);

        // Read back from the file; autoLogin must be stored as an integer whichever way the forget
        // path goes.
        UserDefaults::reloadForTesting();
        const QVariant autoLogin = UserDefaults::standard().objectForKey(StoredKey::autoLogin);
        QVERIFY(UserDefaults::isInteger(autoLogin));
        if (signInScene) {
            // With a sign-in scene, LoginStub is pushed above the gesture screen, told isForgetPwd
            // 1, and autoLogin becomes 1; without one, the screen stays on top and autoLogin stays
            // 0.
            QCOMPARE(UiTest::navigationStack(m_navi),
                     QStringList({"RootStub", "GesturePasswordController", "LoginStub"}));
            QCOMPARE(m_navi->topViewController()->property("isForgetPwd").toInt(), 1);
            QCOMPARE(autoLogin.toLongLong(), 1);
        } else {
            QCOMPARE(m_navi->topViewController(), m_screen);
            QCOMPARE(autoLogin.toLongLong(), 0);
        }
        // The pattern is only replaced by the next one drawn.
        QCOMPARE(storedPattern().value, QStringLiteral("0124"));
    }
};

FIELDPAD_TEST_MAIN(TestGesturePassword)
#include "tst_gesturepassword.moc"
