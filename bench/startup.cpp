// Start-up time of the app, from process start to the first painted frame of the launch scene,
// against a minimal Qt Widgets window measured in the same run. Prints the medians and the ratio.
//
//   cmake --build build --target bench && build/bench/startup [runs]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from starting the program until it reports its first frame; -1 on failure.
double timeToFirstFrame(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return -1;
    QByteArray out;
    while (!out.contains("first frame")) {
        if (!process.waitForReadyRead(20000))
            return -1;
        out += process.readAllStandardOutput();
    }
    const double elapsed = clock.nsecsElapsed() / 1e6;
    process.waitForFinished(10000);
    return elapsed;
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
    env.insert(QStringLiteral("FIELDPAD_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.info=false"));

    // Warm the file cache for both before measuring.
    timeToFirstFrame(QStringLiteral(BASELINE_APP), env);
    timeToFirstFrame(QStringLiteral(FIELDPAD_APP), env);

    std::vector<double> baseline, fieldpad;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so that a busy moment of the machine hits both alike.
        const double b = timeToFirstFrame(QStringLiteral(BASELINE_APP), env);
        const double f = timeToFirstFrame(QStringLiteral(FIELDPAD_APP), env);
        if (b < 0 || f < 0) {
            std::fprintf(stderr, "a run did not report its first frame\n");
            return 1;
        }
        baseline.push_back(b);
        fieldpad.push_back(f);
    }
    const double mb = median(baseline), mf = median(fieldpad);
    std::printf("start-up to first frame, median of %d runs\n", runs);
    std::printf("  minimal Qt window  %8.1f ms\n", mb);
    std::printf("  fieldpad           %8.1f ms\n", mf);
    std::printf("  ratio              %8.2f  (target: at most 2.00)\n", mf / mb);
    return 0;
}
