#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// A small HTTP server on 127.0.0.1 for tests: each path gets a canned
// answer, sent at once, after a delay, or never.
class TestHttpServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray contentType = "text/html";
        QByteArray body;
        QByteArray extraHeaders; // full lines, each ending in CR LF
        int delayMs = 0;         // -1: never answers
    };
    using Handler = std::function<Answer(const QByteArray &pathAndQuery)>;

    explicit TestHttpServer(Handler handler)
        : m_handler(std::move(handler))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QByteArray base() const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort());
    }
    int requests = 0;

private:
    void serve(QTcpSocket *socket)
    {
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
            const QByteArray path = line.split(' ').value(1);
            buffer->clear();
            ++requests;
            const Answer answer = m_handler(path);
            QPointer<QTcpSocket> guard(socket);
            auto send = [guard, answer] {
                if (!guard)
                    return;
                QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
                if (!answer.contentType.isEmpty())
                    head += "Content-Type: " + answer.contentType + "\r\n";
                head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
                head += answer.extraHeaders + "Connection: close\r\n\r\n";
                guard->write(head + answer.body);
                guard->disconnectFromHost();
            };
            if (answer.delayMs == 0)
                send();
            else if (answer.delayMs > 0)
                QTimer::singleShot(answer.delayMs, socket, send);
        });
    }

    QTcpServer m_server;
    Handler m_handler;
};
