#include "TestBackend.h"

#include "Config.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QSaveFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

TestBackend::TestBackend() = default;

TestBackend::~TestBackend()
{
    // m_configPath is set only by start, so a back end that was never started leaves any
    // config.json in place.
    if (!m_configPath.isEmpty()) {
        QFile::remove(m_configPath);
        // Without the reload Config would keep the addresses of the removed file.
        Config::reload();
    }
}

bool TestBackend::start()
{
    const QHostAddress local(QHostAddress::LocalHost);
    // All three listeners must come up; the first one that fails ends the chain, and the server's
    // error text is reported.
    if (!m_server.listen(local) || !m_server.listenPicture(local) || !m_server.listenUpload(local)) {
        qWarning("TestBackend: %s", qPrintable(m_server.errorString()));
        return false;
    }
    // The TLS upload server is optional: without certificates it is not started, and the config is
    // given an empty certificate folder.
    const bool tls = hasCertificates();
    if (tls && !m_server.listenUploadTls(certificateDir(), local)) {
        qWarning("TestBackend: TLS upload server: %s", qPrintable(m_server.errorString()));
        return false;
    }

    const QJsonObject config = m_server.appConfig(tls ? certificateDir() : QString());
    QDir().mkpath(Paths::home());
    m_configPath = Paths::home() + QStringLiteral("/config.json");
    // QSaveFile writes to a temporary file and replaces config.json only on commit, so a failed
    // write never leaves a half-written config.
    QSaveFile file(m_configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0 || !file.commit()) {
        qWarning("TestBackend: cannot write %s: %s", qPrintable(m_configPath), qPrintable(file.errorString()));
        return false;
    }
    // Config picks up the new file only when reloaded.
    Config::reload();
    return true;
}

bool TestBackend::setConfigValue(const QString &key, const QJsonValue &value)
{
    QFile in(m_configPath);
    // An empty path means start has not written the file, so there is nothing to change.
    if (m_configPath.isEmpty() || !in.open(QIODevice::ReadOnly))
        return false;
    // Text that is not a JSON object reads as an empty object, and the file is then written with
    // the new key alone.
    QJsonObject config = QJsonDocument::fromJson(in.readAll()).object();
    in.close();
    config.insert(key, value);
    QSaveFile out(m_configPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(config).toJson()) < 0 || !out.commit())
        return false;
    Config::reload();
    return true;
}

std::optional<SandboxServer::RecordedRequest> TestBackend::waitForRequest(const QString &action, int timeoutMs)
{
    // A reference into the hash, created at 0 the first time an action is asked for, so the
    // increment below updates the stored count. With two requests recorded and a count of 1, this
    // call returns the second request and sets the count to 2; the next call waits for a third.
    qsizetype &consumed = m_consumed[action];
    auto arrived = [&] {
        return m_server.requestsFor(action).size() > consumed;
    };
    // A request that is already recorded is returned without running the event loop; otherwise
    // qWaitFor processes events, so the server can receive requests while the call waits.
    if (!arrived() && !QTest::qWaitFor(arrived, timeoutMs))
        return std::nullopt;
    return m_server.requestsFor(action).at(consumed++);
}

void TestBackend::clearRequests()
{
    m_server.clearRequests();
    // Both are cleared together: counts left above the emptied lists would make waitForRequest
    // skip the next requests.
    m_consumed.clear();
}

void TestBackend::scriptEnvelope(const QString &action, const QVariant &status, const QString &statusInfo,
                                 const QJsonValue &jsonData, const QJsonObject &extra)
{
    m_server.script(action, SandboxServer::json(SandboxServer::envelope(status, statusInfo, jsonData, extra)));
}

QString TestBackend::certificateDir()
{
    // The environment variable overrides the folder built in at compile time; with neither, the
    // folder is an empty string.
    const QString fromEnvironment = qEnvironmentVariable("FIELDPAD_TEST_CERTS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef FIELDPAD_TEST_CERTS
    return QStringLiteral(FIELDPAD_TEST_CERTS);
#else
    return {};
#endif
}

QString TestBackend::clientCertificate()
{
    return QDir(certificateDir()).absoluteFilePath(QStringLiteral("client1.p12"));
}

QString TestBackend::otherClientCertificate()
{
    return QDir(certificateDir()).absoluteFilePath(QStringLiteral("other-client.p12"));
}

QString TestBackend::certificatePassword()
{
    return SandboxServer::certificatePassword();
}

bool TestBackend::hasCertificates()
{
    return SandboxServer::certificatesComplete(certificateDir());
}

namespace {

// The answer of reply as a JSON object, once it has finished or timeoutMs has passed.
QJsonObject answerOf(QNetworkReply *reply, int timeoutMs)
{
    (void)QTest::qWaitFor([reply] { return reply->isFinished(); }, timeoutMs);
    // When the reply has not finished in time, readAll returns what has arrived so far, and text
    // that is not a JSON object gives an empty object.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return answer;
}

} // namespace

QJsonObject TestBackend::getJson(const QString &path, int timeoutMs)
{
    QNetworkAccessManager nam;
    // The path's bytes are appended unescaped and parsed in StrictMode, so the caller must escape
    // the query.
    return answerOf(
        nam.get(QNetworkRequest(QUrl::fromEncoded(m_server.baseUrl().toUtf8() + path.toUtf8(), QUrl::StrictMode))),
        timeoutMs);
}

namespace {

QJsonObject postDocument(const QString &url, const QJsonDocument &body, int timeoutMs)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return answerOf(nam.post(request, body.toJson(QJsonDocument::Compact)), timeoutMs);
}

} // namespace

QJsonObject TestBackend::postJson(const QString &path, const QJsonObject &body, int timeoutMs)
{
    return postDocument(m_server.baseUrl() + path, QJsonDocument(body), timeoutMs);
}

QJsonObject TestBackend::postJsonArray(const QString &path, const QJsonArray &body, int timeoutMs)
{
    return postDocument(m_server.baseUrl() + path, QJsonDocument(body), timeoutMs);
}

QString TestBackend::unreachableBaseUrl(Unreachable how)
{
    if (how == Unreachable::ClosedPort) {
        // Binds a free port, reads its number and closes it, so a connection to that port is
        // refused. Returns an empty text when no port can be bound.
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost))
            return {};
        const quint16 port = closed.serverPort();
        closed.close();
        return QStringLiteral("http://127.0.0.1:%1/padServer/").arg(port);
    }
    // The C library reads HOSTALIASES at every lookup of a name without a dot: this one becomes a
    // name with an empty label, which it refuses before a query could be made.
    static QTemporaryDir folder;
    // Runs once per process: the folder and HOSTALIASES stay set for the rest of the program, so
    // every later lookup of the name goes through the alias.
    static const bool aliased = [] {
        QFile aliases(folder.filePath(QStringLiteral("hostaliases")));
        if (!folder.isValid() || !aliases.open(QIODevice::WriteOnly) || aliases.write("fieldpadnowhere no..host\n") < 0)
            return false;
        aliases.close();
        qputenv("HOSTALIASES", QFile::encodeName(aliases.fileName()));
        return true;
    }();
    // When the alias file could not be written, the result is an empty text.
    if (!aliased)
        return {};
    return QStringLiteral("http://fieldpadnowhere:7005/padServer/");
}

void TestBackend::unreachableRows()
{
    // The column's type is registered by Q_DECLARE_METATYPE in the header. There is one row for
    // each Unreachable value.
    QTest::addColumn<Unreachable>("how");
    QTest::newRow("port closed") << Unreachable::ClosedPort;
    QTest::newRow("unknown host") << Unreachable::UnknownHost;
}
