// fieldpad-sandbox: the back end, upload server and picture service on this machine, serving the
// demo data, so that the app can be run and demonstrated without the acquirer's systems.

#include "Log.h"
#include "QuitSignals.h"
#include "SamplePhotos.h"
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
#include <QTextStream>

#include <cstdlib>

namespace {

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
    // Callers rely on this never returning, which lets portOption use the value after its check
    // without an else branch.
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
    // Reached only for a value outside the four enumerators handled above.
    return {};
}

// 0, the default, lets the system choose a free port: a second sandbox or another program on a
// fixed port then cannot stop this one from starting.
quint16 portOption(const QCommandLineParser &parser, const QString &name)
{
    // toUInt fails on empty, signed or non-digit text; "70000" parses but is rejected by the range
    // check, so the cast below cannot wrap.
    bool ok = false;
    const uint value = parser.value(name).toUInt(&ok);
    if (!ok || value > 65535)
        fail(QStringLiteral("--%1 needs a port number (0 for any free one), not \"%2\"").arg(name, parser.value(name)));
    return quint16(value);
}

// Why a service did not start, with the port it was asked for.
QString listenFailure(const QString &service, const QCommandLineParser &parser, const QString &option,
                      const SandboxServer &server)
{
    // The option's default is "0", so the message names "<any free port>" rather than port 0;
    // errorString describes the listen that just failed.
    const QString port = parser.value(option);
    return QStringLiteral("%1: cannot listen on 127.0.0.1:%2 (--%3): %4")
        .arg(service, port == QLatin1String("0") ? QStringLiteral("<any free port>") : port, option,
             server.errorString());
}

void ensureCertificates(const QString &dir)
{
    // A complete existing set is reused and the script is not run.
    if (SandboxServer::certificatesComplete(dir))
        return;
    // The environment variable overrides the script path fixed at build time.
    QString script = qEnvironmentVariable("FIELDPAD_MAKE_TEST_CERTS");
    if (script.isEmpty())
        script = QStringLiteral(FIELDPAD_MAKE_TEST_CERTS);
    say(QStringLiteral("making test certificates in %1").arg(dir));
    // Checked again after the script, because an exit status of 0 alone does not prove every file
    // was made; execute also returns a nonzero value when the script cannot be started or crashes.
    if (QProcess::execute(script, {dir}) != 0 || !SandboxServer::certificatesComplete(dir))
        fail(QStringLiteral("could not make the test certificates in %1 with %2").arg(dir, script));
}

void writeConfig(const QString &home, const SandboxServer &server, const QString &certDir)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(home))
        fail(QStringLiteral("cannot create %1").arg(home));
    const QDir dir(home);

    // The replayed position source walks along a street, so attendance reports show movement.
    const QString nmea = dir.absoluteFilePath(QStringLiteral("demo.nmea"));
    QFile source(QStringLiteral(":/sandbox/demo.nmea"));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a reader
    // never sees half a file.
    QSaveFile nmeaFile(nmea);
    if (!source.open(QIODevice::ReadOnly) || !nmeaFile.open(QIODevice::WriteOnly)
        || nmeaFile.write(source.readAll()) < 0 || !nmeaFile.commit())
        fail(QStringLiteral("cannot write %1").arg(nmea));

    QJsonObject config = server.appConfig(certDir);
    config.insert(QStringLiteral("analyticsKey"), QStringLiteral("sandbox-analytics-key"));
    config.insert(QStringLiteral("pushApiKey"), QStringLiteral("sandbox-push-key"));
    config.insert(QStringLiteral("nmeaFile"), nmea);
    const QString path = dir.absoluteFilePath(QStringLiteral("config.json"));
    // Same atomic write as the NMEA file: a process waiting for config.json sees either no file or
    // the whole one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0 || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    say(QStringLiteral("wrote %1").arg(path));
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before parser.process runs.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fieldpad-sandbox"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stand-in back end, upload server and picture service for Fieldpad, serving demo data on 127.0.0.1."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Back-end port (default: any free port)."), QStringLiteral("port"),
         QStringLiteral("0")},
        {QStringLiteral("picture-port"), QStringLiteral("Picture service port (default: any free port)."),
         QStringLiteral("port"), QStringLiteral("0")},
        {QStringLiteral("upload-port"), QStringLiteral("Plain upload server port (default: any free port)."),
         QStringLiteral("port"), QStringLiteral("0")},
        {QStringLiteral("upload-tls-port"),
         QStringLiteral("TLS upload server port, needs certificates (default: any free port)."),
         QStringLiteral("port"), QStringLiteral("0")},
        {QStringLiteral("certs"),
         QStringLiteral("Folder of the test certificates; made with scripts/make-test-certs when incomplete. "
                        "Default: <home>/certs with --write-config, otherwise no TLS upload server."),
         QStringLiteral("dir")},
        {QStringLiteral("write-config"),
         QStringLiteral("Write <home>/config.json pointing the app at this sandbox, once every service listens "
                        "(an older one is removed first)."),
         QStringLiteral("home")},
        {QStringLiteral("state"),
         QStringLiteral("Keep what the app changes (hand-overs, submissions, new work orders, sessions) in this file "
                        "across restarts; an unreadable one is renamed aside. Default: in memory only."),
         QStringLiteral("file")},
        {QStringLiteral("pictures"),
         QStringLiteral("Put the sample photographs into this folder (those missing only), for the photo library."),
         QStringLiteral("dir")},
    });
    // Handles --help and unknown options itself by printing and exiting.
    parser.process(app);

    // Empty when --write-config is absent, which turns off both the stale-file removal and
    // writeConfig below.
    const QString home = parser.value(QStringLiteral("write-config"));
    // A config.json of an earlier run points at ports nobody may listen on any more: whoever waits
    // for the file must see it only once this sandbox answers.
    if (!home.isEmpty()) {
        const QString stale = QDir(home).absoluteFilePath(QStringLiteral("config.json"));
        // The exists check keeps a first run, with no old file, from counting as a failure.
        if (QFileInfo::exists(stale) && !QFile::remove(stale))
            fail(QStringLiteral("cannot remove the old %1").arg(stale));
    }

    const QHostAddress local(QHostAddress::LocalHost);
    SandboxServer server;
    server.loadDemoData();
    if (const QString state = parser.value(QStringLiteral("state")); !state.isEmpty()) {
        QString report;
        // The path is resolved against the current folder now, so later saves do not depend on
        // where the process runs.
        server.demoState().use(QFileInfo(state).absoluteFilePath(), &report);
        say(report);
    }
    if (const QString pictures = parser.value(QStringLiteral("pictures")); !pictures.isEmpty()) {
        QString error;
        // A partial result is still reported: written lists what was put there, and error is only
        // printed.
        const QStringList written = SamplePhotos::writeMissing(pictures, &error);
        if (!written.isEmpty())
            say(QStringLiteral("sample photographs written to %1").arg(pictures));
        // The photo library is a nicety: without it the demo still runs.
        if (!error.isEmpty())
            say(QStringLiteral("sample photographs: %1").arg(error));
    }
    // Each listener opens only if the previous one did, and each port option is parsed only when
    // its service is reached.
    if (!server.listen(local, portOption(parser, QStringLiteral("port"))))
        fail(listenFailure(QStringLiteral("back end"), parser, QStringLiteral("port"), server));
    if (!server.listenPicture(local, portOption(parser, QStringLiteral("picture-port"))))
        fail(listenFailure(QStringLiteral("picture service"), parser, QStringLiteral("picture-port"), server));
    if (!server.listenUpload(local, portOption(parser, QStringLiteral("upload-port"))))
        fail(listenFailure(QStringLiteral("upload server"), parser, QStringLiteral("upload-port"), server));

    // Without --certs or --write-config, certDir stays empty and no TLS listener is opened.
    QString certDir = parser.value(QStringLiteral("certs"));
    if (certDir.isEmpty() && !home.isEmpty())
        certDir = QDir(home).absoluteFilePath(QStringLiteral("certs"));
    if (!certDir.isEmpty()) {
        // Made absolute so the path handed to the script and to appConfig does not depend on the
        // current folder.
        certDir = QDir(certDir).absolutePath();
        ensureCertificates(certDir);
        // --upload-tls-port is parsed only here, so an invalid value is noticed only when
        // certificates are in use.
        if (!server.listenUploadTls(certDir, local, portOption(parser, QStringLiteral("upload-tls-port"))))
            fail(listenFailure(QStringLiteral("TLS upload server"), parser, QStringLiteral("upload-tls-port"),
                               server));
    }
    // Written only after every listener succeeded, so its URLs point at servers that already
    // answer.
    if (!home.isEmpty())
        writeConfig(QDir(home).absolutePath(), server, certDir);

    say(QStringLiteral("back end        %1").arg(server.baseUrl()));
    say(QStringLiteral("picture service %1").arg(server.pictureUrl()));
    // appConfig without a certificate folder is used here only to read the tile and geocoding
    // URLs.
    say(QStringLiteral("map tiles       %1").arg(server.appConfig().value(QStringLiteral("mapTileUrl")).toString()));
    say(QStringLiteral("geocoding       %1").arg(server.appConfig().value(QStringLiteral("geocodeUrl")).toString()));
    say(QStringLiteral("upload server   %1").arg(server.uploadUrl()));
    say(QStringLiteral("upload over TLS %1")
            .arg(certDir.isEmpty() ? QStringLiteral("off (no --certs)") : server.uploadTlsUrl()));

    // With app as the context object, the connection ends when the application object is
    // destroyed; the target passes through Log::maskSecrets before it is printed.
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

    // On a quit signal the event loop stops, so exec below returns and main ends normally.
    QuitSignals::install([] {
        say(QStringLiteral("stopping"));
        QCoreApplication::quit();
    });

    return app.exec();
}
