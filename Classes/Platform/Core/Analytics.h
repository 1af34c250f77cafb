#pragma once

#include <QString>

// The usage-analytics client. Nothing is collected or sent from this build; starting it records
// its settings so that the launch is honest about what it asked for.
namespace Analytics {

void startWithAppkey(const QString &appKey, int reportPolicy, const QString &channelId);
void setAppVersion(const QString &version);

bool isStarted();
int reportPolicy();
QString appVersion();

} // namespace Analytics
