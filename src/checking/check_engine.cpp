#include "checking/check_engine.h"

#include "checking/clock.h"
#include "checking/dns_source.h"
#include "checking/domain_name.h"
#include "checking/page_source.h"
#include "checking/registries.h"
#include "checking/zone_table.h"
#include "common/name_list.h"
#include "common/words.h"

#include <QDateTime>
#include <QItemSelectionModel>

using namespace Qt::StringLiterals;
using Classification::Outcome;
using Role = CheckSource::Role;
using VerdictRules::Decision;
using VerdictRules::Step;

namespace {

Role roleOf(Step step)
{
    switch (step) {
    case Step::Dns: return Role::Dns;
    case Step::Registry: return Role::Registry;
    default: return Role::Page;
    }
}

} // namespace

CheckEngine::CheckEngine(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    // Whatever the user does to the lists during a run goes to the journal.
    connect(&m_lists, &RunLists::editedByUser, this, &CheckEngine::listsEdited);
    connect(&m_status, &RunStatus::captionChanged, this, &CheckEngine::captionChanged);
    connect(&m_status, &RunStatus::progressChanged, this, &CheckEngine::progressChanged);
    connect(&m_status, &RunStatus::labelChanged, this, &CheckEngine::labelChanged);
}

CheckEngine::~CheckEngine()
{
    // Questions about dates end with the engine, unannounced: whoever
    // listens may be going too.
    m_notes.clear();
    abortAll();
}

void CheckEngine::press()
{
    // The run's state is the caption of its button.
    if (m_status.caption() == RunStatus::idleCaption())
        start();
    else if (m_status.caption() == RunStatus::runningCaption())
        stop();
}

void CheckEngine::start()
{
    if (model(List::Candidates)->count() == 0 && m_host)
        m_host->formFromKeyword();
    NameListModel *candidates = model(List::Candidates);
    const int n = candidates->count();
    if (n == 0) {
        emit nothingToCheck();
        return;
    }
    // A full list could show none of the verdicts meant for it: no run starts.
    for (Outcome outcome : {Outcome::Free, Outcome::Taken, Outcome::Failed})
        if (model(listOf(outcome))->count() >= NameList::kMaxEntries) {
            m_status.listFull(listCaption(outcome));
            return;
        }
    // What is saved from here on applies from the next run.
    m_run = m_next;
    // Questions about the dates of earlier runs' names go on in this one.
    const QList<DateQuestion> carried = takeDateQuestions();
    abortAll();
    m_tracks.clear();
    m_done.clear();
    m_runFree = m_runTaken = m_runFailed = 0;
    m_runUndecided.clear();
    QList<NameListModel::Id> ids;
    ids.reserve(n);
    for (int i = 0; i < n; ++i) {
        ids.append(candidates->idAt(i));
        track(ids.last(), candidates->at(i));
    }
    makeSourcesForRun();
    for (CheckSource *source : std::as_const(m_sources)) {
        if (auto *dns = qobject_cast<DnsSource *>(source))
            dns->setResolver(m_run.resolver);
        source->begin();
        if (source->role() != Role::Page)
            source->setPace(m_run.paces.value(source->info().id, source->info().defaultPerSecond));
    }
    pacePages();

    m_status.started(n);
    if (m_run.mode == CheckSettings::PageAndRegistry)
        for (const Track &track : std::as_const(m_tracks))
            if (track.invalid.isEmpty() && !pagesSkip(track.ace).isEmpty()) {
                m_status.notice(u"Зоны вне списка регистратора проверяются только по реестру"_s);
                break;
            }
    m_clock.start();
    m_inRun = true;
    m_stopped = false;
    m_unjournalled.clear();
    m_startState.reset();
    if (m_journal) {
        m_journal->begin(state());
        m_journal->hold(referencedRuns());
        for (qint64 started : m_journal->dropped())
            m_status.notice(u"Прерванный подбор от %1 никто не продолжил за 30 дней: он удалён из журнала"_s.arg(
                QDateTime::fromMSecsSinceEpoch(started).toString(u"dd.MM.yyyy"_s)));
    } else {
        m_startState = state();
    }

    for (NameListModel::Id id : std::as_const(ids)) {
        if (!m_inRun)
            break;
        advance(id);
    }
    // Questions about earlier names' dates, behind this run's own; a run
    // over already (every name answered at once) still has them asked after
    // it, a run stopped drops them.
    if (!m_stopped)
        askAgain(carried, true);
    if (m_inRun && m_run.mode == CheckSettings::RegistryOnly)
        updateLabel();
}

void CheckEngine::abortAll()
{
    for (CheckSource *source : std::as_const(m_sources))
        source->abortAll();
    m_asked.clear();
    if (!m_notes.isEmpty()) {
        m_notes.clear();
        emit datesLeftChanged(0);
    }
}

void CheckEngine::stop()
{
    m_inRun = false;
    m_stopped = true;
    abortAll();
    m_tracks.clear();
    m_clock.stop();
    m_status.stopped();
    if (m_journal)
        m_journal->finish();
}

void CheckEngine::endOfRun()
{
    m_inRun = false;
    // Questions about taken names' dates go on after the run; nothing else does.
    if (m_notes.isEmpty()) {
        abortAll();
    } else {
        m_asked.clear();
        for (CheckSource *source : std::as_const(m_sources))
            if (source->role() == Role::Registry)
                source->abortAllButLater();
            else
                source->abortAll();
    }
    m_clock.stop();
    if (m_journal)
        m_journal->finish();
    m_status.stopped();
    if (!m_notes.isEmpty())
        emit datesLeftChanged(datesLeft());
    // Told before the report takes the screen, while it is still known
    // whether the user was looking.
    emit runFinished(m_runFree, m_runTaken, m_runFailed);
    if (m_host && m_host->reportWanted())
        m_host->makeReport();
    const QString summary = m_status.summary(m_runFree, m_runTaken, m_runFailed, m_runUndecided);
    if (!summary.isEmpty())
        emit summaryReady(summary);
}

void CheckEngine::tick()
{
    if (!m_inRun)
        return;
    updateLabel();
    if (m_tracks.isEmpty())
        endOfRun();
}

bool CheckEngine::pagesInService() const
{
    for (CheckSource *source : m_sources)
        if (source->role() == Role::Page && source->inService())
            return true;
    return false;
}

bool CheckEngine::waiting() const
{
    if (!m_inRun || m_run.mode == CheckSettings::RegistryOnly || !pagesInService())
        return false;
    for (CheckSource *source : m_sources)
        if (source->role() == Role::Page && source->inService() && source->pauseLeft() == 0)
            return false;
    return true;
}

void CheckEngine::updateLabel()
{
    if (!m_inRun)
        return;
    if (waiting()) {
        qint64 shortest = -1;
        for (CheckSource *source : std::as_const(m_sources))
            if (source->role() == Role::Page && source->inService()
                && (shortest < 0 || source->pauseLeft() < shortest))
                shortest = source->pauseLeft();
        m_status.timeLeft(std::max<qint64>(0, shortest), 0, 0, false);
        return;
    }
    if (m_run.mode != CheckSettings::RegistryOnly && pagesInService()) {
        m_status.timeLeft(-1, 0, pending(), false);
        return;
    }
    // Every name still to settle waits for its registry, at that registry's
    // pace: the slowest one says how long the run has left.
    QHash<CheckSource *, int> waitingFor;
    for (const Track &track : std::as_const(m_tracks))
        for (CheckSource *source : std::as_const(m_sources))
            if (source->role() == Role::Registry && source->inService() && source->serves(track.ace)) {
                ++waitingFor[source];
                break;
            }
    double longest = 0;
    for (auto it = waitingFor.cbegin(); it != waitingFor.cend(); ++it) {
        const double pace = it.key()->pace();
        const double seconds = it.key()->pauseLeft() / 1000.0 + (pace > 0 ? it.value() / pace : 0);
        longest = std::max({longest, seconds, it.key()->secondsLeft()});
    }
    m_status.timeLeft(-1, longest, 0, true);
}

void CheckEngine::pacePages()
{
    // The pages go as they always went: one every two ticks, the rows taking turns.
    int pages = 0;
    for (CheckSource *source : std::as_const(m_sources))
        pages += source->role() == Role::Page;
    const double perSecond = 1000.0 / (2.0 * std::max(1, m_clock.interval()) * std::max(1, pages));
    for (CheckSource *source : std::as_const(m_sources))
        if (source->role() == Role::Page)
            source->setPace(perSecond);
}

void CheckEngine::lengthenInterval()
{
    if (m_clock.interval() < 2000)
        m_clock.setInterval(m_clock.interval() + 1000);
    pacePages();
}

void CheckEngine::track(NameListModel::Id id, const QString &name)
{
    Track t;
    t.id = id;
    const DomainName::Check check = DomainName::check(name);
    t.ace = check.valid ? check.ace : name;
    t.invalid = check.reason;
    m_tracks.insert(id, t);
}

CheckSource *CheckEngine::pick(Step step, const QString &ace)
{
    const Role role = roleOf(step);
    QList<CheckSource *> eligible;
    for (CheckSource *source : std::as_const(m_sources))
        if (source->role() == role && source->serves(ace) && source->inServiceFor(ace))
            eligible.append(source);
    if (eligible.isEmpty())
        return nullptr;
    if (role != Role::Page)
        return eligible.first();
    // The registrar pages take turns.
    return eligible.at(m_pageTurn++ % eligible.size());
}

void CheckEngine::advance(NameListModel::Id id)
{
    for (;;) {
        const auto it = m_tracks.find(id);
        if (it == m_tracks.end())
            return;
        VerdictRules::Input input;
        input.mode = m_run.mode;
        input.dnsFirst = m_run.dnsFirst;
        input.pagesInService = pagesInService();
        input.invalidReason = it->invalid;
        input.pagesSkip = it->invalid.isEmpty() ? pagesSkip(it->ace) : QString();
        input.evidence = it->evidence;
        const Decision decision = VerdictRules::decide(input);
        if (decision.kind != Decision::Ask) {
            settle(*it, decision);
            return;
        }
        CheckSource *source = pick(decision.step, it->ace);
        const quint64 question = ++m_lastQuestion;
        if (source) {
            m_asked.insert(question, id);
            if (source->ask(question, it->ace))
                return;
            m_asked.remove(question);
        }
        // No source can take it: that is the answer, and the rules go on from it.
        VerdictRules::Evidence none;
        none.role = roleOf(decision.step);
        none.kind = Answer::Unserved;
        none.source = source ? source->info().title : u"Подбор"_s;
        none.detail = source ? source->outReasonFor(it->ace)
                  : m_maker && none.role == Role::Registry ? m_maker->whyUnserved(DomainName::zoneOf(it->ace))
                                                            : QString();
        none.at = QDateTime::currentMSecsSinceEpoch();
        it->evidence.append(none);
    }
}

void CheckEngine::answered(CheckSource *source, quint64 question, const Answer &answer)
{
    if (const auto note = m_notes.constFind(question); note != m_notes.cend()) {
        const DateQuestion asked = *note;
        m_notes.erase(note);
        datesAnswered(source, asked, answer);
        return;
    }
    const auto asked = m_asked.constFind(question);
    if (asked == m_asked.cend())
        return; // a question of a stopped run, or of a name gone
    const NameListModel::Id id = *asked;
    m_asked.erase(asked);
    const auto it = m_tracks.find(id);
    if (it == m_tracks.end())
        return;
    it->evidence.append({source->role(), answer.kind, source->info().title, answer.detail,
                         answer.at > 0 ? answer.at : QDateTime::currentMSecsSinceEpoch(), answer.dates});
    if (source->role() == Role::Page) {
        if (answer.kind == Answer::NoProof)
            source->recheck(); // a page that proves nothing: the row proves itself again first
        else if (answer.kind == Answer::Broken)
            lengthenInterval();
    }
    advance(id);
    if (m_inRun && m_tracks.isEmpty())
        endOfRun();
}

void CheckEngine::settle(Track &found, const Decision &decision)
{
    const Track track = found;
    m_tracks.remove(track.id);
    m_done.insert(track.id);
    m_status.nameSettled();
    NameListModel *candidates = model(List::Candidates);
    const int position = candidates->rowOf(track.id);
    if (position < 0)
        return; // deleted meanwhile: the answer is about nothing we hold
    const QString name = candidates->at(position);
    QString evidence = VerdictRules::describe(track.evidence);
    if (!decision.reason.isEmpty())
        evidence = evidence.isEmpty() ? decision.reason : decision.reason + u'\n' + evidence;

    if (decision.kind == Decision::Stays) {
        m_runUndecided.append(name);
        candidates->setTip(name, evidence);
        emit nameSettled(name, std::nullopt, evidence, track.evidence);
        return;
    }
    const Outcome outcome = decision.kind == Decision::Taken  ? Outcome::Taken
                            : decision.kind == Decision::Free ? Outcome::Free
                                                              : Outcome::Failed;
    const bool leaves = decision.kind != Decision::Failed || decision.leaves;
    if (model(listOf(outcome))->count() >= NameList::kMaxEntries) {
        // The verdict can't be shown: the name stays, and the run stops.
        candidates->setTip(name, evidence);
        stopFull(outcome);
        return;
    }
    m_lists.file(position, leaves, outcome, evidence);
    model(listOf(outcome))->setFiledBy(name, m_journal ? m_journal->run() : 0);
    (outcome == Outcome::Taken ? m_runTaken : outcome == Outcome::Free ? m_runFree : m_runFailed) += 1;

    QString reason = evidence;
    reason.replace(u'\n', u"; "_s);
    RunJournal::Verdict written{name, outcome, leaves ? position : -1, -1, 0, reason,
                                QDateTime::currentMSecsSinceEpoch(), VerdictRules::deciders(track.evidence)};
    if (outcome == Outcome::Taken)
        written.dates = VerdictRules::datesOf(track.evidence);
    if (m_journal && m_journal->hasOpenRun())
        m_journal->verdict(written);
    else if (!m_journal && m_startState)
        m_unjournalled.append(written); // for a journal given later in the run
    // A taken name's dates: with its verdict, or asked of its registry
    // behind every question that still decides something.
    if (outcome == Outcome::Taken) {
        if (!written.dates.isEmpty())
            keepDates(name, written.dates);
        askDates(track, name);
    }
    emit nameSettled(name, outcome, evidence, track.evidence);
    if (decision.recheckPages)
        for (const VerdictRules::Evidence &e : track.evidence)
            if (e.role == Role::Page && e.kind == Answer::Free)
                for (CheckSource *source : std::as_const(m_sources))
                    if (source->role() == Role::Page && source->info().title == e.source)
                        source->recheck();
    emit verdictGiven(name, outcome);
    // A full list can show no more verdicts: no question is spent on them.
    if (m_inRun && model(listOf(outcome))->count() >= NameList::kMaxEntries)
        stopFull(outcome);
}

QString CheckEngine::listCaption(Outcome outcome)
{
    return outcome == Outcome::Taken ? u"Заняты"_s : outcome == Outcome::Free ? u"Свободны"_s : u"С ошибками"_s;
}

void CheckEngine::stopFull(Outcome outcome)
{
    stop();
    m_status.listFull(listCaption(outcome));
    emit notice(m_status.label());
}

void CheckEngine::sourceOut(CheckSource *source, const QString &reason)
{
    if (!m_inRun)
        return;
    emit notice(reason);
    const bool pagesGone =
        source->role() == Role::Page && m_run.mode == CheckSettings::PageAndRegistry && !pagesInService();
    if (pagesGone)
        emit notice(RunStatus::pagesGoneNotice());
    m_status.sourceOut(reason, pagesGone);
    updateLabel();
}

void CheckEngine::candidatesAdded()
{
    // Names the user added during the run are checked in it; names the user
    // took away are not waited for.
    NameListModel *candidates = model(List::Candidates);
    QSet<NameListModel::Id> present;
    present.reserve(candidates->count());
    QList<NameListModel::Id> added;
    for (int i = 0; i < candidates->count(); ++i) {
        const NameListModel::Id id = candidates->idAt(i);
        present.insert(id);
        if (!m_tracks.contains(id) && !m_done.contains(id)) {
            track(id, candidates->at(i));
            added.append(id);
        }
    }
    for (auto it = m_tracks.begin(); it != m_tracks.end();)
        it = present.contains(it.key()) ? std::next(it) : m_tracks.erase(it);
    for (NameListModel::Id id : std::as_const(added))
        advance(id);
    if (m_inRun && m_tracks.isEmpty())
        endOfRun();
}

#include "moc_check_engine.cpp"
