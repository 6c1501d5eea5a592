#pragma once

#include <QString>
#include <QStringList>

// Sorting one arrived whois page: which of the current row's markers it
// holds, and what that does to the candidate and the result lists.
namespace Classification {

// The text a browser shows for a server that can't be reached.
QString unreachableMarker();

struct Marks
{
    bool taken = false;
    bool free = false;
    bool unreachable = false;
};

// Exact, case-sensitive searches; an empty marker is found nowhere.
Marks findMarks(QStringView page, QStringView takenMarker, QStringView freeMarker);

struct Lists
{
    QStringList taken;
    QStringList free;
    QStringList failed;
};

struct Effect
{
    bool removeCandidate = false; // the selected candidate leaves the candidate list
    int interval = 0;             // the check timer's interval afterwards
    bool takenChanged = false;
    bool freeChanged = false;
    bool failedChanged = false;
};

// Applies one page to the lists. `candidate` is the selected candidate's text,
// `selected` whether anything is selected at all; `interval` is the check
// timer's interval before the page.
Effect apply(const Marks &marks, const QString &candidate, bool selected, int interval, Lists &lists);

} // namespace Classification
