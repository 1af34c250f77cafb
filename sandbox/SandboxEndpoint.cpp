#include "SandboxEndpoint.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A head larger than this is not an HTTP request the app would send; stop following the stream.
constexpr qsizetype kMaxHead = 256 * 1024;

// A plain server that lets the endpoint watch each socket before the HTTP server is handed it.
class WatchedTcpServer : public QTcpServer
{
public:
    WatchedTcpServer(std::function<void(QTcpSocket *)> watch, QObject *parent)
        : QTcpServer(parent), m_watch(std::move(watch))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_watch(socket);
        addPendingConnection(socket);
    }

private:
    std::function<void(QTcpSocket *)> m_watch;
};

QByteArray methodName(QHttpServerRequest::Method method)
{
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArray();
}

} // namespace

SandboxEndpoint::SandboxEndpoint(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler))
{
}

SandboxEndpoint::~SandboxEndpoint() = default;

quint16 SandboxEndpoint::listenPlain(const QHostAddress &address, quint16 port)
{
    return start(new WatchedTcpServer([this](QTcpSocket *socket) { watch(socket); }, this), address, port);
}

quint16 SandboxEndpoint::start(QTcpServer *server, const QHostAddress &address, quint16 port)
{
    if (!server->listen(address, port)) {
        m_error = server->errorString();
        delete server;
        return 0;
    }
    m_server = server;
    m_port = server->serverPort();
    bind(server);
    return m_port;
}

quint16 SandboxEndpoint::listenTls(const QSslConfiguration &configuration, const QHostAddress &address, quint16 port)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    connect(server, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket *socket) {
        watch(socket);
        Q_EMIT handshakeStarted();
        connect(socket, &QSslSocket::encrypted, this, &SandboxEndpoint::handshakeCompleted);
    });
    // A refused client certificate surfaces as an error of the handshake on our side, and so does
    // a client that breaks the handshake off (it did not trust our certificate).
    connect(server, &QSslServer::errorOccurred, this, [this](QSslSocket *socket, QAbstractSocket::SocketError) {
        Q_EMIT handshakeFailed(socket->errorString());
    });
    return start(server, address, port);
}

void SandboxEndpoint::watch(QTcpSocket *socket)
{
    m_wires.insert(socket, Wire {});
    // Connected before the HTTP server connects its own reader, so this slot sees every chunk of
    // bytes before the server consumes it.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { scan(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Q_EMIT socketClosing(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_wires.remove(socket); });
}

void SandboxEndpoint::scan(QTcpSocket *socket)
{
    auto it = m_wires.find(socket);
    if (it == m_wires.end() || it->lost)
        return;
    Wire &wire = *it;
    QByteArray data = socket->peek(socket->bytesAvailable());
    while (!data.isEmpty() && !wire.lost) {
        if (wire.bodyLeft > 0) {
            const qsizetype take = qsizetype(qMin<qint64>(wire.bodyLeft, data.size()));
            data.remove(0, take);
            wire.bodyLeft -= take;
            continue;
        }
        wire.head += data;
        data.clear();
        const qsizetype end = wire.head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (wire.head.size() > kMaxHead)
                wire.lost = true;
            break;
        }
        data = wire.head.mid(end + 4);
        wire.head.truncate(end);
        scanHead(wire);
        wire.head.clear();
    }
}

void SandboxEndpoint::scanHead(Wire &wire)
{
    QByteArray head = wire.head;
    // Empty lines before a request line are allowed between requests.
    while (head.startsWith("\r\n"))
        head.remove(0, 2);
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 2) {
        wire.lost = true;
        return;
    }
    wire.lines.append({requestLine.at(0), requestLine.at(1)});
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            wire.bodyLeft = value.toLongLong();
        else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            wire.lost = true;
    }
}

bool SandboxEndpoint::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QByteArray target;
    auto it = m_wires.find(socket);
    if (it != m_wires.end() && !it->lines.isEmpty()) {
        const auto line = it->lines.takeFirst();
        if (line.first.compare(methodName(request.method()), Qt::CaseInsensitive) == 0)
            target = line.second;
        else {
            // Out of step with the server: trust nothing queued any more.
            it->lost = true;
            it->lines.clear();
        }
    }
    if (target.isEmpty()) {
        // Not seen on the wire (a chunked request before it): the server's view is the best left.
        const QUrl url = request.url();
        target = url.path(QUrl::FullyEncoded).toLatin1();
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    m_handler(request, target, makeResponder(request, socket));
    return true;
}

void SandboxEndpoint::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // handleRequest takes every request; this only keeps the base class satisfied.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
