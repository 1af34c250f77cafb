// Several users' applications in one store, without widgets: what each user's store lists, loads,
// edits and deletes, what stays of the others' exactly as it was, and who an application without
// a collecting user belongs to.
#include "ApplicationStore.h"
#include "CoreTestMain.h"
#include "PropertyList.h"
#include "StoreHomeTest.h"
#include "StoreTestSupport.h"
#include "StoreTrial.h"
#include "TestUsers.h"

#include <QFileInfo>

using StoreTrial::application;
using StoreTrial::collectedBy;

namespace {

// z1 is 张伟's, w1 王芳's (his organisation), l1 李娜's (another one); x1 names 张伟's id in
// another organisation; o1 names nobody (an older file); m1 names nobody in merInfo (a form
// without a base section) but the store marked it as 张伟's when he saved it.
void seedUsers()
{
    ApplicationStore anyone;
    const auto add = [&anyone](const TreatyInfo &info) {
        const QString photo = info.id() + QStringLiteral(".jpg");
        QVERIFY(StoreTrial::writePhoto(photo));
        TreatyInfo withPhoto = info;
        QVariantMap submitDict = info.submitted();
        submitDict.insert(QStringLiteral("merPhotoList"),
                          application(info.id(), {photo}).submitted().value(QStringLiteral("merPhotoList")));
        withPhoto.submitDict = submitDict;
        const StoreResult result = anyone.append(withPhoto);
        QVERIFY2(result.ok(), qPrintable(result.detail));
    };
    add(application(QStringLiteral("z1"), {}));
    add(collectedBy(application(QStringLiteral("w1"), {}), TestUsers::WangFang.userId, TestUsers::WangFang.orgId));
    add(collectedBy(application(QStringLiteral("l1"), {}), TestUsers::Lina.userId, TestUsers::Lina.orgId));
    add(collectedBy(application(QStringLiteral("x1"), {}), TestUsers::ZhangWei.userId, TestUsers::Lina.orgId));
    add(collectedBy(application(QStringLiteral("o1"), {}), {}, {}));
    ApplicationStore zhang(CollectingUser::of(TestUsers::storedRecord(TestUsers::ZhangWei)));
    QVERIFY(StoreTrial::writePhoto(QStringLiteral("m1.jpg")));
    QVERIFY(zhang.append(collectedBy(application(QStringLiteral("m1"), {QStringLiteral("m1.jpg")}), {}, {})).ok());
}

CollectingUser userOf(const QString &name)
{
    for (const TestUsers::DemoUser &user : {TestUsers::ZhangWei, TestUsers::WangFang, TestUsers::Lina})
        if (user.userName == name)
            return CollectingUser::of(TestUsers::storedRecord(user));
    return {};
}

QString listedIds(const StoreContents &contents)
{
    QStringList ids;
    for (const StoredApplication &stored : contents.applications)
        ids << stored.info.id();
    return ids.join(QLatin1Char(' '));
}

QVariantMap rawOf(const QString &id)
{
    for (const QVariant &element : PropertyList::read(ApplicationStore::filePath()).value.toList())
        if (element.toMap().value(QStringLiteral("recordId")) == id)
            return element.toMap();
    return {};
}

} // namespace

class TestStoreUsers : public StoreHomeTest
{
    Q_OBJECT

private Q_SLOTS:
    void eachSeesTheirOwn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("seen");
        QTest::newRow("张伟") << "zhangwei" << "z1 o1 m1";
        QTest::newRow("王芳, of his organisation") << "王芳" << "w1 o1";
        QTest::newRow("李娜, of another") << "lina" << "l1 o1";
        QTest::newRow("nobody signed in") << "" << "o1";
    }

    // What a user's store lists and loads: their own, and what nobody collected.
    void eachSeesTheirOwn()
    {
        QFETCH(QString, user);
        QFETCH(QString, seen);
        seedUsers();
        ApplicationStore store(userOf(user));
        QCOMPARE(listedIds(store.list()), seen);
        QCOMPARE(listedIds(store.load()), seen);
        QCOMPARE(listedIds(store.load({"z1", "w1", "l1", "x1", "o1", "m1"})), seen);
        // The whole store holds every one of them.
        QCOMPARE(listedIds(ApplicationStore().list()), QStringLiteral("z1 w1 l1 x1 o1 m1"));
    }

    // 张伟 deletes, edits and sets statuses with ids of others' applications among his: only his
    // change; the others' stay exactly as they were, photographs and all.
    void othersUntouched()
    {
        seedUsers();
        const QVariantMap w1 = rawOf(QStringLiteral("w1"));
        const QVariantMap x1 = rawOf(QStringLiteral("x1"));
        ApplicationStore zhang(userOf(QStringLiteral("zhangwei")));

        QCOMPARE(zhang.removeByUser({"w1", "x1"}).error, StoreError::NotFound);
        QCOMPARE(zhang.replace(collectedBy(application(QStringLiteral("w1"), {}, 1), TestUsers::ZhangWei.userId,
                                           TestUsers::ZhangWei.orgId))
                     .error,
                 StoreError::NotFound);
        QCOMPARE(zhang.setStatus({"w1"}, TreatyStatus::Failed).error, StoreError::NotFound);
        const StoreResult removed = zhang.removeByUser({"w1", "z1", "l1", "x1"});
        QVERIFY(removed.ok());
        QCOMPARE(removed.recordIds, QStringList {"z1"});

        QCOMPARE(listedIds(ApplicationStore().list()), QStringLiteral("w1 l1 x1 o1 m1"));
        QCOMPARE(rawOf(QStringLiteral("w1")), w1);
        QCOMPARE(rawOf(QStringLiteral("x1")), x1);
        QVERIFY(!QFileInfo::exists(Paths::documentFile(QStringLiteral("z1.jpg"))));
        for (const char *kept : {"w1.jpg", "l1.jpg", "x1.jpg"})
            QVERIFY2(QFileInfo::exists(Paths::documentFile(QLatin1String(kept))), kept);
    }

    // An application of nobody's becomes the user's who saves it next; a new one is its
    // collector's, also without a base section to name them.
    void savingMakesItTheirs()
    {
        seedUsers();
        ApplicationStore zhang(userOf(QStringLiteral("zhangwei")));
        ApplicationStore wang(userOf(QStringLiteral("王芳")));
        QVERIFY(zhang.replace(collectedBy(application(QStringLiteral("o1"), {QStringLiteral("o1.jpg")}, 1), {}, {})).ok());
        QVERIFY(wang.append(collectedBy(application(QStringLiteral("n1"), {}), {}, {})).ok());
        QCOMPARE(rawOf(QStringLiteral("o1")).value(QStringLiteral("collector")).toMap(),
                 (QVariantMap {{"userId", "10231"}, {"orgId", "1100"}}));
        QCOMPARE(listedIds(zhang.list()), QStringLiteral("z1 o1 m1"));
        QCOMPARE(listedIds(wang.list()), QStringLiteral("w1 n1"));
        // What the marks say stays beside what is uploaded, never in it.
        QVERIFY(!rawOf(QStringLiteral("n1")).value(QStringLiteral("submitDict")).toMap().contains("collector"));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestStoreUsers)
#include "tst_storeusers.moc"
