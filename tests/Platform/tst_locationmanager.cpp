// The position source behind attendance: the distance filter over a replayed NMEA track, the
// replay file named by the configuration (and started over when it runs out), and a source that
// cannot be had.
#include "Config.h"
#include "CoreTestMain.h"
#include "LocationManager.h"
#include "Paths.h"
#include "TestWaits.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNmeaPositionInfoSource>
#include <QSignalSpy>

namespace {

constexpr double BaseLatitude = 39.9087;
constexpr double BaseLongitude = 116.3975;
constexpr double MetresPerDegreeLatitude = 111194.93; // on the sphere QGeoCoordinate uses

QByteArray withChecksum(const QByteArray &body)
{
    quint8 sum = 0;
    for (char c : body)
        sum ^= quint8(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QByteArray degreesMinutes(double value, int degreeDigits)
{
    const double absolute = qAbs(value);
    const int degrees = int(absolute);
    const double minutes = (absolute - degrees) * 60.0;
    return QByteArray::number(degrees).rightJustified(degreeDigits, '0')
        + QByteArray::number(minutes, 'f', 6).rightJustified(9, '0');
}

// A track of fixes northwards from the base point, offsets in metres, 50 ms apart.
QByteArray track(const QList<double> &northMetres)
{
    QByteArray nmea;
    for (int i = 0; i < northMetres.size(); ++i) {
        const double latitude = BaseLatitude + northMetres[i] / MetresPerDegreeLatitude;
        const int centis = i * 5;
        const QByteArray time = "0000" + QByteArray::number(centis / 100).rightJustified(2, '0') + '.'
            + QByteArray::number(centis % 100).rightJustified(2, '0');
        nmea += withChecksum("GPRMC," + time + ",A," + degreesMinutes(latitude, 2) + ",N,"
                             + degreesMinutes(BaseLongitude, 3) + ",E,0.0,0.0,200524,,,A");
    }
    return nmea;
}

double northOf(const QGeoPositionInfo &info)
{
    return (info.coordinate().latitude() - BaseLatitude) * MetresPerDegreeLatitude;
}

void writeConfig(const QJsonObject &config)
{
    QFile file(Paths::home() + QStringLiteral("/config.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(config).toJson());
    file.close();
    Config::reload();
}

} // namespace

class TestLocationManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        QFile::remove(Paths::home() + QStringLiteral("/config.json"));
        Config::reload();
    }

    void distanceFilter_data()
    {
        QTest::addColumn<QList<double>>("fixes");
        QTest::addColumn<double>("filter");
        QTest::addColumn<QList<double>>("passed");

        const QList<double> walk{0, 10, 30, 60, 100, 200};
        QTest::newRow("50 m") << walk << 50.0 << QList<double>{0, 60, 200};
        QTest::newRow("none") << walk << LocationManager::DistanceFilterNone << walk;
        // Measured from the last position passed on, not from the last one seen.
        QTest::newRow("creeping") << QList<double>{0, 40, 80, 120} << 50.0 << QList<double>{0, 80};
        QTest::newRow("standing still") << QList<double>{0, 0, 0} << 50.0 << QList<double>{0};
    }

    void distanceFilter()
    {
        QFETCH(QList<double>, fixes);
        QFETCH(double, filter);
        QFETCH(QList<double>, passed);

        QBuffer device;
        device.setData(track(fixes));
        device.open(QIODevice::ReadOnly);
        auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        source->setDevice(&device);
        LocationManager manager(source, nullptr);
        manager.setDesiredAccuracy(LocationManager::AccuracyBest);
        manager.setDistanceFilter(filter);
        QVERIFY(!manager.location().isValid());

        QList<double> got;
        QList<double> previous;
        connect(&manager, &LocationManager::didUpdateToLocation, this,
                [&](const QGeoPositionInfo &now, const QGeoPositionInfo &before) {
                    got << qRound(northOf(now));
                    previous << (before.isValid() ? qRound(northOf(before)) : -1);
                });
        // Every fix of the track, as the source gives it (the manager sees each one first).
        QSignalSpy played(source, &QGeoPositionInfoSource::positionUpdated);
        manager.startUpdatingLocation();
        QVERIFY(manager.isUpdating());
        QTRY_COMPARE(played.size(), fixes.size());
        QCOMPARE(got, passed);
        QList<double> expectedPrevious{-1};
        expectedPrevious << passed.mid(0, passed.size() - 1);
        QCOMPARE(previous, expectedPrevious);
        QCOMPARE(qRound(northOf(manager.location())), qRound(passed.last()));
    }

    void stoppedManagerPassesNothingOn()
    {
        QBuffer device;
        device.setData(track({0, 100, 200, 300, 400, 500, 600, 700}));
        device.open(QIODevice::ReadOnly);
        auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        source->setDevice(&device);
        LocationManager manager(source, nullptr);
        QSignalSpy updates(&manager, &LocationManager::didUpdateToLocation);
        // Stopped from inside the second fix's delivery, so a loaded machine cannot let a third
        // one in before the stop.
        connect(&manager, &LocationManager::didUpdateToLocation, this, [&] {
            if (updates.size() == 2)
                manager.stopUpdatingLocation();
        });
        manager.startUpdatingLocation();
        QTRY_COMPARE(updates.size(), 2);
        // Had the track gone on, several more fixes (50 ms apart) would have come by now.
        TestWaits::waitForTimersDue(200);
        QCOMPARE(updates.size(), 2);
    }

    // The configured replay file is the source, and it starts over when it has run out, so a
    // long demo keeps moving.
    void configuredReplayLoops()
    {
        const QString path = Paths::home() + QStringLiteral("/track.nmea");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(track({0, 100, 200}));
        file.close();
        writeConfig({{QStringLiteral("nmeaFile"), QStringLiteral("track.nmea")}});
        QCOMPARE(Config::instance().nmeaFile(), path);

        LocationManager manager;
        QVERIFY(manager.hasSource());
        manager.setDistanceFilter(50);
        QList<double> got;
        connect(&manager, &LocationManager::didUpdateToLocation, this,
                [&](const QGeoPositionInfo &now, const QGeoPositionInfo &) { got << qRound(northOf(now)); });
        manager.startUpdatingLocation();
        QTRY_VERIFY_WITH_TIMEOUT(got.size() >= 5, 5000);
        QCOMPARE(got.mid(0, 5), (QList<double>{0, 100, 200, 0, 100}));
    }

    void missingReplayFileIsReported()
    {
        writeConfig({{QStringLiteral("nmeaFile"), QStringLiteral("gone.nmea")}});
        LocationManager manager;
        QVERIFY(!manager.hasSource());
        QSignalSpy failed(&manager, &LocationManager::didFailWithError);
        QSignalSpy updates(&manager, &LocationManager::didUpdateToLocation);
        manager.startUpdatingLocation();
        QVERIFY(failed.wait(2000));
        QVERIFY2(failed.first().first().toString().contains(QStringLiteral("gone.nmea")),
                 qPrintable(failed.first().first().toString()));
        QVERIFY(!manager.isUpdating());
        QVERIFY(!manager.location().isValid());
        QCOMPARE(updates.size(), 0);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestLocationManager)
#include "tst_locationmanager.moc"
