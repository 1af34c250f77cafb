// The sandbox's map tiles: drawn on request for the address and key it gives the app, refused
// without the key, and none outside the world.
#include "SandboxTest.h"
#include "TestBackend.h"
#include "CoreTestMain.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// No demo data is loaded. The tile URL template and the key come from the backend's app
// configuration.
class TestSandboxTiles : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxTiles()
        : SandboxTest(Data::None)
    {
    }

private:
    QNetworkAccessManager m_nam;

private Q_SLOTS:
    void tile_data()
    {
        QTest::addColumn<QString>("path"); // {z}/{x}/{y} filled in
        QTest::addColumn<QString>("key");  // "good": the key the sandbox gave
        QTest::addColumn<int>("status");
        QTest::newRow("a tile of Beijing") << "14/13490/6208" << "good" << 200;
        QTest::newRow("the whole world") << "0/0/0" << "good" << 200;
        QTest::newRow("no key") << "14/13490/6208" << "" << 403;
        QTest::newRow("another key") << "14/13490/6208" << "0123456789abcdef0123456789abcdef" << 403;
        // At zoom 2 each axis has four tiles, numbered 0 to 3, so an x of 4 lies outside.
        QTest::newRow("outside the world") << "2/4/0" << "good" << 404;
        // A non-numeric x is answered 404, the same as an out-of-range tile.
        QTest::newRow("not a tile") << "14/x/6208" << "good" << 404;
    }

    void tile()
    {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(int, status);
        const QJsonObject config = (*m_backend)->appConfig();
        const QString given = config.value("mapApiKey").toString();
        // The given key must be 32 lowercase hex digits. The another key row uses a key of that
        // same form, so its refusal comes from the value, not the shape.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(given).hasMatch());
        const QStringList zxy = path.split('/');
        QString url = config.value("mapTileUrl").toString();
        // Fills the placeholders in the configured template. For the no key row, {key} is replaced
        // with an empty string.
        url.replace("{z}", zxy[0]).replace("{x}", zxy[1]).replace("{y}", zxy[2]);
        url.replace("{key}", key == "good" ? given : key);

        QNetworkReply *reply = m_nam.get(QNetworkRequest(QUrl(url)));
        QTRY_VERIFY(reply->isFinished());
        // deleteLater only schedules the deletion, so the reply can still be read below.
        reply->deleteLater();
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        if (status != 200)
            return;
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), "image/png");
        const QImage tile = QImage::fromData(reply->readAll(), "PNG");
        // An accepted tile decodes as a 256 by 256 PNG.
        QCOMPARE(tile.size(), QSize(256, 256));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxTiles)
#include "tst_sandboxtiles.moc"
