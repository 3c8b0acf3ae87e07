/*
 * Buffers each connection until the blank line that ends the request headers, then writes the
 * reply stored under the request path and closes. It all runs on Qt signals, so the thread that
 * owns the stub needs a running event loop.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

// A one-file HTTP server on 127.0.0.1 for the update tests: each path answers with a fixed reply.
class HttpStub : public QObject
{
public:
    HttpStub()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // readyRead may deliver a request in pieces, so the bytes are collected per
                    // socket.
                    m_buffer[s] += s->readAll();
                    if (!m_buffer[s].contains("\r\n\r\n"))
                        return;
                    // "GET /a HTTP/1.1" split at spaces gives "/a" at index 1; an unknown path
                    // gets a 404.
                    const QByteArray path = m_buffer[s].split(' ').value(1);
                    m_buffer.remove(s);
                    s->write(replies.value(path, reply(404, "Not Found", {})));
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    // extra holds whole header lines, each ending in CRLF, since the blank line follows it
    // directly.
    static QByteArray reply(int code, const QByteArray &reason, const QByteArray &body, const QByteArray &extra = {})
    {
        return "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason + "\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path));
    }

    QTcpServer server;
    QMap<QByteArray, QByteArray> replies;

private:
    QMap<QTcpSocket *, QByteArray> m_buffer;
};
