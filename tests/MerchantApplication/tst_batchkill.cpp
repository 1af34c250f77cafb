// The bulk-upload kill trial: a child process stores three applications with two photographs each
// and uploads them in one batch, and is killed at a random moment of it, a hundred times; then
// each child is started again and uploads the same applications, as the user would. Afterwards no
// application is lost (each is registered and gone with its files, or still stored with all of
// them), no text reached the back end twice, and no photograph that a child had recorded as
// confirmed was uploaded again.
#include "BatchTrial.h"
#include "ChildTrial.h"
#include "PropertyList.h"
#include "CoreTestMain.h"
#include "UploadJobTest.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

namespace {

constexpr int MaxTrials = 100;
constexpr int AtOnce = 5;
constexpr int GroupTimeoutMs = 60000;

struct Stored
{
    QHash<QString, StoredApplication> byId;
};

// A child's store as its file holds it.
Stored storeOf(const QString &home)
{
    Stored stored;
    const PropertyList::ReadResult read = PropertyList::read(home + QStringLiteral("/Documents/TreatyInfo.plist"));
    for (const QVariant &element : read.value.toList()) {
        const QVariantMap map = element.toMap();
        const TreatyInfo info = TreatyInfo::fromDictionary(map);
        if (!info.id().isEmpty())
            stored.byId.insert(info.id(), {info, ApplicationStore::journalIn(map)});
    }
    return stored;
}

QStringList idsOf(int index)
{
    const QString prefix = QStringLiteral("k%1-").arg(index);
    return {prefix + QLatin1Char('A'), prefix + QLatin1Char('B'), prefix + QLatin1Char('C')};
}

struct Figures
{
    int killedInBatch = 0; // killed after "ready", before the batch ended
    int inDoubt = 0; // applications whose text was out at the kill: kept for the user
    int registered = 0; // applications registered and removed with their photographs
    int kept = 0; // applications still stored with all their photographs
    int lost = 0;
    int postedTwice = 0;
    int photosConfirmedAtKill = 0;
    int uploadedAgain = 0; // of those
};

} // namespace

class TestBatchKill : public UploadJobTest
{
    Q_OBJECT

    QTemporaryDir m_homes;

    bool start(ChildTrial::Child &child, bool restart)
    {
        return child.startRound(FIELDPAD_BATCH_CHILD, m_homes.path(), restart, m_backend->server().uploadUrl(),
                                m_backend->configPath());
    }

    QHash<QString, int> uploadsByName() const
    {
        QHash<QString, int> count;
        for (const SandboxServer::Upload &upload : m_backend->server().uploads())
            if (!upload.fileName.isEmpty())
                ++count[upload.fileName];
        return count;
    }

private Q_SLOTS:
    void initTestCase()
    {
        UploadJobTest::initTestCase();
        QVERIFY(m_homes.isValid());
    }

    void killedAndUploadedAgain()
    {
        // One batch left to finish tells how long the whole way takes.
        ChildTrial::Child whole;
        whole.index = MaxTrials;
        qint64 span = 0;
        QVERIFY(ChildTrial::timeWhole(whole, 20000, [this](ChildTrial::Child &c) { return start(c, false); }, &span));
        const QString ending = whole.after(QStringLiteral("done "));
        QVERIFY2(ending.startsWith(QString::number(int(BatchUpload::Outcome::Registered)) + QLatin1Char(' ')),
                 qPrintable(whole.trace()));

        // Kills at random moments of it, a little past its end too.
        QList<ChildTrial::Child> children(MaxTrials);
        for (int i = 0; i < MaxTrials; ++i) {
            children[i].index = i;
            children[i].killAfterMs = QRandomGenerator::global()->bounded(span + span / 5);
        }
        QVERIFY(ChildTrial::runWithin(children, AtOnce, GroupTimeoutMs, ChildTrial::RoundsBudgetMs,
                                      [this](ChildTrial::Child &c) { return start(c, false); }));
        // What follows counts the rounds that ran.
        const int Trials = int(children.size());

        Figures figures;
        // What each child had recorded as confirmed when it died, and what the upload server had.
        const QHash<QString, int> uploadsAtKill = uploadsByName();
        QSet<QString> confirmedAtKill;
        for (const ChildTrial::Child &child : std::as_const(children)) {
            QVERIFY2(child.said(QStringLiteral("ready")), qPrintable(QStringLiteral("child %1 never got ready: %2")
                                                                          .arg(child.index)
                                                                          .arg(child.lines.join(QLatin1Char('|')))));
            if (child.killed && child.after(QStringLiteral("done ")).isNull())
                ++figures.killedInBatch;
            for (const StoredApplication &application : storeOf(child.home).byId) {
                if (application.journal.stage == SubmissionRecord::Stage::Posting)
                    ++figures.inDoubt;
                if (application.journal.stage == SubmissionRecord::Stage::Uploaded)
                    for (const QString &name : application.journal.fileNames)
                        confirmedAtKill << name;
            }
        }
        figures.photosConfirmedAtKill = int(confirmedAtKill.size());

        for (ChildTrial::Child &child : children)
            child.killAfterMs = -1;
        QVERIFY(ChildTrial::runAll(children, AtOnce, GroupTimeoutMs,
                                   [this](ChildTrial::Child &c) { return start(c, true); }));

        const QHash<QString, int> uploads = uploadsByName();
        const QSet<QString> registered = ChildTrial::registeredNames(m_backend->server());
        QHash<QString, int> posted;
        for (const QJsonObject &kept : (*m_backend)->kept(QStringLiteral("merchantApplication")))
            ++posted[kept.value(QStringLiteral("id")).toString()];
        for (const ChildTrial::Child &child : std::as_const(children)) {
            QVERIFY2(!child.after(QStringLiteral("resumed ")).isNull(),
                     qPrintable(QStringLiteral("restart %1: %2").arg(child.index).arg(child.trace())));
            const Stored stored = storeOf(child.home);
            for (const QString &id : idsOf(child.index)) {
                if (posted.value(id) > 1)
                    ++figures.postedTwice;
                bool filesThere = true;
                bool filesGone = true;
                bool allRegistered = true;
                for (const QString &name : BatchTrial::photosOf(id)) {
                    const bool there = QFile::exists(child.home + QStringLiteral("/Documents/") + name);
                    filesThere = filesThere && there;
                    filesGone = filesGone && !there;
                    allRegistered = allRegistered && registered.contains(name);
                }
                if (stored.byId.contains(id) && filesThere)
                    ++figures.kept;
                else if (!stored.byId.contains(id) && filesGone && allRegistered && posted.value(id) >= 1)
                    ++figures.registered;
                else
                    ++figures.lost;
            }
        }
        for (const QString &name : std::as_const(confirmedAtKill))
            if (uploads.value(name) > uploadsAtKill.value(name))
                ++figures.uploadedAgain;

        qInfo().noquote() << QStringLiteral(
                                 "bulk upload: %1 kills over %2 ms of a batch of 3 applications, each restarted and "
                                 "uploaded again; %3 killed while the batch was out; applications: %4 registered and "
                                 "removed, %5 kept (%6 with the text in doubt at the kill), %7 lost; %8 texts posted "
                                 "twice; %9 photographs confirmed at the kill, %10 of them uploaded again")
                                 .arg(Trials)
                                 .arg(span)
                                 .arg(figures.killedInBatch)
                                 .arg(figures.registered)
                                 .arg(figures.kept)
                                 .arg(figures.inDoubt)
                                 .arg(figures.lost)
                                 .arg(figures.postedTwice)
                                 .arg(figures.photosConfirmedAtKill)
                                 .arg(figures.uploadedAgain);
        QCOMPARE(figures.lost, 0);
        QCOMPARE(figures.postedTwice, 0);
        QCOMPARE(figures.uploadedAgain, 0);
        // Nothing lost means something only where the kills came while the batch was out.
        QVERIFY2(figures.killedInBatch >= Trials / 3, qPrintable(QString::number(figures.killedInBatch)));
        QCOMPARE(figures.registered + figures.kept, 3 * Trials);
    }
};

FIELDPAD_TEST_COST(30)
FIELDPAD_CORE_TEST_MAIN(TestBatchKill)
#include "tst_batchkill.moc"
