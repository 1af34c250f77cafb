// Attendance reporting against the in-process back end: the interval answer and the timer it
// starts, what a report carries (position, distance, escaped names), no report before the first
// position, one timer for the process, and the ends of reporting (a sign-in screen loading, the
// app ending, log-out) with the signing-in screen kept alive exactly as long as its timer.
#include "AppDelegate.h"
#include "AttendanceClock.h"
#include "AttendanceReporter.h"
#include "BackEndTest.h"
#include "ExitToLogin.h"
#include "LocationManager.h"
#include "LogWatch.h"
#include "NavigationController.h"
#include "Paths.h"
#include "ShellStubs.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QScopeGuard>

namespace {

constexpr int MinuteMs = 40; // a test minute: "collectTime" 5 ticks every 200 ms
const QGeoCoordinate Office(39.9087, 116.3975);

// The sign-in screen stops the attendance timer when it loads, as every sign-in screen does.
class ClockStopLoginStub : public ViewController
{
    Q_OBJECT
protected:
    void viewDidLoad() override { AttendanceClock::stop(); }
};

QGeoPositionInfo fix(const QGeoCoordinate &coordinate)
{
    return QGeoPositionInfo(coordinate, QDateTime::currentDateTimeUtc());
}

QGeoCoordinate north(const QGeoCoordinate &from, double metres)
{
    return from.atDistanceAndAzimuth(metres, 0);
}

QJsonObject collectTime(const QJsonValue &value)
{
    if (value.isUndefined())
        return {};
    return {{QStringLiteral("collectTime"), value}};
}

} // namespace

class TestAttendance : public BackEndTest
{
    Q_OBJECT

public:
    // Its own user, not a demo one: see init().
    TestAttendance()
        : BackEndTest(BackEnd::Scripted)
    {
    }

private:
    void scriptInterval(const QJsonValue &minutes, int status = 1)
    {
        m_backend.scriptEnvelope("taskManage/getPosition", status, "查询成功", QJsonArray{}, collectTime(minutes));
    }

    // Starts reporting for reporter and waits for its timer.
    bool startReporting(AttendanceReporter *reporter)
    {
        reporter->getPosition();
        return QTest::qWaitFor([reporter] { return reporter->isReporting(); }, 5000);
    }

    int attendanceRequests()
    {
        return int(m_backend.server().requestsFor("personel/saveEmpAttendance").size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        BackEndTest::initTestCase();
        AttendanceReporter::setMinuteMsForTesting(MinuteMs);
        Storyboard::registerScene("Login", "loginVc", [] { return new ClockStopLoginStub; });
        Storyboard::registerScene("Login", "loginNavi",
                                  [] { return new NavigationController(new ClockStopLoginStub); });
        Storyboard::registerScene("Home", "HomeNavi", [] { return new NavigationController(new HomeStub); });
    }

    void init()
    {
        BackEndTest::init();
        Window::destroyInstance();
        AppDelegate::instance()->setNavi(nullptr);
        scriptInterval(5);
        m_backend.scriptEnvelope("personel/saveEmpAttendance", 1, "考勤信息保存成功");
        UserDefaults::standard().setObject(QVariantMap {{"userId", "u1"},
                                                        {"orgId", "1100"},
                                                        {"empName", "张三"},
                                                        {"orgName", "北京分公司 & 二部"},
                                                        {"userAccount", "zhangsan"}},
                                           StoredKey::userInfo);
    }

    void cleanup() { AttendanceClock::stop(); }

    void interval_data()
    {
        QTest::addColumn<QJsonValue>("collectTime");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("timerMs"); // 0: no timer

        QTest::newRow("number") << QJsonValue(5) << 1 << 5 * MinuteMs;
        QTest::newRow("text") << QJsonValue("5") << 1 << 5 * MinuteMs;
        QTest::newRow("fraction counts whole minutes") << QJsonValue(2.5) << 1 << 2 * MinuteMs;
        QTest::newRow("zero") << QJsonValue(0) << 1 << 0;
        QTest::newRow("negative") << QJsonValue(-3) << 1 << 0;
        QTest::newRow("not a number") << QJsonValue("five") << 1 << 0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 1 << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 1 << 0;
        QTest::newRow("refused") << QJsonValue(5) << 0 << 0;
        QTest::newRow("expired sign-in") << QJsonValue(5) << -1 << 0;
    }

    void interval()
    {
        QFETCH(QJsonValue, collectTime);
        QFETCH(int, status);
        QFETCH(int, timerMs);
        scriptInterval(collectTime, status);
        Window::instance()->makeKeyAndVisible();
        LogWatch log;

        QObject owner;
        auto *reporter = new AttendanceReporter(&owner);
        reporter->getPosition();
        const auto request = m_backend.waitForRequest("taskManage/getPosition");
        QVERIFY(request);
        // The request layer closes a query without parameters with "&".
        QCOMPARE(request->query, QStringLiteral("userId=u1&orgId=1100&orgCode=1100&"));
        if (timerMs) {
            QTRY_VERIFY(AttendanceClock::isRunning());
            QCOMPARE(AttendanceClock::intervalMs(), timerMs);
            QVERIFY(reporter->isReporting());
            QVERIFY(reporter->currentLocationManager());
            QCOMPARE(reporter->currentLocationManager()->distanceFilter(), 50.0);
        } else {
            // The answer has been read and turned down.
            QVERIFY(QTest::qWaitFor([&log] {
                return log.count(QStringLiteral("attendance interval refused"))
                    + log.count(QStringLiteral("attendance not started")) > 0;
            }, 5000));
            QVERIFY(!AttendanceClock::isRunning());
            QVERIFY(!reporter->isReporting());
            QVERIFY(!reporter->currentLocationManager());
            // Not even an expired sign-in is acted on here.
            QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
        }
    }

    // The first report one interval after the interval arrives, not at once; the next one an
    // interval later. Reports are counted as the timer makes them, not as the back end gets them.
    void firstReportAfterOneInterval()
    {
        int reports = 0;
        Log::setSink([&](QtMsgType, const QString &, const QString &message) {
            if (message == QStringLiteral("开始提交了"))
                ++reports;
        });
        const auto unhook = qScopeGuard([] { Log::setSink({}); });
        QObject owner;
        auto *reporter = new AttendanceReporter(&owner);
        reporter->locationManager(nullptr, fix(Office), QGeoPositionInfo());
        QElapsedTimer clock;
        clock.start();
        reporter->getPosition();
        QVERIFY(QTest::qWaitFor([] { return AttendanceClock::isRunning(); }, 5000));
        QString delay = UiTest::checkDelay(clock, 5 * MinuteMs, [&] { return reports >= 1; });
        QVERIFY2(delay.isEmpty(), qPrintable(delay));
        delay = UiTest::checkDelay(clock, 2 * 5 * MinuteMs, [&] { return reports >= 2; });
        QVERIFY2(delay.isEmpty(), qPrintable(delay));
        QVERIFY(m_backend.waitForRequest("personel/saveEmpAttendance", 2000));
    }

    // What travels: the names escaped, the position with five decimals, the distance since the
    // last report (none for the first, none for an unchanged position) - also across a report
    // that failed.
    void reportsCarryPositionAndDistance()
    {
        QObject owner;
        auto *reporter = new AttendanceReporter(&owner);
        const QGeoCoordinate far = north(Office, 250);
        const QGeoCoordinate farther = north(far, 80);

        reporter->locationManager(nullptr, fix(Office), QGeoPositionInfo());
        reporter->getUserLoacation();
        auto report = m_backend.waitForRequest("personel/saveEmpAttendance");
        QVERIFY(report);
        QCOMPARE(report->query,
                 QStringLiteral("userId=u1&userName=%E5%BC%A0%E4%B8%89&orgId=1100"
                                "&orgName=%E5%8C%97%E4%BA%AC%E5%88%86%E5%85%AC%E5%8F%B8%20%26%20%E4%BA%8C%E9%83%A8"
                                "&gpsLatitude=39.90870&gpsLongitude=116.39750&distance=0.000000&attendanceType=2"
                                "&orgCode=1100&"));

        reporter->getUserLoacation();
        report = m_backend.waitForRequest("personel/saveEmpAttendance");
        QVERIFY(report);
        QCOMPARE(report->queryValue("distance"), QStringLiteral("0.000000"));

        reporter->locationManager(nullptr, fix(far), fix(Office));
        reporter->getUserLoacation();
        report = m_backend.waitForRequest("personel/saveEmpAttendance");
        QVERIFY(report);
        QVERIFY(qAbs(report->queryValue("distance").toDouble() - 250.0) < 0.001);
        QCOMPARE(report->queryValue("distance"), QString::number(Office.distanceTo(far), 'f', 6));

        // A report the server fails is not sent again; the next one counts from its position.
        m_backend->script("personel/saveEmpAttendance", SandboxServer::errorPage(500));
        reporter->getUserLoacation();
        QVERIFY(m_backend.waitForRequest("personel/saveEmpAttendance"));
        m_backend.scriptEnvelope("personel/saveEmpAttendance", 1, "考勤信息保存成功");
        reporter->locationManager(nullptr, fix(farther), fix(far));
        reporter->getUserLoacation();
        report = m_backend.waitForRequest("personel/saveEmpAttendance");
        QVERIFY(report);
        QCOMPARE(report->queryValue("distance"), QString::number(far.distanceTo(farther), 'f', 6));
        QCOMPARE(report->queryValue("gpsLatitude"), QString::number(farther.latitude(), 'f', 5));
        QCOMPARE(attendanceRequests(), 5); // the failed one was not sent again
    }

    void noReportBeforeTheFirstFix()
    {
        LogWatch log;
        QObject owner;
        auto *reporter = new AttendanceReporter(&owner);
        QVERIFY(startReporting(reporter));
        QVERIFY(log.waitFor(QStringLiteral("attendance report skipped: no position yet"), 3));
        QCOMPARE(attendanceRequests(), 0);

        reporter->locationManager(nullptr, fix(north(Office, 1000)), QGeoPositionInfo());
        const auto report = m_backend.waitForRequest("personel/saveEmpAttendance", 2000);
        QVERIFY(report);
        // The first report measures nothing, not the way from latitude 0, longitude 0.
        QCOMPARE(report->queryValue("distance"), QStringLiteral("0.000000"));
    }

    // Two sign-ins answered back to back: one timer, the later one; the earlier reporter stops
    // its location updates.
    void laterIntervalReplacesTheTimer()
    {
        QObject firstOwner, secondOwner;
        auto *first = new AttendanceReporter(&firstOwner);
        auto *second = new AttendanceReporter(&secondOwner);
        first->locationManager(nullptr, fix(Office), QGeoPositionInfo());
        second->locationManager(nullptr, fix(north(Office, 500)), QGeoPositionInfo());
        QVERIFY(startReporting(first));
        scriptInterval(3);
        QVERIFY(startReporting(second));

        QVERIFY(!first->isReporting());
        QVERIFY(!first->currentLocationManager());
        QCOMPARE(AttendanceClock::intervalMs(), 3 * MinuteMs);
        QVERIFY(m_backend.waitForRequest("personel/saveEmpAttendance", 2000));
        QVERIFY(m_backend.waitForRequest("personel/saveEmpAttendance", 2000));
        for (const auto &report : m_backend->requestsFor("personel/saveEmpAttendance"))
            QCOMPARE(report.queryValue("gpsLatitude"), QString::number(north(Office, 500).latitude(), 'f', 5));
    }

    // The signing-in screen leaves the window as soon as home is shown; it lives on while its
    // timer runs, and goes when reporting ends, however it ends.
    void reportingEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a sign-in screen loads") << "signIn";
        QTest::newRow("the app ends") << "terminate";
        QTest::newRow("log-out") << "logOut";
    }

    void reportingEnds()
    {
        QFETCH(QString, how);
        Window *window = Window::instance();
        auto *signIn = new NavigationController(new ViewController);
        QPointer<ViewController> screen = signIn->topViewController();
        window->setRootViewController(signIn);
        window->makeKeyAndVisible();

        auto *reporter = new AttendanceReporter(screen);
        reporter->locationManager(nullptr, fix(Office), QGeoPositionInfo());
        reporter->getPosition();
        // Home replaces the sign-in before the interval has come back.
        AppDelegate::instance()->loadHomeNavi();
        QVERIFY(QTest::qWaitFor([&] { return screen && reporter->isReporting(); }, 5000));
        QVERIFY(m_backend.waitForRequest("personel/saveEmpAttendance", 2000));
        QVERIFY(screen); // kept by its timer, away from the window
        QVERIFY(!screen->isInWindowHierarchy());
        QPointer<LocationManager> location = reporter->currentLocationManager();
        QVERIFY(location);

        if (how == "signIn") {
            auto *login = new ClockStopLoginStub;
            login->loadViewIfNeeded();
            delete login;
        } else if (how == "terminate") {
            AppDelegate::instance()->applicationWillTerminate();
        } else {
            exitToLogin(AppDelegate::instance()->navi()->topViewController(), true);
            QVERIFY(qobject_cast<NavigationController *>(window->topmostViewController()));
        }
        QVERIFY(!AttendanceClock::isRunning());
        QTRY_VERIFY(location.isNull());
        QTRY_VERIFY(screen.isNull());
        const int sent = attendanceRequests();
        // Had the timer gone on, it would have reported three times by now.
        UiTest::waitForTimersDue(3 * 5 * MinuteMs);
        QCOMPARE(attendanceRequests(), sent);
    }

    // A screen deleted outright while it reports takes its timer and location updates along.
    void screenDeletedWhileReporting()
    {
        auto *screen = new ViewController;
        Window::instance()->setRootViewController(screen);
        Window::instance()->makeKeyAndVisible();
        auto *reporter = new AttendanceReporter(screen);
        reporter->locationManager(nullptr, fix(Office), QGeoPositionInfo());
        QVERIFY(startReporting(reporter));
        QPointer<LocationManager> location = reporter->currentLocationManager();
        delete screen;
        QVERIFY(!AttendanceClock::isRunning());
        QVERIFY(location.isNull());
        const int sent = attendanceRequests();
        // Had the timer gone on, it would have reported twice by now.
        UiTest::waitForTimersDue(2 * 5 * MinuteMs);
        QCOMPARE(attendanceRequests(), sent);
    }

    // An interval asked for by a session that has ended (log-out while it was out) starts nothing:
    // the request gives up with its session, or its late answer is dropped.
    void intervalAfterLogOutStartsNothing()
    {
        SandboxServer::ScriptedAnswer slow
            = SandboxServer::json(SandboxServer::envelope(1, "查询成功", QJsonArray{}, collectTime(5)));
        slow.delayMs = 300;
        m_backend->script("taskManage/getPosition", slow);
        Window::instance()->makeKeyAndVisible();
        AppDelegate::instance()->loadHomeNavi();

        LogWatch log;
        QObject owner;
        auto *reporter = new AttendanceReporter(&owner);
        reporter->locationManager(nullptr, fix(Office), QGeoPositionInfo());
        reporter->getPosition();
        QVERIFY(m_backend.waitForRequest("taskManage/getPosition"));
        exitToLogin(AppDelegate::instance()->navi()->topViewController(), true);
        QTRY_VERIFY(log.count(QStringLiteral("refreshes of an ended session given up"))
                    + log.count(QStringLiteral("attendance interval arrived after the session ended")) > 0);
        // Past the time the answer would have taken: a wait that only proves nothing starts.
        UiTest::waitForTimersDue(400);
        QVERIFY(!AttendanceClock::isRunning());
        QVERIFY(!reporter->isReporting());
        QCOMPARE(attendanceRequests(), 0);
    }

    // The configured replay file feeds the reports through the location manager.
    void replayedPositionsAreReported()
    {
        const QString track = Paths::home() + QStringLiteral("/walk.nmea");
        QFile nmea(track);
        QVERIFY(nmea.open(QIODevice::WriteOnly | QIODevice::Truncate));
        nmea.write("$GPRMC,013000.00,A,3954.5233,N,11623.8499,E,11.7,90.0,200524,,,A*54\r\n");
        nmea.close();
        QFile configFile(m_backend.configPath());
        QVERIFY(configFile.open(QIODevice::ReadOnly));
        const QByteArray original = configFile.readAll();
        configFile.close();
        QJsonObject config = QJsonDocument::fromJson(original).object();
        config.insert(QStringLiteral("nmeaFile"), track);
        QSaveFile write(m_backend.configPath());
        QVERIFY(write.open(QIODevice::WriteOnly));
        write.write(QJsonDocument(config).toJson());
        QVERIFY(write.commit());
        Config::reload();
        auto restore = qScopeGuard([&] {
            QSaveFile back(m_backend.configPath());
            if (back.open(QIODevice::WriteOnly) && back.write(original) >= 0)
                back.commit();
            Config::reload();
        });

        QObject owner;
        auto *reporter = new AttendanceReporter(&owner);
        QVERIFY(startReporting(reporter));
        const auto report = m_backend.waitForRequest("personel/saveEmpAttendance", 3000);
        QVERIFY(report);
        QCOMPARE(report->queryValue("gpsLatitude"), QStringLiteral("39.90872"));
        QCOMPARE(report->queryValue("gpsLongitude"), QStringLiteral("116.39750"));
    }
};

FIELDPAD_TEST_MAIN(TestAttendance)
#include "tst_attendance.moc"
