// The submission job against the sandbox over real HTTP: a table of back-end behaviours (the text
// refused, or accepted and then the upload or the registration refused or failed, or everything
// taken), each from a fresh start and from a journal whose text the back end had already taken;
// what went over the wire, which files are left and what the journal keeps afterwards. Then what a
// restart does with each stage a kill can leave, and the journal's own failures.
#include "AtomicFile.h"
#include "Log.h"
#include "NetworkAgent.h"
#include "Paths.h"
#include "PhotoUploadProtocol.h"
#include "SubmissionFixture.h"
#include "SubmissionJob.h"
#include "TestBackend.h"
#include "CoreTestMain.h"
#include "UploadJobTest.h"
#include "LogWatch.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>

#include <memory>
#include <optional>

using JobOutcome = SubmissionJob::Outcome;
using Stage = SubmissionRecord::Stage;

Q_DECLARE_METATYPE(SandboxServer::ScriptedAnswer)
Q_DECLARE_METATYPE(SubmissionJob::Outcome)
Q_DECLARE_METATYPE(SubmissionRecord::Stage)

namespace {

const QString TextAction = QStringLiteral("taskManage/temporaryTask");
const QString UploadAction = QStringLiteral("uploadProcess.action");
const QString RegistrationAction = QStringLiteral("personel/getupdatePicInfo");

// What a job told its caller.
struct JobSeen
{
    std::optional<SubmissionJob::Result> result;
    int acceptedCalls = 0;
    QStringList texts;
};

} // namespace

class TestSubmissionJob : public UploadJobTest
{
    Q_OBJECT

    QStringList m_names;

    // The submissions' kind here: the test's own, as a part of the app would define it.
    static UploadKind kind(const QString &name = QStringLiteral("trial"))
    {
        UploadKind kind;
        kind.name = name;
        kind.uploadingText = QStringLiteral("正在上传图片");
        kind.registrationFailureText = QStringLiteral("同步出错");
        return kind;
    }

    static std::shared_ptr<FileSubmissionJournal> journal()
    {
        return std::make_shared<FileSubmissionJournal>(FileSubmissionJournal::pathFor(kind().name, QStringLiteral("K-1")));
    }

    // Two photographs and a signature in Documents.
    static QStringList takePhotos()
    {
        const QStringList names {QStringLiteral("20250301093005.jpg"), QStringLiteral("20250301093006.jpg"),
                                 QStringLiteral("signature20250301093010.jpg")};
        if (!SubmissionFixture::writePhotos(names))
            qWarning("cannot write the photographs");
        return names;
    }

    QStringList filesLeft() const { return UploadJobTest::filesLeft(m_names); }

    SubmissionJob::Order order(const QStringList &files)
    {
        SubmissionJob::Order order;
        order.kind = kind();
        order.journal = journal();
        order.text = {TextAction + QStringLiteral("?userId=10231&orgCode=1100"),
                      QVariantMap {{QStringLiteral("remark"), QStringLiteral("机具无法联网")}}, QString()};
        order.recordId = QStringLiteral("REC-1");
        order.uploadType = PhotoUploadProtocol::Intranet;
        order.fileNames = files;
        order.userInfo = userInfo();
        return order;
    }

    static SubmissionJob::Callbacks recordInto(const std::shared_ptr<JobSeen> &seen)
    {
        return {[seen](const QString &text, double) { seen->texts << text; },
                [seen](const SubmissionJob::Result &) { ++seen->acceptedCalls; },
                [seen](const SubmissionJob::Result &result) { seen->result = result; }};
    }

    static bool waitFor(const std::shared_ptr<JobSeen> &seen)
    {
        return QTest::qWaitFor([&] { return seen->result.has_value(); }, 15000);
    }

    // A journal as a kill leaves it: the text at that stage, the files named, the upload server's
    // entries when the upload had been stored.
    void leaveJournal(Stage stage, const QVariantList &uploadReturnInfo = {})
    {
        SubmissionRecord record = SubmissionFixture::leftAt(
            stage, TextAction + QStringLiteral("?userId=10231&orgCode=1100"), QStringLiteral("REC-0"), m_names,
            QVariantMap {{QStringLiteral("remark"), QStringLiteral("机具无法联网")}});
        record.uploadType = PhotoUploadProtocol::Extranet;
        record.uploadReturnInfo = uploadReturnInfo;
        QVERIFY(journal()->write(record));
    }

    int sent(const QString &action) const { return int(m_backend->server().requestsFor(action).size()); }

private Q_SLOTS:
    void initTestCase()
    {
        UploadJobTest::initTestCase();
        qRegisterMetaType<JobOutcome>();
    }

    void init()
    {
        UploadJobTest::init();
        QVERIFY(m_backend);
        m_backend->server().script(TextAction, SandboxServer::statusAnswer(1, QStringLiteral("临时工单提交成功")));
        QDir(FileSubmissionJournal::folder()).removeRecursively();
        m_names = takePhotos();
    }

    void cleanup()
    {
        UploadJobTest::cleanup();
        NetworkAgent::sharedNetworkAgent()->setTimeoutsForTesting(NetworkAgent::DefaultGetTimeoutMs,
                                                                  NetworkAgent::DefaultPostTimeoutMs);
    }

    void backEndBehaviours_data()
    {
        QTest::addColumn<Stage>("before"); // what the journal held: None, or the text accepted earlier
        QTest::addColumn<QByteArray>("text"); // the text's answer; empty: accepted
        QTest::addColumn<QString>("uploadReply"); // scripted; empty: the upload server's own
        QTest::addColumn<int>("uploadStatus");
        QTest::addColumn<QByteArray>("registration"); // scripted; empty: the demo back end's
        QTest::addColumn<int>("registrationStatus");
        QTest::addColumn<JobOutcome>("outcome");
        QTest::addColumn<QList<int>>("requests"); // texts, uploads, registrations sent
        QTest::addColumn<bool>("filesKept");
        QTest::addColumn<Stage>("after"); // what the journal holds afterwards

        const QByteArray refused = SandboxServer::envelope(0, QStringLiteral("工单信息有误"));
        const QByteArray expired = SandboxServer::envelope(-1, QStringLiteral("登录已失效"));
        const QByteArray down("<html>down</html>");

        QTest::newRow("text refused") << Stage::None << refused << "" << 200 << QByteArray() << 200
                                      << JobOutcome::TextRefused << QList<int> {1, 0, 0} << true << Stage::None;
        QTest::newRow("text answered -1") << Stage::None << expired << "" << 200 << QByteArray() << 200
                                          << JobOutcome::SignInExpired << QList<int> {1, 0, 0} << true << Stage::None;
        QTest::newRow("upload refused") << Stage::None << QByteArray() << "{success:false,data:[]}" << 200
                                        << QByteArray() << 200 << JobOutcome::UploadRefused << QList<int> {1, 1, 0}
                                        << true << Stage::Accepted;
        QTest::newRow("upload failed") << Stage::None << QByteArray() << "{success:true,data:[]}" << 500
                                       << QByteArray() << 200 << JobOutcome::UploadFailed << QList<int> {1, 1, 0}
                                       << true << Stage::Accepted;
        QTest::newRow("registration refused") << Stage::None << QByteArray() << "" << 200 << refused << 200
                                              << JobOutcome::RegistrationRefused << QList<int> {1, 1, 1} << true
                                              << Stage::Uploaded;
        QTest::newRow("registration failed") << Stage::None << QByteArray() << "" << 200 << down << 502
                                             << JobOutcome::RegistrationFailed << QList<int> {1, 1, 1} << true
                                             << Stage::Uploaded;
        QTest::newRow("registration refused, text taken before")
            << Stage::Accepted << QByteArray() << "" << 200 << refused << 200 << JobOutcome::RegistrationRefused
            << QList<int> {0, 1, 1} << true << Stage::Uploaded;
        QTest::newRow("registration failed, text taken before")
            << Stage::Accepted << QByteArray() << "" << 200 << down << 502 << JobOutcome::RegistrationFailed
            << QList<int> {0, 1, 1} << true << Stage::Uploaded;
        QTest::newRow("registration answered -1") << Stage::None << QByteArray() << "" << 200 << expired << 200
                                                  << JobOutcome::SignInExpired << QList<int> {1, 1, 1} << true
                                                  << Stage::Uploaded;
        QTest::newRow("all taken") << Stage::None << QByteArray() << "" << 200 << QByteArray() << 200
                                   << JobOutcome::Done << QList<int> {1, 1, 1} << false << Stage::None;
        QTest::newRow("all taken, text taken before") << Stage::Accepted << QByteArray() << "" << 200 << QByteArray()
                                                      << 200 << JobOutcome::Done << QList<int> {0, 1, 1} << false
                                                      << Stage::None;
    }

    void backEndBehaviours()
    {
        QFETCH(Stage, before);
        QFETCH(QByteArray, text);
        QFETCH(QString, uploadReply);
        QFETCH(int, uploadStatus);
        QFETCH(QByteArray, registration);
        QFETCH(int, registrationStatus);
        QFETCH(JobOutcome, outcome);
        QFETCH(QList<int>, requests);
        QFETCH(bool, filesKept);
        QFETCH(Stage, after);

        if (before != Stage::None)
            leaveJournal(before);
        if (!text.isEmpty())
            m_backend->server().script(TextAction, SandboxServer::json(text));
        if (!uploadReply.isEmpty()) {
            SandboxServer::ScriptedAnswer answer;
            answer.status = uploadStatus;
            answer.contentType = "text/html;charset=UTF-8";
            answer.body = uploadReply.toUtf8();
            m_backend->server().script(UploadAction, answer);
        }
        if (!registration.isEmpty())
            m_backend->server().script(RegistrationAction, SandboxServer::json(registration, registrationStatus));

        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::start(order(m_names), this, recordInto(seen));
        QVERIFY(waitFor(seen));
        QCOMPARE(seen->result->outcome, outcome);
        QCOMPARE(QList<int>({sent(TextAction), sent(UploadAction), sent(RegistrationAction)}), requests);
        QCOMPARE(seen->result->textPosted, requests.at(0) == 1);
        QCOMPARE(seen->acceptedCalls, requests.at(1));
        QCOMPARE(filesLeft(), filesKept ? m_names : QStringList());
        QCOMPARE(journal()->read().stage, after);
        QCOMPARE(seen->result->record.stage, after);
        QCOMPARE(SubmissionJob::isRunning(*journal()), false);

        if (requests.at(0) == 1) {
            // The text went once, as it was given.
            const SandboxServer::RecordedRequest post = m_backend->server().requestsFor(TextAction).first();
            QCOMPARE(post.method, QByteArray("POST"));
            QCOMPARE(QJsonDocument::fromJson(post.body).object().value("remark").toString(), QStringLiteral("机具无法联网"));
        }
        if (requests.at(1) == 1) {
            // The journal's files under the journal's record id once the text was taken before;
            // a fresh start's own otherwise. Both on the network of this start.
            const SandboxServer::RecordedRequest upload = m_backend->server().requestsFor(UploadAction).first();
            QCOMPARE(upload.queryValue("uuid"), QStringLiteral("REC-1"));
            QCOMPARE(upload.service, SandboxServer::Service::Upload);
        }
        if (after != Stage::None) {
            // The user's next start: no text, every file uploaded again, registered, deleted.
            QCOMPARE(journal()->read().uploadReturnInfo.size(), after == Stage::Uploaded ? m_names.size() : 0);
            m_backend->server().clearScript(UploadAction);
            m_backend->server().clearScript(RegistrationAction);
            auto again = std::make_shared<JobSeen>();
            SubmissionJob::start(order(m_names), this, recordInto(again));
            QVERIFY(waitFor(again));
            QCOMPARE(again->result->outcome, JobOutcome::Done);
            QVERIFY(!again->result->textPosted);
            QCOMPARE(QList<int>({sent(TextAction), sent(UploadAction), sent(RegistrationAction)}),
                     QList<int>({requests.at(0), requests.at(1) + 1, requests.at(2) + 1}));
            QCOMPARE(filesLeft(), QStringList());
            QCOMPARE(journal()->read().stage, Stage::None);
        }
    }

    // A text whose answer is lost may be at the back end: it is in doubt, as after a kill. A
    // restart and the user's next start send nothing; only the user's "重新上传" posts it again.
    void textWithoutAnswer_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        SandboxServer::ScriptedAnswer silent;
        silent.neverAnswer = true;
        SandboxServer::ScriptedAnswer dropped;
        dropped.dropConnection = true;
        QTest::newRow("time-out") << silent;
        QTest::newRow("connection dropped") << dropped;
        QTest::newRow("HTTP 502") << SandboxServer::errorPage(502);
        QTest::newRow("unreadable 200") << SandboxServer::json(QByteArray("{\"status\":1,\"statusInfo\":"));
    }

    void textWithoutAnswer()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        NetworkAgent::sharedNetworkAgent()->setTimeoutsForTesting(NetworkAgent::DefaultGetTimeoutMs, 300);
        m_backend->server().script(TextAction, answer);
        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::start(order(m_names), this, recordInto(seen));
        QVERIFY(waitFor(seen));
        QCOMPARE(seen->result->outcome, JobOutcome::InDoubt);
        QVERIFY(seen->result->textPosted);
        QCOMPARE(sent(UploadAction), 0);
        QCOMPARE(filesLeft(), m_names);
        QCOMPARE(journal()->read().stage, Stage::Posting);
        m_backend->server().clearScript(TextAction);

        for (const bool resuming : {true, false}) {
            auto again = std::make_shared<JobSeen>();
            if (resuming)
                SubmissionJob::resume(kind(), journal(), this, recordInto(again));
            else
                SubmissionJob::start(order(m_names), this, recordInto(again));
            QVERIFY(waitFor(again));
            QCOMPARE(again->result->outcome, JobOutcome::InDoubt);
            QCOMPARE(sent(TextAction), 1);
        }
        SubmissionJob::Order resend = order(m_names);
        resend.resendInDoubt = true;
        auto sentAgain = std::make_shared<JobSeen>();
        SubmissionJob::start(resend, this, recordInto(sentAgain));
        QVERIFY(waitFor(sentAgain));
        QCOMPARE(sentAgain->result->outcome, JobOutcome::Done);
        QCOMPARE(sent(TextAction), 2);
        QCOMPARE(filesLeft(), QStringList());
    }

    // A text that never left (the back end's port closed, its host unknown) is a plain failure:
    // nothing is in doubt, the files stay, and the next start posts it once. A text that was in
    // doubt before and fails so again on the user's word stays in doubt.
    void textNeverSent_data()
    {
        QTest::addColumn<TestBackend::Unreachable>("how");
        QTest::addColumn<bool>("inDoubtBefore");
        QTest::newRow("port closed") << TestBackend::Unreachable::ClosedPort << false;
        QTest::newRow("unknown host") << TestBackend::Unreachable::UnknownHost << false;
        QTest::newRow("in doubt before, port closed") << TestBackend::Unreachable::ClosedPort << true;
    }

    void textNeverSent()
    {
        QFETCH(TestBackend::Unreachable, how);
        QFETCH(bool, inDoubtBefore);
        if (inDoubtBefore)
            leaveJournal(Stage::Posting);
        QVERIFY(m_backend->makeUnreachable(how));
        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::Order first = order(m_names);
        first.resendInDoubt = inDoubtBefore;
        SubmissionJob::start(first, this, recordInto(seen));
        const bool ended = waitFor(seen);
        QVERIFY(m_backend->makeReachable());
        QVERIFY(ended);
        QCOMPARE(seen->result->outcome, JobOutcome::NotSent);
        QVERIFY(!seen->result->textPosted);
        QCOMPARE(seen->acceptedCalls, 0);
        QCOMPARE(journal()->read().stage, inDoubtBefore ? Stage::Posting : Stage::None);
        QCOMPARE(filesLeft(), m_names);
        QCOMPARE(sent(TextAction), 0);

        auto again = std::make_shared<JobSeen>();
        SubmissionJob::start(order(m_names), this, recordInto(again));
        QVERIFY(waitFor(again));
        QCOMPARE(again->result->outcome, inDoubtBefore ? JobOutcome::InDoubt : JobOutcome::Done);
        QCOMPARE(sent(TextAction), inDoubtBefore ? 0 : 1);
    }

    // A text naming a photograph whose file has gone is not posted: the back end would hold a
    // text whose photographs can never follow. The missing ones are named, the journal is
    // untouched, and once the file is back the text goes once.
    void photographMissingBeforeTheText()
    {
        const QString gone = m_names.at(1);
        const QByteArray kept = [&] {
            QFile file(documentsFile(gone));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!kept.isEmpty());
        QVERIFY(QFile::remove(documentsFile(gone)));
        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::start(order(m_names), this, recordInto(seen));
        QVERIFY(waitFor(seen));
        QCOMPARE(seen->result->outcome, JobOutcome::PhotosMissing);
        QCOMPARE(seen->result->missingFiles, QStringList {gone});
        QVERIFY(!seen->result->textAccepted);
        QCOMPARE(sent(TextAction), 0);
        QCOMPARE(journal()->read().stage, Stage::None);

        QVERIFY(AtomicFile::write(documentsFile(gone), kept));
        auto again = std::make_shared<JobSeen>();
        SubmissionJob::start(order(m_names), this, recordInto(again));
        QVERIFY(waitFor(again));
        QCOMPARE(again->result->outcome, JobOutcome::Done);
        QCOMPARE(sent(TextAction), 1);
    }

    // No photographs: the accepted text ends it.
    void textAlone()
    {
        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::start(order({}), this, recordInto(seen));
        QVERIFY(waitFor(seen));
        QCOMPARE(seen->result->outcome, JobOutcome::Done);
        QCOMPARE(seen->result->statusInfo, QStringLiteral("临时工单提交成功"));
        QCOMPARE(QList<int>({sent(TextAction), sent(UploadAction), sent(RegistrationAction)}), QList<int>({1, 0, 0}));
        QCOMPARE(journal()->read().stage, Stage::None);
    }

    // The text is a whole application (account and identity numbers): the full log keeps its
    // shape, never those values.
    void textLoggedMasked()
    {
        QStringList lines;
        Log::setSink([&](QtMsgType, const QString &, const QString &message) { lines << message; });
        const auto unhook = qScopeGuard([] { Log::setSink({}); });
        SubmissionJob::Order withAccount = order({});
        withAccount.text.body = QVariantMap {{QStringLiteral("accountNo"), QStringLiteral("6222020200112233445")},
                                      {QStringLiteral("legalCardNo"), QStringLiteral("110101199003071234")},
                                      {QStringLiteral("remark"), QStringLiteral("机具无法联网")}};
        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::start(withAccount, this, recordInto(seen));
        QVERIFY(waitFor(seen));
        QCOMPARE(seen->result->outcome, JobOutcome::Done);
        const QString log = lines.join(QLatin1Char('\n'));
        QVERIFY2(log.contains(QStringLiteral("机具无法联网")), qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("6222020200112233445")) && !log.contains(QLatin1String("110101199003071234")),
                 qPrintable(log));
    }

    // What a restart does with each stage a kill can leave: never the text again.
    void resume_data()
    {
        QTest::addColumn<Stage>("left");
        QTest::addColumn<QList<int>>("lost"); // the files gone from Documents before the restart
        QTest::addColumn<JobOutcome>("outcome");
        QTest::addColumn<QList<int>>("requests"); // texts, uploads, registrations
        QTest::addColumn<bool>("filesKept");
        QTest::addColumn<Stage>("after");

        QTest::newRow("nothing") << Stage::None << QList<int> {} << JobOutcome::Done << QList<int> {0, 0, 0} << true
                                 << Stage::None;
        QTest::newRow("text on its way") << Stage::Posting << QList<int> {} << JobOutcome::InDoubt
                                         << QList<int> {0, 0, 0} << true << Stage::Posting;
        QTest::newRow("text taken") << Stage::Accepted << QList<int> {} << JobOutcome::Done << QList<int> {0, 1, 1}
                                    << false << Stage::None;
        // An upload without them would be registered as the whole batch: nothing goes, the
        // journal waits.
        QTest::newRow("text taken, a photograph gone")
            << Stage::Accepted << QList<int> {1} << JobOutcome::PhotosMissing << QList<int> {0, 0, 0} << true
            << Stage::Accepted;
        QTest::newRow("text taken, every file gone")
            << Stage::Accepted << QList<int> {0, 1, 2} << JobOutcome::PhotosMissing << QList<int> {0, 0, 0} << true
            << Stage::Accepted;
        QTest::newRow("files stored") << Stage::Uploaded << QList<int> {} << JobOutcome::Done << QList<int> {0, 0, 1}
                                      << false << Stage::None;
        // The upload server has them: the registration needs no file.
        QTest::newRow("files stored, a photograph gone")
            << Stage::Uploaded << QList<int> {1} << JobOutcome::Done << QList<int> {0, 0, 1} << false << Stage::None;
        QTest::newRow("files registered") << Stage::Registered << QList<int> {} << JobOutcome::Done
                                          << QList<int> {0, 0, 0} << false << Stage::None;
    }

    void resume()
    {
        QFETCH(Stage, left);
        QFETCH(QList<int>, lost);
        QFETCH(JobOutcome, outcome);
        QFETCH(QList<int>, requests);
        QFETCH(bool, filesKept);
        QFETCH(Stage, after);

        QVariantList stored;
        if (left == Stage::Uploaded) {
            // The files as the upload server stored them.
            for (const QString &name : std::as_const(m_names))
                stored << QVariantMap {{QStringLiteral("UploadFileName"), name},
                                       {QStringLiteral("FilePath"), QString(QStringLiteral("upload/1100/") + name)},
                                       {QStringLiteral("FileType"), QStringLiteral("jpg")},
                                       {QStringLiteral("FileSize"), QStringLiteral("12")}};
        }
        if (left != Stage::None)
            leaveJournal(left, stored);
        QStringList lostNames;
        for (int index : lost) {
            lostNames << m_names.at(index);
            QVERIFY(QFile::remove(documentsFile(m_names.at(index))));
        }
        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::resume(kind(), journal(), this, recordInto(seen));
        QVERIFY(waitFor(seen));
        QCOMPARE(seen->result->outcome, outcome);
        QCOMPARE(seen->result->missingFiles, outcome == JobOutcome::PhotosMissing ? lostNames : QStringList());
        QCOMPARE(QList<int>({sent(TextAction), sent(UploadAction), sent(RegistrationAction)}), requests);
        QStringList kept = filesKept ? m_names : QStringList();
        for (const QString &name : std::as_const(lostNames))
            kept.removeAll(name);
        QCOMPARE(filesLeft(), kept);
        const SubmissionRecord record = journal()->read();
        QCOMPARE(record.stage, after);
        if (after != Stage::None)
            QCOMPARE(record.fileNames, m_names);
        if (requests.at(1) == 1) {
            // On the network and under the record id the text was sent with.
            const SandboxServer::RecordedRequest upload = m_backend->server().requestsFor(UploadAction).first();
            QCOMPARE(upload.service, SandboxServer::Service::UploadTls);
            QCOMPARE(upload.queryValue("uuid"), QStringLiteral("REC-0"));
        }
        if (requests.at(2) == 1 && lost.isEmpty()) {
            const QJsonObject registration = m_backend->server().kept("picRegistration").value(0);
            QCOMPARE(registration.value("type").toString(), kind().name);
            QCOMPARE(registration.value("pictures").toArray().size() + registration.value("signatures").toArray().size(),
                     m_names.size());
        }
    }

    // Every unfinished journal of a registered kind goes on, each under its own type; one that a
    // job runs on already is left to it. A journal of a kind nobody registered is kept with its
    // files, and said in the log.
    void resumePending()
    {
        // Registered for the rest of the program, as the app's own kinds are for the rest of its run.
        UploadKinds::add(kind());
        UploadKinds::add(kind(QStringLiteral("other")));
        leaveJournal(Stage::Accepted);
        const SubmissionRecord accepted = journal()->read();
        // Files of their own: the jobs run side by side.
        const auto leave = [&](const QString &kindName, const QString &file) {
            QFile own(documentsFile(file));
            if (!own.open(QIODevice::WriteOnly) || own.write("JPEG") != 4)
                return std::shared_ptr<FileSubmissionJournal>();
            SubmissionRecord record = accepted;
            record.fileNames = {file};
            auto left = std::make_shared<FileSubmissionJournal>(FileSubmissionJournal::pathFor(kindName, "30001"));
            return left->write(record) ? left : nullptr;
        };
        const auto other = leave(QStringLiteral("other"), QStringLiteral("20250301093007.jpg"));
        const auto unknown = leave(QStringLiteral("gone"), QStringLiteral("20250301093008.jpg"));
        QVERIFY(other && unknown);

        LogWatch log;
        SubmissionJob::resumePending();
        QVERIFY(SubmissionJob::isRunning(*journal()));
        SubmissionJob::resumePending();
        QTRY_COMPARE_WITH_TIMEOUT(FileSubmissionJournal::pending(kind().name).size()
                                      + FileSubmissionJournal::pending(QStringLiteral("other")).size(),
                                  0, 15000);
        QTRY_VERIFY(!SubmissionJob::isRunning(*other));
        QCOMPARE(sent(UploadAction), 2);
        QStringList types;
        for (const QJsonObject &registration : m_backend->server().kept("picRegistration"))
            types << registration.value("type").toString();
        types.sort();
        QCOMPARE(types, QStringList({"other", "trial"}));
        QCOMPARE(filesLeft(), QStringList());
        QVERIFY(!QFile::exists(documentsFile(QStringLiteral("20250301093007.jpg"))));

        // Nothing of the unknown kind went, nothing of it was deleted; each look says so.
        QCOMPARE(unknown->read().fileNames, QStringList {QStringLiteral("20250301093008.jpg")});
        QCOMPARE(unknown->read().stage, Stage::Accepted);
        QVERIFY(QFile::exists(documentsFile(QStringLiteral("20250301093008.jpg"))));
        QCOMPARE(log.count(QStringLiteral("no known kind is kept as it is: ") + unknown->path()), 2);
    }

    // The user's own answer after a text in doubt sends it again: only the user may.
    void startAfterDoubtSendsAgain()
    {
        leaveJournal(Stage::Posting);
        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::Order resend = order(m_names);
        resend.resendInDoubt = true;
        SubmissionJob::start(resend, this, recordInto(seen));
        QVERIFY(waitFor(seen));
        QCOMPARE(seen->result->outcome, JobOutcome::Done);
        QCOMPARE(sent(TextAction), 1);
        QCOMPARE(filesLeft(), QStringList());
    }

    // One job per journal: a second start while the first runs does nothing.
    void oneJobPerJournal()
    {
        SandboxServer::ScriptedAnswer slow = SandboxServer::statusAnswer(1, QStringLiteral("临时工单提交成功"));
        slow.delayMs = 300;
        m_backend->server().script(TextAction, slow);
        auto first = std::make_shared<JobSeen>();
        auto second = std::make_shared<JobSeen>();
        SubmissionJob::start(order(m_names), this, recordInto(first));
        QVERIFY(SubmissionJob::isRunning(*journal()));
        SubmissionJob::start(order(m_names), this, recordInto(second));
        QVERIFY(waitFor(second));
        QCOMPARE(second->result->outcome, JobOutcome::Busy);
        QVERIFY(waitFor(first));
        QCOMPARE(first->result->outcome, JobOutcome::Done);
        QCOMPARE(sent(TextAction), 1);
    }

    // A journal that does not read as a record is kept aside and reads as none.
    void corruptJournalKeptAside()
    {
        const QString path = journal()->path();
        QVERIFY(QDir().mkpath(FileSubmissionJournal::folder()));
        QVERIFY(AtomicFile::write(path, "{\"stage\": \"halfway\""));
        auto reading = journal();
        QCOMPARE(reading->read().stage, Stage::None);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!reading->keptAsidePath().isEmpty());
        QFile aside(reading->keptAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{\"stage\": \"halfway\""));
    }

    // A journal that cannot be written: nothing goes out, and the files stay.
    void journalNotWritable()
    {
        QVERIFY(QDir().mkpath(journal()->path())); // a folder where the file would go
        auto seen = std::make_shared<JobSeen>();
        SubmissionJob::start(order(m_names), this, recordInto(seen));
        QVERIFY(waitFor(seen));
        QCOMPARE(seen->result->outcome, JobOutcome::NotKept);
        QVERIFY(!seen->result->journalProblem.isEmpty());
        QCOMPARE(sent(TextAction), 0);
        QCOMPARE(filesLeft(), m_names);
    }

    // The journal cannot be replaced from its n-th write on (a full disk), for every n a
    // submission reaches: no file goes unless the submission is done, and the user's next start
    // (without saying to send again) never posts the text a second time.
    void journalWritesFailFromEachStep()
    {
        const QString path = journal()->path();
        int rounds = 0;
        for (int failFrom = 0;; ++failFrom, ++rounds) {
            QVERIFY2(failFrom < 10, "the submission writes its journal more often than it has steps");
            m_names = takePhotos();
            const int textsBefore = sent(TextAction);
            const int registrationsBefore = sent(RegistrationAction);
            int writes = 0;
            AtomicFile::setReplacementFailureForTesting(
                [&](const QString &written) { return written == path && writes++ >= failFrom; });
            auto seen = std::make_shared<JobSeen>();
            SubmissionJob::start(order(m_names), this, recordInto(seen));
            const bool ended = waitFor(seen);
            AtomicFile::setReplacementFailureForTesting({});
            QVERIFY(ended);
            const QString round = QStringLiteral("failing from write %1").arg(failFrom);
            if (writes > failFrom)
                QVERIFY2(seen->result->outcome == JobOutcome::NotKept, qPrintable(round));
            QCOMPARE(filesLeft(), seen->result->outcome == JobOutcome::Done ? QStringList() : m_names);
            if (seen->result->outcome == JobOutcome::Done) {
                // Nothing failed any more: every step a submission takes was tried.
                QCOMPARE(writes, failFrom);
                break;
            }

            auto again = std::make_shared<JobSeen>();
            SubmissionJob::start(order(m_names), this, recordInto(again));
            QVERIFY(waitFor(again));
            QVERIFY2(sent(TextAction) - textsBefore <= 1, qPrintable(round + ": the text went twice"));
            // A registration the back end confirmed is not asked for again, also when the journal
            // could not say so.
            QVERIFY2(sent(RegistrationAction) - registrationsBefore <= 1,
                     qPrintable(round + ": the photographs were registered twice"));
            QCOMPARE(filesLeft(), again->result->outcome == JobOutcome::Done ? QStringList() : m_names);
            journal()->clear();
        }
        QVERIFY(rounds >= 3);
    }

    // A journal holds the whole text with identity-card and account numbers: the owner's alone,
    // new or left readable by an older version.
    void journalIsTheOwners_data()
    {
        QTest::addColumn<bool>("leftReadable");
        QTest::newRow("new") << false;
        QTest::newRow("left readable by all") << true;
    }

    void journalIsTheOwners()
    {
        QFETCH(bool, leftReadable);
        const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther;
        if (leftReadable) {
            QVERIFY(QDir().mkpath(FileSubmissionJournal::folder()));
            QVERIFY(QFile::setPermissions(FileSubmissionJournal::folder(),
                                          all | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
            QVERIFY(AtomicFile::write(journal()->path(), "{}"));
            QVERIFY(QFile::setPermissions(journal()->path(), all));
        }
        leaveJournal(Stage::Accepted);
        const int others = (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)
                               .toInt();
        const QFileDevice::Permissions file = QFileInfo(journal()->path()).permissions();
        const QFileDevice::Permissions folder = QFileInfo(FileSubmissionJournal::folder()).permissions();
        QCOMPARE(file.toInt() & others, 0);
        QCOMPARE(folder.toInt() & others, 0);
        QVERIFY(file.testFlag(QFileDevice::ReadOwner) && file.testFlag(QFileDevice::WriteOwner)
                && !file.testFlag(QFileDevice::ExeOwner));
        QVERIFY(folder.testFlag(QFileDevice::ReadOwner) && folder.testFlag(QFileDevice::WriteOwner)
                && folder.testFlag(QFileDevice::ExeOwner));
    }

    // Each stage survives its journal's round trip.
    void recordRoundTrip()
    {
        SubmissionRecord record;
        record.stage = Stage::Uploaded;
        record.textPath = QStringLiteral("a?b=1");
        record.textBody = QVariantList {QVariantMap {{QStringLiteral("k"), QStringLiteral("门头")}}};
        record.recordId = QStringLiteral("R");
        record.uploadType = 1;
        record.fileNames = m_names;
        record.uploadReturnInfo = {QVariantMap {{QStringLiteral("UploadFileName"), QStringLiteral("a.jpg")}}};
        QVERIFY(journal()->write(record));
        const SubmissionRecord back = journal()->read();
        QCOMPARE(back.toJson(), record.toJson());
        QVERIFY(back.textAccepted());
        QCOMPARE(FileSubmissionJournal::pending(kind().name), QStringList {journal()->path()});
        // A kind whose name begins another's has journals of its own.
        QCOMPARE(FileSubmissionJournal::pending(kind().name.chopped(1)), QStringList());
        QVERIFY(!SubmissionRecord::fromJson(QJsonObject {{"stage", "halfway"}, {"fileNames", QJsonArray()}}));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSubmissionJob)
#include "tst_submissionjob.moc"
