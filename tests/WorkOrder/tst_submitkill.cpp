// The submission trial, for each screen that submits: the app, in a child process, makes a
// submission with three files (the perform screen: two photographs and a signature; the temporary
// work order: three photographs) and is killed at a random moment of it, a hundred times; then
// each child is started again and opens the same screen, as the user would. The hundred come in
// parts (the data rows), which ctest runs as programs of their own, side by side. Afterwards no text
// reached the back end twice, every file is registered or still in the child's Documents (and, once
// its text was accepted, named by the child's submission journal), and no registered file is left
// in Documents.
#include "ChildTrial.h"
#include "CoreTestMain.h"
#include "Paths.h"
#include "PropertyList.h"
#include "SubmissionJournal.h"
#include "TestBackend.h"
#include "TestUsers.h"
#include "WorkOrderAnswers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

namespace {

constexpr int Trials = 100;
constexpr int Parts = 2;
constexpr int AtOnce = 5;

// ctest runs each part of each screen's trial on its own: the rows addParts makes.
FIELDPAD_TEST_PARTS(performScreenKilled:0-49 performScreenKilled:50-99 temporaryOrderKilled:0-49 temporaryOrderKilled:50-99)

// The trials [first, end) of one part; every trial keeps its own number (its photographs' day, its
// remark), whichever part runs it.
void addParts()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    for (int part = 0; part < Parts; ++part) {
        const int first = part * Trials / Parts;
        const int end = (part + 1) * Trials / Parts;
        QTest::addRow("%d-%d", first, end - 1) << first << end;
    }
}

using ChildTrial::Child;

// The names a child reported taking.
QStringList took(const Child &child)
{
    const QString names = child.after(QStringLiteral("took "));
    return names.isNull() ? QStringList() : names.split(QLatin1Char(','));
}

// What one trial found.
struct Figures
{
    int beforeText = 0; // killed before its text was sent
    int inDoubt = 0; // killed while its text was out: kept for the user, not sent again
    int postedTwice = 0;
    int lost = 0;
    int leftBehind = 0; // registered, and still in Documents after the restart
    int registered = 0;
    int keptUnregistered = 0;
    int killedWithPhotos = 0; // killed with the photographs taken, before the end
};

} // namespace

class TestSubmitKill : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    QTemporaryDir m_homes;
    QByteArray m_userInfo;
    QByteArray m_task;

    bool start(Child &child, const QString &kind, bool restart)
    {
        child.home = m_homes.filePath(kind + QString::number(child.index));
        child.clockLine = QStringLiteral("took ");
        QStringList args {kind};
        if (restart)
            args << "restart";
        args << m_userInfo << m_task << QString::number(child.index);
        return child.start(FIELDPAD_SUBMIT_CHILD, args, Paths::home() + "/config.json");
    }

    // Starts the children AtOnce at a time and waits for each to end: the first runs as many of
    // them as the time allows (the rest are dropped), the restarts every one that ran.
    void runAll(QList<Child> &children, const QString &kind, bool restart)
    {
        if (restart)
            for (Child &child : children)
                child.killAfterMs = -1;
        const auto startOne = [&](Child &child) { return start(child, kind, restart); };
        QVERIFY(restart ? ChildTrial::runAll(children, AtOnce, 60000, startOne)
                        : ChildTrial::runWithin(children, AtOnce, 60000, ChildTrial::RoundsBudgetMs, startOne));
        if (!restart)
            return;
        for (qsizetype i = 0; i < children.size(); ++i)
            QVERIFY2(children[i].said("resumed") && children[i].process->exitCode() == 0,
                     qPrintable(QStringLiteral("restart %1 ended with %2: %3")
                                    .arg(i)
                                    .arg(children[i].process->exitCode())
                                    .arg(QString::fromUtf8(children[i].process->readAllStandardError()))));
    }

    // One submission left to finish tells how long the whole way takes; then the children of
    // trials [first, end) are killed at random moments of it (a little past its end too: a kill
    // after the last step must find everything sound), and each is started again.
    QList<Child> trial(const QString &kind, int first, int end, qint64 *span)
    {
        Child whole;
        // Its number is one no trial has, in whichever part: each part in the same program starts
        // its own from a home of its own.
        whole.index = Trials + first;
        const bool ended
            = ChildTrial::timeWhole(whole, 20000, [&](Child &child) { return start(child, kind, false); }, span);
        if (!ended || !whole.said("done")) {
            qWarning("the untouched submission did not finish (exit %d): %s", whole.process ? whole.process->exitCode() : -1,
                     qPrintable(whole.trace()));
            return {};
        }
        for (const QString &name : took(whole))
            if (QFile::exists(whole.home + "/Documents/" + name))
                qWarning("a finished submission left %s", qPrintable(name));

        QList<Child> children(end - first);
        for (int i = 0; i < children.size(); ++i) {
            children[i].index = first + i;
            children[i].killAfterMs = QRandomGenerator::global()->bounded(*span + *span / 5);
        }
        runAll(children, kind, false);
        if (QTest::currentTestFailed())
            return {};
        // What the kill left, before anything finishes it: how many texts were out.
        for (const Child &child : std::as_const(children)) {
            if (took(child).isEmpty())
                qWarning("child %d took nothing: %s", child.index, child.process->readAllStandardError().constData());
        }
        runAll(children, kind, true);
        if (QTest::currentTestFailed())
            return {};
        return children;
    }

    // The names the child's submission journals hold, and whether one of them is in doubt.
    static QSet<QString> journaled(const Child &child, bool *inDoubt)
    {
        QSet<QString> names;
        *inDoubt = false;
        const QString folder
            = child.home + QLatin1Char('/') + QDir(Paths::home()).relativeFilePath(FileSubmissionJournal::folder());
        for (const QFileInfo &file : QDir(folder).entryInfoList({"*.json"}, QDir::Files)) {
            const SubmissionRecord record = FileSubmissionJournal(file.absoluteFilePath()).read();
            *inDoubt = *inDoubt || record.stage == SubmissionRecord::Stage::Posting;
            for (const QString &name : record.fileNames)
                names << name;
        }
        return names;
    }

    // Counts what the children left; posted(child) says how often its text reached the back end.
    Figures count(QList<Child> &children, const std::function<int(const Child &)> &posted)
    {
        const QSet<QString> onRecord = ChildTrial::registeredNames(m_backend->server());
        Figures figures;
        for (Child &child : children) {
            const int texts = posted(child);
            if (child.killed && !took(child).isEmpty() && !child.said("done"))
                ++figures.killedWithPhotos;
            if (texts > 1)
                ++figures.postedTwice;
            bool inDoubt = false;
            const QSet<QString> inJournal = journaled(child, &inDoubt);
            if (inDoubt)
                ++figures.inDoubt;
            else if (texts == 0)
                ++figures.beforeText;
            for (const QString &name : took(child)) {
                const bool there = QFile::exists(child.home + "/Documents/" + name);
                if (onRecord.contains(name)) {
                    ++figures.registered;
                    if (there)
                        ++figures.leftBehind;
                } else if (!there || (texts > 0 && !inJournal.contains(name))) {
                    // Gone unregistered, or named by an accepted text and by nothing that will
                    // send it.
                    ++figures.lost;
                } else {
                    ++figures.keptUnregistered;
                }
            }
        }
        return figures;
    }

    static void report(const QString &caller, int kills, qint64 span, const Figures &f)
    {
        qInfo().noquote() << QStringLiteral(
                                 "%1: %2 kills over %3 ms of submission, each restarted: %4 before the text, %5 with "
                                 "the text in doubt; files %6 registered, %7 kept unregistered; %8 texts posted "
                                 "twice, %9 files lost, %10 registered files left behind; %11 killed with the photographs taken, "
                                 "before the end")
                                 .arg(caller)
                                 .arg(kills)
                                 .arg(span)
                                 .arg(f.beforeText)
                                 .arg(f.inDoubt)
                                 .arg(f.registered)
                                 .arg(f.keptUnregistered)
                                 .arg(f.postedTwice)
                                 .arg(f.lost)
                                 .arg(f.leftBehind)
                                 .arg(f.killedWithPhotos);
    }

    // Nothing lost means something only where the kills came while the photographs were there to
    // lose: most kill times fall inside the submission, so a fair share must have.
    static void checkKillsCame(int kills, const Figures &figures)
    {
        QVERIFY2(figures.killedWithPhotos >= kills / 3,
                 qPrintable(QStringLiteral("only %1 of %2 kills came after the photographs were taken")
                                .arg(figures.killedWithPhotos)
                                .arg(kills)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_homes.isValid());
        m_backend = TestUsers::startSignedIn();
        QVERIFY(m_backend);
        m_backend->loadDemoData();
        (*m_backend)->script(WorkOrderAnswers::TemplateAction,
                             WorkOrderAnswers::templateAnswer(WorkOrderAnswers::steps({2, 8})));
        (*m_backend)->script(WorkOrderAnswers::DocumentAction, SandboxServer::json(WorkOrderAnswers::documents()));
        m_userInfo = QJsonDocument(QJsonObject {{"userId", "10231"},
                                                {"orgId", "1100"},
                                                {"empName", "张伟"},
                                                {"branchUserId", "B10231"},
                                                {"serverUrl", m_backend->server().uploadTlsUrl()},
                                                {"interServerUrl", m_backend->server().uploadUrl()}})
                         .toJson(QJsonDocument::Compact);
        m_task = QJsonDocument(WorkOrderAnswers::demoTask("30001")).toJson(QJsonDocument::Compact);
    }

    void performScreenKilled_data() { addParts(); }

    void performScreenKilled()
    {
        QFETCH(int, first);
        QFETCH(int, end);
        qint64 span = 0;
        QList<Child> children = trial("task", first, end, &span);
        QVERIFY(!children.isEmpty());
        end = first + int(children.size()); // the rounds that ran
        // A child's record travels under its own feedback id.
        QHash<QString, int> byFeedbackId;
        for (const QJsonObject &kept : (*m_backend)->kept("taskSubmission"))
            ++byFeedbackId[kept.value("taskFeedBackId").toString()];
        const Figures figures = count(children, [&](const Child &child) {
            const auto ids = PropertyList::read(child.home + "/Documents/Taskidinfo.plist");
            return ids.ok() ? byFeedbackId.value(ids.value.toMap().value("30001").toString()) : 0;
        });
        report("perform screen", end - first, span, figures);
        QCOMPARE(figures.postedTwice, 0);
        QCOMPARE(figures.lost, 0);
        QCOMPARE(figures.leftBehind, 0);
        checkKillsCame(end - first, figures);
    }

    void temporaryOrderKilled_data() { addParts(); }

    void temporaryOrderKilled()
    {
        QFETCH(int, first);
        QFETCH(int, end);
        qint64 span = 0;
        QList<Child> children = trial("taskTemp", first, end, &span);
        QVERIFY(!children.isEmpty());
        end = first + int(children.size()); // the rounds that ran
        // A child's work order is found by its remark.
        QHash<QString, int> byRemark;
        for (const QJsonObject &kept : (*m_backend)->kept("temporaryTask"))
            ++byRemark[kept.value("body").toObject().value("remark").toString()];
        const Figures figures = count(children, [&](const Child &child) {
            return byRemark.value(QStringLiteral("trial %1").arg(child.index));
        });
        report("temporary work order", end - first, span, figures);
        QCOMPARE(figures.postedTwice, 0);
        QCOMPARE(figures.lost, 0);
        QCOMPARE(figures.leftBehind, 0);
        checkKillsCame(end - first, figures);
    }
};

FIELDPAD_TEST_COST(52)
FIELDPAD_CORE_TEST_MAIN(TestSubmitKill)
#include "tst_submitkill.moc"
