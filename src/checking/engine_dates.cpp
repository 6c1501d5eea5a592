// A taken name's dates: the registry is asked about names it did not
// settle, behind every question that decides something, and what it says
// goes to the journal and the taken list. No answer here changes a verdict.
#include "checking/check_engine.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using Classification::Outcome;
using Role = CheckSource::Role;

void CheckEngine::askDates(const Track &track, const QString &name)
{
    if (!m_inRun || m_run.mode == CheckSettings::PageOnly)
        return;
    bool registryTaken = false, delegated = false;
    for (const VerdictRules::Evidence &e : track.evidence) {
        registryTaken = registryTaken || (e.role == Role::Registry && e.kind == Answer::Taken);
        delegated = delegated || (e.role == Role::Dns && e.kind == Answer::Taken);
    }
    if (registryTaken)
        return; // its dates came with its verdict
    // A name its page called taken gets the registry's word in the journal
    // whatever the setting; any other only when the user wants the dates.
    const bool byPage = !track.evidence.isEmpty() && track.evidence.last().role == Role::Page;
    if (!m_run.askDates && !(byPage && m_run.mode == CheckSettings::PageAndRegistry))
        return;
    askAgain({{name, track.ace, m_journal && m_journal->hasOpenRun() ? m_journal->run() : 0, delegated}});
}

void CheckEngine::askAgain(const QList<DateQuestion> &questions, bool carried)
{
    if (questions.isEmpty())
        return;
    // Carried into a run that asks no registry, or no longer wants the dates: dropped.
    // Said after a run's end only when some are out: the label then holds
    // the run's last word.
    const auto tell = [this] {
        if (m_inRun || !m_notes.isEmpty())
            emit datesLeftChanged(datesLeft());
    };
    if (m_run.mode == CheckSettings::PageOnly || (carried && !m_run.askDates)) {
        tell();
        return;
    }
    for (const DateQuestion &q : questions) {
        CheckSource *registry = pick(VerdictRules::Step::Registry, q.ace);
        if (!registry)
            continue;
        const quint64 question = ++m_lastQuestion;
        m_notes.insert(question, q);
        if (!registry->ask(question, q.ace, true))
            m_notes.remove(question);
    }
    tell();
}

QList<CheckEngine::DateQuestion> CheckEngine::takeDateQuestions()
{
    // In the order they were asked.
    QList<quint64> ids = m_notes.keys();
    std::sort(ids.begin(), ids.end());
    QList<DateQuestion> out;
    for (quint64 id : std::as_const(ids))
        out.append(m_notes.value(id));
    m_notes.clear();
    return out;
}

void CheckEngine::datesAnswered(CheckSource *source, const DateQuestion &question, const Answer &answer)
{
    // A registry calling a delegated name free is not to be trusted on its
    // word: it proves itself again before its next "not registered" counts.
    if (answer.kind == Answer::Free && question.delegated)
        source->recheck();
    if (m_journal && answer.kind != Answer::Unserved && (question.run > 0 || m_journal->hasOpenRun())) {
        RunJournal::Verdict note{question.name, Outcome::Taken, -1, -1, 0, answer.detail,
                                 QDateTime::currentMSecsSinceEpoch(), source->info().title, true};
        note.run = question.run;
        if (answer.kind == Answer::Taken)
            note.dates = answer.dates;
        m_journal->verdict(note);
    }
    if (answer.kind == Answer::Taken && !answer.dates.isEmpty())
        keepDates(question.name, answer.dates);
    else
        emit datesKnown(question.name, {});
    emit datesLeftChanged(datesLeft());
}

void CheckEngine::keepDates(const QString &name, const NameDates &dates)
{
    m_dates.insert(name.toLower(), dates);
    const QDate today = QDate::currentDate();
    model(List::Taken)->setRelease(name, dates.lines(today).join(u'\n'), dates.leavingWithin(today, NameDates::kSoonDays));
    emit datesKnown(name, dates);
}

bool CheckEngine::datesPending(const QString &name) const
{
    for (const DateQuestion &q : m_notes)
        if (q.name == name)
            return true;
    return false;
}

QHash<QString, NameDates> CheckEngine::takenDates() const
{
    // What is kept holds the journal's dates too: those are kept as the lists
    // are read back. Nothing is read again for each refill of a view.
    QHash<QString, NameDates> out;
    for (const QString &name : model(List::Taken)->names())
        if (const auto found = m_dates.constFind(name.toLower()); found != m_dates.cend())
            out.insert(name, *found);
    return out;
}
