// A temporary work order in the making, without its screen: what the overlay says once both first
// answers are in; the submission's order against the demo back end over real HTTP (the work order
// once, then only its photographs; one whose answer was lost goes again as it went, and only on
// the user's word); and on the plain road the registration's texts held behind "图片上传成功"
// while it is read, measured on a clock the test holds.
#include "CoreTestMain.h"
#include "SubmissionFixture.h"
#include "TemporaryTaskSession.h"
#include "UploadJobTest.h"

#include <QDateTime>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QJsonDocument>

#include <optional>

using OverlayText = TemporaryTaskSession::OverlayText;

Q_DECLARE_METATYPE(QList<bool>)

namespace {

const QString TemporaryTaskAction = QStringLiteral("taskManage/temporaryTask");
const QString TemporaryUploadAction = QStringLiteral("uploadProcess.action");
const QString TemporaryRegistrationAction = QStringLiteral("personel/getupdatePicInfo");

// The form as the user leaves it, with its remark.
TemporaryTaskInfo::Form temporaryForm(const QString &remark)
{
    TemporaryTaskInfo::Form form;
    form.typeName = QStringLiteral("巡检");
    form.branchTypeId = QVariant(QStringLiteral("1121"));
    form.merchantNo = QStringLiteral("898110054110001");
    form.merchantName = QStringLiteral("北京华联便利店");
    form.remark = remark;
    return form;
}

} // namespace

class TestTemporaryTaskSession : public UploadJobTest
{
    Q_OBJECT

    // Three photographs of this visit, in Documents.
    const QStringList m_taken {"20250305142007.jpg", "20250305142008.jpg", "20250305142009.jpg"};

    // Sends order and waits for its end; the overlay's texts in *shown.
    std::optional<SubmissionJob::Result> run(TemporaryTaskSession &session, const SubmissionJob::Order &order,
                                             QList<OverlayText> *shown = nullptr)
    {
        std::optional<SubmissionJob::Result> ended;
        session.submit(order, this,
                       {[shown](const QString &text, double hideAfterSeconds) {
                            if (shown)
                                *shown << OverlayText {text, hideAfterSeconds};
                        },
                        {}, [&ended](const SubmissionJob::Result &result) { ended = result; }});
        if (!QTest::qWaitFor([&ended] { return ended.has_value(); }, 15000))
            return std::nullopt;
        return ended;
    }

private Q_SLOTS:
    // Once both first answers are in, the overlay says a failure's text whatever came after it,
    // else the later answer's; nothing while one is still out. Loading again starts the count
    // and the failure over.
    void firstAnswers_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("failed");
        QTest::addColumn<QString>("said");
        QTest::newRow("both in") << QStringList {"商户查询成功", "类型查询成功"} << QList<bool> {false, false}
                                 << "类型查询成功";
        QTest::newRow("the first failed") << QStringList {"请求出错", "类型查询成功"} << QList<bool> {true, false}
                                          << "请求出错";
        QTest::newRow("the second failed") << QStringList {"商户查询成功", "未查询到该商户信息"}
                                           << QList<bool> {false, true} << "未查询到该商户信息";
        QTest::newRow("both failed") << QStringList {"请求出错", "系统繁忙"} << QList<bool> {true, true} << "系统繁忙";
    }

    void firstAnswers()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, failed);
        QFETCH(QString, said);
        TemporaryTaskSession session;
        for (int round = 0; round < 2; ++round) {
            session.startLoading();
            QVERIFY(!session.isLoaded());
            QVERIFY(!session.firstAnswerIn(texts.at(0), failed.at(0)));
            QCOMPARE(session.firstAnswersIn(), 1);
            QVERIFY(!session.isLoaded());
            QCOMPARE(session.firstAnswerIn(texts.at(1), failed.at(1)), std::optional<QString>(said));
            QVERIFY(session.isLoaded());
            // The second round: both found this time.
            texts = {QStringLiteral("商户查询成功"), QStringLiteral("类型查询成功")};
            failed = {false, false};
            said = texts.at(1);
        }
    }

    // The work order goes once, on site with the first fix, naming the photographs; the upload is
    // refused and the session locked; the next order posts nothing and uploads the journal's files
    // under a new record id, whatever the form and the photographs hold by then.
    void acceptedOrderOnlyFinishesThePhotographs()
    {
        QVERIFY(SubmissionFixture::writePhotos(m_taken));
        m_backend->server().script(TemporaryUploadAction, SandboxServer::json(QByteArray("{success:false,data:[]}")));
        TemporaryTaskSession session;
        QVERIFY(session.takeFix(nullptr, QGeoPositionInfo(QGeoCoordinate(39.983451, 116.316289), QDateTime::currentDateTime())));
        QVERIFY(!session.takeFix(nullptr, QGeoPositionInfo(QGeoCoordinate(40.1, 116.5), QDateTime::currentDateTime())));
        session.setAnswers(true, 1);

        const SubmissionJob::Order first = session.submissionOrder(temporaryForm("收银台机具无法联网"), m_taken, false);
        QVERIFY(session.sendsText(first));
        QVERIFY(first.text.path.startsWith(TemporaryTaskAction));
        QCOMPARE(first.fileNames, m_taken);
        QCOMPARE(first.uploadType, 1);
        QCOMPARE(first.recordId, session.identifierString());
        QCOMPARE(first.text.body.toMap().value("remark").toString(), QStringLiteral("收银台机具无法联网"));
        QCOMPARE(first.text.body.toMap().value("gpsLatitude").toString(), QStringLiteral("39.98345"));
        const auto refused = run(session, first);
        QVERIFY(refused);
        QCOMPARE(refused->outcome, SubmissionJob::Outcome::UploadRefused);
        QVERIFY(session.isAccepted() && session.isLocked());

        m_backend->server().clearScript(TemporaryUploadAction);
        const SubmissionJob::Order second = session.submissionOrder(temporaryForm("改过的备注"), {m_taken.first()}, false);
        QVERIFY(!session.sendsText(second));
        QVERIFY(second.text.path.isEmpty());
        QVERIFY(second.recordId != first.recordId);
        const auto done = run(session, second);
        QVERIFY(done);
        QCOMPARE(done->outcome, SubmissionJob::Outcome::Done);
        QCOMPARE(m_backend->server().requestsFor(TemporaryTaskAction).size(), 1);
        const auto uploads = m_backend->server().requestsFor(TemporaryUploadAction);
        QCOMPARE(uploads.size(), 2);
        QCOMPARE(uploads.last().queryValue("uuid"), second.recordId);
        QCOMPARE(filesLeft(m_taken), QStringList());
    }

    // A work order whose answer was lost locks the session; the next order carries it as it went
    // (its text and its photographs), whatever the form holds by then, and the job posts it again
    // only on the user's word.
    void inDoubtOrderIsTheWorkOrderAsItWent()
    {
        QVERIFY(SubmissionFixture::writePhotos(m_taken));
        SandboxServer::ScriptedAnswer dropped;
        dropped.dropConnection = true;
        m_backend->server().script(TemporaryTaskAction, dropped);
        TemporaryTaskSession session;
        session.setAnswers(false, 0);
        const SubmissionJob::Order first = session.submissionOrder(temporaryForm("巡检"), m_taken, false);
        const auto lost = run(session, first);
        QVERIFY(lost);
        QCOMPARE(lost->outcome, SubmissionJob::Outcome::InDoubt);
        QVERIFY(session.isInDoubt() && session.isLocked() && !session.isAccepted());

        m_backend->server().clearScript(TemporaryTaskAction);
        session.setAnswers(true, 1);
        SubmissionJob::Order again = session.submissionOrder(temporaryForm("改过的备注"), {m_taken.first()}, false);
        QCOMPARE(again.text.path, first.text.path);
        QCOMPARE(again.text.body, first.text.body);
        QCOMPARE(again.fileNames, m_taken);
        QVERIFY(!session.sendsText(again));
        const auto stillInDoubt = run(session, again);
        QVERIFY(stillInDoubt);
        QCOMPARE(stillInDoubt->outcome, SubmissionJob::Outcome::InDoubt);
        QCOMPARE(m_backend->server().requestsFor(TemporaryTaskAction).size(), 1);

        again = session.submissionOrder(temporaryForm("改过的备注"), {}, true);
        QVERIFY(session.sendsText(again));
        const auto done = run(session, again);
        QVERIFY(done);
        QCOMPARE(done->outcome, SubmissionJob::Outcome::Done);
        const auto posted = m_backend->server().requestsFor(TemporaryTaskAction);
        QCOMPARE(posted.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(posted.at(1).body), QJsonDocument::fromJson(posted.at(0).body));
        QCOMPARE(filesLeft(m_taken), QStringList());
    }

    // On the plain road "图片上传成功" stays 0.8 s: while it is read (the test's clock stands
    // still) the registration's texts are held, dropped when it is done and said when it fails,
    // and the screen waits what is left of the 0.8 s. Over TLS every text is said as it comes.
    void plainRoadHoldsTheRegistrationsTexts_data()
    {
        QTest::addColumn<int>("uploadType"); // 0: the plain road here, 1: TLS
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain road, registered") << 0 << false;
        QTest::newRow("plain road, registration refused") << 0 << true;
        QTest::newRow("TLS, registered") << 1 << false;
        QTest::newRow("TLS, registration refused") << 1 << true;
    }

    void plainRoadHoldsTheRegistrationsTexts()
    {
        QFETCH(int, uploadType);
        QFETCH(bool, refused);
        QVERIFY(SubmissionFixture::writePhotos(m_taken));
        if (refused)
            m_backend->server().script(TemporaryRegistrationAction,
                                       SandboxServer::json(SandboxServer::envelope(0, "图片信息有误")));
        TemporaryTaskSession session;
        qint64 now = 5000;
        session.setTicks([&now] { return now; });
        session.setAnswers(false, uploadType);
        QList<OverlayText> shown;
        const auto ended = run(session, session.submissionOrder(temporaryForm("巡检"), m_taken, false), &shown);
        QVERIFY(ended);
        QCOMPARE(ended->outcome, refused ? SubmissionJob::Outcome::RegistrationRefused : SubmissionJob::Outcome::Done);
        const qsizetype succeeded = std::find_if(shown.cbegin(), shown.cend(), [](const OverlayText &said) {
                                        return said.text == TemporaryTaskSession::UploadSucceededText;
                                    }) - shown.cbegin();
        QVERIFY(succeeded < shown.size());
        if (uploadType == 1) {
            // Said as the job says it, and what follows too.
            QVERIFY(shown.at(succeeded).hideAfterSeconds < 0);
            QVERIFY(succeeded + 1 < shown.size());
            QVERIFY(!session.releaseHeldText());
            QCOMPARE(session.leaveAfterMs(), qint64(0));
            return;
        }
        QVERIFY(shown.at(succeeded) == (OverlayText {TemporaryTaskSession::UploadSucceededText, 0.8}));
        QCOMPARE(shown.size(), succeeded + 1);
        if (!refused) {
            now += 300;
            QCOMPARE(session.leaveAfterMs(), qint64(500));
            QVERIFY(!session.releaseHeldText());
            return;
        }
        const std::optional<OverlayText> held = session.releaseHeldText();
        QVERIFY(held);
        QCOMPARE(held->text, QStringLiteral("图片信息有误"));
        QVERIFY(held->hideAfterSeconds >= 0);
        // Said once: the next text passes at once.
        QVERIFY(!session.releaseHeldText());
        QVERIFY(session.photoStepText("正在同步图片", PhotoUploadJob::KeepShowing)
                == (OverlayText {"正在同步图片", PhotoUploadJob::KeepShowing}));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestTemporaryTaskSession)
#include "tst_temporarytasksession.moc"
