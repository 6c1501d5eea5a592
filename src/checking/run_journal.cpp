#include "checking/run_journal.h"

#include "common/name_list.h"

#include <QDataStream>
#include <QIODevice>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>
#include <cerrno>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

enum Kind { Snapshot = 0, TakenVerdict = 1, FreeVerdict = 2, FailedVerdict = 3, Note = 4 };

QByteArray pack(const QStringList &list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << list;
    return bytes;
}

QStringList unpack(const QByteArray &bytes)
{
    QStringList list;
    QDataStream in(bytes);
    in >> list;
    return in.status() == QDataStream::Ok ? list : QStringList();
}

Kind kindOf(Classification::Outcome outcome)
{
    switch (outcome) {
    case Classification::Outcome::Taken: return TakenVerdict;
    case Classification::Outcome::Free: return FreeVerdict;
    default: return FailedVerdict;
    }
}

Classification::Outcome outcomeOf(int kind)
{
    switch (kind) {
    case TakenVerdict: return Classification::Outcome::Taken;
    case FreeVerdict: return Classification::Outcome::Free;
    default: return Classification::Outcome::Failed;
    }
}

} // namespace

RunJournal::RunJournal(const QString &path)
{
    static std::atomic<int> counter{0};
    m_connection = u"journal-%1"_s.arg(++counter);
    QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection).setDatabaseName(path);
    if (openFile() || !QFileInfo::exists(path))
        return;
    // A journal that can't be read is kept for a look, under a dated name,
    // and a new one takes its place: a broken file must not stop every run
    // to come from being taken up again.
    const QString kept = u"%1.%2.bad"_s.arg(path, QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    const QString problem = m_error;
    if (!QFile::rename(path, kept))
        return;
    for (const QString &companion : {u"-wal"_s, u"-shm"_s})
        QFile::rename(path + companion, kept + companion);
    m_setAside = kept;
    if (openFile())
        m_error = problem;
}

bool RunJournal::openFile()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    // WAL keeps the file whole whatever moment a kill or a power cut comes;
    // each verdict is its own transaction and is in the file when the call
    // returns, so a killed program loses nothing it was told.
    m_open = exec(u"PRAGMA journal_mode=WAL"_s) && exec(u"PRAGMA synchronous=NORMAL"_s)
             && exec(u"CREATE TABLE IF NOT EXISTS runs (id INTEGER PRIMARY KEY, started INTEGER,"
                     u" open INTEGER NOT NULL DEFAULT 1)"_s)
             && exec(u"CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY, run INTEGER NOT NULL,"
                     u" kind INTEGER NOT NULL, at INTEGER, name TEXT, position INTEGER, row INTEGER,"
                     u" status INTEGER, reason TEXT, candidates BLOB, taken BLOB, free BLOB, failed BLOB)"_s)
             && exec(u"CREATE INDEX IF NOT EXISTS events_run ON events (run, seq)"_s);
    // Journals from before answers had a source, or runs an owner, get the
    // column; it may be there.
    if (m_open && !db.record(u"events"_s).contains(u"source"_s))
        m_open = exec(u"ALTER TABLE events ADD COLUMN source TEXT"_s);
    if (m_open && !db.record(u"runs"_s).contains(u"owner"_s))
        m_open = exec(u"ALTER TABLE runs ADD COLUMN owner INTEGER"_s);
    if (m_open && !db.record(u"runs"_s).contains(u"owner_start"_s))
        m_open = exec(u"ALTER TABLE runs ADD COLUMN owner_start TEXT"_s);
    return m_open;
}

RunJournal::~RunJournal()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool RunJournal::exec(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(statement))
        return true;
    m_error = query.lastError().text();
    return false;
}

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

QString RunJournal::heldElsewhere() const
{
    // A run another copy of the program is working on right now is its own:
    // no other copy closes it, deletes it or takes it up.
    QStringList held{u"0"_s};
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(u"SELECT id, owner, owner_start FROM runs WHERE open = 1 AND owner IS NOT NULL"_s))
        while (query.next()) {
            const qint64 owner = query.value(1).toLongLong();
            const QString start = query.value(2).toString();
            if (owner <= 0 || owner == ::getpid() || (::kill(pid_t(owner), 0) != 0 && errno != EPERM))
                continue; // no such process: its owner is gone
            // A process by that number, but another start of it: the owner
            // is gone and its number was given again. Where the start can't
            // be read, the run is left alone.
            const QString now = start.isEmpty() ? QString() : processStart(owner);
            if (start.isEmpty() || now.isEmpty() || now == start)
                held.append(QString::number(query.value(0).toLongLong()));
        }
    return held.join(u',');
}

qint64 RunJournal::openRun() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(u"SELECT id FROM runs WHERE open = 1 AND id NOT IN (%1) ORDER BY id DESC LIMIT 1"_s.arg(
            heldElsewhere()))
        && query.next())
        return query.value(0).toLongLong();
    return 0;
}

void RunJournal::begin(const State &state)
{
    if (!m_open)
        return;
    const QString held = heldElsewhere();
    exec(u"UPDATE runs SET open = 0 WHERE open = 1 AND id NOT IN (%1)"_s.arg(held));
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(u"INSERT INTO runs (started, owner, owner_start) VALUES (?, ?, ?)"_s);
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    query.addBindValue(qint64(::getpid()));
    const QString start = processStart(::getpid());
    query.addBindValue(start.isEmpty() ? QVariant() : QVariant(start));
    if (!query.exec()) {
        m_error = query.lastError().text();
        m_run = 0;
        return;
    }
    m_run = query.lastInsertId().toLongLong();
    // Only the newest run is ever needed again, and those of other copies at work.
    exec(u"DELETE FROM events WHERE run <> %1 AND run NOT IN (%2)"_s.arg(m_run).arg(held));
    exec(u"DELETE FROM runs WHERE id <> %1 AND id NOT IN (%2)"_s.arg(m_run).arg(held));
    snapshot(state);
}

void RunJournal::snapshot(const State &state)
{
    insert(u"INSERT INTO events (run, kind, at, candidates, taken, free, failed) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
           {int(Snapshot), QDateTime::currentMSecsSinceEpoch(), pack(state.candidates),
            pack(state.results.taken), pack(state.results.free), pack(state.results.failed)});
}

void RunJournal::verdict(const Verdict &v)
{
    insert(u"INSERT INTO events (run, kind, at, name, position, row, status, reason, source)"
           u" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
           {v.note ? int(Note) : int(kindOf(v.outcome)), v.at, v.name, v.position, v.row, v.status, v.reason, v.source});
}

void RunJournal::insert(const QString &statement, const QVariantList &values)
{
    if (!m_open || m_run == 0)
        return;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(statement);
    query.addBindValue(m_run);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        m_error = query.lastError().text();
}

void RunJournal::finish()
{
    if (m_open && m_run > 0)
        exec(u"UPDATE runs SET open = 0 WHERE id = %1"_s.arg(m_run));
    m_run = 0;
}

std::optional<RunJournal::State> RunJournal::interrupted()
{
    if (!m_open)
        return std::nullopt;
    const qint64 run = openRun();
    if (run == 0 || run == m_run)
        return std::nullopt;

    // The newest snapshot, then every verdict after it in order.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(u"SELECT kind, name, position, candidates, taken, free, failed FROM events"
                  u" WHERE run = ? AND seq >= (SELECT MAX(seq) FROM events WHERE run = ? AND kind = 0)"
                  u" ORDER BY seq"_s);
    query.addBindValue(run);
    query.addBindValue(run);
    if (!query.exec()) {
        m_error = query.lastError().text();
        return std::nullopt;
    }
    State state;
    while (query.next()) {
        const int kind = query.value(0).toInt();
        if (kind == Note)
            continue;
        if (kind == Snapshot) {
            state.candidates = unpack(query.value(3).toByteArray());
            state.results.taken = unpack(query.value(4).toByteArray());
            state.results.free = unpack(query.value(5).toByteArray());
            state.results.failed = unpack(query.value(6).toByteArray());
            continue;
        }
        const QString name = query.value(1).toString();
        const int position = query.value(2).toInt();
        if (position >= 0 && position < state.candidates.size() && state.candidates.at(position) == name)
            state.candidates.removeAt(position);
        QStringList &list = kind == TakenVerdict ? state.results.taken
                            : kind == FreeVerdict ? state.results.free
                                                  : state.results.failed;
        list.append(name);
    }
    // Tidying once at the end gives what tidying after every page gave: the
    // duplicate pass keeps the first entry and the last copy of the rest.
    NameList::removeDuplicates(state.results.taken);
    NameList::removeDuplicates(state.results.free);
    NameList::sweepBlanks(state.results.taken);
    NameList::sweepBlanks(state.results.free);
    NameList::sweepBlanks(state.results.failed);
    return state;
}

void RunJournal::adopt()
{
    if (m_open)
        m_run = openRun();
}

void RunJournal::discard()
{
    if (!m_open)
        return;
    exec(u"UPDATE runs SET open = 0 WHERE open = 1 AND id NOT IN (%1)"_s.arg(heldElsewhere()));
    m_run = 0;
}

QList<RunJournal::Verdict> RunJournal::verdicts()
{
    QList<Verdict> out;
    if (!m_open)
        return out;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!query.exec(u"SELECT kind, name, position, row, status, reason, at, source FROM events"
                    u" WHERE kind <> 0 AND run = %1 ORDER BY seq"_s.arg(
                        m_run > 0 ? QString::number(m_run)
                                  : u"(SELECT MAX(id) FROM runs WHERE id NOT IN (%1))"_s.arg(heldElsewhere()))))
        return out;
    while (query.next()) {
        Verdict v;
        v.outcome = outcomeOf(query.value(0).toInt());
        v.name = query.value(1).toString();
        v.position = query.value(2).toInt();
        v.row = query.value(3).toInt();
        v.status = query.value(4).toInt();
        v.reason = query.value(5).toString();
        v.at = query.value(6).toLongLong();
        v.source = query.value(7).toString();
        v.note = query.value(0).toInt() == Note;
        out.append(v);
    }
    return out;
}
