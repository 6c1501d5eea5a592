#pragma once

#include "checking/registry_source.h"

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// A registry that answers as the test says: at once by its rule, or when the
// test calls reply(). It records every name asked and when.
class FakeRegistrySource final : public RegistrySource
{
public:
    using Rule = std::function<RegistryAnswer(const QString &name)>;
    FakeRegistrySource(Info info, Rule rule, QObject *parent = nullptr)
        : RegistrySource(std::move(info), parent)
        , m_rule(std::move(rule))
    {
    }
    static Info info(const QString &id, const QStringList &zones, double perSecond)
    {
        Info i;
        i.id = id;
        i.title = id;
        i.address = QStringLiteral("fake://") + id;
        i.zones = zones;
        i.publishedPerSecond = perSecond;
        i.defaultPerSecond = perSecond;
        return i;
    }

    void ask(const QString &name) override
    {
        asked.append(name);
        if (clockNow)
            askedAt.append(clockNow());
        if (m_rule)
            emit answered(name, m_rule(name));
        else
            pending.append(name);
    }
    void reply(const RegistryAnswer &answer) { emit answered(pending.takeFirst(), answer); }

    QStringList asked;
    QList<qint64> askedAt;
    QStringList pending;
    std::function<qint64()> clockNow;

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
                    if (!hang)
                        socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> queries;
    bool hang = false;

private:
    QTcpServer m_server;
    std::function<QByteArray(const QByteArray &)> m_rule;
};
