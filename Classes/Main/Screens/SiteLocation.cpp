/*
 * Sets up a location manager for when-in-use permission, best accuracy and a 50-metre filter, and
 * forwards each update, with the manager, to onFix; the connection lasts only as long as owner.
 */
#include "SiteLocation.h"

#include "LocationManager.h"

namespace SiteLocation {

LocationManager *make(QObject *owner, PositionFix onFix)
{
    auto *manager = new LocationManager(owner);
    manager->requestWhenInUseAuthorization();
    manager->setDesiredAccuracy(LocationManager::AccuracyBest);
    manager->setDistanceFilter(DistanceFilterMetres);
    QObject::connect(
        manager, &LocationManager::didUpdateToLocation, owner,
        [manager, onFix = std::move(onFix)](const QGeoPositionInfo &newLocation, const QGeoPositionInfo &oldLocation) {
            onFix(manager, newLocation, oldLocation);
        });
    return manager;
}

} // namespace SiteLocation
