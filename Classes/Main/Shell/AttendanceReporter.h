#pragma once

#include "LocationManager.h"
#include "ViewController.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

// Attendance reporting for the screen that signed the user in (the password sign-in or the
// gesture screen). Both screens own one and forward their getPosition / getUserLoacation to it,
// so the behaviour is written once.
//
// While its timer runs the reporter keeps its owning screen alive (a sign-in screen leaves the
// window as soon as home is shown) and keeps location updates going; both end when the timer
// stops. Reports start with the first position: nothing is reported as if (0, 0) were real.
class AttendanceReporter : public QObject
{
    Q_OBJECT

public:
    explicit AttendanceReporter(QObject *owner);
    ~AttendanceReporter() override;

    // Asks the back end for the interval and, on success, starts the timer and location updates.
    void getPosition();
    // One position report (the timer's action).
    void getUserLoacation();
    // The location manager's callback: the new position becomes the newest fix.
    void locationManager(LocationManager *manager, const QGeoPositionInfo &newLocation,
                         const QGeoPositionInfo &oldLocation);

    // This reporter's timer runs.
    bool isReporting() const { return m_reporting; }
    // The location manager while reporting; null otherwise.
    LocationManager *currentLocationManager() const { return m_locationManager; }
    QGeoCoordinate newestFix() const { return m_newest; }
    QGeoCoordinate lastReportedFix() const { return m_lastReported; }

    // "collectTime" in whole minutes, from a number or numeric text; 0 when it is missing, not
    // a number or not positive.
    static int intervalMinutes(const QJsonValue &collectTime);

    // Tests shorten the minute of the interval (0 restores 60 seconds).
    static void setMinuteMsForTesting(int ms);

private:
    void startReporting(int minutes);
    void stopReporting();

    QPointer<LocationManager> m_locationManager;
    QGeoCoordinate m_newest;
    QGeoCoordinate m_lastReported;
    ViewController::KeepAlive m_ownerHold;
    bool m_reporting = false;
};
