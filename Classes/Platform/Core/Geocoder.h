#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
#include <QNetworkReply>

// The address at a position, as the reverse-geocoding services give it: the administrative
// levels by name, the road and the house number. Any part may be empty.
struct GeocodedAddress
{
    QString province; // "state" (or "province")
    QString city; // "city" (or "town", "municipality")
    QString district; // "county" (or "city_district", "district", "suburb")
    QString road;
    QString houseNumber;

    bool isEmpty() const
    {
        return province.isEmpty() && city.isEmpty() && district.isEmpty() && road.isEmpty() && houseNumber.isEmpty();
    }
    bool operator==(const GeocodedAddress &) const = default;
};

// Reverse geocoding: a position in, the address there out, later, on the GUI thread. One request
// at a time: a new one cancels the one under way. After cancel() (or the geocoder's end) nothing
// more is reported.
class Geocoder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void reverseGeocodeLocation(const QGeoCoordinate &coordinate) = 0;
    virtual void cancel() = 0;
    virtual bool isGeocoding() const = 0;

    // The geocoder of the configuration: the HTTP service at "geocodeUrl" with "geocodeApiKey".
    static Geocoder *create(QObject *parent);

Q_SIGNALS:
    // The service answered; address is empty when it knows no address there.
    void didReverseGeocode(const GeocodedAddress &address);
    // No usable answer: no service configured, no connection, an error or a body that is no JSON.
    void didFailWithError(const QString &error);
};

// A reverse-geocoding service over HTTP in the form of the open ones: a GET of
// "<base>reverse?format=jsonv2&lat=<lat>&lon=<lon>&addressdetails=1&accept-language=zh-CN" (and
// "&key=<key>" when a key is set), answered with a JSON object whose "address" object names
// "state", "city", "county", "road" and "house_number" (or their near relatives), or with
// {"error": ...} where there is no address.
class HttpGeocoder : public Geocoder
{
    Q_OBJECT

public:
    HttpGeocoder(const QString &baseUrl, const QString &apiKey, QObject *parent = nullptr);
    ~HttpGeocoder() override;

    void reverseGeocodeLocation(const QGeoCoordinate &coordinate) override;
    void cancel() override;
    bool isGeocoding() const override { return m_reply; }

    // The request's address for a position (the base ends in "/" or has one added).
    static QString requestUrl(const QString &baseUrl, const QString &apiKey, const QGeoCoordinate &coordinate);
    // The address in an answer body; nothing (with the reason in error) when the body is not a
    // JSON object. An answer without "address" is an empty address.
    static bool parseAnswer(const QByteArray &body, GeocodedAddress *address, QString *error);

    static constexpr int TimeoutMs = 10000;

private:
    void finished(QNetworkReply *reply);

    QString m_baseUrl;
    QString m_apiKey;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
};
