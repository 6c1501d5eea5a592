#include "checking/registries.h"

#include "checking/check_settings.h"
#include "checking/dns_source.h"
#include "checking/domain_name.h"
#include "checking/registry_source.h"
#include "checking/source_record.h"
#include "common/constants.h"

#include <QSet>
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
    static const QSet<QString> ours = [] {
        QSet<QString> hosts;
        const QHash<QString, QString> bases = ZoneTable::parseBootstrap(QString::fromUtf16(Outside::kRdapBootstrap).toUtf8());
        for (const QString &base : bases)
            hosts.insert(hostOf(base));
        return hosts;
    }();
    return ours.contains(host);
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

// The zone list's order first, then the alphabet: titles and self-checks
// come out the same every time.
bool before(const QString &a, const QString &b)
{
    static const QStringList order = DomainName::rowZones();
    const qsizetype i = order.indexOf(a), j = order.indexOf(b);
    if (i != j)
        return (i < 0 ? order.size() : i) < (j < 0 ? order.size() : j);
    return a < b;
}

} // namespace

// Every source the table makes, each with the zones it answers for: worked
// out in one pass over the zones.
struct RegistryPlan
{
    struct Planned
    {
        CheckSource::Info info;
        QHash<QString, QString> bases; // RDAP: the address of each zone; none: WHOIS
        QString whoisServer;
        QStringList priced;            // its new generic zones
    };
    QList<Planned> sources;
    QHash<QString, qsizetype> byZone;

    explicit RegistryPlan(const ZoneTable &table)
    {
        QHash<QString, qsizetype> byKey; // "rdap:host" or "whois:server"
        for (const QString &zone : table.zones()) {
            const ZoneTable::Zone &z = *table.zone(zone);
            const ZoneTable::Service service = table.serviceOf(z);
            if (service != Service::Rdap && service != Service::Whois)
                continue;
            const QString host = service == Service::Rdap ? hostOf(z.rdap) : z.whois;
            const QString key = (service == Service::Rdap ? u"rdap:"_s : u"whois:"_s) + host;
            auto at = byKey.constFind(key);
            if (at == byKey.cend()) {
                at = byKey.insert(key, sources.size());
                Planned p;
                p.info.paceHost = key;
                p.whoisServer = service == Service::Whois ? z.whois : QString();
                sources.append(p);
            }
            Planned &p = sources[*at];
            p.info.zones.append(zone);
            if (service == Service::Rdap)
                p.bases.insert(zone, z.rdap);
            if (ZoneTable::isNewGeneric(z))
                p.priced.append(zone);
            byZone.insert(zone, *at);
        }
        for (Planned &p : sources)
            describe(table, p);
    }

    const Planned *forZone(const QString &zone) const
    {
        const auto at = byZone.constFind(zone);
        return at == byZone.cend() ? nullptr : &sources[*at];
    }

private:
    static void describe(const ZoneTable &table, Planned &p)
    {
        CheckSource::Info &info = p.info;
        std::sort(info.zones.begin(), info.zones.end(), before);
        const QString &first = info.zones.constFirst();
        if (p.whoisServer.isEmpty()) {
            const QString host = info.paceHost.mid(5);
            info.id = u"rdap-"_s + host;
            info.title = u"RDAP %1 (%2)"_s.arg(host, shownZones(table, info.zones));
            const bool ours = isOurRdapHost(host);
            info.publishedPerSecond = info.defaultPerSecond = ours ? 2 : kRdapPerSecond;
            info.publishedLimit = ours ? u"RDAP: до 2 запросов в секунду, по одному"_s
                                       : u"RDAP: предел не опубликован, не чаще запроса в секунду, по одному"_s;
            info.address = p.bases.value(first);
        } else {
            const ZoneTable::WhoisServer &server = *table.whoisServer(p.whoisServer);
            info.id = u"whois-"_s + p.whoisServer;
            info.title = u"WHOIS %1 (%2)"_s.arg(p.whoisServer, shownZones(table, info.zones));
            info.address = u"%1:%2"_s.arg(p.whoisServer).arg(Outside::kWhoisPort);
            if (server.perMinute > 0) {
                info.publishedPerSecond = server.perMinute / 60;
                // A little under the limit, which other tools of the same address share.
                info.defaultPerSecond = server.perMinute >= 6 ? std::floor(server.perMinute * 5 / 6) / 60
                                                              : info.publishedPerSecond;
                info.publishedLimit = u"WHOIS: не больше %1 запросов в минуту с адреса, по одному"_s.arg(server.perMinute);
            } else {
                info.publishedPerSecond = info.defaultPerSecond = kWhoisPerMinute / 60;
                info.publishedLimit
                    = u"WHOIS: предел не опубликован, не больше %1 запросов в минуту, по одному"_s.arg(kWhoisPerMinute);
            }
        }
        for (const QString &each : std::as_const(info.zones)) {
            QStringList known = table.zone(each)->knownTaken;
            // The registry's own name, where the zone has one, after those of the table.
            const QString nic = u"nic"_s + each;
            if (!known.contains(nic) && !table.zone(each)->idn)
                known.append(nic);
            info.knownTakenByZone.insert(each, known);
        }
        info.deadlineMs = 15000;
        info.holdsFree = true;
    }
};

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

RegistrySet::~RegistrySet() = default;

QList<CheckSource *> RegistrySet::sourcesFor(const QStringList &zones)
{
    const ZoneTable &zoneTable = table();
    if (!m_plan)
        m_plan = std::make_unique<RegistryPlan>(zoneTable);
    QList<CheckSource *> made;
    for (const QString &zone : zones) {
        const RegistryPlan::Planned *p = m_plan->forZone(zone);
        if (!p || m_made.contains(p->info.id))
            continue;
        CheckSource *source = nullptr;
        if (p->bases.isEmpty()) {
            const auto at = m_whoisAt.value(p->whoisServer, m_whoisAt.value(QString(), {p->whoisServer, Outside::kWhoisPort}));
            source = new WhoisSource(p->info, *zoneTable.whoisServer(p->whoisServer), at.first, at.second, m_clock, parent());
        } else {
            auto *rdap = new RdapSource(p->info, p->bases, m_clock, parent());
            rdap->setPricedZones(p->priced);
            source = rdap;
        }
        source->setRecord(&SourceRecord::shared());
        m_made.insert(p->info.id, source);
        connect(source, &QObject::destroyed, this, [this, id = p->info.id] { m_made.remove(id); });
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
    const RegistryPlan plan(table);
    QList<CheckSource::Info> out;
    QSet<QString> ids;
    for (const QString &zone : zones)
        if (const RegistryPlan::Planned *p = plan.forZone(zone); p && !ids.contains(p->info.id)) {
            ids.insert(p->info.id);
            out.append(p->info);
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
