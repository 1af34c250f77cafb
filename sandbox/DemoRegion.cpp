// The region lists of the address forms and the reverse geocoding of the demo positions.

#include "Demo.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMath>

#include <memory>

namespace {

using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;

// The list of one level beside the status, as the back end answers: {"status", "statusInfo",
// "<level>List"}. An unknown code has an empty list.
Answer listAnswer(const QString &key, const QJsonArray &list)
{
    return SandboxServer::json(QJsonObject {{QStringLiteral("status"), 1},
                                            {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                                            {key, list}});
}

// The entries of a list without what lies below them.
QJsonArray withoutChildren(const QJsonArray &list, const QString &children)
{
    QJsonArray result;
    for (const QJsonValue &value : list) {
        QJsonObject entry = value.toObject();
        entry.remove(children);
        result.append(entry);
    }
    return result;
}

// Metres between two positions, near enough for picking the closest demo place.
double distance(double lat1, double lon1, double lat2, double lon2)
{
    const double x = qDegreesToRadians(lon2 - lon1) * std::cos(qDegreesToRadians((lat1 + lat2) / 2));
    const double y = qDegreesToRadians(lat2 - lat1);
    return std::sqrt(x * x + y * y) * 6371000.0;
}

// How far from a demo place a position still has its address.
constexpr double PlaceRadius = 20000.0;

} // namespace

void registerRegionDemo(SandboxServer &server)
{
    const QJsonObject data = SandboxServer::dataFile(QStringLiteral("regions.json")).object();
    auto provinces = std::make_shared<const QJsonArray>(data.value(QStringLiteral("provinces")).toArray());
    auto places = std::make_shared<const QJsonArray>(data.value(QStringLiteral("places")).toArray());

    server.registerAction(QStringLiteral("region/getProvinceInfo"), [provinces, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        return listAnswer(QStringLiteral("provinceList"), withoutChildren(*provinces, QStringLiteral("cities")));
    });
    server.registerAction(QStringLiteral("region/getCityInfo"), [provinces, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QString code = request.queryValue(QStringLiteral("provinceCode"));
        for (const QJsonValue &province : *provinces)
            if (province[QStringLiteral("provinceCode")].toString() == code)
                return listAnswer(QStringLiteral("cityList"),
                                  withoutChildren(province[QStringLiteral("cities")].toArray(), QStringLiteral("counties")));
        return listAnswer(QStringLiteral("cityList"), {});
    });
    server.registerAction(QStringLiteral("region/getCountyInfo"), [provinces, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QString code = request.queryValue(QStringLiteral("cityCode"));
        for (const QJsonValue &province : *provinces)
            for (const QJsonValue &city : province[QStringLiteral("cities")].toArray())
                if (city[QStringLiteral("cityCode")].toString() == code)
                    return listAnswer(QStringLiteral("countyList"), city[QStringLiteral("counties")].toArray());
        return listAnswer(QStringLiteral("countyList"), {});
    });

    // Reverse geocoding in the form of the open services ("reverse?format=jsonv2&lat=&lon="): the
    // address of the demo place nearest the position, or the services' error where none is near.
    server.registerAction(QStringLiteral("geocode/reverse"), [places](const Request &request) {
        bool latOk = false;
        bool lonOk = false;
        const double lat = request.queryValue(QStringLiteral("lat")).toDouble(&latOk);
        const double lon = request.queryValue(QStringLiteral("lon")).toDouble(&lonOk);
        if (!latOk || !lonOk)
            return SandboxServer::json(QJsonObject {{QStringLiteral("error"), QStringLiteral("Invalid coordinates")}}, 400);
        QJsonObject nearest;
        double best = PlaceRadius;
        for (const QJsonValue &value : *places) {
            const QJsonObject place = value.toObject();
            const double d = distance(lat, lon, place[QStringLiteral("lat")].toDouble(), place[QStringLiteral("lon")].toDouble());
            if (d <= best) {
                best = d;
                nearest = place;
            }
        }
        if (nearest.isEmpty())
            return SandboxServer::json(QJsonObject {{QStringLiteral("error"), QStringLiteral("Unable to geocode")}});
        return SandboxServer::json(QJsonObject {
            {QStringLiteral("place_id"), 1},
            {QStringLiteral("lat"), QString::number(nearest[QStringLiteral("lat")].toDouble(), 'f', 7)},
            {QStringLiteral("lon"), QString::number(nearest[QStringLiteral("lon")].toDouble(), 'f', 7)},
            {QStringLiteral("display_name"), nearest[QStringLiteral("display_name")]},
            {QStringLiteral("address"), nearest[QStringLiteral("address")]},
        });
    });
}
