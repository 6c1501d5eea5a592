#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// Dates and moments as registries write them, read as the registry's own day.
namespace WrittenDates {

// .ru, .su and .рф (zones in ASCII with their dot) keep their dates in
// Moscow's time, and a name whose paid term is over there is on its way out.
bool moscowZone(const QString &zone);

// The day a date or a moment names: a moment with its zone given is Moscow's
// day at .ru, .su and .рф and the day as written elsewhere; a date, or a
// moment without a zone, is the day as written. Null when it does not read.
QDate day(QStringView text, const QString &zone);

} // namespace WrittenDates
