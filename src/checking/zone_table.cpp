#include "checking/zone_table.h"

#include "checking/source_record.h"
#include "common/constants.h"
#include "common/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kLargestFile = 16 * 1024 * 1024;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kLargestFile);
}

QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &item : value.toArray())
        if (item.isString() && !item.toString().isEmpty())
            out.append(item.toString());
    return out;
}

bool isAsciiZone(QStringView zone)
{
    for (QChar c : zone)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'))
            return false;
    return zone.size() > 1;
}

ZoneTable::WhoisServer serverFrom(const QString &host, const QJsonObject &o)
{
    ZoneTable::WhoisServer s;
    s.host = host;
    if (const QString query = o.value(u"query"_s).toString(); query.contains(u"%s"_s))
        s.query = query.toLatin1();
    if (const QString encoding = o.value(u"encoding"_s).toString(); !encoding.isEmpty())
        s.encoding = encoding.toLatin1();
    s.perMinute = std::max(0.0, o.value(u"perMinute"_s).toDouble());
    s.free = strings(o.value(u"free"_s));
    s.nameKeys = strings(o.value(u"nameKeys"_s));
    s.nameForms = strings(o.value(u"nameForms"_s));
    if (s.nameForms.isEmpty())
        s.nameForms = {u"colon"_s};
    s.limit = strings(o.value(u"limit"_s));
    s.refused = strings(o.value(u"refused"_s));
    s.freeFirst = o.value(u"freeFirst"_s).toBool();
    s.unicodeQuery = o.value(u"unicodeQuery"_s).toBool();
    return s;
}

} // namespace

QHash<QString, QString> ZoneTable::parseBootstrap(const QByteArray &json)
{
    QHash<QString, QString> found;
    const QJsonArray services = QJsonDocument::fromJson(json).object().value(u"services"_s).toArray();
    for (const QJsonValue &service : services) {
        const QJsonArray pair = service.toArray();
        if (pair.size() < 2)
            continue;
        QString base;
        for (const QJsonValue &address : pair.at(1).toArray()) {
            const QUrl url(address.toString());
            if (url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty()) {
                base = address.toString();
                break;
            }
        }
        if (base.isEmpty())
            continue;
        if (!base.endsWith(u'/'))
            base += u'/';
        for (const QJsonValue &zone : pair.at(0).toArray()) {
            const QString ace = u'.' + zone.toString().toLower();
            if (isAsciiZone(ace))
                found.insert(ace, base);
        }
    }
    return found;
}

ZoneTable ZoneTable::parse(const Files &files)
{
    ZoneTable table;
    const QJsonObject zones = QJsonDocument::fromJson(files.zones).object().value(u"zones"_s).toObject();
    for (auto it = zones.constBegin(); it != zones.constEnd(); ++it) {
        const QJsonObject o = it.value().toObject();
        Zone zone;
        zone.ace = u'.' + it.key().toLower();
        if (!isAsciiZone(zone.ace))
            continue;
        zone.idn = zone.ace.startsWith(u".xn--"_s);
        const QString unicode = o.value(u"unicode"_s).toString();
        zone.unicode = zone.idn && !unicode.isEmpty() ? u'.' + unicode : zone.ace;
        zone.letters = o.value(u"idn"_s).toString();
        zone.whois = o.value(u"whois"_s).toString().toLower();
        zone.knownTaken = strings(o.value(u"taken"_s));
        table.setZone(zone);
    }
    const QJsonObject servers = QJsonDocument::fromJson(files.whoisReplies).object().value(u"servers"_s).toObject();
    for (auto it = servers.constBegin(); it != servers.constEnd(); ++it)
        table.setWhoisServer(serverFrom(it.key().toLower(), it.value().toObject()));

    QList<QByteArray> bootstraps{files.rdapSnapshot};
    bootstraps += files.newerBootstraps;
    for (const QByteArray &json : std::as_const(bootstraps)) {
        const QHash<QString, QString> bases = parseBootstrap(json);
        for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
            Zone zone = table.m_zones.value(it.key());
            if (zone.ace.isEmpty()) {
                // A zone opened since the snapshot: known by its RDAP alone.
                zone.ace = zone.unicode = it.key();
                zone.idn = zone.ace.startsWith(u".xn--"_s);
            }
            zone.rdap = it.value();
            table.setZone(zone);
        }
    }
    return table;
}

QString ZoneTable::downloadedPath()
{
    return QFileInfo(SourceRecord::sharedPath()).absolutePath() + u"/rdap-dns.json"_s;
}

const ZoneTable &ZoneTable::shared()
{
    static const ZoneTable table = [] {
        Files files;
        files.zones = readFile(u":/zones/zones.json"_s);
        files.rdapSnapshot = readFile(u":/zones/rdap-dns.json"_s);
        files.whoisReplies = readFile(u":/zones/whois-replies.json"_s);
        // Our own addresses of the seven zones are newer than the snapshot.
        files.newerBootstraps.append(QString::fromUtf16(Outside::kRdapBootstrap).toUtf8());
        files.newerBootstraps.append(readFile(downloadedPath()));
        files.newerBootstraps.append(readFile(Paths::inProgram(u"/dns.json"_s)));
        ZoneTable parsed = parse(files);
        // The names the program always proved the seven zones with come first.
        for (const auto &[suffix, names] : Outside::kKnownTakenByZone) {
            Zone zone = parsed.m_zones.value(QString::fromUtf16(suffix));
            if (zone.ace.isEmpty())
                continue;
            QStringList known = QString::fromUtf16(names).split(u' ');
            for (const QString &name : std::as_const(zone.knownTaken))
                if (!known.contains(name))
                    known.append(name);
            zone.knownTaken = known;
            parsed.setZone(zone);
        }
        return parsed;
    }();
    return table;
}

const ZoneTable::Zone *ZoneTable::zone(const QString &ace) const
{
    const auto it = m_zones.constFind(ace);
    return it == m_zones.cend() ? nullptr : &*it;
}

const ZoneTable::Zone *ZoneTable::find(QStringView suffix) const
{
    QString key = suffix.trimmed().toString().toLower();
    if (!key.startsWith(u'.'))
        key.prepend(u'.');
    if (const Zone *z = zone(key))
        return z;
    return zone(m_byUnicode.value(key));
}

QStringList ZoneTable::zones() const
{
    QStringList all = m_zones.keys();
    all.sort();
    return all;
}

QStringList ZoneTable::parseList(const QString &text, QString *unknown) const
{
    QStringList out;
    static const QRegularExpression separators(u"[,;\\s]+"_s);
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
        const Zone *z = find(word);
        if (!z) {
            if (unknown)
                *unknown = word.left(64);
            return {};
        }
        if (!out.contains(z->ace))
            out.append(z->ace);
    }
    return out;
}

const ZoneTable::WhoisServer *ZoneTable::whoisServer(const QString &host) const
{
    const auto it = m_servers.constFind(host);
    return it == m_servers.cend() ? nullptr : &*it;
}

ZoneTable::Service ZoneTable::serviceOf(const Zone &zone) const
{
    if (!zone.rdap.isEmpty())
        return Service::Rdap;
    if (zone.whois.isEmpty())
        return Service::None;
    return whoisServer(zone.whois) ? Service::Whois : Service::UnknownReplies;
}

QString ZoneTable::unservedReason(Service service)
{
    switch (service) {
    case Service::UnknownReplies: return u"реестр зоны не поддерживается"_s;
    case Service::None: return u"у реестра зоны нет службы RDAP или WHOIS"_s;
    default: return {};
    }
}

bool ZoneTable::isNewGeneric(const Zone &zone)
{
    // The generic zones opened before 2013, and the country zones (two
    // letters, or an IDN country zone, which has no RDAP of ICANN's kind).
    static const QStringList older{u".com"_s,  u".net"_s,  u".org"_s,    u".info"_s,   u".biz"_s,
                                   u".name"_s, u".pro"_s,  u".mobi"_s,   u".asia"_s,   u".tel"_s,
                                   u".travel"_s, u".jobs"_s, u".cat"_s,  u".aero"_s,   u".coop"_s,
                                   u".museum"_s, u".xxx"_s, u".post"_s,  u".edu"_s,    u".gov"_s,
                                   u".mil"_s,  u".int"_s,  u".arpa"_s};
    if (zone.ace.size() <= 3 || older.contains(zone.ace))
        return false;
    return !zone.idn || !zone.rdap.isEmpty();
}

void ZoneTable::setZone(const Zone &zone)
{
    m_zones.insert(zone.ace, zone);
    if (zone.unicode != zone.ace)
        m_byUnicode.insert(zone.unicode, zone.ace);
}

void ZoneTable::setWhoisServer(const WhoisServer &server)
{
    m_servers.insert(server.host, server);
}
