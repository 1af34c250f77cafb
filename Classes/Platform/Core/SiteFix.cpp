/*
 * Turns a valid position into latitude and longitude texts with five decimals and logs them. It
 * also stops the given location manager. takeFirst keeps only the first such fix in an optional
 * the caller holds.
 */
#include "SiteFix.h"

#include "LocationManager.h"
#include "Log.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>

SiteFix SiteFix::of(const QGeoCoordinate &at)
{
    // For example, a latitude of 31.2304167 becomes "31.23042".
    return {QString::asprintf("%.5f", at.latitude()), QString::asprintf("%.5f", at.longitude())};
}

std::optional<SiteFix> SiteFix::take(LocationManager *manager, const QGeoPositionInfo &location)
{
    if (!location.isValid())
        return std::nullopt;
    const SiteFix fix = of(location.coordinate());
    Log::system(QStringLiteral("纬度") + fix.latitude);
    Log::system(QStringLiteral("经度") + fix.longitude);
    if (manager)
        manager->stopUpdatingLocation();
    return fix;
}

bool SiteFix::takeFirst(LocationManager *manager, const QGeoPositionInfo &location, std::optional<SiteFix> &held)
{
    // When a fix is already held, this one is ignored: nothing is logged and the manager is not
    // stopped.
    if (held)
        return false;
    held = take(manager, location);
    return held.has_value();
}
