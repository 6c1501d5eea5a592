#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// One WHOIS question over TCP: connect, send the query, read the reply until
// the server closes. A reply is whole only when the server closes after it:
// a connection reset, an error or a reply past the cap is told apart from
// that close, which a socket class that reads a reset as an end can't do.
class WhoisConnection final : public QObject
{
    Q_OBJECT
public:
    explicit WhoisConnection(QObject *parent = nullptr);
    ~WhoisConnection() override;

    // Starts a question; one under way is given up first.
    void start(const QString &host, quint16 port, const QByteArray &query, qsizetype cap);
    // Gives up the question under way; it reports nothing.
    void abort();

    enum class Ending { Closed, PastCap, Broken };

signals:
    // The reply as read (at most `cap` bytes), how it ended and, when it
    // broke, why in words.
    void finished(const QByteArray &reply, WhoisConnection::Ending ending, const QString &why);

private:
    void resolved(const QList<QHostAddress> &addresses, const QString &error);
    void connectNext();
    void writable();
    void readable();
    void end(Ending ending, const QString &why);
    void closeSocket();

    int m_lookup = -1;
    int m_fd = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QList<QHostAddress> m_addresses;
    quint16 m_port = 0;
    QByteArray m_query;
    qsizetype m_sent = 0;
    qsizetype m_cap = 0;
    QByteArray m_reply;
    QString m_lastError;
};
