#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The push-notification service client: channel registration with the API key, the device token,
// the channel binding (whose answer carries "app_id", "channel_id" and "user_id") and the
// hand-off of received notifications. No push service is reachable from a desktop build: the
// client says so in its answers and never makes up ids.
class PushClient : public QObject
{
    Q_OBJECT

public:
    enum Mode { Development = 0, Production = 1 };

    static PushClient *instance();

    void registerChannel(const QVariantMap &launchOptions, const QString &apiKey, int pushMode, bool withDebug);
    void registerDeviceToken(const QByteArray &deviceToken);
    void bindChannel();
    void handleNotification(const QVariantMap &payload);

    bool isRegistered() const { return m_registered; }

Q_SIGNALS:
    // The answer to one of the calls above: the method name ("bind", ...) and its response.
    void methodAnswered(const QString &method, const QVariantMap &response);

private:
    PushClient() = default;

    bool m_registered = false;
    QByteArray m_deviceToken;
    bool m_debug = false;
};
