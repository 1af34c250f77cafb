// The application records as values: what the form's MerInfo and a new photograph record carry,
// the dictionary form in both directions, the status texts, and the shared id and date helpers.
#include "CollectRecord.h"
#include "Formats.h"
#include "MerApply.h"
#include "MerInfo.h"
#include "MerPhoto.h"
#include "StoreTestSupport.h"
#include "CoreTestMain.h"
#include "TreatyInfo.h"
#include "TreatyStatus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <ctime>

using StoreTest::difference;

namespace {

// An invalid QVariant used as the expected value for "this key must not be in the dictionary";
// formBuiltMerInfo tests isValid() to switch from comparing values to checking absence.
const QVariant Absent;
// (Raw string literals here trip up moc.)
const char DocumentTypeJson[]
    = "{\"documentTypeId\": 12, \"documentTypeName\": \"营业执照\", \"branchDocumentTypeId\": null}";
// A JSON null for MMCBig and a text for MerCess; the "JSON null leaves it absent" row expects only
// MerCess to come back out of MerApply.
const char ApplyJson[] = "{\"MMCBig\": null, \"MerCess\": \"0.38\"}";

MerInfo::Collector recordsCollector()
{
    // The four texts land in userId, branchManagerId, branchUserGroupId and branchOrgCode in this
    // order, as rows of formBuiltMerInfo_data expect.
    return {QStringLiteral("10231"), QStringLiteral("BU-7"), QStringLiteral("G-3"), QStringLiteral("1100")};
}

// A text in every field of MerInfo, as a careless caller might hand the form's controls over.
QVariantMap everyField()
{
    // Each field gets a text that differs from any fixed value, so a fixed field that copied its
    // control would show up, e.g. merName holds "typed merName".
    QVariantMap texts;
    // The field list comes from MerInfo itself, so a field added to the record is covered here
    // without editing the test.
    for (const QString &name : RecordFields::names<MerInfo>())
        texts.insert(name, QString(QStringLiteral("typed ") + name));
    return texts;
}

QVariant nullValue()
{
    // A QVariant holding std::nullptr_t, which is valid, unlike Absent; the null row uses both
    // forms so each must leave its field out.
    return QVariant::fromValue(nullptr);
}

// Converts to the record named by kind and back.
QVariantMap throughRecord(const QString &kind, const QVariant &dictionary)
{
    // Any kind other than the three named here falls through to TreatyInfo, including a misspelt
    // one.
    if (kind == QLatin1String("MerInfo"))
        return MerInfo::fromDictionary(dictionary).toDictionary();
    if (kind == QLatin1String("MerApply"))
        return MerApply::fromDictionary(dictionary).toDictionary();
    if (kind == QLatin1String("MerPhoto"))
        return MerPhoto::fromDictionary(dictionary).toDictionary();
    return TreatyInfo::fromDictionary(dictionary).toDictionary();
}

} // namespace

class TestMerchantRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formBuiltMerInfo_data()
    {
        QTest::addColumn<QVariantMap>("controls");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        // One map of typed texts serves nearly every row, so what differs per row is only the
        // field looked at.
        const QVariantMap all = everyField();
        // Dropping the three serial fields models controls with no terminal section; rows below
        // expect terminalSN and depositSN then to be set to an empty text rather than left out.
        QVariantMap baseOnly = all;
        for (const char *serial : {"terminalSN", "depositSN", "terminalServiceSN"})
            baseOnly.remove(QLatin1String(serial));

        // Never set by the form, whatever it is handed.
        for (const char *field : {"cCorCerNum", "GpsLat", "GpsLon"})
            QTest::addRow("%s absent", field) << all << QString::fromLatin1(field) << Absent;
        // Fixed values win over anything typed.
        QTest::newRow("cCorname") << all << "cCorname" << QVariant(QStringLiteral(""));
        // Fixed regardless of the typed "typed cCorCerDuedate" text in the controls.
        QTest::newRow("cCorCerDuedate") << all << "cCorCerDuedate" << QVariant(QStringLiteral("2049/12/31"));
        QTest::newRow("userGroupId") << all << "userGroupId" << QVariant(QStringLiteral(""));
        QTest::newRow("merType") << all << "merType" << QVariant(QStringLiteral("0"));
        QTest::newRow("templetVersion") << all << "templetVersion" << QVariant(QStringLiteral("4"));
        // The user's values and the form's own.
        QTest::newRow("userId") << all << "userId" << QVariant(QStringLiteral("10231"));
        QTest::newRow("branchManagerId") << all << "branchManagerId" << QVariant(QStringLiteral("BU-7"));
        QTest::newRow("branchUserGroupId") << all << "branchUserGroupId" << QVariant(QStringLiteral("G-3"));
        QTest::newRow("branchOrgCode") << all << "branchOrgCode" << QVariant(QStringLiteral("1100"));
        // The id handed to collectedMerInfo is stored unchanged; the same text is passed in
        // formBuiltMerInfo.
        QTest::newRow("recordId") << all << "recordId" << QVariant(QStringLiteral("5E2B0C4A-0000-4000-8000-00000000002A"));
        // savedAt is 15:04:05, so a 12-hour format would give "03" and fail this row.
        QTest::newRow("recordTime, 24-hour clock") << all << "recordTime" << QVariant(QStringLiteral("2026/12/14 15:04:05"));
        // The controls' texts.
        QTest::newRow("merName") << all << "merName" << QVariant(QStringLiteral("typed merName"));
        QTest::newRow("cCustomerMasterName") << all << "cCustomerMasterName"
                                             << QVariant(QStringLiteral("typed cCustomerMasterName"));
        QTest::newRow("remark") << all << "remark" << QVariant(QStringLiteral("typed remark"));
        QTest::newRow("terminalSN from the terminal section") << all << "terminalSN"
                                                              << QVariant(QStringLiteral("typed terminalSN"));
        QTest::newRow("terminalSN without one") << baseOnly << "terminalSN" << QVariant(QStringLiteral(""));
        QTest::newRow("depositSN without one") << baseOnly << "depositSN" << QVariant(QStringLiteral(""));
        // With no controls at all, merName is left out rather than set to an empty text, unlike
        // the serial fields in the rows above.
        QTest::newRow("field the form leaves empty") << QVariantMap() << "merName" << Absent;
    }

    void formBuiltMerInfo()
    {
        QFETCH(QVariantMap, controls);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // A local date and time; recordTime is expected as its plain wall-clock reading.
        const QDateTime savedAt(QDate(2026, 12, 14), QTime(15, 4, 5));
        const QVariantMap dictionary
            = CollectRecord::collectedMerInfo(controls, recordsCollector(), QStringLiteral("5E2B0C4A-0000-4000-8000-00000000002A"), savedAt)
                  .toDictionary();
        // The failure message shows the value that was found, so a wrongly present field names its
        // content.
        if (!expected.isValid()) {
            QVERIFY2(!dictionary.contains(field), qPrintable(dictionary.value(field).toString()));
            return;
        }
        QVERIFY(dictionary.contains(field));
        // difference returns an empty text when the values agree and otherwise a description,
        // which becomes the failure message.
        const QString diff = difference(expected, dictionary.value(field), field);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void photoRecord()
    {
        const QVariantMap fixed {
            {QStringLiteral("fileSize"), QStringLiteral("0")},
            {QStringLiteral("fileType"), QStringLiteral("1")},
            {QStringLiteral("fileTypeName"), QStringLiteral("图片")},
            {QStringLiteral("infoType"), QStringLiteral("1")},
            {QStringLiteral("infoTypeName"), QStringLiteral("商户档案")},
        };
        // Whole maps are compared, so any key beyond the five fixed ones in a fresh photo, or one
        // of them missing, fails the check.
        QString diff = difference(QVariant(fixed), QVariant(MerPhoto::fresh().toDictionary()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // A document type as the back end sends it: a number, a text, and a null.
        const QVariantMap type = QJsonDocument::fromJson(
                                     DocumentTypeJson)
                                     .object()
                                     .toVariantMap();
        const MerPhoto::Owner owner {QStringLiteral("1100"), QStringLiteral("10231"),
                                     QStringLiteral("https://upload.example:8443/up")};
        // Built on the fixed entries, so taken() must keep all five of them besides what it adds.
        QVariantMap expected = fixed;
        expected.insert(QStringLiteral("recordId"), QStringLiteral("R-1"));
        // The number as it came, whichever numeric type the JSON reader chose.
        expected.insert(QStringLiteral("typeId"), type.value(QStringLiteral("documentTypeId")));
        QVERIFY(type.value(QStringLiteral("documentTypeId")).typeId() != QMetaType::QString);
        expected.insert(QStringLiteral("typeName"), QStringLiteral("营业执照"));
        // The file name passed to taken() is stored as filePath unchanged.
        expected.insert(QStringLiteral("filePath"), QStringLiteral("20261214030405.jpg"));
        // Owner's first member goes to orgTypeId, its second to userId and its third to serviceIP.
        expected.insert(QStringLiteral("orgTypeId"), QStringLiteral("1100"));
        expected.insert(QStringLiteral("userId"), QStringLiteral("10231"));
        expected.insert(QStringLiteral("serviceIP"), QStringLiteral("https://upload.example:8443/up"));
        diff = difference(QVariant(expected), QVariant(MerPhoto::taken(QStringLiteral("R-1"), type, owner,
                                                                        QStringLiteral("20261214030405.jpg"))
                                                            .toDictionary()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("dictionary");
        QTest::addColumn<QVariantMap>("expected");

        // Keys missing from the input stay missing on the way out; no defaults are filled in.
        QTest::newRow("absent stays absent") << "MerInfo" << QVariant(QVariantMap {{"merName", QStringLiteral("A")}})
                                             << QVariantMap {{"merName", QStringLiteral("A")}};
        // Both a std::nullptr_t value and an invalid QVariant drop their field, so the result is
        // an empty map.
        QTest::newRow("null leaves the field absent")
            << "MerInfo" << QVariant(QVariantMap {{"merName", nullValue()}, {"people", QVariant()}}) << QVariantMap();
        QTest::newRow("JSON null leaves it absent")
            << "MerApply"
            << QVariant(QJsonDocument::fromJson(ApplyJson).object())
            << QVariantMap {{"MerCess", QStringLiteral("0.38")}};
        // A double and a 64-bit integer both come back as they went in, not as texts.
        QTest::newRow("back-end numbers stay numbers")
            << "MerInfo" << QVariant(QVariantMap {{"fProvinceID", 110000.0}, {"fCityID", qlonglong(110100)}})
            << QVariantMap {{"fProvinceID", 110000.0}, {"fCityID", qlonglong(110100)}};
        // Leading zeros survive, so a text of digits is never read as a number.
        QTest::newRow("a text of digits stays a text")
            << "MerInfo" << QVariant(QVariantMap {{"fDoorNum", QStringLiteral("0012")}})
            << QVariantMap {{"fDoorNum", QStringLiteral("0012")}};
        // An empty text is a value and is kept, unlike null.
        QTest::newRow("an empty text is set") << "MerPhoto" << QVariant(QVariantMap {{"typeName", QStringLiteral("")}})
                                              << QVariantMap {{"typeName", QStringLiteral("")}};
        // Only GpsLon survives: "gpslat" differs in case from the field name and "unknown" is no
        // field at all.
        QTest::newRow("names are exact, case included")
            << "MerInfo"
            << QVariant(QVariantMap {{"gpslat", QStringLiteral("1")}, {"GpsLon", QStringLiteral("2")},
                                     {"unknown", QStringLiteral("3")}})
            << QVariantMap {{"GpsLon", QStringLiteral("2")}};
        // A nested map holding an empty list is carried through TreatyInfo as it is.
        QTest::newRow("nested values as they are")
            << "TreatyInfo"
            << QVariant(QVariantMap {{"treatyIndex", qlonglong(3)},
                                     {"status", qlonglong(2)},
                                     {"submitDict", QVariantMap {{"merPhotoList", QVariantList()}}}})
            << QVariantMap {{"treatyIndex", qlonglong(3)},
                            {"status", qlonglong(2)},
                            {"submitDict", QVariantMap {{"merPhotoList", QVariantList()}}}};
        // Input that is not a map gives an empty dictionary rather than a failure.
        QTest::newRow("a text is no record") << "MerInfo" << QVariant(QStringLiteral("merName")) << QVariantMap();
        QTest::newRow("a list is no record")
            << "MerPhoto" << QVariant(QVariantList {QVariantMap {{"filePath", QStringLiteral("a.jpg")}}})
            << QVariantMap();
        QTest::newRow("nothing is no record") << "TreatyInfo" << QVariant() << QVariantMap();
    }

    void roundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, dictionary);
        QFETCH(QVariantMap, expected);
        const QString diff = difference(QVariant(expected), QVariant(throughRecord(kind, dictionary)));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void savedApplication()
    {
        const QDateTime savedAt(QDate(2026, 1, 2), QTime(21, 7, 9));
        const QVariantMap merInfo {{"merName", QStringLiteral("老王面馆")}, {"people", QStringLiteral("王五")}};
        // The merInfo section's merName and people are copied onto the TreatyInfo itself.
        TreatyInfo info = TreatyInfo::collected(QStringLiteral("ID-1"), {{"merInfo", merInfo}},
                                                TreatyStatus::Incomplete, savedAt);
        QCOMPARE(info.merName, QVariant(QStringLiteral("老王面馆")));
        QCOMPARE(info.people, QVariant(QStringLiteral("王五")));
        // compareTime uses year/month/day with a 24-hour clock and zero padding: 21:07:09 on 2
        // January gives "2026/01/02 21:07:09".
        QCOMPARE(info.compareTime, QVariant(QStringLiteral("2026/01/02 21:07:09")));
        // Incomplete maps to status code 2, matching the status text row for 2.
        QCOMPARE(info.statusCode(), std::optional<int>(2));
        // collected() leaves treatyIndex unset.
        QVERIFY(!info.treatyIndex.isValid());

        // Without a base section there is nothing to copy: the entries stay out.
        info = TreatyInfo::collected(QStringLiteral("ID-2"), {{"merInfo", QVariantMap()}}, TreatyStatus::Untreated,
                                     savedAt);
        const QVariantMap dictionary = info.toDictionary();
        QVERIFY(!dictionary.contains("merName"));
        QVERIFY(!dictionary.contains("people"));
        // Untreated is stored as 0.
        QCOMPARE(dictionary.value("status"), QVariant(0));
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "未处理";
        QTest::newRow("1") << 1 << "处理失败";
        QTest::newRow("2") << 2 << "信息不完整";
        QTest::newRow("3") << 3 << "图片未上传";
        QTest::newRow("4") << 4 << "图片未同步";
        // A code with no text gives an empty text rather than a failure.
        QTest::newRow("unknown") << 5 << "";
    }

    void statusTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(treatyStatusText(code), text);
    }

    void uuids()
    {
        // Upper-case hex digits in groups of 8-4-4-4-12, with braces and lower case both rejected.
        static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        const QString first = Formats::newUuid();
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        // Two calls in a row must give different ids.
        QVERIFY(first != Formats::newUuid());
    }

    void dayFromMilliseconds_data()
    {
        QTest::addColumn<QVariant>("milliseconds");
        QTest::addColumn<QString>("day");
        // 2026-12-13 20:00:00 UTC is already the 14th in Shanghai; 15:59:59 UTC is still the 13th.
        QTest::newRow("JSON number after midnight there") << QVariant(1797192000000.0) << "2026/12/14";
        // This is 15:59:59 UTC, 23:59:59 local: one second before the day changes, 4 h 0 min 1 s
        // earlier than the row above.
        QTest::newRow("integer before midnight there") << QVariant(qlonglong(1797177599000)) << "2026/12/13";
        // A text of digits is not converted; only numeric variants count.
        QTest::newRow("a text is no number") << QVariant(QStringLiteral("1797192000000")) << "";
        QTest::newRow("nothing") << QVariant() << "";
        // A value far beyond any representable date gives an empty text instead of a wrapped or
        // garbage day.
        QTest::newRow("beyond any date") << QVariant(1e300) << "";
    }

    void dayFromMilliseconds()
    {
        QFETCH(QVariant, milliseconds);
        QFETCH(QString, day);
        // isNull() tells an unset TZ from one set to an empty text, so the environment is restored
        // exactly as it was.
        const QByteArray savedZone = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        // tzset() makes the C runtime reread TZ; without it the local-time conversion could still
        // use the earlier zone.
        tzset();
        const QString shown = Formats::dayFromMilliseconds(milliseconds);
        // The zone is restored before QCOMPARE, since a failing compare returns at once and would
        // leave Shanghai time in place for later tests.
        if (savedZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", savedZone);
        tzset();
        QCOMPARE(shown, day);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestMerchantRecords)
#include "tst_merchantrecords.moc"
