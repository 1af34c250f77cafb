/*
 * Sends the push channel registration once both the sign-in and AppDelegate's user and channel ids
 * are present, whichever comes last. The sign-in flag only gates late bindings;
 * setPushWithChannelId also needs a stored user record.
 */
#include "PushRegistration.h"

#include "AppDelegate.h"
#include "Config.h"
#include "Log.h"
#include "NetworkAgent.h"
#include "QueryString.h"
#include "UserInfo.h"

namespace {

// Set only by userSignedIn and cleared only by userSignedOut; bindingAnswered reads it.
bool s_signedIn = false;

// Registers AppDelegate's channel when it holds both ids.
void registerHeldChannel()
{
    const AppDelegate *app = AppDelegate::instance();
    // Either id empty means nothing is sent; the other path calls again later.
    if (!app->userId().isEmpty() && !app->channelId().isEmpty())
        PushRegistration::setPushWithChannelId(app->channelId(), app->userId());
}

} // namespace

namespace PushRegistration {

void setPushWithChannelId(const QString &channelId, const QString &userId)
{
    const QVariantMap user = UserInfo::record();
    // Without a record there is no orgId or userAccount to send, so the request is skipped with a
    // warning.
    if (user.isEmpty()) {
        qCWarning(lcApp).noquote() << "push channel not registered: no signed-in user record";
        return;
    }
    const QString path = QueryString::format(
        QStringLiteral("pushManager/getAppInfo?userId=%@&orgCode=%@&userType=2&username=%@&channelId=%@"),
        {userId, user.value(QStringLiteral("orgId")).toString(), user.value(QStringLiteral("userAccount")).toString(),
         channelId});
    // The answer is only logged, prefixed "yes" on success or "NO" on failure; nothing retries.
    NetworkAgent::sharedNetworkAgent()->requestUrl(
        path, QVariantMap(), Config::instance().baseUrl(), BaseRequestMethodGet, BaseRequestSerializerTypeHTTP,
        [](BaseRequest *request) { Log::system(QStringLiteral("yes") + request->responseString()); },
        [](BaseRequest *request) { Log::system(QStringLiteral("NO") + request->responseString()); },
        RequestPriority::Background);
}

void userSignedIn()
{
    s_signedIn = true;
    Log::system(QStringLiteral("渠道：%1").arg(AppDelegate::instance()->channelId()));
    registerHeldChannel();
}

void userSignedOut()
{
    s_signedIn = false;
}

bool isUserSignedIn()
{
    return s_signedIn;
}

void bindingAnswered()
{
    // A binding that answers before sign-in waits, because userSignedIn registers it later.
    if (!s_signedIn)
        return;
    qCInfo(lcApp).noquote() << "push binding answered after the sign-in: registering the channel now";
    registerHeldChannel();
}

} // namespace PushRegistration
