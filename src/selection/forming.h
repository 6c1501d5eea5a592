#pragma once

#include "common/zones.h"

#include <QString>
#include <QStringList>

// Forming of candidate names from what the selection window holds.
namespace Forming {

enum Method { Standard = 0, BeforeAndAfter = 1, Before = 2, After = 3 };

struct Input
{
    QString key1;
    QString key2;
    int method = Standard;
    Zones::Marks zones{};
    // Zones after the seven, as they are written (".io", ".рус"), in order.
    // Names under a zone of its own letters are formed from the keywords
    // as typed, and only those its letters can write.
    QStringList otherZones;
    QStringList baseWords;
    QString lengthLimit; // empty: no limit
};

enum class Outcome {
    NoZone,          // nothing marked: silently nothing
    MissingKeywords, // both keywords empty
    BadLimit,        // the limit is no whole number in the 16-bit range
    Formed,
};

struct Result
{
    Outcome outcome = Outcome::NoZone;
    QStringList names; // in the order they were formed
    int tooLong = 0;   // names left out for being longer than a domain name can be
};

Result formNames(const Input &input);

// Appends formed names to a list, removes duplicates from the whole list and
// holds it to the list cap. Returns how many names the cap left out.
int appendToList(QStringList &list, const QStringList &formed);

} // namespace Forming
