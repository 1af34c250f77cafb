// The collection form's rules as values, without a widget: the template's sections and segments,
// the button's texts, what a save collects and whether it is complete, and the refill of a
// reopened application.
#include "CollectRecord.h"
#include "CollectTemplate.h"
#include "MerchantApplicationAnswers.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ctime>
#include <functional>

namespace {

// Every collect call gets this fixed time, so recordTime and compareTime can be compared with
// fixed text in yyyy/MM/dd HH:mm:ss form.
const QDateTime SavedAt(QDate(2026, 12, 14), QTime(9, 5, 7));

MerInfo::Collector collector()
{
    // In order these become userId, branchManagerId, branchUserGroupId and branchOrgCode, as
    // saveBuildsMerInfo checks.
    return {QStringLiteral("U-NOW"), QStringLiteral("BU-7"), QStringLiteral("G-3"), QStringLiteral("1100")};
}

QJsonArray entries(const QVariantList &actionIds)
{
    QJsonArray out;
    // The step number counts every input, readable or not, so a dropped id leaves a gap: ids 10,
    // 13, 14 give the titles 第1步 and 第3步.
    int n = 0;
    for (const QVariant &id : actionIds)
        out.append(MerchantApplicationAnswers::templateEntry(QJsonValue::fromVariant(id), QStringLiteral("第%1步").arg(++n)));
    return out;
}

QVariantMap completeBase()
{
    // Every required base field is filled and the optional ones are empty, so the "everything
    // there" row reports nothing missing and each other row changes one thing.
    return {
        {"merName", "华联超市"},     {"merIntro", ""},        {"fProvinceName", "河南省"},
        {"fProvinceID", "410000"},   {"fCityName", "洛阳市"},  {"fCityID", "410300"},
        {"fDistrictName", "西工区"}, {"fDistrictID", "410303"}, {"fAddress", "中州路"},
        {"fDoorNum", "18号"},        {"fAddressOther", ""},    {"remark", ""},
        {"people", "王芳"},          {"peoplePhone", "0379-6231888"}, {"peoplePhoneNum", ""},
        {"fPerson", ""},             {"fPhone", ""},           {"fCellPhone", ""},
        {"fBankCount", ""},          {"fBankNum", ""},         {"fBankName", ""},
        {"cLicenseNum", ""},         {"cRegisterExpiration", "2049/12/31"}, {"cTaxCerNum", ""},
        {"cTaxCerDuedate", ""},      {"cOrgNum", ""},          {"cOrgNumDuedate", ""},
        {"cCustomerMasterName", "张伟"},
    };
}

QVariantMap completeApply()
{
    // A complete application section; completeness clears or removes its keys one by one.
    return {{"name", "华联超市"}, {"num", "2"},        {"equipmentTypeId", "3"}, {"MMCBig", "1"},
            {"MMCSmall", "餐饮"},  {"MerType", "5812"}, {"MerCess", "0.38"},      {"MerCessOther", "0"}};
}

QVariantMap completeTerminal()
{
    // The three serial numbers, saved into MerInfo and reported under the merInfo. prefix.
    return {{"terminalSN", "T-1"}, {"depositSN", "D-1"}, {"terminalServiceSN", "S-1"}};
}

CollectRecord::Values completeValues(OperatingFlag flag = OperatingFlag::New)
{
    // All three sections and one photograph are set; a section reset to empty stands for one the
    // template lacks.
    CollectRecord::Values values;
    values.flag = flag;
    // A fixed id, so treatyInfo's id and MerInfo's recordId can be compared with it.
    values.recordId = QStringLiteral("6F1C0C36-1B7A-4C55-9E4B-3D1A2B9C0D11");
    values.base = completeBase();
    values.apply = completeApply();
    values.terminal = completeTerminal();
    values.merPhotoList = QVariantList {QVariantMap {{"typeId", "1"}, {"filePath", "20261214090507.jpg"}}};
    return values;
}

// A record as the returned-applications screen builds it from the back office's answer: numbers
// where the back end sent numbers, the dates in milliseconds.
QVariantMap returnedMerInfo()
{
    // fDoorNum is the number 18.0 and the dates are milliseconds as numbers, as text and as an
    // empty text, so refill and returned saves meet each kind.
    return QVariantMap {
        {"merName", "老字号"}, {"people", "李雷"}, {"fDoorNum", 18.0}, {"cCorname", "韩梅梅"},
        {"cCorCerNum", "410102199001011234"}, {"cCorCerDuedate", 1893427200000.0}, {"GpsLat", "34.76600"},
        {"GpsLon", "113.68000"}, {"userId", "U-OLD"}, {"branchManagerId", "BM-OLD"}, {"branchOrgCode", "2200"},
        {"recordTime", "2025/03/01 10:00:00"}, {"userGroupId", "UG-OLD"}, {"branchUserGroupId", "BG-OLD"},
        {"merType", "1"}, {"templetVersion", "3"}, {"recordId", "P-77"},
        {"cRegisterExpiration", 1797192000000.0}, {"cTaxCerDuedate", "1797192000000"}, {"cOrgNumDuedate", ""},
    };
}

using Change = std::function<void(CollectRecord::Values &)>;

} // namespace

// Registered as a metatype so a lambda can be a column of the data tables.
Q_DECLARE_METATYPE(Change)

class TestCollectRecord : public QObject
{
    Q_OBJECT

    QByteArray m_savedZone;

private Q_SLOTS:
    void initTestCase()
    {
        // The returned dates are read on a clock east of UTC, where 0 ms is already 1 January.
        m_savedZone = qgetenv("TZ");
        // TZ is set and tzset called so millisecond dates convert in a fixed zone; the earlier
        // value is restored afterwards.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void cleanupTestCase()
    {
        // isNull tells an unset TZ from one set to empty, so cleanup restores exactly what was
        // there.
        if (m_savedZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_savedZone);
        tzset();
    }

    void templateSections_data()
    {
        QTest::addColumn<QVariantList>("actionIds");
        QTest::addColumn<QList<int>>("sections");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("headerWidth");

        // headerWidth is 10 plus 140 per section read: four give 570, three 430, two 290, one 150,
        // none 10.
        QTest::newRow("10 11 12 14 as numbers") << QVariantList {10, 11, 12, 14} << QList<int> {10, 11, 12, 14}
                                                << QStringList {"第1步", "第2步", "第3步", "第4步"} << 570;
        // Ids come as text, as a real and as text with a leading space; order is kept as given,
        // not sorted.
        QTest::newRow("ids as texts and reals") << QVariantList {"14", 10.0, " 11"} << QList<int> {14, 10, 11}
                                                << QStringList {"第1步", "第2步", "第3步"} << 430;
        QTest::newRow("an unknown id gets no segment") << QVariantList {10, 13, 14} << QList<int> {10, 14}
                                                       << QStringList {"第1步", "第3步"} << 290;
        // A repeated id keeps only its first entry and title.
        QTest::newRow("one section of a kind") << QVariantList {10, 10} << QList<int> {10} << QStringList {"第1步"}
                                               << 150;
        // Text that is not a number, a null, digits followed by letters and a fractional real are
        // all dropped.
        QTest::newRow("nothing readable") << QVariantList {"十", QVariant(), "10a", 10.5} << QList<int> {}
                                          << QStringList {} << 10;
    }

    void templateSections()
    {
        QFETCH(QVariantList, actionIds);
        QFETCH(QList<int>, sections);
        QFETCH(QStringList, titles);
        QFETCH(int, headerWidth);

        const QList<CollectTemplate::Entry> read = CollectTemplate::read(entries(actionIds));
        QList<int> found;
        for (const CollectTemplate::Entry &entry : read)
            found << int(entry.section);
        QCOMPARE(found, sections);
        QCOMPARE(CollectTemplate::segmentTitles(read), titles);
        // The width is computed from the entries read, not the ids given, so dropped ids take no
        // room.
        QCOMPARE(CollectTemplate::headerContentWidth(int(read.size())), headerWidth);
        // Each entry keeps templetVersion "4" as text, whatever form its id came in.
        for (const CollectTemplate::Entry &entry : read)
            QCOMPARE(entry.templetVersion, QVariant(QStringLiteral("4")));
    }

    void buttonAndHint_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("hintTitle");
        QTest::addColumn<QString>("hintDetail");
        // Flags 0, 1 and 2 are new, stored and returned; only returned changes the last button and
        // the hint.
        QTest::newRow("new") << 0 << "下一步" << "完成采集" << "左右滑动试试~~~" << "";
        QTest::newRow("stored") << 1 << "下一步" << "完成采集" << "左右滑动试试~~~" << "";
        QTest::newRow("returned") << 2 << "下一步" << "协议上传" << "注意"
                                  << "执行退回的协议所拍摄的照片会删除DM上相同档案类型的照片";
    }

    void buttonAndHint()
    {
        QFETCH(int, flag);
        // The int column is cast to OperatingFlag.
        const OperatingFlag operating = OperatingFlag(flag);
        QTEST(CollectTemplate::buttonTitle(operating, false), "next");
        QTEST(CollectTemplate::buttonTitle(operating, true), "last");
        QTEST(CollectTemplate::hint(operating).title, "hintTitle");
        QTEST(CollectTemplate::hint(operating).detail, "hintDetail");
    }

    void completeness_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("missing");

        QTest::newRow("everything there") << Change([](CollectRecord::Values &) {}) << QStringList {};
        for (const char *name :
             {"merName", "fProvinceID", "fCityID", "fDistrictID", "fAddress", "fDoorNum", "people", "peoplePhone"}) {
            // An empty required base field and a removed one are both reported, under the merInfo.
            // prefix.
            QTest::addRow("base: %s empty", name)
                << Change([name](CollectRecord::Values &v) { v.base->insert(QLatin1String(name), QString()); })
                << QStringList {QStringLiteral("merInfo.") + QLatin1String(name)};
            QTest::addRow("base: %s never set", name)
                << Change([name](CollectRecord::Values &v) { v.base->remove(QLatin1String(name)); })
                << QStringList {QStringLiteral("merInfo.") + QLatin1String(name)};
        }
        // With the regions never loaded, only the three codes are reported, not their names.
        QTest::newRow("base: regions never loaded") << Change([](CollectRecord::Values &v) {
            for (const char *key : {"fProvinceID", "fProvinceName", "fCityID", "fCityName", "fDistrictID", "fDistrictName"})
                v.base->insert(QLatin1String(key), QString());
        }) << QStringList {"merInfo.fProvinceID", "merInfo.fCityID", "merInfo.fDistrictID"};
        QTest::newRow("base: a region's name without its code") << Change([](CollectRecord::Values &v) {
            v.base->insert("fCityID", QString());
        }) << QStringList {"merInfo.fCityID"};
        // Optional fields may be empty without being reported.
        QTest::newRow("base: optional fields empty") << Change([](CollectRecord::Values &v) {
            for (const char *key : {"merIntro", "peoplePhoneNum", "cCustomerMasterName", "remark", "cRegisterExpiration"})
                v.base->insert(QLatin1String(key), QString());
        }) << QStringList {};

        for (const char *name : {"name", "num", "equipmentTypeId", "MMCBig", "MMCSmall", "MerType", "MerCess", "MerCessOther"}) {
            QTest::addRow("application: %s empty", name)
                << Change([name](CollectRecord::Values &v) { v.apply->insert(QLatin1String(name), QString()); })
                << QStringList {QStringLiteral("merApply.") + QLatin1String(name)};
            // A list that offered nothing leaves its value unset: it is not asked for, but for the
            // category and the merchant type.
            const bool mustBeChosen = qstrcmp(name, "MMCBig") == 0 || qstrcmp(name, "MerType") == 0;
            QTest::addRow("application: %s never set", name)
                << Change([name](CollectRecord::Values &v) { v.apply->remove(QLatin1String(name)); })
                << (mustBeChosen ? QStringList {QStringLiteral("merApply.") + QLatin1String(name)} : QStringList {});
        }
        // Emptying every value of the section reports all eight, including the two that are not
        // reported when merely removed.
        QTest::newRow("application: a section never shown, nothing chosen") << Change([](CollectRecord::Values &v) {
            for (auto it = v.apply->begin(); it != v.apply->end(); ++it)
                *it = QString();
        }) << QStringList {"merApply.name",    "merApply.num",      "merApply.equipmentTypeId", "merApply.MMCBig",
                           "merApply.MMCSmall", "merApply.MerType", "merApply.MerCess",         "merApply.MerCessOther"};

        for (const char *name : {"terminalSN", "depositSN", "terminalServiceSN"})
            QTest::addRow("terminal: %s empty", name)
                << Change([name](CollectRecord::Values &v) { v.terminal->insert(QLatin1String(name), QString()); })
                << QStringList {QStringLiteral("merInfo.") + QLatin1String(name)};

        QTest::newRow("photographs: none taken")
            << Change([](CollectRecord::Values &v) { v.merPhotoList = QVariantList(); }) << QStringList {"merPhotoList"};
        // A section that is absent is never asked for.
        QTest::newRow("sections the template lacks are not asked for") << Change([](CollectRecord::Values &v) {
            v.base.reset();
            v.apply.reset();
            v.merPhotoList.reset();
        }) << QStringList {};
        QTest::newRow("without a base section, the serial numbers still count") << Change([](CollectRecord::Values &v) {
            v.base.reset();
            v.terminal->insert("depositSN", QString());
        }) << QStringList {"merInfo.depositSN"};
        // The changes are made out of order, yet the list comes out in the form's order.
        QTest::newRow("in the form's order: base, application, photographs, terminal")
            << Change([](CollectRecord::Values &v) {
                   v.terminal->insert("terminalSN", QString());
                   v.merPhotoList = QVariantList();
                   v.apply->insert("MerCess", QString());
                   v.base->insert("peoplePhone", QString());
                   v.base->insert("merName", QString());
               })
            << QStringList {"merInfo.merName", "merInfo.peoplePhone", "merApply.MerCess", "merPhotoList",
                            "merInfo.terminalSN"};
    }

    void completeness()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, missing);
        // Each row runs for all three flags, so what counts as missing must not depend on the
        // flag; the status is Untreated when nothing is missing and Incomplete otherwise.
        for (OperatingFlag flag : {OperatingFlag::New, OperatingFlag::Edit, OperatingFlag::Returned}) {
            CollectRecord::Values values = completeValues(flag);
            change(values);
            const CollectRecord::Collected collected = CollectRecord::collect(values, collector(), SavedAt);
            QCOMPARE(collected.missing, missing);
            QCOMPARE(collected.status, missing.isEmpty() ? TreatyStatus::Untreated : TreatyStatus::Incomplete);
        }
    }

    // A new or stored application's MerInfo is built afresh from the section, the user signed in
    // now and the fixed values.
    void saveBuildsMerInfo()
    {
        CollectRecord::Values values = completeValues(OperatingFlag::Edit);
        // An Edit save given an old dict with another user's fields must still build MerInfo
        // afresh from the collector and the section.
        values.merCollectDict = {{"merInfo", returnedMerInfo()}, {"merApply", QVariantMap {{"name", "旧"}}}};
        const CollectRecord::Collected collected = CollectRecord::collect(values, collector(), SavedAt);
        const QVariantMap merInfo = collected.merCollectDict.value("merInfo").toMap();
        QCOMPARE(merInfo.value("merName"), QVariant("华联超市"));
        QCOMPARE(merInfo.value("userId"), QVariant("U-NOW"));
        QCOMPARE(merInfo.value("branchManagerId"), QVariant("BU-7"));
        QCOMPARE(merInfo.value("branchUserGroupId"), QVariant("G-3"));
        QCOMPARE(merInfo.value("branchOrgCode"), QVariant("1100"));
        QCOMPARE(merInfo.value("recordTime"), QVariant("2026/12/14 09:05:07"));
        QCOMPARE(merInfo.value("recordId"), QVariant(values.recordId));
        // merType "0", templetVersion "4" and fixed defaults for cCorname and cCorCerDuedate
        // replace the old values.
        QCOMPARE(merInfo.value("merType"), QVariant("0"));
        QCOMPARE(merInfo.value("templetVersion"), QVariant("4"));
        QCOMPARE(merInfo.value("cCorname"), QVariant(""));
        QCOMPARE(merInfo.value("cCorCerDuedate"), QVariant("2049/12/31"));
        QCOMPARE(merInfo.value("terminalSN"), QVariant("T-1"));
        QCOMPARE(merInfo.value("depositSN"), QVariant("D-1"));
        QCOMPARE(merInfo.value("terminalServiceSN"), QVariant("S-1"));
        // Fields outside the section and the fixed set never appear in a fresh MerInfo.
        for (const char *never : {"cCorCerNum", "GpsLat", "GpsLon"})
            QVERIFY2(!merInfo.contains(QLatin1String(never)), never);
        // merApply is the section as shown; the old entry's value is discarded.
        QCOMPARE(collected.merCollectDict.value("merApply").toMap(), completeApply());
        QCOMPARE(collected.merCollectDict.value("merPhotoList"), QVariant(*values.merPhotoList));

        const TreatyInfo info = CollectRecord::treatyInfo(values.recordId, collected, SavedAt);
        QCOMPARE(info.merName, QVariant("华联超市"));
        QCOMPARE(info.people, QVariant("王芳"));
        QCOMPARE(info.compareTime, QVariant("2026/12/14 09:05:07"));
        QCOMPARE(info.id(), values.recordId);
        // The list entry takes name, contact and time from the save; status 0 for a complete
        // application.
        QCOMPARE(info.statusCode(), std::optional<int>(0));
    }

    // A returned application goes back with every field the form does not show as the back
    // office sent it; the shown ones are the section's.
    void returnedKeepsHiddenFields()
    {
        CollectRecord::Values values = completeValues(OperatingFlag::Returned);
        values.recordId = "P-77";
        // Without a terminal section, no serial number is added to the returned MerInfo.
        values.terminal.reset();
        values.merCollectDict = {{"merInfo", returnedMerInfo()}, {"merPhotoList", QVariantList()}};
        const CollectRecord::Collected collected = CollectRecord::collect(values, collector(), SavedAt);

        QVariantMap expected = returnedMerInfo();
        const QVariantMap shown = completeBase();
        // Expected is the back office's MerInfo with every shown base field overwriting its key;
        // keys the form does not show keep the sent value and type.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            expected.insert(it.key(), it.value());
        QCOMPARE(collected.merCollectDict.value("merInfo").toMap(), expected);
        // The ones the issue names, spelled out.
        const QVariantMap merInfo = collected.merCollectDict.value("merInfo").toMap();
        QCOMPARE(merInfo.value("cCorname"), QVariant("韩梅梅"));
        QCOMPARE(merInfo.value("cCorCerNum"), QVariant("410102199001011234"));
        // The date stays the number sent, not a converted text.
        QCOMPARE(merInfo.value("cCorCerDuedate"), QVariant(1893427200000.0));
        QCOMPARE(merInfo.value("GpsLat"), QVariant("34.76600"));
        QCOMPARE(merInfo.value("userId"), QVariant("U-OLD"));
        QCOMPARE(merInfo.value("branchManagerId"), QVariant("BM-OLD"));
        QCOMPARE(merInfo.value("branchOrgCode"), QVariant("2200"));
        QCOMPARE(merInfo.value("recordTime"), QVariant("2025/03/01 10:00:00"));
        QCOMPARE(merInfo.value("userGroupId"), QVariant("UG-OLD"));
        QCOMPARE(merInfo.value("branchUserGroupId"), QVariant("BG-OLD"));
        QCOMPARE(merInfo.value("merType"), QVariant("1"));
        QCOMPARE(merInfo.value("templetVersion"), QVariant("3"));
        QCOMPARE(merInfo.value("merName"), QVariant("华联超市"));
    }

    void sectionsLeftOut_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QVariantMap>("opened");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariantMap>("merInfo");
        // The list shows the merchant's name only when the application has one.
        QTest::addColumn<bool>("listedName");

        // A stored application with an old serial number and an application entry, to see what a
        // save without those sections keeps.
        const QVariantMap stored {{"merInfo", QVariantMap {{"merName", "华联超市"}, {"terminalSN", "old"}}},
                                  {"merApply", QVariantMap {{"name", "旧"}}}};
        QTest::newRow("new, terminal only: an empty MerInfo with the serial numbers")
            << Change([](CollectRecord::Values &v) {
                   v.base.reset();
                   v.apply.reset();
                   v.merPhotoList.reset();
               })
            << QVariantMap() << QStringList {"merInfo"}
            << QVariantMap {{"terminalSN", "T-1"}, {"depositSN", "D-1"}, {"terminalServiceSN", "S-1"}} << false;
        QTest::newRow("stored, terminal only: its MerInfo with new serial numbers")
            << Change([](CollectRecord::Values &v) {
                   v.base.reset();
                   v.merPhotoList.reset();
               })
            << stored << QStringList {"merApply", "merInfo"}
            << QVariantMap {{"merName", "华联超市"}, {"terminalSN", "T-1"}, {"depositSN", "D-1"}, {"terminalServiceSN", "S-1"}}
            << true;
        QTest::newRow("new, neither base nor terminal: an empty MerInfo") << Change([](CollectRecord::Values &v) {
            v.base.reset();
            v.terminal.reset();
        }) << QVariantMap() << QStringList {"merApply", "merInfo", "merPhotoList"} << QVariantMap() << false;
    }

    // A template without a section saves no entry for it; the application's others stay.
    void sectionsLeftOut()
    {
        QFETCH(Change, change);
        QFETCH(QVariantMap, opened);
        // A row without an opened dict runs as New, one with it as Edit.
        CollectRecord::Values values = completeValues(opened.isEmpty() ? OperatingFlag::New : OperatingFlag::Edit);
        values.merCollectDict = opened;
        change(values);
        const CollectRecord::Collected collected = CollectRecord::collect(values, collector(), SavedAt);
        QTEST(collected.merCollectDict.keys(), "keys");
        QTEST(collected.merCollectDict.value("merInfo").toMap(), "merInfo");
        // treatyInfo's dictionary must hold merName only when MerInfo has one.
        QTEST(CollectRecord::treatyInfo(values.recordId, collected, SavedAt).toDictionary().contains("merName"),
              "listedName");
    }

    void refillBase_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QVariantMap>("merInfo");
        // The column holds the three dates in the order registration, tax, organisation.
        QTest::addColumn<QStringList>("dates"); // registration, tax, organisation
        QTest::addColumn<QString>("doorNum");

        const QVariantMap stored {{"cRegisterExpiration", "2030/05/01"}, {"cTaxCerDuedate", "2049/12/31"},
                                  {"cOrgNumDuedate", ""}, {"fDoorNum", "18号"}};
        // A stored application's dates are shown as stored, without conversion.
        QTest::newRow("stored: dates as stored") << 1 << stored << QStringList {"2030/05/01", "2049/12/31", ""} << "18号";
        // 2026-12-13 20:00 UTC is the 14th in Shanghai; an empty text is 0 ms, 1 January there.
        QTest::newRow("returned: milliseconds as number, text and nothing")
            << 2 << returnedMerInfo() << QStringList {"2026/12/14", "2026/12/14", "1970/01/01"} << "18";
        // 0 ms shows the epoch day, a text that is not milliseconds is shown as it stands, and a
        // null shows empty, unlike the empty text of the other returned row.
        QTest::newRow("returned: 0 ms and an unreadable text")
            << 2 << QVariantMap {{"cRegisterExpiration", 0}, {"cTaxCerDuedate", "2030/05/01"}, {"cOrgNumDuedate", QVariant()}}
            << QStringList {"1970/01/01", "2030/05/01", ""} << "";
    }

    void refillBase()
    {
        QFETCH(int, flag);
        QFETCH(QVariantMap, merInfo);
        QFETCH(QStringList, dates);
        // shown reads the base section of a dict holding only merInfo, for the given flag.
        const QVariantMap values = CollectRecord::shown(CollectSection::Base, {{"merInfo", merInfo}}, OperatingFlag(flag));
        QCOMPARE((QStringList {values.value("cRegisterExpiration").toString(), values.value("cTaxCerDuedate").toString(),
                               values.value("cOrgNumDuedate").toString()}),
                 dates);
        QTEST(values.value("fDoorNum").toString(), "doorNum");
        // Every field shows something: what the record lacks shows empty.
        QCOMPARE(values.value("merIntro"), QVariant(QString()));
        QCOMPARE(values.value("fProvinceID"), QVariant(QString()));
    }

    void refillOtherSections()
    {
        QVariantMap apply = completeApply();
        // num is sent as the real 2.0 and must show as "2".
        apply.insert("num", 2.0);
        apply.remove("MerCessOther");
        const QVariantMap dict {{"merInfo", QVariantMap {{"terminalSN", "T-9"}, {"depositSN", "D-9"}, {"merName", "x"}}},
                                {"merApply", apply},
                                {"merPhotoList", QVariantList {QVariantMap {{"filePath", "a.jpg"}}}}};
        // A number the back end sent shows as its digits; a choice the record never held stays
        // unset, the texts show empty.
        QVariantMap shownApply = completeApply();
        shownApply.remove("MerCessOther");
        QCOMPARE(CollectRecord::shown(CollectSection::Apply, dict, OperatingFlag::Edit), shownApply);
        // An empty dict shows only the two text fields, empty; the choices stay unset.
        QCOMPARE(CollectRecord::shown(CollectSection::Apply, {}, OperatingFlag::Edit),
                 (QVariantMap {{"name", ""}, {"num", ""}}));
        // A missing serial number shows empty, and fields of other sections are left out.
        QCOMPARE(CollectRecord::shown(CollectSection::Terminal, dict, OperatingFlag::Edit),
                 (QVariantMap {{"terminalSN", "T-9"}, {"depositSN", "D-9"}, {"terminalServiceSN", ""}}));
        // photoList returns the dict's list, or an empty list when the dict has none.
        QCOMPARE(CollectRecord::photoList(dict).size(), 1);
        QCOMPARE(CollectRecord::photoList({}), QVariantList());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestCollectRecord)
#include "tst_collectrecord.moc"
