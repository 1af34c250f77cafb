#pragma once

#include <functional>

class LocationManager;
class QGeoPositionInfo;
class QObject;

// The position on site, as the screens and reports that send it keep it: best accuracy, a fix at
// most every 50 metres, each handed to onFix.
namespace SiteLocation {

constexpr double DistanceFilterMetres = 50.0;

using PositionFix = std::function<void(LocationManager *manager, const QGeoPositionInfo &newLocation,
                                       const QGeoPositionInfo &oldLocation)>;

// A manager owned by owner, set up but not started: the owner starts it once it holds it.
LocationManager *make(QObject *owner, PositionFix onFix);

} // namespace SiteLocation
