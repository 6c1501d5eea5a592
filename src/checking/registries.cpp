#include "checking/registries.h"

#include "checking/check_settings.h"
#include "checking/dns_source.h"
#include "checking/domain_name.h"
#include "checking/registry_source.h"
#include "checking/source_record.h"
#include "common/constants.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

using Service = ZoneTable::Service;

// The pace an RDAP host without a published limit is asked at, and a WHOIS
// server's.
constexpr double kRdapPerSecond = 1;
constexpr double kWhoisPerMinute = 10;

QString hostOf(const QString &base)
{
    const QUrl url(base);
    return url.host().toLower() + (url.port() > 0 ? u":%1"_s.arg(url.port()) : QString());
}

// The hosts the program always asked, at two questions a second.
bool isOurRdapHost(const QString &host)
{
    for (const auto &[zone, base] : ZoneTable::parseBootstrap(QString::fromUtf16(Outside::kRdapBootstrap).toUtf8()).asKeyValueRange())
        if (hostOf(base) == host)
            return true;
    return false;
}

QString shownZones(const ZoneTable &table, const QStringList &zones)
{
    constexpr qsizetype kShown = 5;
    QStringList shown;
    for (qsizetype i = 0; i < zones.size() && i < kShown; ++i)
        shown.append(table.zone(zones[i])->unicode.mid(1));
    QString text = shown.join(u", "_s);
    if (zones.size() > kShown)
        text += u" и ещё %1"_s.arg(zones.size() - kShown);
    return text;
}

struct Planned
{
    CheckSource::Info info;
    QHash<QString, QString> bases; // RDAP: the address of each zone; none: WHOIS
    QString whoisServer;
};

// The source that answers for `zone`, with every zone of the table it serves.
Planned planFor(const ZoneTable &table, const QString &zone)
{
    static const QStringList order = DomainName::rowZones();
    const auto before = [](const QString &a, const QString &b) {
        const qsizetype i = order.indexOf(a), j = order.indexOf(b);
        if (i != j)
            return (i < 0 ? order.size() : i) < (j < 0 ? order.size() : j);
        return a < b;
    };
    const ZoneTable::Zone &z = *table.zone(zone);
    Planned p;
    CheckSource::Info &info = p.info;
    QStringList zones;
    if (table.serviceOf(z) == Service::Rdap) {
        const QString host = hostOf(z.rdap);
        for (const QString &other : table.zones()) {
            const ZoneTable::Zone &o = *table.zone(other);
            if (!o.rdap.isEmpty() && hostOf(o.rdap) == host) {
                zones.append(other);
                p.bases.insert(other, o.rdap);
            }
        }
        std::sort(zones.begin(), zones.end(), before);
        info.id = u"rdap-"_s + host;
        info.title = u"RDAP %1 (%2)"_s.arg(host, shownZones(table, zones));
        const double perSecond = isOurRdapHost(host) ? 2 : kRdapPerSecond;
        info.publishedPerSecond = info.defaultPerSecond = perSecond;
        info.publishedLimit = isOurRdapHost(host) ? u"RDAP: до 2 запросов в секунду, по одному"_s
                                                  : u"RDAP: предел не опубликован, не чаще запроса в секунду, по одному"_s;
        info.address = z.rdap;
        info.paceHost = u"rdap:"_s + host;
    } else {
        const ZoneTable::WhoisServer &server = *table.whoisServer(z.whois);
        for (const QString &other : table.zones()) {
            const ZoneTable::Zone &o = *table.zone(other);
            if (o.whois == z.whois && table.serviceOf(o) == Service::Whois)
                zones.append(other);
        }
        std::sort(zones.begin(), zones.end(), before);
        p.whoisServer = z.whois;
        info.id = u"whois-"_s + z.whois;
        info.title = u"WHOIS %1 (%2)"_s.arg(z.whois, shownZones(table, zones));
        info.address = u"%1:%2"_s.arg(z.whois).arg(Outside::kWhoisPort);
        if (server.perMinute > 0) {
            info.publishedPerSecond = server.perMinute / 60;
            // A little under the limit, which other tools of the same address share.
            info.defaultPerSecond = server.perMinute >= 6 ? std::floor(server.perMinute * 5 / 6) / 60 : info.publishedPerSecond;
            info.publishedLimit = u"WHOIS: не больше %1 запросов в минуту с адреса, по одному"_s.arg(server.perMinute);
        } else {
            info.publishedPerSecond = info.defaultPerSecond = kWhoisPerMinute / 60;
            info.publishedLimit = u"WHOIS: предел не опубликован, не больше %1 запросов в минуту, по одному"_s.arg(kWhoisPerMinute);
        }
        info.paceHost = u"whois:"_s + z.whois;
    }
    info.zones = zones;
    for (const QString &each : std::as_const(zones)) {
        QStringList known = table.zone(each)->knownTaken;
        // The registry's own name comes first where the zone has one.
        const QString nic = u"nic"_s + each;
        if (!known.contains(nic) && !table.zone(each)->idn)
            known.append(nic);
        info.knownTakenByZone.insert(each, known);
    }
    info.deadlineMs = 15000;
    info.holdsFree = true;
    return p;
}

} // namespace

RegistrySet::RegistrySet(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

RegistrySet::RegistrySet(ZoneTable table, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_own(std::move(table))
    , m_clock(clock)
{
}

void RegistrySet::redirectWhois(const QString &server, const QString &host, quint16 port)
{
    m_whoisAt.insert(server, {host, port});
}

QList<CheckSource *> RegistrySet::sourcesFor(const QStringList &zones)
{
    const ZoneTable &zoneTable = table();
    QList<CheckSource *> made;
    for (const QString &zone : zones) {
        const ZoneTable::Zone *z = zoneTable.zone(zone);
        if (!z || m_covered.contains(zone) || zoneTable.serviceOf(*z) == Service::UnknownReplies
            || zoneTable.serviceOf(*z) == Service::None)
            continue;
        Planned p = planFor(zoneTable, zone);
        for (const QString &covered : std::as_const(p.info.zones))
            m_covered.insert(covered, p.info.id);
        if (m_made.contains(p.info.id))
            continue;
        CheckSource *source = nullptr;
        if (p.bases.isEmpty()) {
            const auto at = m_whoisAt.value(p.whoisServer, m_whoisAt.value(QString(), {p.whoisServer, Outside::kWhoisPort}));
            source = new WhoisSource(p.info, *zoneTable.whoisServer(p.whoisServer), at.first, at.second, m_clock, parent());
        } else {
            auto *rdap = new RdapSource(p.info, p.bases, m_clock, parent());
            QStringList priced;
            for (const QString &each : std::as_const(p.info.zones))
                if (ZoneTable::isNewGeneric(*zoneTable.zone(each)))
                    priced.append(each);
            rdap->setPricedZones(priced);
            source = rdap;
        }
        source->setRecord(&SourceRecord::shared());
        m_made.insert(p.info.id, source);
        connect(source, &QObject::destroyed, this, [this, id = p.info.id] {
            m_made.remove(id);
            m_covered.removeIf([&id](QHash<QString, QString>::iterator it) { return it.value() == id; });
        });
        made.append(source);
    }
    return made;
}

QString RegistrySet::whyUnserved(const QString &zone) const
{
    const ZoneTable::Zone *z = table().zone(zone);
    return z ? ZoneTable::unservedReason(table().serviceOf(*z)) : QString();
}

QList<CheckSource::Info> RegistrySet::infos(const ZoneTable &table, const QStringList &zones)
{
    QList<CheckSource::Info> out;
    QStringList ids;
    for (const QString &zone : zones) {
        const ZoneTable::Zone *z = table.zone(zone);
        if (!z || table.serviceOf(*z) == Service::UnknownReplies || table.serviceOf(*z) == Service::None)
            continue;
        const Planned p = planFor(table, zone);
        if (ids.contains(p.info.id))
            continue;
        ids.append(p.info.id);
        out.append(p.info);
    }
    return out;
}

namespace Registries {

QList<CheckSource *> make(Clock &clock, QObject *parent)
{
    QList<CheckSource *> sources{new DnsSource(clock, parent)};
    sources.first()->setRecord(&SourceRecord::shared());
    return sources;
}

RegistrySet *makeSet(Clock &clock, QObject *parent)
{
    return new RegistrySet(clock, parent);
}

QStringList usedZones()
{
    QStringList zones = DomainName::rowZones();
    for (const QString &zone : CheckSettings::load().otherZones)
        if (!zones.contains(zone))
            zones.append(zone);
    return zones;
}

QList<CheckSource::Info> infos(const QStringList &zones)
{
    return RegistrySet::infos(ZoneTable::shared(), zones);
}

QList<CheckSource *> make(const QHash<QString, QString> &rdap, const QString &whoisHost, quint16 whoisPort,
                          Clock &clock, QObject *parent)
{
    ZoneTable table;
    for (const QString &ace : DomainName::rowZones()) {
        ZoneTable::Zone zone = *ZoneTable::shared().zone(ace);
        zone.rdap = rdap.value(ace);
        table.setZone(zone);
    }
    table.setWhoisServer(*ZoneTable::shared().whoisServer(QString::fromUtf16(Outside::kRuWhoisHost)));
    auto *set = new RegistrySet(table, clock, parent);
    set->redirectWhois(QString(), whoisHost, whoisPort);
    return set->sourcesFor(DomainName::rowZones());
}

} // namespace Registries

#include "moc_registries.cpp"
