#include "checking/dns_source.h"

#include "common/constants.h"

#include <QDnsLookup>

using namespace Qt::StringLiterals;

DnsSource::DnsSource(Clock &clock, QObject *parent)
    : CheckSource(Role::Dns, defaultInfo(), clock, parent)
{
}

DnsSource::~DnsSource()
{
    for (quint64 token : m_lookups.keys())
        cancel(token);
}

CheckSource::Info DnsSource::defaultInfo()
{
    Info info;
    info.id = u"dns"_s;
    info.title = u"DNS"_s;
    info.address = u"системный"_s;
    info.publishedPerSecond = 2000;
    info.defaultPerSecond = 2000;
    info.publishedLimit = u"DNS: до %1 запросов сразу"_s.arg(kInFlight);
    info.knownTaken = {QString::fromUtf16(Outside::kKnownTakenName)};
    info.maxInFlight = kInFlight;
    info.deadlineMs = kDeadlineMs;
    return info;
}

QString DnsSource::delegatedWords()
{
    return u"делегирован"_s;
}

QString DnsSource::notDelegatedWords()
{
    return u"не делегирован"_s;
}

void DnsSource::setResolver(const QString &address)
{
    m_resolver = QHostAddress(address.trimmed());
}

void DnsSource::send(quint64 token, const QString &aceName)
{
    auto *lookup = new QDnsLookup(QDnsLookup::NS, aceName, this);
    if (!m_resolver.isNull())
        lookup->setNameserver(m_resolver);
    m_lookups.insert(token, lookup);
    connect(lookup, &QDnsLookup::finished, this, [this, token, lookup] {
        m_lookups.remove(token);
        lookup->deleteLater();
        QStringList servers;
        for (const QDnsDomainNameRecord &record : lookup->nameServerRecords())
            servers.append(record.value());
        // The DNS never frees a name: without delegation the name goes on to
        // its registry, with these words beside it.
        switch (lookup->error()) {
        case QDnsLookup::NoError:
            if (!servers.isEmpty()) {
                reply(token, {Answer::Taken, delegatedWords() + u" (%1)"_s.arg(servers.join(u", "_s))});
                return;
            }
            reply(token, {Answer::NotDelegated, notDelegatedWords() + u": нет записей NS"_s});
            return;
        case QDnsLookup::InvalidReplyError:
            // What the resolver library makes of an answer with no records.
            reply(token, {Answer::NotDelegated, notDelegatedWords() + u": в ответе нет записей NS"_s});
            return;
        case QDnsLookup::NotFoundError:
            reply(token, {Answer::NotDelegated, notDelegatedWords() + u": имени нет (NXDOMAIN)"_s});
            return;
        default:
            reply(token, {Answer::Broken, u"нет ответа (%1)"_s.arg(lookup->errorString())});
            return;
        }
    });
    lookup->lookup();
}

void DnsSource::cancel(quint64 token)
{
    QPointer<QDnsLookup> lookup = m_lookups.take(token);
    if (!lookup)
        return;
    lookup->disconnect(this);
    lookup->abort();
    lookup->deleteLater();
}

#include "moc_dns_source.cpp"
