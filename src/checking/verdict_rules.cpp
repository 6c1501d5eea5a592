#include "checking/verdict_rules.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace VerdictRules {

namespace {

using Role = CheckSource::Role;

const Evidence *last(const QList<Evidence> &evidence, Role role)
{
    for (auto it = evidence.crbegin(); it != evidence.crend(); ++it)
        if (it->role == role)
            return &*it;
    return nullptr;
}

bool said(const QList<Evidence> &evidence, Role role, Answer::Kind kind)
{
    for (const Evidence &e : evidence)
        if (e.role == role && e.kind == kind)
            return true;
    return false;
}

int failures(const QList<Evidence> &evidence, Role role)
{
    int n = 0;
    for (const Evidence &e : evidence)
        if (e.role == role && (e.kind == Answer::NoProof || e.kind == Answer::Broken))
            ++n;
    return n;
}

Decision verdict(Decision::Kind kind, const QString &reason = {})
{
    Decision d;
    d.kind = kind;
    d.reason = reason;
    return d;
}

Decision ask(Step step)
{
    Decision d;
    d.kind = Decision::Ask;
    d.step = step;
    return d;
}

// What a source said, in words, for a name that stays or fails on it.
QString wordsOf(const Evidence &e)
{
    if (!e.detail.isEmpty())
        return e.detail;
    return e.kind == Answer::Broken ? u"%1: нет ответа"_s.arg(e.source) : u"%1: ответ не доказывает ничего"_s.arg(e.source);
}

QString noSource(const Evidence &e)
{
    return e.detail.isEmpty() ? u"нет источника для этой зоны"_s : u"нет источника: %1"_s.arg(e.detail);
}

// The registry's part: its "not registered" makes the name free.
Decision byRegistry(const QList<Evidence> &evidence)
{
    if (said(evidence, Role::Registry, Answer::Free))
        return verdict(Decision::Free);
    const Evidence *word = last(evidence, Role::Registry);
    if (word && word->kind == Answer::Unserved)
        return verdict(Decision::Stays, u"реестр: "_s + noSource(*word));
    if (word && failures(evidence, Role::Registry) >= kRegistryTries)
        return verdict(Decision::Stays, u"реестр: нет ответа (%1)"_s.arg(wordsOf(*word)));
    return ask(Step::Registry);
}

} // namespace

Decision decide(const Input &input)
{
    const QList<Evidence> &evidence = input.evidence;
    if (!input.invalidReason.isEmpty())
        return verdict(Decision::Failed, input.invalidReason);

    // Registered or delegated is taken, whatever a page said; a page that
    // called such a name free must prove itself again.
    if (said(evidence, Role::Registry, Answer::Taken)) {
        Decision d = verdict(Decision::Taken);
        d.recheckPages = said(evidence, Role::Page, Answer::Free);
        return d;
    }
    if (said(evidence, Role::Dns, Answer::Taken))
        return verdict(Decision::Taken);

    const Evidence *page = last(evidence, Role::Page);
    if (input.mode == CheckSettings::PageOnly) {
        if (!input.pagesSkip.isEmpty())
            return verdict(Decision::Stays, input.pagesSkip);
        if (!page)
            return ask(Step::Page);
        switch (page->kind) {
        case Answer::Taken: return verdict(Decision::Taken);
        case Answer::Free: return verdict(Decision::Free);
        case Answer::Broken: {
            Decision d = verdict(Decision::Failed, wordsOf(*page));
            d.leaves = false;
            return d;
        }
        case Answer::Unserved:
            return input.pagesInService ? ask(Step::Page) : verdict(Decision::Stays, noSource(*page));
        default: return verdict(Decision::Stays, wordsOf(*page));
        }
    }

    // The DNS first: it settles delegated names at once and never frees one.
    if (input.dnsFirst && !last(evidence, Role::Dns))
        return ask(Step::Dns);

    // A zone no registrar page serves is decided by its registry alone.
    if (input.mode == CheckSettings::RegistryOnly || !input.pagesSkip.isEmpty())
        return byRegistry(evidence);

    // The page and the registry.
    if (!page || page->kind == Answer::Unserved)
        return input.pagesInService ? ask(Step::Page) : byRegistry(evidence);
    switch (page->kind) {
    case Answer::Taken: return verdict(Decision::Taken);
    case Answer::Free: return byRegistry(evidence);
    case Answer::Broken: {
        Decision d = verdict(Decision::Failed, wordsOf(*page));
        d.leaves = false;
        return d;
    }
    default: return verdict(Decision::Stays, wordsOf(*page));
    }
}

QString deciders(const QList<Evidence> &evidence)
{
    QStringList names;
    for (const Evidence &e : evidence)
        if ((e.kind == Answer::Taken || e.kind == Answer::Free || e.kind == Answer::Broken) && !names.contains(e.source))
            names.append(e.source);
    return names.join(u" + "_s);
}

NameDates datesOf(const QList<Evidence> &evidence)
{
    for (auto it = evidence.crbegin(); it != evidence.crend(); ++it)
        if (it->role == Role::Registry && it->kind == Answer::Taken)
            return it->dates;
    return {};
}

QString describe(const QList<Evidence> &evidence)
{
    QStringList lines;
    for (const Evidence &e : evidence) {
        const QString when = QDateTime::fromMSecsSinceEpoch(e.at).toString(u"dd.MM.yyyy HH:mm:ss"_s);
        // A source out of service says so in its own name: said once.
        const QString detail = !e.source.isEmpty() && e.detail.startsWith(e.source + u' ')
                                   ? e.detail.mid(e.source.size() + 1)
                                   : e.detail;
        lines.append(u"%1: %2 (%3)"_s.arg(e.source, detail, when));
    }
    return lines.join(u'\n');
}

} // namespace VerdictRules
