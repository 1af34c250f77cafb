/*
 * Reports attendance for a sign-in screen. getPosition asks the back end for the interval. A
 * successful answer starts reporting only if it arrives in the same clock session it was asked in
 * and holds a usable interval. startReporting puts the shared AttendanceClock on this reporter,
 * holds the owning screen and starts location updates. Each fix replaces m_newest, and each tick
 * sends that fix with the distance from the last report. The clock's onStop runs stopReporting,
 * which ends location updates and releases the screen.
 */
#include "AttendanceReporter.h"

#include "AnswerEnvelope.h"
#include "AttendanceClock.h"
#include "Config.h"
#include "LocationManager.h"
#include "Log.h"
#include "NetworkAgent.h"
#include "QueryString.h"
#include "SiteLocation.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

constexpr int MinuteMs = 60 * 1000;
// The length of one interval minute; only setMinuteMsForTesting changes it.
int s_minuteMs = MinuteMs;

// The screen that owns the reporter: the owner itself, or the screen it sits in.
ViewController *owningScreen(QObject *owner)
{
    // Walks up the parent chain, so a reporter owned by a child of a screen still finds that
    // screen.
    for (QObject *o = owner; o; o = o->parent())
        if (auto *screen = qobject_cast<ViewController *>(o))
            return screen;
    return nullptr;
}

} // namespace

AttendanceReporter::AttendanceReporter(QObject *owner) : QObject(owner)
{
}

AttendanceReporter::~AttendanceReporter() = default;

void AttendanceReporter::setMinuteMsForTesting(int ms)
{
    // Zero or a negative value restores the real minute: setMinuteMsForTesting(0) gives 60000.
    s_minuteMs = ms > 0 ? ms : MinuteMs;
}

int AttendanceReporter::intervalMinutes(const QJsonValue &collectTime)
{
    double minutes = 0;
    if (collectTime.isDouble()) {
        minutes = collectTime.toDouble();
    } else if (collectTime.isString()) {
        bool ok = false;
        // Numeric text may carry spaces, so " 5 " gives 5; text that is not a number gives 0.
        minutes = collectTime.toString().trimmed().toDouble(&ok);
        if (!ok)
            return 0;
    } else {
        return 0;
    }
    // Values under one minute are refused, so "0.5" gives 0, while "5.9" truncates to 5; NaN and
    // infinities give 0, and a huge value is capped at the int maximum.
    if (!std::isfinite(minutes) || minutes < 1)
        return 0;
    // Whole minutes, as the back end means them ("5", 5, 5.0).
    return int(qMin<double>(std::trunc(minutes), std::numeric_limits<int>::max()));
}

void AttendanceReporter::getPosition()
{
    const UserRecord user = UserRecord::stored();
    // Without a stored user nothing is asked for and no timer starts.
    if (user.isEmpty()) {
        qCWarning(lcApp).noquote() << "attendance interval not requested: no signed-in user record";
        return;
    }
    const QString orgId = user.orgId();
    const QString path = QueryString::format(QStringLiteral("taskManage/getPosition?userId=%@&orgId=%@&orgCode=%@"),
                                             {user.userId(), orgId, orgId});

    // The sign-in screen leaves the window while this is out; it stays until the answer is in.
    ViewController *screen = owningScreen(parent());
    // Both callbacks capture the hold, so the screen is kept until one of them has run; with no
    // owning screen an empty hold is used.
    const ViewController::KeepAlive hold = screen ? screen->keepAlive() : ViewController::KeepAlive();
    const QPointer<AttendanceReporter> self(this);
    // The stop count at asking time; AttendanceClock::stop increments it, so a stop before the
    // answer shows up as a different value.
    const quint64 session = AttendanceClock::session();

    auto success = [self, hold, session](BaseRequest *request) {
        // A reporter destroyed while the request was out ignores the answer.
        if (!self)
            return;
        const AnswerEnvelope answer = AnswerEnvelope::decode(request->responseJson());
        if (!answer.succeeded()) {
            qCInfo(lcApp).noquote() << "attendance interval refused:" << answer.status() << answer.statusInfo();
            return;
        }
        if (AttendanceClock::session() != session) {
            qCInfo(lcApp).noquote() << "attendance interval arrived after the session ended: not started";
            return;
        }
        const QJsonValue collectTime = answer.value(QStringLiteral("collectTime"));
        const int minutes = intervalMinutes(collectTime);
        if (minutes <= 0) {
            qCWarning(lcApp).noquote() << "attendance not started: no usable interval in collectTime"
                                       << QJsonDocument(QJsonArray {collectTime}).toJson(QJsonDocument::Compact);
            return;
        }
        self->startReporting(minutes);
    };
    auto failure = [hold](BaseRequest *request) {
        Log::system(QStringLiteral("NO") + request->responseString());
    };
    NetworkAgent::sharedNetworkAgent()->send(
        {.baseUrl = Config::instance().baseUrl(), .requestUrl = path, .priority = RequestPriority::Background}, success,
        failure);
}

void AttendanceReporter::startReporting(int minutes)
{
    // Computed in 64 bits: 5 minutes gives 300000 ms, while 40000 minutes gives 2400000000, above
    // the int maximum, so the timer runs at 2147483647 ms and the warning names 35791 minutes.
    const qint64 intervalMs = qint64(minutes) * s_minuteMs;
    const int timerMs = int(qMin<qint64>(intervalMs, std::numeric_limits<int>::max()));
    if (timerMs != intervalMs)
        qCWarning(lcApp).noquote() << "attendance interval of" << minutes << "minutes is longer than a timer can"
                                   << "run; reporting every" << timerMs / MinuteMs << "minutes";
    // A running timer (this reporter's or another's) stops first, with its location updates.
    AttendanceClock::start(
        timerMs, this, [this] { getUserLoacation(); }, [this] { stopReporting(); });
    // Set only after start, because start may run this reporter's own stopReporting as the old
    // timer's onStop, which clears the flag, the location manager and the hold.
    m_reporting = true;
    qCInfo(lcApp).noquote() << "attendance reporting every" << minutes << "minutes";

    // Taken after start for the same reason; it keeps the screen until stopReporting swaps in an
    // empty hold.
    if (ViewController *screen = owningScreen(parent()))
        m_ownerHold = screen->keepAlive();

    // Any manager still held is scheduled for deletion before the new one takes its place.
    if (m_locationManager)
        m_locationManager->deleteLater();
    // Owned by this reporter; each update is forwarded to locationManager.
    m_locationManager = SiteLocation::make(
        this, [this](LocationManager *manager, const QGeoPositionInfo &now, const QGeoPositionInfo &before) {
            locationManager(manager, now, before);
        });
    m_locationManager->startUpdatingLocation();
}

void AttendanceReporter::stopReporting()
{
    m_reporting = false;
    // Updates stop at once, while the object itself goes later through deleteLater.
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->deleteLater();
        m_locationManager = nullptr;
    }
    // The owning screen may go now.
    m_ownerHold = ViewController::KeepAlive();
}

void AttendanceReporter::locationManager(LocationManager *manager, const QGeoPositionInfo &newLocation,
                                         const QGeoPositionInfo &oldLocation)
{
    Q_UNUSED(manager);
    Q_UNUSED(oldLocation);
    // Invalid positions are ignored and the previous fix stays the newest.
    if (newLocation.isValid())
        m_newest = newLocation.coordinate();
}

void AttendanceReporter::getUserLoacation()
{
    Log::system(QStringLiteral("开始提交了"));
    Log::system(QString::asprintf("纬度%f", m_newest.isValid() ? m_newest.latitude() : 0.0));
    Log::system(QString::asprintf("经度%f", m_newest.isValid() ? m_newest.longitude() : 0.0));
    // The log lines above print 0.0 for a missing fix, but nothing is sent until a fix arrives.
    if (!m_newest.isValid()) {
        qCInfo(lcApp).noquote() << "attendance report skipped: no position yet";
        return;
    }
    const UserRecord user = UserRecord::stored();
    if (user.isEmpty()) {
        qCWarning(lcApp).noquote() << "attendance report skipped: no signed-in user record";
        return;
    }
    // The first report of a session has travelled nothing yet.
    const double distance = m_lastReported.isValid() ? LocationManager::distance(m_lastReported, m_newest) : 0.0;
    const QString orgId = user.orgId();
    // Coordinates go with 5 decimals and the distance with 6; attendanceType is fixed at 2, and
    // orgCode repeats orgId.
    const QString path = QueryString::format(
        QStringLiteral("personel/saveEmpAttendance?userId=%@&userName=%@&orgId=%@&orgName=%@&gpsLatitude=%@"
                       "&gpsLongitude=%@&distance=%@&attendanceType=2&orgCode=%@"),
        {user.userId(), user.empName(), orgId, user.orgName(), QString::number(m_newest.latitude(), 'f', 5),
         QString::number(m_newest.longitude(), 'f', 5), QString::number(distance, 'f', 6), orgId});
    // Whatever the answer, the next distance counts from here.
    m_lastReported = m_newest;

    // The answer is only logged; a refusal does not stop the timer.
    auto success = [](BaseRequest *request) {
        const AnswerEnvelope answer = AnswerEnvelope::decode(request->responseJson());
        Log::system(answer.statusInfo());
    };
    auto failure = [](BaseRequest *request) {
        Log::system(QStringLiteral("NO") + request->responseString());
    };
    NetworkAgent::sharedNetworkAgent()->send(
        {.baseUrl = Config::instance().baseUrl(), .requestUrl = path, .priority = RequestPriority::Background}, success,
        failure);
}
