// fieldpad-sandbox: the back end, upload server and picture service on this machine, serving the
// demo data, so that the app can be run and demonstrated without the acquirer's systems.

#include "Log.h"
#include "SandboxServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_signalSocket[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only an async-signal-safe write here; the event loop does the rest.
    [[maybe_unused]] const auto written = ::write(s_signalSocket[1], &byte, 1);
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString &line)
{
    out() << line << Qt::endl;
}

[[noreturn]] void fail(const QString &message)
{
    QTextStream(stderr) << "fieldpad-sandbox: " << message << Qt::endl;
    ::exit(1);
}

QString serviceName(SandboxServer::Service service)
{
    switch (service) {
    case SandboxServer::Service::Backend:
        return QStringLiteral("backend");
    case SandboxServer::Service::Upload:
        return QStringLiteral("upload");
    case SandboxServer::Service::UploadTls:
        return QStringLiteral("upload-tls");
    case SandboxServer::Service::Picture:
        return QStringLiteral("picture");
    }
    return {};
}

quint16 portOption(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const uint value = parser.value(name).toUInt(&ok);
    if (!ok || value == 0 || value > 65535)
        fail(QStringLiteral("--%1 needs a port number, not \"%2\"").arg(name, parser.value(name)));
    return quint16(value);
}

void ensureCertificates(const QString &dir)
{
    if (SandboxServer::certificatesComplete(dir))
        return;
    QString script = qEnvironmentVariable("FIELDPAD_MAKE_TEST_CERTS");
    if (script.isEmpty())
        script = QStringLiteral(FIELDPAD_MAKE_TEST_CERTS);
    say(QStringLiteral("making test certificates in %1").arg(dir));
    if (QProcess::execute(script, {dir}) != 0 || !SandboxServer::certificatesComplete(dir))
        fail(QStringLiteral("could not make the test certificates in %1 with %2").arg(dir, script));
}

void writeConfig(const QString &home, const SandboxServer &server, const QString &certDir)
{
    if (!QDir().mkpath(home))
        fail(QStringLiteral("cannot create %1").arg(home));
    const QDir dir(home);

    // The replayed position source walks along a street, so attendance reports show movement.
    const QString nmea = dir.absoluteFilePath(QStringLiteral("demo.nmea"));
    QFile source(QStringLiteral(":/sandbox/demo.nmea"));
    QSaveFile nmeaFile(nmea);
    if (!source.open(QIODevice::ReadOnly) || !nmeaFile.open(QIODevice::WriteOnly)
        || nmeaFile.write(source.readAll()) < 0 || !nmeaFile.commit())
        fail(QStringLiteral("cannot write %1").arg(nmea));

    QJsonObject config = server.appConfig(certDir);
    config.insert(QStringLiteral("analyticsKey"), QStringLiteral("sandbox-analytics-key"));
    config.insert(QStringLiteral("pushApiKey"), QStringLiteral("sandbox-push-key"));
    config.insert(QStringLiteral("nmeaFile"), nmea);
    const QString path = dir.absoluteFilePath(QStringLiteral("config.json"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0 || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    say(QStringLiteral("wrote %1").arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fieldpad-sandbox"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stand-in back end, upload server and picture service for Fieldpad, serving demo data on 127.0.0.1."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Back-end port."), QStringLiteral("port"), QStringLiteral("7005")},
        {QStringLiteral("picture-port"), QStringLiteral("Picture service port."), QStringLiteral("port"),
         QStringLiteral("7006")},
        {QStringLiteral("upload-port"), QStringLiteral("Plain upload server port."), QStringLiteral("port"),
         QStringLiteral("7007")},
        {QStringLiteral("upload-tls-port"), QStringLiteral("TLS upload server port (needs certificates)."),
         QStringLiteral("port"), QStringLiteral("7008")},
        {QStringLiteral("certs"),
         QStringLiteral("Folder of the test certificates; made with scripts/make-test-certs when incomplete. "
                        "Default: <home>/certs with --write-config, otherwise no TLS upload server."),
         QStringLiteral("dir")},
        {QStringLiteral("write-config"), QStringLiteral("Write <home>/config.json pointing the app at this sandbox."),
         QStringLiteral("home")},
    });
    parser.process(app);

    const QHostAddress local(QHostAddress::LocalHost);
    SandboxServer server;
    server.loadDemoData();
    if (!server.listen(local, portOption(parser, QStringLiteral("port"))))
        fail(QStringLiteral("back end: %1").arg(server.errorString()));
    if (!server.listenPicture(local, portOption(parser, QStringLiteral("picture-port"))))
        fail(QStringLiteral("picture service: %1").arg(server.errorString()));
    if (!server.listenUpload(local, portOption(parser, QStringLiteral("upload-port"))))
        fail(QStringLiteral("upload server: %1").arg(server.errorString()));

    QString certDir = parser.value(QStringLiteral("certs"));
    const QString home = parser.value(QStringLiteral("write-config"));
    if (certDir.isEmpty() && !home.isEmpty())
        certDir = QDir(home).absoluteFilePath(QStringLiteral("certs"));
    if (!certDir.isEmpty()) {
        certDir = QDir(certDir).absolutePath();
        ensureCertificates(certDir);
        if (!server.listenUploadTls(certDir, local, portOption(parser, QStringLiteral("upload-tls-port"))))
            fail(QStringLiteral("TLS upload server: %1").arg(server.errorString()));
    }
    if (!home.isEmpty())
        writeConfig(QDir(home).absolutePath(), server, certDir);

    say(QStringLiteral("back end        %1").arg(server.baseUrl()));
    say(QStringLiteral("picture service %1").arg(server.pictureUrl()));
    say(QStringLiteral("upload server   %1").arg(server.uploadUrl()));
    say(QStringLiteral("upload over TLS %1")
            .arg(certDir.isEmpty() ? QStringLiteral("off (no --certs)") : server.uploadTlsUrl()));

    QObject::connect(&server, &SandboxServer::requestReceived, &app, [](const SandboxServer::RecordedRequest &request) {
        QString line
            = QStringLiteral("%1 %2 %3 %4")
                  .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")), serviceName(request.service),
                       QString::fromLatin1(request.method), Log::maskSecrets(request.target));
        if (!request.body.isEmpty())
            line += QStringLiteral(" (%1 bytes)").arg(request.body.size());
        say(line);
    });
    QObject::connect(&server, &SandboxServer::tlsRejected, &app, [](const QString &reason) {
        say(QStringLiteral("%1 upload-tls refused a connection: %2")
                .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")), reason));
    });

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalSocket) != 0)
        fail(QStringLiteral("cannot set up signal handling"));
    QSocketNotifier notifier(s_signalSocket[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] const auto got = ::read(s_signalSocket[0], &byte, 1);
        say(QStringLiteral("stopping"));
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    return app.exec();
}
