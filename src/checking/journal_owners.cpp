#include "checking/run_journal.h"

#include "checking/journal_lists.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Who owns which run, whose lists need which, and what nobody needs any more.

QString RunJournal::processStart(qint64 pid)
{
    QFile boot(u"/proc/sys/kernel/random/boot_id"_s);
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!boot.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bootId = boot.read(64).trimmed();
    const QByteArray line = stat.read(4096);
    // The program's name stands in parentheses and may hold anything; the
    // fields after it are plain. The start time is the 22nd field, the 20th
    // after the name.
    const qsizetype name = line.lastIndexOf(')');
    const QList<QByteArray> fields = name < 0 ? QList<QByteArray>() : line.mid(name + 2).split(' ');
    if (bootId.isEmpty() || fields.size() < 20)
        return {};
    return QString::fromLatin1(bootId + ':' + fields.at(19));
}

bool RunJournal::alive(qint64 pid, const QString &start) const
{
    if (pid == ::getpid())
        return true;
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false; // no such process: its owner is gone
    // A process by that number, but another start of it: the owner is gone
    // and its number was given again. Where the start can't be read, the
    // owner is taken to live.
    const QString now = start.isEmpty() ? QString() : processStart(pid);
    return start.isEmpty() || now.isEmpty() || now == start;
}

QList<qint64> RunJournal::heldRuns() const
{
    // A run this process left behind in a journal it has closed (a window
    // closed in mid-run) is as free to take up as one of a copy that is gone.
    QList<qint64> held;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(u"SELECT id, owner, owner_start, owner_copy FROM runs WHERE open = 1 AND owner IS NOT NULL"_s))
        while (query.next()) {
            const qint64 owner = query.value(1).toLongLong();
            const bool elsewhereHere = owner == ::getpid() && query.value(3).toString() != m_copy;
            if (!elsewhereHere && alive(owner, query.value(2).toString()))
                held.append(query.value(0).toLongLong());
        }
    return held;
}

void RunJournal::sweep()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QList<qint64> heldList = heldRuns();
    const QSet<qint64> held(heldList.begin(), heldList.end());
    struct Run
    {
        qint64 id, started, last;
        bool open;
    };
    QList<Run> runs;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (!query.exec(u"SELECT r.id, r.started, r.open, (SELECT MAX(at) FROM events e WHERE e.run = r.id)"
                        u" FROM runs r"_s))
            return;
        while (query.next())
            runs.append({query.value(0).toLongLong(), query.value(1).toLongLong(),
                         std::max(query.value(1).toLongLong(), query.value(3).toLongLong()),
                         query.value(2).toInt() == 1});
    }
    // Past 30 days nothing is kept but what a living copy is working on.
    QSet<qint64> gone;
    m_dropped.clear();
    for (const Run &run : std::as_const(runs))
        if (!held.contains(run.id) && now - run.last > kKeptMs) {
            gone.insert(run.id);
            if (run.open)
                m_dropped.append(run.started);
        }
    // What the lists of living copies, and the runs someone may take up, refer to.
    QSet<qint64> referenced = held;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        QList<std::pair<qint64, QString>> dead;
        if (query.exec(u"SELECT owner, owner_start, run FROM holders"_s))
            while (query.next()) {
                if (alive(query.value(0).toLongLong(), query.value(1).toString()))
                    referenced.insert(query.value(2).toLongLong());
                else
                    dead.append({query.value(0).toLongLong(), query.value(1).toString()});
            }
        for (const auto &[owner, start] : std::as_const(dead))
            execute(u"DELETE FROM holders WHERE owner = ? AND owner_start IS ?"_s,
                    {owner, start.isEmpty() ? QVariant() : QVariant(start)});
    }
    for (const Run &run : std::as_const(runs)) {
        if (!run.open || gone.contains(run.id))
            continue;
        referenced.insert(run.id);
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(u"SELECT taken_runs, free_runs, failed_runs FROM events WHERE run = ? AND kind = 0"
                      u" ORDER BY seq DESC LIMIT 1"_s);
        query.addBindValue(run.id);
        if (query.exec() && query.next())
            for (int column = 0; column < 3; ++column)
                if (const auto ids = JournalLists::unpackRuns(query.value(column).toByteArray()))
                    for (qint64 id : *ids)
                        referenced.insert(id);
    }
    for (const Run &run : std::as_const(runs))
        if (!run.open && !referenced.contains(run.id))
            gone.insert(run.id);
    gone.remove(m_run);
    if (gone.isEmpty())
        return;
    exec(u"DELETE FROM events WHERE run IN (%1)"_s.arg(JournalLists::idList(gone)));
    exec(u"DELETE FROM runs WHERE id IN (%1)"_s.arg(JournalLists::idList(gone)));
}

void RunJournal::hold(const QList<qint64> &runs)
{
    if (!m_open)
        return;
    const qint64 owner = ::getpid();
    const QString start = processStart(owner);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.transaction();
    execute(u"DELETE FROM holders WHERE owner = ? AND copy = ?"_s, {owner, m_copy});
    for (qint64 run : runs)
        if (run > 0)
            execute(u"INSERT INTO holders (owner, owner_start, copy, run) VALUES (?, ?, ?, ?)"_s,
                    {owner, start.isEmpty() ? QVariant() : QVariant(start), m_copy, run});
    db.commit();
}
