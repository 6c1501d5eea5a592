#pragma once

#include "checking/check_source.h"
#include "checking/whois_connection.h"
#include "checking/zone_table.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// RDAP: a domain query over HTTPS, one service per host, each zone at its
// own address on it.
class RdapSource final : public CheckSource
{
    Q_OBJECT
public:
    // `bases`: the address of each zone it answers for (".net" -> ".../net/v1/").
    RdapSource(Info info, QHash<QString, QString> bases, Clock &clock, QObject *parent);
    ~RdapSource() override;

    // Zones whose registry may reserve or price a name its "not registered"
    // does not speak of: a free name there says so.
    void setPricedZones(const QStringList &zones) { m_priced = zones; }

    static constexpr qint64 kMaxReply = 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    // The reply's meaning: "registered" only from a 200 whose domain object
    // names the name asked; "not registered" only from a 404 whose body is
    // an RDAP error object; a pause on 429 or 503; anything else proves nothing.
    static Answer judge(int status, const QByteArray &body, const QString &aceName, int retryAfterSeconds);

protected:
    void send(quint64 token, const QString &aceName) override;
    void cancel(quint64 token) override;
    QString addressFor(const QString &zone) const override { return m_bases.value(zone); }
    QString wayOut() const override;

private:
    void request(quint64 token, const QUrl &url, const QString &aceName, int redirects);

    QHash<QString, QString> m_bases;
    QStringList m_priced;
    QNetworkAccessManager *m_network;
    QHash<quint64, QPointer<QNetworkReply>> m_replies;
};

// WHOIS over TCP port 43: the name in the server's query form, the reply
// read to the close and read by the server's entry of the reply table.
class WhoisSource final : public CheckSource
{
    Q_OBJECT
public:
    // `server`: how it is asked and what its replies look like; `host` and
    // `port`: where it is asked (tests point it at a local stand-in).
    WhoisSource(Info info, ZoneTable::WhoisServer server, QString host, quint16 port, Clock &clock, QObject *parent);
    ~WhoisSource() override;

    static constexpr qsizetype kMaxReply = 64 * 1024;
    // The reply's meaning; `whole` says whether it came to its close. A reply
    // holding the name's own record is registered, whatever else it says
    // (unless the server's "not registered" reply names the name too); a
    // reply the server's entry does not know proves nothing.
    static Answer judge(const QByteArray &reply, bool whole, const QString &aceName,
                        const ZoneTable::WhoisServer &server);
    // The query for a name, in the server's form and encoding.
    static QByteArray query(const QString &aceName, const ZoneTable::WhoisServer &server);

protected:
    void send(quint64 token, const QString &aceName) override;
    void cancel(quint64 token) override;
    QString addressFor(const QString &) const override { return QStringLiteral("%1:%2").arg(m_host).arg(m_port); }

private:
    void finished(const QByteArray &reply, WhoisConnection::Ending ending, const QString &why);

    ZoneTable::WhoisServer m_server;
    QString m_host;
    quint16 m_port;
    WhoisConnection *m_connection;
    quint64 m_token = 0;
    QString m_name;
};
