#pragma once

#include "CustomPointAnnotaion.h"

#include <QGeoCoordinate>
#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// The pins of my work orders on the map, made from their list rows: each at its branch's place
// ("gpsLatitude", "gpsLongitude": decimal degrees, as text or now and then a number), with the
// merchant's name ("merchantName") and the row.
namespace TaskMapPins {

// A row's place. None when either degree is missing, empty, not a number or out of range, and
// none at (0, 0): an order made away from the site (a temporary work order answered 否 to
// 是否在现场) has no position, and a pin near 0° N 0° E would only stretch the map over half the
// globe.
std::optional<QGeoCoordinate> place(const QVariantMap &row);

// One pin per row with a place, in the rows' order; a row without one is left off the map.
QList<std::shared_ptr<CustomPointAnnotaion>> pins(const QVariantList &rows);

} // namespace TaskMapPins
