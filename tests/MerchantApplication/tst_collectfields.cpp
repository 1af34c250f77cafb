// The collection form's field table without a widget: every row names a key of its record and
// controls that exist, the rule that makes a field missing, the captions of what is missing, what
// a new application starts with, and the typing rules the keyboard reads from the rows (the limits,
// the house number cut when its editing ends, the return-key chain).
#include "CollectFields.h"
#include "CollectInput.h"
#include "CoreTestMain.h"
#include "MerApply.h"
#include "MerInfo.h"

#include <QSet>

Q_DECLARE_METATYPE(CollectFields::Required)
Q_DECLARE_METATYPE(std::optional<QString>)

using CollectFields::Field;

class TestCollectFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A key its record does not have would be dropped without a word when the record is built
    // (a record takes only its own fields): every row saves under a field of its record.
    void keysAreTheRecordsOwn()
    {
        const QStringList merInfo = RecordFields::names<MerInfo>();
        const QStringList merApply = RecordFields::names<MerApply>();
        for (const Field &field : CollectFields::all()) {
            if (field.kind == CollectFields::Kind::Photos) {
                QCOMPARE(field.record, QStringLiteral("merPhotoList"));
                continue;
            }
            const QStringList &record = field.record == QLatin1String("merApply") ? merApply : merInfo;
            QVERIFY2(field.record == QLatin1String("merInfo") || field.record == QLatin1String("merApply"),
                     qPrintable(field.control));
            QVERIFY2(record.contains(field.key), qPrintable(field.control + " saves under " + field.key));
            QVERIFY2(field.codeKey.isEmpty() || record.contains(field.codeKey), qPrintable(field.codeKey));
            // Two rows under one key would overwrite each other.
            QCOMPARE(CollectFields::keys(field.record).count(field.key), 1);
        }
        // What a new application's MerInfo takes from the form never includes what the form does
        // not show.
        for (const char *never : {"cCorCerNum", "GpsLat", "GpsLon", "userId", "recordId"})
            QVERIFY2(!CollectFields::keys("merInfo").contains(QLatin1String(never)), never);
    }

    // The sections find their controls by name, the lists and pickers by tag, the keyboard its
    // next field by name: none of them may be taken twice, and a next field is a field of the same
    // section that takes the focus.
    void controlsAreApart()
    {
        QSet<QString> controls;
        QSet<QPair<int, int>> tags;
        for (const Field &field : CollectFields::all()) {
            if (field.kind == CollectFields::Kind::Photos)
                continue;
            QVERIFY2(!controls.contains(field.control), qPrintable(field.control));
            controls.insert(field.control);
            if (field.tag != 0) {
                QVERIFY2(!tags.contains({int(field.section), field.tag}), qPrintable(field.control));
                tags.insert({int(field.section), field.tag});
            }
            QCOMPARE(field.tag != 0, field.kind == CollectFields::Kind::Region || field.kind == CollectFields::Kind::Date
                                         || field.kind == CollectFields::Kind::Choice);
            QVERIFY2(field.limit == 0 || field.kind == CollectFields::Kind::Text, qPrintable(field.control));
            QVERIFY2(!field.cutWhenDone || field.limit > 0, qPrintable(field.control));
            QVERIFY2(field.page >= 0 && field.page < 4 && (field.page == 0 || field.section == CollectSection::Base),
                     qPrintable(field.control));
            QCOMPARE(!field.next.isEmpty(), field.returnKey == CollectFields::Return::Next);
            if (field.returnKey == CollectFields::Return::Next) {
                const std::optional<Field> next = CollectFields::byControl(field.next);
                QVERIFY2(next, qPrintable(field.control + " moves on to " + field.next));
                QCOMPARE(next->section, field.section);
                QVERIFY(next->kind == CollectFields::Kind::Text || next->kind == CollectFields::Kind::Remark);
            }
        }
    }

    // Each required field is found again by the key the completeness check names it by; a
    // region is named by its code, the photographs by their list.
    void missingKeys()
    {
        for (const Field &field : CollectFields::all()) {
            if (field.required == CollectFields::Required::No) {
                QVERIFY(!CollectFields::byMissingKey(field.missingKey()));
                continue;
            }
            const std::optional<Field> found = CollectFields::byMissingKey(field.missingKey());
            QVERIFY2(found && found->control == field.control, qPrintable(field.missingKey()));
        }
        QCOMPARE(CollectFields::byControl("provinceField")->missingKey(), QStringLiteral("merInfo.fProvinceID"));
        QCOMPARE(CollectFields::byControl("mmcBigField")->missingKey(), QStringLiteral("merApply.MMCBig"));
        QCOMPARE(CollectFields::of(CollectSection::Photo).value(0).missingKey(), QStringLiteral("merPhotoList"));
    }

    void missingByRule_data()
    {
        QTest::addColumn<CollectFields::Required>("required");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("missing");
        using R = CollectFields::Required;
        const QVariant unset;
        for (R rule : {R::No, R::Shown, R::Always}) {
            const char *name = rule == R::No ? "optional" : rule == R::Shown ? "when shown" : "always";
            QTest::addRow("%s: never set", name) << rule << unset << (rule == R::Always);
            QTest::addRow("%s: empty", name) << rule << QVariant(QString()) << (rule != R::No);
            QTest::addRow("%s: a text", name) << rule << QVariant("华联") << false;
            // A number the back end sent counts as the text it shows.
            QTest::addRow("%s: a number", name) << rule << QVariant(0.0) << false;
            QTest::addRow("%s: null", name) << rule << QVariant::fromValue(nullptr) << (rule == R::Always);
        }
    }

    void missingByRule()
    {
        QFETCH(CollectFields::Required, required);
        QFETCH(QVariant, value);
        Field field;
        field.required = required;
        field.record = "merInfo";
        field.key = "merName";
        QTEST(CollectFields::isMissing(field, value), "missing");
    }

    // One photograph of any type is enough; none, or no list, is not.
    void photographs()
    {
        const Field photos = CollectFields::of(CollectSection::Photo).value(0);
        QVERIFY(CollectFields::isMissing(photos, QVariantList()));
        QVERIFY(CollectFields::isMissing(photos, QVariant()));
        QVERIFY(!CollectFields::isMissing(photos, QVariantList {QVariantMap {{"filePath", "a.jpg"}}}));
    }

    void captions_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("photoTypes");
        QTest::addColumn<QString>("captions");
        QTest::newRow("nothing") << QStringList() << QStringList() << "";
        QTest::newRow("in the form's order, whatever the order asked")
            << QStringList {"merInfo.terminalSN", "merPhotoList", "merApply.MMCBig", "merInfo.people", "merInfo.merName"}
            << QStringList() << "商户名称、联系人、行业大类、照片、终端序列号";
        QTest::newRow("a region by its code") << QStringList {"merInfo.fCityID"} << QStringList() << "所在城市";
        QTest::newRow("the photographs with the types to choose from")
            << QStringList {"merInfo.people", "merPhotoList"} << QStringList {"营业执照", "门头照"}
            << "联系人、照片（至少一张：营业执照、门头照）";
        QTest::newRow("types without the photographs missing") << QStringList {"merApply.num"}
                                                               << QStringList {"营业执照"} << "申请台数";
        QTest::newRow("keys of no field") << QStringList {"merInfo.fProvinceName", "merInfo.remark", "other"}
                                          << QStringList() << "";
    }

    void captions()
    {
        QFETCH(QStringList, missing);
        QFETCH(QStringList, photoTypes);
        QTEST(CollectFields::captions(missing, photoTypes), "captions");
    }

    // A new application's base section shows the far expiry on its three dates and the collecting
    // user as its account manager; no other section starts with anything.
    void initialValues()
    {
        QCOMPARE(CollectFields::initialValues(CollectSection::Base, "张伟"),
                 (QVariantMap {{"cRegisterExpiration", "2049/12/31"}, {"cTaxCerDuedate", "2049/12/31"},
                               {"cOrgNumDuedate", "2049/12/31"}, {"cCustomerMasterName", "张伟"}}));
        for (CollectSection section : {CollectSection::Apply, CollectSection::Photo, CollectSection::Terminal})
            QCOMPARE(CollectFields::initialValues(section, "张伟"), QVariantMap());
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

FIELDPAD_CORE_TEST_MAIN(TestCollectFields)
#include "tst_collectfields.moc"
