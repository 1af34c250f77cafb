#include "Device.h"
#include "StoreTestSupport.h"
#include "CoreTestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

class TestDevice : public QObject
{
    Q_OBJECT

private:
    static QString vendorFile() { return Paths::library() + QStringLiteral("/vendor-id"); }

private Q_SLOTS:
    // Made once, kept on disk, and the same when the app comes back to this home later.
    void vendorIdPersists()
    {
        QTemporaryDir first, second;
        qputenv("FIELDPAD_HOME", first.path().toUtf8());
        const QString id = Device::identifierForVendor();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(id).hasMatch(),
                 qPrintable(id));
        QCOMPARE(Device::identifierForVendor(), id);
        QCOMPARE(QString::fromLatin1(StoreTest::fileBytes(vendorFile())).trimmed(), id);

        // Another installation gets its own identifier...
        qputenv("FIELDPAD_HOME", second.path().toUtf8());
        const QString other = Device::identifierForVendor();
        QVERIFY(!other.isEmpty());
        QVERIFY(other != id);

        // ...and coming back reads the stored one instead of making a new one.
        qputenv("FIELDPAD_HOME", first.path().toUtf8());
        QCOMPARE(Device::identifierForVendor(), id);
    }

    void unreadableVendorIdIsKeptAsideAndReplaced()
    {
        QTemporaryDir home;
        qputenv("FIELDPAD_HOME", home.path().toUtf8());
        QVERIFY(StoreTest::writeBytes(vendorFile(), "not a uuid"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("device: unreadable vendor id .*vendor-id\\.corrupt-")));
        const QString id = Device::identifierForVendor();
        QVERIFY(!QUuid::fromString(id).isNull());
        QCOMPARE(QString::fromLatin1(StoreTest::fileBytes(vendorFile())).trimmed(), id);
        const QStringList aside
            = QDir(Paths::library()).entryList({QStringLiteral("vendor-id.corrupt-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(StoreTest::fileBytes(Paths::library() + QLatin1Char('/') + aside.first()), QByteArray("not a uuid"));
    }

    // A full disk when the identifier is first made: the same one is used for the rest of the
    // run, the app knows it is not stored, and it is written as soon as there is room, so the
    // next start does not make another.
    void vendorIdKeptWhenTheDiskIsFull()
    {
        QTemporaryDir home;
        qputenv("FIELDPAD_HOME", home.path().toUtf8());
        Paths::library(); // the folder is there before the disk fills
        QString id;
        {
            StoreTest::FileSizeLimit full(8);
            QVERIFY(full.active());
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("device: cannot store the vendor id")));
            id = Device::identifierForVendor();
            QVERIFY(!QUuid::fromString(id).isNull());
            QVERIFY(!Device::vendorIdStored());
            QCOMPARE(Device::identifierForVendor(), id);
            QVERIFY(!Device::vendorIdStored());
            QVERIFY(!QFileInfo::exists(vendorFile()));
        }
        QCOMPARE(Device::identifierForVendor(), id);
        QVERIFY(Device::vendorIdStored());
        QCOMPARE(QString::fromLatin1(StoreTest::fileBytes(vendorFile())).trimmed(), id);
        QCOMPARE(StoreTest::entries(Paths::library()), QStringList {QStringLiteral("vendor-id")});
    }

    void appIdentity()
    {
        QCOMPARE(Device::appName(), QStringLiteral("Fieldpad"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*$")).match(Device::appVersion()).hasMatch(),
                 qPrintable(Device::appVersion()));
        QVERIFY(!Device::systemVersion().isEmpty());
        QVERIFY(!Device::systemName().isEmpty());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestDevice)
#include "tst_device.moc"
