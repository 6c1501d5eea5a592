#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

#ifndef TARVELIN_TEST_DATA
#define TARVELIN_TEST_DATA "tests/data"
#endif

// A small HTTP server on 127.0.0.1 for tests: each path gets a canned
// answer, sent at once, after a delay, or never. Made with `Tls`, it speaks
// HTTPS with the tests' own certificate, which trustTestCertificate() makes
// every client of the test process trust.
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
        QByteArray raw;          // sent as it stands instead of a built answer
        qsizetype cutAfter = -1; // send this much of the body, then break the connection
        int trickleMs = 0;       // send the body one byte at a time, this far apart
        bool bodyNever = false;  // send the head, then nothing more
        bool endless = false;    // send the head, then a body that never ends
    };
    using Handler = std::function<Answer(const QByteArray &pathAndQuery)>;

    enum Scheme { Plain, Tls };

    explicit TestHttpServer(Handler handler, Scheme scheme = Plain)
        : m_handler(std::move(handler))
        , m_scheme(scheme)
    {
        if (scheme == Tls) {
            auto *server = new QSslServer(this);
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setLocalCertificate(certificate());
            QFile key(QStringLiteral(TARVELIN_TEST_DATA "/tls/localhost.key"));
            key.open(QIODevice::ReadOnly);
            tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
            server->setSslConfiguration(tls);
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
        }
        m_server->listen(QHostAddress::LocalHost);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }

    static QSslCertificate certificate()
    {
        QFile file(QStringLiteral(TARVELIN_TEST_DATA "/tls/localhost.crt"));
        file.open(QIODevice::ReadOnly);
        return QSslCertificate(&file);
    }
    // Clients made from now on trust the tests' own certificate.
    static void trustTestCertificate()
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(certificate());
        QSslConfiguration::setDefaultConfiguration(config);
    }

    QByteArray base() const
    {
        return (m_scheme == Tls ? "https" : "http") + QByteArray("://127.0.0.1:")
               + QByteArray::number(m_server->serverPort());
    }
    quint16 port() const { return m_server->serverPort(); }
    int requests = 0;
    QByteArray lastRequest; // the head of the last request, for its headers

private:
    void serve(QTcpSocket *socket)
    {
        // Owned by the connections, which go with the socket however it ends.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
            const QByteArray path = line.split(' ').value(1);
            lastRequest = buffer->left(end);
            buffer->clear();
            ++requests;
            const Answer answer = m_handler(path);
            QPointer<QTcpSocket> guard(socket);
            auto send = [guard, answer] {
                if (!guard)
                    return;
                if (!answer.raw.isEmpty()) {
                    guard->write(answer.raw);
                    guard->disconnectFromHost();
                    return;
                }
                QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
                if (!answer.contentType.isEmpty())
                    head += "Content-Type: " + answer.contentType + "\r\n";
                if (!answer.endless)
                    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
                head += answer.extraHeaders + "Connection: close\r\n\r\n";
                if (answer.bodyNever) {
                    guard->write(head);
                    return;
                }
                if (answer.endless) {
                    guard->write(head);
                    auto *timer = new QTimer(guard);
                    connect(timer, &QTimer::timeout, guard, [guard] {
                        if (guard->bytesToWrite() < 1024 * 1024)
                            guard->write(QByteArray(64 * 1024, '['));
                    });
                    timer->start(1);
                    return;
                }
                if (answer.cutAfter >= 0) {
                    guard->write(head + answer.body.left(answer.cutAfter));
                    guard->flush();
                    guard->abort();
                    return;
                }
                if (answer.trickleMs > 0) {
                    guard->write(head);
                    auto *timer = new QTimer(guard);
                    auto sent = std::make_shared<qsizetype>(0);
                    connect(timer, &QTimer::timeout, guard, [guard, timer, sent, answer] {
                        if (*sent >= answer.body.size()) {
                            timer->stop();
                            guard->disconnectFromHost();
                            return;
                        }
                        guard->write(answer.body.mid((*sent)++, 1));
                    });
                    timer->start(answer.trickleMs);
                    return;
                }
                guard->write(head + answer.body);
                guard->disconnectFromHost();
            };
            if (answer.delayMs == 0)
                send();
            else if (answer.delayMs > 0)
                QTimer::singleShot(answer.delayMs, socket, send);
        });
    }

    QTcpServer *m_server = nullptr;
    Handler m_handler;
    Scheme m_scheme;
};
