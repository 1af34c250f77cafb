// The bulk upload of stored applications, whole (store, text, photographs over TLS with the client
// certificate, registration, removal), against curl posting the same photographs to the same
// upload server in the same run. What BatchUpload adds to the transfer is its store work and the
// two small requests around it: the ratio says how much that costs.
//
//   cmake --build build --target bench && build/bench/bulkupload [rounds] [applications]
//
// Three kinds of process take part, all of them this program: the driver (no arguments), the
// sandbox with its back end and TLS upload server ("--serve"), and one app process per measured
// batch ("--client"), which stores the applications untimed and then uploads them.
#include "ApplicationStore.h"
#include "CollectRecord.h"
#include "BatchUpload.h"
#include "BenchCurl.h"
#include "Config.h"
#include "MerInfo.h"
#include "MerPhoto.h"
#include "Paths.h"
#include "SandboxServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPhotosEach = 6;
constexpr int kPhotoBytes = 500 * 1024;
const QString kUserId = QStringLiteral("10231");
const QString kOrgId = QStringLiteral("1100");
const QString kUploadPath = QStringLiteral(
    "uploadProcess.action?branchCode=1100&businessId=20261215093015&uuid=5D0C-77&userId=10231&orgCode=1100");

using BenchCurl::median;

QString photoName(int application, int photo)
{
    return QStringLiteral("20261215%1%2.jpg").arg(application, 4, 10, QLatin1Char('0')).arg(photo);
}

// --serve <certdir>: the sandbox's back end and TLS upload server until stdin closes. Prints
// "<back-end port> <TLS upload port>".
int serve(const QString &certDir)
{
    SandboxServer server;
    if (!server.listen() || !server.listenUploadTls(certDir)) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    server.loadDemoData();
    server.setSignedIn(kUserId, true);
    // It keeps what it received, and grows slower with every upload it keeps: forgotten after
    // every request, so that each measured upload, the batch's or curl's, meets the same server.
    // (The registration's answer does not depend on it.)
    QObject::connect(&server, &SandboxServer::requestReceived, &server, [&server] {
        QTimer::singleShot(0, &server, [&server] {
            server.clearUploads();
            server.clearRequests();
        });
    });
    std::printf("%d %d\n", server.port(), server.uploadTlsPort());
    std::fflush(stdout);
    return BenchCurl::serveUntilStdinCloses();
}

TreatyInfo application(const QString &id, const QStringList &photos)
{
    QVariantMap controls;
    for (const QString &field : CollectFields::keys(QStringLiteral("merInfo")))
        controls.insert(field, QStringLiteral("%1 %2").arg(field, id));
    const QDateTime savedAt(QDate(2026, 12, 15), QTime(9, 0));
    const MerInfo merInfo = CollectRecord::collectedMerInfo(controls, {kUserId, QStringLiteral("BU-7"), QStringLiteral("G-3"), kOrgId},
                                               id, savedAt);
    const MerPhoto::Owner owner {kOrgId, kUserId, QStringLiteral("https://upload.example/up")};
    const QVariantMap type {{QStringLiteral("documentTypeId"), QStringLiteral("12")},
                            {QStringLiteral("documentTypeName"), QStringLiteral("营业执照")},
                            {QStringLiteral("branchDocumentTypeId"), QStringLiteral("3")}};
    QVariantList photoList;
    for (const QString &name : photos)
        photoList << MerPhoto::taken(id, type, owner, name).toDictionary();
    return TreatyInfo::collected(id, {{QStringLiteral("merInfo"), merInfo.toDictionary()},
                                      {QStringLiteral("merPhotoList"), photoList}},
                                 TreatyStatus::Untreated, savedAt);
}

// --client <upload url> <applications> <photo folder>: stores the applications with their
// photographs (linked from the folder) and uploads them in one batch, with the configuration of
// $FIELDPAD_HOME. Prints the batch's milliseconds.
int client(const QString &uploadUrl, int applications, const QString &photoFolder)
{
    QDir().mkpath(Paths::documents());
    ApplicationStore store;
    QStringList ids;
    for (int a = 0; a < applications; ++a) {
        QStringList photos;
        for (int p = 0; p < kPhotosEach; ++p) {
            photos << photoName(a, p);
            // A link, not a copy: the batch deletes what it registered, the folder keeps its own.
            if (::link(QFile::encodeName(QDir(photoFolder).filePath(photos.last())).constData(),
                       QFile::encodeName(Paths::documentFile(photos.last())).constData())
                != 0) {
                std::fprintf(stderr, "cannot link the photographs\n");
                return 1;
            }
        }
        ids << QStringLiteral("B%1").arg(a, 4, 10, QLatin1Char('0'));
        if (!store.append(application(ids.last(), photos)).ok()) {
            std::fprintf(stderr, "cannot store the applications\n");
            return 1;
        }
    }
    // What a running app has done long before its first upload: the configuration read, the TLS
    // library and libcurl loaded.
    Config::instance();
    QSslSocket::supportsSsl();
    QLibrary curl(QStringLiteral("curl"), 4);
    curl.load();

    BatchUpload::Order order;
    order.recordIds = ids;
    order.userInfo = {{QStringLiteral("userId"), kUserId},
                      {QStringLiteral("orgId"), kOrgId},
                      {QStringLiteral("serverUrl"), uploadUrl},
                      {QStringLiteral("interServerUrl"), uploadUrl}};
    order.locationInfo = {{QStringLiteral("latitude"), QStringLiteral("39.98310")},
                          {QStringLiteral("longitude"), QStringLiteral("116.31020")}};
    BatchUpload::Outcome outcome = BatchUpload::Outcome::NothingTicked;
    QElapsedTimer clock;
    clock.start();
    BatchUpload::start(order, nullptr, {{}, [&](const BatchUpload::Result &result) {
                                            outcome = result.outcome;
                                            QTimer::singleShot(0, qApp, [] { qApp->quit(); });
                                        }});
    QCoreApplication::exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (outcome != BatchUpload::Outcome::Registered || !store.load().applications.isEmpty()) {
        std::fprintf(stderr, "the batch ended as %d\n", int(outcome));
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}

double runClient(const QString &uploadUrl, int applications, const QString &photoFolder, const QString &certDir,
                 const QString &baseUrl)
{
    QTemporaryDir home;
    QFile config(home.filePath(QStringLiteral("config.json")));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    config.write(QJsonDocument(QJsonObject {
                                   {QStringLiteral("baseUrl"), baseUrl},
                                   {QStringLiteral("uploadCaFile"), QDir(certDir).absoluteFilePath(QStringLiteral("ca.pem"))},
                                   {QStringLiteral("clientCertFile"),
                                    QDir(certDir).absoluteFilePath(QStringLiteral("client1.p12"))},
                                   {QStringLiteral("clientCertPassword"), SandboxServer::certificatePassword()},
                               })
                     .toJson());
    config.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIELDPAD_HOME"), home.path());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("fieldpad.*.info=false;fieldpad.*.debug=false"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--client"), uploadUrl, QString::number(applications), photoFolder});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toDouble();
}

// The same photographs in one multipart form from curl, the parts named by their files as the
// bulk upload names them.
double runCurl(const QString &url, const QStringList &files, const QString &certDir)
{
    QStringList parts;
    for (const QString &file : files)
        parts << QStringLiteral("%1=@%2;type=application/octet-stream").arg(QFileInfo(file).fileName(), file);
    return BenchCurl::post(url, parts, certDir);
}

int drive(int rounds, int applications)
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
    const QString photoFolder = work.filePath(QStringLiteral("photos"));
    QDir().mkpath(photoFolder);
    QStringList photos;
    QRandomGenerator random(20261215);
    for (int a = 0; a < applications; ++a) {
        for (int p = 0; p < kPhotosEach; ++p) {
            QByteArray bytes(kPhotoBytes, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            bytes[0] = char(0xFF);
            bytes[1] = char(0xD8);
            const QString path = QDir(photoFolder).filePath(photoName(a, p));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 1;
            photos << path;
        }
    }

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), certDir});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the sandbox did not start\n");
        return 1;
    }
    const QList<QByteArray> ports = server.readLine().trimmed().split(' ');
    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1/padServer/").arg(QString::fromLatin1(ports.value(0)));
    const QString uploadUrl = QStringLiteral("https://127.0.0.1:") + QString::fromLatin1(ports.value(1));
    const QString curlUrl = uploadUrl + QLatin1Char('/') + kUploadPath;
    auto stopServer = [&server] {
        server.closeWriteChannel();
        if (!server.waitForFinished(5000))
            server.kill();
    };

    // One of each first, so that caches are warm for both alike.
    if (runClient(uploadUrl, applications, photoFolder, certDir, baseUrl) < 0 || runCurl(curlUrl, photos, certDir) < 0) {
        stopServer();
        return 1;
    }
    std::printf("%d applications x %d photographs of %d KB over TLS with a client certificate\n", applications,
                kPhotosEach, kPhotoBytes / 1024);
    std::vector<double> batchMs, curlMs;
    for (int i = 0; i < rounds; ++i) {
        // Interleaved, so that a busy moment of the machine hits both alike.
        const double b = runClient(uploadUrl, applications, photoFolder, certDir, baseUrl);
        const double c = runCurl(curlUrl, photos, certDir);
        if (b < 0 || c < 0) {
            stopServer();
            return 1;
        }
        std::printf("  run %d: bulk upload %7.1f ms, curl %7.1f ms\n", i + 1, b, c);
        batchMs.push_back(b);
        curlMs.push_back(c);
    }
    stopServer();
    const double mb = median(batchMs), mc = median(curlMs);
    std::printf("median of %d runs\n", rounds);
    std::printf("  curl, the photographs    %8.1f ms\n", mc);
    std::printf("  bulk upload, whole       %8.1f ms\n", mb);
    std::printf("ratio %.2f  (target: at most 1.20)\n", mb / mc);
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
        return client(arguments.value(2), arguments.value(3).toInt(), arguments.value(4));
    const int rounds = arguments.size() > 1 ? arguments.value(1).toInt() : 9;
    const int applications = arguments.size() > 2 ? arguments.value(2).toInt() : 10;
    return drive(rounds > 0 ? rounds : 9, applications > 0 ? applications : 10);
}
