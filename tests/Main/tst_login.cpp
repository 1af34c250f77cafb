// The password sign-in, driven through its real widgets against the in-process back end: the
// organisation list, the checks before anything is sent, what goes over the wire, the refusals,
// what is stored (and what is not), the way on to the home screen or the gesture screen, the
// password pre-fill, the choice lists, the keyboard lift and the sign-in scenes.
#include "AlertView.h"
#include "AppDelegate.h"
#include "AttendanceClock.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DIYTextField.h"
#include "Device.h"
#include "ExitToLogin.h"
#include "HandOver.h"
#include "Image.h"
#include "KeyboardLift.h"
#include "Keychain.h"
#include "Log.h"
#include "LoginViewController.h"
#include "MainScreenTest.h"
#include "MainScenes.h"
#include "NavigationController.h"
#include "PropertyList.h"
#include "QueryString.h"
#include "ShellStubs.h"
#include "StoreTestSupport.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "SuccessMessage.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "WaitViewController.h"
#include "Window.h"

#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <qt6keychain/keychain.h>

namespace {

QJsonObject record(const QString &userId, const QString &orgId)
{
    return QJsonObject {{"userId", userId},
                        {"orgId", orgId},
                        {"empName", "张伟"},
                        {"orgName", "北京分公司"},
                        {"userAccount", "zhangwei"},
                        {"branchUserId", "BJ0231"},
                        {"branchGroupId", "110002"},
                        {"serverUrl", QJsonValue()},
                        {"interServerUrl", "http://10.0.0.8"}};
}

} // namespace

class TestLogin : public MainScreenTest
{
    Q_OBJECT

public:
    TestLogin()
        : MainScreenTest(BackEnd::Demo, StubHome | StubGesture, std::nullopt)
    {
    }

private:
    NavigationController *m_navi = nullptr;
    LoginViewController *m_login = nullptr;

    // The sign-in screen pushed onto a navigation, as the launch scene's segue does.
    void open()
    {
        m_navi = new NavigationController(new ViewController);
        Window::instance()->setRootViewController(m_navi);
        Window::instance()->makeKeyAndVisible();
        m_login = qobject_cast<LoginViewController *>(Storyboard::instantiate("Login", "loginVc"));
        QVERIFY(m_login);
        m_navi->pushViewController(m_login, false);
    }

    // Opens the screen and waits for the demo organisations.
    void openWithOrganisations()
    {
        open();
        QTRY_VERIFY(!m_login->orgNames().isEmpty());
    }

    DIYSelectField *field(const char *name) const { return UiTest::find<DIYSelectField>(m_login, name); }
    DIYTextField *textField(const char *name) const { return UiTest::find<DIYTextField>(m_login, name); }

    void enter(const QString &userName, const QString &password)
    {
        textField("nameField")->clear();
        UiTest::type(textField("nameField"), userName);
        textField("pwdField")->clear();
        UiTest::type(textField("pwdField"), password);
    }

    void tapLogin() { UiTest::tap(UiTest::find<QPushButton>(m_login, "loginButton")); }

    // Signs in and waits until the screen has chosen where to go.
    bool signIn(const QString &userName, const QString &password)
    {
        QSignalSpy done(m_login, &LoginViewController::signedIn);
        enter(userName, password);
        tapLogin();
        return done.wait(5000);
    }

    void storePattern(const QString &account)
    {
        if (account.isNull()) {
            QVERIFY(Keychain::removeBlocking(StoredKey::gesture).ok());
            return;
        }
        QVERIFY(Keychain::writeBlocking(StoredKey::gesture, KeychainItem {account, "0142"}).ok());
    }

    void verifyNothingStored()
    {
        const UserDefaults &defaults = UserDefaults::standard();
        for (QLatin1StringView key : {StoredKey::userName, StoredKey::userInfo, StoredKey::userOrgName,
                                      StoredKey::userOrgId, StoredKey::autoLogin})
            QVERIFY2(!defaults.contains(key), key.data());
        QCOMPARE(Keychain::readBlocking(StoredKey::userPwd).error, Keychain::Error::NotFound);
        QCOMPARE(UiTest::navigationStack(m_navi), QStringList({"ViewController", "LoginViewController"}));
        QVERIFY(!AppDelegate::instance()->navi());
    }

private Q_SLOTS:
    void init()
    {
        MainScreenTest::init();
        m_navi = nullptr;
        m_login = nullptr;
    }

    // The screen's first look: the organisation list arrives and fills the field and "orgDic".
    void organisationList()
    {
        openWithOrganisations();
        QVERIFY(m_backend.waitForRequest("personel/getOrgInfo"));
        QCOMPARE(m_login->orgNames().size(), 26);
        QCOMPARE(field("lineField")->title(), QStringLiteral("通讯线路1"));
        QCOMPARE(field("orgField")->title(), QStringLiteral("北京分公司"));
        QVERIFY(m_navi->navigationBar()->backButton()->isHidden());
        const QVariantMap orgDic = UserDefaults::standard().dictionaryForKey(StoredKey::orgDic);
        QCOMPARE(orgDic.value("上海分公司").toString(), QStringLiteral("3100"));
        QCOMPARE(orgDic.value("3100").toString(), QStringLiteral("上海分公司"));
        UiTest::grab(Window::instance(), QStringLiteral("login.png"));
    }

    // The list as the back end sends it (no "status"), or with whatever status: a list in the
    // answer replaces the lists and "orgDic". Ids and names may come as numbers.
    void organisationListAsSent_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("no status") << QByteArray(R"({"orgList":[{"orgName":"北京分公司","orgId":"1100"},)"
                                                 R"({"orgName":"上海分公司","orgId":"3100"}]})")
                                   << QStringList {"北京分公司", "上海分公司"} << QStringList {"1100", "3100"};
        QTest::newRow("numbers") << QByteArray(R"({"orgList":[{"orgName":8800,"orgId":8801},)"
                                               R"({"orgName":"上海分公司","orgId":3100}]})")
                                 << QStringList {"8800", "上海分公司"} << QStringList {"8801", "3100"};
        QTest::newRow("a refusal status beside it")
            << QByteArray(R"({"status":0,"statusInfo":"部分机构停用","orgList":[{"orgName":"上海分公司","orgId":"3100"}]})")
            << QStringList {"上海分公司"} << QStringList {"3100"};
    }

    void organisationListAsSent()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, names);
        QFETCH(QStringList, ids);
        UserDefaults::standard().setObject(QVariantMap {{"旧分公司", "9900"}, {"9900", "旧分公司"}}, StoredKey::orgDic);
        m_backend->script("personel/getOrgInfo", SandboxServer::json(body));
        open();
        QTRY_COMPARE(m_login->orgNames(), names);
        QCOMPARE(m_login->orgIds(), ids);
        QVariantMap orgDic;
        for (int i = 0; i < names.size(); ++i) {
            orgDic.insert(names.at(i), ids.at(i));
            orgDic.insert(ids.at(i), names.at(i));
        }
        UserDefaults::reloadForTesting(); // synchronised, not only in memory
        QCOMPARE(UserDefaults::standard().dictionaryForKey(StoredKey::orgDic), orgDic);
        QCOMPARE(field("orgField")->title(), names.first());
        QVERIFY(UiTest::visibleHudText(m_login).isNull());

        // The organisation shown is the one sent, by its id.
        enter("zhangwei", "123456");
        tapLogin();
        const auto request = m_backend.waitForRequest("pad/isLogin");
        QVERIFY(request);
        QCOMPARE(request->queryValue("orgId"), ids.first());
    }

    // A failed list, or an answer without one, keeps what was stored, says so, and the stored
    // organisation still fills the field.
    void organisationListNotAvailable_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << 200 << QByteArray(R"({"status":0,"statusInfo":"系统维护中"})") << "系统维护中";
        QTest::newRow("server error") << 500 << QByteArray("<html>500</html>") << "请求出错";
        QTest::newRow("no orgList") << 200 << QByteArray(R"({"status":1,"statusInfo":"ok"})") << "请求出错";
        QTest::newRow("no orgList, no status") << 200 << QByteArray(R"({"statusInfo":"ok"})") << "请求出错";
        QTest::newRow("orgList not a list") << 200 << QByteArray(R"({"orgList":{"orgName":"北京分公司"}})") << "请求出错";
        QTest::newRow("a list, not an object") << 200 << QByteArray(R"([{"orgName":"北京分公司","orgId":"1100"}])")
                                               << "请求出错";
        QTest::newRow("not JSON") << 200 << QByteArray("orgList") << "请求出错";
    }

    void organisationListNotAvailable()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        UserDefaults &defaults = UserDefaults::standard();
        const QVariantMap orgDic {{"北京分公司", "1100"}, {"1100", "北京分公司"}};
        defaults.setObject(orgDic, StoredKey::orgDic);
        defaults.setString("北京分公司", StoredKey::userOrgName);
        defaults.setString("1100", StoredKey::userOrgId);
        SandboxServer::ScriptedAnswer answer = SandboxServer::json(body, httpStatus);
        answer.contentType = httpStatus == 200 ? "application/json" : "text/html";
        m_backend->script("personel/getOrgInfo", answer);

        open();
        QVERIFY(UiTest::waitForHudText(shown, 3000, m_login));
        QCOMPARE(defaults.dictionaryForKey(StoredKey::orgDic), orgDic);
        QVERIFY(m_login->orgNames().isEmpty());
        QCOMPARE(field("orgField")->title(), QStringLiteral("北京分公司"));
        QTRY_VERIFY(UiTest::visibleHudText(m_login).isNull());

        // Without a list the stored organisation is sent; a touch on the field asks again.
        m_backend->clearScript("personel/getOrgInfo");
        enter("zhangwei", "wrong");
        tapLogin();
        const auto request = m_backend.waitForRequest("pad/isLogin");
        QVERIFY(request);
        QCOMPARE(request->queryValue("orgId"), QStringLiteral("1100"));
        QVERIFY(UiTest::waitForHudText(QStringLiteral("用户名或密码错误"), 3000, m_login));
        QTRY_VERIFY(UiTest::visibleHudText(m_login).isNull());
        UiTest::tap(field("orgField"));
        QTRY_COMPARE(m_login->orgNames().size(), 26);
        QTRY_COMPARE(UiTest::find<DIYSelectView>(m_login, "orgList")->dataArr().size(), 26);
    }

    // Nothing is sent until the line, the organisation (with an id), the name and the password
    // are there.
    void missingInput_data()
    {
        QTest::addColumn<QByteArray>("orgList"); // empty: the demo list
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::newRow("no user name") << QByteArray() << ""
                                      << "123456";
        QTest::newRow("no password") << QByteArray() << "zhangwei"
                                     << "";
        QTest::newRow("nothing typed") << QByteArray() << ""
                                       << "";
        QTest::newRow("no organisation at all") << QByteArray(R"({"orgList":[]})") << "zhangwei"
                                                << "123456";
        QTest::newRow("organisation listed without id")
            << QByteArray(R"({"orgList":[{"orgName":"筹建中分公司"}]})") << "zhangwei"
            << "123456";
    }

    void missingInput()
    {
        QFETCH(QByteArray, orgList);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        if (!orgList.isEmpty())
            m_backend->script("personel/getOrgInfo", SandboxServer::json(orgList));
        open();
        QVERIFY(m_backend.waitForRequest("personel/getOrgInfo"));
        QTRY_VERIFY(orgList.isEmpty() ? !m_login->orgNames().isEmpty()
                                      : UserDefaults::standard().contains(StoredKey::orgDic));
        enter(userName, password);
        QElapsedTimer clock;
        clock.start();
        tapLogin();
        QVERIFY(UiTest::waitForHudText(QStringLiteral("信息不完整"), 2000, m_login));
        // The text stays as long as any outcome.
        const QString delay = UiTest::checkDelay(clock, qRound(OutcomeText::MinimumSeconds * 1000),
                                                 [this] { return !UiTest::hudShowing(m_login); });
        QVERIFY2(delay.isEmpty(), qPrintable(delay));
        QVERIFY(m_backend->requestsFor("pad/isLogin").isEmpty());
    }

    // A stored organisation that the list no longer has stays in the field and is sent by its
    // stored id; the back end's refusal shows and nothing is stored.
    void storedOrganisationNoLongerListed()
    {
        UserDefaults::standard().setString("朝阳营业部", StoredKey::userOrgName);
        UserDefaults::standard().setString("9900", StoredKey::userOrgId);
        openWithOrganisations();
        QCOMPARE(field("orgField")->title(), QStringLiteral("朝阳营业部"));
        enter("zhangwei", "123456");
        tapLogin();
        const auto request = m_backend.waitForRequest("pad/isLogin");
        QVERIFY(request);
        QCOMPARE(request->queryValue("orgId"), QStringLiteral("9900"));
        QVERIFY(UiTest::waitForHudText(QStringLiteral("所选组织机构不存在"), 3000, m_login));
        QCOMPARE(UserDefaults::standard().stringForKey(StoredKey::userOrgId), QStringLiteral("9900"));
        QVERIFY(!UserDefaults::standard().contains(StoredKey::userInfo));
    }

    // Typed text cannot add or cut a parameter: the name and password arrive as typed, and the
    // gesture screen gets the escaped name.
    void nameWithChineseAndAmpersand()
    {
        m_backend.scriptEnvelope("pad/isLogin", 1, "登录成功", QJsonArray {record("10231", "1100")});
        openWithOrganisations();
        const QString name = QStringLiteral("王 芳&orgId=1");
        const QString password = QStringLiteral("p&w+1 #");
        QVERIFY(signIn(name, password));
        const auto request = m_backend.waitForRequest("pad/isLogin");
        QVERIFY(request);
        QCOMPARE(request->queryValue("userName"), name);
        QCOMPARE(request->queryValue("workPwd"), password);
        QCOMPARE(request->queryValue("orgId"), QStringLiteral("1100"));
        QCOMPARE(request->queryValue("padSequenceNum"), Device::identifierForVendor());
        QVERIFY2(request->query.startsWith("userName=%E7%8E%8B%20%E8%8A%B3%26orgId%3D1&"), qPrintable(request->query));

        QCOMPARE(UserDefaults::standard().stringForKey(StoredKey::userName), name);
        QCOMPARE(UiTest::navigationStack(m_navi),
                 QStringList({"ViewController", "LoginViewController", "GestureStub"}));
        ViewController *gesture = m_navi->topViewController();
        QCOMPARE(gesture->property("type").toInt(), 1);
        QCOMPARE(gesture->property("userName").toString(), QueryString::escape(name));
    }

    // Anything but a status 1 with a record signs nobody in, stores nothing and says why.
    void notSignedIn_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << 200 << QByteArray(R"({"status":0,"statusInfo":"用户名或密码错误"})")
                                 << "用户名或密码错误";
        QTest::newRow("refused without text") << 200 << QByteArray(R"({"status":"3"})") << "请求出错";
        QTest::newRow("-1 is a refusal here")
            << 200 << QByteArray(R"({"status":-1,"statusInfo":"账号已停用"})") << "账号已停用";
        // The server's success text never shows while the user stays here.
        QTest::newRow("status 1, empty jsonData")
            << 200 << QByteArray(R"({"status":1,"statusInfo":"登录成功","jsonData":[]})") << "请求出错";
        QTest::newRow("status 1, no jsonData, no text") << 200 << QByteArray(R"({"status":1})") << "请求出错";
        QTest::newRow("status 1, record not an object")
            << 200 << QByteArray(R"({"status":1,"statusInfo":"登录成功","jsonData":["10231"]})") << "请求出错";
        QTest::newRow("no status")
            << 200 << QByteArray(R"({"statusInfo":"登录成功","jsonData":[{"userId":"10231","orgId":"1100"}]})")
            << "请求出错";
        QTest::newRow("unreadable status")
            << 200 << QByteArray(R"({"status":"成功","statusInfo":"登录成功","jsonData":[{"userId":"10231"}]})")
            << "请求出错";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>gateway</html>") << "请求出错";
        QTest::newRow("server error") << 502 << QByteArray("<html>502</html>") << "请求出错";
    }

    void notSignedIn()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        SandboxServer::ScriptedAnswer answer = SandboxServer::json(body, httpStatus);
        if (!body.startsWith('{'))
            answer.contentType = "text/html";
        m_backend->script("pad/isLogin", answer);
        openWithOrganisations();
        enter("zhangwei", "123456");
        tapLogin();
        // The text stays to be read: still there after the 0.3 s it used to last, gone at a tap.
        const QString readable = UiTest::checkReadable(shown, 300, m_login);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        verifyNothingStored();
        QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
        // The screen is ready for the next try.
        m_backend->clearScript("pad/isLogin");
        QVERIFY(signIn("zhangwei", "123456"));
    }

    // What a sign-in stores: the record with its nulls made empty texts (nested ones too), the
    // credentials and keys with their types, the password only in the keychain.
    void storedRecordAndKeys()
    {
        QJsonObject user = record("10231", "1100");
        user.insert("email", QJsonValue());
        user.insert("groups", QJsonArray {QJsonObject {{"groupId", "110002"}, {"leader", QJsonValue()}}});
        m_backend.scriptEnvelope("pad/isLogin", 1, "登录成功", QJsonArray {user});
        UserDefaults::standard().setString("888888", StoredKey::userPwd); // left by an older version
        AppDelegate::instance()->onMethod("bind", {{"app_id", "a-1"}, {"channel_id", "c-77"}, {"user_id", "u-5"}});
        QStringList log;
        Log::setSink([&](QtMsgType, const QString &, const QString &m) { log << m; });
        openWithOrganisations();
        const bool done = signIn("zhangwei", "123456");
        Log::setSink({});
        QVERIFY(done);

        UserDefaults::reloadForTesting(); // synchronised, not only in memory
        const UserDefaults &defaults = UserDefaults::standard();
        const QVariantMap info = defaults.dictionaryForKey(StoredKey::userInfo);
        QCOMPARE(info.value("userId").toString(), QStringLiteral("10231"));
        QCOMPARE(info.value("serverUrl").typeId(), int(QMetaType::QString));
        QCOMPARE(info.value("serverUrl").toString(), QStringLiteral(""));
        QCOMPARE(info.value("email").toString(), QStringLiteral(""));
        QCOMPARE(info.value("interServerUrl").toString(), QStringLiteral("http://10.0.0.8"));
        QCOMPARE(info.value("groups").toList().first().toMap().value("leader").toString(), QStringLiteral(""));
        QCOMPARE(info.size(), user.size());

        QCOMPARE(defaults.objectForKey(StoredKey::userName), QVariant(QStringLiteral("zhangwei")));
        QCOMPARE(defaults.objectForKey(StoredKey::userOrgName), QVariant(QStringLiteral("北京分公司")));
        QCOMPARE(defaults.objectForKey(StoredKey::userOrgId), QVariant(QStringLiteral("1100")));
        const QVariant autoLogin = defaults.objectForKey(StoredKey::autoLogin);
        QVERIFY(UserDefaults::isInteger(autoLogin));
        QCOMPARE(autoLogin.toLongLong(), 0);
        QVERIFY(!defaults.contains(StoredKey::userPwd));
        const Keychain::Result stored = Keychain::readBlocking(StoredKey::userPwd);
        QVERIFY(stored.ok());
        QCOMPARE(stored.item, (KeychainItem {"zhangwei", "123456"}));

        QVERIFY(log.contains(QStringLiteral("渠道：c-77")));
        QVERIFY(!log.join('\n').contains(QStringLiteral("123456")));
    }

    // Where a signed-in user goes: home with the user's own pattern, otherwise (no pattern,
    // another user's, or a forgotten one) to drawing a new one.
    void nextScreen_data()
    {
        QTest::addColumn<QString>("patternFor"); // null: no pattern stored
        QTest::addColumn<int>("forgotten");
        QTest::addColumn<bool>("home");
        const QString self = QueryString::escape(QStringLiteral("王芳"));
        QTest::newRow("pattern of this user") << self << 0 << true;
        QTest::newRow("pattern of another user") << "zhangwei" << 0 << false;
        QTest::newRow("pattern stored unescaped") << "王芳" << 0 << false;
        QTest::newRow("no pattern") << QString() << 0 << false;
        QTest::newRow("forgotten pattern") << self << 1 << false;
    }

    void nextScreen()
    {
        QFETCH(QString, patternFor);
        QFETCH(int, forgotten);
        QFETCH(bool, home);
        storePattern(patternFor);
        openWithOrganisations();
        QVERIFY(HandOver::set(m_login, "isForgetPwd", forgotten));
        QCOMPARE(m_login->isForgetPwd(), forgotten);
        // The demo user, against the demo back end.
        QVERIFY(signIn(QStringLiteral("王芳"), "666666"));
        QCOMPARE(m_backend->kept("signIn").last().value("userName").toString(), QStringLiteral("王芳"));
        if (home) {
            QVERIFY(AppDelegate::instance()->navi());
            QCOMPARE(Window::instance()->rootViewController(), AppDelegate::instance()->navi());
            QCOMPARE(UiTest::navigationStack(AppDelegate::instance()->navi()), QStringList {"HomeStub"});
        } else {
            QCOMPARE(UiTest::navigationStack(m_navi),
                     QStringList({"ViewController", "LoginViewController", "GestureStub"}));
            QCOMPARE(m_navi->topViewController()->property("type").toInt(), 1);
            QCOMPARE(m_navi->topViewController()->property("userName").toString(), QueryString::escape("王芳"));
            QVERIFY(!AppDelegate::instance()->navi());
        }
        const QVariantMap info = UserDefaults::standard().dictionaryForKey(StoredKey::userInfo);
        QCOMPARE(info.value("empName").toString(), QStringLiteral("王芳"));
        QCOMPARE(info.value("interServerUrl").toString(), m_backend->uploadUrl());
    }

    // Without the gesture screen the sign-in is stored and the screen stays.
    void noGestureScreen()
    {
        Storyboard::clearForTesting();
        Storyboard::registerScene(QStringLiteral("Login"), QStringLiteral("loginVc"),
                                  [] { return new LoginViewController; });
        openWithOrganisations();
        QVERIFY(signIn("zhangwei", "123456"));
        QCOMPARE(UiTest::navigationStack(m_navi), QStringList({"ViewController", "LoginViewController"}));
        QCOMPARE(UserDefaults::standard().stringForKey(StoredKey::userName), QStringLiteral("zhangwei"));
        QVERIFY(!UiTest::find<QPushButton>(m_login, "loginButton")->isHidden());
    }

    // A secret store that refuses the password, and then never answers the removal of the old
    // one, does not hold up the sign-in: the user goes on, and no old password is left behind
    // for the next start to use.
    void refusingKeychainDoesNotStall()
    {
        QVERIFY(Keychain::writeBlocking(StoredKey::userPwd, KeychainItem {"lisi", "old"}).ok());
        Keychain::failForTesting(Keychain::Operation::Write, StoredKey::userPwd, int(QKeychain::AccessDenied),
                                 "Cannot create an item in a locked collection");
        Keychain::failForTesting(Keychain::Operation::Remove, StoredKey::userPwd, int(QKeychain::AccessDenied),
                                 "Cannot delete an item in a locked collection", false);
        openWithOrganisations();
        const bool done = signIn("zhangwei", "123456");
        Keychain::clearFailuresForTesting();
        QVERIFY(done);
        QCOMPARE(UiTest::navigationStack(m_navi),
                 QStringList({"ViewController", "LoginViewController", "GestureStub"}));
        QCOMPARE(UserDefaults::standard().stringForKey(StoredKey::userName), QStringLiteral("zhangwei"));
        QVERIFY(!UserDefaults::standard().contains(StoredKey::userPwd));

        // When the store does answer, the old password goes.
        Keychain::failForTesting(Keychain::Operation::Write, StoredKey::userPwd, int(QKeychain::OtherError),
                                 "Unexpected reply");
        openWithOrganisations();
        QVERIFY(signIn("zhangwei", "123456"));
        Keychain::clearFailuresForTesting();
        QTRY_COMPARE(Keychain::readBlocking(StoredKey::userPwd).error, Keychain::Error::NotFound);
    }

    // A full disk: the sign-in works for this session, but the device cannot keep it. The user
    // is told before going on.
    void signInThatCannotBeStoredIsSaid()
    {
        QVERIFY(!Device::identifierForVendor().isEmpty()); // made while there is room
        openWithOrganisations();
        QSignalSpy done(m_login, &LoginViewController::signedIn);
        QPointer<AlertView> alert;
        {
            StoreTest::FileSizeLimit full(16);
            QVERIFY(full.active());
            enter("zhangwei", "123456");
            tapLogin();
            QTRY_COMPARE(AlertView::openAlerts().size(), 1);
            alert = AlertView::openAlerts().first();
        }
        QCOMPARE(alert->title(), QStringLiteral("登录信息未能保存"));
        QVERIFY2(alert->message().contains(QStringLiteral("本次登录可以继续使用")), qPrintable(alert->message()));
        UiTest::grab(Window::instance(), QStringLiteral("login-not-stored.png"));
        // Nothing goes on until the user has read it: the alert stands instead of going on.
        QCOMPARE(done.size(), 0);
        QCOMPARE(UiTest::navigationStack(m_navi), QStringList({"ViewController", "LoginViewController"}));

        UiTest::tap(UiTest::find<QPushButton>(alert, QStringLiteral("alertButton0")));
        QVERIFY(done.wait(5000));
        QCOMPARE(UiTest::navigationStack(m_navi),
                 QStringList({"ViewController", "LoginViewController", "GestureStub"}));
        // This session has its record; the file does not.
        QCOMPARE(UserDefaults::standard().stringForKey(StoredKey::userName), QStringLiteral("zhangwei"));
        const PropertyList::ReadResult onDisk = PropertyList::read(UserDefaults::filePath());
        QVERIFY(!onDisk.value.toMap().contains(StoredKey::userName));
    }

    // The password is filled in only while "autoLogin" is the number 0.
    void passwordPrefill_data()
    {
        QTest::addColumn<QVariant>("autoLogin");
        QTest::addColumn<QString>("password");
        QTest::newRow("autoLogin 0") << QVariant::fromValue<qint64>(0) << "123456";
        QTest::newRow("autoLogin 1") << QVariant::fromValue<qint64>(1) << "";
        QTest::newRow("autoLogin the text 0") << QVariant("0") << "";
        QTest::newRow("never signed in") << QVariant() << "";
    }

    void passwordPrefill()
    {
        QFETCH(QVariant, autoLogin);
        QFETCH(QString, password);
        UserDefaults::standard().setObject(autoLogin, StoredKey::autoLogin);
        UserDefaults::standard().setString("zhangwei", StoredKey::userName);
        QVERIFY(Keychain::writeBlocking(StoredKey::userPwd, KeychainItem {"zhangwei", "123456"}).ok());
        open();
        QCOMPARE(textField("nameField")->text(), QStringLiteral("zhangwei"));
        if (password.isEmpty())
            QVERIFY(UiTest::keychainSettled()); // a read the screen asked for has been answered
        QTRY_COMPARE(textField("pwdField")->text(), password);
        QCOMPARE(textField("pwdField")->echoMode(), QLineEdit::Password);
    }

    // The two lists: a choice fills its field, closing without one leaves both fields closed,
    // and the chosen organisation is the one sent.
    void lists()
    {
        openWithOrganisations();
        // The arrows as a field shows them.
        const auto shown = [](const char *name) {
            DIYSelectField reference;
            reference.setImage(Image::named(name));
            return reference.image().toImage();
        };
        const QImage closed = shown("down_dark0");
        const QImage open = shown("down_dark1");

        UiTest::tap(field("lineField"));
        auto *lineList = UiTest::find<DIYSelectView>(m_login, "lineList");
        QVERIFY(lineList && lineList->isVisible());
        QCOMPARE(lineList->tag(), LoginViewController::LineListTag);
        QCOMPARE(lineList->dataArr(), LoginViewController::lines());
        QCOMPARE(field("lineField")->image().toImage(), open);
        QListView *table = lineList->tableView();
        UiTest::tapAt(table->viewport(), table->visualRect(table->model()->index(1, 0)).center());
        QCOMPARE(field("lineField")->title(), QStringLiteral("通讯线路2"));
        QCOMPARE(field("lineField")->image().toImage(), closed);
        QVERIFY(!lineList->isVisible());

        UiTest::tap(field("orgField"));
        auto *orgList = UiTest::find<DIYSelectView>(m_login, "orgList");
        QVERIFY(orgList && orgList->isVisible());
        QVERIFY(orgList->isGrouped());
        UiTest::grab(Window::instance(), QStringLiteral("login-organisations.png"));
        table = orgList->tableView();
        QModelIndex shanghai;
        for (int r = 0; r < table->model()->rowCount() && !shanghai.isValid(); ++r)
            if (table->model()->index(r, 0).data().toString() == QStringLiteral("上海分公司"))
                shanghai = table->model()->index(r, 0);
        QVERIFY(shanghai.isValid());
        table->scrollTo(shanghai);
        UiTest::tapAt(table->viewport(), table->visualRect(shanghai).center());
        QCOMPARE(field("orgField")->title(), QStringLiteral("上海分公司"));

        // Closed from the backdrop: both arrows point down again.
        UiTest::tap(field("orgField"));
        QVERIFY(orgList->isVisible());
        UiTest::tapAt(orgList, QPoint(5, 5));
        QVERIFY(!orgList->isVisible());
        QCOMPARE(field("orgField")->image().toImage(), closed);
        QCOMPARE(field("lineField")->image().toImage(), closed);

        QVERIFY(signIn("lina", "888888"));
        QCOMPARE(m_backend.waitForRequest("pad/isLogin")->queryValue("orgId"), QStringLiteral("3100"));
        QCOMPARE(UserDefaults::standard().stringForKey(StoredKey::userOrgName), QStringLiteral("上海分公司"));
    }

    // The field being edited stays above the keyboard; Return walks from the name to the
    // password and then closes the keyboard.
    void keyboard()
    {
        openWithOrganisations();
        QVERIFY(QTest::qWaitForWindowActive(Window::instance()));
        DIYTextField *name = textField("nameField");
        DIYTextField *pwd = textField("pwdField");
        UiTest::tap(name);
        QVERIFY(name->hasFocus());
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(pwd->hasFocus());

        const int keyboardHeight = 500;
        const int bottom = pwd->geometry().bottom() + 1;
        const int overlap = bottom - (m_login->height() - keyboardHeight);
        QVERIFY(overlap > 0);
        m_login->keyboardLift()->keyboardDidShow(keyboardHeight);
        QTRY_COMPARE(m_login->y(), -overlap);
        QTest::keyClick(pwd, Qt::Key_Return);
        QVERIFY(!pwd->hasFocus());
        QCOMPARE(m_login->y(), 0);

        // A keyboard that leaves the field free moves nothing.
        UiTest::tap(name);
        m_login->keyboardLift()->keyboardDidShow(m_login->height() - name->geometry().bottom() - 10);
        QCOMPARE(m_login->keyboardLift()->liftedFrame().y(), 0.0);
        QCOMPARE(m_login->y(), 0);
    }

    void loadingStopsAttendance()
    {
        QObject target;
        AttendanceClock::start(60000, &target, [] {});
        QVERIFY(AttendanceClock::isRunning());
        open();
        QVERIFY(!AttendanceClock::isRunning());
    }

    // The sign-in scenes: the launch scene's segue reaches this screen; the sign-in navigation
    // after an expired sign-in reaches it through the launch decision, and after a log-out has it
    // pushed at once.
    void scenes()
    {
        auto *launch = qobject_cast<NavigationController *>(Storyboard::instantiate("Main", "WaitNavi"));
        Window::instance()->setRootViewController(launch);
        Window::instance()->makeKeyAndVisible();
        QTRY_COMPARE(UiTest::navigationStack(launch), QStringList({"WaitViewController", "LoginViewController"}));

        UserDefaults::standard().setInteger(0, StoredKey::autoLogin);
        exitToLogin(launch->topViewController());
        auto *expired = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        QVERIFY(expired);
        QCOMPARE(expired->sceneIdentifier(), QStringLiteral("loginNavi"));
        QTRY_COMPARE(UiTest::navigationStack(expired), QStringList({"WaitViewController", "LoginViewController"}));

        Window::destroyInstance();
        AppDelegate::instance()->loadHomeNavi();
        Window::instance()->makeKeyAndVisible();
        exitToLogin(AppDelegate::instance()->navi()->topViewController(), true);
        auto *loggedOut = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
        QVERIFY(loggedOut);
        QCOMPARE(UiTest::navigationStack(loggedOut), QStringList({"WaitViewController", "LoginViewController"}));
        QVERIFY(qobject_cast<LoginViewController *>(loggedOut->topViewController())->hidesBackButton());
    }
};

FIELDPAD_TEST_MAIN(TestLogin)
#include "tst_login.moc"
