/*
 * Holds one process-wide set of map settings, in which a key set at run time replaces the
 * configured key.
 */
#include "MapServices.h"

#include "Config.h"

MapServices &MapServices::sharedServices()
{
    static MapServices services;
    return services;
}

QString MapServices::apiKey() const
{
    // The flag decides this, not whether the key is empty, so setting an empty key still hides the
    // configured one.
    return m_apiKeySet ? m_apiKey : Config::instance().mapApiKey();
}

void MapServices::setApiKey(const QString &key)
{
    m_apiKey = key;
    m_apiKeySet = true;
}

QString MapServices::tileUrlTemplate() const
{
    return Config::instance().mapTileUrl();
}
