#include "checking/registries.h"

#include "common/constants.h"
#include "common/paths.h"
#include "common/zones.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace Registries {

QList<Rdap> parseBootstrap(const QByteArray &json)
{
    QList<Rdap> found;
    const QStringList ours = Zones::suffixes();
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
        Rdap rdap{{}, base};
        for (const QJsonValue &zone : pair.at(0).toArray()) {
            const QString suffix = u'.' + zone.toString().toLower();
            if (ours.contains(suffix))
                rdap.zones.append(suffix);
        }
        if (!rdap.zones.isEmpty())
            found.append(rdap);
    }
    return found;
}

QList<Rdap> bootstrap()
{
    QFile newer(Paths::inProgram(u"/dns.json"_s));
    if (newer.open(QIODevice::ReadOnly)) {
        const QList<Rdap> parsed = parseBootstrap(newer.read(16 * 1024 * 1024));
        if (!parsed.isEmpty())
            return parsed;
    }
    return parseBootstrap(QString::fromUtf16(Outside::kRdapBootstrap).toUtf8());
}

QList<RegistrySource *> make(QObject *parent)
{
    return make(bootstrap(), QString::fromUtf16(Outside::kRuWhoisHost), Outside::kWhoisPort, parent);
}

QList<RegistrySource *> make(const QList<Rdap> &rdap, const QString &whoisHost, quint16 whoisPort, QObject *parent)
{
    QList<RegistrySource *> sources;
    // One source per host: the host's limit holds whatever the zone.
    QList<RegistrySource::Info> byHost;
    for (const Rdap &entry : rdap) {
        const QString host = QUrl(entry.base).host();
        auto same = std::find_if(byHost.begin(), byHost.end(),
                                 [&](const RegistrySource::Info &i) { return QUrl(i.address).host() == host; });
        if (same != byHost.end()) {
            same->zones += entry.zones;
            continue;
        }
        RegistrySource::Info info;
        info.id = u"rdap-"_s + host;
        info.address = entry.base;
        info.zones = entry.zones;
        info.publishedPerSecond = 2;
        info.defaultPerSecond = 2;
        info.publishedLimit = u"RDAP: до 2 запросов в секунду, по одному"_s;
        byHost.append(info);
    }
    for (RegistrySource::Info &info : byHost) {
        QStringList shown;
        for (const QString &zone : std::as_const(info.zones))
            shown.append(zone.mid(1));
        info.title = u"RDAP %1 (%2)"_s.arg(QUrl(info.address).host(), shown.join(u", "_s));
        sources.append(new RdapSource(info, parent));
    }
    RegistrySource::Info whois;
    whois.id = u"whois-"_s + whoisHost;
    whois.title = u"WHOIS %1 (ru, su)"_s.arg(whoisHost);
    whois.address = u"%1:%2"_s.arg(whoisHost).arg(whoisPort);
    whois.zones = {u".ru"_s, u".su"_s};
    whois.publishedPerSecond = 30.0 / 60;
    whois.defaultPerSecond = 25.0 / 60;
    whois.publishedLimit = u"WHOIS: не больше 30 запросов в минуту с адреса, по одному"_s;
    sources.append(new WhoisSource(whois, whoisHost, whoisPort, parent));
    return sources;
}

} // namespace Registries
