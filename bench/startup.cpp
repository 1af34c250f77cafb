// Start-up time of the app, from process start to the first painted frame of the launch scene,
// against a minimal Qt Widgets window measured in the same run. Prints the medians, the ratio and
// each program's resident memory at that frame (both hold still after the frame until told to go).
//
//   cmake --build build --target bench && build/bench/startup [runs]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct FirstFrame
{
    double ms = -1; // from starting the program until it reports its first frame; -1 on failure
    double rssKb = -1; // its resident set at that moment
};

double residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return -1;
}

FirstFrame firstFrame(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    FirstFrame result;
    if (!process.waitForStarted(10000))
        return result;
    QByteArray out;
    while (!out.contains("first frame")) {
        if (!process.waitForReadyRead(20000))
            return result;
        out += process.readAllStandardOutput();
    }
    const double elapsed = clock.nsecsElapsed() / 1e6;
    // The program waits for its input to close before it ends.
    result.rssKb = residentKb(process.processId());
    process.closeWriteChannel();
    process.waitForFinished(10000);
    result.ms = elapsed;
    return result;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FIELDPAD_HOME"), home.path());
    env.insert(QStringLiteral("FIELDPAD_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("hold"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.info=false"));

    // Warm the file cache for both before measuring.
    firstFrame(QStringLiteral(BASELINE_APP), env);
    firstFrame(QStringLiteral(FIELDPAD_APP), env);

    std::vector<double> baseline, fieldpad, baselineRss, fieldpadRss;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that a busy moment of the machine hits both alike.
        const FirstFrame b = firstFrame(QStringLiteral(BASELINE_APP), env);
        const FirstFrame f = firstFrame(QStringLiteral(FIELDPAD_APP), env);
        if (b.ms < 0 || f.ms < 0) {
            std::fprintf(stderr, "a run did not report its first frame\n");
            return 1;
        }
        baseline.push_back(b.ms);
        fieldpad.push_back(f.ms);
        baselineRss.push_back(b.rssKb);
        fieldpadRss.push_back(f.rssKb);
    }
    const double mb = median(baseline), mf = median(fieldpad);
    const double rb = median(baselineRss) / 1024, rf = median(fieldpadRss) / 1024;
    std::printf("start-up to first frame, median of %d runs\n", runs);
    std::printf("                     %8s   %s\n", "time", "resident memory");
    std::printf("  minimal Qt window  %8.1f ms %8.1f MiB\n", mb, rb);
    std::printf("  fieldpad           %8.1f ms %8.1f MiB\n", mf, rf);
    std::printf("  ratio              %8.2f    %8.2f     (target: time at most 1.30)\n", mf / mb, rf / rb);
    return 0;
}
