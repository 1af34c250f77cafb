// The collection form's rules as values, without a widget: the template's sections and segments,
// the button's texts, what a save collects and whether it is complete, the refill of a reopened
// application, the typing limits and the return-key chain.
#include "CollectInput.h"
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

const QDateTime SavedAt(QDate(2026, 12, 14), QTime(9, 5, 7));

MerInfo::Collector collector()
{
    return {QStringLiteral("U-NOW"), QStringLiteral("BU-7"), QStringLiteral("G-3"), QStringLiteral("1100")};
}

QJsonArray entries(const QVariantList &actionIds)
{
    QJsonArray out;
    int n = 0;
    for (const QVariant &id : actionIds)
        out.append(MerchantApplicationAnswers::templateEntry(QJsonValue::fromVariant(id), QStringLiteral("第%1步").arg(++n)));
    return out;
}

MerBaseValues completeBase()
{
    MerBaseValues base;
    base.merName = "华联超市";
    base.fProvinceName = "河南省";
    base.fProvinceID = "410000";
    base.fCityName = "洛阳市";
    base.fCityID = "410300";
    base.fDistrictName = "西工区";
    base.fDistrictID = "410303";
    base.fAddress = "中州路";
    base.fDoorNum = "18号";
    base.people = "王芳";
    base.peoplePhone = "0379-6231888";
    base.cRegisterExpiration = "2049/12/31";
    base.cCustomerMasterName = "张伟";
    return base;
}

MerApply completeApply()
{
    MerApply apply;
    apply.name = "华联超市";
    apply.num = "2";
    apply.equipmentTypeId = "3";
    apply.MMCBig = "1";
    apply.MMCSmall = "餐饮";
    apply.MerType = "5812";
    apply.MerCess = "0.38";
    apply.MerCessOther = "0";
    return apply;
}

MerTerminalValues completeTerminal()
{
    return {"T-1", "D-1", "S-1"};
}

CollectRecord::Values completeValues(OperatingFlag flag = OperatingFlag::New)
{
    CollectRecord::Values values;
    values.flag = flag;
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

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCollectRecord : public QObject
{
    Q_OBJECT

    QByteArray m_savedZone;

private Q_SLOTS:
    void initTestCase()
    {
        // The returned dates are read on a clock east of UTC, where 0 ms is already 1 January.
        m_savedZone = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void cleanupTestCase()
    {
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

        QTest::newRow("10 11 12 14 as numbers") << QVariantList {10, 11, 12, 14} << QList<int> {10, 11, 12, 14}
                                                << QStringList {"第1步", "第2步", "第3步", "第4步"} << 570;
        QTest::newRow("ids as texts and reals") << QVariantList {"14", 10.0, " 11"} << QList<int> {14, 10, 11}
                                                << QStringList {"第1步", "第2步", "第3步"} << 430;
        QTest::newRow("an unknown id gets no segment") << QVariantList {10, 13, 14} << QList<int> {10, 14}
                                                       << QStringList {"第1步", "第3步"} << 290;
        QTest::newRow("one section of a kind") << QVariantList {10, 10} << QList<int> {10} << QStringList {"第1步"}
                                               << 150;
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
        QCOMPARE(CollectTemplate::headerContentWidth(int(read.size())), headerWidth);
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
        QTest::newRow("new") << 0 << "下一步" << "完成采集" << "左右滑动试试~~~" << "";
        QTest::newRow("stored") << 1 << "下一步" << "完成采集" << "左右滑动试试~~~" << "";
        QTest::newRow("returned") << 2 << "下一步" << "协议上传" << "注意"
                                  << "执行退回的协议所拍摄的照片会删除DM上相同档案类型的照片";
    }

    void buttonAndHint()
    {
        QFETCH(int, flag);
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
        const std::pair<const char *, QString MerBaseValues::*> baseRequired[] = {
            {"merName", &MerBaseValues::merName},         {"fProvinceID", &MerBaseValues::fProvinceID},
            {"fCityID", &MerBaseValues::fCityID},         {"fDistrictID", &MerBaseValues::fDistrictID},
            {"fAddress", &MerBaseValues::fAddress},       {"fDoorNum", &MerBaseValues::fDoorNum},
            {"people", &MerBaseValues::people},           {"peoplePhone", &MerBaseValues::peoplePhone},
        };
        for (const auto &[name, member] : baseRequired)
            QTest::addRow("base: %s empty", name)
                << Change([member](CollectRecord::Values &v) { (*v.base).*member = QString(); })
                << QStringList {QStringLiteral("merInfo.") + QLatin1String(name)};
        QTest::newRow("base: regions never loaded") << Change([](CollectRecord::Values &v) {
            v.base->fProvinceID.clear();
            v.base->fProvinceName.clear();
            v.base->fCityID.clear();
            v.base->fCityName.clear();
            v.base->fDistrictID.clear();
            v.base->fDistrictName.clear();
        }) << QStringList {"merInfo.fProvinceID", "merInfo.fCityID", "merInfo.fDistrictID"};
        QTest::newRow("base: optional fields empty") << Change([](CollectRecord::Values &v) {
            v.base->merIntro.clear();
            v.base->peoplePhoneNum.clear();
            v.base->cCustomerMasterName.clear();
            v.base->remark.clear();
        }) << QStringList {};

        const std::pair<const char *, QVariant MerApply::*> applyRequired[] = {
            {"name", &MerApply::name},       {"num", &MerApply::num},     {"equipmentTypeId", &MerApply::equipmentTypeId},
            {"MMCBig", &MerApply::MMCBig},   {"MMCSmall", &MerApply::MMCSmall}, {"MerType", &MerApply::MerType},
            {"MerCess", &MerApply::MerCess}, {"MerCessOther", &MerApply::MerCessOther},
        };
        for (const auto &[name, member] : applyRequired) {
            QTest::addRow("application: %s empty", name)
                << Change([member](CollectRecord::Values &v) { (*v.apply).*member = QString(); })
                << QStringList {QStringLiteral("merApply.") + QLatin1String(name)};
            const bool mustBeChosen = qstrcmp(name, "MMCBig") == 0 || qstrcmp(name, "MerType") == 0;
            QTest::addRow("application: %s never set", name)
                << Change([member](CollectRecord::Values &v) { (*v.apply).*member = QVariant(); })
                << (mustBeChosen ? QStringList {QStringLiteral("merApply.") + QLatin1String(name)} : QStringList {});
        }

        const std::pair<const char *, QString MerTerminalValues::*> terminalRequired[] = {
            {"depositSN", &MerTerminalValues::depositSN},
            {"terminalSN", &MerTerminalValues::terminalSN},
            {"terminalServiceSN", &MerTerminalValues::terminalServiceSN},
        };
        for (const auto &[name, member] : terminalRequired)
            QTest::addRow("terminal: %s empty", name)
                << Change([member](CollectRecord::Values &v) { (*v.terminal).*member = QString(); })
                << QStringList {QStringLiteral("merInfo.") + QLatin1String(name)};

        QTest::newRow("photographs: none taken")
            << Change([](CollectRecord::Values &v) { v.merPhotoList = QVariantList(); }) << QStringList {"merPhotoList"};
        QTest::newRow("sections the template lacks are not asked for") << Change([](CollectRecord::Values &v) {
            v.base.reset();
            v.apply.reset();
            v.merPhotoList.reset();
        }) << QStringList {};
        QTest::newRow("without a base section, the serial numbers still count") << Change([](CollectRecord::Values &v) {
            v.base.reset();
            v.terminal->depositSN = QString();
        }) << QStringList {"merInfo.depositSN"};
    }

    void completeness()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, missing);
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
        QCOMPARE(merInfo.value("merType"), QVariant("0"));
        QCOMPARE(merInfo.value("templetVersion"), QVariant("4"));
        QCOMPARE(merInfo.value("cCorname"), QVariant(""));
        QCOMPARE(merInfo.value("cCorCerDuedate"), QVariant("2049/12/31"));
        QCOMPARE(merInfo.value("terminalSN"), QVariant("T-1"));
        QCOMPARE(merInfo.value("depositSN"), QVariant("D-1"));
        QCOMPARE(merInfo.value("terminalServiceSN"), QVariant("S-1"));
        for (const char *never : {"cCorCerNum", "GpsLat", "GpsLon"})
            QVERIFY2(!merInfo.contains(QLatin1String(never)), never);
        QCOMPARE(collected.merCollectDict.value("merApply").toMap(), completeApply().toDictionary());
        QCOMPARE(collected.merCollectDict.value("merPhotoList"), QVariant(*values.merPhotoList));

        const TreatyInfo info = CollectRecord::treatyInfo(values.recordId, collected, SavedAt);
        QCOMPARE(info.merName, QVariant("华联超市"));
        QCOMPARE(info.people, QVariant("王芳"));
        QCOMPARE(info.compareTime, QVariant("2026/12/14 09:05:07"));
        QCOMPARE(info.id(), values.recordId);
        QCOMPARE(info.statusCode(), std::optional<int>(0));
    }

    // A returned application goes back with every field the form does not show as the back
    // office sent it; the shown ones are the section's.
    void returnedKeepsHiddenFields()
    {
        CollectRecord::Values values = completeValues(OperatingFlag::Returned);
        values.recordId = "P-77";
        values.terminal.reset();
        values.merCollectDict = {{"merInfo", returnedMerInfo()}, {"merPhotoList", QVariantList()}};
        const CollectRecord::Collected collected = CollectRecord::collect(values, collector(), SavedAt);

        QVariantMap expected = returnedMerInfo();
        const QVariantMap shown = completeBase().toControlTexts();
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            expected.insert(it.key(), it.value());
        QCOMPARE(collected.merCollectDict.value("merInfo").toMap(), expected);
        // The ones the issue names, spelled out.
        const QVariantMap merInfo = collected.merCollectDict.value("merInfo").toMap();
        QCOMPARE(merInfo.value("cCorname"), QVariant("韩梅梅"));
        QCOMPARE(merInfo.value("cCorCerNum"), QVariant("410102199001011234"));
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
        CollectRecord::Values values = completeValues(opened.isEmpty() ? OperatingFlag::New : OperatingFlag::Edit);
        values.merCollectDict = opened;
        change(values);
        const CollectRecord::Collected collected = CollectRecord::collect(values, collector(), SavedAt);
        QTEST(collected.merCollectDict.keys(), "keys");
        QTEST(collected.merCollectDict.value("merInfo").toMap(), "merInfo");
        QTEST(CollectRecord::treatyInfo(values.recordId, collected, SavedAt).toDictionary().contains("merName"),
              "listedName");
    }

    void refillBase_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QVariantMap>("merInfo");
        QTest::addColumn<QStringList>("dates"); // registration, tax, organisation
        QTest::addColumn<QString>("doorNum");

        const QVariantMap stored {{"cRegisterExpiration", "2030/05/01"}, {"cTaxCerDuedate", "2049/12/31"},
                                  {"cOrgNumDuedate", ""}, {"fDoorNum", "18号"}};
        QTest::newRow("stored: dates as stored") << 1 << stored << QStringList {"2030/05/01", "2049/12/31", ""} << "18号";
        // 2026-12-13 20:00 UTC is the 14th in Shanghai; an empty text is 0 ms, 1 January there.
        QTest::newRow("returned: milliseconds as number, text and nothing")
            << 2 << returnedMerInfo() << QStringList {"2026/12/14", "2026/12/14", "1970/01/01"} << "18";
        QTest::newRow("returned: 0 ms and an unreadable text")
            << 2 << QVariantMap {{"cRegisterExpiration", 0}, {"cTaxCerDuedate", "2030/05/01"}, {"cOrgNumDuedate", QVariant()}}
            << QStringList {"1970/01/01", "2030/05/01", ""} << "";
    }

    void refillBase()
    {
        QFETCH(int, flag);
        QFETCH(QVariantMap, merInfo);
        QFETCH(QStringList, dates);
        const MerBaseValues values = CollectRecord::baseValues({{"merInfo", merInfo}}, OperatingFlag(flag));
        QCOMPARE((QStringList {values.cRegisterExpiration, values.cTaxCerDuedate, values.cOrgNumDuedate}), dates);
        QTEST(values.fDoorNum, "doorNum");
    }

    void refillOtherSections()
    {
        const QVariantMap dict {{"merInfo", QVariantMap {{"terminalSN", "T-9"}, {"depositSN", "D-9"}, {"merName", "x"}}},
                                {"merApply", completeApply().toDictionary()},
                                {"merPhotoList", QVariantList {QVariantMap {{"filePath", "a.jpg"}}}}};
        QCOMPARE(CollectRecord::applyValues(dict).toDictionary(), completeApply().toDictionary());
        QCOMPARE(CollectRecord::applyValues({}).toDictionary(), QVariantMap());
        QCOMPARE(CollectRecord::terminalValues(dict), (MerTerminalValues {"T-9", "D-9", ""}));
        QCOMPARE(CollectRecord::photoList(dict).size(), 1);
        QCOMPARE(CollectRecord::photoList({}), QVariantList());
    }

    void inputLimits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("11th digit of a mobile number") << "peoplePhoneNumField" << "1380013800" << "13800138000" << true;
        QTest::newRow("12th digit of a mobile number") << "peoplePhoneNumField" << "13800138000" << "138001380001" << false;
        QTest::newRow("12th digit of the finance mobile") << "fCallPhoneField" << "13800138000" << "138001380009" << false;
        QTest::newRow("20-character paste into the house number") << "doorNumField" << "" << "一二三四五六七八九十一二三四五六七八九十"
                                                                   << false;
        QTest::newRow("12-character paste into the house number") << "doorNumField" << "" << "一二三四五六七八九十一二" << true;
        QTest::newRow("deleting from an over-long text") << "doorNumField" << "一二三四五六七八九十一二三四五"
                                                         << "一二三四五六七八九十一二三四" << true;
        QTest::newRow("deleting from its middle") << "doorNumField" << "一二三四五六七八九十一二三四五"
                                                  << "一二三七八九十一二三四五" << true;
        QTest::newRow("replacing that still leaves it too long") << "doorNumField" << "一二三四五六七八九十一二三四五"
                                                                 << "一二三四五六七八九十一二三X" << false;
        QTest::newRow("unchanged over-long text") << "doorNumField" << "一二三四五六七八九十一二三" << "一二三四五六七八九十一二三"
                                                  << true;
    }

    void inputLimits()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const std::optional<int> limit = CollectInput::limitOf(field);
        QVERIFY(limit);
        QTEST(CollectInput::accepts(before, after, *limit), "accepted");
    }

    void otherFieldsUnlimited()
    {
        for (const char *name : {"merNameField", "peoplePhoneField", "fPhoneField", "nameField", "terminalSNField"})
            QVERIFY2(!CollectInput::limitOf(QLatin1String(name)), name);
        QCOMPARE(CollectInput::whenEditingEnds("doorNumField", "一二三四五六七八九十一二三"), QString("一二三四五六七八九十一二"));
        QCOMPARE(CollectInput::whenEditingEnds("peoplePhoneNumField", "138001380001"), QString("138001380001"));
    }

    void returnKeyChain_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<QString>>("target");
        const auto to = [](const char *name) { return std::optional<QString>(QLatin1String(name)); };
        QTest::newRow("merchant name") << "merNameField" << to("merIntroField");
        QTest::newRow("short name skips the road") << "merIntroField" << to("doorNumField");
        QTest::newRow("house number") << "doorNumField" << to("fAddressOtherField");
        QTest::newRow("address to the remark") << "fAddressOtherField" << to("remarkText");
        QTest::newRow("contact") << "peopleField" << to("peoplePhoneField");
        QTest::newRow("finance contact") << "fPersonField" << to("fPhoneField");
        QTest::newRow("account") << "fBankCountField" << to("fBankNumField");
        QTest::newRow("bank") << "fBankNumField" << to("fBankNameField");
        QTest::newRow("account name closes") << "fBankNameField" << to("");
        QTest::newRow("licence") << "cLicenseNumField" << to("cTaxCerNumField");
        QTest::newRow("tax") << "cTaxCerNumField" << to("cOrgNumField");
        QTest::newRow("organisation") << "cOrgNumField" << to("cCustomerMasterNameField");
        QTest::newRow("manager closes") << "cCustomerMasterNameField" << to("");
        QTest::newRow("contact's phone: nothing") << "peoplePhoneField" << std::optional<QString>();
        QTest::newRow("terminal field: nothing") << "terminalSNField" << std::optional<QString>();
    }

    void returnKeyChain()
    {
        QFETCH(QString, field);
        QTEST(CollectInput::returnKeyTarget(field), "target");
    }
};

FIELDPAD_CORE_TEST_MAIN(TestCollectRecord)
#include "tst_collectrecord.moc"
