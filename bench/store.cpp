// The local store of applications, "TreatyInfo.plist", six photographs listed in each application.
//
// At 500 applications: a load after the file changed (its stamp differs, so it is parsed again)
// against reading the same bytes and tokenising them with QXmlStreamReader, and the first load
// after a start (a process of its own) beside it; every change (append, replace, a status change
// of ten, a removal by the user) against one AtomicFile::write of the same bytes. At 5,000: load
// and remove the same way. At 50,000: the store's own list read in a process of its own, its time
// and the process's peak memory (the saved list screen reads on a worker: bench/savedlist). Medians of the runs, measured in this one run. The closing "ratio" is
// the worst change at 500 against its write.
//
//   cmake --build build --target store && build/bench/store [runs]
#include "ApplicationStore.h"
#include "CollectRecord.h"
#include "AtomicFile.h"
#include "BenchStill.h"
#include "MerApply.h"
#include "MerInfo.h"
#include "MerPhoto.h"
#include "Paths.h"
#include "PropertyList.h"
#include "TreatyListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Stored = 500;
constexpr int Large = 5000;
constexpr int Huge = 50000;
constexpr int PhotosEach = 6;
constexpr double FrameMs = 16.0;

QString photoName(int application, int photo)
{
    return QStringLiteral("20261214%1%2.jpg").arg(application, 5, 10, QLatin1Char('0')).arg(photo, 2, 10, QLatin1Char('0'));
}

// An application as the collection form saves it, with texts of the length people type.
TreatyInfo application(int n, int revision = 0)
{
    static const QStringList merchants {QStringLiteral("北京鲜丰水果有限公司"), QStringLiteral("京味斋餐饮管理有限公司"),
                                        QStringLiteral("华联超市双榆树店"), QStringLiteral("同仁堂药店知春路店")};
    const QString id = QStringLiteral("5E2B0C4A-1A2B-4C3D-8E9F-%1").arg(n, 12, 10, QLatin1Char('0'));
    QVariantMap controls;
    for (const QString &field : CollectFields::keys(QStringLiteral("merInfo")))
        controls.insert(field, QStringLiteral("%1%2").arg(merchants.at(n % merchants.size())).arg(revision));
    controls.insert(QStringLiteral("peoplePhoneNum"), QStringLiteral("13800138000"));
    controls.insert(QStringLiteral("fAddress"), QStringLiteral("海淀区中关村大街27号"));
    controls.insert(QStringLiteral("remark"), QStringLiteral("周一至周五营业，下午三点后联系店长。"));
    const QDateTime savedAt(QDate(2026, 12, 14), QTime(9, 30));
    const MerInfo merInfo = CollectRecord::collectedMerInfo(
        controls, {QStringLiteral("10231"), QStringLiteral("BU-7"), QStringLiteral("G-3"), QStringLiteral("1100")}, id,
        savedAt);
    MerApply apply;
    apply.name = QStringLiteral("标准收单");
    apply.num = QStringLiteral("1");
    apply.equipmentTypeId = QStringLiteral("2");
    apply.MMCBig = QStringLiteral("5");
    apply.MMCSmall = QStringLiteral("超市");
    apply.MerType = QStringLiteral("5411");
    apply.MerCess = QStringLiteral("0.38%");
    apply.MerCessOther = QStringLiteral("封顶20元");
    const MerPhoto::Owner owner {QStringLiteral("1100"), QStringLiteral("10231"),
                                 QStringLiteral("https://upload.example:8443/fileServer/")};
    QVariantList photos;
    for (int p = 0; p < PhotosEach; ++p)
        photos << MerPhoto::taken(id,
                                  {{QStringLiteral("documentTypeId"), QString::number(10 + p)},
                                   {QStringLiteral("documentTypeName"), QStringLiteral("营业执照")},
                                   {QStringLiteral("branchDocumentTypeId"), QString::number(20 + p)}},
                                  owner, photoName(n, p))
                      .toDictionary();
    return TreatyInfo::collected(id,
                                 {{QStringLiteral("merInfo"), merInfo.toDictionary()},
                                  {QStringLiteral("merApply"), apply.toDictionary()},
                                  {QStringLiteral("merPhotoList"), photos}},
                                 TreatyStatus::Untreated, savedAt);
}

void writePhotos(int n)
{
    for (int p = 0; p < PhotosEach; ++p) {
        QFile file(Paths::documentFile(photoName(n, p)));
        if (file.open(QIODevice::WriteOnly))
            file.write("\xFF\xD8\xFF\xE0");
    }
}

// The store of `count` applications as the store itself writes it, one element after the other
// (formatting 50,000 at once would need gigabytes here before the list is even measured).
bool writeStore(int count, bool withPhotos)
{
    QFile file(ApplicationStore::filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray open = QByteArrayLiteral("<array>\n");
    const QByteArray close = QByteArrayLiteral("</array>\n");
    for (int n = 0; n < count; ++n) {
        if (withPhotos)
            writePhotos(n);
        QVariantMap element = application(n).toDictionary();
        element.insert(QStringLiteral("treatyIndex"), qlonglong(n + 1));
        const QByteArray xml = PropertyList::toXml(QVariantList {element});
        const qsizetype from = xml.indexOf(open) + open.size();
        const qsizetype to = xml.lastIndexOf(close);
        if (n == 0)
            file.write(xml.left(from));
        file.write(xml.mid(from, to - from));
        if (n == count - 1)
            file.write(xml.mid(to));
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.error() == QFileDevice::NoError;
}

QByteArray fileBytes()
{
    QFile file(ApplicationStore::filePath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The same bytes once more as a new file: the stamp changes, the store must read it again.
void touchStore()
{
    AtomicFile::write(ApplicationStore::filePath(), fileBytes(), nullptr,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The baseline of a load: the file read and every token of it seen once.
qint64 plainXmlRead()
{
    QFile file(ApplicationStore::filePath());
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(file.readAll());
    qint64 tokens = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        ++tokens;
    }
    return xml.hasError() ? -1 : tokens;
}

struct Figures
{
    double median = 0;
    double slowest = 0;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.at(ms.size() / 2), ms.back()};
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

bool check(const StoreResult &result, const char *what)
{
    if (!result.ok())
        std::fprintf(stderr, "%s failed: %s (%s)\n", what, qPrintable(storeErrorName(result.error)),
                     qPrintable(result.detail));
    return result.ok();
}

using BenchStill::statusMb;

// The process's peak resident memory (VmHWM: unlike getrusage's figure, it starts afresh in a
// new program instead of carrying the parent's peak over). It counts the pages of a mapped file
// read, which the system can drop at any time; RssAnon is the memory of the process's own.
double peakMb()
{
    return statusMb("VmHWM");
}

// Runs this program again in a process of its own on the store in `home`, for what only a fresh
// start shows: "<milliseconds> <peak MB> <peak MB before>" or nothing.
QList<double> inFreshProcess(const QString &what, const QString &home)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {what, home});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(what), child.readAllStandardError().constData());
        return {};
    }
    QList<double> values;
    for (const QByteArray &word : child.readAllStandardOutput().simplified().split(' '))
        values << word.toDouble();
    return values;
}

// The child's side of inFreshProcess().
int freshProcess(const QString &what, const QString &home)
{
    Paths::setHomeForTesting(home);
    // A store to look at with a profiler: store --make <home> <count>
    if (what == QLatin1String("--make"))
        return writeStore(QCoreApplication::arguments().value(3).toInt(), false) ? 0 : 1;
    const double before = peakMb();
    double ms = 0;
    if (what == QLatin1String("--first-load")) {
        ApplicationStore store;
        ms = timed([&] {
            if (!check(store.load().result, "load"))
                std::exit(1);
        });
    } else {
        TreatyListModel model;
        ms = timed([&] {
            if (!check(model.reload(), "list"))
                std::exit(1);
        });
        if (model.rowCount() != Huge) {
            std::fprintf(stderr, "%d rows listed\n", model.rowCount());
            return 1;
        }
    }
    std::printf("%.2f %.1f %.1f %.1f\n", ms, peakMb(), before, statusMb("RssAnon"));
    return 0;
}

// Loads after the file changed, against a plain XML read of the same bytes, interleaved.
std::pair<Figures, Figures> loads(ApplicationStore &store, int runs)
{
    std::vector<double> load, plain;
    for (int i = 0; i < runs; ++i) {
        touchStore();
        load.push_back(timed([&] { check(store.load().result, "load"); }));
        plain.push_back(timed([&] { plainXmlRead(); }));
    }
    return {figures(load), figures(plain)};
}

// One removal by the user (the application and its six photographs) and one plain write of the
// bytes the removal wrote; the application is added again afterwards, untimed.
void removeOnce(ApplicationStore &store, int n, std::vector<double> *remove, std::vector<double> *write)
{
    const TreatyInfo info = application(n);
    QVariantMap element = info.toDictionary();
    remove->push_back(timed([&] { check(store.removeByUser({info.id()}), "remove"); }));
    const QByteArray same = fileBytes();
    const QString other = Paths::documents() + QStringLiteral("/baseline.plist");
    write->push_back(timed([&] { AtomicFile::write(other, same); }));
    writePhotos(n);
    check(store.append(info), "append again");
}

// Prints a change's figures; its median against the write's.
double printChange(const char *name, const std::vector<double> &values, const Figures &write)
{
    const Figures f = figures(values);
    std::printf("  %-16s median %7.2f ms, slowest %7.2f ms  (%.2fx the write; %s a %.0f ms frame)\n", name, f.median,
                f.slowest, f.median / write.median, f.median < FrameMs ? "within" : "OVER", FrameMs);
    return f.median / write.median;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]).startsWith("--"))
        return freshProcess(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    QTemporaryDir home;
    Paths::setHomeForTesting(home.path());

    // The store as a long day of collecting leaves it.
    if (!writeStore(Stored, true)) {
        std::fprintf(stderr, "cannot write the store\n");
        return 1;
    }
    const qint64 bytes = QFileInfo(ApplicationStore::filePath()).size();
    const QList<double> first = inFreshProcess(QStringLiteral("--first-load"), home.path());

    ApplicationStore store;
    (void)store.load();
    const auto [load, plain] = loads(store, runs);
    const double loadRatio = load.median / plain.median;

    std::vector<double> append, replace, status, remove, baseline, removeBaseline;
    for (int i = 0; i < runs; ++i) {
        const int added = Stored + i;
        writePhotos(added);
        const TreatyInfo fresh = application(added);
        append.push_back(timed([&] { check(store.append(fresh), "append"); }));

        const TreatyInfo edited = application((i * 37) % Stored, i + 1);
        replace.push_back(timed([&] { check(store.replace(edited), "replace"); }));

        QStringList ticked;
        for (int t = 0; t < 10; ++t)
            ticked << application((i * 41 + t * 13) % Stored).id();
        status.push_back(timed([&] { check(store.setStatus(ticked, TreatyStatus(3 + (i % 2))), "status"); }));

        removeOnce(store, (i * 53 + 7) % Stored, &remove, &removeBaseline);

        // The same bytes once, as a plain atomic write.
        const QByteArray same = fileBytes();
        const QString other = Paths::documents() + QStringLiteral("/baseline.plist");
        baseline.push_back(timed([&] { AtomicFile::write(other, same); }));
    }
    const Figures write = figures(baseline);
    std::printf("store of %d applications, %d photographs listed in each, %.1f MB; %d runs\n", Stored, PhotosEach,
                bytes / 1e6, runs);
    std::printf("  load             median %7.2f ms, slowest %7.2f ms  (%.2fx a plain XML read of %.2f ms); "
                "first load after a start %.2f ms\n",
                load.median, load.slowest, loadRatio, plain.median, first.value(0, -1));
    std::printf("  AtomicFile::write of the same bytes: median %.2f ms, slowest %.2f ms\n", write.median, write.slowest);
    // The worst change against one write is the store's figure.
    double changeRatio = printChange("append", append, write);
    changeRatio = std::max(changeRatio, printChange("replace", replace, write));
    changeRatio = std::max(changeRatio, printChange("set status (10)", status, write));
    const double removeRatio = printChange("remove", remove, figures(removeBaseline));
    changeRatio = std::max(changeRatio, removeRatio);

    // Ten times as many.
    std::fflush(stdout);
    const int largeRuns = std::max(3, runs / 4);
    if (!writeStore(Large, false))
        return 1;
    const QList<double> largeFirst = inFreshProcess(QStringLiteral("--first-load"), home.path());
    ApplicationStore large;
    (void)large.load();
    const auto [largeLoad, largePlain] = loads(large, largeRuns);
    std::vector<double> largeRemove, largeRemoveWrite;
    for (int i = 0; i < largeRuns; ++i)
        removeOnce(large, (i * 397 + 11) % Large, &largeRemove, &largeRemoveWrite);
    std::printf("store of %d applications, %.1f MB; %d runs\n", Large,
                QFileInfo(ApplicationStore::filePath()).size() / 1e6, largeRuns);
    std::printf("  load             median %7.2f ms, slowest %7.2f ms  (%.2fx a plain XML read of %.2f ms); "
                "first load after a start %.2f ms\n",
                largeLoad.median, largeLoad.slowest, largeLoad.median / largePlain.median, largePlain.median,
                largeFirst.value(0, -1));
    std::printf("  AtomicFile::write of the same bytes: median %.2f ms\n", figures(largeRemoveWrite).median);
    const double largeRemoveRatio = printChange("remove", largeRemove, figures(largeRemoveWrite));

    // A hundred times as many: the store's own list (TreatyListModel::reload, what the screen falls
    // back to for a file it cannot read on a worker) in a fresh process.
    std::fflush(stdout);
    if (!writeStore(Huge, false))
        return 1;
    const QList<double> huge = inFreshProcess(QStringLiteral("--list"), home.path());
    std::printf("store of %d applications, %.1f MB\n", Huge, QFileInfo(ApplicationStore::filePath()).size() / 1e6);
    std::printf("  the store's own list read in %.0f ms; peak memory %.0f MB (%.0f MB before the list), %.0f MB of its own "
                "with the list open\n",
                huge.value(0, -1), huge.value(1, -1), huge.value(2, -1), huge.value(3, -1));

    std::printf("load %.2fx a plain XML read (target 2.00); at %d the worst change %.2fx a write, remove %.2fx "
                "(target 1.50); at %d remove %.2fx\n",
                loadRatio, Stored, changeRatio, removeRatio, Large, largeRemoveRatio);
    std::printf("ratio %.2f\n", changeRatio);
    Paths::setHomeForTesting(QString());
    return 0;
}
