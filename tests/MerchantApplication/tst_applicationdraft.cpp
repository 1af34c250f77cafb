// The application the collection form has open, without widgets, over a real store, Documents and
// journal: what saving writes into "TreatyInfo.plist", the order a correction is sent back with
// and the journal it is kept in, and a draft whose text the back end has refusing every change.
#include "ApplicationDraft.h"
#include "CoreTestMain.h"
#include "PhotoFileName.h"
#include "PropertyList.h"
#include "StoreHomeTest.h"
#include "StoreTestSupport.h"
#include "StoreTrial.h"
#include "SubmissionFixture.h"
#include "TreatyResend.h"
#include "TreatyReturnActions.h"
#include "UserRecord.h"

#include <QFileInfo>

using StoreTest::difference;

namespace {

const QDateTime DraftSavedAt(QDate(2026, 12, 14), QTime(21, 30, 5));
const QString ReturnedId = QStringLiteral("TH2025030011");
const MerInfo::Collector Collector {QStringLiteral("10231"), QStringLiteral("BU-7"), QStringLiteral("G-3"),
                                    QStringLiteral("1100")};

UserRecord draftUser()
{
    return UserRecord(QVariantMap {{QStringLiteral("userId"), QStringLiteral("10231")},
                                   {QStringLiteral("orgId"), QStringLiteral("1100")},
                                   {QStringLiteral("serverUrl"), QStringLiteral("https://upload.example/up")}});
}

QVariantMap draftBase()
{
    return {{QStringLiteral("merName"), QStringLiteral("京味轩餐饮")},
            {QStringLiteral("fProvinceID"), QStringLiteral("110000")},
            {QStringLiteral("fProvinceName"), QStringLiteral("北京市")},
            {QStringLiteral("fCityID"), QStringLiteral("110100")},
            {QStringLiteral("fCityName"), QStringLiteral("北京市")},
            {QStringLiteral("fDistrictID"), QStringLiteral("110108")},
            {QStringLiteral("fDistrictName"), QStringLiteral("海淀区")},
            {QStringLiteral("fAddress"), QStringLiteral("中关村大街")},
            {QStringLiteral("fDoorNum"), QStringLiteral("27号")},
            {QStringLiteral("people"), QStringLiteral("周建国")},
            {QStringLiteral("peoplePhone"), QStringLiteral("010-62510001")}};
}

QVariantMap terminal(const QString &serial)
{
    return {{QStringLiteral("terminalSN"), serial},
            {QStringLiteral("depositSN"), QStringLiteral("YJ-1")},
            {QStringLiteral("terminalServiceSN"), QStringLiteral("FW-1")}};
}

// What the base section shows of the draft, with the merchant's name typed anew.
QVariantMap renamed(const ApplicationDraft &draft, const QString &name)
{
    QVariantMap base = draft.shown(CollectSection::Base);
    base.insert(QStringLiteral("merName"), name);
    return base;
}

QString shownName(const ApplicationDraft &draft)
{
    return draft.shown(CollectSection::Base).value(QStringLiteral("merName")).toString();
}

// A photograph as the camera leaves it, taken into the draft.
QString take(ApplicationDraft &draft, const QString &name)
{
    if (!SubmissionFixture::writePhotos({name}) || !draft.editablePhotos())
        return {};
    draft.editablePhotos()->didTake(name, StoreTrial::Licence, StoreTrial::owner());
    return name;
}

QVariantList storedElements()
{
    return PropertyList::read(ApplicationStore::filePath()).value.toList();
}

// The returned application as the returned list hands it over.
TreatyInfo returned()
{
    TreatyInfo info;
    info.recordId = ReturnedId;
    info.submitDict = QVariantMap {
        {QStringLiteral("merInfo"), QVariantMap {{QStringLiteral("recordId"), ReturnedId},
                                                 {QStringLiteral("merName"), QStringLiteral("北京鲜果时光水果店")},
                                                 {QStringLiteral("fPerson"), QStringLiteral("李娜")}}},
        {QStringLiteral("merPhotoList"), QVariantList()}};
    return info;
}

// The re-send journal as a job leaves it at stage, having sent text and named files.
void writeJournal(SubmissionRecord::Stage stage, const QVariantMap &text, const QStringList &files)
{
    FileSubmissionJournal journal(TreatyResend::journalPath(ReturnedId));
    QVERIFY(journal.write(SubmissionFixture::leftAt(stage, TreatyReturnActions::updateMerchantInfo(draftUser()),
                                                    QStringLiteral("UPLOAD-1"), files, QVariantList {text})));
}

} // namespace

class TestApplicationDraft : public StoreHomeTest
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        StoreHomeTest::init();
        StoreTrial::signIn();
    }

    void saveWritesTheStore_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("later"); // written on the store's worker (saveLater)
        QTest::newRow("new, complete") << false << true << false;
        QTest::newRow("new, terminal serial empty") << false << false << false;
        QTest::newRow("stored, edited") << true << true << false;
        QTest::newRow("new, complete, on the worker") << false << true << true;
        QTest::newRow("stored, edited, on the worker") << true << true << true;
    }

    // The stored element is the collected record under the draft's id, with its status, names,
    // number and time; the photographs stay; a second save replaces rather than adds. On the
    // store's worker, the draft is the stored one only once the store's answer is in.
    void saveWritesTheStore()
    {
        QFETCH(bool, edit);
        QFETCH(bool, complete);
        QFETCH(bool, later);
        const auto save = [this, later](ApplicationDraft &saving, const CollectRecord::Collected &collected) {
            if (!later)
                return saving.save(collected, DraftSavedAt);
            const OperatingFlag before = saving.flag();
            std::optional<StoreResult> answer;
            saving.saveLater(this, collected, DraftSavedAt, [&answer](const StoreResult &result) { answer = result; });
            if (answer || saving.flag() != before)
                return StoreResult {StoreError::WriteFailed, {}, 0, {}, {}, QStringLiteral("answered before the store wrote")};
            if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000))
                return StoreResult {StoreError::WriteFailed, {}, 0, {}, {}, QStringLiteral("no answer")};
            return *answer;
        };
        QString id = QStringLiteral("0B6E7E57-5A1E-4E0C-9C41-5F1D2A7B3C99");
        if (edit) {
            QVERIFY(SubmissionFixture::writePhotos({QStringLiteral("old.jpg")}));
            ApplicationStore store;
            QVERIFY(store.append(StoreTrial::application(QStringLiteral("FIRST"), {})).ok());
            QVERIFY(store.append(StoreTrial::application(id, {QStringLiteral("old.jpg")})).ok());
        }
        std::optional<ApplicationDraft> draft
            = edit ? ApplicationDraft::openStored(id) : std::optional(ApplicationDraft::newApplication(id));
        QVERIFY(draft);
        QCOMPARE(draft->flag(), edit ? OperatingFlag::Edit : OperatingFlag::New);
        QVERIFY(!draft->isLocked());
        const QString photo = take(*draft, QStringLiteral("20261214213005.jpg"));
        QVERIFY(!photo.isEmpty());

        ApplicationDraft::Sections sections {draftBase(), std::nullopt,
                                             terminal(complete ? QStringLiteral("N6NL001") : QString()), true};
        const CollectRecord::Collected collected = draft->collect(sections, Collector, DraftSavedAt);
        QCOMPARE(collected.missing, complete ? QStringList() : QStringList {QStringLiteral("merInfo.terminalSN")});
        QVERIFY(save(*draft, collected).ok());

        const QVariantList elements = storedElements();
        QCOMPARE(elements.size(), edit ? 2 : 1);
        const QVariantMap expected {
            {QStringLiteral("treatyIndex"), qlonglong(edit ? 2 : 1)},
            {QStringLiteral("merName"), QStringLiteral("京味轩餐饮")},
            {QStringLiteral("compareTime"), QStringLiteral("2026/12/14 21:30:05")},
            {QStringLiteral("people"), QStringLiteral("周建国")},
            {QStringLiteral("recordId"), id},
            {QStringLiteral("status"), qlonglong(complete ? 0 : 2)},
            {QStringLiteral("submitDict"), collected.merCollectDict},
            // Who saved it, the signed-in user.
            {QStringLiteral("collector"),
             QVariantMap {{QStringLiteral("userId"), QStringLiteral("10231")}, {QStringLiteral("orgId"), QStringLiteral("1100")}}},
        };
        QVariantMap element = elements.last().toMap();
        QCOMPARE(difference(expected, element), QString());
        const QVariantList photos = element.value("submitDict").toMap().value("merPhotoList").toList();
        QCOMPARE(photos.size(), edit ? 2 : 1);
        QCOMPARE(photos.last().toMap().value("filePath").toString(), photo);
        QCOMPARE(photos.last().toMap().value("recordId").toString(), id);
        QVERIFY(StoreTrial::inDocuments(photo));

        // Saved once, the draft is the stored application: a second save replaces it.
        QCOMPARE(draft->flag(), OperatingFlag::Edit);
        QVERIFY(save(*draft, draft->collect(sections, Collector, DraftSavedAt)).ok());
        QCOMPARE(storedElements().size(), edit ? 2 : 1);
        // Nothing taken since the save is left to delete.
        QCOMPARE(draft->abandon(), QStringList());
        QVERIFY(StoreTrial::inDocuments(photo));
    }

    void openStoredThatIsGone()
    {
        StoreResult result;
        QVERIFY(!ApplicationDraft::openStored(QStringLiteral("GONE"), &result));
        QCOMPARE(result.error, StoreError::NotFound);
    }

    // A correction is sent as the collected record, in a one-element array, to the back end's
    // update action, its photographs in the order taken, its journal under the "protocolId".
    void correctionOrder()
    {
        ApplicationDraft draft = ApplicationDraft::correction(returned());
        QCOMPARE(draft.flag(), OperatingFlag::Returned);
        QCOMPARE(draft.recordId(), ReturnedId);
        QVERIFY(!draft.isLocked());
        QCOMPARE(shownName(draft), QStringLiteral("北京鲜果时光水果店"));
        const QStringList photos {take(draft, QStringLiteral("a.jpg")), take(draft, QStringLiteral("b.jpg"))};
        const CollectRecord::Collected collected = draft.collect(
            {renamed(draft, QStringLiteral("北京鲜果时光水果店（改）")), std::nullopt, std::nullopt, true}, Collector, DraftSavedAt);

        const SubmissionJob::Order order = draft.resendOrder(collected, 1, draftUser());
        QCOMPARE(order.text.path, TreatyReturnActions::updateMerchantInfo(draftUser()));
        QCOMPARE(difference(QVariantList {collected.merCollectDict}, order.text.body), QString());
        const QVariantMap merInfo = collected.merCollectDict.value("merInfo").toMap();
        QCOMPARE(merInfo.value("merName").toString(), QStringLiteral("北京鲜果时光水果店（改）"));
        // What the form does not show stays as the back office sent it.
        QCOMPARE(merInfo.value("fPerson").toString(), QStringLiteral("李娜"));
        QCOMPARE(order.fileNames, photos);
        QCOMPARE(order.uploadType, 1);
        QCOMPARE(order.journal->identity(), TreatyResend::journalPath(ReturnedId));
        QCOMPARE(draft.journalPath(), TreatyResend::journalPath(ReturnedId));
        // A correction is never stored on the device.
        QCOMPARE(draft.save(collected, DraftSavedAt).error, StoreError::RecordInUpload);
        QVERIFY(!QFileInfo::exists(ApplicationStore::filePath()));
    }

    void journalLocks_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("locked");
        QTest::newRow("no journal") << int(SubmissionRecord::Stage::None) << false;
        // In doubt: the user's next send posts the text again, with the changes.
        QTest::newRow("text on its way") << int(SubmissionRecord::Stage::Posting) << false;
        QTest::newRow("text accepted") << int(SubmissionRecord::Stage::Accepted) << true;
        QTest::newRow("photographs uploaded") << int(SubmissionRecord::Stage::Uploaded) << true;
    }

    // Once the journal says the back end took the text, the draft is that text: no field or
    // photograph changes, the order sends only what the journal owes, leaving deletes none of
    // the journal's files. Before, the draft takes every change.
    void journalLocks()
    {
        QFETCH(int, stage);
        QFETCH(bool, locked);
        QVERIFY(SubmissionFixture::writePhotos({QStringLiteral("sent.jpg")}));
        const QVariantMap sentText {
            {QStringLiteral("merInfo"), QVariantMap {{QStringLiteral("recordId"), ReturnedId},
                                                     {QStringLiteral("merName"), QStringLiteral("已提交的名称")}}},
            {QStringLiteral("merPhotoList"),
             QVariantList {QVariantMap {{QStringLiteral("filePath"), QStringLiteral("sent.jpg")}}}}};
        if (stage != int(SubmissionRecord::Stage::None))
            writeJournal(SubmissionRecord::Stage(stage), sentText, {QStringLiteral("sent.jpg")});

        ApplicationDraft draft = ApplicationDraft::correction(returned());
        QCOMPARE(draft.isLocked(), locked);
        QCOMPARE(draft.editablePhotos() == nullptr, locked);
        QCOMPARE(shownName(draft), locked ? QStringLiteral("已提交的名称") : QStringLiteral("北京鲜果时光水果店"));

        const CollectRecord::Collected collected = draft.collect(
            {renamed(draft, QStringLiteral("之后改的名称")), std::nullopt, std::nullopt, true}, Collector, DraftSavedAt);
        const QString name = collected.merCollectDict.value("merInfo").toMap().value("merName").toString();
        QCOMPARE(name, locked ? QStringLiteral("已提交的名称") : QStringLiteral("之后改的名称"));
        const SubmissionJob::Order order = draft.resendOrder(collected, 0, draftUser());
        QCOMPARE(difference(QVariantList {locked ? sentText : collected.merCollectDict}, order.text.body), QString());

        // Leaving never deletes a file the journal names, whatever the draft thought of it.
        if (!locked && stage != int(SubmissionRecord::Stage::None))
            take(draft, QStringLiteral("sent.jpg"));
        draft.abandon();
        QVERIFY(StoreTrial::inDocuments(QStringLiteral("sent.jpg")));
    }

    // The lock comes when the job's journal says so, mid-form: the draft becomes the text sent.
    void lockedWhileOpen()
    {
        ApplicationDraft draft = ApplicationDraft::correction(returned());
        const QString photo = take(draft, QStringLiteral("new.jpg"));
        const CollectRecord::Collected collected = draft.collect(
            {renamed(draft, QStringLiteral("改后的名称")), std::nullopt, std::nullopt, true}, Collector, DraftSavedAt);
        QVERIFY(!draft.refreshLock());
        writeJournal(SubmissionRecord::Stage::Accepted, collected.merCollectDict, {photo});
        QVERIFY(draft.refreshLock());
        QVERIFY(!draft.editablePhotos());
        QCOMPARE(shownName(draft), QStringLiteral("改后的名称"));
        QCOMPARE(draft.abandon(), QStringList());
        QVERIFY(StoreTrial::inDocuments(photo));
    }

    void journalNamesItsPhotographs_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("named");
        QTest::newRow("no journal") << int(SubmissionRecord::Stage::None) << false;
        QTest::newRow("text in doubt") << int(SubmissionRecord::Stage::Posting) << true;
        QTest::newRow("text accepted") << int(SubmissionRecord::Stage::Accepted) << true;
        QTest::newRow("photographs uploaded") << int(SubmissionRecord::Stage::Uploaded) << true;
    }

    // A text that is out (in doubt) or taken names its photographs: a new one never takes such a
    // name, even once its file has gone, and takes the next free one; any other name is free.
    void journalNamesItsPhotographs()
    {
        QFETCH(int, stage);
        QFETCH(bool, named);
        const QDateTime taken(QDate(2026, 12, 14), QTime(21, 30, 5));
        const QString sent = PhotoFileName::formatTime(taken, QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".jpg");
        if (stage != int(SubmissionRecord::Stage::None))
            writeJournal(SubmissionRecord::Stage(stage), returned().submitted(), {sent});
        const ApplicationDraft draft = ApplicationDraft::correction(returned());
        QCOMPARE(draft.journalNames(sent), named);
        QVERIFY(!draft.journalNames(QStringLiteral("20261214093006.jpg")));
        QVERIFY(!StoreTrial::inDocuments(sent));

        const auto inUse = [&draft](const QString &name) {
            return draft.photos().listsFile(name) || draft.journalNames(name);
        };
        QCOMPARE(PhotoFileName::unique(PhotoFileName::photographRule(), taken, inUse),
                 named ? QStringLiteral("20261214093005-1.jpg") : sent);
        QCOMPARE(PhotoFileName::unique(PhotoFileName::photographRule(), taken.addSecs(1), inUse),
                 QStringLiteral("20261214093006.jpg"));
    }

    void storedDeliveredLocks_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("locked");
        QTest::newRow("untreated") << int(TreatyStatus::Untreated) << false;
        QTest::newRow("incomplete") << int(TreatyStatus::Incomplete) << false;
        QTest::newRow("refused") << int(TreatyStatus::Failed) << false;
        QTest::newRow("photographs not uploaded") << int(TreatyStatus::PhotosNotUploaded) << true;
        QTest::newRow("photographs not registered") << int(TreatyStatus::PhotosNotSynced) << true;
    }

    // A stored application whose text the bulk upload delivered is never written from the form:
    // a write would start its upload afresh and post its text a second time.
    void storedDeliveredLocks()
    {
        QFETCH(int, status);
        QFETCH(bool, locked);
        const QString id = QStringLiteral("STORED");
        QVERIFY(SubmissionFixture::writePhotos({QStringLiteral("stored.jpg")}));
        ApplicationStore store;
        QVERIFY(store.append(StoreTrial::application(id, {QStringLiteral("stored.jpg")}, 0, TreatyStatus(status))).ok());
        const QByteArray before = StoreTest::fileBytes(ApplicationStore::filePath());

        std::optional<ApplicationDraft> draft = ApplicationDraft::openStored(id);
        QVERIFY(draft);
        QCOMPARE(draft->isLocked(), locked);
        const StoreResult saved = draft->save(
            draft->collect({renamed(*draft, QStringLiteral("之后改的名称")), std::nullopt, std::nullopt, true}, Collector,
                           DraftSavedAt),
            DraftSavedAt);
        QCOMPARE(saved.ok(), !locked);
        if (locked)
            QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), before);
        QVERIFY(StoreTrial::inDocuments(QStringLiteral("stored.jpg")));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestApplicationDraft)
#include "tst_applicationdraft.moc"
