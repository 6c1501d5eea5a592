#pragma once

#include "checking/check_settings.h"
#include "checking/check_source.h"
#include "checking/run_journal.h"
#include "checking/run_lists.h"
#include "checking/run_status.h"
#include "checking/verdict_rules.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

class Clock;
class QItemSelectionModel;
class SourceMaker;

// The check run. It owns the candidates being checked and the three result
// lists, and schedules questions to its sources: every name is checked
// against the rules of a domain name first, then asked of the DNS, a
// registrar's page or a registry as the rule table says, each source at its
// own pace. Answers come back by the id of their question, so an answer can
// only ever land on its own name, and one to a question a stop or a new start
// aborted changes nothing. The run ends when every name it holds has its
// verdict or its reason. Every verdict goes to the run journal as it is
// given. The engine opens no dialog: it announces notices, and a window shows
// them.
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

    explicit CheckEngine(Clock &clock, QObject *parent = nullptr);
    ~CheckEngine() override;

    void setHost(Host *host) { m_host = host; }
    // The journal verdicts go to; the engine does not own it.
    // One given during a run records from then on, with the lists as they stand.
    void setJournal(RunJournal *journal);
    RunJournal *journal() const { return m_journal; }
    // The sources it asks; the engine does not own them. Takes effect at the
    // next start.
    void setSources(const QList<CheckSource *> &sources);
    const QList<CheckSource *> &sources() const { return m_sources; }
    // Makes the registries of the zones a run has names in, as it starts
    // (none: only the sources given). The engine does not own it.
    void setSourceMaker(SourceMaker *maker);
    // How names are checked; a run keeps the settings it started with.
    void setSettings(const CheckSettings &settings) { m_next = settings; }
    const CheckSettings &settings() const { return m_next; }
    void setMode(CheckSettings::Mode mode) { m_next.mode = mode; }
    CheckSettings::Mode mode() const { return m_next.mode; }

    using List = RunLists::List;
    NameListModel *model(List list) const { return m_lists.model(list); }
    QItemSelectionModel *selection(List list) const { return m_lists.selection(list); }
    QStringList names(List list) const { return m_lists.names(list); }

    static QString idleCaption() { return RunStatus::idleCaption(); }
    static QString runningCaption() { return RunStatus::runningCaption(); }
    // What the run shows: its button's caption, its bar and its label.
    const RunStatus &status() const { return m_status; }
    QString caption() const { return m_status.caption(); }
    // The report puts the button back to its idle caption.
    void showIdleCaption() { m_status.showIdle(); }

    void press(); // the start/stop button
    void tick();  // one interval of the clock
    bool running() const { return m_inRun; }

    bool progressShown() const { return m_status.progressShown(); }
    int progressMaximum() const { return m_status.progressMaximum(); }
    int progressValue() const { return m_status.progressValue(); }
    bool labelShown() const { return m_status.labelShown(); }
    QString label() const { return m_status.label(); }
    QString lastMarkup() const { return m_lastMarkup; }
    // Every page the run needs waits out a pause; the label says so.
    bool waiting() const;
    // The names the run still has to settle.
    int pending() const { return int(m_tracks.size()); }

    // A run an earlier session left open, rebuilt from the journal under the
    // rules every list keeps.
    // Every entry of the result lists (free, taken, failed, in the lists'
    // order) with what the run that filed it said of it, from the journal.
    struct Filed
    {
        QString name;
        Classification::Outcome outcome;
        std::optional<RunJournal::Verdict> said;
        NameDates dates = {}; // a taken name's, from this session or the journal
    };
    QList<Filed> filedEntries() const;

    std::optional<RunJournal::State> interruptedRun();
    // Takes an interrupted run up and puts the lists back as it left them:
    // the next start goes on in it. How many entries the lists could not
    // hold; nothing when another copy took the run up meanwhile.
    std::optional<int> restore(const RunJournal::State &state);
    void discardInterrupted(const RunJournal::State &state);

    static QString pagesGoneNotice() { return RunStatus::pagesGoneNotice(); }

    // A taken name's dates, as its registry gave them: kept for its tooltip,
    // its mark, the report and the CSV.
    void keepDates(const QString &name, const NameDates &dates);
    // A taken name's dates, as its registry gave them (empty: none known).
    NameDates datesOf(const QString &name) const { return m_dates.value(name.toLower()); }
    // The dates of every entry of the taken list, from this session and the journal.
    QHash<QString, NameDates> takenDates() const;
    // Questions about taken names' dates still out; they go on after a run
    // ends, and a stop or the engine's end drops them.
    int datesLeft() const { return int(m_notes.size()); }
    // Whether a question about that name's dates is still out.
    bool datesPending(const QString &name) const;

signals:
    void captionChanged(const QString &caption);
    void progressChanged();
    void labelChanged();
    void pageRead(); // a page's markup has been read (lastMarkup)
    // A verdict on one of the user's names, given and written to the journal.
    void verdictGiven(const QString &name, Classification::Outcome outcome);
    // Every name the run settles, with what each source said of it (`text` as
    // its tooltip says it): no outcome when the run could not decide it and it
    // stays a candidate.
    void nameSettled(const QString &name, std::optional<Classification::Outcome> outcome, const QString &text,
                     const QList<VerdictRules::Evidence> &evidence);
    // Something the user should know during a run, for the label.
    void notice(const QString &text);
    // A run came to its end (not a stop): how many names it sorted.
    void runFinished(int free, int taken, int failed);
    // The engine opens no dialog: what it has to tell, whoever shows it
    // (see tellUser) tells. "Подбор" was pressed with no names to check.
    void nothingToCheck();
    // A run that had trouble ended: what happened, a line a reason.
    void summaryReady(const QString &text);
    // A taken name's dates came in, with its verdict or later (empty: its
    // registry's answer held none); and the questions about dates still out.
    void datesKnown(const QString &name, const NameDates &dates);
    void datesLeftChanged(int left);

private:
    struct Track
    {
        NameListModel::Id id = 0;
        QString ace;
        QString invalid;
        QList<VerdictRules::Evidence> evidence;
    };

    static List listOf(Classification::Outcome outcome);
    static QString listCaption(Classification::Outcome outcome); // as the window labels the list
    void start();
    void stop();
    void stopFull(Classification::Outcome outcome);
    void endOfRun();
    void abortAll();
    void updateLabel();

    void track(NameListModel::Id id, const QString &name);
    void advance(NameListModel::Id id);
    CheckSource *pick(VerdictRules::Step step, const QString &ace);
    void answered(CheckSource *source, quint64 question, const Answer &answer);
    void settle(Track &track, const VerdictRules::Decision &decision);
    void sourceOut(CheckSource *source, const QString &reason);
    bool pagesInService() const;
    void lengthenInterval();
    void pacePages();
    void attach(CheckSource *source);
    void makeSourcesForRun();
    QString pagesSkip(const QString &ace) const;
    void candidatesAdded();

    // A taken name's dates: questions about them, their answers, and what is known.
    struct DateQuestion
    {
        QString name;
        QString ace;
        qint64 run = 0;         // the journal's run that filed the name
        bool delegated = false; // the DNS settled it
    };
    void askDates(const Track &track, const QString &name);
    void datesAnswered(CheckSource *source, const DateQuestion &question, const Answer &answer);
    QList<DateQuestion> takeDateQuestions();
    // Asks about dates; `carried` from an earlier run, they go only while the user wants dates.
    void askAgain(const QList<DateQuestion> &questions, bool carried = false);

    RunJournal::State state() const;
    QList<qint64> referencedRuns() const;
    void listsEdited();

    Clock &m_clock;
    Host *m_host = nullptr;
    RunJournal *m_journal = nullptr;
    RunLists m_lists;
    QList<CheckSource *> m_sources;
    SourceMaker *m_maker = nullptr;
    QList<CheckSource *> m_made; // by the maker, kept across setSources()
    CheckSettings m_next; // the settings of the next run
    CheckSettings m_run;  // those of the run under way

    RunStatus m_status;
    QString m_lastMarkup;
    bool m_inRun = false;
    bool m_stopped = false; // the run was stopped, not ended

    // Without a journal yet: the run as it started and its verdicts since,
    // for a journal given during the run.
    std::optional<RunJournal::State> m_startState;
    QList<RunJournal::Verdict> m_unjournalled;
    QHash<NameListModel::Id, Track> m_tracks;  // names still to settle
    QSet<NameListModel::Id> m_done;             // names settled in this run
    QHash<quint64, NameListModel::Id> m_asked;  // questions out, by id
    QHash<quint64, DateQuestion> m_notes;       // registry questions for the journal and the dates only
    QHash<QString, NameDates> m_dates;          // taken names' dates, by the name in lower case
    quint64 m_lastQuestion = 0;
    int m_pageTurn = 0;
    int m_runFree = 0, m_runTaken = 0, m_runFailed = 0;
    QStringList m_runUndecided; // names the run left among the candidates
};
