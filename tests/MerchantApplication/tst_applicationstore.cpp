// The local store of applications, on a real file in a throwaway Documents folder: numbering and
// finding by id over runs of changes, answers matched by id, photographs that go with their
// application, corrupt and unreadable files, failed writes, two store objects, the upload journal.
#include "ApplicationStore.h"
#include "PropertyList.h"
#include "StoreHomeTest.h"
#include "StoreTestSupport.h"
#include "StoreTrial.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <limits>

#include <sys/stat.h>

using StoreTest::difference;
using StoreTrial::application;

namespace {

// JSON written with single quotes, to keep the tables readable (and moc away from raw strings).
QString json(const char *text)
{
    // Single quotes become double quotes, so json("{'id': 'a'}") gives {"id": "a"}; no table text
    // may hold a single quote of its own.
    return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"'));
}

QString storePath()
{
    return ApplicationStore::filePath();
}

QString documentsFile(const QString &name)
{
    // Joins the name to Documents as given, so a name such as "../p1.jpg" points beside Documents.
    return Paths::documents() + QLatin1Char('/') + name;
}

// "a1 c3": the stored applications in list order, each with its number.
QString listing(ApplicationStore &store)
{
    // A failed load lists as "error: " plus the error's name, so a table expecting ids fails
    // showing the reason.
    const StoreContents contents = store.load();
    if (!contents.result.ok())
        return QStringLiteral("error: ") + storeErrorName(contents.result.error);
    QStringList items;
    for (const StoredApplication &stored : contents.applications)
        items << stored.info.id() + QString::number(stored.info.index().value_or(-1));
    return items.join(QLatin1Char(' '));
}

// The revision an application was saved with, from the text its merName carries.
int revisionOf(const StoredApplication &stored)
{
    const QString name = stored.info.merName.toString();
    // Takes the text between the two marker characters in merName; toInt gives 0 when there is no
    // number there.
    return name.section(QStringLiteral("第"), 1).section(QStringLiteral("版"), 0, 0).toInt();
}

QVariantList rawElements()
{
    // Reads the store file itself through PropertyList, bypassing ApplicationStore, so checks see
    // what was written rather than what the store serves.
    return PropertyList::read(storePath()).value.toList();
}

QVariantMap rawElement(const QString &id)
{
    // The first element whose recordId matches, or an empty map when none does.
    for (const QVariant &element : rawElements())
        if (element.toMap().value(QStringLiteral("recordId")) == id)
            return element.toMap();
    return {};
}

QString deletionJournalPath()
{
    return documentsFile(ApplicationStore::DeletionJournalName);
}

// Photographs still to delete, in the journal or (as older stores kept them) in the store.
bool deletionsPending()
{
    // The journal file alone counts as pending, even when empty or damaged.
    if (QFileInfo::exists(deletionJournalPath()))
        return true;
    for (const QVariant &element : rawElements())
        if (element.toMap().contains(QStringLiteral("photosToDelete")))
            return true;
    return false;
}

// Saves id with its photographs (written first, as the camera does).
StoreResult save(ApplicationStore &store, const QString &id, const QStringList &photos, int revision = 0)
{
    // Only missing photographs are written, so a file already there keeps its bytes.
    for (const QString &name : photos)
        if (!QFileInfo::exists(Paths::documentFile(name)))
            StoreTrial::writePhoto(name);
    // append checks the photographs exist, so writing them first is needed;
    // missingPhotographRefused shows the refusal otherwise.
    return store.append(application(id, photos, revision));
}

} // namespace

class TestApplicationStore : public StoreHomeTest
{
    Q_OBJECT

private Q_SLOTS:
    // Operations, one word each: "+a" saves a new application a, "~a" edits it, "-a" the user
    // deletes it, "*a" its registration removes it. Ids that name nothing must change nothing.
    void operations_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("revisions");

        // "expected" lists each id with its number, "revisions" each id with the revision its last
        // save carried.
        QTest::newRow("first save is number 1") << "+a" << "a1" << "a0";
        // a, b, c get 1, 2 and 3; b's deletion frees nothing, so d gets 4, and c keeps 3 through
        // its edit at revision 1.
        QTest::newRow("middle deleted, last edited, one added") << "+a +b +c -b ~c +d" << "a1 c3 d4" << "a0 c1 d0";
        QTest::newRow("first deleted, then an edit changes that one only")
            << "+a +b +c -a ~b" << "b2 c3" << "b1 c0";
        // Registration removes b and c without renumbering a or d.
        QTest::newRow("registration keeps the others' numbers") << "+a +b +c +d *b *c" << "a1 d4" << "a0 d0";
        QTest::newRow("a new one after deletions takes no number in use")
            << "+a +b +c -a -b +d +e" << "c3 d4 e5" << "c0 d0 e0";
        QTest::newRow("edits keep number and place") << "+a +b ~a ~a ~b" << "a1 b2" << "a2 b1";
        // x was never added, so each of its three operations must answer NotFound and leave the
        // file's bytes alone.
        QTest::newRow("ids that name nothing") << "+a +b ~x -x *x" << "a1 b2" << "a0 b0";
    }

    void operations()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QFETCH(QString, revisions);

        ApplicationStore store;
        // Revision each live id was last saved with; it also tells which ids the store should
        // still know.
        QHash<QString, int> revision;
        for (const QString &word : script.split(QLatin1Char(' '))) {
            const QChar op = word.at(0);
            const QString id = word.mid(1);
            // Taken before the step, so "+a" on a new id is judged by its op, and "~x" on an
            // unknown id is judged unknown.
            const bool known = revision.contains(id);
            const QByteArray before = StoreTest::fileBytes(storePath());
            StoreResult result;
            if (op == QLatin1Char('+')) {
                revision.insert(id, 0);
                result = store.append(application(id, {}));
            } else if (op == QLatin1Char('~')) {
                // An edit sends one more than the last revision; for an unknown id that is 1, but
                // nothing is counted.
                result = store.replace(application(id, {}, revision.value(id) + 1));
                if (known)
                    revision[id] += 1;
            } else if (op == QLatin1Char('-')) {
                // removeByUser and registration both drop the id from the expected revisions,
                // known or not.
                result = store.removeByUser({id});
                revision.remove(id);
            } else {
                result = StoreTrial::registered(store, {id});
                revision.remove(id);
            }
            // Every save and every operation on a live id must succeed and report exactly that id.
            if (op == QLatin1Char('+') || known) {
                QVERIFY2(result.ok(), qPrintable(word + QStringLiteral(": ") + storeErrorName(result.error)));
                QCOMPARE(result.recordIds, QStringList {id});
            } else {
                // An operation on an unknown id fails with NotFound and must not rewrite the file.
                QCOMPARE(result.error, StoreError::NotFound);
                QCOMPARE(StoreTest::fileBytes(storePath()), before);
            }
        }
        QCOMPARE(listing(store), expected);
        QStringList shown;
        for (const StoredApplication &stored : store.load().applications)
            shown << stored.info.id() + QString::number(revisionOf(stored));
        // Revisions come from merName's text, so each "~" must have replaced the whole record.
        QCOMPARE(shown.join(QLatin1Char(' ')), revisions);
    }

    void typesKeptInTheFile()
    {
        ApplicationStore store;
        // Incomplete is the status here, stored below as the integer 2.
        TreatyInfo info = application(QStringLiteral("a"), {}, 0, TreatyStatus::Incomplete);
        QVariantMap submit = info.submitted();
        QVariantMap merInfo = submit.value(QStringLiteral("merInfo")).toMap();
        // A real number where a code would be, and digits with a leading zero as text: the file
        // must keep each type as given, so "0012" stays text.
        merInfo.insert(QStringLiteral("fProvinceID"), 110000.0); // as a returned application's answer had it
        merInfo.insert(QStringLiteral("fDoorNum"), QStringLiteral("0012"));
        submit.insert(QStringLiteral("merInfo"), merInfo);
        info.submitDict = submit;
        QVERIFY(store.append(info).ok());

        const QVariantMap raw = rawElement(QStringLiteral("a"));
        // The number is written as a 64-bit integer, not a real.
        QCOMPARE(raw.value(QStringLiteral("treatyIndex")).typeId(), QMetaType::LongLong);
        QCOMPARE(raw.value(QStringLiteral("status")), QVariant(qlonglong(2)));
        QVariantMap expected = info.toDictionary();
        // The expected element is the info plus the number and status the store adds, both as
        // qlonglong.
        expected.insert(QStringLiteral("treatyIndex"), qlonglong(1));
        expected.insert(QStringLiteral("status"), qlonglong(2));
        QString diff = difference(QVariant(expected), QVariant(raw));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // What load gives is what the file holds.
        diff = difference(QVariant(raw), QVariant(store.load().applications.value(0).info.toDictionary()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A change after a start writes the applications it does not change exactly as they were,
    // whatever their texts hold and however the file was laid out.
    void untouchedApplicationsKeptExactly_data()
    {
        QTest::addColumn<bool>("comment");
        QTest::newRow("as the property-list writer lays it out") << false;
        QTest::newRow("with a comment") << true;
    }

    void untouchedApplicationsKeptExactly()
    {
        QFETCH(bool, comment);
        QVariantMap tricky = application(QStringLiteral("a"), {}).toDictionary();
        // merName holds text that looks like property-list markup, an ampersand, non-ASCII letters
        // and whitespace, so an untouched element must come back from its escaped text unchanged.
        tricky.insert(QStringLiteral("merName"), QStringLiteral("</dict> <dict> <array/> & 商户\n\t</dict>\n"));
        // An empty dictionary, an empty list and a real number in an unknown key must also survive
        // as they are.
        tricky.insert(QStringLiteral("extra"), QVariantMap {{"empty", QVariantMap()}, {"list", QVariantList()}, {"n", 2.5}});
        tricky.insert(QStringLiteral("treatyIndex"), qlonglong(1));
        QVariantMap plain = application(QStringLiteral("b"), {}).toDictionary();
        plain.insert(QStringLiteral("treatyIndex"), qlonglong(2));
        QVariantMap last = application(QStringLiteral("c"), {}).toDictionary();
        last.insert(QStringLiteral("treatyIndex"), qlonglong(3));
        // Numbers 1, 2 and 3 are set directly, as the store itself would have written them.
        QByteArray bytes = PropertyList::toXml(QVariantList {tricky, plain, last});
        if (comment)
            bytes.replace("<array>", "<array><!-- <dict> -->");
        QVERIFY(StoreTest::writeBytes(storePath(), bytes));

        // A fresh store object reads the file as a previous run left it.
        ApplicationStore store;
        // Only b changes: Failed is written as status 1, and a and c must read back exactly as
        // given.
        QVERIFY(store.setStatus({QStringLiteral("b")}, TreatyStatus::Failed).ok());
        plain.insert(QStringLiteral("status"), qlonglong(1));
        const QString diff
            = difference(PropertyList::normalized(QVariantList {tricky, plain, last}), QVariant(rawElements()));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // A status change formats the status and the journal into the application's text as it stands:
    // whatever that text holds and however it is laid out, the file then holds exactly the
    // application with its new status and journal.
    void statusChangedInTheText_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("withStatus");
        QTest::addColumn<bool>("textKept"); // else formatted whole

        QTest::newRow("as the property-list writer lays it out") << QByteArray() << QByteArray() << true << true;
        QTest::newRow("no status yet") << QByteArray() << QByteArray() << false << true;
        // Replacing ">\n" with ">" puts the whole file on one line.
        QTest::newRow("on one line") << QByteArray(">\n") << QByteArray(">") << true << true;
        // With a comment or an entity in the element's text, textKept is false: the element is
        // written whole, so the bytes around extra no longer appear as they were.
        QTest::newRow("a comment in it") << QByteArray("<key>merName</key>")
                                         << QByteArray("<!-- <key>status</key> --><key>merName</key>") << true << false;
        QTest::newRow("a key written with an entity") << QByteArray("<key>status</key>")
                                                       << QByteArray("<key>&#115;tatus</key>") << true << false;
    }

    void statusChangedInTheText()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, withStatus);
        QFETCH(bool, textKept);

        QVariantMap tricky = application(QStringLiteral("a"), {}).toDictionary();
        // merName and extra both carry a status and an uploadJournal of their own inside, so only
        // the element's own top-level keys may change.
        tricky.insert(QStringLiteral("merName"), QStringLiteral("<key>status</key><integer>9</integer> & </dict>\n\t\t<key>"));
        tricky.insert(QStringLiteral("extra"), QVariantMap {{"status", 7}, {"uploadJournal", QVariantList {1}}, {"empty", QVariantMap()}});
        tricky.insert(QStringLiteral("treatyIndex"), qlonglong(1));
        // Without a status key the change must add one rather than replace one.
        if (!withStatus)
            tricky.remove(QStringLiteral("status"));
        QVariantMap other = application(QStringLiteral("b"), {}).toDictionary();
        other.insert(QStringLiteral("treatyIndex"), qlonglong(2));
        QByteArray bytes = PropertyList::toXml(QVariantList {tricky, other});
        if (!from.isEmpty())
            bytes.replace(from, to);
        QVERIFY(StoreTest::writeBytes(storePath(), bytes));
        // The element as it should read, normalized, before any change.
        const QVariantMap before = PropertyList::normalized(tricky).toMap();
        // 300 bytes of the text from the extra key on; present after a change only if the
        // element's text was kept and patched.
        const QByteArray untouched = bytes.mid(bytes.indexOf("<key>extra</key>"), 300);

        // The rest of the application as it was, with the status and journal asked for.
        const auto check = [&](TreatyStatus status, SubmissionRecord::Stage stage) {
            // Status and journal must be as asked, the journal key absent at stage None,
            // everything else equal to before, and b unchanged.
            QVariantMap raw = rawElement(QStringLiteral("a"));
            QCOMPARE(raw.value(QStringLiteral("status")), QVariant(qlonglong(status)));
            QCOMPARE(ApplicationStore::journalIn(raw).stage, stage);
            QCOMPARE(raw.contains(QStringLiteral("uploadJournal")), stage != SubmissionRecord::Stage::None);
            for (const char *key : {"status", "uploadJournal"})
                raw.remove(QLatin1String(key));
            QVariantMap rest = before;
            rest.remove(QStringLiteral("status"));
            const QString diff = difference(QVariant(rest), QVariant(raw));
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
            QCOMPARE(rawElement(QStringLiteral("b")), PropertyList::normalized(other).toMap());
            QCOMPARE(StoreTest::fileBytes(storePath()).contains(untouched), textKept);
        };
        ApplicationStore store;
        // Setting PhotosNotUploaded also records an Accepted journal in the same element.
        QVERIFY(store.setStatus({QStringLiteral("a")}, TreatyStatus::PhotosNotUploaded).ok());
        check(TreatyStatus::PhotosNotUploaded, SubmissionRecord::Stage::Accepted);
        // Each step builds on the last, so the test stops at the first failed check.
        if (QTest::currentTestFailed())
            return;
        // Back to Untreated removes the journal key again.
        QVERIFY(store.setStatus({QStringLiteral("a")}, TreatyStatus::Untreated).ok());
        check(TreatyStatus::Untreated, SubmissionRecord::Stage::None);
        if (QTest::currentTestFailed())
            return;
        // And the same after a start, from the file.
        QVERIFY(store.setStatus({QStringLiteral("a")}, TreatyStatus::Failed).ok());
        check(TreatyStatus::Failed, SubmissionRecord::Stage::None);
    }

    // A list reads every field but what is uploaded, of which it keeps the photographs' names; a
    // change after such a read writes every application whole, the changed one and the others.
    void listedThenChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("left"); // ids still stored afterwards
        QTest::newRow("nothing") << "" << "a b c";
        QTest::newRow("a status") << "status" << "a b c";
        QTest::newRow("a text in doubt") << "doubt" << "a b c";
        QTest::newRow("photographs uploaded") << "uploaded" << "a b c";
        QTest::newRow("an edit") << "replace" << "a b c";
        QTest::newRow("the user's deletion") << "remove" << "a c";
    }

    void listedThenChanged()
    {
        QFETCH(QString, change);
        QFETCH(QString, left);
        QVariantList written;
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            // Each application has its own photograph and shares shared.jpg with the other two.
            const QStringList photos {id + QStringLiteral("1.jpg"), QStringLiteral("shared.jpg")};
            for (const QString &name : photos)
                QVERIFY(StoreTrial::writePhoto(name));
            QVariantMap element = application(id, photos).toDictionary();
            // Numbers 1, 2 and 3 in list order.
            element.insert(QStringLiteral("treatyIndex"), qlonglong(written.size() + 1));
            written << element;
        }
        QVERIFY(StoreTest::writeBytes(storePath(), PropertyList::toXml(written)));

        ApplicationStore store;
        // list() reads every application but keeps only part of what is uploaded.
        const StoreContents listed = store.list();
        QVERIFY(listed.result.ok());
        QCOMPARE(listed.applications.size(), 3);
        const TreatyInfo b = listed.applications.at(1).info;
        const TreatyInfo whole = TreatyInfo::fromDictionary(written.at(1));
        QCOMPARE(b.id(), QStringLiteral("b"));
        // b keeps the number written for it, 2.
        QCOMPARE(b.index(), std::optional<qint64>(2));
        QCOMPARE(b.merName, whole.merName);
        QCOMPARE(b.compareTime, whole.compareTime);
        QCOMPARE(b.statusCode(), whole.statusCode());
        QCOMPARE(b.photoNames(), whole.photoNames());
        // Of what is uploaded, the photographs' names and who collected it.
        QCOMPARE(b.submitted().keys(), QStringList({"merInfo", "merPhotoList"}));
        QCOMPARE(b.submitted().value(QStringLiteral("merInfo")).toMap().keys(), QStringList({"branchOrgCode", "userId"}));
        // The whole record of the one asked for.
        const StoreContents one = store.load({QStringLiteral("b")});
        QCOMPARE(one.applications.size(), 1);
        QCOMPARE(difference(PropertyList::normalized(written.at(1)), one.applications.first().info.toDictionary()), QString());

        // The raw element as written; each change below updates it to what b should hold
        // afterwards.
        QVariantMap expectedB = written.at(1).toMap();
        if (change == QLatin1String("status")) {
            QVERIFY(store.setStatus({QStringLiteral("b")}, TreatyStatus::Failed).ok());
            expectedB.insert(QStringLiteral("status"), qlonglong(TreatyStatus::Failed));
        } else if (change == QLatin1String("doubt")) {
            // A posted text changes only the journal, which the comparison below removes, so b is
            // expected as written.
            QVERIFY(StoreTrial::textsPosted(store, {QStringLiteral("b")}).ok());
        } else if (change == QLatin1String("uploaded")) {
            // The status becomes PhotosNotSynced, though no photograph entries are given.
            QVERIFY(StoreTrial::photosUploaded(store, QStringLiteral("b"), {QStringLiteral("b1.jpg")}, {}).ok());
            // Photographs uploaded: the back end has the text, the upload server the photographs.
            expectedB.insert(QStringLiteral("status"), qlonglong(TreatyStatus::PhotosNotSynced));
        } else if (change == QLatin1String("replace")) {
            // The edited info carries no number; b must keep 2.
            TreatyInfo edited = application(QStringLiteral("b"), {QStringLiteral("b1.jpg"), QStringLiteral("shared.jpg")}, 1);
            QVERIFY(store.replace(edited).ok());
            expectedB = edited.toDictionary();
            expectedB.insert(QStringLiteral("treatyIndex"), qlonglong(2));
        } else if (change == QLatin1String("remove")) {
            // b1.jpg goes with b, while shared.jpg stays because a and c still name it.
            QVERIFY(store.removeByUser({QStringLiteral("b")}).ok());
            QVERIFY(!QFileInfo::exists(documentsFile(QStringLiteral("b1.jpg"))));
            QVERIFY(QFileInfo::exists(documentsFile(QStringLiteral("shared.jpg"))));
        }
        QStringList ids;
        // Every element must be whole after the change, the unchanged ones too, so a partly read
        // list must not be what gets written.
        for (const QVariant &element : rawElements()) {
            QVariantMap raw = element.toMap();
            const QString id = raw.value(QStringLiteral("recordId")).toString();
            ids << id;
            // The journal is removed before comparing, as the written elements never had one.
            raw.remove(QStringLiteral("uploadJournal"));
            // a and c compare with written at 0 and 2, by their id's letter.
            const QVariantMap expected = id == QLatin1String("b") ? expectedB : written.value(id.at(0).unicode() - 'a').toMap();
            QCOMPARE(difference(PropertyList::normalized(expected), raw), QString());
        }
        QCOMPARE(ids.join(QLatin1Char(' ')), left);
        // Every application still has its merInfo when loaded in full.
        for (const StoredApplication &stored : store.load().applications)
            QVERIFY(stored.info.submitted().contains(QStringLiteral("merInfo")));
    }

    void answerMatchedById_data()
    {
        QTest::addColumn<QString>("merChantList");
        QTest::addColumn<QStringList>("changed");

        QTest::newRow("one of them") << json("[{'id': 'b'}]") << QStringList {"b"};
        // Duplicates and unknown ids are ignored, and the changed ids come back in store order, a
        // before c, though the answer names c first.
        QTest::newRow("named twice, and unknown ids")
            << json("[{'id': 'c'}, {'id': 'zz'}, {'id': 'c'}, {'id': 'a'}]") << QStringList {"a", "c"};
        // The number 7 matches the application whose id is the text "7".
        QTest::newRow("a number names the application with that text") << json("[{'id': 7}]") << QStringList {"7"};
        // An entry with a name but no id matches nothing.
        QTest::newRow("only unknown ids") << json("[{'id': 'zz'}, {'name': 'a'}]") << QStringList();
        // An object instead of a list changes nothing and is no error.
        QTest::newRow("no list") << json("{'id': 'a'}") << QStringList();
    }

    void answerMatchedById()
    {
        QFETCH(QString, merChantList);
        QFETCH(QStringList, changed);

        ApplicationStore store;
        for (const char *id : {"a", "b", "c", "7"})
            QVERIFY(store.append(application(QLatin1String(id), {})).ok());
        const QByteArray before = StoreTest::fileBytes(storePath());
        QSignalSpy spy(&store, &ApplicationStore::changed);

        const QJsonDocument answer = QJsonDocument::fromJson(merChantList.toUtf8());
        // Arrays and objects are both handed over as they came, to see how each is treated.
        const QVariant list = answer.isArray() ? QVariant(answer.array()) : QVariant(answer.object());
        const StoreResult result = store.setStatusForAnswer(list, TreatyStatus::PhotosNotUploaded);
        QVERIFY(result.ok());
        QCOMPARE(result.recordIds, changed);
        // With nothing matched the file is not even rewritten and no changed signal goes out.
        if (changed.isEmpty()) {
            QCOMPARE(StoreTest::fileBytes(storePath()), before);
            QCOMPARE(spy.count(), 0);
        } else {
            // One signal for the whole answer, carrying the changed ids.
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toStringList(), changed);
        }
        for (const StoredApplication &stored : store.load().applications) {
            const bool named = changed.contains(stored.info.id());
            // Named applications read 3 after PhotosNotUploaded; the rest keep 0.
            QCOMPARE(stored.info.statusCode(), std::optional<int>(named ? 3 : 0));
            QCOMPARE(stored.journal.textAccepted(), named);
        }
    }

    // Which photograph files a change leaves in Documents. Applications are "id:photo,photo".
    void photographsGoWithTheirApplication_data()
    {
        QTest::addColumn<QStringList>("applications");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("deleted");

        // The edit keeps p2.jpg, adds p3.jpg and drops p1.jpg, which alone is deleted.
        QTest::newRow("an edit drops one") << QStringList {"a:p1.jpg,p2.jpg"} << "~a:p2.jpg,p3.jpg"
                                           << QStringList {"p2.jpg", "p3.jpg"} << QStringList {"p1.jpg"};
        QTest::newRow("registration") << QStringList {"a:p1.jpg,p2.jpg", "b:p3.jpg"} << "*a"
                                      << QStringList {"p3.jpg"} << QStringList {"p1.jpg", "p2.jpg"};
        QTest::newRow("the user's deletion takes them along")
            << QStringList {"a:p1.jpg,p2.jpg", "b:p3.jpg"} << "-a" << QStringList {"p3.jpg"}
            << QStringList {"p1.jpg", "p2.jpg"};
        // p1.jpg stays because b still names it; only a's other photograph goes.
        QTest::newRow("a name another application holds stays")
            << QStringList {"a:p1.jpg,p2.jpg", "b:p1.jpg"} << "*a" << QStringList {"p1.jpg"} << QStringList {"p2.jpg"};
        // This row and those after it put names in a's list that are not its pictures; each must
        // survive a's removal while p2.jpg goes.
        QTest::newRow("never the store itself")
            << QStringList {"b:p1.jpg", "a:TreatyInfo.plist,p2.jpg"} << "*a" << QStringList {"TreatyInfo.plist", "p1.jpg"}
            << QStringList {"p2.jpg"};
        QTest::newRow("never the work orders' store")
            << QStringList {"a:Taskidinfo.plist,p2.jpg"} << "-a" << QStringList {"Taskidinfo.plist"}
            << QStringList {"p2.jpg"};
        QTest::newRow("never a kept-aside copy")
            << QStringList {"a:TreatyInfo.plist.corrupt-20261214090000,p2.jpg"} << "*a"
            << QStringList {"TreatyInfo.plist.corrupt-20261214090000"} << QStringList {"p2.jpg"};
        QTest::newRow("never a file that is no picture")
            << QStringList {"a:notes.txt,p2.jpg"} << "-a" << QStringList {"notes.txt"} << QStringList {"p2.jpg"};
        // "../p1.jpg" would reach the p1.jpg written beside Documents below, which must stay.
        QTest::newRow("a name with a folder is no name of ours")
            << QStringList {"a:../p1.jpg,p2.jpg"} << "*a" << QStringList {"p1.jpg"} << QStringList {"p2.jpg"};
    }

    void photographsGoWithTheirApplication()
    {
        QFETCH(QStringList, applications);
        QFETCH(QString, change);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, deleted);

        ApplicationStore store;
        // A file of that name beside Documents must never be reached.
        QVERIFY(StoreTest::writeBytes(Paths::home() + QStringLiteral("/p1.jpg"), "outside"));
        for (const QString &entry : std::as_const(applications)) {
            const QString id = entry.section(QLatin1Char(':'), 0, 0);
            const QStringList photos = entry.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
            for (const QString &name : photos)
                if (name != ApplicationStore::FileName)
                    QVERIFY(StoreTrial::writePhoto(name.section(QLatin1Char('/'), -1)));
            const StoreResult saved = store.append(application(id, photos));
            QVERIFY2(saved.ok(), qPrintable(saved.detail));
        }
        // The id lies between the op character and the colon, so "~a:p2.jpg,p3.jpg" gives "a".
        const QString id = change.mid(1).section(QLatin1Char(':'), 0, 0);
        StoreResult result;
        if (change.startsWith(QLatin1Char('~'))) {
            const QStringList photos = change.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
            for (const QString &name : photos)
                if (!QFileInfo::exists(documentsFile(name)))
                    QVERIFY(StoreTrial::writePhoto(name));
            result = store.replace(application(id, photos, 1));
        } else if (change.startsWith(QLatin1Char('*'))) {
            result = StoreTrial::registered(store, {id});
        } else {
            result = store.removeByUser({id});
        }
        QVERIFY2(result.ok(), qPrintable(result.detail));
        for (const QString &name : std::as_const(kept))
            QVERIFY2(QFileInfo::exists(documentsFile(name)), qPrintable(name));
        for (const QString &name : std::as_const(deleted))
            QVERIFY2(!QFileInfo::exists(documentsFile(name)), qPrintable(name));
        // The file beside Documents is never touched, whatever the row.
        QVERIFY(QFileInfo::exists(Paths::home() + QStringLiteral("/p1.jpg")));
        // No deletion is left pending: neither the journal file nor a photosToDelete entry.
        QVERIFY(!deletionsPending());
        // The store still loads after the change.
        QVERIFY(store.load().result.ok());
    }

    void missingPhotographRefused()
    {
        ApplicationStore store;
        QVERIFY(save(store, QStringLiteral("a"), {QStringLiteral("p1.jpg")}).ok());
        const QByteArray before = StoreTest::fileBytes(storePath());
        QVERIFY(StoreTrial::writePhoto(QStringLiteral("p2.jpg")));
        // p2.jpg exists and gone.jpg does not: append refuses, naming only the missing one.
        StoreResult result = store.append(application(QStringLiteral("b"), {"p2.jpg", "gone.jpg"}));
        QCOMPARE(result.error, StoreError::PhotographMissing);
        QCOMPARE(result.missingPhotos, QStringList {"gone.jpg"});
        // replace refuses a missing photograph the same way.
        result = store.replace(application(QStringLiteral("a"), {"p1.jpg", "gone.jpg"}, 1));
        QCOMPARE(result.error, StoreError::PhotographMissing);
        // Neither refusal wrote anything.
        QCOMPARE(StoreTest::fileBytes(storePath()), before);
    }

    // An interrupted change left names to delete in the file; the first use after the start
    // deletes them, except what an application names, and writes the file without them.
    void interruptedDeletionFinishedAtNextStart()
    {
        for (const char *name : {"p1.jpg", "p2.jpg", "p3.jpg"})
            QVERIFY(StoreTrial::writePhoto(QLatin1String(name)));
        QVariantMap stored = application(QStringLiteral("a"), {"p1.jpg"}).toDictionary();
        stored.insert(QStringLiteral("treatyIndex"), qlonglong(1));
        // The second element is no application but a bare photosToDelete entry; gone.jpg has no
        // file.
        const QVariantList file {stored, QVariantMap {{"photosToDelete", QVariantList {"p1.jpg", "p2.jpg", "gone.jpg"}}}};
        QVERIFY(PropertyList::write(storePath(), file));

        ApplicationStore store;
        // The first use keeps p1.jpg, which a still names, deletes p2.jpg, and leaves p3.jpg,
        // which was never listed; the missing gone.jpg is no failure.
        QCOMPARE(listing(store), QStringLiteral("a1"));
        QVERIFY(QFileInfo::exists(documentsFile("p1.jpg")));
        QVERIFY(!QFileInfo::exists(documentsFile("p2.jpg")));
        QVERIFY(QFileInfo::exists(documentsFile("p3.jpg")));
        QVERIFY(!deletionsPending());
        // The file is written again with the entry gone.
        QCOMPARE(rawElements().size(), 1);
    }

    // A kill during a change that drops photographs leaves their names in the journal; the first
    // use after the start deletes what no application names and removes the journal. A damaged
    // journal deletes nothing and is kept aside.
    void deletionJournalFinishedAtNextStart_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("deleted");

        const QByteArray names = PropertyList::toXml(QVariantList {"p1.jpg", "p2.jpg"});
        // The journal was written but the store still holds a: both names are still in use, so
        // nothing goes.
        QTest::newRow("killed after the journal, before the store")
            << QStringList {"a:p1.jpg,p2.jpg", "b:p3.jpg"} << names << QStringList {"p1.jpg", "p2.jpg", "p3.jpg"}
            << QStringList {};
        // a is gone from the store, so both of its photographs are deleted.
        QTest::newRow("killed after the store, before the deletions")
            << QStringList {"b:p3.jpg"} << names << QStringList {"p3.jpg"} << QStringList {"p1.jpg", "p2.jpg"};
        QTest::newRow("a name another application holds stays")
            << QStringList {"b:p1.jpg,p3.jpg"} << names << QStringList {"p1.jpg", "p3.jpg"} << QStringList {"p2.jpg"};
        // The store file, a text file and a name with a folder must all survive; only p2.jpg goes.
        QTest::newRow("never the store or what is no photograph")
            << QStringList {"b:p3.jpg"}
            << PropertyList::toXml(QVariantList {"TreatyInfo.plist", "notes.txt", "../p1.jpg", "p2.jpg"})
            << QStringList {"TreatyInfo.plist", "notes.txt", "p1.jpg", "p3.jpg"} << QStringList {"p2.jpg"};
        // Half a property list cannot be read: kept aside, nothing deleted.
        QTest::newRow("damaged journal") << QStringList {"b:p3.jpg"} << names.left(names.size() / 2)
                                         << QStringList {"p1.jpg", "p2.jpg", "p3.jpg"} << QStringList {};
        // A readable journal whose root is a dictionary names nothing and counts as damaged below.
        QTest::newRow("journal of no names") << QStringList {"b:p3.jpg"} << PropertyList::toXml(QVariantMap {{"p1.jpg", 1}})
                                             << QStringList {"p1.jpg", "p2.jpg", "p3.jpg"} << QStringList {};
    }

    void deletionJournalFinishedAtNextStart()
    {
        QFETCH(QStringList, stored);
        QFETCH(QByteArray, journal);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, deleted);

        // notes.txt is written like a photograph, so its survival comes from the name filter and
        // not from a missing file.
        for (const char *name : {"p1.jpg", "p2.jpg", "p3.jpg", "notes.txt"})
            QVERIFY(StoreTrial::writePhoto(QLatin1String(name)));
        QVERIFY(StoreTest::writeBytes(Paths::home() + QStringLiteral("/p1.jpg"), "outside"));
        // The files as the killed run left them, before this run's first use of the store.
        QVariantList file;
        for (const QString &entry : std::as_const(stored)) {
            QVariantMap element = application(entry.section(QLatin1Char(':'), 0, 0),
                                              entry.section(QLatin1Char(':'), 1).split(QLatin1Char(',')))
                                      .toDictionary();
            element.insert(QStringLiteral("treatyIndex"), qlonglong(file.size() + 1));
            file << element;
        }
        QVERIFY(PropertyList::write(storePath(), file));
        const QByteArray storeBefore = StoreTest::fileBytes(storePath());
        QVERIFY(StoreTest::writeBytes(deletionJournalPath(), journal));
        // Damaged means unreadable or with a root that is no list; such a journal must produce one
        // warning matching this pattern.
        const bool damaged = !PropertyList::fromData(journal).ok()
            || PropertyList::fromData(journal).value.typeId() != QMetaType::QVariantList;
        if (damaged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("PhotosToDelete.plist is damaged.*kept aside")));

        ApplicationStore store;
        const StoreContents contents = store.load();
        QVERIFY(contents.result.ok());
        QCOMPARE(contents.applications.size(), stored.size());
        // Finishing the journal never rewrites the store.
        QCOMPARE(StoreTest::fileBytes(storePath()), storeBefore);
        for (const QString &name : std::as_const(kept))
            QVERIFY2(QFileInfo::exists(documentsFile(name)), qPrintable(name));
        for (const QString &name : std::as_const(deleted))
            QVERIFY2(!QFileInfo::exists(documentsFile(name)), qPrintable(name));
        // The file beside Documents keeps its bytes even though the journal names "../p1.jpg".
        QCOMPARE(StoreTest::fileBytes(Paths::home() + QStringLiteral("/p1.jpg")), QByteArray("outside"));
        // The journal itself is gone in every row, damaged or not.
        QVERIFY(!QFileInfo::exists(deletionJournalPath()));
        // A damaged journal is kept aside under its name plus ".corrupt-" and a suffix, byte for
        // byte.
        const QStringList aside = QDir(Paths::documents()).entryList({ApplicationStore::DeletionJournalName + QStringLiteral(".corrupt-*")});
        QCOMPARE(aside.size(), damaged ? 1 : 0);
        if (damaged)
            QCOMPARE(StoreTest::fileBytes(documentsFile(aside.constFirst())), journal);
    }

    void corruptStoreKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A valid store of one application, cut in half or given a bad value by the rows below.
        const QByteArray good = PropertyList::toXml(QVariantList {application(QStringLiteral("old"), {}).toDictionary()});
        QTest::newRow("not a property list") << QByteArray("{\"this\": \"is JSON\"}");
        QTest::newRow("cut off in the middle") << good.left(good.size() / 2);
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("root is a dictionary") << PropertyList::toXml(QVariantMap {{"a", 1}});
        QTest::newRow("an element is no dictionary") << PropertyList::toXml(QVariantList {QStringLiteral("text")});
        // Deep in what is uploaded, where a list keeps nothing: found all the same.
        QTest::newRow("a damaged value in what is uploaded")
            << QByteArray(good).replace("<string>标准收单</string>", "<integer>标准收单</integer>");
    }

    void corruptStoreKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(StoreTest::writeBytes(storePath(), bytes));
        ApplicationStore store;
        QSignalSpy spy(&store, &ApplicationStore::changed);

        // The first change after the damage answers CorruptKeptAside and reports where the bytes
        // went.
        const StoreResult first = store.append(application(QStringLiteral("new"), {}));
        QCOMPARE(first.error, StoreError::CorruptKeptAside);
        QVERIFY(!first.keptAsidePath.isEmpty());
        QCOMPARE(StoreTest::fileBytes(first.keptAsidePath), bytes);
        // One changed signal with no ids goes out.
        QCOMPARE(spy.count(), 1);
        QVERIFY(spy.at(0).at(0).toStringList().isEmpty());

        // Told once: from then on the store is empty and the kept file is left alone.
        QCOMPARE(listing(store), QString());
        // From then on the store starts afresh: "new" gets number 1.
        QVERIFY(store.append(application(QStringLiteral("new"), {})).ok());
        QCOMPARE(listing(store), QStringLiteral("new1"));
        QCOMPARE(StoreTest::fileBytes(first.keptAsidePath), bytes);
    }

    void unreadableStoreUntouched()
    {
        // A folder where the file should be: it cannot be read, and nothing may replace it.
        QVERIFY(QDir().mkpath(storePath()));
        QVERIFY(StoreTest::writeBytes(storePath() + QStringLiteral("/inside"), "kept"));
        ApplicationStore store;
        // Both a read and a write answer Unreadable.
        QCOMPARE(store.load().result.error, StoreError::Unreadable);
        QCOMPARE(store.append(application(QStringLiteral("a"), {})).error, StoreError::Unreadable);
        // The folder's contents are never replaced.
        QCOMPARE(StoreTest::fileBytes(storePath() + QStringLiteral("/inside")), QByteArray("kept"));
    }

    void failedWriteKeepsOldStoreAndPhotographs()
    {
        ApplicationStore store;
        QVERIFY(save(store, QStringLiteral("a"), {QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}).ok());
        const QByteArray before = StoreTest::fileBytes(storePath());
        // The edit drops p1 and makes the file larger than the disk allows.
        TreatyInfo edited = application(QStringLiteral("a"), {QStringLiteral("p2.jpg")}, 1);
        QVariantMap submit = edited.submitted();
        QVariantMap merInfo = submit.value(QStringLiteral("merInfo")).toMap();
        // 4000 characters push the written file past the size limit set below.
        merInfo.insert(QStringLiteral("remark"), QString(4000, QLatin1Char('x')));
        submit.insert(QStringLiteral("merInfo"), merInfo);
        edited.submitDict = submit;
        StoreResult result;
        {
            // The limit lives in its own scope, so it holds only for replace.
            StoreTest::FileSizeLimit full(before.size() + 100);
            QVERIFY(full.active());
            result = store.replace(edited);
        }
        QCOMPARE(result.error, StoreError::WriteFailed);
        // On failure the old bytes, p1.jpg and revision 0 all remain, and Documents holds no
        // temporary or journal file.
        QCOMPARE(StoreTest::fileBytes(storePath()), before);
        QVERIFY(QFileInfo::exists(documentsFile("p1.jpg")));
        QCOMPARE(revisionOf(store.load().applications.value(0)), 0);
        QCOMPARE(StoreTest::entries(Paths::documents()),
                 (QStringList {"TreatyInfo.plist", "p1.jpg", "p2.jpg"}));
    }

    // Many applications saved and changed one by one, each change written from the text of the
    // others as it stands: the file holds every one of them, in order, as last changed.
    void manyChangesOneByOne()
    {
        ApplicationStore store;
        QStringList ids;
        // 80 applications, a0 to a79, numbered 1 to 80 in order.
        for (int i = 0; i < 80; ++i) {
            ids << QStringLiteral("a%1").arg(i);
            QVERIFY(store.append(application(ids.last(), {})).ok());
        }
        QVERIFY(store.setStatus({QStringLiteral("a3"), QStringLiteral("a70")}, TreatyStatus::Failed).ok());
        QVERIFY(store.replace(application(QStringLiteral("a20"), {}, 1)).ok());
        QVERIFY(store.removeByUser({QStringLiteral("a10")}).ok());
        QVERIFY(store.setStatus({QStringLiteral("a3")}, TreatyStatus::PhotosNotUploaded).ok());
        // a10 is the one removed; the others must stay in order.
        ids.removeOne(QStringLiteral("a10"));

        const QVariantList raw = rawElements();
        QStringList stored;
        for (const QVariant &element : raw)
            stored << element.toMap().value(QStringLiteral("recordId")).toString();
        QCOMPARE(stored, ids);
        // a3 ends at 3 from its second change; a70 keeps 1 from Failed.
        QCOMPARE(rawElement(QStringLiteral("a3")).value(QStringLiteral("status")), QVariant(qlonglong(3)));
        QCOMPARE(rawElement(QStringLiteral("a70")).value(QStringLiteral("status")), QVariant(qlonglong(1)));
        // a20's edit keeps its number 21.
        QCOMPARE(rawElement(QStringLiteral("a20")).value(QStringLiteral("treatyIndex")), QVariant(qlonglong(21)));
        // What the store serves is what the file holds.
        const StoreContents contents = store.load();
        QCOMPARE(contents.applications.size(), raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            QVariantMap served = contents.applications.at(i).info.toDictionary();
            QVariantMap file = raw.at(i).toMap();
            file.remove(QStringLiteral("uploadJournal"));
            const QString diff = difference(PropertyList::normalized(served), QVariant(file));
            QVERIFY2(diff.isEmpty(), qPrintable(stored.at(i) + QStringLiteral(": ") + diff));
        }
    }

    // Where the names to delete cannot be recorded, nothing is changed: no application goes
    // without its photographs being sure to follow.
    void deletionJournalNotWrittenChangesNothing()
    {
        ApplicationStore store;
        QVERIFY(save(store, QStringLiteral("a"), {QStringLiteral("p1.jpg")}).ok());
        const QByteArray before = StoreTest::fileBytes(storePath());
        // A folder at the journal's path makes writing the journal fail.
        QVERIFY(QDir().mkpath(deletionJournalPath()));
        // The deletion is refused before the store changes.
        QCOMPARE(store.removeByUser({QStringLiteral("a")}).error, StoreError::WriteFailed);
        QCOMPARE(StoreTest::fileBytes(storePath()), before);
        QCOMPARE(StoreTest::entries(Paths::documents()),
                 (QStringList {"TreatyInfo.plist", "p1.jpg"})); // and no temporary file left
        QCOMPARE(listing(store), QStringLiteral("a1"));
    }

    // A photograph that cannot be deleted (a folder of its name) stays in the deletion journal,
    // which is written anew at every later change: the user's deletions, an edit and a
    // registration all go on, and what they drop is deleted.
    void undeletablePhotographBlocksNothing()
    {
        ApplicationStore store;
        for (const char *id : {"a", "b", "c", "d"})
            QVERIFY(save(store, QLatin1String(id), {QLatin1String(id) + QStringLiteral("1.jpg"),
                                                    QLatin1String(id) + QStringLiteral("2.jpg")})
                        .ok());
        // A folder of the same name replaces a1.jpg, so deleting it as a file fails.
        QVERIFY(QFile::remove(documentsFile("a1.jpg")));
        QVERIFY(QDir().mkpath(documentsFile("a1.jpg")));
        const auto journal = [] { return PropertyList::read(deletionJournalPath()).value.toList(); };

        // The deletion itself succeeds; a2.jpg goes and a1.jpg is left in the journal.
        QVERIFY(store.removeByUser({QStringLiteral("a")}).ok());
        QVERIFY(QFileInfo(documentsFile("a1.jpg")).isDir());
        QVERIFY(!QFileInfo::exists(documentsFile("a2.jpg")));
        QCOMPARE(journal(), QVariantList {"a1.jpg"});

        QVERIFY(store.removeByUser({QStringLiteral("b")}).ok());
        QVERIFY(QFileInfo::exists(documentsFile("c1.jpg")));
        // The edit drops c1.jpg.
        QVERIFY(store.replace(application(QStringLiteral("c"), {QStringLiteral("c2.jpg")}, 1)).ok());
        QVERIFY(StoreTrial::registered(store, {QStringLiteral("d")}).ok());
        // Only c remains, still numbered 3.
        QCOMPARE(listing(store), QStringLiteral("c3"));
        for (const char *gone : {"b1.jpg", "b2.jpg", "c1.jpg", "d1.jpg", "d2.jpg"})
            QVERIFY2(!QFileInfo::exists(documentsFile(QLatin1String(gone))), gone);
        QVERIFY(QFileInfo::exists(documentsFile("c2.jpg")));
        // The journal still names only a1.jpg: each write carries it on, and files that could be
        // deleted are not added.
        QCOMPARE(journal(), QVariantList {"a1.jpg"});
        // Once it can go, it goes with the next change, and so does the journal.
        QVERIFY(QDir(documentsFile("a1.jpg")).removeRecursively());
        QVERIFY(StoreTrial::writePhoto(QStringLiteral("a1.jpg")));
        // The next change deletes a1.jpg, which is a file again, and removes the journal.
        QVERIFY(store.removeByUser({QStringLiteral("c")}).ok());
        QVERIFY(!QFileInfo::exists(documentsFile("a1.jpg")));
        QVERIFY(!QFileInfo::exists(deletionJournalPath()));
    }

    // A damaged file holds two applications with one id: the store serves the first only, and a
    // change touches that one alone; the later one stays as it is, photographs and all, until the
    // first has gone.
    void twoApplicationsWithOneId()
    {
        QVariantList file;
        for (const auto &[id, photos] : QList<std::pair<QString, QStringList>> {
                 {"a", {"a1.jpg", "a2.jpg"}}, {"b", {"b1.jpg"}}, {"a", {"a3.jpg", "a4.jpg"}}}) {
            for (const QString &name : photos)
                QVERIFY(StoreTrial::writePhoto(name));
            // Revision is the list position, so the first a has 0 and the later a has 2.
            QVariantMap element = application(id, photos, file.size()).toDictionary();
            element.insert(QStringLiteral("treatyIndex"), qlonglong(file.size() + 1));
            file << element;
        }
        QVERIFY(PropertyList::write(storePath(), file));

        ApplicationStore store;
        // Only the first a is served, alongside b.
        QCOMPARE(listing(store), QStringLiteral("a1 b2"));
        QCOMPARE(store.load({QStringLiteral("a")}).applications.size(), 1);
        QVERIFY(store.setStatus({QStringLiteral("a")}, TreatyStatus::Failed).ok());
        // setStatus changes the first a only; the later a keeps status 0.
        QCOMPARE(rawElements().at(0).toMap().value("status"), QVariant(qlonglong(1)));
        QCOMPARE(rawElements().at(2).toMap().value("status"), QVariant(qlonglong(0)));

        // The first a goes with a1.jpg and a2.jpg; a3.jpg and a4.jpg stay with the later a.
        QVERIFY(store.removeByUser({QStringLiteral("a")}).ok());
        QVERIFY(!QFileInfo::exists(documentsFile("a1.jpg")) && !QFileInfo::exists(documentsFile("a2.jpg")));
        QVERIFY(QFileInfo::exists(documentsFile("a3.jpg")) && QFileInfo::exists(documentsFile("a4.jpg")));
        QCOMPARE(rawElements().size(), 2);
        QCOMPARE(difference(PropertyList::normalized(file.at(2)), rawElements().at(1)), QString());
        // Now the one left is served, and the next application takes no number in use.
        QCOMPARE(listing(store), QStringLiteral("b2 a3"));
        QCOMPARE(revisionOf(store.load({QStringLiteral("a")}).applications.value(0)), 2);
        // c gets 4, one more than the largest number left.
        QCOMPARE(store.append(application(QStringLiteral("c"), {})).treatyIndex, 4);
    }

    // The number a new application gets, whatever numbers a tampered file holds.
    void numberOfANewApplication_data()
    {
        QTest::addColumn<QList<qlonglong>>("stored");
        QTest::addColumn<qlonglong>("next");
        constexpr qlonglong Largest = std::numeric_limits<qlonglong>::max();
        // One more than the largest, 5, gives 6 though 2 and 4 are free.
        QTest::newRow("one more than the largest") << QList<qlonglong> {1, 5, 3} << qlonglong(6);
        // With no positive number the count starts at 1.
        QTest::newRow("negative and zero") << QList<qlonglong> {-7, 0} << qlonglong(1);
        // When one more than the largest cannot be formed, the rows expect the smallest positive
        // number not in use: 1 alone, 3 beside 1, 2 and 4.
        QTest::newRow("the largest there is, alone") << QList<qlonglong> {Largest} << qlonglong(1);
        QTest::newRow("the largest there is, beside others")
            << QList<qlonglong> {1, Largest, 2, 4} << qlonglong(3);
    }

    void numberOfANewApplication()
    {
        QFETCH(QList<qlonglong>, stored);
        QFETCH(qlonglong, next);
        QVariantList file;
        for (const qlonglong number : stored) {
            // Ids s0, s1 and so on, one per number.
            QVariantMap element = application(QStringLiteral("s%1").arg(file.size()), {}).toDictionary();
            element.insert(QStringLiteral("treatyIndex"), number);
            file << element;
        }
        QVERIFY(PropertyList::write(storePath(), file));
        ApplicationStore store;
        const StoreResult result = store.append(application(QStringLiteral("new"), {}));
        QVERIFY(result.ok());
        QCOMPARE(result.treatyIndex, next);
        // Both the result and the file carry the number.
        QCOMPARE(rawElement(QStringLiteral("new")).value("treatyIndex"), QVariant(next));
    }

    // A text sent without an answer stays in doubt through an edit: the back end may have the one
    // the edit replaces, so the next upload asks before sending the new one.
    void editKeepsTheTextInDoubt()
    {
        ApplicationStore store;
        QVERIFY(save(store, QStringLiteral("a"), {}).ok());
        QVERIFY(save(store, QStringLiteral("b"), {}).ok());
        // a's text is posted without an answer, so its journal is Posting.
        QVERIFY(StoreTrial::textsPosted(store, {QStringLiteral("a")}).ok());
        // After the edit a is still Posting, with the edit's status 2 and revision 1.
        QVERIFY(store.replace(application(QStringLiteral("a"), {}, 1, TreatyStatus::Incomplete)).ok());
        QVERIFY(store.replace(application(QStringLiteral("b"), {}, 1)).ok());
        const StoreContents contents = store.load();
        QCOMPARE(contents.applications.at(0).journal.stage, SubmissionRecord::Stage::Posting);
        QCOMPARE(contents.applications.at(0).info.statusCode(), std::optional<int>(2));
        QCOMPARE(revisionOf(contents.applications.at(0)), 1);
        // b was never posted, so its edit leaves no journal.
        QCOMPARE(contents.applications.at(1).journal.stage, SubmissionRecord::Stage::None);
    }

    // A text the back end has is never in doubt again, whatever stage it had reached.
    void textTheBackEndHasNeverInDoubt_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stage");
        QTest::newRow("accepted") << 3 << "accepted";
        QTest::newRow("photographs uploaded") << 3 << "uploaded";
        QTest::newRow("registration failed") << 4 << "uploaded";
    }

    void textTheBackEndHasNeverInDoubt()
    {
        QFETCH(int, status);
        QFETCH(QString, stage);
        ApplicationStore store;
        QVERIFY(save(store, QStringLiteral("a"), {QStringLiteral("p1.jpg")}).ok());
        // Only the "uploaded" rows also record the photograph as uploaded.
        if (stage == QLatin1String("uploaded"))
            QVERIFY(StoreTrial::photosUploaded(store, QStringLiteral("a"), {QStringLiteral("p1.jpg")},
                                               StoreTrial::uploadEntries({QStringLiteral("p1.jpg")}))
                        .ok());
        QVERIFY(store.setStatus({QStringLiteral("a")}, TreatyStatus(status)).ok());
        const SubmissionRecord before = store.load().applications.value(0).journal;
        QCOMPARE(SubmissionRecord::stageName(before.stage), stage);
        // The photographs on the upload server give 4, whatever was asked.
        const std::optional<int> shown = store.load().applications.value(0).info.statusCode();
        // After an upload the status reads 4 even where 3 was set.
        QCOMPARE(shown, std::optional<int>(stage == QLatin1String("uploaded") ? 4 : status));

        // Posting the text again leaves stage, return info and status as they were.
        QVERIFY(StoreTrial::textsPosted(store, {QStringLiteral("a")}).ok());
        const StoredApplication after = store.load().applications.value(0);
        QCOMPARE(after.journal.stage, before.stage);
        QCOMPARE(after.journal.uploadReturnInfo, before.uploadReturnInfo);
        QCOMPARE(after.info.statusCode(), shown);
    }

    void storeIsOwnerOnly()
    {
        ApplicationStore store;
        QVERIFY(store.append(application(QStringLiteral("a"), {})).ok());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(storePath()).constData(), &info), 0);
        // Only the permission bits are compared: read and write for the owner, nothing for group
        // or others.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void twoStoresKeepEachOthersChanges()
    {
        ApplicationStore form;
        ApplicationStore list;
        QVERIFY(form.append(application(QStringLiteral("a"), {})).ok());
        QVERIFY(form.append(application(QStringLiteral("b"), {})).ok());
        // Both objects see the same file.
        QCOMPARE(list.load().applications.size(), 2);
        QSignalSpy listHeard(&list, &ApplicationStore::changed);

        // A change through one object reaches the other's changed signal, with the id.
        QVERIFY(form.replace(application(QStringLiteral("a"), {}, 1)).ok());
        QCOMPARE(listHeard.count(), 1);
        QCOMPARE(listHeard.at(0).at(0).toStringList(), QStringList {"a"});
        QVERIFY(list.setStatus({QStringLiteral("b")}, TreatyStatus::Failed).ok());

        // Another writer (another process) adds an application behind both of their backs.
        QVariantList elements = rawElements();
        QVariantMap outside = application(QStringLiteral("c"), {}).toDictionary();
        outside.insert(QStringLiteral("treatyIndex"), qlonglong(3));
        elements << outside;
        QVERIFY(PropertyList::write(storePath(), elements));
        // list's next change must keep c, which neither object wrote.
        QVERIFY(list.setStatus({QStringLiteral("a")}, TreatyStatus::PhotosNotSynced).ok());

        const StoreContents contents = form.load();
        QCOMPARE(contents.applications.size(), 3);
        // form sees a's edit, a's status 4, b's status 1 and c.
        QCOMPARE(revisionOf(contents.applications.at(0)), 1);
        QCOMPARE(contents.applications.at(0).info.statusCode(), std::optional<int>(4));
        QCOMPARE(contents.applications.at(1).info.statusCode(), std::optional<int>(1));
        QCOMPARE(contents.applications.at(2).info.id(), QStringLiteral("c"));
    }

    void uploadJournalAndClaims()
    {
        ApplicationStore store;
        QVERIFY(save(store, QStringLiteral("a"), {QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}).ok());
        QVERIFY(save(store, QStringLiteral("b"), {}).ok());

        // While the claim object lives, a counts as in upload for any store object.
        ApplicationStore::Claim claim = ApplicationStore::claimForUpload({QStringLiteral("a")});
        QVERIFY(claim.result.ok());
        QVERIFY(ApplicationStore::inUpload(QStringLiteral("a")));
        // A claim naming any id already claimed fails, names that id and hands out no claim.
        const ApplicationStore::Claim second = ApplicationStore::claimForUpload({QStringLiteral("b"), QStringLiteral("a")});
        QCOMPARE(second.result.error, StoreError::RecordInUpload);
        QCOMPARE(second.result.recordIds, QStringList {"a"});
        QVERIFY(!second.claim);

        // The user can neither edit nor delete it meanwhile; the upload's own changes go through.
        QCOMPARE(store.replace(application(QStringLiteral("a"), {"p1.jpg"}, 1)).error, StoreError::RecordInUpload);
        // Deleting a and b together is refused because of a, and b stays too.
        QCOMPARE(store.removeByUser({QStringLiteral("a"), QStringLiteral("b")}).error, StoreError::RecordInUpload);
        QCOMPARE(listing(store), QStringLiteral("a1 b2"));
        QVERIFY(StoreTrial::textsPosted(store, {QStringLiteral("a"), QStringLiteral("b")}).ok());
        // The answer names a alone: a accepted, b no longer in doubt, in one write.
        QSignalSpy spy(&store, &ApplicationStore::changed);
        SubmissionRecord accepted;
        accepted.stage = SubmissionRecord::Stage::Accepted;
        // Both journals in one call make one write and one signal.
        QVERIFY(store.writeJournals({{QStringLiteral("a"), accepted, std::nullopt, std::nullopt},
                                     {QStringLiteral("b"), SubmissionRecord(), std::nullopt, std::nullopt}})
                    .ok());
        QCOMPARE(spy.count(), 1);
        // An empty record removes b's journal key.
        QVERIFY(!rawElement(QStringLiteral("b")).contains("uploadJournal"));
        const QVariantList entries {QVariantMap {{"UploadFileName", "p1.jpg"}, {"FilePath", "/u/p1.jpg"}, {"FileSize", "20"}}};
        QVERIFY(StoreTrial::photosUploaded(store, QStringLiteral("a"), {QStringLiteral("p1.jpg")}, entries).ok());

        // In the file, written with the status, where a resumed upload finds it.
        const QVariantMap expected {{"stage", "uploaded"}, {"fileNames", QVariantList {"p1.jpg"}},
                                    {"uploadReturnInfo", entries}};
        const QString diff = difference(QVariant(expected), rawElement(QStringLiteral("a")).value("uploadJournal"));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // Uploaded photographs bring status 4 with the journal.
        QCOMPARE(rawElement(QStringLiteral("a")).value("status"), QVariant(qlonglong(4)));
        // The journal is kept beside what is uploaded, never inside submitDict.
        QVERIFY(!rawElement(QStringLiteral("a")).value("submitDict").toMap().contains("uploadJournal"));
        const SubmissionRecord journal = store.load().applications.value(0).journal;
        QCOMPARE(journal.stage, SubmissionRecord::Stage::Uploaded);
        QCOMPARE(journal.fileNames, QStringList {"p1.jpg"});
        QCOMPARE(journal.uploadReturnInfo.size(), 1);

        // Resetting the claim releases a.
        claim.claim.reset();
        QVERIFY(!ApplicationStore::inUpload(QStringLiteral("a")));
        // An edit sends the text again: the journal starts afresh.
        QVERIFY(store.replace(application(QStringLiteral("a"), {"p1.jpg", "p2.jpg"}, 1)).ok());
        QCOMPARE(store.load().applications.value(0).journal.stage, SubmissionRecord::Stage::None);
        QVERIFY(!rawElement(QStringLiteral("a")).contains("uploadJournal"));
    }

    // What an application's journal reads as, from the file as this version or an older one left
    // it: the older journal's flags, a status 3 or 4 written before there was any journal, and a
    // journal that is no record (its status stands for it).
    void journalReadFromTheFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("journal"); // JSON; empty: none
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("fileNames");
        QTest::addColumn<int>("entries");

        const QStringList none;
        QTest::newRow("none") << 0 << QString() << "none" << none << 0;
        // Flag-style journals read as stages: textInDoubt as posting, textAccepted as accepted.
        QTest::newRow("older: text in doubt") << 1 << json("{'textInDoubt': true}") << "posting" << none << 0;
        QTest::newRow("older: text accepted") << 3 << json("{'textAccepted': true}") << "accepted" << none << 0;
        QTest::newRow("older: photographs confirmed")
            << 4
            << json("{'textAccepted': true, 'uploadedPhotos': ['p1.jpg', 'p2.jpg'], 'uploadReturnInfo': "
                    "[{'UploadFileName': 'p1.jpg'}, {'UploadFileName': 'p2.jpg'}]}")
            << "uploaded" << QStringList {"p1.jpg", "p2.jpg"} << 2;
        // A status of 3 or 4 without any journal reads as accepted.
        QTest::newRow("status 3 without a journal") << 3 << QString() << "accepted" << none << 0;
        QTest::newRow("status 4 without a journal") << 4 << QString() << "accepted" << none << 0;
        QTest::newRow("uploaded") << 3
                                  << json("{'stage': 'uploaded', 'fileNames': ['p1.jpg'], 'uploadReturnInfo': "
                                          "[{'UploadFileName': 'p1.jpg'}]}")
                                  << "uploaded" << QStringList {"p1.jpg"} << 1;
        QTest::newRow("posting") << 0 << json("{'stage': 'posting', 'fileNames': []}") << "posting" << none << 0;
        // An unknown stage is no record; status 3 then gives accepted.
        QTest::newRow("no record, status 3") << 3 << json("{'stage': 'flying', 'fileNames': []}") << "accepted"
                                             << none << 0;
        // Without fileNames the journal is no record, and status 0 gives none.
        QTest::newRow("no record, status 0") << 0 << json("{'stage': 'posting'}") << "none" << none << 0;
    }

    void journalReadFromTheFile()
    {
        QFETCH(int, status);
        QFETCH(QString, journal);
        QFETCH(QString, stage);
        QFETCH(QStringList, fileNames);
        QFETCH(int, entries);

        QVariantMap stored = application(QStringLiteral("a"), {}).toDictionary();
        stored.insert(QStringLiteral("treatyIndex"), qlonglong(1));
        stored.insert(QStringLiteral("status"), qlonglong(status));
        if (!journal.isEmpty())
            stored.insert(QStringLiteral("uploadJournal"), QJsonDocument::fromJson(journal.toUtf8()).toVariant());
        QVERIFY(PropertyList::write(storePath(), QVariantList {stored}));

        ApplicationStore store;
        const SubmissionRecord record = store.load().applications.value(0).journal;
        QCOMPARE(SubmissionRecord::stageName(record.stage), stage);
        QCOMPARE(record.fileNames, fileNames);
        QCOMPARE(record.uploadReturnInfo.size(), entries);
        // The same stage is read three ways: from load, from the application's journal, and
        // through journalIn on the raw element.
        QCOMPARE(ApplicationStore::journal(QStringLiteral("a"))->read().stage, record.stage);
        QCOMPARE(ApplicationStore::journalIn(rawElement(QStringLiteral("a"))).stage, record.stage);
    }

    // One application's journal as a submission writes it: the status goes with it in the same
    // write, a registration removes the application with its photographs, and clear() ends it.
    void journalOfOneApplication_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("write"); // a stage name; "clear" clears
        QTest::addColumn<int>("statusAfter"); // -1: removed with its photographs

        QTest::newRow("posting keeps 0") << 0 << "posting" << 0;
        QTest::newRow("posting keeps 1") << 1 << "posting" << 1;
        QTest::newRow("accepted gives 3") << 0 << "accepted" << 3;
        QTest::newRow("uploaded keeps 4") << 4 << "uploaded" << 4;
        // The photographs on the upload server: not "图片未上传" any more.
        QTest::newRow("uploaded gives 4") << 3 << "uploaded" << 4;
        QTest::newRow("accepted keeps 4") << 4 << "accepted" << 4;
        // Writing stage none takes status 3 back to 0.
        QTest::newRow("none takes 3 back") << 3 << "none" << 0;
        // Writing stage registered removes the application and p1.jpg.
        QTest::newRow("registered removes it") << 3 << "registered" << -1;
        QTest::newRow("cleared in doubt: only the journal goes") << 1 << "clear" << 1;
        // Clearing once accepted removes the application and its photograph.
        QTest::newRow("cleared once accepted: done, it goes") << 3 << "clear" << -1;
    }

    void journalOfOneApplication()
    {
        QFETCH(int, status);
        QFETCH(QString, write);
        QFETCH(int, statusAfter);

        ApplicationStore store;
        QVERIFY(save(store, QStringLiteral("a"), {QStringLiteral("p1.jpg")}).ok());
        QVERIFY(save(store, QStringLiteral("b"), {QStringLiteral("p2.jpg")}).ok());
        QVERIFY(store.setStatus({QStringLiteral("a")}, TreatyStatus(status)).ok());
        // Status 1 rows also post the text, so the journal is in doubt before the write.
        if (status == 1)
            QVERIFY(StoreTrial::textsPosted(store, {QStringLiteral("a")}).ok());
        // The journal object is bound to a alone; b must not be touched.
        const std::shared_ptr<SubmissionJournal> journal = ApplicationStore::journal(QStringLiteral("a"));
        SubmissionRecord record;
        record.fileNames = QStringList {QStringLiteral("p1.jpg")};
        if (write == QLatin1String("clear")) {
            journal->clear();
        } else {
            // The stage is parsed from its name through fromJson, whose new record is held in a
            // unique_ptr and deleted once its stage is read.
            record.stage = std::unique_ptr<SubmissionRecord>(SubmissionRecord::fromJson(
                                                                 {{"stage", write}, {"fileNames", QJsonArray()}}))
                               ->stage;
            QString error;
            QVERIFY2(journal->write(record, &error), qPrintable(error));
        }

        const QVariantMap raw = rawElement(QStringLiteral("a"));
        if (statusAfter < 0) {
            QVERIFY(raw.isEmpty());
            QVERIFY(!QFileInfo::exists(documentsFile("p1.jpg")));
            QCOMPARE(journal->read().stage, SubmissionRecord::Stage::None);
        } else {
            QCOMPARE(raw.value("status"), QVariant(qlonglong(statusAfter)));
            QVERIFY(QFileInfo::exists(documentsFile("p1.jpg")));
            if (write != QLatin1String("clear"))
                QCOMPARE(journal->read().stage, record.stage);
            else
                QCOMPARE(journal->read().stage, SubmissionRecord::Stage::None);
        }
        // b and its photograph are never touched.
        QCOMPARE(listing(store), statusAfter < 0 ? QStringLiteral("b2") : QStringLiteral("a1 b2"));
        QVERIFY(QFileInfo::exists(documentsFile("p2.jpg")));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestApplicationStore)
#include "tst_applicationstore.moc"
