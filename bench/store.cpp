// The local store of applications with 500 stored applications, six photographs listed in each:
// the time of an append, an edit (replace) and a status change of ten applications, each a whole
// read-change-write of "TreatyInfo.plist", against one 16 ms frame and against writing the same
// bytes once with AtomicFile, measured in the same run. Also the first load after a start, which
// parses the whole file. Prints the medians, the slowest and the ratios.
//
//   cmake --build build --target bench && build/bench/store [runs]
#include "ApplicationStore.h"
#include "AtomicFile.h"
#include "MerApply.h"
#include "MerInfo.h"
#include "MerPhoto.h"
#include "Paths.h"
#include "PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Stored = 500;
constexpr int PhotosEach = 6;
constexpr double FrameMs = 16.0;

QString photoName(int application, int photo)
{
    return QStringLiteral("20261214%1%2.jpg").arg(application, 4, 10, QLatin1Char('0')).arg(photo, 2, 10, QLatin1Char('0'));
}

// An application as the collection form saves it, with texts of the length people type.
TreatyInfo application(int n, int revision = 0)
{
    static const QStringList merchants {QStringLiteral("北京鲜丰水果有限公司"), QStringLiteral("京味斋餐饮管理有限公司"),
                                        QStringLiteral("华联超市双榆树店"), QStringLiteral("同仁堂药店知春路店")};
    const QString id = QStringLiteral("5E2B0C4A-1A2B-4C3D-8E9F-%1").arg(n, 12, 10, QLatin1Char('0'));
    QVariantMap controls;
    for (const QString &field : MerInfo::formFields())
        controls.insert(field, QStringLiteral("%1%2").arg(merchants.at(n % merchants.size())).arg(revision));
    controls.insert(QStringLiteral("peoplePhoneNum"), QStringLiteral("13800138000"));
    controls.insert(QStringLiteral("fAddress"), QStringLiteral("海淀区中关村大街27号"));
    controls.insert(QStringLiteral("remark"), QStringLiteral("周一至周五营业，下午三点后联系店长。"));
    const QDateTime savedAt(QDate(2026, 12, 14), QTime(9, 30));
    const MerInfo merInfo = MerInfo::collected(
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    QTemporaryDir home;
    Paths::setHomeForTesting(home.path());

    // The store as a long day of collecting leaves it, written once.
    QVariantList elements;
    for (int n = 0; n < Stored; ++n) {
        writePhotos(n);
        QVariantMap element = application(n).toDictionary();
        element.insert(QStringLiteral("treatyIndex"), qlonglong(n + 1));
        elements << element;
    }
    QString error;
    if (!PropertyList::write(ApplicationStore::filePath(), elements, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 bytes = QFileInfo(ApplicationStore::filePath()).size();

    ApplicationStore store;
    const double firstLoad = timed([&] { (void)store.load(); });
    // The first change of a run formats every application once; later ones format what they change.
    const double firstChange = timed([&] { check(store.setStatus({application(0).id()}, TreatyStatus::Incomplete), "status"); });

    std::vector<double> append, replace, status, baseline;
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
        status.push_back(
            timed([&] { check(store.setStatus(ticked, TreatyStatus(3 + (i % 2))), "status"); }));

        // The same bytes once, as a plain atomic write.
        QFile file(ApplicationStore::filePath());
        file.open(QIODevice::ReadOnly);
        const QByteArray same = file.readAll();
        file.close();
        const QString other = Paths::documents() + QStringLiteral("/baseline.plist");
        baseline.push_back(timed([&] { AtomicFile::write(other, same); }));
    }

    const Figures write = figures(baseline);
    std::printf("store of %d applications, %d photographs listed in each, %.1f MB; %d runs\n", Stored, PhotosEach,
                bytes / 1e6, runs);
    std::printf("  first load after a start (parses the file): %.1f ms; first change: %.1f ms\n", firstLoad,
                firstChange);
    std::printf("  AtomicFile::write of the same bytes: median %.2f ms, slowest %.2f ms\n", write.median, write.slowest);
    const std::pair<const char *, std::vector<double> *> rows[] {
        {"append", &append}, {"replace", &replace}, {"set status (10)", &status}};
    for (const auto &[name, values] : rows) {
        const Figures f = figures(*values);
        std::printf("  %-16s median %6.2f ms, slowest %6.2f ms  (%.2fx the write; %s a %.0f ms frame)\n", name,
                    f.median, f.slowest, f.median / write.median, f.median < FrameMs ? "within" : "OVER", FrameMs);
    }
    Paths::setHomeForTesting(QString());
    return 0;
}
