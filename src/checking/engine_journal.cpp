#include "checking/check_engine.h"

#include "checking/domain_name.h"
#include "common/name_list.h"

#include <QDateTime>
#include <QSet>

using namespace Qt::StringLiterals;
using Classification::Outcome;

// The run's side of the journal: what it writes there, and a run taken up
// from it.

void CheckEngine::setJournal(RunJournal *journal)
{
    m_journal = journal;
    if (!m_inRun || !m_journal || m_journal->hasOpenRun())
        return;
    // Given during a run: the run as it started, then every verdict since,
    // so taking it up later misses nothing.
    if (m_startState) {
        m_journal->begin(*m_startState);
        for (const RunJournal::Verdict &v : std::as_const(m_unjournalled)) {
            m_journal->verdict(v);
            model(listOf(v.outcome))->setFiledBy(v.name, m_journal->run());
        }
    } else {
        m_journal->begin(state());
    }
    m_startState.reset();
    m_unjournalled.clear();
    m_journal->hold(referencedRuns());
}

CheckEngine::List CheckEngine::listOf(Outcome outcome)
{
    return outcome == Outcome::Taken ? List::Taken : outcome == Outcome::Free ? List::Free : List::Failed;
}

RunJournal::State CheckEngine::state() const
{
    RunJournal::State s;
    s.candidates = names(List::Candidates);
    s.results = m_lists.results();
    // The run that filed each entry, so a later look finds what was said of it.
    const std::pair<List, QHash<QString, qint64> *> lists[] = {
        {List::Taken, &s.takenBy}, {List::Free, &s.freeBy}, {List::Failed, &s.failedBy}};
    for (const auto &[list, filedBy] : lists) {
        const NameListModel *m = model(list);
        for (const QString &name : m->names())
            if (const qint64 run = m->filedBy(name))
                filedBy->insert(name, run);
    }
    return s;
}

QList<qint64> CheckEngine::referencedRuns() const
{
    QSet<qint64> runs;
    for (List list : {List::Taken, List::Free, List::Failed})
        for (qint64 run : model(list)->runs())
            runs.insert(run);
    if (m_journal && m_journal->hasOpenRun())
        runs.insert(m_journal->run());
    return runs.values();
}

void CheckEngine::listsEdited()
{
    m_startState.reset(); // the user changed the lists: a later journal starts from them as they are
    m_unjournalled.clear();
    if (m_journal && m_journal->hasOpenRun())
        m_journal->snapshot(state());
    // What the lists no longer hold, the journal need not keep for them.
    if (m_journal)
        m_journal->hold(referencedRuns());
    if (m_inRun)
        candidatesAdded();
}

std::optional<RunJournal::State> CheckEngine::interruptedRun()
{
    return m_journal ? m_journal->interrupted() : std::nullopt;
}

std::optional<int> CheckEngine::restore(const RunJournal::State &restored)
{
    // Taken up first: a run another copy took up meanwhile is left to it.
    if (m_journal && restored.run > 0 && !m_journal->adopt(restored.run))
        return std::nullopt;
    // A journal is a file like any other: its lists keep every rule a list keeps.
    RunJournal::State s = restored;
    Classification::Lists &r = s.results;
    QStringList free;
    for (const QString &name : std::as_const(r.free))
        if (DomainName::check(name).valid) {
            free.append(name);
        } else {
            r.failed.append(name);
            s.failedBy.insert(name, s.freeBy.value(name));
        }
    r.free = free;
    int leftOut = 0;
    for (QStringList *list : {&s.candidates, &r.taken, &r.free, &r.failed}) {
        leftOut += NameList::dropOverlong(*list);
        leftOut += NameList::applyCap(*list);
    }
    m_lists.restore(s.candidates, r);
    // Each entry keeps the run that filed it, and what that run said of it.
    std::optional<RunJournal::Filed> filed;
    if (m_journal)
        filed.emplace(*m_journal);
    const std::tuple<List, Outcome, const QHash<QString, qint64> *> lists[] = {
        {List::Taken, Outcome::Taken, &s.takenBy}, {List::Free, Outcome::Free, &s.freeBy},
        {List::Failed, Outcome::Failed, &s.failedBy}};
    for (const auto &[list, outcome, filedBy] : lists) {
        NameListModel *m = model(list);
        for (const QString &name : m->names()) {
            const qint64 run = filedBy->value(name);
            m->setFiledBy(name, run);
            if (const RunJournal::Verdict *v = filed ? filed->of(name, outcome, run) : nullptr) {
                m->setTip(name, v->reason.split(u"; "_s).join(u'\n'));
                if (outcome == Outcome::Taken && !v->dates.isEmpty())
                    keepDates(name, v->dates);
            }
        }
    }
    if (m_journal)
        m_journal->hold(referencedRuns());
    return leftOut;
}

void CheckEngine::discardInterrupted(const RunJournal::State &state)
{
    if (m_journal)
        m_journal->discard(state.run);
}

QList<CheckEngine::Filed> CheckEngine::filedEntries() const
{
    QList<Filed> entries;
    std::optional<RunJournal::Filed> said;
    if (m_journal)
        said.emplace(*m_journal);
    for (Outcome outcome : {Outcome::Free, Outcome::Taken, Outcome::Failed}) {
        const NameListModel *m = model(listOf(outcome));
        for (const QString &name : m->names()) {
            const RunJournal::Verdict *v = said ? said->of(name, outcome, m->filedBy(name)) : nullptr;
            // The journal's dates are kept as the lists are read back.
            const NameDates dates = outcome == Outcome::Taken ? m_dates.value(name.toLower()) : NameDates();
            entries.append({name, outcome, v ? std::optional<RunJournal::Verdict>(*v) : std::nullopt, dates});
        }
    }
    return entries;
}
