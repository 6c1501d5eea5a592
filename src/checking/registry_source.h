#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;
class QTimer;

// What a zone's registry says of a name.
struct RegistryAnswer
{
    enum Kind {
        Registered,
        NotRegistered,
        NoAnswer,     // nothing usable came: ask again later
        Pause,        // the registry limits requests: wait, then ask again
        OutOfService, // the registry refuses this address for now
    };
    Kind kind = NoAnswer;
    int retryAfterSeconds = -1;
    QString detail; // in words for the user
};

Q_DECLARE_METATYPE(RegistryAnswer)

// A registry that answers for one or more zones, one question at a time.
// Each is one object behind this interface; the queue in front of it keeps
// its pace.
class RegistrySource : public QObject
{
    Q_OBJECT
public:
    struct Info
    {
        QString id;              // the settings key
        QString title;           // for the settings window and messages
        QString address;
        QStringList zones;       // suffixes it answers for: ".com", ...
        double publishedPerSecond = 1;
        QString publishedLimit;  // as the registry publishes it, in words
        double defaultPerSecond = 1;
    };

    RegistrySource(Info info, QObject *parent);
    const Info &info() const { return m_info; }

    // Asks about one name; `answered` follows, once.
    virtual void ask(const QString &name) = 0;
    static constexpr int kDeadlineMs = 15000;
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    int deadline() const { return m_deadlineMs; }

signals:
    void answered(const QString &name, const RegistryAnswer &answer);

private:
    Info m_info;
    int m_deadlineMs = kDeadlineMs;
};

// RDAP: a domain query over HTTPS, the reply a JSON object.
class RdapSource final : public RegistrySource
{
    Q_OBJECT
public:
    RdapSource(Info info, QObject *parent);
    void ask(const QString &name) override;

    // The reply's meaning: 200 with the name's domain object is registered,
    // 404 is not, 429 waits, anything else is no answer.
    static RegistryAnswer judge(int status, const QByteArray &body, const QString &name, int retryAfterSeconds);

private:
    QNetworkAccessManager *m_network;
};

// WHOIS over TCP port 43: the name and CR LF, the reply read to the close.
class WhoisSource final : public RegistrySource
{
    Q_OBJECT
public:
    WhoisSource(Info info, QString host, quint16 port, QObject *parent);
    void ask(const QString &name) override;

    static constexpr qsizetype kMaxReply = 64 * 1024;
    // The reply's meaning; `whole` says whether it came to its close.
    static RegistryAnswer judge(const QByteArray &reply, bool whole, const QString &name);

private:
    void finish(const RegistryAnswer &answer);

    QString m_host;
    quint16 m_port;
    QPointer<QTcpSocket> m_socket;
    QTimer *m_deadline;
    QByteArray m_reply;
    QString m_name;
};
