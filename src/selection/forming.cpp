#include "selection/forming.h"

#include "common/name_list.h"


namespace Forming {
namespace {

bool anyZone(const Zones::Marks &zones)
{
    for (bool marked : zones)
        if (marked)
            return true;
    return false;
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

Result formNames(const Input &in)
{
    Result result;
    if (!anyZone(in.zones))
        return result;
    if (in.key1.isEmpty() && in.key2.isEmpty()) {
        result.outcome = Outcome::MissingKeywords;
        return result;
    }

    const QStringList &suffixes = Zones::suffixes();
    if (in.method == Standard) {
        for (int z = 0; z < Zones::kCount; ++z) {
            if (!in.zones[size_t(z)])
                continue;
            if (in.key2.isEmpty()) {
                result.names.append(in.key1 + suffixes.at(z));
            } else {
                result.names.append(in.key1 + in.key2 + suffixes.at(z));
                result.names.append(in.key2 + in.key1 + suffixes.at(z));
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
    result.names.reserve(in.baseWords.size() * Zones::kCount * 2);
    for (const QString &word : in.baseWords) {
        const qsizetype combined = word.size() + in.key1.size();
        bool fits = true;
        if (limit.set)
            fits = in.method == BeforeAndAfter ? combined < limit.value : combined <= limit.value;
        if (!fits)
            continue;
        for (int z = 0; z < Zones::kCount; ++z) {
            if (!in.zones[size_t(z)])
                continue;
            const QString &suffix = suffixes.at(z);
            if (in.method == BeforeAndAfter || in.method == Before)
                result.names.append(word + in.key1 + suffix);
            if (in.method == BeforeAndAfter || in.method == After)
                result.names.append(in.key1 + word + suffix);
        }
    }
    result.outcome = Outcome::Formed;
    result.tooLong = NameList::dropOverlong(result.names);
    return result;
}

int appendToList(QStringList &list, const QStringList &formed)
{
    list.append(formed);
    NameList::removeDuplicates(list);
    return NameList::applyCap(list);
}

} // namespace Forming
