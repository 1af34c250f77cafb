#pragma once

#include <QElapsedTimer>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

// The device's position. The source is the system's default one, or an NMEA replay file when
// the configuration names one ("nmeaFile"), so that a desk demo reports a device on the move. A
// replay starts over when it has run out. Tests hand in a source of their own.
//
// Updates are filtered by distance: a new position is passed on only when it lies at least the
// distance filter away from the last one passed on. The first position always passes.
class LocationManager : public QObject
{
    Q_OBJECT

public:
    // The most accurate positions the source can give.
    static constexpr double AccuracyBest = -1.0;
    static constexpr double DistanceFilterNone = 0.0;

    // Picks the source from the configuration.
    explicit LocationManager(QObject *parent = nullptr);
    // Uses the given source (taken over; may be null: no source).
    LocationManager(QGeoPositionInfoSource *source, QObject *parent);
    ~LocationManager() override;

    // Asks for permission to use the position while the app is in use. The desktop asks nobody;
    // a source that is refused reports it through didFailWithError.
    void requestWhenInUseAuthorization();

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres);
    // Metres a position must move before an update is passed on.
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres);

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

    // Whether there is a source at all (none on a system without positioning).
    bool hasSource() const { return m_source; }
    // The last known position: the last one passed on, else the source's own last known one;
    // invalid when there is none.
    QGeoPositionInfo location() const;

    // The distance in metres between two positions over the earth's surface.
    static double distance(const QGeoCoordinate &from, const QGeoCoordinate &to);

    // A source replaying an NMEA file at the pace of its time stamps; null (with the reason in
    // errorText) when the file cannot be read.
    static QGeoPositionInfoSource *replaySource(const QString &path, QObject *parent, QString *errorText = nullptr);

Q_SIGNALS:
    void didUpdateToLocation(const QGeoPositionInfo &newLocation, const QGeoPositionInfo &oldLocation);
    void didFailWithError(const QString &error);

private:
    void adoptSource(QGeoPositionInfoSource *source);
    void applyAccuracy();
    void positionUpdated(const QGeoPositionInfo &info);
    void restartReplayIfFinished();

    QPointer<QGeoPositionInfoSource> m_source;
    QString m_replayFile;
    QString m_noSourceReason;
    QTimer *m_replayWatch = nullptr;
    QElapsedTimer m_sinceReplayUpdate;
    qint64 m_replayGapMs = 0;
    QGeoPositionInfo m_lastPassed;
    double m_desiredAccuracy = AccuracyBest;
    double m_distanceFilter = DistanceFilterNone;
    bool m_updating = false;
};
