#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

// One listening port of the sandbox on QtHttpServer, handing every request, whatever its path, to
// one handler together with its request target exactly as it came over the wire.
//
// QHttpServerRequest only offers the target as a QUrl, and QUrl normalises it: "%41" becomes "A",
// and one malformed escape has the whole query escaped again ("%7E" arrives as "%257E"). The
// sandbox has to show what the app really sent, so the endpoint reads the request line itself:
// its sockets are watched before the HTTP server reads them, and each request line found there is
// queued per socket for the request that the server then parses from the same bytes.
class SandboxEndpoint : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QHttpServerRequest &request, const QByteArray &rawTarget,
                                       QHttpServerResponder &&responder)>;

    SandboxEndpoint(Handler handler, QObject *parent = nullptr);
    ~SandboxEndpoint() override;

    // Plain HTTP, or TLS with the given configuration. 0 on failure, with errorString() set.
    quint16 listenPlain(const QHostAddress &address, quint16 port);
    quint16 listenTls(const QSslConfiguration &configuration, const QHostAddress &address, quint16 port);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

Q_SIGNALS:
    // A TLS connection began its handshake, completed it, or ended in it (with the reason).
    void handshakeStarted();
    void handshakeCompleted();
    void handshakeFailed(const QString &reason);
    // A socket that carried requests is going away; answers held for it must be dropped now.
    void socketClosing(QTcpSocket *socket);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // Listens with server (taken over) and hands it to the HTTP server; 0 on failure.
    quint16 start(QTcpServer *server, const QHostAddress &address, quint16 port);
    // What has been seen of one socket's byte stream: the head being collected, or how much of a
    // body is still to pass, and the request lines not yet claimed by a parsed request.
    struct Wire
    {
        QByteArray head;
        qint64 bodyLeft = 0;
        bool lost = false; // a chunked body: request boundaries can no longer be followed
        QList<QPair<QByteArray, QByteArray>> lines; // method, target
    };

    void watch(QTcpSocket *socket);
    void scan(QTcpSocket *socket);
    void scanHead(Wire &wire);

    Handler m_handler;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Wire> m_wires;
    quint16 m_port = 0;
    QString m_error;
};
