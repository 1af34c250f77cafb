/*
 * A process-wide client that binds a push channel locally, with no push service behind it.
 * registerChannel stores the debug flag and mode and marks the client registered when the key is
 * not empty, and registerDeviceToken stores the token. bindChannel answers later through
 * methodAnswered, with either an error or the ids from channel(). channel() reads the ids from a
 * JSON file in the library folder, or makes and writes new ones, and caches them for that path.
 * deliverNotification passes a payload on through notificationReceived, and handleNotification
 * only logs it, and only in debug mode.
 */
#include "PushClient.h"

#include "AtomicFile.h"
#include "Log.h"
#include "Paths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>

namespace {

constexpr int BindErrorCode = 30600;

QString channelFile()
{
    return Paths::library() + QStringLiteral("/push-channel.json");
}

// The first digit is 1–9 and every later one is 0–9, so digits(8) gives something like "40217359".
// A count of zero or less still gives one digit, because the first one is added before the loop.
QString digits(int count)
{
    QString text;
    text.reserve(count);
    // No leading zero: the ids read as numbers on the back end.
    text += QChar(u'1' + char16_t(QRandomGenerator::system()->bounded(9)));
    while (text.size() < count)
        text += QChar(u'0' + char16_t(QRandomGenerator::system()->bounded(10)));
    return text;
}

// Used for the 32-byte local token, which the file keeps as 64 hex characters.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

QString compact(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact));
}

} // namespace

PushClient *PushClient::instance()
{
    // Built on the first call and never deleted, so the reference every caller holds stays valid
    // for the whole run.
    static PushClient *client = new PushClient;
    return client;
}

void PushClient::registerChannel(const QVariantMap &launchOptions, const QString &apiKey, int pushMode, bool withDebug)
{
    Q_UNUSED(launchOptions);
    m_debug = withDebug;
    m_mode = pushMode;
    // Only the key decides registration. An empty key makes every later bindChannel answer with an
    // error.
    m_registered = !apiKey.isEmpty();
    qCInfo(lcApp).noquote() << "push: local channel registered with key" << Log::maskedKey(apiKey) << "mode" << pushMode
                            << "debug" << withDebug
                            << (m_registered ? "" : "(no API key configured: the channel cannot be bound)");
}

void PushClient::registerDeviceToken(const QByteArray &deviceToken)
{
    m_deviceToken = deviceToken;
}

const PushClient::Channel &PushClient::channel()
{
    const QString path = channelFile();
    // The cache counts only for the same path with ids in it. A changed home (Paths::library)
    // makes the ids be read again from the new file.
    if (path == m_channelFile && !m_channel.appId.isEmpty())
        return m_channel;

    Channel channel;
    QFile file(path);
    if (file.exists()) {
        QJsonParseError error;
        QJsonObject object;
        if (file.open(QIODevice::ReadOnly))
            object = QJsonDocument::fromJson(file.readAll(), &error).object();
        file.close();
        channel.deviceToken = QByteArray::fromHex(object.value(QStringLiteral("deviceToken")).toString().toLatin1());
        channel.appId = object.value(QStringLiteral("app_id")).toString();
        channel.channelId = object.value(QStringLiteral("channel_id")).toString();
        channel.userId = object.value(QStringLiteral("user_id")).toString();
        // One missing field spoils the whole set. The file is moved aside, so the write below does
        // not destroy it, and the channel is cleared so that new ids are made.
        if (channel.deviceToken.isEmpty() || channel.appId.isEmpty() || channel.channelId.isEmpty()
            || channel.userId.isEmpty()) {
            QString keepError;
            const QString aside = AtomicFile::keepAside(path, &keepError);
            qCWarning(lcStore).noquote() << "push: unreadable channel ids in" << path << "kept as"
                                         << (aside.isEmpty() ? keepError : aside);
            channel = Channel();
        }
    }
    // Reached when there was no file, or after an unreadable one was kept aside.
    if (channel.appId.isEmpty()) {
        channel.deviceToken = randomBytes(32);
        channel.appId = digits(8);
        channel.channelId = digits(19);
        channel.userId = digits(18);
        const QJsonObject object {{QStringLiteral("deviceToken"), QString::fromLatin1(channel.deviceToken.toHex())},
                                  {QStringLiteral("app_id"), channel.appId},
                                  {QStringLiteral("channel_id"), channel.channelId},
                                  {QStringLiteral("user_id"), channel.userId}};
        QString error;
        if (!AtomicFile::write(path, QJsonDocument(object).toJson(), &error))
            // The ids still hold for this run; the next start makes new ones.
            qCWarning(lcStore).noquote() << "push: cannot keep the channel ids:" << error;
        else
            qCInfo(lcApp).noquote() << "push: new local channel made and kept in" << path;
    }
    // Remember the path along with the ids, so the check at the top can tell when the home moved.
    m_channelFile = path;
    m_channel = channel;
    return m_channel;
}

QByteArray PushClient::localDeviceToken()
{
    return channel().deviceToken;
}

void PushClient::bindChannel()
{
    QVariantMap response;
    // Registration is checked first. With no key and no token, the message names the missing key.
    if (!m_registered || m_deviceToken.isEmpty()) {
        response.insert(QStringLiteral("error_code"), BindErrorCode);
        response.insert(QStringLiteral("error_msg"),
                        !m_registered ? QStringLiteral("channel not registered (no API key)")
                                      : QStringLiteral("no device token"));
    } else {
        const Channel &local = channel();
        // A token that differs from the local one is only logged. The bind still answers with the
        // local ids.
        if (m_deviceToken != local.deviceToken)
            qCInfo(lcApp).noquote() << "push: the device token is not the local channel's own; bound anyway";
        response.insert(QStringLiteral("app_id"), local.appId);
        response.insert(QStringLiteral("channel_id"), local.channelId);
        response.insert(QStringLiteral("user_id"), local.userId);
        qCInfo(lcApp).noquote() << "push: channel bound locally (no push service is reachable from here;"
                                << "notifications arrive only through the local hand-off)";
    }
    // A zero-delay single shot runs the emit from the event loop after bindChannel has returned,
    // so the answer never arrives inside the call. The response is captured by value.
    QTimer::singleShot(0, this, [this, response] { Q_EMIT methodAnswered(QStringLiteral("bind"), response); });
}

void PushClient::handleNotification(const QVariantMap &payload)
{
    if (m_debug)
        qCInfo(lcApp).noquote() << "push: notification handled" << compact(payload);
}

void PushClient::deliverNotification(const QVariantMap &payload)
{
    qCInfo(lcApp).noquote() << "push: notification delivered to the app";
    Q_EMIT notificationReceived(payload);
}

// The debug flag and mode stay as they were. Only the cached ids, the path, the token and
// registration are cleared.
void PushClient::resetForTesting()
{
    m_channel = Channel();
    m_channelFile.clear();
    m_deviceToken.clear();
    m_registered = false;
}
