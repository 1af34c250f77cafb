// The re-send kill trial: a child process corrects a returned application, takes two photographs
// and sends it back, and is killed at a random moment of it; then it is started again and the user
// tries to change the application (a new name, a photograph removed, one taken) and sends it. Once
// the back end has the text, every change is refused and the send only finishes what is owed;
// before, the changes go with the send. Afterwards: no correction lost without a word, no
// photograph of an accepted text lost, no registration without photographs, no text posted again
// once it was accepted. The rounds are bounded by time as well as by count.
#include "ChildTrial.h"
#include "CoreTestMain.h"
#include "SubmissionJob.h"
#include "UploadJobTest.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

namespace {

constexpr int MaxResendTrials = 40;
constexpr int ResendsAtOnce = 4;
constexpr int ResendGroupTimeoutMs = 30000;
// The kills stop being started after this long; what ran is judged.
constexpr qint64 KillBudgetMs = 40000;
const QString KillTextAction = QStringLiteral("/businessManage/updateMerchantInfo");

struct Post
{
    QString merName;
    QStringList photos;
};

struct ResendFigures
{
    int rounds = 0;
    int lockedAtRestart = 0;
    int correctionsLost = 0; // a change neither sent nor refused
    int photosLost = 0; // named by the accepted text, neither registered nor kept
    int emptyRegistrations = 0;
    int postedAgain = 0; // a text posted after the back end had taken it
};

} // namespace

class TestResendKill : public UploadJobTest
{
    Q_OBJECT

    QTemporaryDir m_homes;

    bool start(ChildTrial::Child &child, bool restart)
    {
        return child.startRound(FIELDPAD_RESEND_CHILD, m_homes.path(), restart, m_backend->server().uploadUrl(),
                                m_backend->configPath());
    }

    // Every text the back end was sent, by application, in order.
    QHash<QString, QList<Post>> posts() const
    {
        QHash<QString, QList<Post>> byId;
        for (const SandboxServer::RecordedRequest &request : m_backend->server().requestsFor(KillTextAction)) {
            const QJsonArray body = QJsonDocument::fromJson(request.body).array();
            if (body.isEmpty())
                continue;
            const QJsonObject collected = body.first().toObject();
            const QJsonObject merInfo = collected.value(QStringLiteral("merInfo")).toObject();
            Post post {merInfo.value(QStringLiteral("merName")).toString(), {}};
            for (const QJsonValue &photo : collected.value(QStringLiteral("merPhotoList")).toArray())
                post.photos << photo.toObject().value(QStringLiteral("filePath")).toString();
            byId[merInfo.value(QStringLiteral("recordId")).toString()] << post;
        }
        return byId;
    }

private Q_SLOTS:
    void initTestCase()
    {
        UploadJobTest::initTestCase();
        QVERIFY(m_homes.isValid());
    }

    void killedThenChanged()
    {
        // The back office takes every corrected text; who took it is the journal's to remember.
        m_backend->server().script(KillTextAction, SandboxServer::json(SandboxServer::envelope(1, "协议上传成功")));
        const QString done = QString::number(int(SubmissionJob::Outcome::Done));

        // One send left to finish tells how long the whole way takes.
        ChildTrial::Child whole;
        whole.index = MaxResendTrials;
        qint64 span = 0;
        QVERIFY(ChildTrial::timeWhole(whole, 20000, [this](ChildTrial::Child &c) { return start(c, false); }, &span));
        QVERIFY2(whole.after(QStringLiteral("done ")) == done, qPrintable(whole.trace()));

        // Kills at random moments of it, a little past its end too, group by group while the
        // budget lasts.
        QList<ChildTrial::Child> children;
        QElapsedTimer budget;
        budget.start();
        while (children.size() < MaxResendTrials && budget.elapsed() < KillBudgetMs) {
            QList<ChildTrial::Child> group(ResendsAtOnce);
            for (int i = 0; i < ResendsAtOnce; ++i) {
                group[i].index = int(children.size()) + i;
                group[i].killAfterMs = QRandomGenerator::global()->bounded(span + span / 5);
            }
            QVERIFY(ChildTrial::runAll(group, ResendsAtOnce, ResendGroupTimeoutMs,
                                       [this](ChildTrial::Child &c) { return start(c, false); }));
            children << group;
        }
        for (ChildTrial::Child &child : children) {
            QVERIFY2(child.said(QStringLiteral("ready")),
                     qPrintable(QStringLiteral("child %1: %2").arg(child.index).arg(child.lines.join(QLatin1Char('|')))));
            child.killAfterMs = -1;
        }
        const QHash<QString, QList<Post>> postsAtKill = posts();
        QVERIFY(ChildTrial::runAll(children, ResendsAtOnce, ResendGroupTimeoutMs,
                                   [this](ChildTrial::Child &c) { return start(c, true); }));

        ResendFigures figures;
        figures.rounds = int(children.size());
        const QHash<QString, QList<Post>> posted = posts();
        const QSet<QString> registered = ChildTrial::registeredNames(m_backend->server(), &figures.emptyRegistrations);
        for (const ChildTrial::Child &child : std::as_const(children)) {
            const QString id = QStringLiteral("R%1").arg(child.index);
            const QString trace = child.trace();
            QVERIFY2(child.after(QStringLiteral("resumed ")) == done, qPrintable(id + QStringLiteral(": ") + trace));
            const QList<Post> sent = posted.value(id);
            QVERIFY2(!sent.isEmpty(), qPrintable(id + QStringLiteral(" never posted: ") + trace));
            const bool locked = child.said(QStringLiteral("locked 1"));
            if (locked) {
                ++figures.lockedAtRestart;
                // Refused with a word, the journal's files kept, the text not posted again.
                if (!child.said(QStringLiteral("refused 1 1")))
                    ++figures.correctionsLost;
                if (!child.said(QStringLiteral("files 2")))
                    ++figures.photosLost;
                if (sent.size() > postsAtKill.value(id).size())
                    ++figures.postedAgain;
            } else if (!sent.last().merName.endsWith(QStringLiteral("第2版"))) {
                // Not taken before: the restart's change is what the back end has last.
                ++figures.correctionsLost;
            }
            // Every photograph of the text the back end kept is registered, and its file gone.
            for (const QString &name : sent.last().photos) {
                if (!registered.contains(name))
                    ++figures.photosLost;
                if (QFile::exists(child.home + QStringLiteral("/Documents/") + name))
                    ++figures.photosLost;
            }
        }

        qInfo().noquote() << QStringLiteral(
                                 "re-send: %1 rounds (of at most %2, %3 ms budget) killed over %4 ms of a send of "
                                 "2 photographs, each restarted, changed and sent again; %5 found the text taken and "
                                 "locked; %6 corrections lost without a word, %7 photographs lost, %8 empty "
                                 "registrations, %9 texts posted again after they were taken")
                                 .arg(figures.rounds)
                                 .arg(MaxResendTrials)
                                 .arg(KillBudgetMs)
                                 .arg(span)
                                 .arg(figures.lockedAtRestart)
                                 .arg(figures.correctionsLost)
                                 .arg(figures.photosLost)
                                 .arg(figures.emptyRegistrations)
                                 .arg(figures.postedAgain);
        QVERIFY(figures.rounds >= ResendsAtOnce);
        QCOMPARE(figures.correctionsLost, 0);
        QCOMPARE(figures.photosLost, 0);
        QCOMPARE(figures.emptyRegistrations, 0);
        QCOMPARE(figures.postedAgain, 0);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestResendKill)
#include "tst_resendkill.moc"
