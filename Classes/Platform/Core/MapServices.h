#pragma once

#include <QString>

// The map service's shared settings: its API key and the address of its tiles. Both come from
// the configuration ("mapApiKey", "mapTileUrl"), never from source; a screen hands the key over
// before its first map view, as map services ask. Maps made later use what is set here.
class MapServices
{
public:
    static MapServices &sharedServices();

    // The key set last, else the configured one.
    QString apiKey() const;
    void setApiKey(const QString &key);

    // The tile address template of the configuration; empty: no tiles, the map draws its grid.
    QString tileUrlTemplate() const;

private:
    MapServices() = default;
    QString m_apiKey;
    bool m_apiKeySet = false;
};
