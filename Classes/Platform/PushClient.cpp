/*
 * Keeps one process-wide push client that records the registration settings and the device token,
 * logs notifications when debug is on, and answers a bind request with an error response, never
 * with ids. The answer comes later through methodAnswered, not as a return value.
 */
#include "PushClient.h"

#include "Log.h"

#include <QJsonDocument>
#include <QTimer>

PushClient *PushClient::instance()
{
    // Made on the first call and never deleted, so every caller shares one client for the life of
    // the program.
    static PushClient *client = new PushClient;
    return client;
}

void PushClient::registerChannel(const QVariantMap &launchOptions, const QString &apiKey, int pushMode, bool withDebug)
{
    Q_UNUSED(launchOptions);
    m_debug = withDebug;
    // Registered means only that a non-empty key was given; nothing is contacted.
    m_registered = !apiKey.isEmpty();
    qCInfo(lcApp).noquote() << "push channel registered with key" << Log::maskedKey(apiKey) << "mode" << pushMode
                            << "debug" << withDebug << (m_registered ? "" : "(no API key configured)");
}

void PushClient::registerDeviceToken(const QByteArray &deviceToken)
{
    m_deviceToken = deviceToken;
}

void PushClient::bindChannel()
{
    // There is no push service to bind with here: answer with an error, never with ids.
    QVariantMap response;
    response.insert(QStringLiteral("error_code"), 30600);
    // The message depends on whether registerDeviceToken has stored a non-empty token.
    response.insert(QStringLiteral("error_msg"), m_deviceToken.isEmpty()
                                                     ? QStringLiteral("no device token")
                                                     : QStringLiteral("push service not reachable"));
    // A zero timer sends the answer from the event loop after bindChannel has returned, so a
    // listener connected just after the call still gets it; the response is captured by value.
    QTimer::singleShot(0, this, [this, response] { Q_EMIT methodAnswered(QStringLiteral("bind"), response); });
}

void PushClient::handleNotification(const QVariantMap &payload)
{
    if (m_debug)
        qCInfo(lcApp).noquote() << "push notification handed over" << payload;
}
