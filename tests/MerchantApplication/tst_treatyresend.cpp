// Sending a corrected returned application back, against the demo back end over real HTTP: the
// text as a one-element array on the double-slashed path, the photographs as a form of parts
// named by their files ("image/jpg", JPEG encoded again) over either network (the TLS one with
// the client certificate), the "merChant" registration of what the server stored, the files gone
// and the store of saved applications untouched; an empty batch still registered; a second
// attempt after a failed upload or registration going on where the first stopped; and -1 in the
// text's answer ending the sign-in. Then the form's side: the network sheet, what the overlay says,
// and the form closed only after a registration.
#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "ApplicationStore.h"
#include "AtomicFile.h"
#include "Paths.h"
#include "PhotoTestSupport.h"
#include "ProgressHud.h"
#include "PhotoUploadProtocol.h"
#include "ResentUpload.h"
#include "SubmissionJob.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "TreatyResend.h"
#include "TreatyResendRunner.h"
#include "UiHelpers.h"
#include "UserDefaults.h"
#include "UserInfo.h"
#include "UserRecord.h"
#include "Window.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <memory>
#include <optional>

using Outcome = SubmissionJob::Outcome;

namespace {

const QString ResendTextAction = QStringLiteral("/businessManage/updateMerchantInfo");
const QString ResendUploadAction = QStringLiteral("uploadProcess.action");
const QString ResendRegistrationAction = QStringLiteral("personel/getupdatePicInfo");
// A returned application of zhangwei's in the demo data.
const QString ProtocolId = QStringLiteral("TH2025030011");

struct Seen
{
    std::optional<SubmissionJob::Result> result;
    QStringList texts;
};

QString documentsFile(const QString &name)
{
    return QDir(Paths::documents()).absoluteFilePath(name);
}

} // namespace

class TestTreatyResend : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    QStringList m_names;

    UserRecord user() const
    {
        QVariantMap fields = TestUsers::storedRecord(TestUsers::ZhangWei);
        fields.insert(QStringLiteral("interServerUrl"), m_backend->server().uploadUrl());
        fields.insert(QStringLiteral("serverUrl"), m_backend->server().uploadTlsUrl());
        return UserRecord(fields);
    }

    // The form's collected dictionary after a correction, with a photograph record per name.
    QVariantMap collected(const QStringList &photos) const
    {
        QVariantList photoList;
        for (const QString &name : photos)
            photoList << QVariantMap {{"recordId", ProtocolId}, {"typeId", "12"}, {"filePath", name}, {"fileSize", "0"}};
        return {{"merInfo", QVariantMap {{"recordId", ProtocolId}, {"merName", "北京鲜果时光水果店（改）"}}},
                {"merApply", QVariantMap {{"MerCess", "0.38"}}},
                {"merPhotoList", photoList}};
    }

    // Two real photographs in Documents, each a JPEG of its own colour.
    QStringList takePhotos()
    {
        m_names = {QStringLiteral("20250303091501.jpg"), QStringLiteral("20250303091502.jpg")};
        int shade = 60;
        for (const QString &name : std::as_const(m_names)) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(QColor(shade, 120, 200));
            shade += 100;
            if (!image.save(documentsFile(name), "JPG", 95))
                qWarning("cannot write %s", qPrintable(name));
        }
        return m_names;
    }

    QStringList filesLeft() const
    {
        QStringList left;
        for (const QString &name : m_names)
            if (QFile::exists(documentsFile(name)))
                left << name;
        return left;
    }

    std::shared_ptr<Seen> send(const QVariantMap &dictionary, int uploadType)
    {
        auto seen = std::make_shared<Seen>();
        TreatyResend::start(dictionary, ProtocolId, uploadType, user(), nullptr,
                            {[seen](const QString &text, double) { seen->texts << text; }, {},
                             [seen](const SubmissionJob::Result &result) { seen->result = result; }});
        [&] { QVERIFY(QTest::qWaitFor([&] { return seen->result.has_value(); }, 20000)); }();
        return seen;
    }

    int sent(const QString &action) const { return int(m_backend->server().requestsFor(action).size()); }

    // The signed-in user stored with the upload addresses, and a form to send from; null when it
    // could not be had.
    UiTest::PlainScreen *showForm()
    {
        UserInfo::storeRecord(user().fields());
        return UserDefaults::standard().synchronize() ? UiTest::showPlainScreen() : nullptr;
    }

    QString registrationText() const
    {
        const auto requests = m_backend->server().requestsFor(ResendRegistrationAction);
        return requests.isEmpty() ? QString() : requests.last().queryValue(QStringLiteral("picInfo"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(TestBackend::hasCertificates(), qPrintable(TestBackend::certificateDir()));
    }

    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY(m_backend->start());
        m_backend->loadDemoData();
        QVERIFY(TestUsers::signIn(TestUsers::ZhangWei, m_backend.get()));
        m_backend->clearRequests();
        m_names.clear();
        QFile::remove(TreatyResend::journalPath(ProtocolId));
    }

    void cleanup()
    {
        Window::destroyInstance();
        for (const QString &name : std::as_const(m_names))
            QFile::remove(documentsFile(name));
        QFile::remove(TreatyResend::journalPath(ProtocolId));
        m_backend.reset();
    }

    void resendWithTwoPhotos_data()
    {
        QTest::addColumn<int>("uploadType");
        QTest::newRow("内网, plain") << int(PhotoUploadProtocol::Intranet);
        QTest::newRow("外网, TLS with the client certificate") << int(PhotoUploadProtocol::Extranet);
    }
    void resendWithTwoPhotos()
    {
        QFETCH(int, uploadType);
        // A saved application of the user's own, which the re-sending must leave as it is.
        QFile store(ApplicationStore::filePath());
        QVERIFY(store.open(QIODevice::WriteOnly));
        const QByteArray stored = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>\n";
        store.write(stored);
        store.close();

        const QStringList photos = takePhotos();
        const QVariantMap dictionary = collected(photos);
        const auto seen = send(dictionary, uploadType);
        QCOMPARE(seen->result->outcome, Outcome::Done);

        // The text: a POST of exactly the collected dictionary in a one-element array.
        const auto texts = m_backend->server().requestsFor(ResendTextAction);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().method, QByteArray("POST"));
        QCOMPARE(texts.first().target, QStringLiteral("/padServer//businessManage/updateMerchantInfo?userId=10231&orgCode=1100"));
        QCOMPARE(QJsonDocument::fromJson(texts.first().body).array().toVariantList(), QVariantList {dictionary});

        // The photographs: one request to the chosen network, a part per file named by it.
        const auto uploads = m_backend->server().requestsFor(ResendUploadAction);
        QCOMPARE(uploads.size(), 1);
        const auto upload = uploads.first();
        QCOMPARE(upload.service, uploadType == PhotoUploadProtocol::Extranet ? SandboxServer::Service::UploadTls
                                                                              : SandboxServer::Service::Upload);
        QCOMPARE(upload.queryValue("branchCode"), QStringLiteral("1100"));
        QCOMPARE(upload.queryValue("orgCode"), QStringLiteral("1100"));
        QCOMPARE(upload.queryValue("userId"), QStringLiteral("10231"));
        QCOMPARE(upload.queryValue("businessId").size(), 14);
        QCOMPARE(upload.queryValue("uuid").size(), 36);
        const ResentUpload::Check parts = ResentUpload::check(m_backend->server().uploads(), photos);
        QVERIFY2(parts.problem.isEmpty(), qPrintable(parts.problem));
        if (uploadType == PhotoUploadProtocol::Extranet)
            QCOMPARE(m_backend->server().tlsRejections(), 0);

        // The registration of what the server stored, as a merchant application's.
        QCOMPARE(registrationText(), parts.merTas);
        QVERIFY(seen->texts.contains(QStringLiteral("图片上传中")));
        QVERIFY(seen->texts.contains(QStringLiteral("图片上传成功")));

        QCOMPARE(filesLeft(), QStringList());
        QVERIFY(!QFile::exists(TreatyResend::journalPath(ProtocolId)));
        QVERIFY(store.open(QIODevice::ReadOnly));
        QCOMPARE(store.readAll(), stored);
        // The back end has it back: it left the returned list.
        QCOMPARE(m_backend->server().kept("returnedResent").size(), 1);
    }

    // Without a photograph the batch goes all the same, empty, and so does its registration.
    void resendWithoutPhotos()
    {
        const auto seen = send(collected({}), PhotoUploadProtocol::Intranet);
        QCOMPARE(seen->result->outcome, Outcome::Done);
        QCOMPARE(sent(ResendUploadAction), 1);
        QVERIFY(m_backend->server().uploads().isEmpty());
        QCOMPARE(registrationText(), QStringLiteral("<merTas><type>merChant</type></merTas>"));
    }

    // A failed step leaves the files; the next attempt does not post the accepted text again,
    // and after a refused registration it registers the stored upload instead of uploading the
    // photographs a second time.
    void resendGoesOnWhereItStopped_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<Outcome>("firstOutcome");
        QTest::addColumn<int>("uploadsAfter");
        QTest::addColumn<int>("registrationsAfter");
        QTest::newRow("upload fails") << ResendUploadAction << Outcome::UploadFailed << 2 << 1;
        QTest::newRow("registration refused") << ResendRegistrationAction << Outcome::RegistrationRefused << 1 << 2;
        // The registration went through, and the journal could not say so: it is not asked for
        // again.
        QTest::newRow("journal not written after the registration") << QString() << Outcome::NotKept << 1 << 1;
    }
    void resendGoesOnWhereItStopped()
    {
        QFETCH(QString, failing);
        QFETCH(Outcome, firstOutcome);
        QFETCH(int, uploadsAfter);
        QFETCH(int, registrationsAfter);
        const QVariantMap dictionary = collected(takePhotos());
        const QString journal = TreatyResend::journalPath(ProtocolId);
        auto stop = qScopeGuard([] { AtomicFile::setReplacementFailureForTesting({}); });
        if (failing == ResendUploadAction)
            m_backend->server().script(ResendUploadAction, SandboxServer::errorPage(500));
        else if (failing == ResendRegistrationAction)
            m_backend->server().script(ResendRegistrationAction, SandboxServer::statusAnswer(0, "图片信息保存失败"));
        else
            AtomicFile::setReplacementFailureForTesting(
                [&](const QString &path) { return path == journal && sent(ResendRegistrationAction) > 0; });

        const auto first = send(dictionary, PhotoUploadProtocol::Intranet);
        AtomicFile::setReplacementFailureForTesting({});
        QCOMPARE(first->result->outcome, firstOutcome);
        QCOMPARE(filesLeft(), m_names);
        QCOMPARE(sent(ResendTextAction), 1);

        if (!failing.isEmpty())
            m_backend->server().clearScript(failing);
        const auto second = send(dictionary, PhotoUploadProtocol::Intranet);
        QCOMPARE(second->result->outcome, Outcome::Done);
        QCOMPARE(sent(ResendTextAction), 1);
        QCOMPARE(sent(ResendUploadAction), uploadsAfter);
        QCOMPARE(sent(ResendRegistrationAction), registrationsAfter);
        QCOMPARE(filesLeft(), QStringList());
        QVERIFY(!second->result->textPosted);
    }

    // A returned record naming a file that is not its photograph (a store, another file of
    // Documents, a saved application's photograph) is not sent at all: no text the photographs
    // could never follow, nothing uploaded or deleted, no journal.
    void refusesFilesNotItsOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the store") << ApplicationStore::FileName;
        QTest::newRow("the work orders' store") << QStringLiteral("Taskidinfo.plist");
        QTest::newRow("no picture") << QStringLiteral("notes.txt");
        QTest::newRow("a saved application's photograph") << QStringLiteral("20250101080000.jpg");
    }
    void refusesFilesNotItsOwn()
    {
        QFETCH(QString, name);
        takePhotos();
        if (name != ApplicationStore::FileName) {
            QFile named(documentsFile(name));
            QVERIFY(named.open(QIODevice::WriteOnly));
            named.write("kept");
            named.close();
        }
        // A saved application: the one photograph of it that the row names, or none.
        TreatyInfo saved;
        saved.recordId = QStringLiteral("S1");
        saved.status = 0;
        saved.submitDict = collected(name.endsWith(QLatin1String(".jpg")) ? QStringList {name} : QStringList());
        QVERIFY(ApplicationStore().append(saved).ok());
        m_names << name;
        const auto seen = send(collected(m_names), PhotoUploadProtocol::Intranet);
        QCOMPARE(seen->result->outcome, Outcome::FilesRefused);
        QCOMPARE(seen->result->photos.refusedFiles, QStringList {name});
        QCOMPARE(sent(ResendTextAction), 0);
        QCOMPARE(sent(ResendUploadAction), 0);
        QCOMPARE(filesLeft(), m_names);
        QVERIFY(!QFile::exists(TreatyResend::journalPath(ProtocolId)));
        QFile::remove(ApplicationStore::filePath());
    }

    // A photograph that no longer reads as an image cannot be encoded again: the upload fails
    // before anything reaches the upload server, and the files and the accepted text stay.
    void unreadablePhotograph()
    {
        takePhotos();
        QFile broken(documentsFile(m_names.last()));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture");
        broken.close();
        const auto seen = send(collected(m_names), PhotoUploadProtocol::Intranet);
        QCOMPARE(seen->result->outcome, Outcome::UploadFailed);
        QVERIFY(seen->texts.contains(QStringLiteral("图片上传失败")));
        QCOMPARE(sent(ResendUploadAction), 0);
        QCOMPARE(filesLeft(), m_names);
        QVERIFY(QFile::exists(TreatyResend::journalPath(ProtocolId)));
    }

    // -1 in the text's answer, or in the text of a failed request, is an expired sign-in like any
    // other; nothing else is sent.
    void expiredTextAnswer_data()
    {
        QTest::addColumn<bool>("failedRequest");
        QTest::newRow("answer") << false;
        QTest::newRow("failed request") << true;
    }
    void expiredTextAnswer()
    {
        QFETCH(bool, failedRequest);
        takePhotos();
        m_backend->server().script(ResendTextAction, failedRequest ? SandboxServer::json(SandboxServer::envelope(-1, "登录已失效"), 500)
                                                             : SandboxServer::expired());
        const auto seen = send(collected(m_names), PhotoUploadProtocol::Intranet);
        QCOMPARE(seen->result->outcome, Outcome::SignInExpired);
        QCOMPARE(sent(ResendUploadAction), 0);
        QCOMPARE(filesLeft(), m_names);
    }

    // A photograph file of the application has gone: the corrected text is not sent (the back
    // end would hold it without its photographs for good), and the missing file is named.
    void missingPhotographStopsTheText()
    {
        const QVariantMap dictionary = collected(takePhotos());
        QVERIFY(QFile::remove(documentsFile(m_names.at(0))));
        const auto seen = send(dictionary, PhotoUploadProtocol::Intranet);
        QCOMPARE(seen->result->outcome, Outcome::PhotosMissing);
        QCOMPARE(seen->result->missingFiles, QStringList {m_names.at(0)});
        QCOMPARE(QList<int>({sent(ResendTextAction), sent(ResendUploadAction)}), QList<int>({0, 0}));
        QVERIFY(!QFile::exists(TreatyResend::journalPath(ProtocolId)));
        QCOMPARE(filesLeft(), QStringList {m_names.at(1)});
    }

    // No back end to reach (its port closed, its host unknown): "协议上传" sends nothing. Nothing
    // is locked and nothing asked, the user reads why, and the next "协议上传" sends it once.
    void neverSentFromTheForm_data() { TestBackend::unreachableRows(); }

    void neverSentFromTheForm()
    {
        QFETCH(TestBackend::Unreachable, how);
        UiTest::PlainScreen *form = showForm();
        QVERIFY(form);
        auto *hud = new ProgressHud(form);
        const QVariantMap dictionary = collected(takePhotos());
        int closed = 0;
        int accepted = 0;
        auto resend = [&] {
            TreatyResendRunner::run(
                form, hud,
                [this, dictionary](int uploadType) { return TreatyResend::order(dictionary, ProtocolId, uploadType, user()); },
                [&accepted] { ++accepted; }, [&closed] { ++closed; });
            return QTest::qWaitFor([] { return PhotoTest::openSheet() != nullptr; }, 5000)
                && PhotoTest::tapSheetButton(QStringLiteral("内网"));
        };
        QVERIFY(m_backend->makeUnreachable(how));
        const bool asked = resend();
        const bool said = UiTest::waitForHudText(AnswerEnvelope::notSentText(), 10000, form);
        QVERIFY(m_backend->makeReachable());
        QVERIFY(asked);
        QVERIFY(said);
        QVERIFY(AlertView::openAlerts().isEmpty());
        QCOMPARE(accepted, 0);
        QCOMPARE(closed, 0);
        QVERIFY(!QFile::exists(TreatyResend::journalPath(ProtocolId)));
        QCOMPARE(filesLeft(), m_names);

        QTRY_VERIFY(!UiTest::hudShowing(form));
        QVERIFY(resend());
        QVERIFY(UiTest::waitForHudText(TreatyResendRunner::SentText, 20000, form));
        QCOMPARE(sent(ResendTextAction), 1);
        QCOMPARE(accepted, 1);
        QCOMPARE(filesLeft(), QStringList());
    }

    // "协议上传" on the form: the sheet asks the network; "取消" sends nothing; a network sends the
    // application, the overlay telling the text, then the photographs; the form closes only once
    // the registration went through, and stays with a refused text, which the overlay shows.
    void fromTheForm_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("textRefused");
        QTest::addColumn<bool>("closes");
        QTest::newRow("内网") << "内网" << false << true;
        QTest::newRow("外网") << "外网" << false << true;
        QTest::newRow("取消") << "取消" << false << false;
        QTest::newRow("text refused") << "内网" << true << false;
    }
    void fromTheForm()
    {
        QFETCH(QString, choice);
        QFETCH(bool, textRefused);
        QFETCH(bool, closes);
        UiTest::PlainScreen *form = showForm();
        QVERIFY(form);
        auto *hud = new ProgressHud(form);
        const QVariantMap dictionary = collected(takePhotos());
        if (textRefused)
            m_backend->server().script(ResendTextAction, SandboxServer::statusAnswer(0, "商户名称不能为空"));
        int closed = 0;
        int accepted = 0;
        TreatyResendRunner::run(
            form, hud,
            [this, dictionary](int uploadType) { return TreatyResend::order(dictionary, ProtocolId, uploadType, user()); },
            [&accepted] { ++accepted; }, [&closed] { ++closed; });
        QTRY_VERIFY(PhotoTest::openSheet());
        QCOMPARE(PhotoTest::openSheet()->title(), QStringLiteral("选择上传网络环境"));
        QVERIFY(PhotoTest::tapSheetButton(choice));
        if (choice == QStringLiteral("取消")) {
            UiTest::waitForTimersDue(200);
            QVERIFY(m_backend->server().requests().isEmpty());
            QCOMPARE(closed, int(closes));
            return;
        }
        if (textRefused) {
            // Read at leisure: still there after the 0.3 s it used to last, gone at a tap.
            const QString readable = UiTest::checkReadable("商户名称不能为空", 300, form);
            QVERIFY2(readable.isEmpty(), qPrintable(readable));
            QCOMPARE(closed, int(closes));
            QCOMPARE(accepted, 0);
            QCOMPARE(sent(ResendUploadAction), 0);
            QCOMPARE(filesLeft(), m_names);
            return;
        }
        // Said until tapped, then the form goes.
        QVERIFY(UiTest::waitForHudText(TreatyResendRunner::SentText, 20000, form));
        QCOMPARE(closed, 0);
        UiTest::tapAt(hud, QPoint(10, 10));
        QTRY_COMPARE(closed, int(closes));
        QCOMPARE(accepted, 1);
        QCOMPARE(sent(ResendTextAction), 1);
        QCOMPARE(m_backend->server().requestsFor(ResendUploadAction).first().service,
                 choice == QStringLiteral("外网") ? SandboxServer::Service::UploadTls : SandboxServer::Service::Upload);
        QCOMPARE(filesLeft(), QStringList());
    }
};

FIELDPAD_TEST_MAIN(TestTreatyResend)
#include "tst_treatyresend.moc"
