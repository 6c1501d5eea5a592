#include "checking/check_engine.h"

#include "checking/clock.h"
#include "checking/dns_source.h"
#include "checking/domain_name.h"
#include "checking/page_source.h"
#include "checking/time_left.h"
#include "common/desktop.h"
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
    , m_caption(idleCaption())
{
    // Whatever the user does to the lists during a run goes to the journal.
    connect(&m_lists, &RunLists::editedByUser, this, &CheckEngine::listsEdited);
}

CheckEngine::~CheckEngine()
{
    abortAll();
}

QString CheckEngine::idleCaption() { return u"Подбор"_s; }
QString CheckEngine::runningCaption() { return u"Остановить подбор"_s; }

QString CheckEngine::pagesGoneNotice()
{
    return u"Страницы регистраторов не отвечают: проверка по реестрам"_s;
}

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

void CheckEngine::setSources(const QList<CheckSource *> &sources)
{
    for (CheckSource *source : std::as_const(m_sources))
        if (source)
            disconnect(source, nullptr, this, nullptr);
    m_sources = sources;
    for (CheckSource *source : sources) {
        connect(source, &CheckSource::answered, this, [this, source](quint64 id, const QString &, const Answer &a) {
            answered(source, id, a);
        });
        connect(source, &CheckSource::wentOutOfService, this,
                [this, source](const QString &reason) { sourceOut(source, reason); });
        connect(source, &CheckSource::zoneWentOut, this,
                [this, source](const QString &, const QString &reason) { sourceOut(source, reason); });
        if (auto *page = qobject_cast<PageSource *>(source))
            connect(page, &PageSource::pageRead, this, [this](const QString &markup) {
                m_lastMarkup = markup;
                emit pageRead();
            });
        connect(source, &QObject::destroyed, this, [this, source] { m_sources.removeAll(source); });
    }
}

void CheckEngine::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

void CheckEngine::setLabel(const QString &text)
{
    m_label = text;
    emit labelChanged();
}

void CheckEngine::showProgress(bool shown)
{
    m_progressShown = shown;
    m_labelShown = shown;
    emit progressChanged();
    emit labelChanged();
}

void CheckEngine::press()
{
    if (m_caption == idleCaption())
        start();
    else if (m_caption == runningCaption())
        stop();
}

void CheckEngine::start()
{
    if (model(List::Candidates)->count() == 0 && m_host)
        m_host->formFromKeyword();
    NameListModel *candidates = model(List::Candidates);
    const int n = candidates->count();
    if (n == 0) {
        DesktopServices::current().showError(u"Error"_s, u"Вы не сформировали список доменных имён"_s);
        return;
    }
    // What is saved from here on applies from the next run.
    m_run = m_next;
    abortAll();
    m_tracks.clear();
    m_done.clear();
    m_summary.clear();
    m_notices.clear();
    m_runFree = m_runTaken = m_runFailed = 0;
    m_runUndecided.clear();
    m_settledOne = false;
    for (CheckSource *source : std::as_const(m_sources)) {
        if (auto *dns = qobject_cast<DnsSource *>(source))
            dns->setResolver(m_run.resolver);
        source->begin();
        if (source->role() != Role::Page)
            source->setPace(m_run.paces.value(source->info().id, source->info().defaultPerSecond));
    }
    pacePages();

    // A bar takes no maximum at its minimum or below its value.
    if (n - 1 > 0 && n - 1 >= m_progressValue)
        m_progressMaximum = n - 1;
    m_label = TimeLeft::startText(n);
    showProgress(true);
    m_clock.start();
    m_inRun = true;
    setCaption(runningCaption());
    m_unjournalled.clear();
    m_startState.reset();
    if (m_journal) {
        m_journal->begin(state());
        m_journal->hold(referencedRuns());
        for (qint64 started : m_journal->dropped())
            m_notices.append(u"Прерванный подбор от %1 никто не продолжил за 30 дней: он удалён из журнала"_s.arg(
                QDateTime::fromMSecsSinceEpoch(started).toString(u"dd.MM.yyyy"_s)));
    } else {
        m_startState = state();
    }

    QList<NameListModel::Id> ids;
    ids.reserve(n);
    for (int i = 0; i < n; ++i) {
        ids.append(candidates->idAt(i));
        track(ids.last(), candidates->at(i));
    }
    for (NameListModel::Id id : std::as_const(ids)) {
        if (!m_inRun)
            return;
        advance(id);
    }
    if (m_inRun && m_run.mode == CheckSettings::RegistryOnly)
        updateLabel();
}

void CheckEngine::abortAll()
{
    for (CheckSource *source : std::as_const(m_sources))
        source->abortAll();
    m_asked.clear();
    m_notes.clear();
}

void CheckEngine::stop()
{
    m_inRun = false;
    abortAll();
    m_tracks.clear();
    m_clock.stop();
    showProgress(false);
    setCaption(idleCaption());
    if (m_journal)
        m_journal->finish();
}

void CheckEngine::endOfRun()
{
    m_inRun = false;
    // Journal notes still waiting end with the run.
    abortAll();
    m_clock.stop();
    if (m_journal)
        m_journal->finish();
    setCaption(idleCaption());
    showProgress(false);
    // Told before the report takes the screen, while it is still known
    // whether the user was looking.
    emit runFinished(m_runFree, m_runTaken, m_runFailed);
    if (m_host && m_host->reportWanted())
        m_host->makeReport();
    if (!m_summary.isEmpty()) {
        // One line a reason, and the names the run could not decide.
        QStringList lines{u"Подбор завершён: свободно %1, занято %2, с ошибкой %3, не решено %4."_s.arg(m_runFree)
                              .arg(m_runTaken).arg(m_runFailed).arg(m_runUndecided.size())};
        lines += m_summary;
        if (!m_runUndecided.isEmpty()) {
            constexpr int kShown = 5;
            QString names = m_runUndecided.mid(0, kShown).join(u", "_s);
            if (m_runUndecided.size() > kShown)
                names += u" и ещё "_s + Words::count(m_runUndecided.size() - kShown, u"имя"_s, u"имени"_s, u"имён"_s);
            lines.append(u"Остались в «Вариантах»: "_s + names);
        }
        DesktopServices::current().showInformation(u"Подбор доменных имён"_s, lines.join(u'\n'));
    }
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
    QString text;
    if (waiting()) {
        qint64 shortest = -1;
        for (CheckSource *source : std::as_const(m_sources))
            if (source->role() == Role::Page && source->inService()
                && (shortest < 0 || source->pauseLeft() < shortest))
                shortest = source->pauseLeft();
        text = u"Пауза: сервис ограничил частоту запросов, осталось %1 с"_s.arg((shortest + 999) / 1000);
    } else if (m_run.mode == CheckSettings::RegistryOnly || !pagesInService()) {
        // Every name still to settle waits for its registry, at that
        // registry's pace: the slowest one says how long the run has left.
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
        text = TimeLeft::tickTextForSeconds(longest);
    } else {
        text = TimeLeft::tickText(pending());
    }
    setLabel(m_notices.isEmpty() ? text : m_notices.join(u". "_s) + u". "_s + text);
}

void CheckEngine::stepProgress()
{
    // The bar counts the user's names after the run's first one.
    if (!m_settledOne) {
        m_settledOne = true;
        return;
    }
    if (m_progressValue + 1 <= m_progressMaximum) {
        ++m_progressValue;
        emit progressChanged();
    }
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
        none.detail = source ? source->outReasonFor(it->ace) : QString();
        none.at = QDateTime::currentMSecsSinceEpoch();
        it->evidence.append(none);
    }
}

void CheckEngine::answered(CheckSource *source, quint64 question, const Answer &answer)
{
    if (const auto note = m_notes.constFind(question); note != m_notes.cend()) {
        // The registry's word on a name its page called taken, kept beside it.
        if (m_journal && m_journal->hasOpenRun() && answer.kind != Answer::Unserved)
            m_journal->verdict({*note, Outcome::Taken, -1, -1, 0, answer.detail,
                                QDateTime::currentMSecsSinceEpoch(), source->info().title, true});
        m_notes.erase(note);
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
                         QDateTime::currentMSecsSinceEpoch()});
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
    stepProgress();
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
    m_lists.file(position, leaves, outcome, evidence);
    model(listOf(outcome))->setFiledBy(name, m_journal ? m_journal->run() : 0);
    (outcome == Outcome::Taken ? m_runTaken : outcome == Outcome::Free ? m_runFree : m_runFailed) += 1;

    QString reason = evidence;
    reason.replace(u'\n', u"; "_s);
    const RunJournal::Verdict written{name, outcome, leaves ? position : -1, -1, 0, reason,
                                      QDateTime::currentMSecsSinceEpoch(), VerdictRules::deciders(track.evidence)};
    if (m_journal && m_journal->hasOpenRun())
        m_journal->verdict(written);
    else if (!m_journal && m_startState)
        m_unjournalled.append(written); // for a journal given later in the run
    emit nameSettled(name, outcome, evidence, track.evidence);
    if (decision.recheckPages)
        for (const VerdictRules::Evidence &e : track.evidence)
            if (e.role == Role::Page && e.kind == Answer::Free)
                for (CheckSource *source : std::as_const(m_sources))
                    if (source->role() == Role::Page && source->info().title == e.source)
                        source->recheck();
    // A name its page called taken: the registry's word goes to the journal,
    // behind every question that still decides something.
    const bool byPage = !track.evidence.isEmpty() && track.evidence.last().role == Role::Page;
    if (outcome == Outcome::Taken && byPage && m_run.mode == CheckSettings::PageAndRegistry && m_inRun)
        if (CheckSource *registry = pick(Step::Registry, track.ace)) {
            const quint64 question = ++m_lastQuestion;
            m_notes.insert(question, name);
            if (!registry->ask(question, track.ace, true))
                m_notes.remove(question);
        }
    emit verdictGiven(name, outcome);
    // A full list can show no more verdicts: no question is spent on them.
    if (m_inRun && model(listOf(outcome))->count() >= NameList::kMaxEntries)
        stopFull(outcome);
}

void CheckEngine::stopFull(Outcome outcome)
{
    static const QHash<int, QString> captions{{int(Outcome::Taken), u"Заняты"_s},
                                              {int(Outcome::Free), u"Свободны"_s},
                                              {int(Outcome::Failed), u"С ошибками"_s}};
    stop();
    m_label = u"Список «%1» заполнен (%2 имён): подбор остановлен"_s.arg(captions.value(int(outcome)))
                  .arg(NameList::kMaxEntries);
    m_labelShown = true;
    emit labelChanged();
    emit notice(m_label);
}

void CheckEngine::sourceOut(CheckSource *source, const QString &reason)
{
    if (!m_inRun)
        return;
    if (!m_summary.contains(reason))
        m_summary.append(reason);
    emit notice(reason);
    // Said at once in the label, for the rest of the run: half the pace may
    // be gone. That the pages are gone goes first.
    if (!m_notices.contains(reason))
        m_notices.append(reason);
    if (source->role() == Role::Page && m_run.mode == CheckSettings::PageAndRegistry && !pagesInService()
        && !m_notices.contains(pagesGoneNotice())) {
        m_notices.prepend(pagesGoneNotice());
        emit notice(pagesGoneNotice());
    }
    updateLabel();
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

std::optional<RunJournal::State> CheckEngine::interruptedRun()
{
    return m_journal ? m_journal->interrupted() : std::nullopt;
}

int CheckEngine::restore(const RunJournal::State &restored)
{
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
            if (const RunJournal::Verdict *v = filed ? filed->of(name, outcome, run) : nullptr)
                m->setTip(name, v->reason.split(u"; "_s).join(u'\n'));
        }
    }
    if (m_journal) {
        m_journal->adopt(restored.run);
        m_journal->hold(referencedRuns());
    }
    return leftOut;
}

void CheckEngine::discardInterrupted(const RunJournal::State &state)
{
    if (m_journal)
        m_journal->discard(state.run);
}

#include "moc_check_engine.cpp"
