// The change of password and the SMS-code screen, driven through their real widgets against the
// in-process back end: the checks before anything is sent, the request as it goes over the wire,
// the stored password after a success, the way back, the expired sign-in, refusals and failures,
// and the send button's countdown.
#include "AppDelegate.h"
#include "ChangePwdViewController.h"
#include "DIYTextField.h"
#include "Keychain.h"
#include "LoginViewController.h"
#include "MainScenes.h"
#include "MessageCodeViewController.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "SignedInScreenTest.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "SuccessMessage.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QElapsedTimer>
#include <QPushButton>

using TestUsers::Lina;
using TestUsers::WangFang;

class TestChangePwd : public SignedInScreenTest
{
    Q_OBJECT

public:
    // A fresh demo back end for each case: a change lasts for the rest of a sandbox's run. The
    // app's own scenes.
    TestChangePwd()
        : SignedInScreenTest(BackEnd::Demo, Scenes::WholeApp, [] {}, Lina)
    {
    }

private:
    NavigationController *m_navi = nullptr;
    ChangePwdViewController *m_screen = nullptr;

    void open()
    {
        // Reached from a screen of its own (the home screen's drawer), which stays when it goes.
        m_navi = new NavigationController(new ViewController);
        m_navi->pushViewController(new ViewController, false);
        Window::instance()->setRootViewController(m_navi);
        Window::instance()->makeKeyAndVisible();
        m_screen = qobject_cast<ChangePwdViewController *>(Storyboard::instantiate("Me", "changePwdVC"));
        QVERIFY(m_screen);
        m_navi->pushViewController(m_screen, false);
    }

    void enter(const QString &oldPwd, const QString &newPwd, const QString &check)
    {
        UiTest::type(m_screen->oldPwdTextField(), oldPwd);
        UiTest::type(m_screen->theNewPwdTextField(), newPwd);
        UiTest::type(m_screen->chectPwdTextField(), check);
    }

    void tapChange() { UiTest::tap(UiTest::find<QPushButton>(m_screen, "changeButton")); }

    QString storedPassword() { return Keychain::readBlocking(StoredKey::userPwd).item.value; }

private Q_SLOTS:
    void init()
    {
        SignedInScreenTest::init();
        AppDelegate::instance()->setNavi(nullptr);
    }

    // The first rule that holds names what is missing; nothing is sent.
    void checks_data()
    {
        QTest::addColumn<QString>("oldPwd");
        QTest::addColumn<QString>("newPwd");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "请输入原密码";
        QTest::newRow("old password missing") << ""
                                              << "n1"
                                              << "n1"
                                              << "请输入原密码";
        QTest::newRow("old only") << "888888"
                                  << ""
                                  << ""
                                  << "请输入新密码";
        QTest::newRow("no new password, confirmation typed") << "888888"
                                                             << ""
                                                             << "n1"
                                                             << "请输入新密码";
        QTest::newRow("no confirmation") << "888888"
                                         << "abc123"
                                         << ""
                                         << "请再次输入新密码以确认";
        QTest::newRow("confirmation one character off") << "888888"
                                                        << "abc123"
                                                        << "abc124"
                                                        << "确认密码与新密码不一致";
    }

    void checks()
    {
        QFETCH(QString, oldPwd);
        QFETCH(QString, newPwd);
        QFETCH(QString, check);
        QFETCH(QString, shown);
        open();
        enter(oldPwd, newPwd, check);
        QElapsedTimer since;
        since.start();
        tapChange();
        QVERIFY(UiTest::waitForHudText(shown, 1000, m_screen));
        // Readable as long as any outcome, then it goes.
        const QString delay = UiTest::checkDelay(since, qRound(OutcomeText::MinimumSeconds * 1000),
                                                 [this] { return !UiTest::hudShowing(m_screen); });
        QVERIFY2(delay.isEmpty(), qPrintable(delay));
        QTRY_VERIFY(UiTest::visibleHudText(m_screen).isNull());
        QVERIFY((*m_backend)->requestsFor("personnel/changePassword").isEmpty());
        QCOMPARE(m_navi->topViewController(), m_screen);
    }

    // The user name goes escaped (Chinese characters and all) and so do the passwords; the back
    // end takes the change, the stored password becomes the new one, and the screen goes back
    // once the message has been read.
    void success()
    {
        QVERIFY(TestUsers::signIn(WangFang, m_backend.get()));
        // A plain copy an older version kept beside the secret store: it must not outlive the change.
        UserDefaults::standard().setString(WangFang.password, StoredKey::userPwd);
        QVERIFY(UserDefaults::standard().synchronize());
        open();
        UiTest::grab(Window::instance(), QStringLiteral("change-password.png"));
        const QString newPwd = QStringLiteral("n&w 1+");
        enter(WangFang.password, newPwd, newPwd);
        QElapsedTimer clock;
        clock.start();
        tapChange();
        const auto request = m_backend->waitForRequest("personnel/changePassword");
        QVERIFY(request);
        QCOMPARE(request->query,
                 QStringLiteral("userId=11408&orgId=1100&userName=%E7%8E%8B%E8%8A%B3&originalpassword="
                                "666666&password=n%26w%201%2B&orgCode=1100&"));
        QVERIFY(UiTest::waitForHudText(QStringLiteral("密码修改成功"), 3000, m_screen));
        QCOMPARE(m_navi->topViewController(), m_screen);
        // The message stays its time, not less and not much more; the screen goes back once it
        // has faded, and not before.
        // (The overlay goes with the screen: it is followed by a guarded pointer.)
        const QPointer<ProgressHud> hud = UiTest::find<ProgressHud>(m_screen, "ProgressHud");
        QVERIFY(hud);
        const QString delay = UiTest::checkDelay(clock, qRound(SuccessMessage::Seconds * 1000),
                                                 [hud] { return !hud || !hud->isShowing(); });
        QVERIFY2(delay.isEmpty(), qPrintable(delay));
        QTRY_COMPARE(m_navi->viewControllers().size(), 2);
        QTRY_COMPARE(storedPassword(), newPwd);
        QCOMPARE(Keychain::readBlocking(StoredKey::userPwd).item.account, WangFang.userName);
        // The record and everything else stay as they were.
        QCOMPARE(UserDefaults::standard().dictionaryForKey(StoredKey::userInfo).value("userId").toString(),
                 QStringLiteral("11408"));
        QVERIFY(!UserDefaults::standard().contains(StoredKey::userPwd));
        UserDefaults::reloadForTesting(); // gone from the file too
        QVERIFY(!UserDefaults::standard().contains(StoredKey::userPwd));

        // The next sign-in screen offers the new password, which the back end now takes.
        auto *login = qobject_cast<LoginViewController *>(Storyboard::instantiate("Login", "loginVc"));
        m_navi->pushViewController(login, false);
        auto *pwdField = UiTest::find<DIYTextField>(login, "pwdField");
        QTRY_COMPARE(pwdField->text(), newPwd);
        QTRY_VERIFY(!login->orgNames().isEmpty());
        UiTest::tap(UiTest::find<QPushButton>(login, "loginButton"));
        QVERIFY(m_backend->waitForRequest("pad/isLogin"));
        QTRY_COMPARE(UserDefaults::standard().dictionaryForKey(StoredKey::userInfo).value("empName").toString(),
                     QStringLiteral("王芳"));
    }

    // Back before the second is over: the screen does not pop the one the user went back to.
    void leftBeforeGoingBack()
    {
        open();
        enter(Lina.password, "n1", "n1");
        tapChange();
        QVERIFY(UiTest::waitForHudText(QStringLiteral("密码修改成功"), 3000, m_screen));
        UiTest::tap(m_navi->navigationBar()->backButton());
        QCOMPARE(m_navi->viewControllers().size(), 2);
        // The message's time has passed: the screen did not pop the one the user went back to.
        UiTest::waitForTimersDue(qRound(SuccessMessage::Seconds * 1000));
        QCOMPARE(m_navi->viewControllers().size(), 2);
        QCOMPARE(Window::instance()->rootViewController(), m_navi);
        QTRY_COMPARE(storedPassword(), QStringLiteral("n1"));
    }

    // An expired sign-in leads to the sign-in, over this screen, and still shows the text.
    void expired()
    {
        (*m_backend)->setSignedIn(Lina.userId, false);
        open();
        enter(Lina.password, "n1", "n1");
        tapChange();
        QTRY_VERIFY(Window::instance()->presentedViewControllers().size() == 1);
        QCOMPARE(Window::instance()->topmostViewController()->sceneIdentifier(), QStringLiteral("loginNavi"));
        QCOMPARE(UserDefaults::standard().integerForKey(StoredKey::autoLogin), 1);
        QVERIFY(!AppDelegate::instance()->navi());
        QVERIFY(UiTest::waitForHudText(QStringLiteral("登录已失效，请重新登录"), 2000, m_screen));
        QCOMPARE(storedPassword(), Lina.password);
    }

    // A refusal or a failure leaves the user on the screen with the fields as typed and the
    // stored password as it was.
    void notChanged_data()
    {
        QTest::addColumn<QString>("oldPwd");
        QTest::addColumn<int>("httpStatus"); // 0: the demo back end answers
        QTest::addColumn<QString>("shown");
        QTest::newRow("wrong old password") << "12345" << 0 << "原密码错误";
        QTest::newRow("server error") << "888888" << 500 << "请求出错";
    }

    void notChanged()
    {
        QFETCH(QString, oldPwd);
        QFETCH(int, httpStatus);
        QFETCH(QString, shown);
        if (httpStatus)
            (*m_backend)->script("personnel/changePassword", SandboxServer::errorPage(httpStatus));
        open();
        enter(oldPwd, "n1", "n1");
        tapChange();
        // Read at leisure: still there after the half second it used to last, gone at a tap.
        const QString readable = UiTest::checkReadable(shown, 500, m_screen);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        QCOMPARE(m_navi->topViewController(), m_screen);
        QCOMPARE(m_screen->oldPwdTextField()->text(), oldPwd);
        QCOMPARE(m_screen->theNewPwdTextField()->text(), QStringLiteral("n1"));
        QCOMPARE(storedPassword(), Lina.password);
    }

    // The send button counts down from 10 with two digits, ignores touches meanwhile, and is
    // itself again after the last second.
    void countdown()
    {
        auto *screen = new MessageCodeViewController;
        Window::instance()->setRootViewController(new NavigationController(screen));
        Window::instance()->makeKeyAndVisible();
        QPushButton *send = screen->sendButton();
        QCOMPARE(send->text(), QStringLiteral("发送验证码"));

        screen->setTickInterval(3600 * 1000); // the test ticks by hand
        UiTest::tap(send);
        QCOMPARE(send->text(), QStringLiteral("10秒后重新发送"));
        QVERIFY(!send->isEnabled());
        UiTest::grab(Window::instance(), QStringLiteral("message-code.png"));
        UiTest::tap(send);
        QCOMPARE(send->text(), QStringLiteral("10秒后重新发送"));
        for (int second = 9; second >= 1; --second) {
            screen->tick();
            QCOMPARE(send->text(), QStringLiteral("%1秒后重新发送").arg(second, 2, 10, QLatin1Char('0')));
            QVERIFY(!send->isEnabled());
        }
        screen->tick();
        QCOMPARE(send->text(), QStringLiteral("发送验证码"));
        QVERIFY(send->isEnabled());
        QVERIFY(!screen->isCounting());

        // Driven by its own timer, the same count runs out by itself.
        screen->setTickInterval(5);
        UiTest::tap(send);
        QVERIFY(screen->isCounting());
        QTRY_COMPARE_WITH_TIMEOUT(send->text(), QStringLiteral("发送验证码"), 2000);
        QVERIFY(send->isEnabled());
        QVERIFY(!screen->isCounting());
    }
};

FIELDPAD_TEST_MAIN(TestChangePwd)
#include "tst_changepwd.moc"
