/*
 * Qt Test cases for PropertyList, which converts between QVariant values and property-list files,
 * and for AtomicFile, which replaces files whole. Writes are expected as XML. Reads accept XML and
 * binary files, but binary ones only while libplist loads; setLibraryForTesting switches the
 * library off, and cleanup switches it back on. Each read returns a ReadResult whose ok(), status
 * (Missing, Corrupt, IoError) and errorText the cases check. Each test function gets a fresh
 * QTemporaryDir from init, so StoreTest::entries can show that a failed write leaves nothing
 * behind. Values are compared with StoreTest::difference, which gives an empty string when they
 * match.
 */
#include "AtomicFile.h"
#include "PropertyList.h"
#include "StoreTestSupport.h"
#include "CoreTestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>

#include <limits>

#include <sys/stat.h>

using StoreTest::difference;

namespace {

// Builds dates in UTC, so comparisons do not depend on the machine's time zone. The millisecond
// part defaults to 0.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// A user record as the sign-in stores it: texts, numbers and a nested list of maps.
QVariantMap userRecord()
{
    // Numbers are qlonglong rather than int because the reader returns integers as qlonglong (see
    // "int becomes integer"). The empty phone and the real level check that empty texts and reals
    // survive as themselves.
    return QVariantMap {
        {QStringLiteral("userId"), qlonglong(10086)},
        {QStringLiteral("userName"), QStringLiteral("张三")},
        {QStringLiteral("orgId"), QStringLiteral("0101")},
        {QStringLiteral("phone"), QStringLiteral("")},
        {QStringLiteral("level"), 2.5},
        {QStringLiteral("roles"),
         QVariantList {
             QVariantMap {{QStringLiteral("id"), qlonglong(1)}, {QStringLiteral("name"), QStringLiteral("1")}}}},
    };
}

// Written by another producer (Python's plistlib) from
// {"count": -3, "ratio": 2.5, "whole": 4.0, "name": "张三", "on": True, "off": False,
//  "when": 2015-06-01 08:30:15 UTC, "blob": b"\x00\xffAB", "list": [1, "1", 1.5], "empty": {}}
const char kForeignBinaryHex[]
    = "62706c6973743030da0102030405060708090a0b0c0d0e12131415161754626c6f6255636f756e7455656d707479546c6973"
      "74546e616d65536f6666526f6e55726174696f547768656e5577686f6c654400ff414213fffffffffffffffdd0a30f101110"
      "015131233ff8000000000000625f204e0908092340040000000000003341bb1c4f97000000234010000000000000081d2228"
      "2e33383c3f454a50555e5f636567707576778089000000000000010100000000000000180000000000000000000000000000"
      "0092";

// (A raw string literal here trips up moc.)
const char kForeignXml[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n"
      "\t<key>blob</key>\n"
      "\t<data>\n"
      "\tAP9BQg==\n"
      "\t</data>\n"
      "\t<key>count</key>\n"
      "\t<integer>-3</integer>\n"
      "\t<key>empty</key>\n"
      "\t<dict/>\n"
      "\t<key>list</key>\n"
      "\t<array>\n"
      "\t\t<integer>1</integer>\n"
      "\t\t<string>1</string>\n"
      "\t\t<real>1.5</real>\n"
      "\t</array>\n"
      "\t<key>name</key>\n"
      "\t<string>张三</string>\n"
      "\t<key>off</key>\n"
      "\t<false/>\n"
      "\t<key>on</key>\n"
      "\t<true/>\n"
      "\t<key>ratio</key>\n"
      "\t<real>2.5</real>\n"
      "\t<key>when</key>\n"
      "\t<date>2015-06-01T08:30:15Z</date>\n"
      "\t<key>whole</key>\n"
      "\t<real>4.0</real>\n"
      "</dict>\n"
      "</plist>\n";

QVariantMap foreignExpected()
{
    // The blob literal is split after \xff because a hex escape would otherwise swallow the
    // following A and B. The explicit length 4 keeps the leading zero byte, which a C-string
    // constructor would stop at.
    return QVariantMap {
        {QStringLiteral("blob"),
         QByteArray("\x00\xff"
                    "AB",
                    4)},
        {QStringLiteral("count"), qlonglong(-3)},
        {QStringLiteral("empty"), QVariantMap()},
        {QStringLiteral("list"), QVariantList {qlonglong(1), QStringLiteral("1"), 1.5}},
        {QStringLiteral("name"), QStringLiteral("张三")},
        {QStringLiteral("off"), false},
        {QStringLiteral("on"), true},
        {QStringLiteral("ratio"), 2.5},
        {QStringLiteral("when"), utc(2015, 6, 1, 8, 30, 15)},
        {QStringLiteral("whole"), 4.0},
    };
}

} // namespace

class TestPropertyList : public QObject
{
    Q_OBJECT

private:
    // Path of the current test's temporary folder, reset by init before each test function.
    QString m_dir;
    // init replaces this before each test function, and QTemporaryDir removes its folder when
    // destroyed, so files never carry over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_tmp;

private Q_SLOTS:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_dir = m_tmp->path();
    }

    // QtTest calls cleanup after each test function even when a check fails. A failure inside
    // withoutLibplist therefore cannot leave later tests without libplist.
    void cleanup() { PropertyList::setLibraryForTesting(QString()); }

    // "same" rows expect a value to come back unchanged. The explicit rows after them show values
    // of other Qt types coming back in the canonical types: qlonglong, double, QVariantList,
    // QVariantMap and UTC dates.
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected"); // what reading the file gives back

        auto same = [](const char *name, const QVariant &v) {
            QTest::newRow(name) << v << v;
        };
        same("integer zero", qlonglong(0));
        same("integer negative", qlonglong(-42));
        same("integer min", std::numeric_limits<qlonglong>::min());
        same("integer max", std::numeric_limits<qlonglong>::max());
        // 0.1 + 0.2 is 0.30000000000000004. Reading back the exact double requires the writer to
        // print every digit needed.
        same("real 0.1+0.2 exact", 0.1 + 0.2);
        // Must come back as a real 1.0, not become the integer 1.
        same("real whole stays real", 1.0);
        same("real tiny negative", -1e-300);
        same("bool true", true);
        same("bool false", false);
        same("string empty", QStringLiteral(""));
        same("string chinese", QStringLiteral("商户名称：北京某某便利店"));
        same("string xml specials", QStringLiteral("a<b>&c\"d'e ]]> <!-- x -->"));
        same("string leading and trailing space", QStringLiteral("  two words \n"));
        same("date utc", utc(2016, 2, 29, 23, 59, 59));
        // Property-list dates count from 2001-01-01, so an earlier date is a negative offset from
        // that point.
        same("date before 2001", utc(1990, 1, 1, 0, 0, 0));
        same("data with zero bytes", QByteArray("\x00\x01\x02\xff", 4));
        same("data empty", QByteArray(""));
        same("array empty", QVariantList());
        same("dict empty", QVariantMap());
        same("array mixed keeps types",
             QVariantList {qlonglong(1), QStringLiteral("1"), 1.0, true, QVariantList {}, QVariantMap {}});
        same("dict number and text apart",
             QVariantMap {{QStringLiteral("n"), qlonglong(1)},
                          {QStringLiteral("s"), QStringLiteral("1")},
                          {QStringLiteral("b"), true},
                          {QStringLiteral("r"), 1.0}});
        same("dict user record", userRecord());
        same("dict chinese keys", QVariantMap {{QStringLiteral("商户"), QStringLiteral("值")}});
        same("array of records (TreatyInfo shape)",
             QVariantList {
                 QVariantMap {{QStringLiteral("status"), qlonglong(0)}, {QStringLiteral("merInfo"), userRecord()}},
                 QVariantMap {{QStringLiteral("status"), qlonglong(4)}}});

        // Values in other Qt types come back in the canonical ones.
        QTest::newRow("int becomes integer") << QVariant(int(7)) << QVariant(qlonglong(7));
        // 4,000,000,000 does not fit a signed int, so it must widen to qlonglong rather than wrap
        // to a negative number.
        QTest::newRow("uint becomes integer") << QVariant(uint(4000000000u)) << QVariant(qlonglong(4000000000LL));
        // 0.5 is exact as a float, so the widened double compares equal to 0.5.
        QTest::newRow("float becomes real") << QVariant(0.5f) << QVariant(0.5);
        QTest::newRow("string list becomes array") << QVariant(QStringList {QStringLiteral("a"), QStringLiteral("")})
                                                   << QVariant(QVariantList {QStringLiteral("a"), QStringLiteral("")});
        QTest::newRow("hash becomes dict") << QVariant(QVariantHash {{QStringLiteral("k"), 1}})
                                           << QVariant(QVariantMap {{QStringLiteral("k"), qlonglong(1)}});
        // The JSON whole number 12 must come back as an integer and 12.5 as a real, even though
        // both are JSON numbers.
        QTest::newRow("json keeps integers and reals apart")
            << QVariant(QJsonDocument::fromJson(R"({"id": 12, "amount": 12.5, "name": "x", "ok": true})").object())
            << QVariant(QVariantMap {{QStringLiteral("id"), qlonglong(12)},
                                     {QStringLiteral("amount"), 12.5},
                                     {QStringLiteral("name"), QStringLiteral("x")},
                                     {QStringLiteral("ok"), true}});
        // 08:00 at +08:00 is 00:00 UTC.
        QTest::newRow("date in another zone becomes utc")
            << QVariant(QDateTime(QDate(2020, 5, 1), QTime(8, 0, 0), QTimeZone(8 * 3600)))
            << QVariant(utc(2020, 5, 1, 0, 0, 0));
        // The XML format keeps whole seconds only.
        QTest::newRow("date milliseconds dropped")
            << QVariant(utc(2020, 5, 1, 0, 0, 1, 999)) << QVariant(utc(2020, 5, 1, 0, 0, 1));
        // 23:59:58.500 lies 1.5 s before 2001. Rounding the offset towards zero would give
        // 23:59:59; the expected 23:59:58 means it is rounded down to −2 s.
        QTest::newRow("date before 2001 milliseconds dropped towards the past")
            << QVariant(utc(1999, 12, 31, 23, 59, 58, 500)) << QVariant(utc(1999, 12, 31, 23, 59, 58));
    }

    // Each value is written both as the whole file and under key "v" in a map. Both files must
    // read back as the expected value, and the file must be XML text.
    void roundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        // Both as the whole file and nested one level down, where most values live.
        const QString rootPath = m_dir + QStringLiteral("/root.plist");
        const QString nestedPath = m_dir + QStringLiteral("/nested.plist");
        QString error;
        QVERIFY2(PropertyList::write(rootPath, value, &error), qPrintable(error));
        QVERIFY2(PropertyList::write(nestedPath, QVariantMap {{QStringLiteral("v"), value}}, &error),
                 qPrintable(error));

        const PropertyList::ReadResult root = PropertyList::read(rootPath);
        QVERIFY2(root.ok(), qPrintable(root.errorText));
        QCOMPARE(difference(expected, root.value), QString());

        const PropertyList::ReadResult nested = PropertyList::read(nestedPath);
        QVERIFY2(nested.ok(), qPrintable(nested.errorText));
        QCOMPARE(difference(QVariantMap {{QStringLiteral("v"), expected}}, nested.value), QString());

        // Written as XML, so other tools can read and diff it.
        QVERIFY(StoreTest::fileBytes(rootPath).startsWith("<?xml"));
    }

    // The binary row needs libplist to read; the XML row is parsed without it (see
    // withoutLibplist).
    void readsForeignFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("binary") << QByteArray::fromHex(kForeignBinaryHex);
        QTest::newRow("xml") << QByteArray(kForeignXml);
    }

    void readsForeignFiles()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir + QStringLiteral("/foreign.plist");
        QVERIFY(StoreTest::writeBytes(path, bytes));
        const PropertyList::ReadResult result = PropertyList::read(path);
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        QCOMPARE(difference(foreignExpected(), result.value), QString());
    }

    // libplist is opened on first use. Without it XML files still read, while a binary file is
    // IoError (it may well be sound: never Corrupt, which has it kept aside as damaged) and a
    // write fails with the reason, leaving the old file as it was. Once it is back, both work.
    void withoutLibplist()
    {
        const QString xmlPath = m_dir + QStringLiteral("/foreign.plist");
        const QString binaryPath = m_dir + QStringLiteral("/binary.plist");
        QVERIFY(StoreTest::writeBytes(xmlPath, kForeignXml));
        QVERIFY(StoreTest::writeBytes(binaryPath, QByteArray::fromHex(kForeignBinaryHex)));
        PropertyList::setLibraryForTesting(QStringLiteral("fieldpad_no_such_plist"));
        const QString missing = QStringLiteral("libfieldpad_no_such_plist is not available");

        const PropertyList::ReadResult xml = PropertyList::read(xmlPath);
        QVERIFY2(xml.ok(), qPrintable(xml.errorText));
        QCOMPARE(difference(foreignExpected(), xml.value), QString());
        const PropertyList::ReadResult binary = PropertyList::read(binaryPath);
        QCOMPARE(binary.status, PropertyList::Status::IoError);
        QVERIFY2(binary.errorText.contains(missing), qPrintable(binary.errorText));

        QString error;
        QVERIFY(!PropertyList::write(xmlPath, userRecord(), &error));
        QVERIFY2(error.contains(missing), qPrintable(error));
        // An empty toXml result shows that producing XML also needs libplist, while reading XML
        // does not.
        QVERIFY(PropertyList::toXml(userRecord()).isEmpty());
        QCOMPARE(StoreTest::fileBytes(xmlPath), QByteArray(kForeignXml));
        // Exactly the two original files remain: the failed write left no temporary file.
        QCOMPARE(StoreTest::entries(m_dir), (QStringList {QStringLiteral("binary.plist"), QStringLiteral("foreign.plist")}));

        // An empty name restores the normal library, which must load again on the next use.
        PropertyList::setLibraryForTesting(QString());
        const PropertyList::ReadResult again = PropertyList::read(binaryPath);
        QVERIFY2(again.ok(), qPrintable(again.errorText));
        QCOMPARE(difference(foreignExpected(), again.value), QString());
        QVERIFY2(PropertyList::write(xmlPath, userRecord(), &error), qPrintable(error));
        QCOMPARE(difference(userRecord(), PropertyList::read(xmlPath).value), QString());
    }

    // The XML reader, value by value: what each form reads as, and what makes the text Corrupt
    // (a damaged value is never read as 0 or as 1970).
    void xmlValues_data()
    {
        QTest::addColumn<QByteArray>("body"); // inside <plist>
        QTest::addColumn<QVariant>("expected"); // invalid: Corrupt

        const QVariant corrupt;
        QTest::newRow("string") << QByteArray("<string>张三 abc</string>") << QVariant(QStringLiteral("张三 abc"));
        // An empty string element reads as QString().
        QTest::newRow("empty string") << QByteArray("<string/>") << QVariant(QString());
        QTest::newRow("string, open and closed") << QByteArray("<string></string>") << QVariant(QString());
        QTest::newRow("escaped entities")
            << QByteArray("<string>a&amp;b&lt;c&gt;&quot;&apos;&#x4E2D;&#25991;</string>")
            << QVariant(QStringLiteral("a&b<c>\"'中文"));
        // Code points above U+FFFF must become surrogate pairs. 0x1F600 and 128512 are the same
        // code point, written in hex and in decimal.
        QTest::newRow("character references above U+FFFF")
            << QByteArray("<string>&#x1F600;&#128512;&#x20BB7;</string>")
            << QVariant(QString::fromUcs4(U"\U0001F600\U0001F600\U00020BB7"));
        // CDATA is kept literally and the comment is dropped, so the text pieces join into "x<y> &
        // zw".
        QTest::newRow("CDATA and a comment in a text")
            << QByteArray("<string>x<![CDATA[<y> & z]]><!-- note -->w</string>") << QVariant(QStringLiteral("x<y> & zw"));
        QTest::newRow("whitespace kept in a text") << QByteArray("<string> a\n\tb </string>")
                                                   << QVariant(QStringLiteral(" a\n\tb "));
        QTest::newRow("integer") << QByteArray("<integer>-42</integer>") << QVariant(qlonglong(-42));
        // Surrounding spaces and a leading + are accepted.
        QTest::newRow("integer with spaces and a sign") << QByteArray("<integer> +7 </integer>") << QVariant(qlonglong(7));
        QTest::newRow("integer in hex") << QByteArray("<integer>0x1F</integer>") << QVariant(qlonglong(31));
        QTest::newRow("smallest integer")
            << QByteArray("<integer>-9223372036854775808</integer>") << QVariant(std::numeric_limits<qlonglong>::min());
        // 2^64 − 1 keeps its 64 bits, which as a signed qlonglong read as −1.
        QTest::newRow("largest unsigned keeps its bits")
            << QByteArray("<integer>18446744073709551615</integer>") << QVariant(qlonglong(-1));
        QTest::newRow("real") << QByteArray("<real>2.5</real>") << QVariant(2.5);
        QTest::newRow("real with an exponent") << QByteArray("<real>-1.25e3</real>") << QVariant(-1250.0);
        QTest::newRow("real infinity") << QByteArray("<real>+infinity</real>")
                                       << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("true") << QByteArray("<true/>") << QVariant(true);
        QTest::newRow("false, open and closed") << QByteArray("<false></false>") << QVariant(false);
        QTest::newRow("date") << QByteArray("<date>2015-06-01T08:30:15Z</date>") << QVariant(utc(2015, 6, 1, 8, 30, 15));
        // Fractional seconds are kept on reading, even though the writer drops them.
        QTest::newRow("date with a fraction") << QByteArray("<date>2015-06-01T08:30:15.250Z</date>")
                                              << QVariant(utc(2015, 6, 1, 8, 30, 15, 250));
        // Base64 may be spread over lines with whitespace between them.
        QTest::newRow("data over lines") << QByteArray("<data>\n\tAP9B\n\tQg==\n</data>")
                                         << QVariant(QByteArray("\x00\xff" "AB", 4));
        QTest::newRow("empty data") << QByteArray("<data/>") << QVariant(QByteArray());
        QTest::newRow("nested dict and array")
            << QByteArray("<dict><key>a</key><array><dict><key>b</key><integer>1</integer></dict><array/></array>"
                          "<key>c</key><dict/></dict>")
            << QVariant(QVariantMap {{QStringLiteral("a"), QVariantList {QVariantMap {{QStringLiteral("b"), qlonglong(1)}},
                                                                      QVariantList()}},
                                     {QStringLiteral("c"), QVariantMap()}});
        QTest::newRow("escaped key") << QByteArray("<dict><key>a&amp;b</key><string>x</string></dict>")
                                     << QVariant(QVariantMap {{QStringLiteral("a&b"), QStringLiteral("x")}});
        // With a repeated key, the later value wins instead of the file being refused.
        QTest::newRow("the later of two equal keys")
            << QByteArray("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>")
            << QVariant(QVariantMap {{QStringLiteral("a"), QStringLiteral("2")}});
        // Comments and processing instructions between values are skipped.
        QTest::newRow("comments between values")
            << QByteArray("<array><!-- one --><integer>1</integer>\n<?pi x?><integer>2</integer></array>")
            << QVariant(QVariantList {qlonglong(1), qlonglong(2)});

        QTest::newRow("integer that is text") << QByteArray("<integer>abc</integer>") << corrupt;
        QTest::newRow("integer with a letter after its digits") << QByteArray("<integer>12B</integer>") << corrupt;
        QTest::newRow("character reference past the last character")
            << QByteArray("<string>&#x110000;</string>") << corrupt;
        // A lone high surrogate is not a character on its own.
        QTest::newRow("character reference to half a pair") << QByteArray("<string>&#xD83D;</string>") << corrupt;
        QTest::newRow("empty integer") << QByteArray("<integer/>") << corrupt;
        // One below the smallest qlonglong.
        QTest::newRow("integer below the range") << QByteArray("<integer>-9223372036854775809</integer>") << corrupt;
        // 2^64, one past the largest unsigned 64-bit value.
        QTest::newRow("integer above 64 bits") << QByteArray("<integer>18446744073709551616</integer>") << corrupt;
        QTest::newRow("real that is text") << QByteArray("<real>1,5</real>") << corrupt;
        QTest::newRow("date that is no date") << QByteArray("<date>2015-06-01</date>") << corrupt;
        // The format is valid, but the day does not exist, so it must be refused rather than moved
        // to March.
        QTest::newRow("date on the 31st of February") << QByteArray("<date>2015-02-31T00:00:00Z</date>") << corrupt;
        QTest::newRow("data that is no base64") << QByteArray("<data>!!!</data>") << corrupt;
        QTest::newRow("text in a true") << QByteArray("<true>x</true>") << corrupt;
        QTest::newRow("unknown entity") << QByteArray("<string>a&foo;b</string>") << corrupt;
        QTest::newRow("bare ampersand") << QByteArray("<string>a & b</string>") << corrupt;
        // A reference to code point 0 is refused.
        QTest::newRow("character reference to nothing") << QByteArray("<string>&#0;</string>") << corrupt;
        QTest::newRow("element inside a string") << QByteArray("<string>a<b/>c</string>") << corrupt;
        QTest::newRow("key without a value") << QByteArray("<dict><key>a</key></dict>") << corrupt;
        QTest::newRow("value without a key") << QByteArray("<dict><string>1</string></dict>") << corrupt;
        QTest::newRow("text in an array") << QByteArray("<array>x<string>1</string></array>") << corrupt;
        QTest::newRow("key outside a dict") << QByteArray("<key>a</key>") << corrupt;
        QTest::newRow("unknown element") << QByteArray("<set/>") << corrupt;
        QTest::newRow("end tags crossed") << QByteArray("<array><dict></array></dict>") << corrupt;
        // Element names are case-sensitive, so </String> does not close <string>.
        QTest::newRow("end tag of another case") << QByteArray("<string>x</String>") << corrupt;
        // The plist element may hold only one top-level value.
        QTest::newRow("two values") << QByteArray("<string>a</string><string>b</string>") << corrupt;
        // An empty plist element has no value at all and is refused.
        QTest::newRow("no value") << QByteArray("") << corrupt;
        QTest::newRow("cut inside a text") << QByteArray("<array><string>abc") << corrupt;
        QTest::newRow("cut inside a tag") << QByteArray("<array><str") << corrupt;
        QTest::newRow("cut inside a comment") << QByteArray("<array><!-- abc") << corrupt;
    }

    // The body is wrapped in a full XML header and plist element and read through fromData.
    // Corrupt rows must give no value and a non-empty reason.
    void xmlValues()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariant, expected);
        const QByteArray document = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                                      "<plist version=\"1.0\">\n")
            + body + QByteArrayLiteral("\n</plist>\n");
        const PropertyList::ReadResult result = PropertyList::fromData(document);
        if (!expected.isValid()) {
            QCOMPARE(result.status, PropertyList::Status::Corrupt);
            QVERIFY(!result.value.isValid());
            QVERIFY(!result.errorText.isEmpty());
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        QCOMPARE(difference(expected, result.value), QString());
        // Checks the exact QVariant type too, such as qlonglong rather than int, on top of what
        // difference compares.
        QCOMPARE(result.value.typeId(), expected.typeId());
        // The same value alone, as the store reads one application of its file.
        const PropertyList::ReadResult alone = PropertyList::fromXml(body);
        QVERIFY2(alone.ok(), qPrintable(alone.errorText));
        QCOMPARE(difference(expected, alone.value), QString());
    }

    // Everything the writer writes reads back through the XML reader, and a read that keeps a few
    // fields still refuses a damaged value it does not keep.
    void xmlKeepsWhatIsAsked()
    {
        const QVariantMap record {
            {QStringLiteral("id"), QStringLiteral("A")},
            {QStringLiteral("big"), QVariantMap {{QStringLiteral("photos"),
                                                  QVariantList {QVariantMap {{QStringLiteral("name"), QStringLiteral("1.jpg")},
                                                                             {QStringLiteral("size"), qlonglong(3)}}}},
                                                 {QStringLiteral("text"), QStringLiteral("long")}}},
        };
        const QByteArray xml = PropertyList::toXml(QVariantList {record, record});
        PropertyList::Keep photo;
        photo.keys.push_back({"name", {}});
        // Only "name" stays in each photo, so "size" is dropped.
        photo.others = false;
        PropertyList::Keep big;
        big.keys.push_back({"photos", photo});
        // Only "photos" stays in big, so "text" is dropped.
        big.others = false;
        PropertyList::Keep keep;
        // keep.others is left at its default, and small still has "id", so the default keeps keys
        // that are not listed.
        keep.keys.push_back({"big", big});
        QList<PropertyList::Span> spans;
        // spans receives one byte range for each item of the top-level array.
        const PropertyList::ReadResult kept = PropertyList::fromXml(xml, &keep, &spans);
        QVERIFY2(kept.ok(), qPrintable(kept.errorText));
        const QVariantMap small {
            {QStringLiteral("id"), QStringLiteral("A")},
            {QStringLiteral("big"), QVariantMap {{QStringLiteral("photos"),
                                                  QVariantList {QVariantMap {{QStringLiteral("name"), QStringLiteral("1.jpg")}}}}}},
        };
        QCOMPARE(difference(QVariantList {small, small}, kept.value), QString());
        // Each item where it stands reads as the whole record.
        QCOMPARE(spans.size(), 2);
        for (const PropertyList::Span &span : spans) {
            // `to` is an exclusive end, so to − from is the length. Each slice is the full item,
            // dropped keys included.
            const PropertyList::ReadResult item = PropertyList::fromXml(QByteArrayView(xml).sliced(span.from, span.to - span.from));
            QVERIFY2(item.ok(), qPrintable(item.errorText));
            QCOMPARE(difference(record, item.value), QString());
        }
        QByteArray damaged = xml;
        // The damaged integer sits in the dropped "size" field, yet the read must still be
        // Corrupt.
        damaged.replace("<integer>3</integer>", "<integer>three</integer>");
        QCOMPARE(PropertyList::fromXml(damaged, &keep).status, PropertyList::Status::Corrupt);
    }

    // setup "none" writes nothing, "file" writes the bytes, and "dir" makes a folder at the path.
    void readStatus_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PropertyList::Status>("status");

        const QByteArray xml = PropertyList::toXml(userRecord());
        const QByteArray binary = QByteArray::fromHex(kForeignBinaryHex);
        QTest::newRow("missing") << "none" << QByteArray() << PropertyList::Status::Missing;
        // An empty file counts as Corrupt, not Missing: only a path with nothing at it is Missing.
        QTest::newRow("empty file") << "file" << QByteArray() << PropertyList::Status::Corrupt;
        QTest::newRow("text garbage") << "file" << QByteArray("not a plist at all") << PropertyList::Status::Corrupt;
        QTest::newRow("json is not a plist") << "file" << QByteArray(R"({"a": 1})") << PropertyList::Status::Corrupt;
        QTest::newRow("xml cut short") << "file" << xml.left(xml.size() / 2) << PropertyList::Status::Corrupt;
        // Dropping the last 20 bytes cuts into the trailer that binary property lists keep at
        // their end.
        QTest::newRow("binary cut short") << "file" << binary.left(binary.size() - 20) << PropertyList::Status::Corrupt;
        QTest::newRow("binary header only") << "file" << QByteArray("bplist00") << PropertyList::Status::Corrupt;
        // A folder at the path is an I/O failure, not damage, so it is not treated as a corrupt
        // file.
        QTest::newRow("folder in its place") << "dir" << QByteArray() << PropertyList::Status::IoError;
    }

    // No failing status may carry a value. Missing comes with no message, and every other status
    // names the path.
    void readStatus()
    {
        QFETCH(QString, setup);
        QFETCH(QByteArray, bytes);
        QFETCH(PropertyList::Status, status);
        const QString path = m_dir + QStringLiteral("/x.plist");
        if (setup == QLatin1String("file"))
            QVERIFY(StoreTest::writeBytes(path, bytes));
        else if (setup == QLatin1String("dir"))
            QVERIFY(QDir().mkpath(path));

        const PropertyList::ReadResult result = PropertyList::read(path);
        QCOMPARE(result.status, status);
        QCOMPARE(result.value.isValid(), false);
        if (status == PropertyList::Status::Missing)
            QVERIFY(result.errorText.isEmpty());
        else
            QVERIFY2(result.errorText.contains(path), qPrintable(result.errorText));
    }

    // Nesting is limited: a file nested deeper than the limit (by its own structure or by shared
    // references in a binary file) is Corrupt, so it can be kept aside instead of taking the
    // program down; up to the limit it reads as it is.
    void nesting_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("depth"); // 0: refused
        QTest::addColumn<QString>("why");

        const int limit = PropertyList::MaxDepth;
        const QString tooDeep = QStringLiteral("nested deeper than %1 levels").arg(limit);
        QTest::newRow("xml at the limit") << StoreTest::nestedXml(limit) << limit << QString();
        // The second argument true nests dictionaries instead of arrays.
        QTest::newRow("xml dictionaries at the limit") << StoreTest::nestedXml(limit, true) << limit << QString();
        QTest::newRow("xml one level too deep") << StoreTest::nestedXml(limit + 1) << 0 << tooDeep;
        QTest::newRow("xml 50,000 levels") << StoreTest::nestedXml(50000) << 0 << tooDeep;
        QTest::newRow("xml dictionaries 50,000 levels") << StoreTest::nestedXml(50000, true) << 0 << tooDeep;
        // Replacing the innermost integer with an empty array adds one level, so an empty
        // container counts as a level.
        QTest::newRow("xml empty array one level too deep")
            << StoreTest::nestedXml(limit).replace("<integer>7</integer>", "<array/>") << 0 << tooDeep;
        QTest::newRow("binary at the limit") << StoreTest::nestedBinary(limit) << limit << QString();
        QTest::newRow("binary one level too deep") << StoreTest::nestedBinary(limit + 1) << 0 << tooDeep;
        QTest::newRow("binary 50,000 levels") << StoreTest::nestedBinary(50000) << 0 << tooDeep;
        QTest::newRow("binary shared references, a few values") << StoreTest::nestedBinary(10, 2) << 10 << QString();
        // 100 levels that each refer twice to the level below unfold into 2^100 values, so this
        // must be refused on count, not depth.
        QTest::newRow("binary shared references unfolding into 2^100 values")
            << StoreTest::nestedBinary(100, 2) << 0 << QStringLiteral("more than");
        QTest::newRow("binary array holding itself")
            << StoreTest::nestedBinary(1, 1, true) << 0 << QStringLiteral("contains itself");
    }

    // Reads each file from disk and checks either a Corrupt status naming the reason and path, or
    // a successful read whose nesting, as StoreTest::nesting counts it, equals the expected depth.
    void nesting()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, depth);
        QFETCH(QString, why);
        const QString path = m_dir + QStringLiteral("/fieldpad.plist");
        QVERIFY(StoreTest::writeBytes(path, bytes));
        const PropertyList::ReadResult result = PropertyList::read(path);
        if (depth == 0) {
            QCOMPARE(result.status, PropertyList::Status::Corrupt);
            QVERIFY2(result.errorText.contains(why), qPrintable(result.errorText));
            QVERIFY2(result.errorText.contains(path), qPrintable(result.errorText));
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        QCOMPARE(StoreTest::nesting(result.value), depth);
    }

    // The writer keeps to the same limit, so that nothing it writes is refused on reading.
    void writtenNestingReadsBack()
    {
        QVariant value = qlonglong(7);
        // Wraps 7 in MaxDepth lists, the deepest value the writer may still write.
        for (int i = 0; i < PropertyList::MaxDepth; ++i)
            value = QVariantList {value};
        const QString path = m_dir + QStringLiteral("/deep.plist");
        QString error;
        QVERIFY2(PropertyList::write(path, value, &error), qPrintable(error));
        const PropertyList::ReadResult result = PropertyList::read(path);
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        QCOMPARE(difference(value, result.value), QString());

        // The map adds one more level. The expected message names 128 and the key "k", so this
        // test expects MaxDepth to be 128.
        const QVariant deeper = QVariantMap {{QStringLiteral("k"), value}};
        QVERIFY(!PropertyList::write(path, deeper, &error));
        QVERIFY2(error.contains(QStringLiteral("nested deeper than 128 levels at k")), qPrintable(error));
        QVERIFY(!PropertyList::normalized(deeper).isValid());
        // The refused write must leave the earlier deep file as it was.
        QCOMPARE(PropertyList::read(path).value, result.value);
    }

    // A failed write leaves the previous file byte for byte, and no temporary file behind.
    void failedWriteKeepsOldFile_data()
    {
        // cause "limit" caps file size during the write; an empty cause fails while converting the
        // value.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("errorPattern");

        // 500 rows of about 40 characters each come far above the 1024-byte cap set below.
        QVariantList big;
        for (int i = 0; i < 500; ++i)
            big.append(QStringLiteral("row %1 with some text to fill the disk").arg(i));
        QTest::newRow("disk full") << "limit" << QVariant(big) << "cannot write";
        QTest::newRow("image cannot be stored")
            << "" << QVariant(QVariantMap {{QStringLiteral("photo"), QImage(2, 2, QImage::Format_RGB32)}}) << "QImage";
        QTest::newRow("null inside a record")
            << ""
            << QVariant(QVariantMap {
                   {QStringLiteral("user"), QVariantMap {{QStringLiteral("phone"), QVariant::fromValue(nullptr)}}}})
            << "null value at user.phone";
        QTest::newRow("empty value in a list")
            << "" << QVariant(QVariantList {qlonglong(1), QVariant()}) << "empty value at \\[1\\]";
        QTest::newRow("unsigned too large")
            << "" << QVariant(QVariantMap {{QStringLiteral("n"), std::numeric_limits<qulonglong>::max()}})
            << "too large";
        // Expects 2100-01-01 to be refused as out of range.
        QTest::newRow("date out of range") << "" << QVariant(utc(2100, 1, 1, 0, 0, 0)) << "out of range";
    }

    // An earlier record file is written first. Each failing write, whether at the disk or in
    // conversion, must leave that file byte for byte and add no other entry to the folder.
    void failedWriteKeepsOldFile()
    {
        QFETCH(QString, cause);
        QFETCH(QVariant, value);
        QFETCH(QString, errorPattern);
        const QString path = m_dir + QStringLiteral("/TreatyInfo.plist");
        QVERIFY(PropertyList::write(path, QVariantList {userRecord()}));
        const QByteArray before = StoreTest::fileBytes(path);
        QVERIFY(before.size() > 100);

        bool written = true;
        QString error;
        {
            // Scoped to the block, so the size limit ends before the old file is read back and
            // compared.
            std::unique_ptr<StoreTest::FileSizeLimit> limit;
            if (cause == QLatin1String("limit")) {
                limit = std::make_unique<StoreTest::FileSizeLimit>(1024);
                QVERIFY(limit->active());
            }
            written = PropertyList::write(path, value, &error);
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(QRegularExpression(errorPattern)), qPrintable(error));
        QCOMPARE(StoreTest::fileBytes(path), before);
        QCOMPARE(StoreTest::entries(m_dir), QStringList {QStringLiteral("TreatyInfo.plist")});
        // Unstorable values fail before anything is written.
        QCOMPARE(PropertyList::toXml(value).isEmpty(), cause.isEmpty());
    }

    // A file written from pieces holds them in their order, whatever their sizes: small ones are
    // gathered before they are written, large ones go as they are.
    void piecesWrittenInOrder()
    {
        QList<QByteArray> parts;
        // Sizes mix small and large pieces with a zero-length one, to exercise gathering and
        // direct writing in one file.
        for (const int size : {10, 100 * 1024, 20, 70 * 1024, 300 * 1024, 5, 0, 200 * 1024, 60 * 1024, 7})
            parts << QByteArray(size, char('a' + parts.size()));
        QList<QByteArrayView> pieces;
        QByteArray whole;
        for (const QByteArray &part : std::as_const(parts)) {
            pieces << part;
            whole += part;
        }
        const QString path = m_dir + QStringLiteral("/TreatyInfo.plist");
        QString error;
        QVERIFY2(AtomicFile::write(path, pieces, &error), qPrintable(error));
        QCOMPARE(StoreTest::fileBytes(path), whole);
    }

    // The write that does not wait for the disk replaces the file each time, keeping its
    // permissions, and leaves no temporary file; where it cannot replace it, the old one stands.
    void unsyncedWriteReplaces()
    {
        const QString path = m_dir + QStringLiteral("/PhotosToDelete.plist");
        QString error;
        // Permissions are given only on this first write. The later writes pass none, yet the mode
        // must stay 0600.
        QVERIFY2(AtomicFile::writeUnsynced(path, "first", &error, QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                 qPrintable(error));
        QVERIFY2(AtomicFile::writeUnsynced(path, "second, longer", &error), qPrintable(error));
        QVERIFY2(AtomicFile::writeUnsynced(path, "third", &error), qPrintable(error));
        QCOMPARE(StoreTest::fileBytes(path), QByteArray("third"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask keeps only the permission bits, leaving out the file-type bits of st_mode.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(StoreTest::entries(m_dir), QStringList {QStringLiteral("PhotosToDelete.plist")});

        const QString folder = m_dir + QStringLiteral("/taken.plist");
        QVERIFY(QDir().mkpath(folder));
        // A folder at the path cannot be replaced. The call must fail with a reason, leave the
        // folder, and create no temporary file.
        QVERIFY(!AtomicFile::writeUnsynced(folder, "text", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(StoreTest::entries(m_dir), QStringList {QStringLiteral("PhotosToDelete.plist")});
    }

    // keepAside moves a bad file to name.corrupt-<14 digits>, removing the original. It gives the
    // new path, or an empty string and an error when there is nothing to move.
    void keepAside()
    {
        const QString path = m_dir + QStringLiteral("/Taskidinfo.plist");
        QVERIFY(StoreTest::writeBytes(path, "first bad"));
        QString error;
        const QString first = AtomicFile::keepAside(path, &error);
        QVERIFY2(!first.isEmpty(), qPrintable(error));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY2(QRegularExpression(QStringLiteral("^Taskidinfo\\.plist\\.corrupt-\\d{14}$"))
                     .match(QFileInfo(first).fileName())
                     .hasMatch(),
                 qPrintable(first));
        QCOMPARE(StoreTest::fileBytes(first), QByteArray("first bad"));

        // A second bad file within the same second must not replace the first one kept.
        QVERIFY(StoreTest::writeBytes(path, "second bad"));
        // The second file is put aside within the same second; it must get a different name so the
        // first kept copy survives.
        const QString second = AtomicFile::keepAside(path, &error);
        QVERIFY2(!second.isEmpty(), qPrintable(error));
        QVERIFY(second != first);
        QCOMPARE(StoreTest::fileBytes(first), QByteArray("first bad"));
        QCOMPARE(StoreTest::fileBytes(second), QByteArray("second bad"));

        QVERIFY(AtomicFile::keepAside(m_dir + QStringLiteral("/absent.plist"), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

// The generated .moc included after this line supplies meta-object code for TestPropertyList,
// whose Q_OBJECT class is declared in this .cpp.
FIELDPAD_CORE_TEST_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
