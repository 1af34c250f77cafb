/*
 * Turns list rows into map pins. degrees parses one coordinate within a range limit, place
 * combines the two and drops (0, 0), and pins makes one shared annotation per placed row with the
 * merchant name and the whole row.
 */
#include "TaskMapPins.h"

#include <cmath>

namespace TaskMapPins {

namespace {

// Decimal degrees as the back end sends them, within limit either way; none otherwise.
std::optional<double> degrees(const QVariant &value, double limit)
{
    bool ok = false;
    double result = 0;
    // Text is trimmed before parsing; a bool would convert to 1 or 0 degrees, so it counts as no
    // value.
    if (value.typeId() == QMetaType::QString)
        result = value.toString().trimmed().toDouble(&ok);
    else if (value.canConvert<double>() && value.typeId() != QMetaType::Bool)
        result = value.toDouble(&ok);
    // For example, a latitude text "91" exceeds the limit 90 and gives none, while "-90" is kept.
    if (!ok || !std::isfinite(result) || std::abs(result) > limit)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<QGeoCoordinate> place(const QVariantMap &row)
{
    const std::optional<double> latitude = degrees(row.value(QStringLiteral("gpsLatitude")), 90);
    const std::optional<double> longitude = degrees(row.value(QStringLiteral("gpsLongitude")), 180);
    if (!latitude || !longitude || (*latitude == 0 && *longitude == 0))
        return std::nullopt;
    return QGeoCoordinate(*latitude, *longitude);
}

QList<std::shared_ptr<CustomPointAnnotaion>> pins(const QVariantList &rows)
{
    QList<std::shared_ptr<CustomPointAnnotaion>> out;
    for (const QVariant &item : rows) {
        const QVariantMap row = item.toMap();
        const std::optional<QGeoCoordinate> at = place(row);
        if (!at)
            continue;
        auto pin = std::make_shared<CustomPointAnnotaion>(*at);
        // The name is read with toString, not TaskInfo::text, so a missing name gives an empty
        // label.
        pin->setName(row.value(QStringLiteral("merchantName")).toString());
        pin->setTaskInfoDic(row);
        out << pin;
    }
    return out;
}

} // namespace TaskMapPins
