#pragma once

#include <QGeoCoordinate>
#include <QHashFunctions>
#include <QPointF>

#include <cmath>

// Spherical Mercator as raster map tiles use it. A world point is a place on the square world map
// with both axes running from 0 to 1: x eastwards from 180° W, y southwards from 85.05° N. At
// zoom z the whole world is TileSize · 2^z points wide, and it is cut into 2^z × 2^z tiles.
namespace MapGeometry {

constexpr int TileSize = 256;
// Where the square world map ends to the north and south.
constexpr double MaxLatitude = 85.0511287798;
constexpr double EarthCircumference = 40075016.686; // metres along the equator

inline double clampLatitude(double latitude)
{
    return std::fmax(-MaxLatitude, std::fmin(MaxLatitude, latitude));
}

inline QPointF worldPoint(const QGeoCoordinate &coordinate)
{
    constexpr double pi = 3.14159265358979323846;
    const double lat = clampLatitude(coordinate.latitude()) * pi / 180.0;
    const double x = (coordinate.longitude() + 180.0) / 360.0;
    const double y = 0.5 - std::log(std::tan(pi / 4.0 + lat / 2.0)) / (2.0 * pi);
    return {x, y};
}

inline QGeoCoordinate coordinate(const QPointF &world)
{
    constexpr double pi = 3.14159265358979323846;
    const double lon = world.x() * 360.0 - 180.0;
    const double lat = std::atan(std::sinh(pi * (1.0 - 2.0 * world.y()))) * 180.0 / pi;
    return QGeoCoordinate(lat, lon);
}

// Width of the world in points at a zoom level.
inline double worldSize(double zoom)
{
    return TileSize * std::exp2(zoom);
}

// Metres on the ground that one point covers at a latitude and zoom.
inline double metresPerPoint(double latitude, double zoom)
{
    constexpr double pi = 3.14159265358979323846;
    return EarthCircumference * std::cos(clampLatitude(latitude) * pi / 180.0) / worldSize(zoom);
}

// One tile of the world map.
struct TileId
{
    int z = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TileId &) const = default;
    bool isValid() const { return z >= 0 && z < 31 && x >= 0 && y >= 0 && x < (1 << z) && y < (1 << z); }
    TileId parent() const { return {z - 1, x >> 1, y >> 1}; }
};

inline size_t qHash(const TileId &tile, size_t seed = 0)
{
    return qHashMulti(seed, tile.z, tile.x, tile.y);
}

} // namespace MapGeometry
