#pragma once

#include "Config.h"
#include "Paths.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// A position replay for the app's location managers, through config.json as a demo sets it: a fix
// at 39°54.5233' N 116°23.8499' E ("39.90872", "116.39750" as the app writes them), or a receiver
// that never gets one.
namespace PositionReplay {

// One NMEA sentence with its checksum.
inline QByteArray sentence(const QByteArray &body)
{
    quint8 sum = 0;
    for (char c : body)
        sum ^= quint8(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// Writes the replay and names it in Paths::home()/config.json; false when either cannot be written.
inline bool start(bool fix)
{
    const QByteArray status = fix ? "A" : "V";
    const QByteArray quality = fix ? "1" : "0";
    QByteArray nmea;
    for (int s = 0; s < 10; ++s) {
        const QByteArray time = "0130" + QByteArray::number(s).rightJustified(2, '0') + ".00";
        nmea += sentence("GPGGA," + time + ",3954.5233,N,11623.8499,E," + quality + ",08,0.9,45.0,M,-8.0,M,,");
        nmea += sentence("GPRMC," + time + "," + status + ",3954.5233,N,11623.8499,E,0.0,90.0,200524,,,A");
    }
    const QString path = Paths::home() + "/positions.nmea";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(nmea) != nmea.size())
        return false;
    file.close();
    QFile config(Paths::home() + "/config.json");
    if (!config.open(QIODevice::ReadOnly))
        return false;
    QJsonObject values = QJsonDocument::fromJson(config.readAll()).object();
    config.close();
    values.insert("nmeaFile", path);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) || config.write(QJsonDocument(values).toJson()) < 0)
        return false;
    config.close();
    Config::reload();
    return true;
}

} // namespace PositionReplay
