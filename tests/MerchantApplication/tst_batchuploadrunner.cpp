// The list's side of the bulk upload through its real widgets against the in-process back end:
// the network sheet (cancel sends nothing), the overlay through the stages, the alert naming an
// application held back for a missing photograph, the question about a text in doubt whose
// "重新上传" sends it, and the expired sign-in of a failed text upload.
#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "BatchTrial.h"
#include "BatchUploadRunner.h"
#include "LocationManager.h"
#include "StoreTrial.h"
#include "MerchantApplicationScreenTest.h"
#include "PhotoTestSupport.h"
#include "PositionReplay.h"
#include "Session.h"
#include "ProgressHud.h"
#include "SubmissionEnding.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace MerchantApplicationAnswers;

class TestBatchUploadRunner : public MerchantApplicationScreenTest
{
    Q_OBJECT

public:
    TestBatchUploadRunner() : MerchantApplicationScreenTest(BackEnd::Demo) { }

private:
    QPointer<UiTest::PlainScreen> m_screen;
    QPointer<BatchUploadRunner> m_runner;
    QVariantMap m_listFix; // the list's position

    int sent(const QString &action) const { return int(m_backend->server().requestsFor(action).size()); }

    // Asks for the upload of these applications and answers the sheet.
    void submit(const QStringList &ids, const QString &network)
    {
        m_runner->treatySubmit(ids);
        QTRY_VERIFY(PhotoTest::openSheet());
        QCOMPARE(PhotoTest::sheetButtonTitles(), (QStringList {"内网", "外网", "取消"}));
        QVERIFY(PhotoTest::tapSheetButton(network));
    }

private Q_SLOTS:
    void init()
    {
        MerchantApplicationScreenTest::init();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(BatchTrial::storeUploadAddresses(m_backend->server().uploadUrl()));
        QDir(Paths::documents()).removeRecursively();
        QVERIFY(QDir().mkpath(Paths::documents()));
        ApplicationStore store;
        QVERIFY(BatchTrial::store(store, "A"));
        QVERIFY(BatchTrial::store(store, "B"));
        m_screen = UiTest::showPlainScreen();
        QVERIFY(m_screen);
        m_listFix.clear();
        m_runner = new BatchUploadRunner(m_screen, [this] { return m_listFix; });
    }

    void cancelSendsNothing()
    {
        QSignalSpy finished(m_runner, &BatchUploadRunner::finished);
        submit({"A"}, "取消");
        QTRY_VERIFY(!PhotoTest::openSheet());
        // Nothing is to happen: a short look that nothing went out.
        QTest::qWait(100);
        QCOMPARE(sent(TextAction), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!m_runner->isRunning());
    }

    void uploadsAndNamesTheApplicationHeldBack()
    {
        QVERIFY(QFile::remove(Paths::documentFile(BatchTrial::photosOf("B").at(0))));
        QSignalSpy finished(m_runner, &BatchUploadRunner::finished);
        submit({"A", "B"}, "外网");
        QTRY_VERIFY(m_runner->isRunning() || finished.count() == 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        const auto result = finished.first().first().value<BatchUpload::Result>();
        QCOMPARE(result.outcome, BatchUpload::Outcome::Registered);
        // The overlay says last how many went (the one held back not counted), as a message
        // that stays to be read.
        QCOMPARE(m_runner->hud()->labelText(), QStringLiteral("已上传 1 条进件"));
        QVERIFY(m_runner->hud()->hidesOnTap());
        QTRY_VERIFY(!UiTest::hudShowing());
        AlertView *alert = UiTest::openAlert(BatchUploadRunner::MissingPhotosTitle);
        QVERIFY(alert);
        QVERIFY2(alert->message().contains(QStringLiteral("merName B 第0版")), qPrintable(alert->message()));
        QCOMPARE(BatchTrial::statuses(), (QHash<QString, int> {{"B", 0}}));
    }

    // The batch goes with the list's own fix. A list without one has a fresh one asked for while
    // the sheet is up, and no position request outlives the batch's start.
    void sendsTheListsFix_data()
    {
        QTest::addColumn<bool>("listHasFix");
        QTest::newRow("the list's fix") << true;
        QTest::newRow("the list has none") << false;
    }

    void sendsTheListsFix()
    {
        QFETCH(bool, listHasFix);
        const QVariantMap fix {{QStringLiteral("latitude"), QStringLiteral("39.90872")},
                               {QStringLiteral("longitude"), QStringLiteral("116.39750")}};
        if (listHasFix)
            m_listFix = {{QStringLiteral("latitude"), QStringLiteral("31.23040")},
                         {QStringLiteral("longitude"), QStringLiteral("121.47370")}};
        else
            QVERIFY(PositionReplay::start(true)); // the fresh one is at 39.90872, 116.39750
        QSignalSpy finished(m_runner, &BatchUploadRunner::finished);
        m_runner->treatySubmit({"A"});
        QTRY_VERIFY(PhotoTest::openSheet());
        QCOMPARE(m_runner->findChildren<LocationManager *>().size(), listHasFix ? 0 : 1);
        if (!listHasFix)
            QTRY_VERIFY(m_runner->findChildren<LocationManager *>().first()->location().isValid());
        QVERIFY(PhotoTest::tapSheetButton("内网"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        for (const LocationManager *manager : m_runner->findChildren<LocationManager *>())
            QVERIFY(!manager->isUpdating());
        const QJsonArray posted
            = QJsonDocument::fromJson(m_backend->server().requestsFor(TextAction).first().body).array();
        QCOMPARE(posted.first().toObject().value(QStringLiteral("locationInfo")).toObject().toVariantMap(),
                 listHasFix ? m_listFix : fix);
    }

    // An application saved incomplete is named with what it lacks before the network is asked
    // for; nothing goes.
    void namesTheIncompleteBeforeTheNetwork()
    {
        ApplicationStore store;
        TreatyInfo incomplete = StoreTrial::application("C", {}, 0, TreatyStatus::Incomplete);
        QVariantMap submitDict = incomplete.submitted();
        QVariantMap merInfo = submitDict.value("merInfo").toMap();
        merInfo.insert("people", QString());
        merInfo.insert("terminalSN", QString());
        submitDict.insert("merInfo", merInfo);
        incomplete.submitDict = submitDict;
        QVERIFY(store.append(incomplete).ok());
        QSignalSpy finished(m_runner, &BatchUploadRunner::finished);
        m_runner->treatySubmit({"A", "C"});
        AlertView *alert = nullptr;
        QTRY_VERIFY((alert = UiTest::openAlert(BatchUploadRunner::IncompleteTitle)));
        // Named with exactly its gaps, as the form would mark them, in the form's order: the
        // contact, the number of terminals (a text the record lacks shows empty), the merchant type
        // (never chosen), the photographs and the terminal's serial.
        QCOMPARE(alert->message(),
                 BatchUploadRunner::incompleteMessage({QStringLiteral("merName C 第0版（联系人、申请台数、商户类型、照片、终端序列号）")}));
        QVERIFY(!PhotoTest::openSheet());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(sent(TextAction), 0);
    }

    void asksBeforeSendingATextInDoubt()
    {
        ApplicationStore store;
        QVERIFY(StoreTrial::textsPosted(store, {"A"}).ok());
        QSignalSpy finished(m_runner, &BatchUploadRunner::finished);
        submit({"A"}, "内网");
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(sent(TextAction), 0);
        QVERIFY(UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        QVERIFY(UiTest::tapAlertButton(SubmissionEnding::InDoubtTitle, SubmissionEnding::ResendTitle));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        QCOMPARE(sent(TextAction), 1);
        QVERIFY(!BatchTrial::statuses().contains("A"));
    }

    // No back end to reach (its port closed, its host unknown): the texts never left. No one is
    // asked about them, the overlay says why, and the next upload posts them once.
    void neverSentAsksNothing_data() { TestBackend::unreachableRows(); }

    void neverSentAsksNothing()
    {
        QFETCH(TestBackend::Unreachable, how);
        QSignalSpy finished(m_runner, &BatchUploadRunner::finished);
        QVERIFY(m_backend->makeUnreachable(how));
        submit({"A", "B"}, "内网");
        const bool ended = QTest::qWaitFor([&] { return finished.count() == 1; }, 10000);
        QVERIFY(m_backend->makeReachable());
        QVERIFY(ended);
        QCOMPARE(finished.first().first().value<BatchUpload::Result>().outcome, BatchUpload::Outcome::TextNotSent);
        QVERIFY(UiTest::waitForHudText(AnswerEnvelope::notSentText()));
        QVERIFY(AlertView::openAlerts().isEmpty());
        QCOMPARE(sent(TextAction), 0);
        QCOMPARE(BatchTrial::statuses(), (QHash<QString, int> {{"A", 0}, {"B", 0}}));

        QTRY_VERIFY(!UiTest::hudShowing());
        submit({"A", "B"}, "内网");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        QCOMPARE(finished.last().first().value<BatchUpload::Result>().outcome, BatchUpload::Outcome::Registered);
        QVERIFY(AlertView::openAlerts().isEmpty());
        QCOMPARE(sent(TextAction), 1);
        QVERIFY(BatchTrial::statuses().isEmpty());
    }

    void expiredSignIn()
    {
        SandboxServer::ScriptedAnswer expired = SandboxServer::expired();
        expired.status = 500;
        m_backend->server().script(TextAction, expired);
        QSignalSpy ended(Session::instance(), &Session::ended);
        QSignalSpy finished(m_runner, &BatchUploadRunner::finished);
        submit({"A"}, "内网");
        QTRY_VERIFY(ScreenStack::signInShown());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(BatchTrial::statuses().value("A"), 0);
        // The expired sign-in ran once: one end of the session, one sign-in shown.
        QCOMPARE(ended.count(), 1);
        int signIns = 0;
        for (const ViewController *presented : Window::instance()->presentedViewControllers())
            signIns += presented->sceneIdentifier() == QLatin1String("loginNavi");
        QCOMPARE(signIns, 1);
    }
};

FIELDPAD_TEST_MAIN(TestBatchUploadRunner)
#include "tst_batchuploadrunner.moc"
