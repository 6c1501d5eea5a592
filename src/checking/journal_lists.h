#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

// The lists a run journal keeps, packed for the database: a list of names as
// Qt's data streams write it (what journals have always held), and the runs
// that filed them beside it. Reading never trusts a count the bytes can't
// hold: a damaged or crafted journal is refused, not believed.
namespace JournalLists {

QByteArray pack(const QStringList &names);
std::optional<QStringList> unpackNames(const QByteArray &bytes);

QByteArray pack(const QList<qint64> &runs);
std::optional<QList<qint64>> unpackRuns(const QByteArray &bytes);

// Run numbers as a list for SQL's IN (...), never empty.
QString idList(const QSet<qint64> &ids);

} // namespace JournalLists
