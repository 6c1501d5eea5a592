#include "checking/check_engine.h"

#include "checking/browser.h"
#include "checking/clock.h"
#include "checking/registrar_table.h"
#include "checking/time_left.h"
#include "common/desktop.h"
#include "common/name_list.h"

#include <QDateTime>
#include <QItemSelectionModel>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFirstPauseMs = 60 * 1000;
constexpr qint64 kLongestPauseMs = 15 * 60 * 1000;
constexpr qint64 kLongestRetryAfterMs = 60 * 60 * 1000;

int index(CheckEngine::List list)
{
    return int(list);
}

QString outcomeWord(Classification::Outcome outcome)
{
    switch (outcome) {
    case Classification::Outcome::Taken: return u"«занято»"_s;
    case Classification::Outcome::Free: return u"«свободно»"_s;
    default: return {};
    }
}

} // namespace

CheckEngine::CheckEngine(RegistrarTable &table, Browser &browser, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_table(&table)
    , m_clock(clock)
    , m_caption(idleCaption())
{
    for (int i = 0; i < 4; ++i) {
        m_models[i] = new NameListModel(this);
        m_selections[i] = new QItemSelectionModel(m_models[i], this);
        // Whatever the user does to the lists during a run goes to the journal.
        connect(m_models[i], &QAbstractItemModel::modelReset, this, &CheckEngine::listsEdited);
        connect(m_models[i], &QAbstractItemModel::rowsInserted, this, &CheckEngine::listsEdited);
        connect(m_models[i], &QAbstractItemModel::rowsRemoved, this, &CheckEngine::listsEdited);
    }
    setBrowser(browser);
    setTable(table);
}

CheckEngine::~CheckEngine() = default;

QString CheckEngine::idleCaption() { return u"Подбор"_s; }
QString CheckEngine::runningCaption() { return u"Остановить подбор"_s; }

void CheckEngine::setBrowser(Browser &browser)
{
    if (m_browser)
        disconnect(m_browser, nullptr, this, nullptr);
    m_browser = &browser;
    m_load = {};
    connect(m_browser, &Browser::navigateComplete, this, &CheckEngine::pageArrived);
}

void CheckEngine::setTable(RegistrarTable &table)
{
    m_table = &table;
    m_rows = QList<RowState>(table.rowCount());
}

NameListModel *CheckEngine::model(List list) const { return m_models[index(list)]; }
QItemSelectionModel *CheckEngine::selection(List list) const { return m_selections[index(list)]; }
QStringList CheckEngine::names(List list) const { return model(list)->names(); }

int CheckEngine::selectedCandidate() const
{
    const QModelIndexList rows = selection(List::Candidates)->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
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
    m_table->selectRow(0);
    if (model(List::Candidates)->count() == 0 && m_host)
        m_host->formFromKeyword();
    const int n = model(List::Candidates)->count();
    if (n == 0) {
        DesktopServices::current().showError(u"Error"_s, u"Вы не сформировали список доменных имён"_s);
        return;
    }
    // A bar takes no maximum at its minimum or below its value.
    if (n - 1 > 0 && n - 1 >= m_progressValue)
        m_progressMaximum = n - 1;
    m_label = TimeLeft::startText(n);
    showProgress(true);
    m_clock.start();

    // Every row proves itself afresh in each run.
    m_rows = QList<RowState>(m_table->rowCount());
    for (int row = 0; row < m_rows.size(); ++row)
        armSelfCheck(row);
    m_inRun = true;
    m_candidateStarted = false;
    m_asked.clear();
    m_awaiting.clear();
    if (m_registry)
        m_registry->reset();
    if (m_journal) {
        m_journal->begin(state());
        if (!m_journal->isOpen())
            DesktopServices::current().showError(
                u"Подбор доменных имён"_s,
                u"Журнал подбора не открывается (%1). Подбор идёт, но после сбоя его нельзя будет "
                u"продолжить."_s.arg(m_journal->error()));
    }
    if (m_mode == CheckSettings::RegistryOnly && m_registry) {
        // Every name to its zone's registry at once; the queues keep the paces.
        NameListModel *candidates = model(List::Candidates);
        for (int i = 0; i < candidates->count(); ++i)
            askRegistry(candidates->idAt(i), candidates->at(i), -1, 0, Asked::Check);
        m_label = TimeLeft::startTextForSeconds(m_registry->secondsLeft());
        emit labelChanged();
    } else {
        startNextLoad(true);
    }
    if (m_inRun)
        setCaption(runningCaption());
}

void CheckEngine::stop()
{
    showProgress(false);
    m_clock.stop();
    setCaption(idleCaption());
    m_inRun = false;
    m_awaiting.clear();
    if (m_registry)
        m_registry->reset();
    if (m_journal)
        m_journal->finish();
}

void CheckEngine::endOfRun()
{
    m_clock.stop();
    m_inRun = false;
    if (m_journal)
        m_journal->finish();
    if (m_host && m_host->reportWanted())
        m_host->makeReport();
    showProgress(false);
    m_ticks = 0;
}

void CheckEngine::tick()
{
    const int n = model(List::Candidates)->count();
    if (m_mode == CheckSettings::RegistryOnly && m_registry) {
        setLabel(TimeLeft::tickTextForSeconds(m_registry->secondsLeft()));
        if (!registryBusy())
            endOfRun();
        ++m_ticks;
        return;
    }
    setLabel(waitingForPause() ? pauseText() : TimeLeft::tickText(n));

    const int selected = selectedCandidate();
    // The run ends on the last name, once the registry has answered for
    // every name it was asked about.
    if (n == selected + 1 && !registryBusy())
        endOfRun();
    if (selected < n - 1 && m_ticks == 2) {
        m_table->advance();
        // While every row waits out a pause, the next tick tries again.
        m_ticks = startNextLoad(false) ? 0 : 1;
    }
    ++m_ticks;
}

bool CheckEngine::rowTrusted(int row) const
{
    return row >= 0 && row < m_rows.size() && !m_rows[row].out;
}

qint64 CheckEngine::pauseLeft(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return 0;
    return std::max<qint64>(0, m_rows[row].pausedUntil - m_clock.now());
}

bool CheckEngine::rowCanLoad(int row) const
{
    return rowTrusted(row) && pauseLeft(row) == 0;
}

void CheckEngine::armSelfCheck(int row)
{
    const RegistrarTable::Row &r = m_table->row(row);
    m_rows[row].checkTaken = !r.knownTaken.isEmpty();
    m_rows[row].checkFree = !r.knownFree.isEmpty();
    if (m_rows[row].nextPauseMs == 0)
        m_rows[row].nextPauseMs = kFirstPauseMs;
}

bool CheckEngine::waitingForPause() const
{
    if (!m_inRun)
        return false;
    bool anyTrusted = false;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (rowCanLoad(row))
            return false;
        anyTrusted = anyTrusted || rowTrusted(row);
    }
    return anyTrusted;
}

QString CheckEngine::pauseText() const
{
    qint64 shortest = -1;
    for (int row = 0; row < m_rows.size(); ++row)
        if (rowTrusted(row) && (shortest < 0 || pauseLeft(row) < shortest))
            shortest = pauseLeft(row);
    return u"Пауза: сервис ограничил частоту запросов, осталось %1 с"_s.arg((shortest + 999) / 1000);
}

bool CheckEngine::startNextLoad(bool first)
{
    const int rows = m_table->rowCount();
    for (int tries = 0; tries < rows && !rowCanLoad(m_table->currentRow()); ++tries)
        m_table->advance();
    const int row = m_table->currentRow();
    if (!rowCanLoad(row)) {
        stopWhenNoRowIsLeft();
        return false;
    }

    RowState &state = m_rows[row];
    const RegistrarTable::Row &r = m_table->row(row);
    if (state.checkTaken) {
        navigate(LoadKind::KnownTaken, r.knownTaken, 0);
        return true;
    }
    if (state.checkFree) {
        navigate(LoadKind::KnownFree, r.knownFree, 0);
        return true;
    }
    const int next = first ? 0 : selectedCandidate() + 1;
    selectCandidate(next);
    // The bar counts the user's names after the run's first one.
    if (m_candidateStarted)
        stepProgress();
    m_candidateStarted = true;
    const int selected = selectedCandidate();
    NameListModel *candidates = model(List::Candidates);
    navigate(LoadKind::Candidate, candidates->at(selected), candidates->idAt(selected));
    return true;
}

void CheckEngine::navigate(LoadKind kind, const QString &name, NameListModel::Id candidate)
{
    Load load;
    load.kind = kind;
    load.name = name;
    load.candidate = candidate;
    load.row = m_table->currentRow();
    // A load in flight is abandoned by the browser; its page never counts.
    m_load = {};
    load.id = m_browser->navigate(m_table->checkUrl(name));
    m_load = load;
}

void CheckEngine::selectCandidate(int row)
{
    NameListModel *candidates = model(List::Candidates);
    if (row < 0 || row >= candidates->count())
        selection(List::Candidates)->clear();
    else
        selection(List::Candidates)->setCurrentIndex(candidates->index(row), QItemSelectionModel::ClearAndSelect);
}

void CheckEngine::stepProgress()
{
    if (m_progressValue + 1 <= m_progressMaximum) {
        ++m_progressValue;
        emit progressChanged();
    }
}

void CheckEngine::lengthenInterval()
{
    if (m_clock.interval() < 2000)
        m_clock.setInterval(m_clock.interval() + 1000);
}

void CheckEngine::pageArrived()
{
    const PageLoad &page = m_browser->page();
    m_lastMarkup = page.markup;
    emit pageRead();
    if (m_load.id == 0 || page.id != m_load.id || m_load.row < 0 || m_load.row >= m_table->rowCount())
        return;
    const Load load = m_load;
    const RegistrarTable::Row &row = m_table->row(load.row);
    const Classification::Judgement judgement =
        Classification::judge(page, row.takenMarker, row.freeMarker, load.name);
    if (load.kind == LoadKind::Candidate)
        candidatePage(load, judgement, page.status);
    else
        selfCheckPage(load, judgement);
}

void CheckEngine::candidatePage(const Load &load, const Classification::Judgement &judgement, int status)
{
    using Classification::Outcome;
    NameListModel *candidates = model(List::Candidates);
    const int position = candidates->rowOf(load.candidate);
    if (position < 0)
        return; // deleted, or the list replaced: the page is about nothing we hold

    switch (judgement.outcome) {
    case Outcome::NoAnswer:
        // A page that proves nothing: the row proves itself again first.
        armSelfCheck(load.row);
        selectLastResults();
        return;
    case Outcome::Blocked:
        pause(load.row, judgement.retryAfterSeconds);
        if (m_inRun && selectedCandidate() == position)
            selectCandidate(position - 1); // the name comes up again next
        selectLastResults();
        return;
    case Outcome::Failed:
        lengthenInterval();
        break;
    case Outcome::Taken:
    case Outcome::Free:
        m_rows[load.row].nextPauseMs = kFirstPauseMs;
        break;
    }

    if (m_mode == CheckSettings::PageAndRegistry && m_registry) {
        if (judgement.outcome == Outcome::Free) {
            // Free on the page is a question for the registry, not yet a verdict.
            if (!m_awaiting.contains(load.candidate))
                askRegistry(load.candidate, load.name, load.row, status, Asked::Confirm);
            selectLastResults();
            return;
        }
        if (judgement.outcome == Outcome::Taken)
            askRegistry(load.candidate, load.name, load.row, status, Asked::Note);
    }
    const bool leaves = judgement.outcome != Outcome::Failed;
    file(position, leaves,
         {load.name, judgement.outcome, leaves ? position : -1, load.row, status, judgement.reason, 0,
          u"страница регистратора"_s});
}

void CheckEngine::file(int position, bool leaves, RunJournal::Verdict verdict)
{
    using Classification::Outcome;
    const QString &name = verdict.name;
    const Outcome outcome = verdict.outcome;
    NameListModel *candidates = model(List::Candidates);
    Classification::Lists lists{names(List::Taken), names(List::Free), names(List::Failed)};
    Classification::Changed changed;
    if (m_resultsTidy) {
        // Lists the engine itself tidied: only the new name can change them.
        QStringList &list = outcome == Outcome::Taken ? lists.taken
                            : outcome == Outcome::Free ? lists.free
                                                       : lists.failed;
        const bool grew = outcome == Outcome::Failed
                              ? !NameList::isBlank(name) && (list.append(name), true)
                              : NameList::appendToTidy(list, name);
        (outcome == Outcome::Taken ? changed.taken
         : outcome == Outcome::Free ? changed.free
                                    : changed.failed) = grew;
    } else {
        changed = Classification::file(outcome, name, lists);
    }
    m_editing = true;
    if (leaves) {
        if (selectedCandidate() == position)
            selection(List::Candidates)->clear();
        candidates->removeAt(position);
    }
    tidyResults(changed, lists);
    m_editing = false;
    m_resultsTidy = true;

    if (m_journal && m_journal->hasOpenRun()) {
        verdict.at = QDateTime::currentMSecsSinceEpoch();
        m_journal->verdict(verdict);
    }
    emit verdictGiven(name, outcome);
}

void CheckEngine::setRegistry(RegistryQueue *registry)
{
    if (m_registry)
        disconnect(m_registry, nullptr, this, nullptr);
    m_registry = registry;
    if (!registry)
        return;
    connect(registry, &RegistryQueue::answered, this, &CheckEngine::registryAnswered);
    connect(registry, &RegistryQueue::outOfService, this, [](const QString &source, const QString &detail) {
        DesktopServices::current().showError(
            u"Подбор доменных имён"_s,
            u"Реестр %1 отказал в обслуживании (%2). До конца подбора он не опрашивается."_s.arg(source, detail));
    });
}

void CheckEngine::askRegistry(NameListModel::Id candidate, const QString &name, int row, int status, Asked::Why why)
{
    const quint64 key = ++m_lastKey;
    if (!m_registry->enqueue(key, name))
        return; // no registry in service for its zone: the name can't be proven free
    m_asked.insert(key, {candidate, name, row, status, why, 1});
    if (why != Asked::Note)
        m_awaiting.insert(candidate);
}

void CheckEngine::registryAnswered(quint64 key, const QString &name, const RegistryAnswer &answer, const QString &source)
{
    using Classification::Outcome;
    const auto found = m_asked.constFind(key);
    if (found == m_asked.cend())
        return;
    const Asked asked = *found;
    m_asked.erase(found);
    if (asked.why == Asked::Note) {
        // The registry's word on a name its page called taken, kept beside it.
        if (m_journal && m_journal->hasOpenRun())
            m_journal->verdict({name, Outcome::Taken, -1, asked.row, asked.status, registryWords(answer), QDateTime::currentMSecsSinceEpoch(), source, true});
        return;
    }
    m_awaiting.remove(asked.candidate);
    const int position = model(List::Candidates)->rowOf(asked.candidate);
    if (position < 0)
        return;
    const bool alone = asked.why == Asked::Check;
    const int row = alone ? -1 : asked.row;
    switch (answer.kind) {
    case RegistryAnswer::NotRegistered:
        file(position, true,
             {name, Outcome::Free, position, row, asked.status, registryWords(answer), 0, source});
        break;
    case RegistryAnswer::Registered:
        if (alone)
            file(position, true,
                 {name, Outcome::Taken, position, row, 0, registryWords(answer), 0, source});
        else
            file(position, true,
                 {name, Outcome::Failed, position, row, asked.status, u"реестр: домен зарегистрирован"_s, 0, source});
        break;
    default:
        // No usable answer: the name stays. Alone, the registry is asked again
        // a few times before the name is left for a later run.
        if (alone && m_inRun && asked.attempts < 3 && m_registry->enqueue(key, name)) {
            Asked again = asked;
            ++again.attempts;
            m_asked.insert(key, again);
            m_awaiting.insert(asked.candidate);
            return;
        }
        break;
    }
    if (alone)
        stepProgress();
}

QString CheckEngine::registryWords(const RegistryAnswer &answer)
{
    switch (answer.kind) {
    case RegistryAnswer::Registered: return u"реестр: домен зарегистрирован"_s;
    case RegistryAnswer::NotRegistered: return u"реестр: домен не зарегистрирован"_s;
    default: return u"реестр: нет ответа (%1)"_s.arg(answer.detail);
    }
}

bool CheckEngine::registryBusy() const
{
    return !m_awaiting.isEmpty();
}

void CheckEngine::selfCheckPage(const Load &load, const Classification::Judgement &judgement)
{
    using Classification::Outcome;
    if (!m_inRun)
        return;
    RowState &state = m_rows[load.row];
    const Outcome expected = load.kind == LoadKind::KnownTaken ? Outcome::Taken : Outcome::Free;
    switch (judgement.outcome) {
    case Outcome::Failed:
        lengthenInterval(); // unreachable for now: it is asked again
        return;
    case Outcome::Blocked:
        pause(load.row, judgement.retryAfterSeconds);
        return;
    default:
        break;
    }
    if (judgement.outcome == expected) {
        (load.kind == LoadKind::KnownTaken ? state.checkTaken : state.checkFree) = false;
        state.nextPauseMs = kFirstPauseMs;
        return;
    }
    state.out = true;
    const QString answer = judgement.outcome == Outcome::NoAnswer
                               ? u"не дал ответа (%1)"_s.arg(judgement.reason)
                               : u"ответил %1"_s.arg(outcomeWord(judgement.outcome));
    DesktopServices::current().showError(
        u"Подбор доменных имён"_s,
        u"Сервис %1 не прошёл самопроверку: об имени %2, которое %3, он %4. До конца подбора "
        u"этот сервис имён не проверяет."_s
            .arg(m_table->serviceName(load.row), load.name,
                 expected == Outcome::Taken ? u"занято"_s : u"свободно"_s, answer));
    stopWhenNoRowIsLeft();
}

void CheckEngine::stopWhenNoRowIsLeft()
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (rowTrusted(row))
            return;
    stop();
    DesktopServices::current().showError(
        u"Подбор доменных имён"_s, u"Подбор остановлен: ни один сервис проверки не прошёл самопроверку."_s);
}

void CheckEngine::pause(int row, int retryAfterSeconds)
{
    RowState &state = m_rows[row];
    qint64 wait = state.nextPauseMs > 0 ? state.nextPauseMs : kFirstPauseMs;
    if (retryAfterSeconds > 0)
        wait = std::min<qint64>(qint64(retryAfterSeconds) * 1000, kLongestRetryAfterMs);
    else
        state.nextPauseMs = std::min(wait * 2, kLongestPauseMs);
    state.pausedUntil = m_clock.now() + wait;
    if (m_inRun && waitingForPause())
        setLabel(pauseText());
}

void CheckEngine::tidyResults(const Classification::Changed &changed, const Classification::Lists &lists)
{
    if (changed.taken)
        model(List::Taken)->reset(lists.taken);
    if (changed.free)
        model(List::Free)->reset(lists.free);
    if (changed.failed)
        model(List::Failed)->reset(lists.failed);
    selectLastResults();
}

void CheckEngine::selectLastResults()
{
    for (List list : {List::Taken, List::Free, List::Failed}) {
        NameListModel *m = model(list);
        if (m->count() > 0)
            selection(list)->setCurrentIndex(m->index(m->count() - 1), QItemSelectionModel::ClearAndSelect);
    }
}

RunJournal::State CheckEngine::state() const
{
    return {names(List::Candidates), {names(List::Taken), names(List::Free), names(List::Failed)}};
}

void CheckEngine::listsEdited()
{
    if (m_editing)
        return;
    m_resultsTidy = false;
    if (m_journal && m_journal->hasOpenRun())
        m_journal->snapshot(state());
}

std::optional<RunJournal::State> CheckEngine::interruptedRun()
{
    return m_journal ? m_journal->interrupted() : std::nullopt;
}

void CheckEngine::restore(const RunJournal::State &restored)
{
    Classification::Lists results = restored.results;
    Classification::file(Classification::Outcome::NoAnswer, {}, results);
    m_editing = true;
    model(List::Candidates)->reset(restored.candidates);
    tidyResults({true, true, true}, results);
    m_editing = false;
    m_resultsTidy = true;
    if (m_journal)
        m_journal->adopt();
}

void CheckEngine::discardInterrupted()
{
    if (m_journal)
        m_journal->discard();
}
