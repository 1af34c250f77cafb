// A work order carried out, without its screen: what a journal left locks the session or not (a
// locked one refuses every change of a photograph or the signature, and leaving keeps every file
// the journal names); each page's load, its failures and when it is asked again; the first
// position fix; and the submission's order against the demo back end over real HTTP: the record
// once, then only what the journal still owes.
#include "CoreTestMain.h"
#include "Paths.h"
#include "SubmissionFixture.h"
#include "SubmissionJournal.h"
#include "TaskFeedbackIds.h"
#include "TaskPerformSession.h"
#include "UploadJobTest.h"
#include "WorkOrderAnswers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using Stage = SubmissionRecord::Stage;
using Load = TaskPerformSession::Load;
using LoadEnding = TaskPerformSession::LoadEnding;

Q_DECLARE_METATYPE(SubmissionRecord::Stage)
Q_DECLARE_METATYPE(TaskPerformSession::Load)
Q_DECLARE_METATYPE(TaskPerformSession::LoadEnding)

namespace {

const QString SessionUploadAction = QStringLiteral("uploadProcess.action");
const QVariantMap DoorType {{"documentTypeId", "101"}, {"documentTypeName", "门头照片"}, {"branchDocumentTypeId", "B101"}};

AnswerEnvelope answer(const QByteArray &json)
{
    return AnswerEnvelope::decode(QString::fromUtf8(json));
}

// A template of these steps.
AnswerEnvelope templateOf(const QList<int> &codes)
{
    QJsonArray steps;
    for (int code : codes)
        steps.append(QJsonObject {{"actionId", QString::number(code)}, {"actionName", QString("步骤%1").arg(code)}});
    return answer(QJsonDocument(QJsonObject {{"status", 1}, {"taskList", steps}}).toJson());
}

FileSubmissionJournal journal()
{
    return FileSubmissionJournal(FileSubmissionJournal::pathFor(TaskPerformSession::JournalKind, "30001"));
}

} // namespace

class TestTaskPerformSession : public UploadJobTest
{
    Q_OBJECT

    // Two photographs and a signature of this visit, in Documents.
    const QStringList m_visit {"20250306143005.jpg", "20250306143006.jpg", "signature20250306143010.jpg"};

    void takeVisitFiles(TaskPerformSession &session)
    {
        QVERIFY(SubmissionFixture::writePhotos(m_visit));
        QVERIFY(session.addPhoto(m_visit.at(0), DoorType));
        QVERIFY(session.addPhoto(m_visit.at(1), DoorType));
        QVERIFY(session.setSignature(m_visit.at(2)));
    }

    // A journal as an earlier visit (or a kill) left it, naming these files.
    static void leaveJournal(Stage stage, const QStringList &files)
    {
        if (stage == Stage::None)
            return;
        QVERIFY(journal().write(SubmissionFixture::leftAt(stage, WorkOrderAnswers::SubmitAction, "FB-30001", files)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        UploadJobTest::initTestCase();
        qRegisterMetaType<Stage>();
    }

    void init()
    {
        UploadJobTest::init();
        QDir(FileSubmissionJournal::folder()).removeRecursively();
    }

    // What the journal says decides: a record the back end has, or may have (in doubt), refuses
    // every change and leaving deletes nothing; no journal (or one whose registration went) leaves
    // everything to the visit.
    void journalDecidesTheLock_data()
    {
        QTest::addColumn<Stage>("left");
        QTest::addColumn<QList<int>>("named"); // which of the visit's files the journal names
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QList<int>>("deletedOnLeaving");

        QTest::newRow("no journal") << Stage::None << QList<int> {} << false << QList<int> {0, 1, 2};
        QTest::newRow("text in doubt") << Stage::Posting << QList<int> {1, 2} << true << QList<int> {};
        QTest::newRow("text accepted") << Stage::Accepted << QList<int> {0, 1, 2} << true << QList<int> {};
        QTest::newRow("files stored") << Stage::Uploaded << QList<int> {0, 1, 2} << true << QList<int> {};
        // Registered files are the registration's to delete: nothing of it stays.
        QTest::newRow("files registered") << Stage::Registered << QList<int> {} << false << QList<int> {0, 1, 2};
    }

    void journalDecidesTheLock()
    {
        QFETCH(Stage, left);
        QFETCH(QList<int>, named);
        QFETCH(bool, locked);
        QFETCH(QList<int>, deletedOnLeaving);

        QVERIFY(SubmissionFixture::writePhotos(m_visit));
        QStringList journalFiles;
        for (int index : named)
            journalFiles << m_visit.at(index);
        leaveJournal(left, journalFiles);
        TaskPerformSession session;
        session.setTaskDetailDic(WorkOrderAnswers::demoTask("30001").toVariantMap());
        session.open();
        QCOMPARE(session.isLocked(), locked);
        QCOMPARE(session.refusal(), locked ? TaskPerformSession::LockedText : QString());
        if (locked) {
            // The files are the journal's, from the visit that sent the record.
            QCOMPARE(session.identifierString(), QStringLiteral("FB-30001"));
            QVERIFY(!session.addPhoto("20250306150000.jpg", DoorType));
            QVERIFY(!session.removePhoto(m_visit.at(0)));
            QVERIFY(!session.setSignature("signature20250306150000.jpg"));
            QVERIFY(session.picArr().isEmpty());
            QCOMPARE(session.leave(), QStringList());
            return;
        }
        QVERIFY(session.addPhoto(m_visit.at(0), DoorType));
        QVERIFY(session.addPhoto(m_visit.at(1), DoorType));
        QVERIFY(session.setSignature(m_visit.at(2)));
        QStringList deleted;
        for (int index : deletedOnLeaving)
            deleted << m_visit.at(index);
        QCOMPARE(session.leave(), deleted);
        QVERIFY(session.picArr().isEmpty());
        if (left == Stage::Registered)
            QTRY_COMPARE(journal().read().stage, Stage::None);

        // A photograph the journal names is not removed either.
        TaskPerformSession again;
        again.setTaskDetailDic(WorkOrderAnswers::demoTask("30001").toVariantMap());
        again.open();
        QVERIFY(again.addPhoto(m_visit.at(1), DoorType));
        QCOMPARE(again.removePhoto(m_visit.at(1)), !journal().read().fileNames.contains(m_visit.at(1)));
    }

    // A signature drawn again replaces the earlier one, whose file goes, unless a journal names it.
    void signatureReplaced()
    {
        TaskPerformSession session;
        session.setTaskDetailDic(WorkOrderAnswers::demoTask("30001").toVariantMap());
        session.open();
        QString replaced = "x";
        QVERIFY(session.setSignature("signature1.jpg", &replaced));
        QCOMPARE(replaced, QString());
        QVERIFY(session.setSignature("signature2.jpg", &replaced));
        QCOMPARE(replaced, QStringLiteral("signature1.jpg"));
        leaveJournal(Stage::Posting, {"signature2.jpg"});
        QVERIFY(session.setSignature("signature3.jpg", &replaced));
        QCOMPARE(replaced, QString());
        QCOMPARE(session.picArr(), QStringList({"signature3.jpg"}));
    }

    // Each load: what came of an answer, whether its page asks again next time, what is kept.
    void loads_data()
    {
        QTest::addColumn<Load>("load");
        QTest::addColumn<QByteArray>("reply"); // as the back end sent it
        QTest::addColumn<LoadEnding>("ending");
        QTest::addColumn<bool>("askedAgain");

        const QByteArray refused = R"({"status":0,"statusInfo":"尚未配置"})";
        const QByteArray documents
            = R"({"status":1,"documentList":[{"documentTypeId":"101","documentTypeName":"门头照片"}]})";
        const QByteArray form = R"({"status":1,"jsonData":[{"customId":9301,"keyName":"新终端序列号"}]})";
        const QByteArray faults
            = R"({"status":1,"faultReasons":[{"id":"1","name":"刷卡无反应"}],"faultTypes":[{"id":"1","name":"硬件故障"}]})";

        QTest::newRow("photograph template") << Load::PhotoTemplate << documents << LoadEnding::Loaded << false;
        QTest::newRow("photograph template refused") << Load::PhotoTemplate << refused << LoadEnding::Refused << true;
        QTest::newRow("photograph template without its list")
            << Load::PhotoTemplate << QByteArray(R"({"status":1,"documentList":"x"})") << LoadEnding::Unusable << true;
        QTest::newRow("photograph template not JSON")
            << Load::PhotoTemplate << QByteArray("<html>") << LoadEnding::Failed << true;
        QTest::newRow("form") << Load::Form << form << LoadEnding::Loaded << false;
        QTest::newRow("form refused") << Load::Form << refused << LoadEnding::Refused << true;
        QTest::newRow("form without its list")
            << Load::Form << QByteArray(R"({"status":1,"jsonData":{}})") << LoadEnding::Unusable << true;
        QTest::newRow("form not JSON") << Load::Form << QByteArray("[") << LoadEnding::Failed << true;
        // The fault lists follow the back end each time their page shows.
        QTest::newRow("fault lists") << Load::FaultLists << faults << LoadEnding::Loaded << true;
        QTest::newRow("fault lists failed") << Load::FaultLists << QByteArray("") << LoadEnding::Failed << true;
    }

    void loads()
    {
        QFETCH(Load, load);
        QFETCH(QByteArray, reply);
        QFETCH(LoadEnding, ending);
        QFETCH(bool, askedAgain);

        TaskPerformSession session;
        session.setTaskDetailDic(WorkOrderAnswers::demoTask("30001").toVariantMap());
        // A photograph taken before the template came is not the template's.
        QVERIFY(session.addPhoto("20250306143005.jpg", DoorType));
        QVERIFY(session.startLoad(load));
        // Not twice at a time (the fault lists every time their page shows).
        QCOMPARE(session.startLoad(load), load == Load::FaultLists);

        RemoteCall::Request request;
        request.path = session.loadPath(load);
        const RemoteCall::Result result = RemoteCall::decide(request, QString::fromUtf8(reply));
        QCOMPARE(session.loadEnded(load, result.outcome, result.answer), ending);
        QCOMPARE(session.isLoaded(load), ending == LoadEnding::Loaded);
        QCOMPARE(session.startLoad(load), askedAgain);

        const bool loaded = ending == LoadEnding::Loaded;
        switch (load) {
        case Load::PhotoTemplate:
            QCOMPARE(session.documentTypeList().size(), loaded ? 1 : 0);
            QCOMPARE(session.picArr().isEmpty(), loaded);
            break;
        case Load::Form:
            QCOMPARE(session.formElements().size(), loaded ? 1 : 0);
            break;
        case Load::FaultLists:
            QCOMPARE(session.faultReasons(), loaded ? QStringList {"刷卡无反应"} : QStringList());
            QCOMPARE(session.faultTypes(), loaded ? QStringList {"硬件故障"} : QStringList());
            break;
        }
    }

    // The pages that wait for a load, by their step's code.
    void loadsByCode()
    {
        QVERIFY(TaskPerformSession::loadForCode(2) == Load::PhotoTemplate);
        QVERIFY(TaskPerformSession::loadForCode(16) == Load::Form);
        QVERIFY(TaskPerformSession::loadForCode(13) == Load::FaultLists);
        QVERIFY(!TaskPerformSession::loadForCode(3));
    }

    // The first fix is the one sent.
    void firstFix()
    {
        TaskPerformSession session;
        QVERIFY(session.gpsLatitude().isNull());
        QVERIFY(session.takeFix(39.908721, 116.3975));
        QVERIFY(!session.takeFix(31.2, 121.5));
        QCOMPARE(session.gpsLatitude(), QStringLiteral("39.90872"));
        QCOMPARE(session.gpsLongitude(), QStringLiteral("116.39750"));
    }

    // The record goes once, under the work order's feedback id, naming the photographs and the
    // signature; the upload fails and the session is locked; the next send posts no record and
    // uploads the journal's files under the same id, whatever the pages hold by then.
    void submissionOrder()
    {
        m_backend->server().script(WorkOrderAnswers::SubmitAction, SandboxServer::statusAnswer(1, QStringLiteral("提交成功")));
        m_backend->server().script(SessionUploadAction, SandboxServer::json(QByteArray("{success:false,data:[]}")));
        TaskPerformSession session;
        session.setTaskDetailDic(WorkOrderAnswers::demoTask("30001").toVariantMap());
        session.open();
        session.takeTemplate(templateOf({2, 8}));
        QCOMPARE(session.actionIdArr(), QList<int>({2, 8}));
        QVERIFY(session.takeFix(39.90872, 116.3975));
        takeVisitFiles(session);

        TaskPerformSession::Prepared first = session.submissionOrder({{}, {}}, true, 0);
        QVERIFY(first.ok());
        const QString id = TaskFeedbackIds::feedbackId("30001").id;
        QCOMPARE(session.identifierString(), id);
        QCOMPARE(first.order.recordId, id);
        QCOMPARE(first.order.fileNames, m_visit);
        QVERIFY(first.order.text.path.startsWith(WorkOrderAnswers::SubmitAction));
        const QVariantMap record = first.order.text.body.toList().value(0).toMap();
        QCOMPARE(record.value("locationInfo").toMap().value("latitude").toString(), QStringLiteral("39.90872"));

        std::optional<SubmissionJob::Result> ended;
        int acceptedSeen = 0;
        session.submit(first.order, this,
                       {{}, [&](const SubmissionJob::Result &) { acceptedSeen += session.isLocked(); },
                        [&](const SubmissionJob::Result &result) { ended = result; }});
        QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 15000);
        QCOMPARE(ended->outcome, SubmissionJob::Outcome::UploadRefused);
        // Locked before the screen heard of it.
        QCOMPARE(acceptedSeen, 1);
        QVERIFY(session.isLocked());
        QCOMPARE(session.taskState(), 2);
        QCOMPARE(journal().read().fileNames, m_visit);

        m_backend->server().clearScript(SessionUploadAction);
        const TaskPerformSession::Prepared second = session.submissionOrder({{}, {}}, false, 1);
        QVERIFY(second.ok());
        QVERIFY(second.order.text.path.isEmpty());
        QCOMPARE(second.order.recordId, id);
        ended.reset();
        session.submit(second.order, this, {{}, {}, [&](const SubmissionJob::Result &result) { ended = result; }});
        QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 15000);
        QCOMPARE(ended->outcome, SubmissionJob::Outcome::Done);
        QCOMPARE(m_backend->server().requestsFor(WorkOrderAnswers::SubmitAction).size(), 1);
        QCOMPARE(m_backend->server().requestsFor(SessionUploadAction).size(), 2);
        QVERIFY(m_backend->server().requestsFor(SessionUploadAction).last().queryValue("uuid") == id);
        QCOMPARE(filesLeft(m_visit), QStringList());
        QCOMPARE(journal().read().stage, Stage::None);
    }

    // A record whose answer was lost locks the session as an accepted one does; the next order
    // carries the record as it went, whatever the pages and answers hold by then, and the job
    // posts it again only on the user's word.
    void inDoubtOrderIsTheRecordAsItWent()
    {
        SandboxServer::ScriptedAnswer dropped;
        dropped.dropConnection = true;
        m_backend->server().script(WorkOrderAnswers::SubmitAction, dropped);
        TaskPerformSession session;
        session.setTaskDetailDic(WorkOrderAnswers::demoTask("30001").toVariantMap());
        session.open();
        session.takeTemplate(templateOf({2, 8}));
        QVERIFY(session.takeFix(39.90872, 116.3975));
        takeVisitFiles(session);
        const TaskPerformSession::Prepared first = session.submissionOrder({{}, {}}, true, 0);
        QVERIFY(first.ok());
        std::optional<SubmissionJob::Result> ended;
        auto send = [&](const SubmissionJob::Order &order) {
            ended.reset();
            session.submit(order, this, {{}, {}, [&](const SubmissionJob::Result &result) { ended = result; }});
            QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 15000);
        };
        send(first.order);
        QCOMPARE(ended->outcome, SubmissionJob::Outcome::InDoubt);
        QVERIFY(session.isLocked());
        QCOMPARE(session.refusal(), TaskPerformSession::LockedText);
        QVERIFY(!session.addPhoto("20250306150000.jpg", DoorType));
        QVERIFY(!session.setSignature("signature20250306150000.jpg"));
        m_backend->server().script(WorkOrderAnswers::SubmitAction, SandboxServer::statusAnswer(1, QStringLiteral("提交成功")));

        session.setClock([] { return QDateTime(QDate(2025, 3, 7), QTime(9, 0)); });
        SubmissionJob::Order again = session.submissionOrder({{}, {}}, false, 1).order;
        QCOMPARE(again.text.path, first.order.text.path);
        QCOMPARE(again.text.body, first.order.text.body);
        QCOMPARE(again.fileNames, m_visit);
        QCOMPARE(again.recordId, first.order.recordId);
        send(again);
        QCOMPARE(ended->outcome, SubmissionJob::Outcome::InDoubt);
        QCOMPARE(m_backend->server().requestsFor(WorkOrderAnswers::SubmitAction).size(), 1);
        again.resendInDoubt = true;
        send(again);
        QCOMPARE(ended->outcome, SubmissionJob::Outcome::Done);
        const auto posted = m_backend->server().requestsFor(WorkOrderAnswers::SubmitAction);
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.at(1).body, posted.at(0).body);
        QCOMPARE(filesLeft(m_visit), QStringList());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestTaskPerformSession)
#include "tst_taskperformsession.moc"
