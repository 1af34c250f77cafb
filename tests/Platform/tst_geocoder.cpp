// Reverse geocoding over real HTTP against the sandbox's service: what is asked, the answers the
// open services give (an address, no address, an error page, no JSON), cancelling, and a
// configuration without a service.
#include "Geocoder.h"
#ifdef QWIDGET_H
#error "Geocoder.h pulls in a widget header"
#endif

#include "Config.h"
#include "RawHttpServer.h"
#include "TestBackend.h"
#include "CoreTestMain.h"

#include <QJsonObject>
#include <QSignalSpy>

// These declarations let GeocodedAddress and ScriptedAnswer be held in QTest data columns and
// QVariant.
Q_DECLARE_METATYPE(GeocodedAddress)
Q_DECLARE_METATYPE(SandboxServer::ScriptedAnswer)

class TestGeocoder : public QObject
{
    Q_OBJECT

    TestBackend m_backend;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_backend.start());
        m_backend.loadDemoData();
        // The tests that use Geocoder::create rely on a configured service address.
        QVERIFY(!Config::instance().geocodeUrl().isEmpty());
    }

    void init()
    {
        // Scripts and recorded requests are cleared before each test, so waitForRequest finds only
        // this test's request and the default answers apply.
        m_backend->clearScripts();
        m_backend.clearRequests();
    }

    // The demo positions have their addresses; elsewhere the service knows none.
    void demoPositions_data()
    {
        QTest::addColumn<QGeoCoordinate>("where");
        QTest::addColumn<GeocodedAddress>("address");
        QTest::newRow("Beijing") << QGeoCoordinate(39.9087, 116.3976)
                                 << GeocodedAddress {"北京市", "北京市", "东城区", "东长安街", "1号"};
        QTest::newRow("Zhengzhou") << QGeoCoordinate(34.766, 113.68)
                                   << GeocodedAddress {"河南省", "郑州市", "金水区", "花园路", "39号"};
        // A position the service does not know is still answered, with an empty address, rather
        // than reported as an error.
        QTest::newRow("nowhere known") << QGeoCoordinate(0.5, 0.5) << GeocodedAddress {};
    }

    void demoPositions()
    {
        QFETCH(QGeoCoordinate, where);
        QFETCH(GeocodedAddress, address);
        std::unique_ptr<Geocoder> geocoder(Geocoder::create(nullptr));
        QSignalSpy answered(geocoder.get(), &Geocoder::didReverseGeocode);
        QSignalSpy failed(geocoder.get(), &Geocoder::didFailWithError);
        geocoder->reverseGeocodeLocation(where);
        // The request is asynchronous: the geocoder is busy right after the call and idle once it
        // has answered.
        QVERIFY(geocoder->isGeocoding());
        QTRY_COMPARE(answered.size(), 1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(answered.first().first().value<GeocodedAddress>(), address);
        QVERIFY(!geocoder->isGeocoding());

        const auto request = m_backend.waitForRequest("geocode/reverse");
        QVERIFY(request);
        // The request is checked after the answer arrives: it asks for jsonv2 and carries the
        // latitude and longitude as given.
        QCOMPARE(request->queryValue("format"), QStringLiteral("jsonv2"));
        QCOMPARE(request->queryValue("lat").toDouble(), where.latitude());
        QCOMPARE(request->queryValue("lon").toDouble(), where.longitude());
    }

    void answers_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<GeocodedAddress>("address");
        // The address uses key names other than those in the demo answers; the row expects them
        // mapped into the first four fields, with the fifth left empty.
        const QJsonObject otherKeys {{"address",
                                      QJsonObject {{"province", "河北省"}, {"town", "保定市"}, {"city_district", "莲池区"},
                                                   {"pedestrian", "裕华路"}}}};
        QTest::newRow("near relatives of the keys")
            << SandboxServer::json(otherKeys) << true << GeocodedAddress {"河北省", "保定市", "莲池区", "裕华路", ""};
        // A JSON error object counts as an answer with an empty address, not as a failure.
        QTest::newRow("error object: no address") << SandboxServer::json(QJsonObject {{"error", "Unable to geocode"}})
                                                  << true << GeocodedAddress {};
        // An HTTP 503 error page and a body that is not JSON are both reported through
        // didFailWithError.
        QTest::newRow("error page") << SandboxServer::errorPage(503) << false << GeocodedAddress {};
        QTest::newRow("not JSON") << SandboxServer::json(QByteArray("<html>busy</html>")) << false << GeocodedAddress {};
    }

    void answers()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(bool, ok);
        QFETCH(GeocodedAddress, address);
        m_backend->script("geocode/reverse", answer);
        // The key contains '&', so it must be percent-encoded to come back whole as one query
        // value.
        HttpGeocoder geocoder(Config::instance().geocodeUrl(), "k&y", nullptr);
        QSignalSpy answered(&geocoder, &Geocoder::didReverseGeocode);
        QSignalSpy failed(&geocoder, &Geocoder::didFailWithError);
        geocoder.reverseGeocodeLocation(QGeoCoordinate(39.9, 116.4));
        // The test waits for exactly one outcome of either kind before checking which one it was.
        QTRY_COMPARE(answered.size() + failed.size(), 1);
        QCOMPARE(answered.size(), ok ? 1 : 0);
        if (ok)
            QCOMPARE(answered.first().first().value<GeocodedAddress>(), address);
        // The key goes along, escaped.
        const auto request = m_backend.waitForRequest("geocode/reverse");
        QVERIFY(request);
        QCOMPARE(request->queryValue("key"), QStringLiteral("k&y"));
    }

    // Cancelled (or replaced by a newer request), a request reports nothing.
    void cancel()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::json(QJsonObject {{"address", QJsonObject {{"road", "慢路"}}}});
        // A 300 ms delay leaves time to cancel after the request has reached the server but before
        // the answer comes back.
        slow.delayMs = 300;
        m_backend->script("geocode/reverse", slow);
        std::unique_ptr<Geocoder> geocoder(Geocoder::create(nullptr));
        QSignalSpy answered(geocoder.get(), &Geocoder::didReverseGeocode);
        QSignalSpy failed(geocoder.get(), &Geocoder::didFailWithError);
        geocoder->reverseGeocodeLocation(QGeoCoordinate(39.9, 116.4));
        QVERIFY(m_backend.waitForRequest("geocode/reverse"));
        geocoder->cancel();
        QVERIFY(!geocoder->isGeocoding());
        // The wait is twice the scripted delay, long enough for the delayed answer to have arrived
        // had it been reported.
        QTest::qWait(600); // proves that nothing is reported
        QCOMPARE(answered.size() + failed.size(), 0);

        // A second request replaces the first: one answer.
        geocoder->reverseGeocodeLocation(QGeoCoordinate(39.9, 116.4));
        // The second call replaces the first one, which is still pending, so only one
        // didReverseGeocode is emitted.
        geocoder->reverseGeocodeLocation(QGeoCoordinate(39.9, 116.4));
        QTRY_COMPARE(answered.size(), 1);
        QTest::qWait(600); // proves that the first one is not reported
        QCOMPARE(answered.size(), 1);
        QCOMPARE(failed.size(), 0);
    }

    // The service may move its address within itself; a redirect to another server (which would
    // get the position and the key) is refused, never contacted, and reported as a failure.
    void redirects_data()
    {
        QTest::addColumn<bool>("sameServer");
        QTest::newRow("within the service") << true;
        QTest::newRow("to another server") << false;
    }

    void redirects()
    {
        QFETCH(bool, sameServer);
        // The other server answers with a road of its own, so reaching it would show in the
        // result; its request count must stay 0.
        RawHttpServer elsewhere([](const QByteArray &) {
            return RawHttpServer::jsonAnswer(R"({"address":{"road":"别处路"}})");
        });
        QVERIFY(elsewhere.listen());
        // The service's handler needs its own origin, but the lambda is built before the server
        // exists, so it reads it through this pointer, set right after construction.
        RawHttpServer *self = nullptr;
        RawHttpServer service([&](const QByteArray &head) {
            if (head.startsWith("GET /moved/"))
                return RawHttpServer::jsonAnswer(R"({"address":{"road":"裕华路"}})");
            // Every path except /moved/ is redirected, either within the same server or to the
            // other one, depending on the row.
            return RawHttpServer::redirectTo((sameServer ? self->origin() : elsewhere.origin())
                                             + "/moved/reverse?lat=39.9&lon=116.4");
        });
        self = &service;
        QVERIFY(service.listen());
        HttpGeocoder geocoder(QString::fromLatin1(service.origin()), QStringLiteral("key"), nullptr);
        QSignalSpy answered(&geocoder, &Geocoder::didReverseGeocode);
        QSignalSpy failed(&geocoder, &Geocoder::didFailWithError);
        geocoder.reverseGeocodeLocation(QGeoCoordinate(39.9, 116.4));
        QTRY_COMPARE(answered.size() + failed.size(), 1);
        QCOMPARE(answered.size(), sameServer ? 1 : 0);
        if (sameServer)
            QCOMPARE(answered.first().first().value<GeocodedAddress>().road, QStringLiteral("裕华路"));
        // A followed redirect costs the service two requests; a refused one stops after the first.
        QCOMPARE(service.requests(), sameServer ? 2 : 1);
        QCOMPARE(elsewhere.requests(), 0);
    }

    void noServiceConfigured()
    {
        // With no service address and no key, a request still ends in a reported failure rather
        // than in silence.
        HttpGeocoder geocoder(QString(), QString(), nullptr);
        QSignalSpy failed(&geocoder, &Geocoder::didFailWithError);
        geocoder.reverseGeocodeLocation(QGeoCoordinate(39.9, 116.4));
        QTRY_COMPARE(failed.size(), 1);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestGeocoder)
#include "tst_geocoder.moc"
