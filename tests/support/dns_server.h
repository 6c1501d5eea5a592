#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSet>
#include <QStringList>
#include <QUdpSocket>

// A small DNS server on a loopback address, port 53 (the tests run as root):
// NS questions about the names it holds get a name server each, any other
// name is NXDOMAIN; with `silent` it answers nothing at all. Each server has
// a loopback address of its own, so test programs running side by side never
// take each other's port.
class TestDnsServer : public QObject
{
public:
    explicit TestDnsServer(const QHostAddress &address = ownAddress())
    {
        m_bound = m_socket.bind(address, 53);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 port = 0;
                QByteArray query(int(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(query.data(), query.size(), &from, &port);
                ++questions;
                if (silent || query.size() < 17)
                    continue;
                m_socket.writeDatagram(answer(query), from, port);
            }
        });
    }
    bool isListening() const { return m_bound; }
    QString address() const { return m_socket.localAddress().toString(); }

    // 127.n.x.y: n counts this process's servers, x.y is its process id.
    static QHostAddress ownAddress()
    {
        static int made = 0;
        const qint64 pid = QCoreApplication::applicationPid();
        return QHostAddress(QStringLiteral("127.%1.%2.%3").arg(made++ % 200 + 20).arg(pid / 250 % 250 + 1).arg(pid % 250 + 1));
    }

    QSet<QByteArray> delegated; // lower case, no trailing dot
    bool silent = false;
    int questions = 0;

private:
    QByteArray answer(const QByteArray &query) const
    {
        // The question's name, label by label.
        QByteArray name;
        int at = 12;
        while (at < query.size() && quint8(query[at]) != 0) {
            const int length = quint8(query[at]);
            if (!name.isEmpty())
                name += '.';
            name += query.mid(at + 1, length).toLower();
            at += length + 1;
        }
        const int questionEnd = at + 5; // the zero byte, type and class
        const bool held = delegated.contains(name);
        QByteArray reply = query.left(questionEnd);
        reply[2] = char(0x81);                // a response, recursion desired
        reply[3] = char(held ? 0x80 : 0x83);  // recursion available; NXDOMAIN when not held
        reply[6] = 0;
        reply[7] = held ? 1 : 0;               // one answer
        reply[8] = reply[9] = reply[10] = reply[11] = 0;
        if (held) {
            QByteArray server;
            for (const QByteArray &label : QByteArray("ns1.hoster.test").split('.'))
                server += char(label.size()) + label;
            server += '\0';
            reply += QByteArray("\xC0\x0C\x00\x02\x00\x01\x00\x00\x0E\x10", 10); // the name, NS, IN, TTL
            reply += char(server.size() >> 8);
            reply += char(server.size() & 0xFF);
            reply += server;
        }
        return reply;
    }

    QUdpSocket m_socket;
    bool m_bound = false;
};
