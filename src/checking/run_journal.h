#pragma once

#include "checking/classification.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The journal of check runs: a small SQLite database beside the word base.
// A run's lists go in when it starts and whenever the user changes them, and
// every verdict goes in the moment it is given, so a run cut short by a crash,
// a kill or a close can be taken up again exactly where it stood.
class RunJournal
{
public:
    explicit RunJournal(const QString &path);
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
    };

    // A run starts (any run left open before it is closed).
    void begin(const State &state);
    // The user changed the lists of the open run.
    void snapshot(const State &state);
    void verdict(const Verdict &verdict);
    // The run ended or was stopped: there is nothing to take up.
    void finish();
    bool hasOpenRun() const { return m_run > 0; }

    // The run left open by an earlier session, rebuilt; nothing when none.
    std::optional<State> interrupted();
    // Takes up the interrupted run: later changes go on into it.
    void adopt();
    void discard();

    // Every verdict of the newest run, oldest first (for exports).
    QList<Verdict> verdicts();

    // Which start of a process `pid` is: the boot it runs in and the moment
    // it started in it, so that a process number given again after a crash or
    // a restart isn't taken for the old owner. Empty where the system doesn't
    // tell.
    static QString processStart(qint64 pid);

private:
    bool openFile();
    bool exec(const QString &statement);
    // One event of the open run: the run's number, then the values given.
    void insert(const QString &statement, const QVariantList &values);
    qint64 openRun() const;
    // The open runs of other copies of the program still at work, as a list for SQL.
    QString heldElsewhere() const;

    QString m_connection;
    bool m_open = false;
    QString m_error;
    QString m_setAside;
    qint64 m_run = 0; // the run this session writes into, 0 when none
};
