#include "common/name_list.h"

#include <QHash>

#include <vector>

namespace NameList {

bool isBlank(const QString &entry)
{
    return entry.isEmpty() || (entry.size() == 1 && entry.at(0) == u' ');
}

int removeDuplicates(QStringList &list)
{
    const qsizetype n = list.size();
    if (n < 2)
        return 0;

    std::vector<QString> keys;
    keys.reserve(size_t(n));
    for (const QString &entry : std::as_const(list))
        keys.push_back(entry.toCaseFolded());

    // Where each text was seen last; the first entry's text is not tracked,
    // since every later copy of it goes.
    QHash<QString, qsizetype> last;
    last.reserve(n);
    const QString &firstKey = keys[0];
    qsizetype removed = 0;
    for (qsizetype i = 1; i < n; ++i) {
        if (keys[size_t(i)] == firstKey) {
            ++removed;
            continue;
        }
        auto it = last.find(keys[size_t(i)]);
        if (it == last.end()) {
            last.insert(keys[size_t(i)], i);
        } else {
            it.value() = i;
            ++removed;
        }
    }
    if (removed == 0)
        return 0;

    QStringList kept;
    kept.reserve(n - removed);
    if (!list.at(0).isEmpty())
        kept.append(list.at(0));
    for (qsizetype i = 1; i < n; ++i) {
        const QString &key = keys[size_t(i)];
        if (key == firstKey || list.at(i).isEmpty())
            continue;
        if (last.value(key) == i)
            kept.append(list.at(i));
    }
    const int gone = int(n - kept.size());
    list = std::move(kept);
    return gone;
}

int sweepBlanks(QStringList &list)
{
    return int(list.removeIf(isBlank));
}

int applyCap(QStringList &list, int cap)
{
    if (list.size() <= cap)
        return 0;
    const int over = int(list.size() - cap);
    list.resize(cap);
    return over;
}

} // namespace NameList
