// The pins of my work orders made from their list rows, without the map: where each goes, and
// which rows stay off the map because they have no place.
#include "TaskMapPins.h"
#include "CoreTestMain.h"

namespace {

QVariantMap placedRow(const QString &id, const QVariant &latitude, const QVariant &longitude)
{
    QVariantMap row {{"id", id}, {"merchantName", QString("商户" + id)}};
    if (latitude.isValid())
        row.insert("gpsLatitude", latitude);
    if (longitude.isValid())
        row.insert("gpsLongitude", longitude);
    return row;
}

} // namespace

class TestTaskMapPins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Degrees come as text, now and then as numbers. A degree missing, empty or unreadable, out of
    // range, or the two at 0° N 0° E: no place (an invalid coordinate here).
    void place_data()
    {
        QTest::addColumn<QVariant>("latitude"); // invalid: the key is missing
        QTest::addColumn<QVariant>("longitude");
        QTest::addColumn<QGeoCoordinate>("place");
        QTest::newRow("text") << QVariant("39.983600") << QVariant("116.315500") << QGeoCoordinate(39.9836, 116.3155);
        QTest::newRow("numbers") << QVariant(31.2365) << QVariant(121.505) << QGeoCoordinate(31.2365, 121.505);
        QTest::newRow("blanks round, south and west") << QVariant(" -33.8688 ") << QVariant("-70.6693")
                                                      << QGeoCoordinate(-33.8688, -70.6693);
        QTest::newRow("on the equator") << QVariant("0") << QVariant("116.3155") << QGeoCoordinate(0, 116.3155);
        QTest::newRow("empty latitude") << QVariant("") << QVariant("116.315500") << QGeoCoordinate();
        QTest::newRow("missing longitude") << QVariant("39.983600") << QVariant() << QGeoCoordinate();
        QTest::newRow("both missing") << QVariant() << QVariant() << QGeoCoordinate();
        QTest::newRow("not a number") << QVariant("北纬39度") << QVariant("abc") << QGeoCoordinate();
        QTest::newRow("null") << QVariant::fromValue(nullptr) << QVariant("116.3155") << QGeoCoordinate();
        QTest::newRow("true") << QVariant(true) << QVariant("116.3155") << QGeoCoordinate();
        QTest::newRow("out of range") << QVariant("39.9836") << QVariant("-181") << QGeoCoordinate();
        QTest::newRow("0° N 0° E as text") << QVariant("0.000000") << QVariant("0.000000") << QGeoCoordinate();
        QTest::newRow("0° N 0° E as numbers") << QVariant(0) << QVariant(0.0) << QGeoCoordinate();
    }

    void place()
    {
        QFETCH(QVariant, latitude);
        QFETCH(QVariant, longitude);
        QFETCH(QGeoCoordinate, place);
        const std::optional<QGeoCoordinate> found = TaskMapPins::place(placedRow("1", latitude, longitude));
        QCOMPARE(found.has_value(), place.isValid());
        if (found)
            QCOMPARE(*found, place);
    }

    // A pin per placed row, in the rows' order, with the merchant's name and the whole row.
    void pinsOfPlacedRowsOnly()
    {
        const QVariantList rows {placedRow("1", "39.9836", "116.3155"), placedRow("2", QVariant(), QVariant()),
                                 placedRow("3", "0", "0"), placedRow("4", "39.9929", "116.3378")};
        const auto pins = TaskMapPins::pins(rows);
        QCOMPARE(pins.size(), 2);
        QCOMPARE(pins.at(0)->taskInfoDic(), rows.at(0).toMap());
        QCOMPARE(pins.at(0)->name(), QStringLiteral("商户1"));
        QCOMPARE(pins.at(0)->coordinate(), QGeoCoordinate(39.9836, 116.3155));
        QCOMPARE(pins.at(1)->taskInfoDic(), rows.at(3).toMap());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestTaskMapPins)
#include "tst_taskmappins.moc"
