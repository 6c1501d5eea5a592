#include "checking/registries.h"

#include "checking/dns_source.h"
#include "checking/domain_name.h"
#include "checking/registry_source.h"
#include "checking/source_record.h"
#include "common/constants.h"
#include "common/paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace Registries {

namespace {

QStringList knownTakenFor(const QString &zone)
{
    for (const auto &[suffix, names] : Outside::kKnownTakenByZone)
        if (zone == QStringView(suffix))
            return QString::fromUtf16(names).split(u' ');
    return {};
}

QHash<QString, QStringList> knownTakenIn(const QStringList &zones)
{
    QHash<QString, QStringList> known;
    for (const QString &zone : zones)
        known.insert(zone, knownTakenFor(zone));
    return known;
}

} // namespace

RdapTable parseBootstrap(const QByteArray &json)
{
    RdapTable found;
    const QStringList &ours = DomainName::servedZones();
    const QJsonArray services = QJsonDocument::fromJson(json).object().value(u"services"_s).toArray();
    for (const QJsonValue &service : services) {
        const QJsonArray pair = service.toArray();
        if (pair.size() < 2)
            continue;
        QString base;
        for (const QJsonValue &url : pair.at(1).toArray())
            if (url.toString().startsWith(u"https://"_s)) {
                base = url.toString();
                break;
            }
        if (base.isEmpty())
            continue;
        if (!base.endsWith(u'/'))
            base += u'/';
        for (const QJsonValue &zone : pair.at(0).toArray()) {
            const QString suffix = u'.' + zone.toString().toLower();
            if (ours.contains(suffix))
                found.insert(suffix, base);
        }
    }
    return found;
}

RdapTable bootstrap()
{
    RdapTable table = parseBootstrap(QString::fromUtf16(Outside::kRdapBootstrap).toUtf8());
    QFile newer(Paths::inProgram(u"/dns.json"_s));
    if (newer.open(QIODevice::ReadOnly)) {
        const RdapTable update = parseBootstrap(newer.read(16 * 1024 * 1024));
        for (auto it = update.cbegin(); it != update.cend(); ++it)
            table.insert(it.key(), it.value());
    }
    return table;
}

QList<CheckSource *> make(Clock &clock, QObject *parent)
{
    QList<CheckSource *> sources{new DnsSource(clock, parent)};
    sources.first()->setRecord(&SourceRecord::shared());
    return sources + make(bootstrap(), QString::fromUtf16(Outside::kRuWhoisHost), Outside::kWhoisPort, clock, parent);
}

namespace {

struct Planned
{
    CheckSource::Info info;
    QHash<QString, QString> bases; // none: the WHOIS server
};

QList<Planned> plan(const RdapTable &rdap, const QString &whoisHost, quint16 whoisPort)
{
    // One source per host: the host's limit holds whatever the zone.
    QStringList hosts;
    QList<QHash<QString, QString>> bases;
    // In the zone list's order, so titles and self-checks are the same every time.
    for (const QString &zone : DomainName::servedZones()) {
        const QString base = rdap.value(zone);
        if (base.isEmpty())
            continue;
        const QUrl url(base);
        const QString host = url.host().toLower() + (url.port() > 0 ? u":%1"_s.arg(url.port()) : QString());
        qsizetype at = hosts.indexOf(host);
        if (at < 0) {
            hosts.append(host);
            bases.append(QHash<QString, QString>());
            at = hosts.size() - 1;
        }
        bases[at].insert(zone, base);
    }
    QList<Planned> sources;
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        CheckSource::Info info;
        info.id = u"rdap-"_s + hosts[i];
        QStringList zones = bases[i].keys();
        // The zone list's order, so titles and self-checks are the same every time.
        std::sort(zones.begin(), zones.end(), [](const QString &a, const QString &b) {
            return DomainName::servedZones().indexOf(a) < DomainName::servedZones().indexOf(b);
        });
        info.zones = zones;
        info.address = bases[i].value(zones.first());
        QStringList shown;
        for (const QString &zone : std::as_const(zones))
            shown.append(zone.mid(1));
        info.title = u"RDAP %1 (%2)"_s.arg(hosts[i], shown.join(u", "_s));
        info.publishedPerSecond = 2;
        info.defaultPerSecond = 2;
        info.publishedLimit = u"RDAP: до 2 запросов в секунду, по одному"_s;
        info.knownTakenByZone = knownTakenIn(zones);
        info.deadlineMs = 15000;
        info.paceHost = u"rdap:"_s + hosts[i];
        info.holdsFree = true;
        sources.append(Planned{info, bases[i]});
    }
    CheckSource::Info whois;
    whois.id = u"whois-"_s + whoisHost;
    whois.title = u"WHOIS %1 (ru, su, рф)"_s.arg(whoisHost);
    whois.address = u"%1:%2"_s.arg(whoisHost).arg(whoisPort);
    whois.zones = {u".ru"_s, u".su"_s, u".xn--p1ai"_s};
    whois.publishedPerSecond = 30.0 / 60;
    whois.defaultPerSecond = 25.0 / 60;
    whois.publishedLimit = u"WHOIS: не больше 30 запросов в минуту с адреса, по одному"_s;
    whois.knownTakenByZone = knownTakenIn(whois.zones);
    whois.deadlineMs = 15000;
    whois.paceHost = u"whois:"_s + whois.address;
    whois.holdsFree = true;
    sources.append(Planned{whois, {}});
    return sources;
}

} // namespace

QList<CheckSource::Info> infos()
{
    QList<CheckSource::Info> out;
    for (const Planned &p : plan(bootstrap(), QString::fromUtf16(Outside::kRuWhoisHost), Outside::kWhoisPort))
        out.append(p.info);
    return out;
}

QList<CheckSource *> make(const RdapTable &rdap, const QString &whoisHost, quint16 whoisPort, Clock &clock,
                          QObject *parent)
{
    QList<CheckSource *> sources;
    for (const Planned &p : plan(rdap, whoisHost, whoisPort))
        sources.append(p.bases.isEmpty() ? static_cast<CheckSource *>(new WhoisSource(p.info, whoisHost, whoisPort, clock, parent))
                                         : new RdapSource(p.info, p.bases, clock, parent));
    for (CheckSource *source : std::as_const(sources))
        source->setRecord(&SourceRecord::shared());
    return sources;
}

} // namespace Registries
