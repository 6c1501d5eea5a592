#include "cli/zone_listing.h"

#include "checking/registries.h"
#include "checking/source_record.h"
#include "checking/zone_table.h"
#include "common/safe_text.h"

#include <QDateTime>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace CheckCommand {

QString zoneListing(const ZoneTable &table)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QHash<QString, SourceRecord::Outcome> outcomes = SourceRecord::shared().outcomes(now);
    QString out = u"Зона\tИсточник\tСамопроверка\n"_s;
    const QStringList zones = table.zones();
    // The sources, planned once for all zones.
    QHash<QString, CheckSource::Info> byZone;
    for (const CheckSource::Info &info : RegistrySet::infos(table, zones))
        for (const QString &zone : info.zones)
            byZone.insert(zone, info);
    for (const QString &ace : zones) {
        const ZoneTable::Zone &zone = *table.zone(ace);
        QString shown = zone.unicode.mid(1);
        if (zone.unicode != zone.ace)
            shown += u" (%1)"_s.arg(zone.ace.mid(1));
        const auto info = byZone.constFind(ace);
        QString source, proof;
        if (info == byZone.cend()) {
            source = u"только DNS: "_s + ZoneTable::unservedReason(table.serviceOf(zone));
        } else {
            source = info->id.startsWith(u"rdap-"_s) ? u"RDAP "_s + QUrl(zone.rdap).host()
                                                     : u"WHOIS "_s + zone.whois;
            const SourceRecord::Outcome last = outcomes.value(info->id + u'|' + ace);
            if (last.at == 0)
                proof = u"ещё не проверялся"_s;
            else
                proof = u"%1 %2"_s.arg(last.passed ? u"прошёл"_s : u"не прошёл"_s,
                                       QDateTime::fromMSecsSinceEpoch(last.at).toString(u"dd.MM.yyyy HH:mm"_s));
        }
        out += SafeText::escaped(shown) + u'\t' + SafeText::escaped(source) + u'\t' + proof + u'\n';
    }
    return out;
}

} // namespace CheckCommand
