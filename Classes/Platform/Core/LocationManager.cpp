/*
 * Gives the app positions from a Qt position source, either the system's default source or an NMEA
 * replay file named in the configuration, and passes updates on through a distance filter.
 * adoptSource connects whichever source is current to positionUpdated and to the error mapping,
 * and applies the accuracy wish. Between startUpdatingLocation and stopUpdatingLocation, each
 * update rearms a single-shot watch on a replay. When the watch fires, restartReplayIfFinished
 * swaps in a fresh source if the file is exhausted.
 */
#include "LocationManager.h"

#include "Config.h"
#include "Log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTimer>

namespace {

// A replay that has gone quiet for this many of its usual gaps (and at least the minimum) has
// run out when its file is at the end.
constexpr int ReplayQuietGaps = 2;
// Example: with fixes one second apart, the watch waits max(500, 2 × 1000) = 2000 ms. Before any
// gap has been measured, it waits the 500 ms minimum.
constexpr int ReplayQuietMinimumMs = 500;

// Returns empty text for NoError, which the error handler treats as nothing to report.
QString sourceErrorText(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("access to the position was refused");
    case QGeoPositionInfoSource::ClosedError:
        return QStringLiteral("the position source closed");
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return QStringLiteral("no position within the expected time");
    case QGeoPositionInfoSource::UnknownSourceError:
        return QStringLiteral("the position source failed");
    case QGeoPositionInfoSource::NoError:
        break;
    }
    return {};
}

} // namespace

LocationManager::LocationManager(QObject *parent) : QObject(parent)
{
    // A configured replay file takes precedence over the system source. Its path is kept so that
    // positionUpdated watches for the end of the replay and restartReplayIfFinished can reopen it.
    const QString replay = Config::instance().nmeaFile();
    QGeoPositionInfoSource *source = nullptr;
    if (!replay.isEmpty()) {
        m_replayFile = replay;
        source = replaySource(replay, this, &m_noSourceReason);
    } else {
        source = QGeoPositionInfoSource::createDefaultSource(this);
        if (!source)
            m_noSourceReason = QStringLiteral("no position source on this system");
    }
    if (!source)
        qCWarning(lcApp).noquote() << "location:" << m_noSourceReason;
    adoptSource(source);
}

LocationManager::LocationManager(QGeoPositionInfoSource *source, QObject *parent) : QObject(parent)
{
    if (!source)
        m_noSourceReason = QStringLiteral("no position source");
    adoptSource(source);
}

LocationManager::~LocationManager() = default;

QGeoPositionInfoSource *LocationManager::replaySource(const QString &path, QObject *parent, QString *errorText)
{
    auto *file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("position replay file %1 cannot be read: %2").arg(path, file->errorString());
        delete file;
        return nullptr;
    }
    // The file is parented to the source, so the source owns it and destroys it along with itself.
    auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    file->setParent(source);
    source->setDevice(file);
    return source;
}

void LocationManager::adoptSource(QGeoPositionInfoSource *source)
{
    m_source = source;
    if (!source)
        return;
    // Reparenting covers sources handed in by tests and sources made with another parent. The
    // QPointer member turns null if the source is destroyed.
    source->setParent(this);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &LocationManager::positionUpdated);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        const QString text = sourceErrorText(error);
        if (text.isEmpty())
            return;
        qCWarning(lcApp).noquote() << "location:" << text;
        Q_EMIT didFailWithError(text);
    });
    // Each newly adopted source gets the current accuracy wish, so a restarted replay keeps it.
    applyAccuracy();
}

void LocationManager::requestWhenInUseAuthorization()
{
    // Nothing to ask on a desktop: the system's position service asks the user itself, and a
    // refusal arrives as an access error.
    qCInfo(lcApp).noquote() << "location: use while the app is in use requested";
}

void LocationManager::setDesiredAccuracy(double metres)
{
    m_desiredAccuracy = metres;
    applyAccuracy();
}

void LocationManager::applyAccuracy()
{
    if (!m_source)
        return;
    // Ten metres or better takes satellites along; coarser wishes are met by the network.
    const bool fine = m_desiredAccuracy < 0 || m_desiredAccuracy <= 10.0;
    m_source->setPreferredPositioningMethods(fine ? QGeoPositionInfoSource::AllPositioningMethods
                                                  : QGeoPositionInfoSource::NonSatellitePositioningMethods);
}

void LocationManager::setDistanceFilter(double metres)
{
    // A negative value clamps to 0, which switches the filter off in positionUpdated.
    m_distanceFilter = qMax(0.0, metres);
}

void LocationManager::startUpdatingLocation()
{
    if (!m_source) {
        const QString reason = m_noSourceReason.isEmpty() ? QStringLiteral("no position source") : m_noSourceReason;
        qCWarning(lcApp).noquote() << "location: updates not started:" << reason;
        // The failure is queued, so the signal arrives from the event loop after this call
        // returns, never during it.
        QMetaObject::invokeMethod(
            this, [this, reason] { Q_EMIT didFailWithError(reason); }, Qt::QueuedConnection);
        return;
    }
    // A second start does not restart the source.
    if (m_updating)
        return;
    m_updating = true;
    if (!m_replayFile.isEmpty())
        qCInfo(lcApp).noquote() << "location: replaying" << m_replayFile;
    m_source->startUpdates();
}

void LocationManager::stopUpdatingLocation()
{
    if (!m_updating)
        return;
    m_updating = false;
    // The replay watch is stopped as well, so no restart fires after updates have stopped.
    if (m_replayWatch)
        m_replayWatch->stop();
    if (m_source)
        m_source->stopUpdates();
}

QGeoPositionInfo LocationManager::location() const
{
    // The last position that passed the filter takes precedence over the source's own, so this
    // matches what the signal last reported.
    if (m_lastPassed.isValid())
        return m_lastPassed;
    return m_source ? m_source->lastKnownPosition() : QGeoPositionInfo();
}

double LocationManager::distance(const QGeoCoordinate &from, const QGeoCoordinate &to)
{
    return from.distanceTo(to);
}

void LocationManager::positionUpdated(const QGeoPositionInfo &info)
{
    // Updates after a stop, and invalid fixes, are dropped before they can arm the replay watch or
    // move the last position.
    if (!m_updating || !info.isValid())
        return;
    if (!m_replayFile.isEmpty()) {
        // Watch for the end of the replay: the source itself says nothing when its file ends.
        if (!m_replayWatch) {
            // On the first update, the gap stays 0, so the first wait is the minimum.
            m_replayWatch = new QTimer(this);
            m_replayWatch->setSingleShot(true);
            connect(m_replayWatch, &QTimer::timeout, this, &LocationManager::restartReplayIfFinished);
            m_sinceReplayUpdate.start();
        } else {
            // restart returns the milliseconds since the previous update and starts timing anew.
            m_replayGapMs = m_sinceReplayUpdate.restart();
        }
        // Every update pushes the single-shot timer back, so it fires only once the replay has
        // gone quiet.
        m_replayWatch->start(qMax<qint64>(ReplayQuietMinimumMs, ReplayQuietGaps * m_replayGapMs));
    }
    // Distance is measured from the last passed position, not the last one received. With a 50 m
    // filter, a fix 30 m away is dropped, and a later fix 60 m from the passed one goes through.
    if (m_lastPassed.isValid() && m_distanceFilter > 0
        && distance(m_lastPassed.coordinate(), info.coordinate()) < m_distanceFilter)
        return;
    // The previously passed position, invalid on the first update, goes out as the old location.
    const QGeoPositionInfo old = m_lastPassed;
    m_lastPassed = info;
    Q_EMIT didUpdateToLocation(info, old);
}

void LocationManager::restartReplayIfFinished()
{
    if (!m_updating || !m_source)
        return;
    auto *nmea = qobject_cast<QNmeaPositionInfoSource *>(m_source.data());
    // Quiet alone is not enough: a pause in the middle of the file leaves the current source
    // running.
    if (!nmea || !nmea->device() || !nmea->device()->atEnd())
        return;
    QString error;
    // On failure, the exhausted source stays in place and the error is reported.
    QGeoPositionInfoSource *next = replaySource(m_replayFile, this, &error);
    if (!next) {
        qCWarning(lcApp).noquote() << "location: replay not restarted:" << error;
        Q_EMIT didFailWithError(error);
        return;
    }
    qCInfo(lcApp).noquote() << "location: replay of" << m_replayFile << "starts over";
    // The exhausted source is stopped and destroyed from the event loop. adoptSource then wires
    // the new source before it starts.
    m_source->stopUpdates();
    m_source->deleteLater();
    adoptSource(next);
    m_source->startUpdates();
}
