// The collection form's photographs through the real widgets against the in-process back end with
// the demo data: from the home tile a new application with two photographs is saved and appears in
// the saved list; opened again, a retake that is then abandoned leaves the store and its files as
// they were; leaving a new application deletes what it took. The document types' request with the
// photo entry's ids, and the form kept when the types are refused, do not come or are no list.
#include "ApplicationStore.h"
#include "BatchTrial.h"
#include "CollectFormPhotos.h"
#include "CollectPhotos.h"
#include "CollectTexts.h"
#include "CollectViewController.h"
#include "DIYButton.h"
#include "DIYTextField.h"
#include "HomeViewController.h"
#include "MerPhoto.h"
#include "MerPhotoView.h"
#include "MerchantApplicationScreenTest.h"
#include "NavigationController.h"
#include "PhotoOwner.h"
#include "PhotoTestSupport.h"
#include "PhotoViewController.h"
#include "ResentUpload.h"
#include "RowTable.h"
#include "StoreTestSupport.h"
#include "SubmissionFixture.h"
#include "TestMain.h"
#include "TreatyListModel.h"
#include "TreatyResend.h"
#include "TreatyReturnActions.h"
#include "TreatyViewController.h"
#include "UiHelpers.h"
#include "UserRecord.h"
#include "Window.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPushButton>
#include <QSet>

namespace {

// The stored application with this id, whole; an empty one when none is stored.
TreatyInfo storedWhole(const QString &recordId)
{
    // The store is asked for this one id; if the loaded contents hold no application, a default
    // TreatyInfo comes back, so callers can compare its photo names with a list without a null
    // check.
    ApplicationStore store;
    const StoreContents contents = store.load({recordId});
    return contents.applications.isEmpty() ? TreatyInfo() : contents.applications.first().info;
}

// Reads a photograph's bytes by its bare file name in the documents directory, so a test can
// compare one file before and after a step.
QByteArray fileBytes(const QString &name)
{
    return StoreTest::fileBytes(Paths::documentFile(name));
}

// Lists only the .jpg files directly in the documents directory, sorted by name, so the count and
// the comparisons below do not depend on directory order.
QStringList photoFiles()
{
    return QDir(Paths::documents()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

} // namespace

using namespace MerchantApplicationAnswers;

class TestCollectPhotos : public MerchantApplicationScreenTest
{
    Q_OBJECT

public:
    // Every test here runs the whole app against the demo back end, so the document types, the
    // user id and the template the assertions expect come from the demo data.
    TestCollectPhotos() : MerchantApplicationScreenTest(BackEnd::Demo, Scenes::WholeApp) { }

private:
    // Installed as the ImagePicker source in init; each picker the app opens is handed out by
    // nextPicker, so a test can finish it with a picture of its choosing.
    std::shared_ptr<PhotoTest::ScriptedCamera> m_camera;
    // A QPointer reads null instead of dangling if the controller is destroyed; it is filled by
    // ScreenStack::showHome or ScreenStack::push.
    QPointer<NavigationController> m_navi;

    // Polls until the top view controller casts to T; when QTest::qWaitFor times out (five seconds
    // by default) it returns null, so every caller must check the result.
    template<typename T> T *top()
    {
        T *screen = nullptr;
        if (!QTest::qWaitFor([&] { return (screen = qobject_cast<T *>(m_navi->topViewController())) != nullptr; }))
            return nullptr;
        return screen;
    }

    // Shows the home screen and taps its collection tile; returns the list screen once it is on
    // top, or null if the home screen or the list never appears.
    TreatyViewController *openList()
    {
        HomeViewController *home = ScreenStack::showHome(&m_navi);
        if (!home)
            return nullptr;
        UiTest::tap(home->treatyCollectBtn());
        return top<TreatyViewController>();
    }

    bool toPhotos(CollectViewController *form) { return CollectFormPhotos::toPhotos(form); }

    PhotoView *strip(CollectViewController *form, int index) { return form->photoView()->photoViews().value(index); }

    // Each take goes through the shared scripted camera; a different colour per call makes the
    // pictures differ, and the callers check that each take yields a new name.
    QString take(PhotoView *strip, const QColor &color) { return CollectFormPhotos::take(*m_camera, strip, color); }

    // Retakes the photograph of a filled slot with the camera; the slot's name afterwards.
    QString retake(PhotoSlot *slot, const QColor &color)
    {
        // Tapping a filled slot opens the photo viewer rather than the camera; the retake button
        // inside it is what asks the camera.
        UiTest::tap(slot);
        auto *viewer = top<PhotoViewController>();
        if (!viewer)
            return {};
        UiTest::tap(UiTest::find<QPushButton>(viewer, QStringLiteral("retakeButton")));
        ImagePicker *picker = m_camera->nextPicker();
        if (!picker)
            return {};
        // The retake is finished with a 640×480 picture; the slot's name is read only after the
        // form is back on top, and an empty result marks any step that did not happen.
        picker->finishPicking(PhotoTest::picture(QSize(640, 480), color));
        if (!top<CollectViewController>())
            return {};
        return slot->text();
    }

    // The back button, and "放弃" to its question: the photographs changed.
    void leave()
    {
        // The back button is looked up anywhere in the window, because it belongs to the
        // navigation bar rather than to the form.
        UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "rebackBtn"));
        QTRY_VERIFY(UiTest::openAlert(QStringLiteral("尚未保存")));
        QVERIFY(UiTest::tapAlertButton(QStringLiteral("尚未保存"), QStringLiteral("放弃")));
    }

    void saveForm(CollectViewController *form)
    {
        // The submit button only reads "完成采集" on the last segment; with five template entries,
        // last is 4 and that segment's centre is tapped.
        const int last = int(form->templateList().size()) - 1;
        UiTest::tapAt(form->segmentedControl(), form->segmentedControl()->segmentRect(last).center());
        QTRY_COMPARE(form->submitBtn()->text(), QStringLiteral("完成采集"));
        UiTest::tap(form->submitBtn());
    }

private Q_SLOTS:
    void init()
    {
        MerchantApplicationScreenTest::init();
        // The documents directory is wiped and recreated before each test, so photoFiles sees only
        // this test's pictures and no file left by a previous test.
        QDir(Paths::documents()).removeRecursively();
        QDir().mkpath(Paths::documents());
        m_camera = std::make_shared<PhotoTest::ScriptedCamera>();
        ImagePicker::setSource(m_camera);
    }

    void cleanup()
    {
        MerchantApplicationScreenTest::cleanup();
        // The picker source is cleared after the base cleanup has closed the screens; a nonzero
        // observation count would mean some photo view outlived its test.
        ImagePicker::setSource(nullptr);
        QCOMPARE(PhotoNotifications::observationCount(), 0);
    }

    // Home tile, 新增, two photographs, save: the list shows it with both files; opened again, a
    // retake left by the back button changes neither the store nor a file.
    void newApplicationThenAbandonedRetake()
    {
        TreatyViewController *list = openList();
        QVERIFY(list);
        // The demo data starts with no saved application, so the row checked later is the one this
        // test saves.
        QCOMPARE(list->model()->rowCount(), 0);
        UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "addTreatyButton"));
        auto *form = top<CollectViewController>();
        QVERIFY(toPhotos(form));
        // Going to the photos makes the form ask for the document types; the test expects actionId
        // 12, templetVersion 4 and the demo user's id 10231 in the query.
        const auto request = m_backend->waitForRequest(DocumentsAction);
        QVERIFY(request);
        QCOMPARE(request->queryValue("actionId"), QStringLiteral("12"));
        QCOMPARE(request->queryValue("templetVersion"), QStringLiteral("4"));
        QCOMPARE(request->queryValue("userId"), QStringLiteral("10231"));

        // Strip 4 exists only once all five types have arrived; until a photograph is taken, its
        // title carries the required-field asterisk.
        QTRY_VERIFY(strip(form, 4) && strip(form, 4)->titleLable()->text().contains(QStringLiteral("*")));
        const QString licence = take(strip(form, 0), Qt::darkBlue);
        QVERIFY(!licence.isEmpty());
        // One photograph is all the application needs: no type is marked any more.
        QTRY_COMPARE(strip(form, 4)->titleLable()->text(), QStringLiteral("结算账户证明"));
        // The second picture also goes into strip 0, so one type holds two photographs, and its
        // name must differ from the first's.
        const QString second = take(strip(form, 0), Qt::darkRed);
        QVERIFY(!second.isEmpty() && second != licence);
        saveForm(form);

        // Saving pops back to the list, which must then show the new row.
        QTRY_COMPARE(m_navi->topViewController(), list);
        QTRY_COMPARE(list->model()->rowCount(), 1);
        // The list shows a row's columns; the stored application holds its photographs.
        const TreatyInfo stored = storedWhole(list->model()->record(0).id());
        QCOMPARE(stored.photoNames(), QStringList({licence, second}));
        // Each photograph's record: its document type, the application and the user.
        const QVariantMap record = stored.submitted().value("merPhotoList").toList().first().toMap();
        QCOMPARE(record.value("typeId").toString(), QStringLiteral("501"));
        QCOMPARE(record.value("typeName").toString(), QStringLiteral("营业执照"));
        QCOMPARE(record.value("branchTypeId").toString(), QStringLiteral("B501"));
        QCOMPARE(record.value("recordId").toString(), stored.id());
        QCOMPARE(record.value("userId").toString(), QStringLiteral("10231"));
        QCOMPARE(record.value("orgTypeId").toString(), QStringLiteral("1100"));
        QCOMPARE(record.value("fileTypeName").toString(), QStringLiteral("图片"));
        // Snapshots of the store file and both pictures, taken before reopening, are what the
        // abandoned retake must leave byte for byte.
        const QByteArray storeBefore = StoreTest::fileBytes(ApplicationStore::filePath());
        const QByteArray licenceBytes = fileBytes(licence);
        const QByteArray secondBytes = fileBytes(second);
        QVERIFY(!licenceBytes.isEmpty() && !secondBytes.isEmpty());

        RowTable *table = list->tableView();
        const QRect row = table->visualRect(table->model()->index(0, 0));
        // Tapping the first row's centre reopens the saved application; operatingFlag 1 is the
        // stored case.
        UiTest::tapAt(table->viewport(), QPoint(row.center().x(), row.center().y()));
        form = top<CollectViewController>();
        QVERIFY(form);
        QCOMPARE(form->operatingFlag(), 1);
        QVERIFY(toPhotos(form));
        PhotoSlot *slot = strip(form, 0)->slotButtons().first();
        QTRY_COMPARE(slot->text(), licence);
        // The retake writes a new file under a new name, while the licence's file keeps its bytes
        // until the form is left.
        const QString retaken = retake(slot, Qt::darkGreen);
        QVERIFY(!retaken.isEmpty() && retaken != licence);
        QVERIFY(QFileInfo::exists(Paths::documentFile(retaken)));
        QCOMPARE(fileBytes(licence), licenceBytes);

        leave();
        QTRY_COMPARE(m_navi->topViewController(), list);
        QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), storeBefore);
        QCOMPARE(fileBytes(licence), licenceBytes);
        QCOMPARE(fileBytes(second), secondBytes);
        const QStringList files = photoFiles();
        // Compared as a set of exactly the two saved names, which also proves the retaken file was
        // deleted on leaving.
        QCOMPARE(QSet<QString>(files.cbegin(), files.cend()), QSet<QString>({licence, second}));
        QCOMPARE(storedWhole(list->model()->record(0).id()).photoNames(), QStringList({licence, second}));
    }

    // While the application has no photograph its document types are marked as the required
    // fields are; saved so, the form names them and marks them, and one photograph of any type
    // is enough to clear every mark.
    void photographsStillRequired()
    {
        TreatyViewController *list = openList();
        QVERIFY(list);
        UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "addTreatyButton"));
        auto *form = top<CollectViewController>();
        QVERIFY(toPhotos(form));
        // All five strips must be there before the titles are read, or the loops below would check
        // fewer.
        QTRY_COMPARE(form->photoView()->photoViews().size(), 5);
        const auto titles = [&form] {
            QStringList titles;
            for (PhotoView *strip : form->photoView()->photoViews())
                titles << strip->titleLable()->text();
            return titles;
        };
        // The mark is a red asterisk span; before any save, no title is bold, and each of the five
        // is marked.
        const QString asterisk = QStringLiteral("<span style='color:#d0021b'>*</span> ");
        QCOMPARE(titles().first(), asterisk + QStringLiteral("营业执照"));
        for (const QString &title : titles())
            QVERIFY2(title.startsWith(asterisk) && !title.contains("<b>"), qPrintable(title));

        saveForm(form);
        // Saving an incomplete application shows the HUD that lists every missing field, the
        // photographs with all five types named; after it, every title is also bold.
        QVERIFY(UiTest::waitForHudText(
            QStringLiteral("已保存，信息不完整。未填写：商户名称、街道、门牌号、联系人、联系电话、申请人、申请台数、机具类型、行业大类、"
                           "行业小类、商户类型、商户费率、其他费率、照片（至少一张：营业执照、法人身份证、门头照、经营场所照、结算账户证明）、终端序列号、押金单号、服务协议号")));
        for (const QString &title : titles())
            QVERIFY2(title.startsWith(asterisk) && title.contains("<b>"), qPrintable(title));
        QTRY_COMPARE(m_navi->topViewController(), list);

        QTRY_COMPARE(list->model()->rowCount(), 1);
        RowTable *table = list->tableView();
        const QRect row = table->visualRect(table->model()->index(0, 0));
        // Reopened from the list, the titles stay marked and bold, so the marks follow the saved
        // state and not just the last save.
        UiTest::tapAt(table->viewport(), row.center());
        form = top<CollectViewController>();
        QVERIFY(toPhotos(form));
        QTRY_COMPARE(form->photoView()->photoViews().size(), 5);
        for (const QString &title : titles())
            QVERIFY2(title.startsWith(asterisk) && title.contains("<b>"), qPrintable(title));
        // One picture in strip 2 alone clears every mark: all five titles become the plain type
        // names.
        QVERIFY(!take(strip(form, 2), Qt::darkBlue).isEmpty());
        QTRY_COMPARE(titles(), (QStringList {"营业执照", "法人身份证", "门头照", "经营场所照", "结算账户证明"}));
    }

    void retakeWhatWentMissing_data()
    {
        // True takes the returned path (a journal left at the Accepted stage); false takes a
        // stored application with its photos not uploaded.
        QTest::addColumn<bool>("returned");
        QTest::newRow("returned, its text accepted") << true;
        QTest::newRow("stored, its text delivered") << false;
    }

    // An application the back end has, whose photograph's file has gone: the form stays locked
    // but for that one photograph, taken again under its own name into its type's empty slot;
    // then what is owed finishes without the text going again (协议上传 for a returned one, the
    // bulk upload for a stored one).
    void retakeWhatWentMissing()
    {
        QFETCH(bool, returned);
        const QString id = returned ? QStringLiteral("TH2025030011") : QStringLiteral("0B6E7E57-5A1E-4E0C-9C41-5F1D2A7B3C99");
        // Both names are what the back end was told; only the first file will be deleted, and the
        // retake must bring it back under the same name.
        const QString gone = QStringLiteral("20250303091501.jpg");
        const QString kept = QStringLiteral("20250303091502.jpg");
        const QVariantMap licence {{"documentTypeId", "501"}, {"documentTypeName", "营业执照"}, {"branchDocumentTypeId", "B501"}};
        const QVariantMap shopFront {{"documentTypeId", "503"}, {"documentTypeName", "门头照"}, {"branchDocumentTypeId", "B503"}};
        // The owner carries organisation 1100, user 10231 and the in-process server's upload URL
        // into each photo record.
        const MerPhoto::Owner owner {QStringLiteral("1100"), QStringLiteral("10231"), m_backend->server().uploadUrl()};
        const QVariantMap text {
            {"merInfo", QVariantMap {{"recordId", id}, {"merName", "北京鲜果时光水果店"}, {"people", "陈静"}}},
            {"merPhotoList", QVariantList {MerPhoto::taken(id, licence, owner, gone).toDictionary(),
                                           MerPhoto::taken(id, shopFront, owner, kept).toDictionary()}}};
        // The upload addresses point at the in-process server, so every upload in this test lands
        // there and can be counted.
        QVERIFY(BatchTrial::storeUploadAddresses(m_backend->server().uploadUrl()));
        // Real pictures: a returned application's upload encodes them again.
        for (const QString &name : {gone, kept})
            QVERIFY(PhotoTest::picture(QSize(64, 48), Qt::darkCyan).save(Paths::documentFile(name), "JPEG", 50));
        CollectViewController *form = nullptr;
        if (returned) {
            FileSubmissionJournal journal(TreatyResend::journalPath(id));
            // The journal records that the text was accepted under UPLOAD-1 and that both files
            // are still owed; the form opens with the merInfo but an empty photo list.
            QVERIFY(journal.write(SubmissionFixture::leftAt(SubmissionRecord::Stage::Accepted,
                                                            TreatyReturnActions::updateMerchantInfo(UserRecord::stored()),
                                                            QStringLiteral("UPLOAD-1"), {gone, kept}, QVariantList {text})));
            TreatyInfo info;
            info.recordId = id;
            info.submitDict = QVariantMap {{"merInfo", text.value("merInfo")}, {"merPhotoList", QVariantList()}};
            form = new CollectViewController;
            form->openReturned(info);
            m_navi = ScreenStack::push(form);
        } else {
            ApplicationStore store;
            // The stored case appends the application as PhotosNotUploaded and opens it from the
            // list, as a user would.
            QVERIFY(store.append(TreatyInfo::collected(id, text, TreatyStatus::PhotosNotUploaded, QDateTime::currentDateTime()))
                        .ok());
            TreatyViewController *list = openList();
            QVERIFY(list);
            QTRY_COMPARE(list->model()->rowCount(), 1);
            const QRect row = list->tableView()->visualRect(list->tableView()->model()->index(0, 0));
            UiTest::tapAt(list->tableView()->viewport(), row.center());
            form = top<CollectViewController>();
        }
        // The file is removed after the form exists and before the store snapshot, so the retake
        // can later be shown to write nothing to the store.
        QVERIFY(QFile::remove(Paths::documentFile(gone)));
        const QByteArray storeBefore = StoreTest::fileBytes(ApplicationStore::filePath());
        QVERIFY(form);
        QTRY_VERIFY(form->draft() && form->segmentedControl());
        // The draft is locked, and the HUD shows the locked text with the retake hint as its
        // details.
        QVERIFY(form->draft()->isLocked());
        QVERIFY(UiTest::waitForHudText(ApplicationDraft::LockedText, 5000, form));
        QCOMPARE(form->waitHud()->detailsLabelText(), CollectTexts::RetakeHint);

        QVERIFY(toPhotos(form));
        // Only the licence's strip reports the lost file and asks for one retake; the shop front's
        // strip, whose file is kept, does not.
        QTRY_VERIFY(strip(form, 0)->titleLable()->text().contains(QStringLiteral("照片文件已丢失，请补拍 1 张")));
        QVERIFY(!strip(form, 2)->titleLable()->text().contains(QStringLiteral("丢失")));
        QTRY_VERIFY(!form->waitHud()->isShowing());
        // Another type's empty slot stays shut, and says why.
        UiTest::tap(strip(form, 1)->slotButtons().first());
        QVERIFY(UiTest::waitForHudText(CollectPhotos::RetakeOnlyText, 5000, form));
        QVERIFY(!PhotoTest::openSheet());
        QTRY_VERIFY(!form->waitHud()->isShowing());
        // The licence's slot takes it, under the name the back end was told.
        QCOMPARE(take(strip(form, 0), Qt::darkGreen), gone);
        QVERIFY(QFileInfo(Paths::documentFile(gone)).isFile());
        QTRY_VERIFY(!strip(form, 0)->titleLable()->text().contains(QStringLiteral("丢失")));
        // With nothing left to retake, the photo list must equal the one the test stored, and the
        // store file must be unchanged.
        QCOMPARE(form->draft()->photosToRetake(), QStringList());
        // Nothing else of it changed.
        QCOMPARE(form->draft()->photos().merPhotoList(), text.value("merPhotoList").toList());
        QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), storeBefore);

        if (returned) {
            // A returned application's last segment reads "协议上传"; choosing "内网" on the sheet
            // uploads, and the stack unwinds to one controller within 15 seconds.
            const int last = int(form->templateList().size()) - 1;
            UiTest::tapAt(form->segmentedControl(), form->segmentedControl()->segmentRect(last).center());
            QTRY_COMPARE(form->submitBtn()->text(), QStringLiteral("协议上传"));
            UiTest::tap(form->submitBtn());
            QTRY_VERIFY(PhotoTest::openSheet());
            QVERIFY(PhotoTest::tapSheetButton(QStringLiteral("内网")));
            QTRY_COMPARE_WITH_TIMEOUT(m_navi->viewControllers().size(), 1, 15000);
            // No updateMerchantInfo request means the accepted text was not sent again.
            QCOMPARE(m_backend->server().requestsFor("/businessManage/updateMerchantInfo").size(), 0);
        } else {
            // Left as it is (nothing to ask: nothing of it can change), and uploaded from the list.
            UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "rebackBtn"));
            QTRY_VERIFY(top<TreatyViewController>());
            QVERIFY(QFileInfo(Paths::documentFile(gone)).isFile());
            const std::shared_ptr<BatchTrial::Run> run
                = BatchTrial::upload({id}, BatchTrial::userInfo(m_backend->server().uploadUrl()));
            QVERIFY(run->result);
            QCOMPARE(run->result->outcome, BatchUpload::Outcome::Registered);
            QCOMPARE(m_backend->server().requestsFor("/businessManage/saveOrUpdateMerchantInfo").size(), 0);
        }
        const ResentUpload::Check parts = ResentUpload::check(m_backend->server().uploads(), {gone, kept});
        // For a returned application, the uploaded parts must match both names with no problem
        // reported; for a stored one, only that something was uploaded.
        QVERIFY2(returned ? parts.problem.isEmpty() : !m_backend->server().uploads().isEmpty(), qPrintable(parts.problem));
        QVERIFY(m_backend->waitForRequest("personel/getupdatePicInfo"));
        // After getupdatePicInfo is requested, both local files are deleted.
        QTRY_VERIFY(!QFile::exists(Paths::documentFile(gone)) && !QFile::exists(Paths::documentFile(kept)));
    }

    // A new application left by the back button takes its photographs along; the store stays.
    void leavingNewApplicationDeletesItsPhotographs()
    {
        TreatyViewController *list = openList();
        QVERIFY(list);
        UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "addTreatyButton"));
        auto *form = top<CollectViewController>();
        QVERIFY(toPhotos(form));
        // Two takes in strip 0 must leave two .jpg files before leaving.
        QVERIFY(!take(strip(form, 0), Qt::darkBlue).isEmpty());
        QVERIFY(!take(strip(form, 0), Qt::darkCyan).isEmpty());
        QCOMPARE(photoFiles().size(), 2);
        leave();
        QTRY_COMPARE(m_navi->topViewController(), list);
        // After leaving a new application, no picture remains and no store file is written.
        QCOMPARE(photoFiles(), QStringList());
        QVERIFY(!QFileInfo::exists(ApplicationStore::filePath()));
    }

    void documentTypesNotThere_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("signIn");
        // A copy of the expired answer with status 500: -1 must be read from the body even when
        // the request itself failed.
        SandboxServer::ScriptedAnswer failedExpired = SandboxServer::expired();
        failedExpired.status = 500;
        // Status 0 shows the back end's own message; a 500 page, a null list and a list of plain
        // texts all show "请求出错"; both -1 rows show nothing and put up the sign-in.
        QTest::newRow("refused") << SandboxServer::statusAnswer(0, "没有档案类型") << "没有档案类型" << false;
        QTest::newRow("no answer") << SandboxServer::errorPage(500) << "请求出错" << false;
        QTest::newRow("null list") << SandboxServer::json(SandboxServer::envelope(1, "成功", QJsonValue()))
                                   << "请求出错" << false;
        QTest::newRow("list of texts")
            << SandboxServer::json(SandboxServer::envelope(1, "成功", QJsonArray {"营业执照"})) << "请求出错" << false;
        QTest::newRow("answered -1") << SandboxServer::expired() << "" << true;
        QTest::newRow("failed, says -1") << failedExpired << "" << true;
    }

    // Without its document types the form stays with everything typed: the overlay says why and
    // the section's note asks again when tapped; -1 puts up the sign-in.
    void documentTypesNotThere()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        QFETCH(bool, signIn);
        (*m_backend)->script(DocumentsAction, answer);
        TreatyViewController *list = openList();
        QVERIFY(list);
        UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "addTreatyButton"));
        auto *form = top<CollectViewController>();
        // Both HUDs must be gone before typing, or taps and keys would land on the overlay.
        QVERIFY(form && QTest::qWaitFor([form] { return form->segmentedControl() && form->photos(); }));
        QTRY_VERIFY(!form->baseView()->waitHud()->isShowing());
        QTRY_VERIFY(!form->waitHud()->isShowing());
        DIYTextField *name = form->baseView()->textField(QStringLiteral("merNameField"));
        QVERIFY(UiTest::startTyping(name));
        UiTest::type(name, QStringLiteral("京味轩餐饮"));
        // After the tap on the third segment, the test expects either the sign-in or the HUD with
        // the row's text.
        UiTest::tapAt(form->segmentedControl(), form->segmentedControl()->segmentRect(2).center());
        if (signIn) {
            QTRY_VERIFY(ScreenStack::signInShown());
            // The sign-in rows end here; the form's state behind the sign-in is not checked.
            return;
        }
        QVERIFY(UiTest::waitForHudText(shown, 5000, form));
        QTRY_VERIFY(!form->waitHud()->isShowing());
        QCOMPARE(m_navi->topViewController(), form);
        // The failed load must leave the form on top with the typed name intact.
        QCOMPARE(name->text(), QStringLiteral("京味轩餐饮"));
        QPushButton *note = form->photoView()->note();
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), MerPhotoView::LoadFailedNote);

        (*m_backend)->clearScript(DocumentsAction);
        UiTest::tap(note);
        QTRY_VERIFY(!form->photoView()->photoViews().isEmpty());
        QVERIFY(!note->isVisible());
        QCOMPARE(m_navi->topViewController(), form);
    }
};

FIELDPAD_TEST_MAIN(TestCollectPhotos)
#include "tst_collectphotos.moc"
