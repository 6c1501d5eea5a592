#include "checking/classification.h"

#include "common/name_list.h"

using namespace Qt::StringLiterals;

namespace Classification {

QString unreachableMarker()
{
    return u"Сервер не найден"_s;
}

Marks findMarks(QStringView page, QStringView takenMarker, QStringView freeMarker)
{
    auto holds = [page](QStringView marker) {
        return !marker.isEmpty() && page.contains(marker, Qt::CaseSensitive);
    };
    return {holds(takenMarker), holds(freeMarker), holds(unreachableMarker())};
}

Effect apply(const Marks &marks, const QString &candidate, bool selected, int interval, Lists &lists)
{
    Effect effect;
    effect.interval = interval;
    QString current = selected ? candidate : QString();

    if (marks.unreachable) {
        lists.failed.append(current);
        effect.failedChanged = true;
        if (interval < 2000)
            effect.interval = interval + 1000;
    }
    if (marks.taken) {
        lists.taken.append(current);
        effect.takenChanged = true;
        if (selected)
            effect.removeCandidate = true;
        // Taken out of the list, nothing is selected any more.
        selected = false;
        current.clear();
    }
    if (marks.free) {
        lists.free.append(current);
        effect.freeChanged = true;
        if (selected)
            effect.removeCandidate = true;
    }

    if (NameList::removeDuplicates(lists.taken) > 0)
        effect.takenChanged = true;
    if (NameList::removeDuplicates(lists.free) > 0)
        effect.freeChanged = true;
    if (NameList::sweepBlanks(lists.taken) > 0)
        effect.takenChanged = true;
    if (NameList::sweepBlanks(lists.free) > 0)
        effect.freeChanged = true;
    if (NameList::sweepBlanks(lists.failed) > 0)
        effect.failedChanged = true;
    return effect;
}

} // namespace Classification
