#pragma once

#include "checking/check_settings.h"
#include "checking/classification.h"
#include "checking/registry_queue.h"
#include "checking/run_journal.h"
#include "common/name_list_model.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

class Browser;
class Clock;
class QItemSelectionModel;
class RegistrarTable;

// The check run. It owns the candidates being checked and the three result
// lists (each with its selection), the current registrar row, the pace and
// its clock. Every second tick it starts the next whois page; every page that
// arrives gives a verdict on the very candidate it was loaded for, and only on
// proof. Each registrar row proves itself on a known taken and a known free
// name before it is trusted, and waits when its service limits requests.
// Every verdict goes to the run journal as it is given. A window shows the
// engine and forwards its button; the engine announces every change.
class CheckEngine : public QObject
{
    Q_OBJECT
public:
    // What the engine asks of the window it runs in.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Before a start on an empty candidate list: form one from keyword 1.
        virtual void formFromKeyword() = 0;
        virtual bool reportWanted() const = 0;
        virtual void makeReport() = 0;
    };

    CheckEngine(RegistrarTable &table, Browser &browser, Clock &clock, QObject *parent = nullptr);
    ~CheckEngine() override;

    void setHost(Host *host) { m_host = host; }
    void setBrowser(Browser &browser);
    void setTable(RegistrarTable &table);
    RegistrarTable &table() const { return *m_table; }
    // The journal verdicts go to; the engine does not own it.
    void setJournal(RunJournal *journal) { m_journal = journal; }
    // The registries' queues the engine asks (not owned), and how it uses
    // them; with none, or in PageOnly, it checks as the pages alone say.
    void setRegistry(RegistryQueue *registry);
    RegistryQueue *registry() const { return m_registry; }
    void setMode(CheckSettings::Mode mode) { m_mode = mode; }
    CheckSettings::Mode mode() const { return m_mode; }
    RunJournal *journal() const { return m_journal; }

    enum class List { Candidates, Taken, Free, Failed };
    NameListModel *model(List list) const;
    QItemSelectionModel *selection(List list) const;
    QStringList names(List list) const;
    int selectedCandidate() const; // -1 when none

    static QString idleCaption();
    static QString runningCaption();
    QString caption() const { return m_caption; }
    // The report puts the button back to its idle caption.
    void showIdleCaption() { setCaption(idleCaption()); }

    void press(); // the start/stop button
    void tick();  // one interval of the clock
    int tickCounter() const { return m_ticks; }

    bool progressShown() const { return m_progressShown; }
    int progressMaximum() const { return m_progressMaximum; }
    int progressValue() const { return m_progressValue; }
    bool labelShown() const { return m_labelShown; }
    QString label() const { return m_label; }
    QString lastMarkup() const { return m_lastMarkup; }

    // Every row still in the run waits out a pause; the label says so.
    bool waiting() const { return waitingForPause(); }
    // A row that failed its self-check gives no verdicts until the next run.
    bool rowTrusted(int row) const;
    // Milliseconds until a paused row may load again, 0 when it may now.
    qint64 pauseLeft(int row) const;

    // A run an earlier session left open, rebuilt from the journal.
    std::optional<RunJournal::State> interruptedRun();
    void restore(const RunJournal::State &state);
    void discardInterrupted();

signals:
    void captionChanged(const QString &caption);
    void progressChanged();
    void labelChanged();
    void pageRead(); // a page's markup has been read (lastMarkup)
    // A verdict on one of the user's names, given and written to the journal.
    void verdictGiven(const QString &name, Classification::Outcome outcome);

private:
    enum class LoadKind { Candidate, KnownTaken, KnownFree };
    struct Load
    {
        quint64 id = 0;
        LoadKind kind = LoadKind::Candidate;
        NameListModel::Id candidate = 0;
        QString name;
        int row = -1;
    };
    struct RowState
    {
        bool checkTaken = false; // its known taken name is still to be checked
        bool checkFree = false;
        bool out = false;        // failed its self-check in this run
        qint64 pausedUntil = 0;
        qint64 nextPauseMs = 0;
    };

    void start();
    void stop();
    void endOfRun();
    void setCaption(const QString &caption);
    void setLabel(const QString &text);
    void showProgress(bool shown);

    // Starts the next load on the current row, or on the next one that may
    // load. False when every row still in the run is paused.
    bool startNextLoad(bool first);
    bool rowCanLoad(int row) const;
    void stopWhenNoRowIsLeft(); // every row failed its self-check: the run ends, saying why
    void armSelfCheck(int row);
    void navigate(LoadKind kind, const QString &name, NameListModel::Id candidate);

    struct Asked
    {
        enum Why { Confirm, Note, Check };
        NameListModel::Id candidate = 0;
        QString name;
        int row = -1;
        int status = 0;
        Why why = Confirm;
        int attempts = 1;
    };
    void askRegistry(NameListModel::Id candidate, const QString &name, int row, int status, Asked::Why why);
    void registryAnswered(quint64 key, const QString &name, const RegistryAnswer &answer, const QString &source);
    static QString registryWords(const RegistryAnswer &answer);
    bool registryBusy() const; // names wait for the registry's word
    // Files a verdict on the candidate at `position` (taking it out of the
    // candidates when `leaves`), tidies the lists and writes the journal.
    void file(int position, bool leaves, RunJournal::Verdict verdict);

    void pageArrived();
    void candidatePage(const Load &load, const Classification::Judgement &judgement, int status);
    void selfCheckPage(const Load &load, const Classification::Judgement &judgement);
    void pause(int row, int retryAfterSeconds);
    void lengthenInterval();
    void tidyResults(const Classification::Changed &changed, const Classification::Lists &lists);
    void selectLastResults(); // each list shows its newest entry
    void selectCandidate(int row);
    void stepProgress();
    QString pauseText() const;
    bool waitingForPause() const;

    RunJournal::State state() const;
    void listsEdited();

    RegistrarTable *m_table;
    Browser *m_browser = nullptr;
    Clock &m_clock;
    Host *m_host = nullptr;
    RunJournal *m_journal = nullptr;

    NameListModel *m_models[4];
    QItemSelectionModel *m_selections[4];
    bool m_editing = false; // the engine itself is changing the lists
    bool m_resultsTidy = false; // no duplicates or blanks since the engine last tidied

    QString m_caption;
    int m_ticks = 0;
    bool m_progressShown = false;
    int m_progressMaximum = 100;
    int m_progressValue = 0;
    bool m_labelShown = false;
    QString m_label;
    QString m_lastMarkup;
    bool m_inRun = false; // between a start and its stop or end
    bool m_candidateStarted = false; // the run has loaded one of the user's names

    Load m_load; // the page being loaded; the browser abandons any older one
    RegistryQueue *m_registry = nullptr;
    CheckSettings::Mode m_mode = CheckSettings::PageOnly;
    QHash<quint64, Asked> m_asked;
    QSet<NameListModel::Id> m_awaiting;
    quint64 m_lastKey = 0;
    QList<RowState> m_rows;
};
