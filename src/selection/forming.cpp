#include "selection/forming.h"

#include "checking/domain_name.h"
#include "common/name_list.h"
#include "selection/transliteration.h"

#include <QStringBuilder>


namespace Forming {
namespace {

bool anyZone(const Input &in)
{
    for (bool marked : in.zones)
        if (marked)
            return true;
    return !in.otherZones.isEmpty();
}

// Whether a suffix is written in letters other than Latin (".рус").
bool ownLetters(const QString &suffix)
{
    for (QChar c : suffix)
        if (c.unicode() >= 0x80)
            return true;
    return false;
}

// The suffixes names are formed with: the marked ones of the seven, then
// the other zones in Latin letters (or those in their own letters).
QStringList suffixesOf(const Input &in, bool own)
{
    QStringList out;
    if (!own)
        for (int z = 0; z < Zones::kCount; ++z)
            if (in.zones[size_t(z)])
                out.append(Zones::suffixes().at(z));
    for (const QString &zone : in.otherZones)
        if (ownLetters(zone) == own && !out.contains(zone))
            out.append(zone);
    return out;
}

struct Limit
{
    bool valid = true;
    bool set = false;
    int value = 0;
};

// An empty text sets no limit; anything but a 16-bit whole number is invalid.
Limit parseLimit(const QString &text)
{
    Limit limit;
    if (text.isEmpty())
        return limit;
    const short value = text.toShort(&limit.valid);
    limit.set = limit.valid;
    limit.value = value;
    return limit;
}

} // namespace

namespace {

// The method table for keywords as they stand; stops once `room` names are
// formed, as no more could be kept.
Result formLatin(const Input &in, const QStringList &suffixes, qsizetype room)
{
    Result result;
    if (!anyZone(in))
        return result;
    if (in.key1.isEmpty() && in.key2.isEmpty()) {
        result.outcome = Outcome::MissingKeywords;
        return result;
    }

    if (in.method == Standard) {
        for (const QString &suffix : suffixes) {
            if (in.key2.isEmpty()) {
                result.names.append(in.key1 + suffix);
            } else {
                result.names.append(in.key1 + in.key2 + suffix);
                result.names.append(in.key2 + in.key1 + suffix);
            }
        }
        result.outcome = Outcome::Formed;
        result.tooLong = NameList::dropOverlong(result.names);
        return result;
    }

    const Limit limit = parseLimit(in.lengthLimit);
    if (!limit.valid) {
        result.outcome = Outcome::BadLimit;
        return result;
    }
    result.names.reserve(std::min<qsizetype>(in.baseWords.size() * suffixes.size() * 2, room + 16));
    for (const QString &word : in.baseWords) {
        if (result.names.size() >= room)
            break;
        const qsizetype combined = word.size() + in.key1.size();
        bool fits = true;
        if (limit.set)
            fits = in.method == BeforeAndAfter ? combined < limit.value : combined <= limit.value;
        if (!fits)
            continue;
        for (const QString &suffix : suffixes) {
            // Each name built in one piece: one allocation, not one per part.
            if (in.method == BeforeAndAfter || in.method == Before)
                result.names.append(word % in.key1 % suffix);
            if (in.method == BeforeAndAfter || in.method == After)
                result.names.append(in.key1 % word % suffix);
        }
    }
    result.outcome = Outcome::Formed;
    result.tooLong = NameList::dropOverlong(result.names);
    return result;
}

Result formSpelt(const Input &in, const QStringList &suffixes)
{
    // Keywords in Cyrillic are formed in each of their Latin spellings, one
    // after another, the first keyword's spellings leading.
    const QStringList firsts = Transliteration::spellings(in.key1);
    const QStringList seconds = Transliteration::spellings(in.key2);
    if (firsts.size() == 1 && seconds.size() == 1) {
        // One spelling each: still the Latin one ("тест" is "test" in every scheme).
        Input spelt = in;
        spelt.key1 = firsts.constFirst();
        spelt.key2 = seconds.constFirst();
        return formLatin(spelt, suffixes, NameList::kMaxEntries);
    }
    Result all;
    int pairs = 0;
    for (const QString &first : firsts) {
        for (const QString &second : seconds) {
            if (pairs++ == Transliteration::kMaxSpellings || all.names.size() >= NameList::kMaxEntries)
                return all;
            Input spelt = in;
            spelt.key1 = first;
            spelt.key2 = second;
            Result one = formLatin(spelt, suffixes, NameList::kMaxEntries - all.names.size());
            all.outcome = one.outcome;
            if (one.outcome != Outcome::Formed)
                return all;
            all.tooLong += one.tooLong;
            all.names.append(one.names);
            NameList::removeDuplicates(all.names);
        }
    }
    return all;
}

} // namespace

Result formNames(const Input &in)
{
    Result result = formSpelt(in, suffixesOf(in, false));
    const QStringList own = suffixesOf(in, true);
    if (own.isEmpty() || (result.outcome != Outcome::Formed && result.outcome != Outcome::NoZone))
        return result;
    // Under a zone of its own letters, the keywords as typed.
    Result inOwn = formLatin(in, own, NameList::kMaxEntries - result.names.size());
    if (inOwn.outcome != Outcome::Formed)
        return inOwn.outcome == Outcome::NoZone ? result : inOwn;
    for (const QString &name : std::as_const(inOwn.names))
        if (DomainName::check(name).valid)
            result.names.append(name);
    result.outcome = Outcome::Formed;
    result.tooLong += inOwn.tooLong;
    NameList::removeDuplicates(result.names);
    return result;
}

int appendToList(QStringList &list, const QStringList &formed)
{
    // Into an empty list the formed names go as they are, shared, not copied.
    if (list.isEmpty())
        list = formed;
    else
        list.append(formed);
    NameList::removeDuplicates(list);
    return NameList::applyCap(list);
}

} // namespace Forming
