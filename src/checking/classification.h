#pragma once

#include "checking/browser.h"

#include <QString>
#include <QStringList>

// What one arrived whois page proves about the name it was loaded for.
namespace Classification {

// The text a browser shows for a server that can't be reached.
QString unreachableMarker();

enum class Outcome {
    Taken,
    Free,
    Failed,   // the server could not be reached, or said so itself
    NoAnswer, // the page proves nothing: the name stays for a later attempt
    Blocked,  // the service limits requests or is down for now: wait, then ask again
};

struct Judgement
{
    Outcome outcome = Outcome::NoAnswer;
    QString reason;             // in words for the user
    int retryAfterSeconds = -1; // for a blocked page, when the server said
};

// Judges a page against the markers of the registrar row it was loaded
// with. Only a whole answer can give a verdict, and only one whose visible
// text names the candidate; a page that holds both markers counts as taken.
Judgement judge(const PageLoad &page, QStringView takenMarker, QStringView freeMarker,
                const QString &candidate);

// A verdict as the lists and the tables word it: "Свободно", "Занято", "Ошибка".
QString statusWord(Outcome outcome);

// Whether a page's visible text says the service is limiting requests, wants
// a captcha, or is down for a while.
bool saysBlocked(QStringView visibleText);

struct Lists
{
    QStringList taken;
    QStringList free;
    QStringList failed;
};

struct Changed
{
    bool taken = false;
    bool free = false;
    bool failed = false;
};

// Files a verdict under the candidate's text, then tidies the lists as after
// every page: duplicates out of the taken and free lists, blanks out of all
// three, so a blank candidate leaves no trace.
Changed file(Outcome outcome, const QString &candidate, Lists &lists);

} // namespace Classification
