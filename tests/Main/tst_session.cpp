// The session: its states through sign-in, expiry and log-out, what an ended session writes, and
// what of the shell follows it (the home navigation, attendance), without any screen calling them.
#include "AppDelegate.h"
#include "AttendanceClock.h"
#include "NavigationController.h"
#include "Session.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QSignalSpy>

namespace {

class SessionHomeStub : public ViewController
{
    Q_OBJECT
};

using State = Session::State;

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        UiTest::resetScreens();
        Storyboard::replaceSceneForTesting("Home", "HomeNavi", [] { return new NavigationController(new SessionHomeStub); });
        Session::instance()->signOut();
        UiTest::clearUserDefaults();
    }

    void cleanup() { AttendanceClock::stop(); }

    void transitions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<State>("state");
        QTest::addColumn<QList<State>>("changes"); // every stateChanged
        QTest::addColumn<int>("began");
        QTest::addColumn<QList<State>>("ended"); // every ended

        QTest::newRow("sign-in") << QStringList {"begin"} << State::SignedIn << QList<State> {State::SignedIn} << 1
                                 << QList<State> {};
        QTest::newRow("expiry") << QStringList {"begin", "expire"} << State::Expired
                                << QList<State> {State::SignedIn, State::Expired} << 1 << QList<State> {State::Expired};
        QTest::newRow("log-out") << QStringList {"begin", "signOut"} << State::SignedOut
                                 << QList<State> {State::SignedIn, State::SignedOut} << 1
                                 << QList<State> {State::SignedOut};
        QTest::newRow("signed in again after expiry")
            << QStringList {"begin", "expire", "begin"} << State::SignedIn
            << QList<State> {State::SignedIn, State::Expired, State::SignedIn} << 2 << QList<State> {State::Expired};
        // A second sign-in is a new session for what follows it, though the state stays.
        QTest::newRow("two sign-ins") << QStringList {"begin", "begin"} << State::SignedIn
                                      << QList<State> {State::SignedIn} << 2 << QList<State> {};
        // Several answers may expire at once: each one ends the session for its listeners.
        QTest::newRow("expired twice") << QStringList {"begin", "expire", "expire"} << State::Expired
                                       << QList<State> {State::SignedIn, State::Expired} << 1
                                       << QList<State> {State::Expired, State::Expired};
        QTest::newRow("expiry without a session")
            << QStringList {"expire"} << State::Expired << QList<State> {State::Expired} << 0
            << QList<State> {State::Expired};
        QTest::newRow("log-out after expiry") << QStringList {"begin", "expire", "signOut"} << State::SignedOut
                                              << QList<State> {State::SignedIn, State::Expired, State::SignedOut} << 1
                                              << QList<State> {State::Expired, State::SignedOut};
    }

    void transitions()
    {
        QFETCH(QStringList, steps);
        QFETCH(State, state);
        QFETCH(QList<State>, changes);
        QFETCH(int, began);
        QFETCH(QList<State>, ended);

        Session *session = Session::instance();
        QCOMPARE(session->state(), State::SignedOut);
        QSignalSpy changedSpy(session, &Session::stateChanged);
        QSignalSpy beganSpy(session, &Session::began);
        QSignalSpy endedSpy(session, &Session::ended);
        for (const QString &step : steps) {
            if (step == "begin")
                session->begin();
            else if (step == "expire")
                session->expire();
            else
                session->signOut();
        }
        QCOMPARE(session->state(), state);
        QCOMPARE(session->isSignedIn(), state == State::SignedIn);
        QList<State> seenChanges;
        for (const QList<QVariant> &signal : changedSpy)
            seenChanges << signal.first().value<State>();
        QCOMPARE(seenChanges, changes);
        QCOMPARE(beganSpy.size(), began);
        QList<State> seenEnds;
        for (const QList<QVariant> &signal : endedSpy)
            seenEnds << signal.first().value<State>();
        QCOMPARE(seenEnds, ended);
    }

    // An ended session asks for the password at the next start: "autoLogin" 1, on disk at once.
    // A sign-in writes nothing: the password sign-in stores its own keys, the pattern none.
    void endWritesAutoLogin_data()
    {
        QTest::addColumn<bool>("expire");
        QTest::newRow("expiry") << true;
        QTest::newRow("log-out") << false;
    }

    void endWritesAutoLogin()
    {
        QFETCH(bool, expire);
        UserDefaults::standard().setInteger(0, StoredKey::autoLogin);
        QVERIFY(UserDefaults::standard().synchronize());
        Session::instance()->begin();
        QCOMPARE(UserDefaults::standard().integerForKey(StoredKey::autoLogin), 0);

        if (expire)
            Session::instance()->expire();
        else
            Session::instance()->signOut();
        UserDefaults::reloadForTesting();
        const QVariant autoLogin = UserDefaults::standard().objectForKey(StoredKey::autoLogin);
        QVERIFY(UserDefaults::isInteger(autoLogin));
        QCOMPARE(autoLogin.toLongLong(), 1);
    }

    // The shell lets go of the session's home navigation and attendance by itself.
    void shellFollowsTheEnd_data() { endWritesAutoLogin_data(); }

    void shellFollowsTheEnd()
    {
        QFETCH(bool, expire);
        Window::instance()->makeKeyAndVisible();
        Session::instance()->begin();
        AppDelegate::instance()->loadHomeNavi();
        QVERIFY(AppDelegate::instance()->navi());
        QObject owner;
        int stops = 0;
        AttendanceClock::start(
            60000, &owner, [] {}, [&stops] { ++stops; });
        const quint64 attendanceSession = AttendanceClock::session();

        // A new sign-in leaves both alone.
        Session::instance()->begin();
        QVERIFY(AppDelegate::instance()->navi());
        QVERIFY(AttendanceClock::isRunning());

        if (expire)
            Session::instance()->expire();
        else
            Session::instance()->signOut();
        QVERIFY(!AppDelegate::instance()->navi());
        QVERIFY(!AttendanceClock::isRunning());
        QCOMPARE(stops, 1);
        // An interval asked for before the end cannot start reporting for the next session.
        QVERIFY(AttendanceClock::session() != attendanceSession);
    }
};

FIELDPAD_TEST_MAIN(TestSession)
#include "tst_session.moc"
