#pragma once

#include "checking/name_dates.h"
#include "common/text_file.h"
#include "common/zones.h"

#include <QStringList>

#include <optional>

// Name lists in and out of text files: one name per field when read, one per
// line when written.
namespace ListFiles {

// Every name followed by each zone's suffix: the marked ones in table order, then the others.
QStringList withZones(const QStringList &names, const Zones::Choice &zones);

struct Imported
{
    QStringList names; // with the zones added, at most the room there was
    int tooLong = 0;   // fields skipped for being longer than a domain name can be
    int leftOut = 0;   // names (with zones) that did not fit
};

// Reads the names of a list file into `room` places, with each marked zone
// added when `zones` is given. Names stop being kept once the room is full;
// the rest are only counted, so a file of any size reads in little memory.
// Nothing when the file can't be read: `error` says why.
std::optional<Imported> readNames(const QString &path, const Zones::Choice *zones, int room, QString *error);

// Reads the names of files given by name (dropped on a list), one after
// another, into `room` places; tells the user of a file that can't be read,
// and of what was skipped or did not fit.
QStringList readAndTell(const QStringList &paths, const Zones::Choice *zones, int room);
// The same for a file the user is asked for; nothing when the user cancels.
QStringList askAndRead(const Zones::Choice *zones, int room);

// One row of the results table.
struct ResultRow
{
    QString name;
    QString status;  // "Свободно", "Занято", "Ошибка"
    int rating = 0;
    QString checkedAt;
    QString source;
    QString reason;
    // A taken name's dates: ISO dates; the release date marked "примерно"
    // when estimated and ", если не продлят" when it holds only then.
    QString registered = {};
    QString paidTill = {};
    QString frees = {};
    QString state = {};
};

// A row's date columns from what the registry said, as it stands on `today`.
void putDates(ResultRow &row, const NameDates &dates, const QDate &today);

// The results as a table spreadsheets open in columns: UTF-8 with a byte
// order mark, ";" between fields, fields quoted as RFC 4180 says, CR LF after
// every row, the first row naming the columns.
QByteArray csv(const QList<ResultRow> &rows);
// The same table a row at a time, for a stream: the first row, then each row.
QString csvHeader();
QString csvRow(const ResultRow &row);
QString importTitle();

// Writes names one per line. A name with a character the files' code page
// lacks goes in its ASCII form (xn--...), which registrars take and which
// is the same domain name; a name that has no such form is not written over
// anything: false, and `error` names it.
bool writeNames(const QString &path, const QStringList &names, QString *error);

} // namespace ListFiles
