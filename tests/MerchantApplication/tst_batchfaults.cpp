// The bulk-upload fault trial: up to two hundred batches (as many as its time allows), each of
// three new applications and whatever earlier batches left in the store, against a back end that
// fails a random stage (refused, or no answer) 30 % of the time. At the end every application is either registered and removed with
// its photographs, or still stored with all of them: none lost, none removed before the back end
// registered its photographs.
#include "BatchTrial.h"
#include "ChildTrial.h"
#include "MerchantApplicationAnswers.h"
#include "Paths.h"
#include "CoreTestMain.h"
#include "UploadJobTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSet>

using namespace MerchantApplicationAnswers;

namespace {

constexpr int MaxBatches = 200;
constexpr int FailurePercent = 30;

} // namespace

class TestBatchFaults : public UploadJobTest
{
    Q_OBJECT


    // Scripts one failure of a random stage; says which.
    QString failOneStage(const QStringList &batch)
    {
        QRandomGenerator *random = QRandomGenerator::global();
        SandboxServer &server = m_backend->server();
        const bool refused = random->bounded(2) == 0;
        switch (random->bounded(3)) {
        case 0: {
            if (!refused) {
                server.script(TextAction, dropped());
                return QStringLiteral("text without answer");
            }
            // A refusal names some of the batch.
            QStringList named;
            for (const QString &id : batch)
                if (random->bounded(2) == 0)
                    named << id;
            server.script(TextAction, SandboxServer::json(applicationsAnswer(0, QStringLiteral("商户信息有误"), named)));
            return QStringLiteral("text refused");
        }
        case 1: {
            SandboxServer::ScriptedAnswer answer = dropped();
            if (refused) {
                answer = SandboxServer::ScriptedAnswer();
                answer.contentType = "text/html;charset=UTF-8";
                answer.body = "{success:false,data:[]}";
            }
            server.script(UploadAction, answer);
            return refused ? QStringLiteral("upload refused") : QStringLiteral("upload without answer");
        }
        default:
            server.script(RegistrationAction,
                          refused ? SandboxServer::json(SandboxServer::envelope(0, QStringLiteral("图片同步失败")))
                                  : dropped());
            return refused ? QStringLiteral("registration refused") : QStringLiteral("registration without answer");
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        UploadJobTest::initTestCase();
        // Two hundred batches' bodies and answers in the log would bury the figures.
        QLoggingCategory::setFilterRules(QStringLiteral("fieldpad.*=false"));
    }

    void randomStageFails()
    {
        const QVariantMap user = BatchTrial::userInfo(m_backend->server().uploadUrl());
        SandboxServer &server = m_backend->server();
        ApplicationStore store;
        QStringList made;
        QHash<QString, int> failures;
        // As many batches as the time allows, so that a busy machine still ends the trial in time;
        // what follows counts those that ran.
        int Batches = MaxBatches;
        QElapsedTimer rounds;
        rounds.start();
        for (int n = 0; n < Batches; ++n) {
            if (n > 0 && rounds.elapsed() >= ChildTrial::RoundsBudgetMs) {
                Batches = n;
                break;
            }
            for (const char *letter : {"A", "B", "C"}) {
                const QString id = QStringLiteral("R%1-%2").arg(n).arg(QLatin1String(letter));
                QVERIFY(BatchTrial::store(store, id));
                made << id;
            }
            const QStringList batch = BatchTrial::statuses().keys();
            server.clearScripts();
            if (QRandomGenerator::global()->bounded(100) < FailurePercent)
                ++failures[failOneStage(batch)];
            const auto run = BatchTrial::upload(batch, user);
            QVERIFY2(run->result, qPrintable(QStringLiteral("batch %1 did not end").arg(n)));
            QVERIFY(run->result->outcome != BatchUpload::Outcome::StoreProblem);
        }
        server.clearScripts();
        qInfo("%d of %d rounds ran in %lld ms", Batches, MaxBatches, qlonglong(rounds.elapsed()));

        QSet<QString> registered;
        for (const QJsonObject &registration : server.kept(QStringLiteral("picRegistration")))
            for (const QJsonValue &item : registration.value(QStringLiteral("pictures")).toArray())
                registered << item.toObject().value(QStringLiteral("uploadFileName")).toString();
        const QHash<QString, int> stored = BatchTrial::statuses();
        int removed = 0;
        int kept = 0;
        int lost = 0;
        int removedUnregistered = 0;
        for (const QString &id : std::as_const(made)) {
            bool allThere = true;
            bool noneThere = true;
            bool allRegistered = true;
            for (const QString &name : BatchTrial::photosOf(id)) {
                const bool there = QFile::exists(Paths::documentFile(name));
                allThere = allThere && there;
                noneThere = noneThere && !there;
                allRegistered = allRegistered && registered.contains(name);
            }
            if (stored.contains(id)) {
                allThere ? ++kept : ++lost;
            } else if (!allRegistered) {
                ++removedUnregistered;
            } else {
                noneThere ? ++removed : ++lost;
            }
        }
        QStringList failed;
        for (auto it = failures.cbegin(); it != failures.cend(); ++it)
            failed << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
        failed.sort();
        qInfo().noquote() << QStringLiteral("bulk upload faults: %1 batches of 3 new applications (with those left "
                                            "before), failures scripted: %2; applications: %3 registered and "
                                            "removed, %4 still stored with their photographs, %5 lost, %6 removed "
                                            "unregistered")
                                 .arg(Batches)
                                 .arg(failed.join(QStringLiteral(", ")))
                                 .arg(removed)
                                 .arg(kept)
                                 .arg(lost)
                                 .arg(removedUnregistered);
        QCOMPARE(lost, 0);
        QCOMPARE(removedUnregistered, 0);
        QCOMPARE(removed + kept, 3 * Batches);
        // The failures came: a trial of successes proves nothing.
        int failedBatches = 0;
        for (int count : failures)
            failedBatches += count;
        QVERIFY(failedBatches >= Batches / 5);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestBatchFaults)
#include "tst_batchfaults.moc"
