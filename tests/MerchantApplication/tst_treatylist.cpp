// The saved applications' list over a real store file, without widgets: the status texts, ticks
// that belong to records and outlive reloads, what a deletion of ticked records leaves (the rest
// in order, their numbers kept, the deleted ones' photographs gone), and the deletions the store
// refuses.
#include "ApplicationStore.h"
#include "StoreHomeTest.h"
#include "StoreTestSupport.h"
#include "StoreTrial.h"
#include "CoreTestMain.h"
#include "PropertyList.h"
#include "TreatyListModel.h"

#include <QFileInfo>
#include <QSignalSpy>

using StoreTrial::application;

namespace {

QStringList ids(const TreatyListModel &model)
{
    QStringList out;
    for (const TreatyInfo &info : model.list())
        out << info.id() + QString::number(info.index().value_or(-1));
    return out;
}

// Stores applications "a", "b", ... each with one photograph "<id>.jpg".
void seed(const QString &letters)
{
    ApplicationStore store;
    for (const QChar letter : letters) {
        const QString id(letter);
        QVERIFY(StoreTrial::writePhoto(id + QStringLiteral(".jpg")));
        const StoreResult result = store.append(application(id, {id + QStringLiteral(".jpg")}));
        QVERIFY2(result.ok(), qPrintable(result.detail));
    }
}

void tick(TreatyListModel &model, const QStringList &recordIds)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (recordIds.contains(model.record(row).id()))
            model.setChecked(row, true);
}

bool photoExists(const QString &id)
{
    return QFileInfo::exists(Paths::documentFile(id + QStringLiteral(".jpg")));
}

// The result of a deletion the model asked the store's worker for.
StoreResult removed(TreatyListModel &model, const QStringList &recordIds)
{
    QSignalSpy spy(&model, &TreatyListModel::removed);
    model.remove(recordIds);
    if (spy.isEmpty() && !spy.wait(30000))
        return {StoreError::WriteFailed, {}, 0, {}, {}, QStringLiteral("no answer")};
    return spy.first().first().value<StoreResult>();
}

// The list as a worker reads it for the screen; the result it gave.
StoreResult refreshed(TreatyListModel &model)
{
    QSignalSpy spy(&model, &TreatyListModel::loaded);
    model.refresh();
    if (!spy.wait(30000))
        return {StoreError::WriteFailed, {}, 0, {}, {}, QStringLiteral("no answer")};
    return spy.first().first().value<StoreResult>();
}

} // namespace

class TestTreatyList : public StoreHomeTest
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        StoreHomeTest::init();
        StoreTrial::signIn();
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("since"); // "posted": its text sent without an answer; "edited": then edited
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << 0 << "" << "未处理";
        QTest::newRow("1") << 1 << "" << "处理失败";
        QTest::newRow("2") << 2 << "" << "信息不完整";
        QTest::newRow("3") << 3 << "" << "图片未上传";
        QTest::newRow("4") << 4 << "" << "图片未同步";
        QTest::newRow("a code of no status") << 9 << "" << "";
        // Whatever its status, the next upload asks before it sends the text again.
        QTest::newRow("in doubt") << 1 << "posted" << "上传待确认";
        QTest::newRow("in doubt, then edited") << 0 << "edited" << "上传待确认";
    }

    void statusTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, since);
        QFETCH(QString, shown);
        ApplicationStore store;
        QVERIFY(store.append(application(QStringLiteral("a"), {}, 0, TreatyStatus(status))).ok());
        if (!since.isEmpty())
            QVERIFY(StoreTrial::textsPosted(store, {QStringLiteral("a")}).ok());
        if (since == QLatin1String("edited"))
            QVERIFY(store.replace(application(QStringLiteral("a"), {}, 0, TreatyStatus::Incomplete)).ok());
        TreatyListModel model;
        QVERIFY(model.reload().ok());
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0);
        QCOMPARE(row.data(TreatyRows::StatusRole).toString(), shown);
        QCOMPARE(model.isInDoubt(0), !since.isEmpty());
        QCOMPARE(row.data(TreatyRows::NameRole).toString(), application(QStringLiteral("a"), {}).merName.toString());
        QCOMPARE(row.data(TreatyRows::TimeRole).toString(), QStringLiteral("2026/12/14 09:00:00"));
        QCOMPARE(row.data(TreatyRows::CheckedRole).toBool(), false);
    }

    void emptyStores_data()
    {
        QTest::addColumn<bool>("offThread");
        QTest::newRow("read here") << false;
        QTest::newRow("read on a worker") << true;
    }

    // A missing file is an empty list; a file that is no store is set aside and said so, also
    // when a worker found it (the store sees to it).
    void emptyStores()
    {
        QFETCH(bool, offThread);
        TreatyListModel model;
        QList<StoreResult> loaded;
        connect(&model, &TreatyListModel::loaded, this, [&](const StoreResult &result) { loaded << result; });
        const auto read = [&]() -> StoreError {
            if (!offThread)
                return model.reload().error;
            loaded.clear();
            model.refresh();
            if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 10000))
                return StoreError::NotFound;
            return loaded.constLast().error;
        };
        QCOMPARE(read(), StoreError::None);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(StoreTest::writeBytes(ApplicationStore::filePath(), "not a property list"));
        QCOMPARE(read(), StoreError::CorruptKeptAside);
        QCOMPARE(model.rowCount(), 0);
        // The file set aside is a change of the store, read again: nothing.
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.rowCount(), 0);
    }

    // Ticks go with the record: another store object's changes reload the list, and the records
    // still there keep theirs wherever they now stand.
    void ticksBelongToRecords()
    {
        seed(QStringLiteral("abcd"));
        TreatyListModel model;
        QVERIFY(model.reload().ok());
        tick(model, {QStringLiteral("b"), QStringLiteral("d")});
        ApplicationStore other;
        QVERIFY(other.removeByUser({QStringLiteral("a")}).ok());
        QVERIFY(StoreTrial::writePhoto(QStringLiteral("e.jpg")));
        QVERIFY(other.append(application(QStringLiteral("e"), {QStringLiteral("e.jpg")})).ok());
        // Read again off this thread.
        QVERIFY(model.isLoading());
        QTRY_COMPARE(ids(model), QStringList({"b2", "c3", "d4", "e5"}));
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.checkedIds(), QStringList({"b", "d"}));
        QVERIFY(model.index(0).data(TreatyRows::CheckedRole).toBool());
        QVERIFY(!model.index(1).data(TreatyRows::CheckedRole).toBool());
        QVERIFY(!model.index(3).data(TreatyRows::CheckedRole).toBool());
        model.toggle(0);
        QCOMPARE(model.checkedIds(), QStringList({"d"}));
    }

    void readOnAWorker_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<StoreError>("error");
        QTest::newRow("as the store writes it") << "stored" << StoreError::None;
        QTest::newRow("laid out by another writer") << "spaces" << StoreError::None;
        QTest::newRow("a text holding an item's end") << "cdata" << StoreError::None;
        QTest::newRow("left mid-deletion by an older version") << "pending" << StoreError::None;
        QTest::newRow("cut short") << "cut" << StoreError::CorruptKeptAside;
        QTest::newRow("an item that is no application") << "string item" << StoreError::CorruptKeptAside;
        QTest::newRow("no property list of either form") << "binary" << StoreError::CorruptKeptAside;
    }

    // What a worker reads of the file for the list: every stored application in order, each in a
    // row of its own, and nothing else (the element where an older version kept the photographs
    // still to delete is no application: those are deleted); a file that is no store is kept aside
    // and said so.
    void readOnAWorker()
    {
        QFETCH(QString, file);
        QFETCH(StoreError, error);
        seed(QStringLiteral("abcdef"));
        QVERIFY(StoreTrial::writePhoto(QStringLiteral("left.jpg")));
        QByteArray bytes = StoreTest::fileBytes(ApplicationStore::filePath());
        // Just past the first application's line.
        QList<PropertyList::Span> items;
        QVERIFY(PropertyList::fromXml(bytes, nullptr, &items).ok());
        const qsizetype firstItem = bytes.indexOf('\n', items.first().to) + 1;
        QString nameOfB = application(QStringLiteral("b"), {}).merName.toString();
        if (file == "spaces") {
            bytes.replace('\t', "  ");
        } else if (file == "cdata") {
            const QByteArray name = application(QStringLiteral("b"), {}).merName.toString().toUtf8();
            bytes.replace(QByteArray("<string>" + name + "</string>"),
                          QByteArray("<string><![CDATA[" + name + "\n\t</dict>\n]]></string>"));
            QVERIFY(bytes.contains("CDATA"));
            nameOfB += QStringLiteral("\n\t</dict>\n");
        } else if (file == "cut") {
            bytes.truncate(bytes.size() - 40);
        } else if (file == "string item") {
            bytes.insert(firstItem, "\t<string>b.jpg</string>\n");
        } else if (file == "pending") {
            bytes.insert(firstItem, "\t<dict>\n\t\t<key>photosToDelete</key>\n\t\t<array>\n"
                                    "\t\t\t<string>left.jpg</string>\n\t\t\t<string>b.jpg</string>\n"
                                    "\t\t</array>\n\t</dict>\n");
        } else if (file == "binary") {
            bytes = QByteArrayLiteral("bplist00") + bytes;
        }
        QVERIFY(StoreTest::writeBytes(ApplicationStore::filePath(), bytes));

        TreatyListModel model;
        QCOMPARE(refreshed(model).error, error);
        if (error != StoreError::None) {
            QCOMPARE(model.rowCount(), 0);
            return;
        }
        QCOMPARE(ids(model), QStringList({"a1", "b2", "c3", "d4", "e5", "f6"}));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString id = model.record(row).id();
            QCOMPARE(model.index(row).data(TreatyRows::NameRole).toString(),
                     id == QLatin1String("b") ? nameOfB : application(id, {}).merName.toString());
            QCOMPARE(model.index(row).data(TreatyRows::StatusRole).toString(), QStringLiteral("未处理"));
        }
        // What b names stays; the rest of what the older version left is deleted, and the file
        // no longer holds it.
        QCOMPARE(QFileInfo::exists(Paths::documentFile(QStringLiteral("left.jpg"))), file != "pending");
        QVERIFY(photoExists(QStringLiteral("b")));
        QVERIFY(!StoreTest::fileBytes(ApplicationStore::filePath()).contains("photosToDelete"));
    }

    void deleteTicked_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("two in the middle") << QStringList {"b", "d"} << QStringList {"a1", "c3", "e5"};
        QTest::newRow("first and last") << QStringList {"e", "a"} << QStringList {"b2", "c3", "d4"};
        QTest::newRow("all") << QStringList {"a", "b", "c", "d", "e"} << QStringList();
    }

    // The rest stay in order with their numbers; the deleted ones' photographs go with them.
    void deleteTicked()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, left);
        seed(QStringLiteral("abcde"));
        TreatyListModel model;
        QVERIFY(model.reload().ok());
        tick(model, ticked);
        const StoreResult result = removed(model, model.checkedIds());
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(ids(model), left);
        QVERIFY(model.checkedIds().isEmpty());
        ApplicationStore store;
        QCOMPARE(store.load().applications.size(), left.size());
        for (const QString &id : QStringList {"a", "b", "c", "d", "e"})
            QVERIFY2(photoExists(id) != ticked.contains(id), qPrintable(id));
    }

    // Nothing is written when nothing is ticked or a ticked record is being uploaded; the ticks stay.
    void deletionsRefused()
    {
        seed(QStringLiteral("abc"));
        TreatyListModel model;
        QVERIFY(model.reload().ok());
        const QByteArray before = StoreTest::fileBytes(ApplicationStore::filePath());
        StoreResult result = removed(model, model.checkedIds());
        QCOMPARE(result.error, StoreError::NotFound);
        QVERIFY(result.recordIds.isEmpty());

        tick(model, {QStringLiteral("a"), QStringLiteral("c")});
        {
            const ApplicationStore::Claim claim = ApplicationStore::claimForUpload({QStringLiteral("c")});
            QVERIFY(claim.result.ok());
            result = removed(model, model.checkedIds());
            QCOMPARE(result.error, StoreError::RecordInUpload);
            QCOMPARE(result.recordIds, QStringList {"c"});
        }
        QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), before);
        QCOMPARE(model.checkedIds(), QStringList({"a", "c"}));
        QVERIFY(photoExists(QStringLiteral("a")) && photoExists(QStringLiteral("c")));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestTreatyList)
#include "tst_treatylist.moc"
