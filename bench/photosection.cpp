// Opening a photo section that holds 30 camera photographs (12 megapixels, 4000 x 3000 JPEG):
// how long the screen is held up before its first frame, the longest stall of the event loop
// while the pictures come in, when the last one shows, and the resident memory of the process.
//
// Measured in the same run, each in a process of its own so that memory figures stay apart:
//   bare        a window with nothing in it, made, shown and drawn: the first frame any screen
//               costs, which the section's first frame is held against (several rounds of both,
//               the medians compared)
//   section     MerPhotoView as the app uses it (decoded at slot size on worker threads), opened
//               on a screen that is on view with the form's head above it, as the app's forms
//               have it: from the tap to the frame that shows the section is what a user waits
//               for, not the loading of the Chinese font the form on view already uses
//   foreground  the same strips decoding at slot size on the GUI thread
//   fullsize    the photographs loaded whole into pixmaps, as a plain port would keep them
//
// Each first frame is measured twice in its process: the first opening (what the process has not
// drawn before, fonts at new sizes among it, is paid there) and an opening after that one is
// closed. The ratio is the first openings'.
//
//   cmake --build build --target bench && build/bench/photosection
#include "MerPhotoView.h"
#include "Paths.h"
#include "PhotoSlot.h"
#include "PhotoView.h"
#include "SegmentedControl.h"
#include "ViewController.h"
#include "Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int PhotoCount = 30;
constexpr int TypeCount = 5;
const QSize CameraSize(4000, 3000);

// Resident memory of this process now and at its peak, in MB.
double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A picture with the detail of a camera photo (gradients, edges, sensor noise), so that the
// JPEG has a camera photo's size and decoding cost.
QImage cameraPhoto(int seed)
{
    QImage image(CameraSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, CameraSize.height());
    sky.setColorAt(0, QColor::fromHsv((seed * 70) % 360, 90, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 70 + 120) % 360, 140, 90));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(quint32(seed + 1));
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 120, int(80 + random.bounded(170))));
        painter.setPen(Qt::NoPen);
        painter.drawRect(int(random.bounded(CameraSize.width())), int(random.bounded(CameraSize.height())),
                         int(20 + random.bounded(400)), int(20 + random.bounded(300)));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

QVariantList documentTypes()
{
    static const QStringList names {QStringLiteral("营业执照"), QStringLiteral("门头照"), QStringLiteral("身份证"),
                                    QStringLiteral("经营场所"), QStringLiteral("收银台")};
    QVariantList types;
    for (int t = 0; t < TypeCount; ++t)
        types << QVariantMap {{QStringLiteral("documentTypeId"), t + 1},
                              {QStringLiteral("documentTypeName"), names.at(t)}};
    return types;
}

QString photoName(int k)
{
    return QStringLiteral("2026121408%1.jpg").arg(k, 4, 10, QLatin1Char('0'));
}

QVariantList photoRecords()
{
    QVariantList records;
    for (int k = 0; k < PhotoCount; ++k)
        records << QVariantMap {{QStringLiteral("typeId"), k % TypeCount + 1},
                                {QStringLiteral("filePath"), photoName(k)}};
    return records;
}

// The event loop's longest pause while waiting for done(): a 4 ms timer notes every gap.
struct StallWatch
{
    double longestMs = 0;
    double doneMs = -1;
};

StallWatch watch(const QElapsedTimer &clock, const std::function<bool()> &done)
{
    StallWatch result;
    QElapsedTimer gap;
    gap.start();
    QTimer tick;
    tick.setInterval(4);
    QEventLoop loop;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        result.longestMs = qMax(result.longestMs, gap.nsecsElapsed() / 1e6);
        gap.restart();
        if (done()) {
            result.doneMs = clock.nsecsElapsed() / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    tick.start();
    loop.exec();
    return result;
}

class Screen : public ViewController
{
};

// A bare top-level window of the screen's size, from nothing to its first frame: the first of
// the process, then another once that one is closed.
int runBare()
{
    const double before = statusMb("VmRSS:");
    const auto open = [] {
        QElapsedTimer clock;
        clock.start();
        QWidget window;
        window.resize(Window::DefaultWidth, Window::DefaultHeight);
        window.show();
        window.repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        window.hide();
        QCoreApplication::processEvents();
        return ms;
    };
    const double firstMs = open();
    const double againMs = open();
    std::printf("bare %.1f %.1f %.1f %.1f %.1f %.1f\n", firstMs, againMs, againMs, againMs, before,
                statusMb("VmHWM:"));
    return 0;
}

MerPhotoView *openSection(QWidget *screen)
{
    MerPhotoView *section = MerPhotoView::merPhotoView(screen);
    section->show();
    section->setDocumentTypeList(documentTypes());
    section->setMerPhotoList(photoRecords());
    section->buildView();
    return section;
}

int runOne(const QString &mode)
{
    if (mode == QLatin1String("bare"))
        return runBare();
    const double before = statusMb("VmRSS:");
    Window *window = Window::instance();
    auto *screen = new Screen;
    // The head of the form that holds the section, its pages named as the app names them.
    auto *head = new SegmentedControl({QStringLiteral("基本信息"), QStringLiteral("结算信息"),
                                       QStringLiteral("终端信息"), QStringLiteral("照片信息")},
                                      screen);
    head->setGeometry(10, 10, 4 * 140, 40);
    head->setSelectedSegmentIndex(3);
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    window->grab();
    QCoreApplication::processEvents();

    // The section's first opening in the process, closed again before its pictures are decoded.
    double firstMs = 0;
    if (mode == QLatin1String("section")) {
        QElapsedTimer clock;
        clock.start();
        MerPhotoView *section = openSection(screen);
        window->repaint();
        firstMs = clock.nsecsElapsed() / 1e6;
        delete section;
        QCoreApplication::processEvents();
    }

    QElapsedTimer clock;
    clock.start();
    std::function<bool()> done;
    QList<QPixmap> kept;
    if (mode == QLatin1String("section")) {
        MerPhotoView *section = openSection(screen);
        done = [section] {
            for (PhotoView *strip : section->photoViews())
                for (PhotoSlot *slot : strip->slotButtons())
                    if (slot->isFilled() && slot->image().isNull())
                        return false;
            return true;
        };
    } else if (mode == QLatin1String("foreground")) {
        // The same strips, each decoding on the GUI thread as it is laid out.
        auto *scroll = new QScrollArea(screen);
        scroll->setGeometry(0, MerPhotoView::Top, Window::DefaultWidth,
                            Window::DefaultHeight - MerPhotoView::Top - MerPhotoView::Bottom);
        auto *content = new QWidget;
        const int h = scroll->height();
        content->resize(scroll->width(), h * TypeCount + 10);
        scroll->setWidget(content);
        scroll->show();
        for (int t = 0; t < TypeCount; ++t) {
            auto *strip = PhotoView::photoView(content);
            QStringList names;
            for (int k = t; k < PhotoCount; k += TypeCount)
                names << photoName(k);
            strip->setImageList(names);
            strip->setFrame(QRect(0, t * h, scroll->width(), h));
            strip->show();
        }
        done = [] {
            return true;
        };
    } else {
        // Whole photographs kept as pixmaps and drawn scaled into the slots.
        for (int k = 0; k < PhotoCount; ++k)
            kept << QPixmap(Paths::documentFile(photoName(k)));
        done = [] {
            return true;
        };
    }
    window->repaint();
    const double openMs = clock.nsecsElapsed() / 1e6;
    const StallWatch stalls = watch(clock, done);
    PhotoSlot::finishDecodes();
    std::printf("%s %.1f %.1f %.1f %.1f %.1f %.1f\n", qPrintable(mode), firstMs > 0 ? firstMs : openMs, openMs,
                qMax(openMs, stalls.longestMs), stalls.doneMs, before, statusMb("VmHWM:"));
    return 0;
}

struct Result
{
    QString mode;
    // firstMs: the first opening in the process; openMs: the one measured after it.
    double firstMs = 0, openMs = 0, stallMs = 0, doneMs = 0, rssBeforeMb = 0, peakMb = 0;
};

Result runChild(const QString &self, const QString &mode)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--run"), mode});
    child.waitForFinished(300000);
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    Result r;
    if (parts.size() < 7) {
        std::fprintf(stderr, "%s: no result\n", qPrintable(mode));
        return r;
    }
    r.mode = QString::fromLatin1(parts.at(0));
    r.firstMs = parts.at(1).toDouble();
    r.openMs = parts.at(2).toDouble();
    r.stallMs = parts.at(3).toDouble();
    r.doneMs = parts.at(4).toDouble();
    r.rssBeforeMb = parts.at(5).toDouble();
    r.peakMb = parts.at(6).toDouble();
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QStringList args = [&] {
        QStringList out;
        for (int i = 1; i < argc; ++i)
            out << QString::fromLocal8Bit(argv[i]);
        return out;
    }();
    const int run = int(args.indexOf(QStringLiteral("--run")));
    if (run >= 0) {
        QApplication app(argc, argv);
        return runOne(args.value(run + 1));
    }

    QTemporaryDir home;
    qputenv("FIELDPAD_HOME", home.path().toUtf8());
    {
        QGuiApplication app(argc, argv);
        std::printf("making %d camera photographs of %dx%d ...\n", PhotoCount, CameraSize.width(), CameraSize.height());
        std::fflush(stdout);
        // A few distinct pictures, copied: decoding costs the same whatever the copy.
        qint64 bytes = 0;
        for (int k = 0; k < PhotoCount; ++k) {
            const QString path = Paths::documentFile(photoName(k));
            if (k < 3) {
                if (!cameraPhoto(k).save(path, "JPEG", 92))
                    return 1;
            } else {
                QFile::copy(Paths::documentFile(photoName(k % 3)), path);
            }
            bytes += QFileInfo(path).size();
        }
        std::printf("%.1f MB of JPEG, %.1f MB per photograph\n\n", bytes / 1048576.0, bytes / 1048576.0 / PhotoCount);

        const QString self = QCoreApplication::applicationFilePath();
        // The first frames alternate so that a change in the machine's load touches both alike.
        constexpr int Rounds = 5;
        QList<double> bareFrames, bareAgain;
        QList<double> sectionFrames, sectionAgain;
        QList<Result> results;
        for (int round = 0; round < Rounds; ++round) {
            const Result bare = runChild(self, QStringLiteral("bare"));
            bareFrames << bare.firstMs;
            bareAgain << bare.openMs;
            const Result section = runChild(self, QStringLiteral("section"));
            sectionFrames << section.firstMs;
            sectionAgain << section.openMs;
            if (round == Rounds / 2)
                results << section;
        }
        for (const QString &mode : {QStringLiteral("foreground"), QStringLiteral("fullsize")})
            results << runChild(self, mode);
        std::printf("%-11s %12s %12s %16s %14s %14s %14s\n", "", "first frame", "again", "longest stall",
                    "all shown", "RSS before", "peak RSS");
        for (const Result &r : results)
            std::printf("%-11s %9.1f ms %9.1f ms %13.0f ms %11.0f ms %11.0f MB %11.0f MB\n", qPrintable(r.mode),
                        r.firstMs, r.openMs, r.stallMs, r.doneMs, r.rssBeforeMb, r.peakMb);
        const Result &section = results.at(0);
        const Result &fg = results.at(1);
        const Result &full = results.at(2);
        const auto median = [](QList<double> values) {
            std::sort(values.begin(), values.end());
            return values.at(values.size() / 2);
        };
        const double bareMs = median(bareFrames);
        const double sectionMs = median(sectionFrames);
        if (section.stallMs > 0 && section.peakMb > 0 && bareMs > 0) {
            std::printf("\nlongest stall: %.1fx shorter than decoding on the GUI thread\n",
                        fg.stallMs / section.stallMs);
            std::printf("peak memory: %.1fx less than whole pixmaps\n", full.peakMb / section.peakMb);
            std::printf("first frame (median of %d rounds): section %.1f ms, a bare window %.1f ms\n", Rounds,
                        sectionMs, bareMs);
            std::printf("opened again in the same process: section %.1f ms, a bare window %.1f ms\n",
                        median(sectionAgain), median(bareAgain));
            std::printf("targets: first frame <= 2x a bare window's: %s; peak RSS < 150 MB: %s\n",
                        sectionMs <= 2 * bareMs ? "met" : "MISSED", section.peakMb < 150 ? "met" : "MISSED");
            std::printf("ratio %.2f\n", sectionMs / bareMs);
        }
    }
    return 0;
}
