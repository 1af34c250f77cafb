// The saved list (商户进件) with 50,000 applications stored (each naming six photographs), one step
// of what a user does per process, as met after a start: how long the GUI thread stands still at
// a stretch during the step (its event loop ticking every millisecond), and the process's peak
// memory against the store file's size. The steps:
//
//   open        the list read for the screen
//   upload      a bulk upload of one of them, against the sandbox in a process of its own
//   delete1000  1,000 ticked rows deleted (every 50th)
//   deleteall   every row ticked and deleted
//   journal     the first read after a kill left a deletion journal of 200,000 names (and, for
//               the journal's own time against its length, the same with none and 100,000)
//   photo       the collection form's photographs on one of them: the names the store holds
//               read as the section opens, then a photograph taken, its name checked against
//               them, its file written, its record listed
//   save        the collection form saved: a new application, then one of them edited, each
//               until the form has the store's answer
//
// One line per step: "freeze <step>: N ms longest, peak M MB". Targets: no freeze over 100 ms,
// peak under twice the store file, the journal's read linear in its names.
//
//   cmake --build build --target savedlist && build/bench/savedlist [applications]
#include "ApplicationDraft.h"
#include "ApplicationStore.h"
#include "BatchUpload.h"
#include "BenchCurl.h"
#include "BenchStill.h"
#include "Config.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "PropertyList.h"
#include "SandboxServer.h"
#include "TreatyListModel.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr int PhotosEach = 6;
const QString UserId = QStringLiteral("10231");
const QString OrgId = QStringLiteral("1100");

// The names the store benchmark gives an application's photographs.
QString photoName(int application, int photo)
{
    return QStringLiteral("20261214%1%2.jpg").arg(application, 5, 10, QLatin1Char('0')).arg(photo, 2, 10, QLatin1Char('0'));
}

QString recordId(int application)
{
    return QStringLiteral("5E2B0C4A-1A2B-4C3D-8E9F-%1").arg(application, 12, 10, QLatin1Char('0'));
}

// A photograph file in Documents: a link to one of a few files (a file takes at most some 65,000
// links), which costs a directory entry and no data.
bool linkPhoto(const QString &folder, const QString &name)
{
    static int made = 0;
    const QString source = QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(made++ / 50000));
    if (!QFileInfo::exists(source)) {
        QFile photo(source);
        if (!photo.open(QIODevice::WriteOnly) || photo.write("\xFF\xD8\xFF\xE0 photograph") <= 0)
            return false;
    }
    const QByteArray target = QFile::encodeName(Paths::documentFile(name));
    return ::link(QFile::encodeName(source).constData(), target.constData()) == 0;
}

struct Figures
{
    double freezeMs = -1;
    double peakMb = -1;
    double stepMs = -1;
};

// Runs the event loop until done() says so (or ten minutes passed); the longest stand-still and
// the step's time.
template <typename Done>
bool waitFor(Done done, BenchStill::Watch &watch, QElapsedTimer &clock, Figures *figures)
{
    while (!done()) {
        if (clock.elapsed() > 600000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    figures->freezeMs = watch.longestMs();
    figures->stepMs = clock.nsecsElapsed() / 1e6;
    return true;
}

// The list read as the screen reads it when it opens; false when it did not come.
bool opened(TreatyListModel &model, int expected)
{
    bool loaded = false;
    const QMetaObject::Connection heard
        = QObject::connect(&model, &TreatyListModel::loaded, &model, [&loaded] { loaded = true; });
    model.refresh();
    QElapsedTimer clock;
    clock.start();
    while (!loaded && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(heard);
    if (model.rowCount() != expected)
        std::fprintf(stderr, "%d rows listed, %d expected\n", model.rowCount(), expected);
    return loaded && model.rowCount() == expected;
}

// --step <name> <home> <applications> [...]: one step in this process; prints its figures.
int step(const QString &name, int stored, const QStringList &more)
{
    // Signed in as the user who collected them.
    UserDefaults::standard().setObject(QVariantMap {{QStringLiteral("userId"), UserId}, {QStringLiteral("orgId"), OrgId}},
                                       QStringLiteral("userInfo"));
    Figures figures;
    TreatyListModel model;
    QElapsedTimer clock;
    if (name == QLatin1String("open")) {
        BenchStill::Watch watch;
        clock.start();
        bool loaded = false;
        QObject::connect(&model, &TreatyListModel::loaded, &model, [&loaded] { loaded = true; });
        model.refresh();
        if (!waitFor([&] { return loaded; }, watch, clock, &figures) || model.rowCount() != stored)
            return 1;
    } else if (name == QLatin1String("upload")) {
        if (!opened(model, stored))
            return 1;
        BatchUpload::Order order;
        order.recordIds = {recordId(stored / 2)};
        order.userInfo = {{QStringLiteral("userId"), UserId},
                          {QStringLiteral("orgId"), OrgId},
                          {QStringLiteral("serverUrl"), more.value(0)},
                          {QStringLiteral("interServerUrl"), more.value(0)}};
        order.locationInfo = {{QStringLiteral("latitude"), QStringLiteral("39.98310")},
                              {QStringLiteral("longitude"), QStringLiteral("116.31020")}};
        std::optional<BatchUpload::Outcome> outcome;
        BenchStill::Watch watch;
        clock.start();
        BatchUpload::start(order, nullptr, {{}, [&](const BatchUpload::Result &result) { outcome = result.outcome; }});
        if (!waitFor([&] { return outcome.has_value(); }, watch, clock, &figures))
            return 1;
        if (outcome != BatchUpload::Outcome::Registered) {
            std::fprintf(stderr, "the upload ended as %d\n", int(*outcome));
            return 1;
        }
    } else if (name == QLatin1String("delete1000") || name == QLatin1String("deleteall")) {
        if (!opened(model, stored))
            return 1;
        const int every = name == QLatin1String("deleteall") ? 1 : std::max(1, stored / 1000);
        for (int row = 0; row < model.rowCount(); row += every)
            model.setChecked(row, true);
        const qsizetype ticked = model.checkedIds().size();
        BenchStill::Watch watch;
        clock.start();
        std::optional<StoreResult> result;
        QObject::connect(&model, &TreatyListModel::removed, &model, [&](const StoreResult &ended) { result = ended; });
        QTimer::singleShot(0, &model, [&] { model.removeChecked(); });
        if (!waitFor([&] { return result.has_value(); }, watch, clock, &figures) || !result->ok()
            || model.rowCount() != stored - ticked) {
            std::fprintf(stderr, "the deletion failed: %s\n", result ? qPrintable(result->detail) : "");
            return 1;
        }
    } else if (name == QLatin1String("photo") || name == QLatin1String("save")) {
        // The form opened from the list on one of them, as the user opens it.
        if (!opened(model, stored))
            return 1;
        std::optional<ApplicationDraft> edited = ApplicationDraft::openStored(recordId(stored / 2));
        if (!edited)
            return 1;
        ApplicationDraft added = ApplicationDraft::newApplication();
        BenchStill::Watch watch;
        clock.start();
        bool done = false;
        bool failed = false;
        if (name == QLatin1String("photo")) {
            // The section opens; once the names are in, the camera hands a picture over.
            edited->readStoreNamesLater(&model);
            QTimer::singleShot(0, [&] {
                while (!edited->photos().knowsStoreNames())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                const QString fileName = PhotoFileName::unique(
                    PhotoFileName::photographRule(), QDateTime::currentDateTime(),
                    [&](const QString &taken) { return edited->photos().listsFile(taken) || edited->journalNames(taken); });
                QFile file(Paths::documentFile(fileName));
                failed = !file.open(QIODevice::WriteOnly) || file.write("\xFF\xD8\xFF\xE0 photograph") <= 0;
                file.close();
                if (ApplicationPhotos *photos = edited->editablePhotos())
                    photos->didTake(fileName, {{QStringLiteral("documentTypeId"), QStringLiteral("101")}},
                                    {OrgId, UserId, QString()});
                else
                    failed = true;
                done = true;
            });
        } else {
            // A new application saved, then the stored one edited and saved.
            const CollectRecord::Collected fresh {added.merCollectDict(), TreatyStatus::Incomplete, {}};
            added.saveLater(&model, fresh, QDateTime::currentDateTime(), [&](const StoreResult &first) {
                failed = !first.ok();
                const CollectRecord::Collected edit {edited->merCollectDict(), TreatyStatus::Untreated, {}};
                edited->saveLater(&model, edit, QDateTime::currentDateTime(), [&](const StoreResult &second) {
                    failed = failed || !second.ok();
                    done = true;
                });
            });
        }
        if (!waitFor([&] { return done; }, watch, clock, &figures) || failed) {
            std::fprintf(stderr, "%s failed\n", qPrintable(name));
            return 1;
        }
    } else if (name == QLatin1String("journal")) {
        const QString journal = QDir(Paths::documents()).filePath(ApplicationStore::DeletionJournalName);
        BenchStill::Watch watch;
        clock.start();
        bool done = false;
        // The list opened, the first use of the store after the start: it finishes what the
        // journal names.
        QObject::connect(&model, &TreatyListModel::loaded, &model, [&done] { done = true; });
        model.refresh();
        if (!waitFor([&] { return done && !QFileInfo::exists(journal); }, watch, clock, &figures)
            || model.rowCount() != stored)
            return 1;
    } else {
        return 1;
    }
    figures.peakMb = BenchStill::statusMb("VmHWM");
    std::printf("%.1f %.1f %.1f\n", figures.freezeMs, figures.peakMb, figures.stepMs);
    return 0;
}

// --serve: the sandbox's back end and plain upload server until stdin closes; prints
// "<back end URL> <upload URL>".
int serve()
{
    SandboxServer server;
    if (!server.listen() || !server.listenUpload()) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    server.loadDemoData();
    server.setSignedIn(UserId, true);
    std::printf("%s %s\n", qPrintable(server.baseUrl()), qPrintable(server.uploadUrl()));
    std::fflush(stdout);
    return BenchCurl::serveUntilStdinCloses();
}

// The store of the given size with its photographs, made once; each step works on a copy.
class Master
{
public:
    bool make(int stored)
    {
        m_stored = stored;
        QDir().mkpath(m_dir.filePath(QStringLiteral("Documents")));
        if (QProcess::execute(QStringLiteral(STORE_BENCH), {QStringLiteral("--make"), m_dir.path(), QString::number(stored)})
            != 0)
            return false;
        m_photos = m_dir.filePath(QStringLiteral("photos"));
        return QDir().mkpath(m_photos);
    }

    QString storeFile() const { return QDir(m_dir.filePath(QStringLiteral("Documents"))).filePath(ApplicationStore::FileName); }
    qint64 storeBytes() const { return QFileInfo(storeFile()).size(); }

    // A home holding a copy of the store, its photographs, the sign-in's configuration and, for
    // the journal step, a deletion journal of that many names (one in twenty held by a stored
    // application, the others of photographs no application names).
    bool homeFor(const QString &home, const QString &baseUrl, int journalNames) const
    {
        Paths::setHomeForTesting(home);
        QDir().mkpath(Paths::documents());
        if (!QFile::copy(storeFile(), ApplicationStore::filePath()))
            return false;
        for (int a = 0; a < m_stored; ++a)
            for (int p = 0; p < PhotosEach; ++p)
                if (!linkPhoto(m_photos, photoName(a, p)))
                    return false;
        if (journalNames > 0) {
            QVariantList names;
            for (int n = 0; n < journalNames; ++n) {
                if (n % 20 == 0) {
                    names << photoName((n / 20) % m_stored, (n / 20 / m_stored) % PhotosEach);
                } else {
                    names << QStringLiteral("20261213%1.jpg").arg(n, 8, 10, QLatin1Char('0'));
                    if (!linkPhoto(m_photos, names.last().toString()))
                        return false;
                }
            }
            if (!PropertyList::write(QDir(Paths::documents()).filePath(ApplicationStore::DeletionJournalName), names))
                return false;
        }
        QFile config(QDir(home).filePath(QStringLiteral("config.json")));
        return config.open(QIODevice::WriteOnly)
            && config.write(QJsonDocument(QJsonObject {{QStringLiteral("baseUrl"), baseUrl}}).toJson()) > 0;
    }

private:
    QTemporaryDir m_dir;
    QString m_photos;
    int m_stored = 0;
};

bool runStep(const Master &master, const QString &name, int stored, const QStringList &urls, int journalNames,
             Figures *figures)
{
    QTemporaryDir home;
    if (!master.homeFor(home.path(), urls.value(0), journalNames)) {
        std::fprintf(stderr, "%s: cannot make its home\n", qPrintable(name));
        return false;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIELDPAD_HOME"), home.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("fieldpad.*.info=false;fieldpad.*.debug=false"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--step"), name, home.path(), QString::number(stored), urls.value(1)});
    if (!child.waitForFinished(1200000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: the step failed (%s, exit %d)\n", qPrintable(name),
                     child.exitStatus() == QProcess::CrashExit ? "crashed" : "ended", child.exitCode());
        return false;
    }
    const QList<QByteArray> words = child.readAllStandardOutput().simplified().split(' ');
    if (words.size() != 3)
        return false;
    *figures = {words.at(0).toDouble(), words.at(1).toDouble(), words.at(2).toDouble()};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--serve"))
        return serve();
    if (arguments.value(1) == QLatin1String("--step")) {
        Paths::setHomeForTesting(arguments.value(3));
        return step(arguments.value(2), arguments.value(4).toInt(), arguments.mid(5));
    }
    const int stored = arguments.size() > 1 ? std::max(1000, arguments.value(1).toInt()) : 50000;
    const int journalNames = 200000;

    Master master;
    if (!master.make(stored)) {
        std::fprintf(stderr, "cannot write the store\n");
        return 1;
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(20000)) {
        std::fprintf(stderr, "the sandbox did not start\n");
        return 1;
    }
    const QStringList urls = QString::fromUtf8(server.readLine().trimmed()).split(QLatin1Char(' '));
    const double fileMb = master.storeBytes() / (1024.0 * 1024.0);
    std::printf("store of %d applications, %d photographs each: %.0f MB\n", stored, PhotosEach, fileMb);

    bool within = true;
    for (const QString &name : {QStringLiteral("open"), QStringLiteral("upload"), QStringLiteral("delete1000"),
                                QStringLiteral("deleteall"), QStringLiteral("journal"), QStringLiteral("photo"),
                                QStringLiteral("save")}) {
        Figures figures;
        if (!runStep(master, name, stored, urls, name == QLatin1String("journal") ? journalNames : 0, &figures)) {
            server.closeWriteChannel();
            server.waitForFinished(5000);
            return 1;
        }
        std::printf("freeze %s: %.0f ms longest, peak %.0f MB\n", qPrintable(name), figures.freezeMs, figures.peakMb);
        std::fflush(stdout);
        within = within && figures.freezeMs <= 100 && figures.peakMb < 2 * fileMb;
    }
    // The journal's own time against its length: the same step with none, half and all the
    // names, each less the step without one.
    Figures none, half, whole;
    if (runStep(master, QStringLiteral("journal"), stored, urls, 0, &none)
        && runStep(master, QStringLiteral("journal"), stored, urls, journalNames / 2, &half)
        && runStep(master, QStringLiteral("journal"), stored, urls, journalNames, &whole)) {
        const double halfMs = half.stepMs - none.stepMs, wholeMs = whole.stepMs - none.stepMs;
        std::printf("journal of %d names %.0f ms, of %d names %.0f ms: x%.2f for twice the names\n",
                    journalNames / 2, halfMs, journalNames, wholeMs, wholeMs / halfMs);
    }
    server.closeWriteChannel();
    if (!server.waitForFinished(5000))
        server.kill();
    std::printf("%s\n", within ? "within target: every freeze at most 100 ms, every peak under twice the store file"
                               : "NOT within target");
    return 0;
}
