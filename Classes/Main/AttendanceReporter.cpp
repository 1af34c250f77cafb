/*
 * Attendance actions that the sign-in screens forward to; getPosition only writes an informational
 * log line.
 */
#include "AttendanceReporter.h"

#include "Log.h"

AttendanceReporter::AttendanceReporter(QObject *owner)
    : QObject(owner)
{
}

void AttendanceReporter::getPosition()
{
    qCInfo(lcApp).noquote() << "attendance interval not requested: reporting is not available yet";
}

void AttendanceReporter::getUserLoacation()
{
}
