#pragma once

#include "HttpWire.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A back end that keeps its connections alive, as common web servers do: it answers every request
// with a JSON envelope on the connection it came on, whatever the request's own "Connection"
// header says, and closes a connection that has been idle for its keep-alive time. A client that
// writes a request into a connection just as that time runs out meets a connection being closed.
//
//     KeepAliveServer server(100);
//     QVERIFY(server.listen());
//     ... requests to server.baseUrl() ...
//     QCOMPARE(server.targets().count("/padServer/x?n=1&"), 1);
class KeepAliveServer
{
public:
    explicit KeepAliveServer(int keepAliveMs) : m_keepAliveMs(keepAliveMs)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto *idle = new QTimer(socket);
                idle->setSingleShot(true);
                idle->setInterval(m_keepAliveMs);
                // At the edge the connection goes at once, as a server's close of an idle
                // connection does: nothing more is read from it.
                QObject::connect(idle, &QTimer::timeout, socket, [socket] {
                    socket->abort();
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, idle] { read(socket, idle); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QObject::destroyed, &m_server, [this, socket] { m_buffers.remove(socket); });
                idle->start();
            }
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/padServer/").arg(m_server.serverPort()); }
    int keepAliveMs() const { return m_keepAliveMs; }

    // The request targets received whole, in arrival order.
    QList<QByteArray> targets() const { return m_targets; }

    static QByteArray envelope() { return QByteArrayLiteral(R"({"status":1,"statusInfo":"成功","jsonData":[]})"); }

private:
    void read(QTcpSocket *socket, QTimer *idle)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        while (const std::optional<QByteArray> head = HttpWire::takeRequest(buffer)) {
            m_targets << head->split(' ').value(1);
            const QByteArray body = envelope();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=UTF-8\r\n"
                          "Connection: keep-alive\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            idle->start();
        }
    }

    int m_keepAliveMs;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_targets;
    // Last, so that its sockets go first, while what they report to is still there.
    QTcpServer m_server;
};
