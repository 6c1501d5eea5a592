#include "cli/release_records.h"

#include "checking/check_engine.h"

#include <algorithm>

namespace CheckCommand {

ReleaseRecords::ReleaseRecords(const CheckEngine &engine, Printer &printer, const Options &options)
    : m_engine(engine)
    , m_printer(printer)
    , m_wantDates(options.dates || options.freesWithin)
    , m_within(options.freesWithin)
    , m_renewable(options.includeRenewable)
    , m_today(QDate::currentDate())
{
}

void ReleaseRecords::give(const Record &record)
{
    const bool taken = record.outcome && *record.outcome == Classification::Outcome::Taken;
    if (m_wantDates && taken && record.dates.isEmpty() && m_engine.datesPending(record.name)
        && !m_waiting.contains(record.name)) {
        m_waiting.insert(record.name, record);
        m_order.append(record.name);
        return;
    }
    out(record);
}

void ReleaseRecords::datesIn(const QString &name, const NameDates &dates)
{
    const auto found = m_waiting.find(name);
    if (found == m_waiting.end())
        return;
    Record record = *found;
    m_waiting.erase(found);
    m_order.removeOne(name);
    if (!dates.isEmpty())
        record.dates = dates;
    out(record);
}

void ReleaseRecords::finish()
{
    const QStringList order = m_order;

    for (const QString &name : order)
        datesIn(name, m_engine.datesOf(name));
    if (!m_within)
        return;
    // By date; names freeing on one day in the order they were checked.
    std::stable_sort(m_chosen.begin(), m_chosen.end(), [this](const Record &a, const Record &b) {
        return a.dates.release(m_today).date < b.dates.release(m_today).date;
    });
    for (const Record &record : std::as_const(m_chosen))
        m_printer.print(record);
    m_chosen.clear();
}

bool ReleaseRecords::chosen(const Record &record) const
{
    if (!record.outcome || *record.outcome != Classification::Outcome::Taken)
        return false;
    if (record.dates.leavingWithin(m_today, *m_within))
        return true;
    const NameDates::Release r = record.dates.release(m_today);
    return m_renewable && r.kind == NameDates::Kind::Renewable && m_today.daysTo(r.date) <= *m_within;
}

void ReleaseRecords::out(const Record &record)
{
    if (!m_within)
        m_printer.print(record);
    else if (chosen(record))
        m_chosen.append(record);
}

} // namespace CheckCommand
