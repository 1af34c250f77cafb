// A branch's change of material as values, without a widget: the form a branch starts, the record
// the form and the branch make (a value the branch lacks has no key, typed texts always have one),
// the required parts in their order ("" fails, no value passes, blanks pass), the body with its
// ids and position, and the action's query.
#include "MerchantActions.h"
#include "MerchantBaseInfoChange.h"
#include "CoreTestMain.h"
#include "UserRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Form = MerchantBaseInfoChange::Form;

const QVariantMap User {{"userId", "10231"}, {"orgId", "1100"}, {"empName", "张伟"}};
const QDateTime Tapped(QDate(2026, 3, 5), QTime(14, 7, 9));

// A branch as the merchant detail hands it over.
QVariantMap branch()
{
    return QJsonObject {{"submerchantId", "S1100012"},
                        {"briefName", "知春路店"},
                        {"developingPerson", "张伟"},
                        {"developingSide", "BJ0231"},
                        {"contactPerson", "陈丽"},
                        {"tel", "13911023456"},
                        {"fax", "010-62510002"},
                        {"email", "zcl@hualian.example"},
                        {"zipCode", "100083"},
                        {"province", "110000"},
                        {"city", "110100"},
                        {"county", "110108"}}
        .toVariantMap();
}

// The form of that branch with the address completed.
Form completed()
{
    Form form = MerchantBaseInfoChange::prefilled(branch());
    form.contactTel = "010-62510003";
    form.road = "知春路";
    form.houseNumber = "49号";
    form.addrestLast = "希格玛大厦1层";
    return form;
}

using Edit = std::function<void(Form &)>;

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestMaterialChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both names come from the short name; the branch's one number is the mobile when it is a
    // mobile number and the telephone otherwise, the other starting empty; road, number, the rest
    // of the address and the remark start empty. What the branch lacks (or has as null) starts
    // empty, and a region code it lacks is no code at all.
    void prefilled_data()
    {
        QTest::addColumn<QVariantMap>("branch");
        QTest::addColumn<QStringList>("texts"); // name, briefName, contact, tel, mobile, fax, email, zip
        QTest::addColumn<QStringList>("codes"); // "-" for no code

        QTest::newRow("whole branch") << branch()
                                      << QStringList {"知春路店", "知春路店", "陈丽", "", "13911023456", "010-62510002",
                                                      "zcl@hualian.example", "100083"}
                                      << QStringList {"110000", "110100", "110108"};
        QVariantMap landline = branch();
        landline.insert("tel", "010-65126677");
        QTest::newRow("a landline is the telephone")
            << landline
            << QStringList {"知春路店", "知春路店", "陈丽", "010-65126677", "", "010-62510002", "zcl@hualian.example",
                            "100083"}
            << QStringList {"110000", "110100", "110108"};
        QVariantMap sparse = branch();
        for (const char *key : {"tel", "fax", "province", "county"})
            sparse.remove(key);
        sparse.insert("email", QVariant::fromValue(nullptr));
        sparse.insert("city", QVariant::fromValue(nullptr));
        sparse.insert("zipCode", 100083);
        QTest::newRow("missing, null and a number")
            << sparse << QStringList {"知春路店", "知春路店", "陈丽", "", "", "", "", "100083"}
            << QStringList {"-", "-", "-"};
        QVariantMap empty = branch();
        empty.insert("province", "");
        QTest::newRow("an empty province is a code") << empty
                                                     << QStringList {"知春路店", "知春路店", "陈丽", "", "13911023456",
                                                                     "010-62510002", "zcl@hualian.example", "100083"}
                                                     << QStringList {"", "110100", "110108"};
    }

    void prefilled()
    {
        QFETCH(QVariantMap, branch);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, codes);
        const Form form = MerchantBaseInfoChange::prefilled(branch);
        QCOMPARE((QStringList {form.name, form.briefName, form.contactPerson, form.contactTel, form.contactMobile,
                               form.fax, form.email, form.zipCode}),
                 texts);
        const auto shown = [](const std::optional<QString> &code) { return code ? *code : QStringLiteral("-"); };
        QCOMPARE((QStringList {shown(form.province), shown(form.city), shown(form.county)}), codes);
        QVERIFY(form.road.isEmpty() && form.houseNumber.isEmpty() && form.addrestLast.isEmpty() && form.remark.isEmpty());
    }

    void mobileNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("mobile") << "13911023456" << true;
        QTest::newRow("written in groups") << "139 1102 3456" << true;
        QTest::newRow("with hyphens") << "139-1102-3456" << true;
        QTest::newRow("with the country code") << "+8613911023456" << true;
        QTest::newRow("Beijing landline") << "010-65126677" << false;
        QTest::newRow("landline without area code") << "65126677" << false;
        QTest::newRow("a digit short") << "1391102345" << false;
        QTest::newRow("a digit too many") << "139110234567" << false;
        QTest::newRow("service number") << "400-810-8888" << false;
        QTest::newRow("empty") << "" << false;
    }

    void mobileNumbers()
    {
        QFETCH(QString, number);
        QFETCH(bool, mobile);
        QCOMPARE(MerchantBaseInfoChange::isMobileNumber(number), mobile);
    }

    // Every property under its own name, the two dates never, disposeState the number 0.
    void record()
    {
        Form form = completed();
        form.remark = "门头招牌更换";
        const QVariantMap record = MerchantBaseInfoChange::make(form, branch(), "C1100054110001", User, Tapped).toDictionary();
        const QVariantMap expected {
            {"customerId", "C1100054110001"},
            {"subMerchantId", "S1100012"},
            {"name", "知春路店"},
            {"briefName", "知春路店"},
            {"contactPerson", "陈丽"},
            {"contactTel", "010-62510003"},
            {"contactMobile", "13911023456"},
            {"province", "110000"},
            {"city", "110100"},
            {"county", "110108"},
            {"road", "知春路"},
            {"houseNumber", "49号"},
            {"addrestLast", "希格玛大厦1层"},
            {"developingPerson", "BJ0231"},
            {"developingPersonName", "张伟"},
            {"orgCode", "1100"},
            {"collectTime", "2026-03-05 14:07:09"},
            {"remark", "门头招牌更换"},
            {"fax", "010-62510002"},
            {"email", "zcl@hualian.example"},
            {"zipCode", "100083"},
            {"disposeState", 0},
            {"sysCreatePerson", "10231"},
            {"sysUpdatePerson", "10231"},
        };
        QCOMPARE(record, expected);
        QCOMPARE(RecordFields::names<MerchantBaseInfoChange>().size(), 26);
        const QJsonObject json = QJsonObject::fromVariantMap(record);
        QVERIFY(json.value("disposeState").isDouble());
        QVERIFY(!json.contains("sysCreateDate") && !json.contains("sysUpdateDate"));
    }

    // What the branch does not have is not sent; what the user left empty is sent empty.
    void recordWithoutBranchValues()
    {
        QVariantMap sparse = branch();
        for (const char *key : {"submerchantId", "developingSide", "province"})
            sparse.remove(key);
        sparse.insert("developingPerson", QVariant::fromValue(nullptr));
        Form form = MerchantBaseInfoChange::prefilled(sparse);
        const QVariantMap record = MerchantBaseInfoChange::make(form, sparse, QString(), {}, Tapped).toDictionary();
        for (const char *key : {"customerId", "subMerchantId", "developingPerson", "developingPersonName", "province",
                                "orgCode", "sysCreatePerson", "sysUpdatePerson"})
            QVERIFY2(!record.contains(key), key);
        for (const char *key : {"contactTel", "road", "houseNumber", "addrestLast", "remark"}) {
            QVERIFY2(record.contains(key), key);
            QCOMPARE(record.value(key).toString(), QString(""));
        }
    }

    // The required parts in their order: the empty text stops the change, no value and blanks do
    // not; the parts that are not required may stay empty.
    void firstMissing_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<std::optional<QString>>("missing");
        const std::optional<QString> none;
        QTest::newRow("complete") << Edit([](Form &) {}) << none;
        QTest::newRow("the form as it starts") << Edit([](Form &f) { f = MerchantBaseInfoChange::prefilled(branch()); })
                                               << std::optional<QString>("contactTel");
        QTest::newRow("name") << Edit([](Form &f) { f.name.clear(); }) << std::optional<QString>("name");
        QTest::newRow("mobile before telephone")
            << Edit([](Form &f) { f.contactTel.clear(), f.contactMobile.clear(); }) << std::optional<QString>("contactMobile");
        QTest::newRow("empty province code") << Edit([](Form &f) { f.province = QString(""); })
                                             << std::optional<QString>("province");
        QTest::newRow("no region codes at all")
            << Edit([](Form &f) { f.province.reset(), f.city.reset(), f.county.reset(); }) << none;
        QTest::newRow("county, then the rest of the address")
            << Edit([](Form &f) { f.county = QString(""), f.addrestLast.clear(); }) << std::optional<QString>("county");
        QTest::newRow("blanks are a text") << Edit([](Form &f) { f.road = "   ", f.houseNumber = " "; }) << none;
        QTest::newRow("not required") << Edit([](Form &f) { f.fax.clear(), f.email.clear(), f.zipCode.clear(), f.remark.clear(); })
                                      << none;
    }

    void firstMissing()
    {
        QFETCH(Edit, edit);
        QFETCH(std::optional<QString>, missing);
        Form form = completed();
        edit(form);
        QCOMPARE(MerchantBaseInfoChange::make(form, branch(), "C1", User, Tapped).firstMissing(), missing);
    }

    // The body: the record under "merchantBaseInfoChangeBean" with the request id as "id" and as
    // "reqNo"; away from the site "0"/"0" even with a fix, on site the fix, or no position keys
    // before the first one.
    void body_data()
    {
        QTest::addColumn<bool>("atSite");
        QTest::addColumn<bool>("fix");
        QTest::addColumn<QString>("latitude"); // "-": no key
        QTest::addColumn<QString>("longitude");
        QTest::newRow("否 with a fix") << false << true << "0" << "0";
        QTest::newRow("否 without a fix") << false << false << "0" << "0";
        QTest::newRow("是 with a fix") << true << true << "39.90872" << "116.39750";
        QTest::newRow("是 without a fix") << true << false << "-" << "-";
    }

    void body()
    {
        QFETCH(bool, atSite);
        QFETCH(bool, fix);
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        const MerchantBaseInfoChange change = MerchantBaseInfoChange::make(completed(), branch(), "C1", User, Tapped);
        std::optional<SiteFix> position;
        if (fix)
            position = SiteFix {"39.90872", "116.39750"};
        const QString id = "0F8E2A4C-6B1D-4E3F-9A7B-2C5D8E1F3A6B";
        const QVariantMap body = change.body(id, atSite, position);
        QCOMPARE(body.keys(), QStringList {"merchantBaseInfoChangeBean"});
        QVariantMap bean = body.value("merchantBaseInfoChangeBean").toMap();
        QCOMPARE(bean.value("id").toString(), id);
        QCOMPARE(bean.value("reqNo").toString(), id);
        QCOMPARE(bean.contains("latitude") ? bean.value("latitude").toString() : "-", latitude);
        QCOMPARE(bean.contains("longitude") ? bean.value("longitude").toString() : "-", longitude);
        for (const char *key : {"id", "reqNo", "latitude", "longitude"})
            bean.remove(key);
        QCOMPARE(bean, change.toDictionary());
    }

    // The literal parts as the back end has always been asked (the leading "/" included), the
    // user's values escaped.
    void actionPath()
    {
        QCOMPARE(MerchantActions::saveMaterialChange(UserRecord(User)),
                 QStringLiteral("/businessManage/saveMerchantInfoBaseChange?userId=10231&orgCode=1100"));
        QCOMPARE(MerchantActions::saveMaterialChange(UserRecord(QVariantMap {{"userId", "1&a=2"}, {"orgId", "11 00"}})),
                 QStringLiteral("/businessManage/saveMerchantInfoBaseChange?userId=1%26a%3D2&orgCode=11%2000"));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestMaterialChange)
#include "tst_materialchange.moc"
