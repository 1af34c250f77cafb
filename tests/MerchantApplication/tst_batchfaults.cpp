// The bulk-upload fault trial: up to two hundred batches (as many as its time allows), each of
// three new applications and whatever earlier batches left in the store, against a back end that
// fails a random stage (refused, or no answer) 30 % of the time. At the end every application is either registered and removed with
// its photographs, or still stored with all of them: none lost, none removed before the back end
// registered its photographs, and no text whose answer was lost posted again. Then the store's file
// failing to be replaced from each step of a batch on.
#include "AtomicFile.h"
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

#include <algorithm>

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
                // Its answer lost: the connection falls, or a server error stands in for it.
                server.script(TextAction, random->bounded(2) == 0 ? dropped() : SandboxServer::errorPage(502));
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
        // The applications whose text's answer was lost, with the number of texts posted by then.
        QHash<QString, int> lostAt;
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
            // Failures spread evenly over the batches (which stage fails stays random): a random
            // share of them could, now and then, leave too few for the trial to prove anything.
            if ((n + 1) * FailurePercent / 100 > n * FailurePercent / 100)
                ++failures[failOneStage(batch)];
            const auto run = BatchTrial::upload(batch, user);
            QVERIFY2(run->result, qPrintable(QStringLiteral("batch %1 did not end").arg(n)));
            if (run->result->outcome == BatchUpload::Outcome::TextFailed)
                for (const QString &id : std::as_const(run->result->posted))
                    lostAt.insert(id, int(server.requestsFor(TextAction).size()));
            QVERIFY(run->result->outcome != BatchUpload::Outcome::StoreProblem);
        }
        server.clearScripts();
        qInfo("%d of %d rounds ran in %lld ms", Batches, MaxBatches, qlonglong(rounds.elapsed()));

        const QSet<QString> registered = ChildTrial::registeredNames(server);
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
        // A text whose answer was lost stays in doubt: none of them went out again (the trial never
        // says to send them again).
        const QList<SandboxServer::RecordedRequest> texts = server.requestsFor(TextAction);
        QStringList twice;
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (const QString &id : BatchTrial::postedIds(texts.at(i).body))
                if (lostAt.contains(id) && i >= lostAt.value(id) && !twice.contains(id))
                    twice << id;
        QStringList failed;
        for (auto it = failures.cbegin(); it != failures.cend(); ++it)
            failed << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
        failed.sort();
        qInfo().noquote() << QStringLiteral("bulk upload faults: %1 batches of 3 new applications (with those left "
                                            "before), failures scripted: %2; applications: %3 registered and "
                                            "removed, %4 still stored with their photographs, %5 lost, %6 removed "
                                            "unregistered, %7 posted twice")
                                 .arg(Batches)
                                 .arg(failed.join(QStringLiteral(", ")))
                                 .arg(removed)
                                 .arg(kept)
                                 .arg(lost)
                                 .arg(removedUnregistered)
                                 .arg(twice.size());
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("posted again after a lost answer: ") + twice.join(", ")));
        QCOMPARE(lost, 0);
        QCOMPARE(removedUnregistered, 0);
        QCOMPARE(removed + kept, 3 * Batches);
        // The failures came: a trial of successes proves nothing.
        int failedBatches = 0;
        for (int count : failures)
            failedBatches += count;
        QVERIFY(failedBatches >= Batches / 5);
    }

    // The store's file cannot be replaced from its n-th write of a batch on (a full disk), for
    // every n a batch reaches. No photograph goes while the store still names it; an application
    // stays whole or goes whole; the batch says the store failed; and a second batch after the
    // disk has room again neither loses anything nor posts a text twice.
    void storeWritesFailFromEachStep()
    {
        const QVariantMap user = BatchTrial::userInfo(m_backend->server().uploadUrl());
        SandboxServer &server = m_backend->server();
        const QString storePath = ApplicationStore::filePath();
        QElapsedTimer clock;
        clock.start();
        int rounds = 0;
        for (int failFrom = 0; clock.elapsed() < 60000; ++failFrom, ++rounds) {
            ApplicationStore store;
            QStringList ids;
            for (const char *letter : {"A", "B", "C"}) {
                ids << QStringLiteral("W%1-%2").arg(failFrom).arg(QLatin1String(letter));
                QVERIFY(BatchTrial::store(store, ids.last()));
            }
            int writes = 0;
            AtomicFile::setReplacementFailureForTesting([&](const QString &path) {
                return path == storePath && writes++ >= failFrom;
            });
            const auto run = BatchTrial::upload(ids, user);
            AtomicFile::setReplacementFailureForTesting({});
            QVERIFY2(run->result, qPrintable(QStringLiteral("batch failing from write %1 did not end").arg(failFrom)));
            const bool failed = writes > failFrom;
            // No wrong success: a batch whose applications are still stored says the store failed.
            const QHash<QString, int> left = BatchTrial::statuses();
            const bool allGone = std::none_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return left.contains(id); });
            QVERIFY2(run->result->outcome == BatchUpload::Outcome::Registered ? allGone
                                                                              : !failed || !allGone,
                     qPrintable(QStringLiteral("failing from write %1: outcome %2").arg(failFrom).arg(int(run->result->outcome))));
            if (failed && !allGone)
                QCOMPARE(run->result->outcome, BatchUpload::Outcome::StoreProblem);
            // Whole or gone, never stored without its photographs.
            const auto check = [&](const QString &when) {
                const QHash<QString, int> stored = BatchTrial::statuses();
                for (const QString &id : std::as_const(ids))
                    for (const QString &name : BatchTrial::photosOf(id))
                        QVERIFY2(QFile::exists(Paths::documentFile(name)) == stored.contains(id),
                                 qPrintable(QStringLiteral("%1, failing from write %2: %3 of %4")
                                                .arg(when)
                                                .arg(failFrom)
                                                .arg(name)
                                                .arg(stored.contains(id) ? QStringLiteral("lost")
                                                                         : QStringLiteral("left behind"))));
            };
            check(QStringLiteral("after the batch"));
            if (QTest::currentTestFailed())
                return;
            // Room again: the next batch goes on from what the store kept; texts in doubt wait.
            const auto again = BatchTrial::upload(ids, user);
            QVERIFY(again->result);
            check(QStringLiteral("after the next batch"));
            if (QTest::currentTestFailed())
                return;
            QHash<QString, int> posts;
            for (const SandboxServer::RecordedRequest &request : server.requestsFor(TextAction))
                for (const QString &id : BatchTrial::postedIds(request.body))
                    ++posts[id];
            for (const QString &id : std::as_const(ids))
                QVERIFY2(posts.value(id) <= 1, qPrintable(id + " posted twice"));
            for (const QString &id : BatchTrial::statuses().keys())
                (void)store.removeByUser({id});
            if (!failed)
                break;
        }
        qInfo().noquote() << QStringLiteral("store writes failing from each step of a batch: %1 rounds").arg(rounds);
        QVERIFY(rounds >= 4);
    }
};

FIELDPAD_TEST_COST(31)
FIELDPAD_CORE_TEST_MAIN(TestBatchFaults)
#include "tst_batchfaults.moc"
