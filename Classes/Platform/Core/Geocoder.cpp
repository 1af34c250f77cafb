/*
 * Reverse-geocodes a position through the HTTP service named in Config. reverseGeocodeLocation
 * cancels any request under way, builds the address with requestUrl, and starts a GET whose reply
 * is held in m_reply. finished accepts only the reply still held there, checks the network error
 * and HTTP status, and turns the body into a GeocodedAddress with parseAnswer. Redirects are
 * checked per request. cancel disconnects and aborts the current reply, so nothing more is emitted
 * for it.
 */
#include "Geocoder.h"

#include "Config.h"
#include "Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

Geocoder *Geocoder::create(QObject *parent)
{
    const Config &config = Config::instance();
    return new HttpGeocoder(config.geocodeUrl(), config.geocodeApiKey(), parent);
}

HttpGeocoder::HttpGeocoder(const QString &baseUrl, const QString &apiKey, QObject *parent)
    : Geocoder(parent), m_baseUrl(baseUrl), m_apiKey(apiKey), m_network(new QNetworkAccessManager(this))
{
}

HttpGeocoder::~HttpGeocoder()
{
    cancel();
}

QString HttpGeocoder::requestUrl(const QString &baseUrl, const QString &apiKey, const QGeoCoordinate &coordinate)
{
    QString base = baseUrl;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QUrl url(base + QStringLiteral("reverse"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("lat"), QString::number(coordinate.latitude(), 'f', 6));
    query.addQueryItem(QStringLiteral("lon"), QString::number(coordinate.longitude(), 'f', 6));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("accept-language"), QStringLiteral("zh-CN"));
    if (!apiKey.isEmpty())
        query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool HttpGeocoder::parseAnswer(const QByteArray &body, GeocodedAddress *address, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("the answer is not a JSON object");
        return false;
    }
    // A missing or non-object "address" gives an empty object, so each part comes out empty
    // instead of failing. An {"error": ...} answer therefore parses as an empty address and
    // returns true.
    const QJsonObject parts = document.object().value(QStringLiteral("address")).toObject();
    // The services name the same level differently from country to country and from place to
    // place: take the first name given.
    auto first = [&parts](std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            const QString value = parts.value(QLatin1String(key)).toString().trimmed();
            if (!value.isEmpty())
                return value;
        }
        return QString();
    };
    *address = {first({"state", "province", "region"}), first({"city", "town", "municipality"}),
                first({"county", "city_district", "district", "suburb"}), first({"road", "street", "pedestrian"}),
                first({"house_number"})};
    return true;
}

void HttpGeocoder::reverseGeocodeLocation(const QGeoCoordinate &coordinate)
{
    // Cancelling first keeps at most one reply in m_reply, so only the latest request can emit.
    cancel();
    if (m_baseUrl.isEmpty()) {
        // Reported from the event loop, as every answer is.
        QTimer::singleShot(0, this, [this] { Q_EMIT didFailWithError(QStringLiteral("no geocoding service configured")); });
        return;
    }
    QNetworkRequest request{QUrl(requestUrl(m_baseUrl, m_apiKey, coordinate))};
    // A transfer that stalls for TimeoutMs (ten seconds) is aborted and reaches finished as a
    // failure.
    request.setTransferTimeout(TimeoutMs);
    request.setRawHeader("Accept", "application/json");
    // The address asked carries the user's position and the service's key: a redirect is
    // followed only within the service itself (same scheme, host and port), never to a stranger.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // Only the service's address is logged: the position is the user's.
    qCInfo(lcNet).noquote() << "reverse geocoding at" << m_baseUrl << "key" << Log::maskedKey(m_apiKey);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    connect(reply, &QNetworkReply::redirected, this, [reply, asked = request.url()](const QUrl &to) {
        // Ports are compared as given, with -1 for none. A redirect from an address with no port
        // to one with an explicit ":443" therefore counts as another server and is refused.
        if (to.scheme().compare(asked.scheme(), Qt::CaseInsensitive) == 0
            && to.host().compare(asked.host(), Qt::CaseInsensitive) == 0 && to.port() == asked.port()) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCWarning(lcNet).noquote() << "reverse geocoding: a redirect to another server refused:" << to.host();
        // The abort ends the reply with an error, which finished reports through didFailWithError.
        reply->abort();
    });
}

void HttpGeocoder::cancel()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // Disconnecting before the abort keeps the aborted reply's finished signal from reaching
        // finished, so a cancelled request emits nothing.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpGeocoder::finished(QNetworkReply *reply)
{
    // Every finished reply is deleted later, including a stale one that is no longer m_reply and
    // is otherwise ignored.
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status / 100 != 2) {
        // A status outside 2xx is reported as, for example, "HTTP 404". With no status at all (0,
        // as when there is no connection), Qt's error text is used instead.
        const QString error = status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString();
        qCWarning(lcNet).noquote() << "reverse geocoding failed:" << error;
        Q_EMIT didFailWithError(error);
        return;
    }
    GeocodedAddress address;
    QString error;
    if (!parseAnswer(reply->readAll(), &address, &error)) {
        qCWarning(lcNet).noquote() << "reverse geocoding failed:" << error;
        Q_EMIT didFailWithError(error);
        return;
    }
    Q_EMIT didReverseGeocode(address);
}
