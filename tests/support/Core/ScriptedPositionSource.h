#pragma once

#include <QGeoPositionInfoSource>

// A position source that reports exactly the positions a test (or the gallery) gives it, at once,
// while it is started. Hand it to LocationManager's constructor.
class ScriptedPositionSource : public QGeoPositionInfoSource
{
public:
    explicit ScriptedPositionSource(QObject *parent = nullptr) : QGeoPositionInfoSource(parent) { }

    // Reports the position now (when started), with an accuracy in metres when one is given.
    void moveTo(const QGeoCoordinate &coordinate, double accuracy = -1)
    {
        QGeoPositionInfo info(coordinate, QDateTime::currentDateTimeUtc());
        if (accuracy >= 0)
            info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
        m_last = info;
        if (m_started)
            Q_EMIT positionUpdated(info);
    }
    bool isStarted() const { return m_started; }

    QGeoPositionInfo lastKnownPosition(bool = false) const override { return m_last; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    void startUpdates() override
    {
        m_started = true;
        if (m_last.isValid())
            Q_EMIT positionUpdated(m_last);
    }
    void stopUpdates() override { m_started = false; }
    void requestUpdate(int = 0) override
    {
        if (m_last.isValid())
            Q_EMIT positionUpdated(m_last);
    }

private:
    QGeoPositionInfo m_last;
    bool m_started = false;
};
