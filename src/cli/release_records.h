#pragma once

#include "cli/options.h"
#include "cli/printer.h"

#include <QHash>
#include <QList>
#include <QStringList>

class CheckEngine;

namespace CheckCommand {

// The records of a check, as the dates of taken names ask: a taken name's
// record waits for the registry's answer about its dates when they are
// asked for; with --frees-within only names on their way out within those
// days (and with --include-renewable those that free if not renewed) are
// printed, by date, once the check is over.
class ReleaseRecords
{
public:
    ReleaseRecords(const CheckEngine &engine, Printer &printer, const Options &options);

    // A name's record: printed now, or kept for its dates or for the choice.
    void give(const Record &record);
    // The dates of a name came in (empty: the registry's answer held none).
    void datesIn(const QString &name, const NameDates &dates);
    // The check is over or stopped: every record kept goes out with what is
    // known of its dates, and the names chosen by date.
    void finish();

private:
    void out(const Record &record);
    bool chosen(const Record &record) const;

    const CheckEngine &m_engine;
    Printer &m_printer;
    bool m_wantDates;
    std::optional<int> m_within;
    bool m_renewable;
    QDate m_today;
    QHash<QString, Record> m_waiting;
    QStringList m_order; // of the records waiting
    QList<Record> m_chosen;
};

} // namespace CheckCommand
