#pragma once

#include "checking/check_source.h"

#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

#include <sys/socket.h>

// A source that answers as the test says: at once by its rule, or when the
// test calls answer(). It records every name it was asked and every
// question it gave up.
class FakeSource final : public CheckSource
{
public:
    using Rule = std::function<Answer(const QString &name)>;

    static Info info(const QString &id, const QStringList &zones = {}, const QString &knownTaken = {})
    {
        Info i;
        i.id = id;
        i.title = id;
        i.address = QStringLiteral("fake://") + id;
        i.zones = zones;
        i.publishedPerSecond = 0; // no pace of its own unless a test sets one
        i.defaultPerSecond = 0;
        if (!knownTaken.isEmpty())
            i.knownTaken = {knownTaken};
        i.maxInFlight = 1;
        return i;
    }

    FakeSource(Role role, Info info, Clock &clock, Rule rule = {}, QObject *parent = nullptr)
        : CheckSource(role, std::move(info), clock, parent)
        , m_rule(std::move(rule))
    {
    }

    struct Question
    {
        quint64 token;
        QString name;
    };
    QList<Question> pending;
    QStringList asked;
    QList<quint64> tokens; // of every question sent, oldest first
    int cancelled = 0;

    // Answers the oldest question still out about `name` (any, when empty).
    bool answer(const Answer &a, const QString &name = {})
    {
        for (qsizetype i = 0; i < pending.size(); ++i)
            if (name.isEmpty() || pending[i].name == name) {
                const Question q = pending.takeAt(i);
                reply(q.token, a);
                return true;
            }
        return false;
    }
    // Answers a question by its token, even one given up long ago.
    void answerToken(quint64 token, const Answer &a) { reply(token, a); }

protected:
    void send(quint64 token, const QString &name) override
    {
        asked.append(name);
        tokens.append(token);
        if (m_rule)
            reply(token, m_rule(name));
        else
            pending.append({token, name});
    }
    void cancel(quint64 token) override
    {
        ++cancelled;
        for (qsizetype i = 0; i < pending.size(); ++i)
            if (pending[i].token == token)
                pending.removeAt(i--);
    }

private:
    Rule m_rule;
};

// A WHOIS server on 127.0.0.1: reads a query line, answers by the test's
// rule, then closes (or, with `hang`, keeps the connection open).
class TestWhoisServer : public QObject
{
public:
    explicit TestWhoisServer(std::function<QByteArray(const QByteArray &query)> rule)
        : m_rule(std::move(rule))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->canReadLine())
                        return;
                    const QByteArray query = socket->readLine().trimmed();
                    queries.append(query);
                    socket->write(m_rule(query));
                    if (reset) {
                        // The reply, then a reset instead of a close.
                        socket->flush();
                        const linger now{1, 0};
                        setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                        socket->abort();
                    } else if (!hang) {
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> queries;
    bool hang = false;
    bool reset = false;

private:
    QTcpServer m_server;
    std::function<QByteArray(const QByteArray &)> m_rule;
};
