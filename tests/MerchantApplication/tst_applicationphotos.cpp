// The photographs of the application the collection form has open, without widgets, over a real
// store and Documents: names unique across applications, an edit that changes stored photographs
// only when it is saved, and leaving a new application. The steps do to the files what the form's
// photo owner does (write a new file, delete on removal when told, write a retake where told).
#include "ApplicationPhotos.h"
#include "ApplicationStore.h"
#include "PhotoFileName.h"
#include "StoreHomeTest.h"
#include "StoreTestSupport.h"
#include "StoreTrial.h"
#include "CoreTestMain.h"

#include <QHash>

namespace {

// Every photograph in these tests is named from this one instant, so any two takes share a base
// name and only the suffix PhotoFileName::unique adds can tell them apart.
const QDateTime Moment(QDate(2026, 12, 14), QTime(21, 30, 5));

// Reads a Documents file by its bare name, which is how the photos object and the store refer to
// photographs.
QByteArray fileBytes(const QString &name)
{
    return StoreTest::fileBytes(Paths::documentFile(name));
}

// Writes a Documents file by its bare name; the Owner steps treat a false return as a failed take
// and record nothing.
bool writeFile(const QString &name, const QByteArray &bytes)
{
    return StoreTest::writeBytes(Paths::documentFile(name), bytes);
}

// The photo owner's part, with every picture taken at the same moment.
struct Owner
{
    // Held by reference: the Owner only relays to the ApplicationPhotos the test built, which must
    // outlive it.
    ApplicationPhotos &photos;

    // A name counts as taken when the photos object lists it. In uniqueNames the second
    // application still gets "-1" after the first file is deleted and the store's names were never
    // read, so listsFile must refuse names beyond its own files.
    QString nextName() const
    {
        return PhotoFileName::unique(PhotoFileName::photographRule(), Moment,
                                     [this](const QString &name) { return photos.listsFile(name); });
    }
    // The picture is written before didTake is called, so the photos object never records a name
    // without bytes behind it; an empty result means the write failed and nothing was recorded.
    QString take(const QByteArray &picture)
    {
        const QString name = nextName();
        if (!writeFile(name, picture))
            return {};
        photos.didTake(name, StoreTrial::Licence, StoreTrial::owner());
        return name;
    }
    // The photos object decides whether the file may go now. In an edit of a stored application
    // the edit test expects p1.jpg to keep its bytes after "-p1", so there didRemove must say no
    // until a save.
    void remove(const QString &name)
    {
        if (photos.didRemove(name))
            QFile::remove(Paths::documentFile(name));
    }
    // Either overwrites in place or writes under a fresh name and reports the swap through
    // didRetakeAs. A stored photograph goes to a new file, so "~p1" leaves p1.jpg intact until
    // saved; a photograph of a new application is retaken in place, as leaveNew checks.
    QString retake(const QString &name, const QByteArray &picture)
    {
        if (!photos.retakesAsNewFile(name))
            return writeFile(name, picture) ? name : QString();
        const QString newName = nextName();
        if (!writeFile(newName, picture))
            return {};
        photos.didRetakeAs(name, newName);
        return newName;
    }
};

// Stores the photographs' list as the whole uploaded part of a new record under the photos' record
// id, so its names become names the store holds.
StoreResult saveNew(const ApplicationPhotos &photos)
{
    ApplicationStore store;
    const QVariantMap submit {{QStringLiteral("merPhotoList"), photos.merPhotoList()}};
    return store.append(TreatyInfo::collected(photos.recordId(), submit, TreatyStatus::Untreated, Moment));
}

// Same record as saveNew, but replace overwrites the stored application with that id, as the
// form's save of an edit does.
StoreResult saveEdit(const ApplicationPhotos &photos)
{
    ApplicationStore store;
    const QVariantMap submit {{QStringLiteral("merPhotoList"), photos.merPhotoList()}};
    return store.replace(TreatyInfo::collected(photos.recordId(), submit, TreatyStatus::Untreated, Moment));
}

// Reads the store afresh each time and returns the first matching record's photograph names, or an
// empty list when no record has this id.
QStringList storedNames(const QString &id)
{
    ApplicationStore store;
    for (const StoredApplication &stored : store.load().applications)
        if (stored.info.id() == id)
            return stored.info.photoNames();
    return {};
}

// The raw merPhotoList as stored: what a form hands to an EditStored photos object, and what a
// left edit must leave unchanged.
QVariantList storedPhotoList(const QString &id)
{
    ApplicationStore store;
    for (const StoredApplication &stored : store.load().applications)
        if (stored.info.id() == id)
            return stored.info.submitted().value(QStringLiteral("merPhotoList")).toList();
    return {};
}

} // namespace

// Each test drives ApplicationPhotos through Owner and then checks the store file and the
// Documents folder directly, not through the photos object.
class TestApplicationPhotos : public StoreHomeTest
{
    Q_OBJECT

    // A stored application "A" with photographs p1 and p2, beside "O" with o1.
    void storeEditable()
    {
        // Every photograph's bytes are "stored " plus its name, so later checks can tell an
        // untouched file from one a retake overwrote.
        ApplicationStore store;
        for (const QString &name : QStringList {"p1.jpg", "p2.jpg", "o1.jpg"})
            QVERIFY(writeFile(name, "stored " + name.toUtf8()));
        // "O" is never edited; its o1.jpg shows that work on A leaves other applications' files
        // alone.
        QVERIFY(store.append(StoreTrial::application(QStringLiteral("O"), {QStringLiteral("o1.jpg")})).ok());
        QVERIFY(store.append(StoreTrial::application(QStringLiteral("A"), {"p1.jpg", "p2.jpg"})).ok());
    }

private Q_SLOTS:
    void uniqueNames_data()
    {
        QTest::addColumn<bool>("firstFileGone");
        QTest::addColumn<bool>("namesRead"); // the store's names read before, as the form reads them
        QTest::newRow("the first file in Documents") << false << false;
        // In this row and the next the first file is deleted after its save, so a name judged free
        // by the files on disk alone would be reused; the store's record must still hold it.
        QTest::newRow("the first file gone, its name still stored") << true << false;
        QTest::newRow("the first file gone, the store's names read before") << true << true;
    }

    // Two photographs in the same second for two applications: both are kept.
    void uniqueNames()
    {
        QFETCH(bool, firstFileGone);
        QFETCH(bool, namesRead);
        // "A" is saved before "B" is built, so B can only learn A's name from the store or from
        // Documents.
        ApplicationPhotos first(ApplicationPhotos::NewApplication, QStringLiteral("A"));
        const QString firstName = Owner {first}.take("first");
        QCOMPARE(firstName, QStringLiteral("20261214093005.jpg"));
        QVERIFY(saveNew(first).ok());
        if (firstFileGone)
            QVERIFY(QFile::remove(Paths::documentFile(firstName)));

        ApplicationPhotos second(ApplicationPhotos::NewApplication, QStringLiteral("B"));
        if (namesRead) {
            // Hands over every name stored applications use, as the form reads them before taking
            // photographs; knowsStoreNames confirms they were taken in.
            second.setStoreNames(ApplicationStore::photoNamesInUse());
            QVERIFY(second.knowsStoreNames());
        }
        Owner owner {second};
        const QString secondName = owner.take("second");
        // Same instant as the first name, so only the suffix differs; the next take in the same
        // application gets "-2".
        QCOMPARE(secondName, QStringLiteral("20261214093005-1.jpg"));
        // In one application too.
        QCOMPARE(owner.take("third"), QStringLiteral("20261214093005-2.jpg"));
        // The second file holds its own bytes, so no take overwrote another.
        QCOMPARE(fileBytes(secondName), QByteArray("second"));
        if (!firstFileGone)
            QCOMPARE(fileBytes(firstName), QByteArray("first"));
        // fileNames lists only this application's photographs in take order, not A's.
        QCOMPARE(second.fileNames(), QStringList({secondName, "20261214093005-2.jpg"}));
    }

    // What an edit of "A" leaves, saved or left. Steps: "-p1" removes, "~p1" retakes, "+" takes.
    void edit_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("stored"); // "new" for a file taken in the edit
        QTest::addColumn<QStringList>("gone");

        // Rows that are left expect A's stored names unchanged and nothing gone, whatever the
        // steps did.
        QTest::newRow("remove, left") << "-p1" << false << QStringList {"p1.jpg", "p2.jpg"} << QStringList();
        QTest::newRow("retake, left") << "~p1" << false << QStringList {"p1.jpg", "p2.jpg"} << QStringList();
        QTest::newRow("take, retake twice, remove, left")
            << "+ ~p2 ~p2 -p1" << false << QStringList {"p1.jpg", "p2.jpg"} << QStringList();
        // The retake's new file replaces p1.jpg in place in the list, and p1.jpg itself is deleted
        // only now.
        QTest::newRow("retake, saved: exactly that file replaced")
            << "~p1" << true << QStringList {"new", "p2.jpg"} << QStringList {"p1.jpg"};
        QTest::newRow("remove, saved") << "-p1" << true << QStringList {"p2.jpg"} << QStringList {"p1.jpg"};
        QTest::newRow("take, saved") << "+" << true << QStringList {"p1.jpg", "p2.jpg", "new"} << QStringList();
        // A photograph taken and removed in the same edit never reaches the store; the check on
        // made then requires its file gone as well.
        QTest::newRow("take and remove it again, saved") << "+ -new" << true << QStringList {"p1.jpg", "p2.jpg"}
                                                         << QStringList();
    }

    void edit()
    {
        QFETCH(QString, steps);
        QFETCH(bool, save);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, gone);
        storeEditable();
        // The store file's bytes before the edit, compared after every step and again when the
        // edit is left.
        const QByteArray storeBefore = StoreTest::fileBytes(ApplicationStore::filePath());
        const QVariantList handedOver = storedPhotoList(QStringLiteral("A"));
        QCOMPARE(handedOver.size(), 2);
        // EditStored starts from the list the store holds, so p1.jpg and p2.jpg are known as
        // stored photographs.
        ApplicationPhotos photos(ApplicationPhotos::EditStored, QStringLiteral("A"), handedOver);
        Owner owner {photos};

        // Maps step aliases to current file names; "new" follows the latest file the edit wrote,
        // whether a take or a retake's new file.
        QHash<QString, QString> name {{"p1", "p1.jpg"}, {"p2", "p2.jpg"}};
        QStringList made; // every file the edit wrote
        // Steps split on single spaces: "+ ~p2 ~p2 -p1" gives four steps, each acting by its first
        // character on the alias after it.
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            const QString alias = step.mid(1);
            if (step == QLatin1String("+")) {
                name.insert(QStringLiteral("new"), owner.take("taken"));
                made << name.value(QStringLiteral("new"));
            } else if (step.startsWith(QLatin1Char('-'))) {
                owner.remove(name.value(alias));
            } else {
                // For "~p2 ~p2" the first retake comes back under a new name; the second retakes
                // that new file, and only a name different from the alias's current one counts as
                // another file made.
                const QString written = owner.retake(name.value(alias), "retaken " + alias.toUtf8());
                QVERIFY(!written.isEmpty());
                if (written != name.value(alias)) {
                    made << written;
                    name.insert(QStringLiteral("new"), written);
                }
                // Later steps act on the alias's latest file, so a second retake never reaches the
                // stored p2.jpg.
                name.insert(alias, written);
            }
            // Nothing the store holds changes before a save.
            QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), storeBefore);
            // The stored photographs keep their bytes through every step, "-p1" and "~p1"
            // included.
            QCOMPARE(fileBytes(QStringLiteral("p1.jpg")), QByteArray("stored p1.jpg"));
            QCOMPARE(fileBytes(QStringLiteral("p2.jpg")), QByteArray("stored p2.jpg"));
        }

        // Turns "new" in the row's expectation into the name this run actually got.
        QStringList expected;
        for (const QString &entry : stored)
            expected << (entry == QLatin1String("new") ? name.value(QStringLiteral("new")) : entry);
        if (save) {
            const StoreResult result = saveEdit(photos);
            QVERIFY2(result.ok(), qPrintable(result.detail));
            // The photos object is told only after the store accepted the record; the checks below
            // then expect dropped stored files gone.
            photos.saved();
        } else {
            // Leaving without a save must leave the store file byte for byte as it was.
            photos.abandon();
            QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), storeBefore);
        }
        // The store's names must match the expectation in order, so a retake keeps its
        // photograph's place.
        QCOMPARE(storedNames(QStringLiteral("A")), expected);
        for (const QString &file : expected)
            QVERIFY2(StoreTrial::inDocuments(file), qPrintable(file));
        for (const QString &file : gone)
            QVERIFY2(!StoreTrial::inDocuments(file), qPrintable(file));
        // Files the edit wrote that nothing names are gone.
        for (const QString &file : std::as_const(made))
            QCOMPARE(StoreTrial::inDocuments(file), expected.contains(file));
        // o1.jpg belongs to "O", which no step touches.
        QCOMPARE(fileBytes(QStringLiteral("o1.jpg")), QByteArray("stored o1.jpg"));
        if (!save)
            QCOMPARE(storedPhotoList(QStringLiteral("A")), handedOver);
    }

    // Leaving a new application deletes what it took and nothing else; the store stays as it was.
    void leaveNew_data()
    {
        QTest::addColumn<qint64>("flag");
        QTest::newRow("new application") << qint64(ApplicationPhotos::NewApplication);
        // Both a new and a returned application are expected to behave alike here: nothing they
        // take is stored yet.
        QTest::newRow("returned application") << qint64(ApplicationPhotos::Returned);
    }

    void leaveNew()
    {
        QFETCH(qint64, flag);
        storeEditable();
        const QByteArray storeBefore = StoreTest::fileBytes(ApplicationStore::filePath());
        ApplicationPhotos photos(flag, QStringLiteral("N"));
        Owner owner {photos};
        const QString kept = owner.take("one");
        const QString removed = owner.take("two");
        // For an application not stored, didRemove allows the file to go at once.
        owner.remove(removed);
        QVERIFY(!StoreTrial::inDocuments(removed));
        // A photograph never stored is retaken in place, so the same name comes back.
        QCOMPARE(owner.retake(kept, "again"), kept);
        QCOMPARE(photos.fileNames(), QStringList {kept});
        // abandon reports the one file still listed and deletes it; the removed one was gone
        // already.
        QCOMPARE(photos.abandon(), QStringList {kept});
        QVERIFY(!StoreTrial::inDocuments(kept));
        QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), storeBefore);
        // Every photograph of the stored applications keeps its bytes.
        for (const QString &name : QStringList {"p1.jpg", "p2.jpg", "o1.jpg"})
            QCOMPARE(fileBytes(name), "stored " + name.toUtf8());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestApplicationPhotos)
#include "tst_applicationphotos.moc"
