#pragma once

#include "checking/check_settings.h"
#include "checking/check_source.h"

#include <QList>
#include <QString>

// What the sources said about one name, turned into its verdict. One rule
// table, with no state: registered or delegated means taken; free needs the
// registry's "not registered" (and, checking page and registry, the page's
// "free" too); a broken load fails; anything doubtful leaves the name among
// the candidates with its reason.
namespace VerdictRules {

// One thing a source said about a name.
struct Evidence
{
    CheckSource::Role role = CheckSource::Role::Page;
    Answer::Kind kind = Answer::NoProof;
    QString source; // who said it
    QString detail; // what it said
    qint64 at = 0;  // when, in milliseconds since the epoch
    NameDates dates = {}; // a taken name's dates, as a registry gave them
};

enum class Step { Dns, Page, Registry };

struct Input
{
    CheckSettings::Mode mode = CheckSettings::PageAndRegistry;
    bool dnsFirst = false;
    bool pagesInService = true; // some registrar page is still trusted in this run
    QString invalidReason;      // the name breaks the rules of a domain name
    QList<Evidence> evidence;   // oldest first
    QString pagesSkip;          // why no registrar page answers for its zone; empty: they do
};

struct Decision
{
    enum Kind {
        Taken,
        Free,
        Failed,
        Stays, // no proof: the name stays among the candidates, with the reason
        Ask,   // not yet: ask the next source
    };
    Kind kind = Stays;
    Step step = Step::Page; // for Ask
    QString reason;
    bool leaves = true; // a failed name leaves the candidates (a broken load does not)
    bool recheckPages = false; // a page called free what the registry holds
};

// Questions a registry may leave without an answer before the name stays.
inline constexpr int kRegistryTries = 3;

Decision decide(const Input &input);

// The sources whose word settled a name, joined by " + ".
QString deciders(const QList<Evidence> &evidence);

// The dates the last registry that called the name taken gave.
NameDates datesOf(const QList<Evidence> &evidence);

// The evidence in words, one line each, for a tooltip.
QString describe(const QList<Evidence> &evidence);

} // namespace VerdictRules
