#pragma once

#include <QString>

#include <optional>

class LocationManager;
class QGeoCoordinate;
class QGeoPositionInfo;

// A position on site as the back end takes it: latitude and longitude in degrees, each written
// with five decimals (about a metre on the ground).
struct SiteFix
{
    QString latitude;
    QString longitude;

    static SiteFix of(const QGeoCoordinate &at);

    // The screens that send a position take the first valid fix and no other. A valid location
    // is taken: written to the system log (纬度, 经度), and manager, where given, stops. None,
    // with manager left running, for an invalid one.
    static std::optional<SiteFix> take(LocationManager *manager, const QGeoPositionInfo &location);
    // The same into held, unless it holds a fix already; whether it took this one.
    static bool takeFirst(LocationManager *manager, const QGeoPositionInfo &location, std::optional<SiteFix> &held);
};
