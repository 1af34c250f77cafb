#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The push-notification service client: channel registration with the API key and mode, the
// device token, the channel binding (whose answer carries "app_id", "channel_id" and "user_id")
// and the hand-off of received notifications.
//
// No push service is reachable from this platform, so the client is a local one: it binds the
// channel itself, with ids made once per installation and kept (with the device token) in
// Library/push-channel.json, and says so in the log. Notifications that reach it through
// deliverNotification go to the app through notificationReceived.
class PushClient : public QObject
{
    Q_OBJECT

public:
    enum Mode { Development = 0, Production = 1 };

    static PushClient *instance();

    void registerChannel(const QVariantMap &launchOptions, const QString &apiKey, int pushMode, bool withDebug);
    void registerDeviceToken(const QByteArray &deviceToken);
    // Answers through methodAnswered("bind", ...), later from the event loop: the ids, or
    // "error_code" and "error_msg" when the channel is not registered or has no device token.
    void bindChannel();
    // The client's own bookkeeping of a notification that reached the app.
    void handleNotification(const QVariantMap &payload);

    // Where a notification for this device enters; the app gets it through notificationReceived.
    void deliverNotification(const QVariantMap &payload);

    // The device token of the local channel, made once and kept.
    QByteArray localDeviceToken();

    bool isRegistered() const { return m_registered; }

    // Tests move the home between cases: forget the ids read from the old one.
    void resetForTesting();

Q_SIGNALS:
    // The answer to one of the calls above: the method name ("bind", ...) and its response.
    void methodAnswered(const QString &method, const QVariantMap &response);
    void notificationReceived(const QVariantMap &payload);

private:
    struct Channel
    {
        QByteArray deviceToken;
        QString appId;
        QString channelId;
        QString userId;
    };

    PushClient() = default;
    const Channel &channel();

    bool m_registered = false;
    bool m_debug = false;
    int m_mode = Development;
    QByteArray m_deviceToken;
    Channel m_channel;
    QString m_channelFile;
};
