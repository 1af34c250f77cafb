// The names the signed-in user's state is kept under, and the typed readers of the user record:
// seeded the way the sign-in leaves the user defaults (the literal names of the stored file), read
// the way the screens read them.
#include "CoreTestMain.h"
#include "StoredKeys.h"
#include "TestUsers.h"
#include "UserDefaults.h"
#include "UserInfo.h"
#include "UserRecord.h"

namespace {

using Reader = QString (UserRecord::*)() const;

// Maps each field name to its typed reader so the data rows can call the reader a row names, and
// nobodySignedIn can call every one in a loop; the names match those passed to user.text() in
// readers().
const QHash<QString, Reader> Readers {
    {"userId", &UserRecord::userId},
    {"orgId", &UserRecord::orgId},
    {"empName", &UserRecord::empName},
    {"orgName", &UserRecord::orgName},
    {"userAccount", &UserRecord::userAccount},
    {"branchUserId", &UserRecord::branchUserId},
    {"branchGroupId", &UserRecord::branchGroupId},
    {"serverUrl", &UserRecord::serverUrl},
    {"interServerUrl", &UserRecord::interServerUrl},
};

} // namespace

class TestUserRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, so every case starts with no stored user
    // defaults; without it a record stored by one row would break the empty expectations of
    // nobodySignedIn and the "no record" display row.
    void init() { TestUsers::clearUserDefaults(); }

    // Every key reads what was stored under its name in the file.
    void keys_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("key");
        QTest::newRow("userInfo") << "userInfo" << QString(StoredKey::userInfo);
        QTest::newRow("userName") << "userName" << QString(StoredKey::userName);
        QTest::newRow("userPwd") << "userPwd" << QString(StoredKey::userPwd);
        QTest::newRow("userOrgName") << "userOrgName" << QString(StoredKey::userOrgName);
        QTest::newRow("userOrgId") << "userOrgId" << QString(StoredKey::userOrgId);
        QTest::newRow("orgDic") << "orgDic" << QString(StoredKey::orgDic);
        QTest::newRow("autoLogin") << "autoLogin" << QString(StoredKey::autoLogin);
        // The stored name here is capitalised, unlike the other keys, so the row's name calls it
        // out.
        QTest::newRow("Gesture, the keychain item's name") << "Gesture" << QString(StoredKey::gesture);
    }

    void keys()
    {
        QFETCH(QString, stored);
        QFETCH(QString, key);
        UserDefaults &defaults = UserDefaults::standard();
        // setString takes the value first and the key second: the userPwd row stores "value of
        // userPwd" under the literal name "userPwd".
        defaults.setString(QStringLiteral("value of ") + stored, stored);
        QVERIFY(defaults.synchronize());
        // After the write to file, reloading drops the in-memory state, so the read below comes
        // from the file; this proves the key constant equals the literal stored name.
        UserDefaults::reloadForTesting();
        QCOMPARE(UserDefaults::standard().stringForKey(key), QStringLiteral("value of ") + stored);
    }

    // Each reader gives its field as text, whatever JSON type the back end sent it as.
    void readers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("read");

        QTest::newRow("userId as text") << "userId" << QVariant("10231") << "10231";
        // A double such as 10231.0 must read without a decimal part, and the 14-digit row below
        // must read in full rather than in exponent form.
        QTest::newRow("userId as a number") << "userId" << QVariant(10231.0) << "10231";
        QTest::newRow("orgId as a whole number") << "orgId" << QVariant(qlonglong(1100)) << "1100";
        QTest::newRow("orgId, long, as a number") << "orgId" << QVariant(12345678901234.0) << "12345678901234";
        QTest::newRow("empName") << "empName" << QVariant("张伟") << "张伟";
        QTest::newRow("orgName") << "orgName" << QVariant("北京分公司 & 二部") << "北京分公司 & 二部";
        QTest::newRow("userAccount") << "userAccount" << QVariant("zhangwei") << "zhangwei";
        QTest::newRow("branchUserId") << "branchUserId" << QVariant("BJ0231") << "BJ0231";
        QTest::newRow("branchGroupId") << "branchGroupId" << QVariant("110002") << "110002";
        QTest::newRow("serverUrl emptied from null") << "serverUrl" << QVariant("") << "";
        QTest::newRow("interServerUrl") << "interServerUrl" << QVariant("http://10.0.0.8/") << "http://10.0.0.8/";
        // A nested map is not text, so its reader gives an empty string.
        QTest::newRow("a record is no text") << "orgName" << QVariant(QVariantMap {{"a", "b"}}) << "";
        // An invalid QVariant makes readers() remove the field instead of storing it.
        QTest::newRow("missing") << "branchGroupId" << QVariant() << "";
    }

    void readers()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, read);
        // The base record holds two fields, so it is never empty even when a row removes its
        // field, and isEmpty() below stays false; a userId or orgId row overwrites its base value.
        QVariantMap record {{"userId", "u"}, {"orgId", "o"}};
        if (value.isValid())
            record.insert(field, value);
        else
            record.remove(field);
        UserDefaults::standard().setObject(record, QStringLiteral("userInfo"));

        const UserRecord user = UserRecord::stored();
        QVERIFY(!user.isEmpty());
        QCOMPARE((user.*Readers.value(field))(), read);
        // The generic text reader must agree with the typed reader for the same field.
        QCOMPARE(user.text(QLatin1StringView(field.toLatin1())), read);
    }

    void nobodySignedIn()
    {
        // With init having cleared the defaults, stored() gives an empty record whose readers all
        // give empty texts.
        const UserRecord user = UserRecord::stored();
        QVERIFY(user.isEmpty());
        for (const Reader reader : Readers)
            QCOMPARE((user.*reader)(), QString());
        QCOMPARE(UserInfo::userName(), QString());
        QCOMPARE(UserInfo::displayName(), QString());
    }

    // What the sign-in stores is what the readers read: nulls become empty texts.
    void storedRecordReadsBack()
    {
        // storeRecord is the sign-in's way in: orgId as 1100.0 reads back "1100", and the null
        // serverUrl is stored as an empty string, checked through fields() below.
        UserInfo::storeRecord({{"userId", "10231"}, {"orgId", 1100.0}, {"serverUrl", QVariant::fromValue(nullptr)}});
        const UserRecord user = UserRecord::stored();
        QCOMPARE(user.userId(), QStringLiteral("10231"));
        QCOMPARE(user.orgId(), QStringLiteral("1100"));
        QCOMPARE(user.fields().value(QStringLiteral("serverUrl")), QVariant(QStringLiteral("")));
    }

    // The user is greeted by the record's name, else by the name typed at the sign-in.
    void displayName_data()
    {
        // A null QString in this column means no userInfo record is stored at all, unlike "",
        // which stores a record whose name is empty.
        QTest::addColumn<QString>("empName"); // null: no record
        QTest::addColumn<QString>("shown");
        QTest::newRow("record's name") << "张伟"
                                       << "张伟";
        QTest::newRow("record without a name") << ""
                                               << "zhangwei";
        QTest::newRow("no record") << QString() << "zhangwei";
    }

    void displayName()
    {
        QFETCH(QString, empName);
        QFETCH(QString, shown);
        // The name typed at the sign-in, which displayName falls back to when the record has no
        // name or there is no record.
        UserDefaults::standard().setString(QStringLiteral("zhangwei"), QStringLiteral("userName"));
        if (!empName.isNull())
            UserDefaults::standard().setObject(QVariantMap {{"empName", empName}}, QStringLiteral("userInfo"));
        QCOMPARE(UserInfo::userName(), QStringLiteral("zhangwei"));
        QCOMPARE(UserInfo::displayName(), shown);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestUserRecord)
#include "tst_userrecord.moc"
