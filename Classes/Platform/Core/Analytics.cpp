/*
 * Keeps the analytics settings in file-level statics and logs them with the key masked, sending
 * nothing. The getters return what was last stored: false, 0 and an empty version until the
 * setters run.
 */
#include "Analytics.h"

#include "Log.h"

namespace {
bool s_started = false;
int s_policy = 0;
QString s_version;
} // namespace

namespace Analytics {

void startWithAppkey(const QString &appKey, int policy, const QString &channelId)
{
    s_started = true;
    s_policy = policy;
    qCInfo(lcApp).noquote() << "analytics started: key" << Log::maskedKey(appKey)
                            << "policy" << policy << "channel" << (channelId.isEmpty() ? QStringLiteral("(none)") : channelId)
                            << "- nothing is sent from this build";
}

void setAppVersion(const QString &version)
{
    s_version = version;
}

bool isStarted()
{
    return s_started;
}

int reportPolicy()
{
    return s_policy;
}

QString appVersion()
{
    return s_version;
}

} // namespace Analytics
