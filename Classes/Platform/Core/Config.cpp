/*
 * Holds the app's settings in one instance, made on first use. load() first resets every field to
 * the values compiled into the build, then overlays whatever config.json in the home folder
 * supplies. A missing file silently leaves the build values. An unreadable file, or one that is
 * not a JSON object, also leaves them but records and logs the reason in m_problem. reload()
 * reruns load() on the same object, or creates it.
 */
#include "Config.h"

#include "BuildConfig.h"
#include "Log.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QFileInfo>
#include <QJsonObject>

namespace {

Config *s_instance = nullptr;

// Relative paths resolve against the config file's folder and are cleaned: "certs/../ca.pem" in
// /h/config.json becomes /h/ca.pem. An empty or non-string value keeps the fallback.
QString fileValue(const QJsonObject &obj, const char *key, const QString &fallback, const QDir &base)
{
    const QString value = obj.value(QLatin1String(key)).toString();
    if (value.isEmpty())
        return fallback;
    return QDir::cleanPath(base.absoluteFilePath(value));
}

// Unlike fileValue(), an explicit empty string here replaces the fallback, so a key can be
// cleared. Only a missing or non-string value keeps the build value.
QString textValue(const QJsonObject &obj, const char *key, const QString &fallback)
{
    const QJsonValue value = obj.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

} // namespace

Config::Config()
{
    load();
}

const Config &Config::instance()
{
    if (!s_instance)
        s_instance = new Config;
    return *s_instance;
}

void Config::reload()
{
    // The object stays the same, so references taken from instance() remain valid and see the new
    // values.
    if (s_instance)
        s_instance->load();
    else
        instance();
}

void Config::load()
{
    // Every field is reset first, so a key removed from the file since the last load goes back to
    // its build value instead of keeping the old one.
    m_baseUrl = QStringLiteral(FIELDPAD_BUILD_BASE_URL);
    m_pictureUrl = QStringLiteral(FIELDPAD_BUILD_PICTURE_URL);
    m_uploadCaFile = QStringLiteral(FIELDPAD_BUILD_UPLOAD_CA_FILE);
    m_clientCertFile = QStringLiteral(FIELDPAD_BUILD_CLIENT_CERT_FILE);
    m_clientCertPassword = QStringLiteral(FIELDPAD_BUILD_CLIENT_CERT_PASSWORD);
    m_analyticsKey = QStringLiteral(FIELDPAD_BUILD_ANALYTICS_KEY);
    m_pushApiKey = QStringLiteral(FIELDPAD_BUILD_PUSH_API_KEY);
    m_nmeaFile = QStringLiteral(FIELDPAD_BUILD_NMEA_FILE);
    m_mapTileUrl = QStringLiteral(FIELDPAD_BUILD_MAP_TILE_URL);
    m_mapApiKey = QStringLiteral(FIELDPAD_BUILD_MAP_API_KEY);
    m_geocodeUrl = QStringLiteral(FIELDPAD_BUILD_GEOCODE_URL);
    m_geocodeApiKey = QStringLiteral(FIELDPAD_BUILD_GEOCODE_API_KEY);
    m_problem.clear();

    const QString path = Paths::home() + QStringLiteral("/config.json");
    QFile file(path);
    // No file is not a problem: m_problem stays empty and the build values stand.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_problem = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        qCWarning(lcApp).noquote() << m_problem;
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Both unparsable text and valid JSON that is not an object end here, keeping the build
    // values.
    if (!doc.isObject()) {
        m_problem = QStringLiteral("%1 is not a JSON object: %2").arg(path, error.errorString());
        qCWarning(lcApp).noquote() << m_problem;
        return;
    }
    const QJsonObject obj = doc.object();
    const QDir base = QFileInfo(path).absoluteDir();
    m_baseUrl = textValue(obj, "baseUrl", m_baseUrl);
    m_pictureUrl = textValue(obj, "pictureUrl", m_pictureUrl);
    m_uploadCaFile = fileValue(obj, "uploadCaFile", m_uploadCaFile, base);
    m_clientCertFile = fileValue(obj, "clientCertFile", m_clientCertFile, base);
    m_clientCertPassword = textValue(obj, "clientCertPassword", m_clientCertPassword);
    m_analyticsKey = textValue(obj, "analyticsKey", m_analyticsKey);
    m_pushApiKey = textValue(obj, "pushApiKey", m_pushApiKey);
    m_nmeaFile = fileValue(obj, "nmeaFile", m_nmeaFile, base);
    m_mapTileUrl = textValue(obj, "mapTileUrl", m_mapTileUrl);
    m_mapApiKey = textValue(obj, "mapApiKey", m_mapApiKey);
    m_geocodeUrl = textValue(obj, "geocodeUrl", m_geocodeUrl);
    m_geocodeApiKey = textValue(obj, "geocodeApiKey", m_geocodeApiKey);
}
