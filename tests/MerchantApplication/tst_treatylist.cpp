// The saved applications' list over a real store file, without widgets: the status texts, ticks
// that belong to records and outlive reloads, what a deletion of ticked records leaves (the rest
// in order, their numbers kept, the deleted ones' photographs gone), and the deletions the store
// refuses.
#include "ApplicationStore.h"
#include "StoreHomeTest.h"
#include "StoreTestSupport.h"
#include "StoreTrial.h"
#include "CoreTestMain.h"
#include "TreatyListModel.h"

#include <QFileInfo>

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

} // namespace

class TestTreatyList : public StoreHomeTest
{
    Q_OBJECT

private Q_SLOTS:
    void statusTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << 0 << "未处理";
        QTest::newRow("1") << 1 << "处理失败";
        QTest::newRow("2") << 2 << "信息不完整";
        QTest::newRow("3") << 3 << "图片未上传";
        QTest::newRow("4") << 4 << "图片未同步";
        QTest::newRow("a code of no status") << 9 << "";
    }

    void statusTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, shown);
        ApplicationStore store;
        QVERIFY(store.append(application(QStringLiteral("a"), {}, 0, TreatyStatus(status))).ok());
        TreatyListModel model;
        QVERIFY(model.reload().ok());
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0);
        QCOMPARE(row.data(TreatyRows::StatusRole).toString(), shown);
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
        QTest::addColumn<bool>("storeMustRead");
        QTest::newRow("as the store writes it") << "stored" << false;
        QTest::newRow("laid out by another writer") << "spaces" << false;
        QTest::newRow("a text holding an item's end") << "cdata" << false;
        QTest::newRow("cut short") << "cut" << true;
        QTest::newRow("an item that is no application") << "string item" << true;
        QTest::newRow("deletions left over") << "pending" << true;
        QTest::newRow("binary") << "binary" << true;
    }

    // What a worker reads of the file, a small piece at a time where the store wrote it: the
    // store's own list, or the store left to read it where it must see to the file itself.
    void readOnAWorker()
    {
        QFETCH(QString, file);
        QFETCH(bool, storeMustRead);
        seed(QStringLiteral("abcdef"));
        QByteArray bytes = StoreTest::fileBytes(ApplicationStore::filePath());
        const QByteArray firstEnd("\n\t</dict>\n");
        const qsizetype firstItem = bytes.indexOf(firstEnd) + firstEnd.size();
        if (file == "spaces") {
            bytes.replace('\t', "  ");
        } else if (file == "cdata") {
            const QByteArray name = application(QStringLiteral("b"), {}).merName.toString().toUtf8();
            bytes.replace(QByteArray("<string>" + name + "</string>"),
                          QByteArray("<string><![CDATA[" + name + "\n\t</dict>\n]]></string>"));
            QVERIFY(bytes.contains("CDATA"));
        } else if (file == "cut") {
            bytes.truncate(bytes.size() - 40);
        } else if (file == "string item") {
            bytes.insert(firstItem, "\t<string>b.jpg</string>\n");
        } else if (file == "pending") {
            bytes.insert(firstItem, "\t<dict>\n\t\t<key>photosToDelete</key>\n\t\t<array/>\n\t</dict>\n");
        } else if (file == "binary") {
            bytes = QByteArrayLiteral("bplist00") + bytes;
        }
        QVERIFY(StoreTest::writeBytes(ApplicationStore::filePath(), bytes));
        const TreatyListModel::ListRead read = TreatyListModel::readList(ApplicationStore::filePath(), 64);
        QCOMPARE(read.needsStore, storeMustRead);
        if (storeMustRead)
            return;
        ApplicationStore store;
        const StoreContents listed = store.list();
        QVERIFY(listed.result.ok());
        QCOMPARE(read.rows.size(), listed.applications.size());
        for (qsizetype i = 0; i < read.rows.size(); ++i) {
            TreatyInfo expected = listed.applications.at(i).info;
            expected.submitDict.clear();
            QCOMPARE(read.rows.at(i).toDictionary(), expected.toDictionary());
        }
        QCOMPARE(TreatyListModel::readList(ApplicationStore::filePath()).rows.size(), read.rows.size());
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
        const StoreResult result = model.removeChecked();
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
        StoreResult result = model.removeChecked();
        QCOMPARE(result.error, StoreError::NotFound);
        QVERIFY(result.recordIds.isEmpty());

        tick(model, {QStringLiteral("a"), QStringLiteral("c")});
        {
            const ApplicationStore::Claim claim = ApplicationStore::claimForUpload({QStringLiteral("c")});
            QVERIFY(claim.result.ok());
            result = model.removeChecked();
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
