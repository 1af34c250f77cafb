/*
 * Checks the on-disk user settings store: values of every storable kind come back after a reload,
 * an absent key differs from an empty one, typed getters convert stored values, unstorable values
 * are refused, writes are deferred, a failed write keeps the old file, and an unreadable file is
 * set aside. Each case gets a fresh temporary home from init, so the store starts empty.
 * UserDefaults::reloadForTesting acts as the restart, throwing away memory and reading the file
 * again. onDisk reads the file straight through PropertyList, so a check sees what was written
 * rather than what the store holds in memory.
 */
#include "CoreTestMain.h"
#include "PropertyList.h"
#include "StoreTestSupport.h"
#include "TestWaits.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

using StoreTest::difference;

namespace {

// One record mixing integer, text, empty text, real and a list of maps, so a single value
// exercises nesting; each call builds it anew, giving later comparisons an unchanged reference.
QVariantMap storedUserRecord()
{
    return QVariantMap {
        {QStringLiteral("userId"), qlonglong(10086)},
        {QStringLiteral("userName"), QStringLiteral("张三")},
        {QStringLiteral("orgId"), QStringLiteral("0101")},
        {QStringLiteral("serverUrl"), QStringLiteral("https://10.0.0.1:8443/upload")},
        {QStringLiteral("phone"), QStringLiteral("")},
        {QStringLiteral("rate"), 0.38},
        {QStringLiteral("orgs"),
         QVariantList {
             QVariantMap {{QStringLiteral("id"), qlonglong(1)}, {QStringLiteral("code"), QStringLiteral("1")}}}},
    };
}

} // namespace

class TestUserDefaults : public QObject
{
    Q_OBJECT

private:
    // Replaced in each init; the unique_ptr destroys the previous case's QTemporaryDir, which
    // removes that directory by default.
    std::unique_ptr<QTemporaryDir> m_home;

    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // An unreadable file gives an invalid QVariant, which difference then reports against any
    // expected value.
    static QVariant onDisk()
    {
        const PropertyList::ReadResult r = PropertyList::read(UserDefaults::filePath());
        return r.ok() ? r.value : QVariant();
    }

    // The folder holding the settings file, where a corrupt file's kept copy also lands.
    static QString preferencesDir() { return QFileInfo(UserDefaults::filePath()).absolutePath(); }

private Q_SLOTS:
    // Every case starts from a fresh home, as a fresh install would.
    void init()
    {
        // The variable must be set before reloadForTesting so that the store resolves its file
        // under the new home; the last check confirms that it did.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("FIELDPAD_HOME", m_home->path().toUtf8());
        UserDefaults::reloadForTesting();
        QVERIFY(defaults().dictionaryRepresentation().isEmpty());
        QVERIFY(UserDefaults::filePath().startsWith(m_home->path()));
    }

    // Rows that could be confused: integer 1 and text "1", real 2.0 and an integer, and 0.1 + 0.2,
    // which only compares equal if every bit of the double survives the round trip.
    void typedValuesSurviveRestart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("integer 1") << QVariant(qlonglong(1));
        QTest::newRow("text 1") << QVariant(QStringLiteral("1"));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("real whole") << QVariant(2.0);
        QTest::newRow("real") << QVariant(0.1 + 0.2);
        QTest::newRow("chinese text") << QVariant(QStringLiteral("密码：中文 & <xml>"));
        QTest::newRow("date") << QVariant(QDateTime(QDate(2018, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
        // Two bytes, the first of them a zero byte.
        QTest::newRow("data") << QVariant(QByteArray("\x00\x01", 2));
        QTest::newRow("user record") << QVariant(storedUserRecord());
        QTest::newRow("org map") << QVariant(QVariantMap {{QStringLiteral("总行"), QStringLiteral("0001")},
                                                          {QStringLiteral("分行"), QStringLiteral("0002")}});
        QTest::newRow("array") << QVariant(QVariantList {qlonglong(1), QStringLiteral("1"), false});
    }

    // The value under "v" is compared before and after the reload, so a loss in memory is told
    // apart from a loss on disk.
    void typedValuesSurviveRestart()
    {
        QFETCH(QVariant, value);
        // Neighbours of other types in the same file, so that a mix-up would show.
        defaults().setInteger(1, QStringLiteral("autoLogin"));
        defaults().setString(QStringLiteral("1"), QStringLiteral("userPwd"));
        QVERIFY(defaults().setObject(value, QStringLiteral("v")));
        QCOMPARE(difference(value, defaults().objectForKey(QStringLiteral("v"))), QString());

        QVERIFY(defaults().synchronize());
        UserDefaults::reloadForTesting();

        QCOMPARE(difference(value, defaults().objectForKey(QStringLiteral("v"))), QString());
        QCOMPARE(difference(QVariant(qlonglong(1)), defaults().objectForKey(QStringLiteral("autoLogin"))), QString());
        QCOMPARE(difference(QVariant(QStringLiteral("1")), defaults().objectForKey(QStringLiteral("userPwd"))),
                 QString());
        // Exactly three keys, so the reload added nothing and dropped nothing.
        QCOMPARE(defaults().dictionaryRepresentation().size(), 3);
    }

    void absentDiffersFromEmpty()
    {
        // A null QString stored under a key reads back as present and empty, not as absent.
        defaults().setString(QString(), QStringLiteral("userName"));
        QVERIFY(defaults().synchronize());
        UserDefaults::reloadForTesting();

        QVERIFY(defaults().contains(QStringLiteral("userName")));
        QVERIFY(!defaults().stringForKey(QStringLiteral("userName")).isNull());
        QVERIFY(defaults().stringForKey(QStringLiteral("userName")).isEmpty());

        QVERIFY(!defaults().contains(QStringLiteral("userPwd")));
        QVERIFY(!defaults().objectForKey(QStringLiteral("userPwd")).isValid());
        QVERIFY(defaults().stringForKey(QStringLiteral("userPwd")).isNull());
    }

    void typedGetters_data()
    {
        QTest::addColumn<QVariant>("stored");
        // QString() and "" compare equal, so a null result is turned into this marker to make the
        // two cases differ in QCOMPARE.
        QTest::addColumn<QString>("text"); // "<null>" for a null QString
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<bool>("boolean");

        const QString null = QStringLiteral("<null>");
        QTest::newRow("absent") << QVariant() << null << qint64(0) << 0.0 << false;
        QTest::newRow("integer 1") << QVariant(qlonglong(1)) << "1" << qint64(1) << 1.0 << true;
        QTest::newRow("integer 0") << QVariant(qlonglong(0)) << "0" << qint64(0) << 0.0 << false;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << "1" << qint64(1) << 1.0 << true;
        // Text "YES" counts as true for boolForKey yet gives 0 as an integer, so the two getters
        // convert independently.
        QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << "YES" << qint64(0) << 0.0 << true;
        QTest::newRow("text abc") << QVariant(QStringLiteral("abc")) << "abc" << qint64(0) << 0.0 << false;
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "" << qint64(0) << 0.0 << false;
        // 2.75 gives 2 from integerForKey: the fraction is dropped, not rounded up to 3.
        QTest::newRow("real 2.75") << QVariant(2.75) << "2.75" << qint64(2) << 2.75 << true;
        // A stored bool yields a null string, not "true" or "1".
        QTest::newRow("bool true") << QVariant(true) << null << qint64(1) << 1.0 << true;
        QTest::newRow("dict") << QVariant(storedUserRecord()) << null << qint64(0) << 0.0 << false;
    }

    void typedGetters()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QFETCH(qint64, integer);
        QFETCH(double, real);
        QFETCH(bool, boolean);
        const QString key = QStringLiteral("k");
        defaults().setObject(stored, key);
        const QString got = defaults().stringForKey(key);
        QCOMPARE(got.isNull() ? QStringLiteral("<null>") : got, text);
        QCOMPARE(defaults().integerForKey(key), integer);
        QCOMPARE(defaults().doubleForKey(key), real);
        QCOMPARE(defaults().boolForKey(key), boolean);
        // dictionaryForKey is empty exactly when the stored value is not a map; no row stores a
        // list, so arrayForKey is empty for every row.
        QCOMPARE(defaults().dictionaryForKey(key).isEmpty(), stored.typeId() != QMetaType::QVariantMap);
        QCOMPARE(defaults().arrayForKey(key), QVariantList());
    }

    void setObjectKeepsItsOwnCopy()
    {
        QVariantMap record = storedUserRecord();
        QVERIFY(defaults().setObject(record, QStringLiteral("userInfo")));
        // Changing the caller's map after setObject must not reach the stored value; both getters
        // are checked.
        record.insert(QStringLiteral("userId"), QStringLiteral("changed afterwards"));
        QCOMPARE(difference(QVariant(storedUserRecord()), defaults().objectForKey(QStringLiteral("userInfo"))), QString());
        QCOMPARE(difference(QVariant(storedUserRecord()), QVariant(defaults().dictionaryForKey(QStringLiteral("userInfo")))),
                 QString());
    }

    void unstorableValueRejected_data()
    {
        QTest::addColumn<QVariant>("value");
        // An image is not a property-list kind; the second row hides a null two levels down, and
        // the whole record must be refused.
        QTest::newRow("image") << QVariant(QImage(1, 1, QImage::Format_RGB32));
        QTest::newRow("null nested in a record") << QVariant(
            QVariantMap {{QStringLiteral("a"), QVariantMap {{QStringLiteral("b"), QVariant::fromValue(nullptr)}}}});
    }

    void unstorableValueRejected()
    {
        QFETCH(QVariant, value);
        defaults().setString(QStringLiteral("before"), QStringLiteral("k"));
        // QTest fails the case if an ignored message is never emitted, so the warning is required
        // as well as tolerated.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("user defaults: not storing k")));
        QVERIFY(!defaults().setObject(value, QStringLiteral("k")));
        // The earlier value under the key stays after the refusal.
        QCOMPARE(defaults().stringForKey(QStringLiteral("k")), QStringLiteral("before"));
        // The write still succeeds, so the refused value left nothing unwritable behind.
        QVERIFY(defaults().synchronize());
    }

    void removeAndInvalidValueDeleteTheKey()
    {
        defaults().setInteger(1, QStringLiteral("a"));
        defaults().setInteger(2, QStringLiteral("b"));
        // Writing first puts both keys on disk, so the reload below proves that their deletion was
        // written too.
        QVERIFY(defaults().synchronize());
        defaults().removeObjectForKey(QStringLiteral("a"));
        // An invalid QVariant removes the key just as removeObjectForKey does.
        defaults().setObject(QVariant(), QStringLiteral("b"));
        QVERIFY(defaults().synchronize());
        UserDefaults::reloadForTesting();
        QVERIFY(!defaults().contains(QStringLiteral("a")));
        QVERIFY(!defaults().contains(QStringLiteral("b")));
    }

    // A setter without synchronize() still reaches the disk shortly after, in one write.
    void settersWriteSoonWithoutSynchronize()
    {
        defaults().setInteger(1, QStringLiteral("autoLogin"));
        defaults().setObject(storedUserRecord(), QStringLiteral("userInfo"));
        // Checked before the event loop has run; QTRY then processes events for up to 2000 ms
        // until the deferred write lands.
        QVERIFY(!QFileInfo::exists(UserDefaults::filePath())); // deferred, not written inside the setter
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(UserDefaults::filePath()), 2000);
        const QVariantMap expected {{QStringLiteral("autoLogin"), qlonglong(1)},
                                    {QStringLiteral("userInfo"), storedUserRecord()}};
        QCOMPARE(difference(expected, onDisk()), QString());
    }

    // Disk full: synchronize says so, the previous file is untouched, and the change is written
    // by the next synchronize once there is room again.
    void failedSynchronizeKeepsOldFile()
    {
        defaults().setObject(storedUserRecord(), QStringLiteral("userInfo"));
        QVERIFY(defaults().synchronize());
        const QByteArray before = StoreTest::fileBytes(UserDefaults::filePath());

        QString big;
        // 8000 characters make the new file far larger than the limit of the old size plus 100
        // bytes.
        big.fill(QLatin1Char('x'), 8000);
        defaults().setString(big, QStringLiteral("notes"));
        {
            // The limit lives only in this block, so the synchronize after it writes freely again.
            StoreTest::FileSizeLimit limit(before.size() + 100);
            QVERIFY(limit.active());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("user defaults: synchronize failed")));
            QVERIFY(!defaults().synchronize());
        }
        QCOMPARE(StoreTest::fileBytes(UserDefaults::filePath()), before);
        // Only the settings file remains in the folder: the failed write left no partial or
        // temporary file.
        QCOMPARE(StoreTest::entries(preferencesDir()), QStringList {QStringLiteral("fieldpad.plist")});

        // The unsaved change is still held in memory and reaches the disk once writing works.
        QVERIFY(defaults().synchronize());
        UserDefaults::reloadForTesting();
        QCOMPARE(defaults().stringForKey(QStringLiteral("notes")), big);
        QCOMPARE(difference(QVariant(storedUserRecord()), defaults().objectForKey(QStringLiteral("userInfo"))), QString());
    }

    void corruptFileKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = PropertyList::toXml(QVariantMap {{QStringLiteral("userInfo"), storedUserRecord()}});
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage");
        QTest::newRow("cut short") << good.left(good.size() - 30);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("top level is an array") << PropertyList::toXml(QVariantList {qlonglong(1)});
        // Files nested 50,000 levels deep, in both XML and binary form, must be set aside like any
        // other unreadable file.
        QTest::newRow("nested 50,000 levels deep") << StoreTest::nestedXml(50000, true);
        QTest::newRow("binary, nested 50,000 levels deep") << StoreTest::nestedBinary(50000);
    }

    void corruptFileKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(StoreTest::writeBytes(UserDefaults::filePath(), bytes));

        // Two warnings in this order: the load failure or a top level that is not a map, then the
        // kept copy's name ending in 14 digits.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("user defaults: (cannot load|top level)")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "user defaults: kept the bad file as .*fieldpad\\.plist\\.corrupt-\\d{14}")));
        UserDefaults::reloadForTesting();
        QVERIFY(defaults().dictionaryRepresentation().isEmpty());

        const QStringList aside
            = QDir(preferencesDir()).entryList({QStringLiteral("fieldpad.plist.corrupt-*")}, QDir::Files);
        // Exactly one copy is kept aside, and it holds the bad bytes unchanged.
        QCOMPARE(aside.size(), 1);
        const QString asidePath = preferencesDir() + QLatin1Char('/') + aside.first();
        QCOMPARE(StoreTest::fileBytes(asidePath), bytes);

        // The store carries on normally, and the kept file stays as it was.
        defaults().setInteger(1, QStringLiteral("autoLogin"));
        QVERIFY(defaults().synchronize());
        UserDefaults::reloadForTesting();
        QCOMPARE(defaults().integerForKey(QStringLiteral("autoLogin")), qint64(1));
        // Later writes go to the fresh file and leave the kept copy untouched.
        QCOMPARE(StoreTest::fileBytes(asidePath), bytes);
    }

    // A restart after a crash: what was not yet written is gone, what was synchronised stays.
    void reloadDropsUnsavedChanges()
    {
        defaults().setString(QStringLiteral("zhangsan"), QStringLiteral("userName"));
        QVERIFY(defaults().synchronize());
        // Set but never synchronised, so the reload below must lose it.
        defaults().setString(QStringLiteral("lisi"), QStringLiteral("userName"));
        UserDefaults::reloadForTesting();
        QCOMPARE(defaults().stringForKey(QStringLiteral("userName")), QStringLiteral("zhangsan"));
        // And the cancelled deferred write does not come back later.
        TestWaits::waitForTimersDue(UserDefaults::WriteDelayMs * 2);
        UserDefaults::reloadForTesting();
        QCOMPARE(defaults().stringForKey(QStringLiteral("userName")), QStringLiteral("zhangsan"));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
