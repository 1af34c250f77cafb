// A batch of photographs to the upload server over TLS with the client certificate: the upload
// engine against curl posting the same multipart body to the same server in the same run, and
// the engine's peak memory for batches of different sizes (it streams from disk, so the peak
// must not grow with the batch).
//
//   cmake --build build --target bench && build/bench/upload [rounds]
//
// Three kinds of process take part, all of them this program: the driver (no arguments), the
// upload server ("--serve"), and one engine client per measured upload ("--client"), so that the
// memory of neither the server nor the driver counts for the client.
#include "BenchCurl.h"
#include "Config.h"
#include "Engine.h"
#include "SandboxServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kPhotos = 20;
constexpr int kPhotoBytes = 2 * 1024 * 1024;
const QString kPath = QStringLiteral(
    "uploadProcess.action?branchCode=1100&businessId=20240520093015&uuid=5D0C-77&userId=10231&orgCode=1100");

// The peak resident memory of this process so far, in MB.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// CPU time (all threads) and context switches of this process so far.
struct Usage
{
    double cpuMs = 0;
    double switches = 0;
};

Usage usage()
{
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    const auto ms = [](const timeval &t) {
        return t.tv_sec * 1000.0 + t.tv_usec / 1000.0;
    };
    return {ms(self.ru_utime) + ms(self.ru_stime), double(self.ru_nvcsw + self.ru_nivcsw)};
}

using BenchCurl::median;

// --serve <certdir>: the sandbox's upload servers until stdin closes. Prints the TLS port.
int serve(const QString &certDir)
{
    SandboxServer server;
    if (!server.listenUpload() || !server.listenUploadTls(certDir)) {
        std::fprintf(stderr, "upload server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // It keeps what it received; a benchmark sends hundreds of megabytes, so forget it again.
    QObject::connect(&server, &SandboxServer::requestReceived, &server, [&server] {
        QTimer::singleShot(0, &server, [&server] {
            server.clearUploads();
            server.clearRequests();
        });
    });
    std::printf("%d\n", server.uploadTlsPort());
    std::fflush(stdout);
    return BenchCurl::serveUntilStdinCloses();
}

// --client <host> <file>...: one upload through the engine, with the configuration of
// $FIELDPAD_HOME. Prints "<ms> <peak MB> <CPU ms> <context switches>", the last two for the
// upload alone.
int client(const QString &host, const QStringList &files)
{
    // What a running app has done long before its first upload, as curl has before its clock
    // starts: reading the configuration and loading the TLS library and libcurl (the engine opens
    // it on its first upload; here it then finds it loaded). Reading the certificate, connecting
    // and the handshake stay inside the measured time.
    Config::instance();
    QSslSocket::supportsSsl();
    QLibrary curl(QStringLiteral("curl"), 4);
    curl.load();
    const Usage before = usage();
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    QString answer;
    Engine(host).SSLUploadImageWithPathUrl(
        kPath, Config::instance().clientCertFile(), Config::instance().clientCertPassword(), files, 0, {},
        [&](EngineOperation *operation) {
            ok = true;
            answer = operation->responseString();
            QCoreApplication::quit();
        },
        [&](EngineOperation *operation) {
            answer = operation->errorString();
            QCoreApplication::quit();
        });
    QCoreApplication::exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    const Usage after = usage();
    if (!ok || !answer.startsWith(QLatin1String("{success:true,"))) {
        std::fprintf(stderr, "engine upload failed: %s\n", qPrintable(answer.left(200)));
        return 1;
    }
    std::printf("%.1f %.1f %.1f %.0f\n", ms, peakResidentMb(), after.cpuMs - before.cpuMs,
                after.switches - before.switches);
    return 0;
}

struct Run
{
    double ms = -1;
    double peakMb = -1;
    double cpuMs = -1;
    double switches = -1;
};

Run runClient(const QString &host, const QStringList &files, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIELDPAD_HOME"), home);
    // The answer of every upload in the log would bury the results.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("fieldpad.*.info=false"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--client"), host} + files);
    Run run;
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return run;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    run.ms = fields.value(0).toDouble();
    run.peakMb = fields.value(1).toDouble();
    run.cpuMs = fields.value(2).toDouble();
    run.switches = fields.value(3).toDouble();
    return run;
}

// The same multipart form from curl: the same part names, file names and part headers.
double runCurl(const QString &url, const QStringList &files, const QString &certDir)
{
    QStringList parts;
    for (int i = 0; i < files.size(); ++i)
        parts << QStringLiteral("image%1=@%2;type=application/octet-stream;headers=\"Content-Transfer-Encoding: "
                                "binary\"")
                     .arg(i)
                     .arg(files.at(i));
    return BenchCurl::post(url, parts, certDir);
}

int drive(int rounds)
{
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "curl is not installed: there is nothing to compare with\n");
        return 1;
    }
    QTemporaryDir work;
    const QString certDir = work.filePath(QStringLiteral("certs"));
    if (QProcess::execute(QStringLiteral(FIELDPAD_MAKE_TEST_CERTS), {certDir}) != 0)
        return 1;

    // Photographs as incompressible as JPEG data is.
    QStringList photos;
    QRandomGenerator random(20261214);
    for (int i = 0; i < kPhotos; ++i) {
        QByteArray bytes(kPhotoBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        bytes[0] = char(0xFF);
        bytes[1] = char(0xD8);
        const QString path = work.filePath(QStringLiteral("2024052009%1.jpg").arg(3000 + i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        photos << path;
    }

    const QString home = work.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    QFile config(home + QStringLiteral("/config.json"));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(QJsonDocument(QJsonObject{
                                   {QStringLiteral("uploadCaFile"), QDir(certDir).absoluteFilePath(QStringLiteral("ca.pem"))},
                                   {QStringLiteral("clientCertFile"),
                                    QDir(certDir).absoluteFilePath(QStringLiteral("client1.p12"))},
                                   {QStringLiteral("clientCertPassword"), SandboxServer::certificatePassword()},
                               })
                     .toJson());
    config.close();

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), certDir});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the upload server did not start\n");
        return 1;
    }
    const QString port = QString::fromLatin1(server.readLine().trimmed());
    const QString host = QStringLiteral("127.0.0.1:") + port;
    const QString url = QStringLiteral("https://") + host + QLatin1Char('/') + kPath;
    auto stopServer = [&server] {
        server.closeWriteChannel();
        if (!server.waitForFinished(5000))
            server.kill();
    };

    // One of each first, so that caches are warm for both alike.
    if (runClient(host, photos, home).ms < 0 || runCurl(url, photos, certDir) < 0) {
        stopServer();
        return 1;
    }
    std::vector<double> engineMs, curlMs, enginePeak, engineCpu, engineSwitches;
    std::printf("%d photographs of %d MB over TLS with a client certificate\n", kPhotos, kPhotoBytes / (1024 * 1024));
    for (int i = 0; i < rounds; ++i) {
        // Interleaved, so that a busy moment of the machine hits both alike.
        const Run run = runClient(host, photos, home);
        const double c = runCurl(url, photos, certDir);
        if (run.ms < 0 || c < 0) {
            stopServer();
            return 1;
        }
        std::printf("  run %d: engine %7.1f ms (CPU %5.1f ms, %4.0f context switches), curl %7.1f ms\n", i + 1, run.ms,
                    run.cpuMs, run.switches, c);
        engineMs.push_back(run.ms);
        enginePeak.push_back(run.peakMb);
        engineCpu.push_back(run.cpuMs);
        engineSwitches.push_back(run.switches);
        curlMs.push_back(c);
    }

    // The same engine with smaller and larger batches: the peak should not follow the batch.
    std::vector<std::pair<int, double>> peaks;
    for (int count : {1, 5, 40}) {
        QStringList batch;
        for (int i = 0; i < count; ++i)
            batch << photos.at(i % photos.size());
        const Run run = runClient(host, batch, home);
        if (run.ms < 0) {
            stopServer();
            return 1;
        }
        peaks.emplace_back(count, run.peakMb);
    }
    stopServer();

    const double me = median(engineMs), mc = median(curlMs);
    std::printf("median of %d runs\n", rounds);
    std::printf("  curl               %8.1f ms\n", mc);
    std::printf("  upload engine      %8.1f ms\n", me);
    std::printf("  ratio              %8.2f  (target: at most 1.20)\n", me / mc);
    std::printf("  engine's CPU       %8.1f ms, %.0f context switches per upload\n", median(engineCpu),
                median(engineSwitches));
    std::printf("peak resident memory of the engine's process, by batch size\n");
    for (const auto &[count, peak] : peaks)
        std::printf("  %2d photographs    %8.1f MB\n", count, peak);
    std::printf("  %2d photographs    %8.1f MB (median)\n", kPhotos, median(enginePeak));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--serve"))
        return serve(arguments.value(2));
    if (arguments.value(1) == QLatin1String("--client"))
        return client(arguments.value(2), arguments.mid(3));
    // Enough rounds that the median stands above a busy machine's noise.
    const int rounds = arguments.size() > 1 ? arguments.value(1).toInt() : 9;
    return drive(rounds > 0 ? rounds : 9);
}
