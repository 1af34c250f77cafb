#pragma once

#include <QObject>

// Attendance reporting for the screen that signed the user in (the password sign-in or the
// gesture screen). Both screens own one and forward their getPosition / getUserLoacation to it,
// so the behaviour is written once. The reporter belongs to its screen: the screen lives as long
// as the attendance timer it started.
class AttendanceReporter : public QObject
{
    Q_OBJECT

public:
    explicit AttendanceReporter(QObject *owner);

    // Asks the back end for the interval and, on success, starts the timer and location updates.
    void getPosition();
    // One position report (the timer's action).
    void getUserLoacation();
};
