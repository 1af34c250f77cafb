#pragma once

#include <QString>

// Deployment values: set at build time (CMake cache variables) and overridden at run time by
// $FIELDPAD_HOME/config.json. Relative file names in that file are taken from its folder.
// The key names of config.json are read by tools outside the app; keep them stable.
class Config
{
public:
    static const Config &instance();
    // Reads config.json again (tests write their own between cases).
    static void reload();

    QString baseUrl() const { return m_baseUrl; }
    QString pictureUrl() const { return m_pictureUrl; }
    QString uploadCaFile() const { return m_uploadCaFile; }
    QString clientCertFile() const { return m_clientCertFile; }
    QString clientCertPassword() const { return m_clientCertPassword; }
    QString analyticsKey() const { return m_analyticsKey; }
    QString pushApiKey() const { return m_pushApiKey; }
    QString nmeaFile() const { return m_nmeaFile; }
    // The map's raster tiles: an address with {z}, {x} and {y} (and {key} where the tile service
    // wants the key), and that key.
    QString mapTileUrl() const { return m_mapTileUrl; }
    QString mapApiKey() const { return m_mapApiKey; }
    // Reverse geocoding: the service's address (its "reverse" lies below it) and its key.
    QString geocodeUrl() const { return m_geocodeUrl; }
    QString geocodeApiKey() const { return m_geocodeApiKey; }

    // Why the override file was not used, when it exists but cannot be read; empty otherwise.
    QString problem() const { return m_problem; }

private:
    Config();
    void load();

    QString m_baseUrl;
    QString m_pictureUrl;
    QString m_uploadCaFile;
    QString m_clientCertFile;
    QString m_clientCertPassword;
    QString m_analyticsKey;
    QString m_pushApiKey;
    QString m_nmeaFile;
    QString m_mapTileUrl;
    QString m_mapApiKey;
    QString m_geocodeUrl;
    QString m_geocodeApiKey;
    QString m_problem;
};
