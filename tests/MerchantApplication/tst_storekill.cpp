// The store trial: a child process makes a fixed run of store changes (saves, edits that drop
// photographs, upload statuses, registrations, deletions) and is killed at a random moment, over
// and over. After every kill the file holds the applications either as they were before the
// change under way or as they are after it, never anything else; and once the store has been
// opened again (the next start) the photographs in Documents are exactly those of that state: none
// that a stored application names is gone, none that a change dropped is left behind.
#include "PropertyList.h"
#include "ChildTrial.h"
#include "StoreTestSupport.h"
#include "StoreTrial.h"
#include "CoreTestMain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

using StoreTest::difference;

namespace {

constexpr int StoreMaxTrials = 120;
constexpr int StoreAtOnce = 6;

using ChildTrial::Child;

// How many changes a child said it finished.
int changesDone(const Child &child)
{
    int done = 0;
    for (const QString &line : child.lines)
        if (line.startsWith(QStringLiteral("done ")))
            done = line.mid(5).toInt() + 1;
    return done;
}

struct FileState
{
    bool readable = false;
    QVariantList applications; // the elements that are applications
    bool pending = false; // names to delete were waiting in the deletion journal
};

FileState fileState(const QString &home)
{
    FileState state;
    state.pending = QFileInfo::exists(home + QStringLiteral("/Documents/") + ApplicationStore::DeletionJournalName);
    const PropertyList::ReadResult read = PropertyList::read(home + QStringLiteral("/Documents/TreatyInfo.plist"));
    if (read.status == PropertyList::Status::Missing) {
        state.readable = true;
        return state;
    }
    if (!read.ok() || read.value.typeId() != QMetaType::QVariantList)
        return state;
    state.readable = true;
    for (const QVariant &element : read.value.toList()) {
        if (element.toMap().contains(QStringLiteral("photosToDelete")))
            state.pending = true; // where a store kept them before there was a journal
        else
            state.applications << element;
    }
    return state;
}

QSet<QString> photographs(const QString &home)
{
    const QStringList names = QDir(home + QStringLiteral("/Documents")).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    return QSet<QString>(names.cbegin(), names.cend());
}

} // namespace

class TestStoreKill : public QObject
{
    Q_OBJECT

    QTemporaryDir m_homes;
    QList<StoreTrial::Step> m_steps;
    // After n steps: the applications in the file and the photographs in Documents.
    QList<QVariantList> m_applications;
    QList<QSet<QString>> m_photographs;

    // Runs the children from first to end side by side; none may report a failed change.
    void runAll(QList<Child> &children, int first, int end)
    {
        QList<Child> group = children.mid(first, end - first);
        QVERIFY(ChildTrial::runAll(group, int(group.size()), 90000, [this](Child &child) {
            child.home = m_homes.filePath(QString::number(child.index));
            return child.start(FIELDPAD_STORE_CHILD, {});
        }));
        for (qsizetype i = 0; i < group.size(); ++i) {
            children[first + i] = group.at(i);
            const QString failure = group.at(i).after(QStringLiteral("failed "));
            QVERIFY2(failure.isNull(), qPrintable(QStringLiteral("failed ") + failure));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_homes.isValid());
        // The same run in this process tells every state the child's file may be in.
        m_steps = StoreTrial::steps();
        const QString home = m_homes.filePath(QStringLiteral("reference"));
        Paths::setHomeForTesting(home);
        ApplicationStore store;
        m_applications << QVariantList();
        m_photographs << QSet<QString>();
        for (const StoreTrial::Step &step : std::as_const(m_steps)) {
            for (const QString &name : step.newPhotos)
                QVERIFY(StoreTrial::writePhoto(name));
            const StoreResult result = step.run(store);
            QVERIFY2(result.ok(), qPrintable(step.what + QStringLiteral(": ") + result.detail));
            const FileState state = fileState(home);
            QVERIFY(state.readable && !state.pending);
            m_applications << state.applications;
            m_photographs << photographs(home);
        }
        Paths::setHomeForTesting(QString());
    }

    void killedAtRandom()
    {
        // One run left to finish tells how long the whole way takes.
        QList<Child> children(StoreMaxTrials + 1);
        for (int i = 0; i <= StoreMaxTrials; ++i)
            children[i].index = i;
        runAll(children, StoreMaxTrials, StoreMaxTrials + 1);
        QVERIFY(children[StoreMaxTrials].said(QStringLiteral("finished")));
        const qint64 span = qMax<qint64>(50, children[StoreMaxTrials].since.elapsed());
        for (int i = 0; i < StoreMaxTrials; ++i)
            // A little past the end too: a kill after the last change must find everything sound.
            children[i].killAfterMs = QRandomGenerator::global()->bounded(span + span / 10);
        // As many rounds as the time allows (the first group always), so that a busy machine
        // still ends the trial in time.
        QElapsedTimer rounds;
        rounds.start();
        int ran = 0;
        while (ran < StoreMaxTrials && (ran == 0 || rounds.elapsed() < ChildTrial::RoundsBudgetMs)) {
            runAll(children, ran, qMin(StoreMaxTrials, ran + StoreAtOnce));
            ran = qMin(StoreMaxTrials, ran + StoreAtOnce);
        }
        qInfo("%d of %d rounds ran in %lld ms", ran, StoreMaxTrials, qlonglong(rounds.elapsed()));
        // What follows counts the rounds that ran, and after them the run left to finish.
        children[ran] = children.at(StoreMaxTrials);
        children.resize(ran + 1);
        const int Trials = ran;

        int damaged = 0, before = 0, after = 0, pending = 0, lost = 0, leftBehind = 0, finished = 0;
        QStringList faults;
        for (int i = 0; i <= Trials; ++i) {
            const Child &child = children.at(i);
            const int done = changesDone(child);
            const FileState state = fileState(child.home);
            // Killed during change n (done of them finished): the state before it or after it.
            int matched = -1;
            for (int n = done; n <= qMin(done + 1, int(m_steps.size())) && state.readable; ++n)
                if (difference(QVariant(m_applications.at(n)), QVariant(state.applications)).isEmpty()) {
                    matched = n;
                    break;
                }
            if (matched < 0) {
                ++damaged;
                faults << QStringLiteral("child %1 after %2 changes: the file is in no state it may be in").arg(i).arg(done);
                continue;
            }
            if (child.said(QStringLiteral("finished")))
                ++finished;
            else if (matched == done)
                ++before;
            else
                ++after;
            if (state.pending)
                ++pending;

            // The next start.
            Paths::setHomeForTesting(child.home);
            {
                ApplicationStore store;
                const StoreContents contents = store.load();
                if (!contents.result.ok())
                    faults << QStringLiteral("child %1: the store does not open").arg(i);
            }
            Paths::setHomeForTesting(QString());
            const FileState reopened = fileState(child.home);
            if (reopened.pending || !difference(QVariant(state.applications), QVariant(reopened.applications)).isEmpty())
                faults << QStringLiteral("child %1: opening the store changed its applications").arg(i);

            const QSet<QString> there = photographs(child.home);
            const QSet<QString> expected = m_photographs.at(matched);
            // Photographs written for the change that the kill stopped before it was stored.
            QSet<QString> taking;
            if (matched < m_steps.size())
                for (const QString &name : m_steps.at(matched).newPhotos)
                    taking.insert(name);
            const QSet<QString> missing = expected - there;
            const QSet<QString> extra = there - expected - taking;
            lost += missing.size();
            leftBehind += extra.size();
            if (!missing.isEmpty() || !extra.isEmpty())
                faults << QStringLiteral("child %1 after %2 changes: lost %3, left behind %4")
                              .arg(i)
                              .arg(matched)
                              .arg(QStringList(missing.cbegin(), missing.cend()).join(','),
                                   QStringList(extra.cbegin(), extra.cend()).join(','));
        }
        qInfo().noquote() << QStringLiteral(
                                 "%1 runs of %3 store changes over %2 ms, killed at random: %4 found the state "
                                 "before the change under way, %5 the state after it (%6 of them with photographs "
                                 "still to delete), %7 ran to the end; %8 damaged files, %9 photographs lost, %10 "
                                 "left behind")
                                 .arg(Trials + 1)
                                 .arg(span)
                                 .arg(m_steps.size())
                                 .arg(before)
                                 .arg(after)
                                 .arg(pending)
                                 .arg(finished)
                                 .arg(damaged)
                                 .arg(lost)
                                 .arg(leftBehind);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

FIELDPAD_TEST_COST(33)
FIELDPAD_CORE_TEST_MAIN(TestStoreKill)
#include "tst_storekill.moc"
