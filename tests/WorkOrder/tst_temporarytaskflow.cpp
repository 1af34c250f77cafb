// The temporary work order from end to end against the demo back end: opened by the merchant
// detail's segue for a demo merchant, the form completed, photographs taken, the on-site question
// and the network answered, the work order posted, the photographs uploaded (over TLS with the
// client certificate) and registered, the files gone and the
// screen returned. Then a refused upload: the work order stays accepted, "提交" again uploads
// with a new record id and never posts the work order a second time.
#include "AlertView.h"
#include "CreateTemporaryTaskViewController.h"
#include "ImagePicker.h"
#include "MerPhotoView.h"
#include "Paths.h"
#include "PhotoTestSupport.h"
#include "PhotoUploadJob.h"
#include "SubmissionEnding.h"
#include "TemporaryTaskDemo.h"
#include "TemporaryTaskForm.h"
#include "TemporaryTaskPhotos.h"
#include "SubmissionScreenTest.h"
#include "StoredKeys.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UserDefaults.h"
#include "TemporaryTaskInfo.h"
#include "UnsavedWork.h"
#include "WorkOrderTests.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGeoPositionInfo>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace WorkOrderTests;
using UiTest::tapAlertButton;

namespace {

// Two photographs within one second: the second never overwrites the first.
QDateTime sameSecond()
{
    return QDateTime(QDate(2025, 3, 5), QTime(14, 20, 7));
}

bool fileInDocuments(const QString &name)
{
    return QFileInfo::exists(Paths::documents() + QLatin1Char('/') + name);
}

bool isUpperCaseUuid(const QString &text)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return uuid.match(text).hasMatch();
}

} // namespace

class TestTemporaryTaskFlow : public SubmissionScreenTest
{
    Q_OBJECT

public:
    TestTemporaryTaskFlow()
        : SubmissionScreenTest(BackEnd::Demo)
    {
    }

private:
    CreateTemporaryTaskViewController *openFilled()
    {
        CreateTemporaryTaskViewController *screen = openTemporaryTask();
        if (!screen || !QTest::qWaitFor([screen] { return screen->isLoaded(); }, 5000))
            return nullptr;
        screen->photos()->owner()->setClock(&sameSecond);
        screen->locationManager(nullptr, QGeoPositionInfo(QGeoCoordinate(39.98345, 116.31629), QDateTime::currentDateTime()),
                                QGeoPositionInfo());
        TemporaryTaskForm *form = screen->form();
        // The second sub-branch and its second terminal, "紧急".
        if (!UiTest::chooseRow(
                TemporaryTaskDemo::openList(screen, form->subbranchNameSelectField(), "subbranchNameSelectView"), 1)
            || !UiTest::chooseRow(
                TemporaryTaskDemo::openList(screen, form->terminalCodeSelectField(), "terminalCodeSelectView"), 1)
            || !UiTest::chooseRow(
                TemporaryTaskDemo::openList(screen, form->urgencyDegreeSelectField(), "urgencyDegreeSelectView"), 1))
            return nullptr;
        form->taskRemarkTextView()->setPlainText("收银台机具无法联网，需现场检修");
        UiTest::tap(screen->submitBtn()); // 下一步
        if (!QTest::qWaitFor([screen] { return screen->photoView()->photoViews().size() == 3; }, 5000))
            return nullptr;
        const QImage shop = PhotoTest::picture(QSize(800, 600), QColor(200, 64, 56));
        const QImage counter = PhotoTest::picture(QSize(800, 600), QColor(66, 140, 80));
        if (!TemporaryTaskDemo::takePhoto(screen, 0, *m_camera, shop)
            || !TemporaryTaskDemo::takePhoto(screen, 0, *m_camera, shop)
            || !TemporaryTaskDemo::takePhoto(screen, 2, *m_camera, counter))
            return nullptr;
        // Each tap asked for the info type; the last answer is in.
        if (!QTest::qWaitFor([screen] { return screen->photos()->hasInfoType() && !UiTest::hudShowing(screen); }, 5000))
            return nullptr;
        return screen;
    }

    bool submit(CreateTemporaryTaskViewController *screen, const QString &network, bool askedOnSite)
    {
        if (!QTest::qWaitFor([screen] { return !UiTest::hudShowing(screen); }, 5000))
            return false;
        UiTest::tap(screen->submitBtn());
        if (askedOnSite && !tapAlertButton("是否在现场", "是"))
            return false;
        if (!askedOnSite && UiTest::openAlert("是否在现场"))
            return false;
        return QTest::qWaitFor([] { return PhotoTest::openSheet() != nullptr; }, 2000)
            && PhotoTest::tapSheetButton(network);
    }

private Q_SLOTS:
    // The intranet road is the TLS one: without the test certificates it would quietly be
    // plain HTTP, and the client certificate never tried.
    void initTestCase()
    {
        QVERIFY2(TestBackend::hasCertificates(), qPrintable(TestBackend::certificateDir()));
    }

    // zhangwei signed in with both upload addresses: the intranet over TLS, the extranet plain.
    void init()
    {
        SubmissionScreenTest::init();
        QVERIFY(m_backend);
        QVERIFY(setUploadAddresses((*m_backend)->uploadUrl(), (*m_backend)->uploadTlsUrl()));
    }

    void formPhotosSubmitUploadRegistrationBack()
    {
        CreateTemporaryTaskViewController *screen = openFilled();
        QVERIFY(screen);
        const QStringList names = screen->photos()->picArr();
        QCOMPARE(names, QStringList({"20250305022007.jpg", "20250305022007-1.jpg", "20250305022007-2.jpg"}));
        for (const QString &name : names)
            QVERIFY(fileInDocuments(name));

        QVERIFY(submit(screen, "内网", true));
        // Said before the screen goes, and held until read (the demo's answer names no number).
        const QString readable = UiTest::checkReadable(TemporaryTaskInfo::createdText(QString()), 800);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});

        // The work order as the back end got it.
        QCOMPARE((*m_backend)->kept("temporaryTask").size(), 1);
        const QJsonObject kept = (*m_backend)->kept("temporaryTask").first();
        QCOMPARE(kept.value("query").toObject(), QJsonObject({{"userId", "10231"}, {"orgCode", "1100"}}));
        const QJsonObject body = kept.value("body").toObject();
        QCOMPARE(body.value("merchantNo").toString(), TemporaryTaskDemo::MerchantNo);
        QCOMPARE(body.value("merchantId").toString(), TemporaryTaskDemo::MerchantId);
        QCOMPARE(body.value("merchantName").toString(), QStringLiteral("北京华联便利店（中关村店）"));
        QCOMPARE(body.value("typeName").toString(), QStringLiteral("巡检"));
        QCOMPARE(body.value("branchTypeId").toString(), QStringLiteral("1121"));
        QCOMPARE(body.value("isExpress").toString(), QStringLiteral("1"));
        QCOMPARE(body.value("sumberName").toString(), QStringLiteral("8981100541100012-知春路店"));
        QCOMPARE(body.value("sumberAddress").toString(), QStringLiteral("北京市海淀区知春路49号希格玛大厦1层"));
        QCOMPARE(body.value("terStr").toString(), QStringLiteral("T11000202;11000202"));
        QCOMPARE(body.value("isLocation").toString(), QStringLiteral("1"));
        QCOMPARE(body.value("gpsLatitude").toString(), QStringLiteral("39.98345"));
        QCOMPARE(body.value("longitude").toString(), QStringLiteral("116.31629"));
        const QJsonArray entries = body.value("taskpicfeedbackinfos").toArray();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toObject().value("documentTypeName").toString(), QStringLiteral("门头照"));
        QCOMPARE(entries.at(0).toObject().value("taskpicinfos").toArray().size(), 2);
        QCOMPARE(entries.at(1).toObject().value("documentTypeName").toString(), QStringLiteral("机具照"));
        QCOMPARE(entries.at(1).toObject().value("infoType"), QJsonValue("6"));
        QCOMPARE(entries.at(1).toObject().value("serviceIP").toString(), (*m_backend)->uploadUrl());

        // One upload of the three files under a new upper-case record id, then the registration.
        const QList<SandboxServer::RecordedRequest> uploads = (*m_backend)->requestsFor("uploadProcess.action");
        QCOMPARE(uploads.size(), 1);
        QVERIFY(isUpperCaseUuid(uploads.first().queryValue("uuid")));
        QCOMPARE(uploads.first().service, SandboxServer::Service::UploadTls);
        QCOMPARE((*m_backend)->kept("picRegistration").size(), 1);
        const QJsonObject registration = (*m_backend)->kept("picRegistration").first();
        QCOMPARE(registration.value("type").toString(), QStringLiteral("taskTemp"));
        QStringList registered;
        for (const QJsonValue &picture : registration.value("pictures").toArray())
            registered << picture.toObject().value("uploadFileName").toString();
        QCOMPARE(registered, names);
        QCOMPARE(registration.value("missing").toArray(), QJsonArray());
        for (const QString &name : names)
            QVERIFY2(!fileInDocuments(name), qPrintable(name));
    }

    // On the plain road "图片上传成功" stays readable: the registration runs behind it, and the
    // screen leaves no sooner than 0.8 s after it showed.
    void plainRoadShowsTheUploadBeforeLeaving()
    {
        CreateTemporaryTaskViewController *screen = openFilled();
        QVERIFY(screen);
        const QStringList names = screen->photos()->picArr();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(submit(screen, "外网", true));
        // Looked for in the whole window: a screen that has left is deleted.
        QVERIFY(UiTest::waitForHudText("图片上传成功"));
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});
        QVERIFY2(clock.elapsed() >= 760, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE((*m_backend)->requestsFor("uploadProcess.action").first().service, SandboxServer::Service::Upload);
        QCOMPARE((*m_backend)->kept("picRegistration").size(), 1);
        for (const QString &name : names)
            QVERIFY(!fileInDocuments(name));
    }

    // A registration refused while "图片上传成功" is being read says so at once, and the screen
    // stays with its photographs.
    void plainRoadRefusedRegistrationIsSaid()
    {
        CreateTemporaryTaskViewController *screen = openFilled();
        QVERIFY(screen);
        const QStringList names = screen->photos()->picArr();
        (*m_backend)->script("personel/getupdatePicInfo", SandboxServer::json(SandboxServer::envelope(0, "图片信息有误")));
        QVERIFY(submit(screen, "外网", true));
        QVERIFY(UiTest::waitForHudText("图片信息有误", 5000, screen));
        UiTest::waitForTimersDue(800);
        QCOMPARE(m_navigation->topViewController(), screen);
        QVERIFY(screen->isTaskAccepted());
        for (const QString &name : names)
            QVERIFY(fileInDocuments(name));
    }

    // No back end to reach (its port closed, its host unknown): the work order never left.
    // Nothing is locked and nothing asked, the user reads why, and the next "提交" sends it once.
    void neverSentIsAPlainFailure_data() { TestBackend::unreachableRows(); }

    void neverSentIsAPlainFailure()
    {
        QFETCH(TestBackend::Unreachable, how);
        CreateTemporaryTaskViewController *screen = openFilled();
        QVERIFY(screen);
        const QStringList names = screen->photos()->picArr();
        QVERIFY(m_backend->makeUnreachable(how));
        const bool submitted = submit(screen, "外网", true);
        const bool said = UiTest::waitForHudText(AnswerEnvelope::notSentText(), 10000, screen);
        QVERIFY(m_backend->makeReachable());
        QVERIFY(submitted);
        QVERIFY(said);
        QVERIFY(!screen->isTaskAccepted());
        QVERIFY(screen->form()->isEditable());
        QVERIFY(!UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        QCOMPARE((*m_backend)->requestsFor("taskManage/temporaryTask").size(), 0);
        for (const QString &name : names)
            QVERIFY(fileInDocuments(name));

        QVERIFY(submit(screen, "外网", true));
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});
        QCOMPARE((*m_backend)->requestsFor("taskManage/temporaryTask").size(), 1);
        QCOMPARE((*m_backend)->kept("temporaryTask").size(), 1);
    }

    // A work order whose answer was lost may be at the back end already: the form and its
    // photographs stay as they went, "提交" asks only for the network, and only "重新上传" posts
    // it again, the same work order.
    void lostAnswerKeepsTheWorkOrderAsItWent()
    {
        CreateTemporaryTaskViewController *screen = openFilled();
        QVERIFY(screen);
        const QStringList names = screen->photos()->picArr();
        SandboxServer::ScriptedAnswer dropped;
        dropped.dropConnection = true;
        (*m_backend)->script("taskManage/temporaryTask", dropped);
        QVERIFY(submit(screen, "外网", true));
        QTRY_VERIFY(UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        QVERIFY(tapAlertButton(SubmissionEnding::InDoubtTitle, "取消"));
        QVERIFY(!screen->form()->isEditable());
        QVERIFY(!screen->photoView()->photoViews().first()->imageView()->isEnabled());

        (*m_backend)->clearScript("taskManage/temporaryTask");
        QVERIFY(submit(screen, "外网", false));
        QTRY_VERIFY(UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        QCOMPARE((*m_backend)->requestsFor("taskManage/temporaryTask").size(), 1);
        QVERIFY(tapAlertButton(SubmissionEnding::InDoubtTitle, SubmissionEnding::ResendTitle));
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});
        const QList<SandboxServer::RecordedRequest> posted = (*m_backend)->requestsFor("taskManage/temporaryTask");
        QCOMPARE(posted.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(posted.at(1).body), QJsonDocument::fromJson(posted.at(0).body));
        for (const QString &name : names)
            QVERIFY(!fileInDocuments(name));
    }

    // Once the back end has the work order, leaving drops nothing of it (its journal sends the
    // photographs later): the back button asks nothing. Before, the filled form asks.
    void leavingAsksOnlyBeforeTheWorkOrderWent()
    {
        CreateTemporaryTaskViewController *screen = openFilled();
        QVERIFY(screen);
        auto *back = UiTest::find<QPushButton>(m_navigation, "rebackBtn");
        QVERIFY(back);
        UiTest::tap(back);
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QCOMPARE(UiTest::openAlert(UnsavedWork::Title)->message(),
                 UnsavedWork::message(UnsavedWork::Holds::TypedAndPhotos));
        QVERIFY(tapAlertButton(UnsavedWork::Title, UnsavedWork::KeepEditing));
        QTRY_VERIFY(!UiTest::openAlert(UnsavedWork::Title));

        (*m_backend)->script("uploadProcess.action", SandboxServer::json(QByteArray("{success:false,data:[]}")));
        QVERIFY(submit(screen, "外网", true));
        QVERIFY(UiTest::waitForHudText("图片上传失败", 5000, screen));
        QVERIFY(screen->isTaskAccepted());
        UiTest::tap(back);
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});
        QVERIFY(!UiTest::openAlert(UnsavedWork::Title));
    }

    void refusedUploadResumesWithoutASecondPost()
    {
        CreateTemporaryTaskViewController *screen = openFilled();
        QVERIFY(screen);
        const QStringList names = screen->photos()->picArr();
        (*m_backend)->script("uploadProcess.action", SandboxServer::json(QByteArray("{success:false,data:[]}")));

        QVERIFY(submit(screen, "外网", true));
        QVERIFY(UiTest::waitForHudText("图片上传失败", 5000, screen));
        QVERIFY(screen->isTaskAccepted());
        QCOMPARE(m_navigation->topViewController(), screen);
        for (const QString &name : names)
            QVERIFY(fileInDocuments(name));
        // What was sent stays as it was sent.
        QVERIFY(!screen->form()->isEditable());
        QVERIFY(!screen->photoView()->photoViews().first()->imageView()->isEnabled());
        const QString firstId = screen->identifierString();

        (*m_backend)->clearScript("uploadProcess.action");
        QVERIFY(submit(screen, "外网", false));
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});

        QCOMPARE((*m_backend)->requestsFor("taskManage/temporaryTask").size(), 1);
        QCOMPARE((*m_backend)->kept("temporaryTask").size(), 1);
        const QList<SandboxServer::RecordedRequest> uploads = (*m_backend)->requestsFor("uploadProcess.action");
        QCOMPARE(uploads.size(), 2);
        const QString first = uploads.at(0).queryValue("uuid");
        const QString second = uploads.at(1).queryValue("uuid");
        QVERIFY(isUpperCaseUuid(first) && isUpperCaseUuid(second));
        QCOMPARE(first, firstId);
        QVERIFY(first != second);
        QCOMPARE(uploads.at(1).service, SandboxServer::Service::Upload);
        QCOMPARE((*m_backend)->kept("picRegistration").size(), 1);
        for (const QString &name : names)
            QVERIFY(!fileInDocuments(name));
    }
};

FIELDPAD_TEST_MAIN(TestTemporaryTaskFlow)
#include "tst_temporarytaskflow.moc"
