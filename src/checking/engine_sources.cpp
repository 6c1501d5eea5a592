// The engine's sources: those it is given, those the maker makes for the
// zones of a run, and which of them may answer for a name.
#include "checking/check_engine.h"

#include "checking/domain_name.h"
#include "checking/page_source.h"
#include "checking/registries.h"
#include "checking/zone_table.h"

using namespace Qt::StringLiterals;
using Role = CheckSource::Role;

void CheckEngine::setSources(const QList<CheckSource *> &sources)
{
    for (CheckSource *source : std::as_const(m_sources))
        if (source)
            disconnect(source, nullptr, this, nullptr);
    m_sources.clear();
    for (CheckSource *source : sources + m_made)
        attach(source);
}

void CheckEngine::setSourceMaker(SourceMaker *maker)
{
    if (maker == m_maker)
        return;
    for (CheckSource *source : std::as_const(m_made)) {
        disconnect(source, nullptr, this, nullptr);
        m_sources.removeAll(source);
    }
    m_made.clear();
    m_maker = maker;
}

void CheckEngine::attach(CheckSource *source)
{
    m_sources.append(source);
    connect(source, &CheckSource::answered, this, [this, source](quint64 id, const QString &, const Answer &a) {
        answered(source, id, a);
    });
    connect(source, &CheckSource::wentOutOfService, this,
            [this, source](const QString &reason) { sourceOut(source, reason); });
    connect(source, &CheckSource::zoneWentOut, this,
            [this, source](const QString &, const QString &reason) { sourceOut(source, reason); });
    if (auto *page = qobject_cast<PageSource *>(source))
        connect(page, &PageSource::pageRead, this, [this](const QString &markup) {
            m_lastMarkup = markup;
            emit pageRead();
        });
    connect(source, &QObject::destroyed, this, [this, source] {
        m_sources.removeAll(source);
        m_made.removeAll(source);
    });
}

void CheckEngine::makeSourcesForRun()
{
    if (!m_maker || m_run.mode == CheckSettings::PageOnly)
        return;
    QStringList zones;
    for (const Track &track : std::as_const(m_tracks))
        if (track.invalid.isEmpty()) {
            const QString zone = DomainName::zoneOf(track.ace);
            if (!zones.contains(zone))
                zones.append(zone);
        }
    for (CheckSource *source : m_maker->sourcesFor(zones)) {
        m_made.append(source);
        attach(source);
    }
}

// Why the registrar pages can't answer for a name: they serve the seven
// zones and .рф alone. Empty when they can.
QString CheckEngine::pagesSkip(const QString &ace) const
{
    bool pages = false;
    for (CheckSource *source : m_sources) {
        if (source->role() != Role::Page)
            continue;
        pages = true;
        if (source->serves(ace))
            return {};
    }
    if (!pages)
        return {};
    const ZoneTable::Zone *zone = ZoneTable::shared().zone(DomainName::zoneOf(ace));
    return u"страницы регистраторов не обслуживают зону %1"_s.arg(zone ? zone->unicode : DomainName::zoneOf(ace));
}
