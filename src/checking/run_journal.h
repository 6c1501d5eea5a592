#pragma once

#include "checking/classification.h"
#include "checking/name_dates.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The journal of check runs: a small SQLite database beside the word base,
// shared by the window and the command line. A run's lists go in when it
// starts and whenever the user changes them, and every verdict goes in the
// moment it is given, so a run cut short by a crash, a kill or a close can be
// taken up again exactly where it stood: taken up, it is the same run.
//
// Each copy of the program owns the runs it works on: no copy closes,
// deletes or takes up a run another living copy owns. A run's evidence stays
// as long as an entry of some copy's lists was filed by it, or someone can
// still take it up; after 30 days it goes in any case.
class RunJournal
{
public:
    // Who started a run: the window, or the command line.
    static constexpr char16_t kWindow[] = u"window";
    static constexpr char16_t kCommand[] = u"command";

    explicit RunJournal(const QString &path, const QString &origin = QString::fromUtf16(kWindow));
    ~RunJournal();
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    // Where a journal that could not be read was put aside, when it was.
    QString setAside() const { return m_setAside; }

    struct State
    {
        QStringList candidates;
        Classification::Lists results;
        // The run that filed each entry of the result lists, by its text.
        QHash<QString, qint64> takenBy, freeBy, failedBy;
        // Of an interrupted run: which, when it started, who started it.
        qint64 run = 0;
        qint64 started = 0;
        QString origin;
    };

    struct Verdict
    {
        QString name;
        Classification::Outcome outcome = Classification::Outcome::Failed;
        int position = -1; // the candidate's place in the list, -1 when it stays there
        int row = -1;      // the registrar row that answered
        int status = 0;    // the HTTP status, 0 when none
        QString reason;
        qint64 at = 0;     // milliseconds since the epoch
        QString source;    // who answered: the registrar's page, a registry
        bool note = false; // a registry's word beside a verdict already given
        qint64 run = 0;    // the run that gave it (written: 0 for this copy's open run)
        NameDates dates = {}; // a taken name's dates, as its registry gave them
    };

    // A run starts; or, when this copy took up an interrupted run, goes on.
    // False when the journal could not be written (error() says why).
    bool begin(const State &state);
    // The user changed the lists of the open run.
    void snapshot(const State &state);
    void verdict(const Verdict &verdict);
    // The run ended or was stopped: there is nothing to take up.
    void finish();
    bool hasOpenRun() const { return m_run > 0; }
    qint64 run() const { return m_run; }

    // The newest run left open by a copy that is gone (of that origin, when
    // one is given), rebuilt; nothing when none.
    std::optional<State> interrupted(const QString &origin = {});
    // Takes up an interrupted run: this copy owns it from now on and goes on in it.
    bool adopt(qint64 run);
    // Forgets an interrupted run: nobody is to take it up.
    void discard(qint64 run);

    // The entries of this copy's lists were filed by these runs: their
    // evidence stays while this copy lives.
    void hold(const QList<qint64> &runs);

    // What a run last said of a name (not its notes), when it said anything.
    std::optional<Verdict> said(const QString &name, qint64 run);
    // The same for an entry of one of the result lists: the verdict that
    // filed it there, looked up in the run that filed it, with the dates its
    // registry gave later. Each run is read once however many entries ask.
    class Filed
    {
    public:
        explicit Filed(RunJournal &journal)
            : m_journal(journal)
        {
        }
        const Verdict *of(const QString &name, Classification::Outcome outcome, qint64 run);

    private:
        RunJournal &m_journal;
        QHash<qint64, QHash<QString, Verdict>> m_said; // by run, then outcome and name
    };
    // Every verdict of a run, oldest first; without a run, of this copy's
    // run, or else of the newest.
    QList<Verdict> verdicts(qint64 run = 0);

    // Interrupted runs nobody took up for 30 days, dropped at this copy's
    // last start: when each started.
    const QList<qint64> &dropped() const { return m_dropped; }

    // Which start of a process `pid` is: the boot it runs in and the moment
    // it started in it, so that a process number given again after a crash or
    // a restart isn't taken for the old owner. Empty where the system doesn't
    // tell.
    static QString processStart(qint64 pid);

    static constexpr qint64 kKeptMs = 30LL * 24 * 60 * 60 * 1000;

private:
    enum class Opening { Opened, Failed, Damaged };
    Opening openFile();
    bool exec(const QString &statement);
    bool execute(const QString &statement, const QVariantList &values);
    // One event of the open run: the run's number, then the values given.
    void insert(const QString &statement, const QVariantList &values);
    // The open runs that living copies of the program work on, this one's included.
    QList<qint64> heldRuns() const;
    bool alive(qint64 pid, const QString &start) const;
    // Drops what nobody needs any more; tells the interrupted runs it dropped.
    void sweep();
    std::optional<State> rebuild(qint64 run);

    QString m_connection;
    QString m_origin;
    QString m_copy; // this copy among the copies one process may hold
    bool m_open = false;
    bool m_damaged = false; // the last failure was the file's own
    QString m_error;
    QString m_setAside;
    qint64 m_run = 0; // the run this copy writes into, 0 when none
    QList<qint64> m_dropped;
};
