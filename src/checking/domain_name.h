#pragma once

#include <QString>
#include <QStringList>

class ZoneTable;

// The rules a name must meet before any source is asked about it: one label
// under a zone of the zone table, Latin letters, digits and inner hyphens
// (or, under an IDN zone, the letters of its registry's table instead of the
// Latin ones), a label of at most 63 characters and a name of at most 253.
// A name that breaks them can't be registered by anyone, so no answer about
// it may make it free.
namespace DomainName {

struct Check
{
    bool valid = false;
    QString ace;    // the name in ASCII, lower case ("xn--…" for .рф)
    QString zone;   // the zone suffix in ASCII, lower case: ".ru", ".xn--p1ai"
    QString reason; // for an invalid name, in words for the user
};

Check check(QStringView name);                          // by the program's zone table
Check check(QStringView name, const ZoneTable &table);

// The zone of a name in ASCII (`Check::ace`): from its last dot, lower case;
// nothing when it has no dot.
QString zoneOf(QStringView aceName);

// The zones the registrar pages answer for: the seven of the zone list and .рф.
const QStringList &rowZones(); // ".ru" … ".biz", ".xn--p1ai"

// The reason filed beside an invalid name.
QString invalidReason(const QString &detail);

} // namespace DomainName
