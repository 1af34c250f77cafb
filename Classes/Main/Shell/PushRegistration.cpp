/*
 * Registers the push channel with the server for the signed-in user. A startup hook connects to
 * Session::began, so each sign-in logs the channel and registers AppDelegate's ids.
 * bindingAnswered covers the reverse order, when the ids arrive after sign-in. Registration needs
 * a stored user record and sends at background priority, logging the answer whether it succeeds or
 * fails.
 */
#include "PushRegistration.h"

#include "AppDelegate.h"
#include "Config.h"
#include "Log.h"
#include "NetworkAgent.h"
#include "QueryString.h"
#include "Session.h"
#include "UserRecord.h"

#include <QCoreApplication>

namespace {

// Registers AppDelegate's channel when it holds both ids.
void registerHeldChannel()
{
    const AppDelegate *app = AppDelegate::instance();
    // Both ids are required, so whichever event comes second, the sign-in or the binding answer,
    // is the one that registers.
    if (!app->userId().isEmpty() && !app->channelId().isEmpty())
        PushRegistration::setPushWithChannelId(app->channelId(), app->userId());
}

void sessionBegan()
{
    Log::system(QStringLiteral("渠道：%1").arg(AppDelegate::instance()->channelId()));
    registerHeldChannel();
}

// Follows the session from the start of the program: a sign-in may come before anything else of
// the push side has been asked for.
void registerOnSignIn()
{
    // Session itself is the connection's context object, so the link lasts as long as the session
    // object does.
    QObject::connect(Session::instance(), &Session::began, Session::instance(), &sessionBegan);
}
// This runs while QCoreApplication is being constructed, before any sign-in can start.
Q_COREAPP_STARTUP_FUNCTION(registerOnSignIn)

} // namespace

namespace PushRegistration {

void setPushWithChannelId(const QString &channelId, const QString &userId)
{
    const UserRecord user = UserRecord::stored();
    // Without a record there is nothing to fill the query with, and nothing here retries later.
    if (user.isEmpty()) {
        qCWarning(lcApp).noquote() << "push channel not registered: no signed-in user record";
        return;
    }
    // Each %@ is filled in order with the user id, organisation id, account and channel id.
    const QString path = QueryString::format(
        QStringLiteral("pushManager/getAppInfo?userId=%@&orgCode=%@&userType=2&username=%@&channelId=%@"),
        {userId, user.orgId(), user.userAccount(), channelId});
    NetworkAgent::sharedNetworkAgent()->send(
        {.baseUrl = Config::instance().baseUrl(), .requestUrl = path, .priority = RequestPriority::Background},
        [](BaseRequest *request) { Log::system(QStringLiteral("yes") + request->responseString()); },
        [](BaseRequest *request) { Log::system(QStringLiteral("NO") + request->responseString()); });
}

void bindingAnswered()
{
    // Before sign-in this does nothing; sessionBegan will register once the session begins.
    if (!Session::instance()->isSignedIn())
        return;
    qCInfo(lcApp).noquote() << "push binding answered after the sign-in: registering the channel now";
    registerHeldChannel();
}

} // namespace PushRegistration
