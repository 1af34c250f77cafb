// The submission trial: the app, in a child process, submits a work order with two photographs
// and a signature and is killed at a random moment, fifty times. After every kill each photograph
// is either still in the child's Documents or registered with the back end: no photograph is lost
// while its registration is unconfirmed, and "Taskidinfo.plist" still reads.
#include "PropertyList.h"
#include "TaskPerformTests.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

using namespace WorkOrderTests;
using namespace TaskPerformTests;

namespace {

constexpr int Trials = 50;
constexpr int AtOnce = 10;

struct Child
{
    int index = 0;
    QString home;
    QProcess *process = nullptr;
    QStringList took; // the names it reported taking
    qint64 killAfterMs = -1; // from "took"; -1: left to finish
    QElapsedTimer since;
    bool done = false;
    bool killed = false; // killed while it ran, after it had taken the photographs
};

} // namespace

class TestSubmitKill : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestBackend> m_backend;
    QTemporaryDir m_homes;
    QByteArray m_userInfo;
    QByteArray m_task;

    void start(Child &child)
    {
        child.home = m_homes.filePath(QString::number(child.index));
        QVERIFY(QDir().mkpath(child.home + "/Documents"));
        QFile::remove(child.home + "/config.json");
        QVERIFY(QFile::copy(Paths::home() + "/config.json", child.home + "/config.json"));
        child.process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("FIELDPAD_HOME", child.home);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.process->setProcessEnvironment(environment);
        child.process->start(FIELDPAD_SUBMIT_CHILD, {m_userInfo, m_task, QString::number(child.index)});
        QVERIFY2(child.process->waitForStarted(5000), qPrintable(child.process->errorString()));
    }

    // Reads what the child said; kills it once its moment has come.
    static void step(Child &child)
    {
        while (child.process->canReadLine()) {
            const QString line = QString::fromUtf8(child.process->readLine()).trimmed();
            if (line.startsWith("took ")) {
                child.took = line.mid(5).split(',');
                child.since.start();
            } else if (line == "done") {
                child.done = true;
            }
        }
        if (child.since.isValid() && child.killAfterMs >= 0 && child.since.elapsed() >= child.killAfterMs
            && child.process->state() != QProcess::NotRunning) {
            child.process->kill();
            child.killed = true;
        }
    }

    QSet<QString> registered() const
    {
        QSet<QString> names;
        for (const QJsonObject &registration : (*m_backend)->kept("picRegistration"))
            for (const char *kind : {"pictures", "signatures"})
                for (const QJsonValue &item : registration.value(kind).toArray())
                    names << item.toObject().value("uploadFileName").toString();
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_homes.isValid());
        m_backend = startSignedIn();
        QVERIFY(m_backend);
        m_backend->loadDemoData();
        (*m_backend)->script(TemplateAction, templateAnswer(steps({2, 8})));
        (*m_backend)->script(DocumentAction, SandboxServer::json(documents()));
        m_userInfo = QJsonDocument(QJsonObject {{"userId", "10231"},
                                                {"orgId", "1100"},
                                                {"empName", "张伟"},
                                                {"serverUrl", m_backend->server().uploadTlsUrl()},
                                                {"interServerUrl", m_backend->server().uploadUrl()}})
                         .toJson(QJsonDocument::Compact);
        m_task = QJsonDocument(demoTask("30001")).toJson(QJsonDocument::Compact);
    }

    void killedAtRandom()
    {
        // One submission left to finish tells how long the whole way takes.
        Child whole;
        whole.index = Trials;
        start(whole);
        QVERIFY(QTest::qWaitFor(
            [&] {
                step(whole);
                return whole.process->state() == QProcess::NotRunning;
            },
            20000));
        QVERIFY2(whole.done, qPrintable(QStringLiteral("exit %1: ").arg(whole.process->exitCode()) + QString::fromUtf8(whole.process->readAllStandardError())));
        const qint64 span = qMax<qint64>(50, whole.since.elapsed());
        QVERIFY(!QFile::exists(whole.home + "/Documents/" + whole.took.value(0)));

        QList<Child> children(Trials);
        for (int i = 0; i < Trials; ++i) {
            children[i].index = i;
            // A little past the end too: a kill after the last step must find everything sound.
            children[i].killAfterMs = QRandomGenerator::global()->bounded(span + span / 5);
        }
        for (int first = 0; first < Trials; first += AtOnce) {
            const int end = qMin(Trials, first + AtOnce);
            for (int i = first; i < end; ++i)
                start(children[i]);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    bool running = false;
                    for (int i = first; i < end; ++i) {
                        step(children[i]);
                        running = running || children[i].process->state() != QProcess::NotRunning;
                    }
                    return !running;
                },
                30000));
        }

        const QSet<QString> onRecord = registered();
        int lost = 0;
        int keptUnregistered = 0;
        int registeredAndGone = 0;
        int registeredAndKept = 0;
        int beforePhotos = 0;
        int killedWithPhotos = 0;
        for (Child &child : children) {
            step(child);
            if (child.killed && !child.took.isEmpty() && !child.done)
                ++killedWithPhotos;
            if (child.took.isEmpty()) {
                ++beforePhotos;
                continue;
            }
            QCOMPARE(child.took.size(), 3);
            for (const QString &name : std::as_const(child.took)) {
                const bool there = QFile::exists(child.home + "/Documents/" + name);
                const bool known = onRecord.contains(name);
                if (!there && !known)
                    ++lost;
                else if (!known)
                    ++keptUnregistered;
                else if (there)
                    ++registeredAndKept;
                else
                    ++registeredAndGone;
            }
            const auto ids = PropertyList::read(child.home + "/Documents/Taskidinfo.plist");
            QVERIFY(ids.status == PropertyList::Status::Ok || ids.status == PropertyList::Status::Missing);
        }
        qInfo().noquote() << QStringLiteral(
                                 "%1 kills over %2 ms of submission: %3 before the photographs, photographs "
                                 "%4 kept unregistered, %5 registered and deleted, %6 registered and not yet "
                                 "deleted; %7 lost; %8 killed with the photographs taken, before the end")
                                 .arg(Trials)
                                 .arg(span)
                                 .arg(beforePhotos)
                                 .arg(keptUnregistered)
                                 .arg(registeredAndGone)
                                 .arg(registeredAndKept)
                                 .arg(lost)
                                 .arg(killedWithPhotos);
        QCOMPARE(lost, 0);
        // Nothing lost means something only where the kills came while the photographs were there
        // to lose: most kill times fall inside the submission, so a fair share must have.
        QVERIFY2(killedWithPhotos >= Trials / 3,
                 qPrintable(QStringLiteral("only %1 of %2 kills came after the photographs were taken")
                                .arg(killedWithPhotos)
                                .arg(Trials)));
    }
};

FIELDPAD_TEST_MAIN(TestSubmitKill)
#include "tst_submitkill.moc"
