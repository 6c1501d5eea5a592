#include "checking/run_journal.h"

#include "checking/journal_lists.h"
#include "common/name_list.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <cerrno>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

enum Kind { Snapshot = 0, TakenVerdict = 1, FreeVerdict = 2, FailedVerdict = 3, Note = 4 };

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


QList<qint64> runsOf(const QStringList &names, const QHash<QString, qint64> &filedBy)
{
    QList<qint64> runs;
    runs.reserve(names.size());
    for (const QString &name : names)
        runs.append(filedBy.value(name));
    return runs;
}

} // namespace

RunJournal::RunJournal(const QString &path, const QString &origin)
    : m_origin(origin)
    , m_copy(QString::number(QRandomGenerator::global()->generate64(), 36))
{
    static std::atomic<int> counter{0};
    m_connection = u"journal-%1"_s.arg(++counter);
    QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection).setDatabaseName(path);
    // Another copy opening the journal at the same moment may hold it for a
    // little while: that is tried again, and never taken for damage.
    Opening opened = openFile();
    for (int attempt = 0; opened == Opening::Failed && attempt < 10; ++attempt) {
        QThread::msleep(50);
        opened = openFile();
    }
    if (opened != Opening::Damaged || !QFileInfo::exists(path))
        return;
    // A journal that is no database, or a damaged one, is kept for a look,
    // under a dated name, and a new one takes its place: a broken file must
    // not stop every run to come from being taken up again.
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
    if (openFile() == Opening::Opened)
        m_error = problem;
}

RunJournal::Opening RunJournal::openFile()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    m_damaged = false;
    if (!db.open()) {
        m_error = db.lastError().text();
        return Opening::Failed;
    }
    // WAL keeps the file whole whatever moment a kill or a power cut comes;
    // each verdict is its own transaction and is in the file when the call
    // returns, so a killed program loses nothing it was told. Two copies
    // writing at once wait for each other a moment rather than fail.
    m_open = exec(u"PRAGMA busy_timeout=5000"_s) && exec(u"PRAGMA journal_mode=WAL"_s)
             && exec(u"PRAGMA synchronous=NORMAL"_s)
             && exec(u"CREATE TABLE IF NOT EXISTS runs (id INTEGER PRIMARY KEY, started INTEGER,"
                     u" open INTEGER NOT NULL DEFAULT 1)"_s)
             && exec(u"CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY, run INTEGER NOT NULL,"
                     u" kind INTEGER NOT NULL, at INTEGER, name TEXT, position INTEGER, row INTEGER,"
                     u" status INTEGER, reason TEXT, candidates BLOB, taken BLOB, free BLOB, failed BLOB)"_s)
             && exec(u"CREATE INDEX IF NOT EXISTS events_run ON events (run, seq)"_s)
             && exec(u"CREATE TABLE IF NOT EXISTS holders (owner INTEGER, owner_start TEXT, copy TEXT, run INTEGER)"_s)
             && exec(u"CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER)"_s);
    // Journals from before answers had a source, runs an owner and an
    // origin, or entries the run that filed them, get the column.
    const std::pair<const char16_t *, const char16_t *> columns[] = {
        {u"events", u"source TEXT"},      {u"runs", u"owner INTEGER"},      {u"runs", u"owner_start TEXT"},
        {u"runs", u"origin TEXT"},        {u"runs", u"owner_copy TEXT"},    {u"events", u"taken_runs BLOB"},
        {u"events", u"free_runs BLOB"},   {u"events", u"failed_runs BLOB"},  {u"events", u"dates TEXT"},
    };
    for (const auto &[table, column] : columns) {
        const QString name = QString::fromUtf16(column).section(u' ', 0, 0);
        // Another copy may add the same column at the same moment.
        if (m_open && !db.record(QString::fromUtf16(table)).contains(name)
            && !exec(u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(QString::fromUtf16(table), QString::fromUtf16(column))))
            m_open = db.record(QString::fromUtf16(table)).contains(name);
    }
    if (m_open)
        return Opening::Opened;
    db.close();
    return m_damaged ? Opening::Damaged : Opening::Failed;
}

RunJournal::~RunJournal()
{
    // This copy's lists go with it.
    if (m_open)
        execute(u"DELETE FROM holders WHERE owner = ? AND copy = ?"_s, {qint64(::getpid()), m_copy});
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
    // SQLITE_CORRUPT and SQLITE_NOTADB: the file itself is at fault.
    const QString code = query.lastError().nativeErrorCode();
    m_damaged = m_damaged || code == u"11"_s || code == u"26"_s;
    return false;
}

bool RunJournal::execute(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    m_error = query.lastError().text();
    return false;
}

bool RunJournal::begin(const State &state)
{
    if (!m_open)
        return false;
    sweep();
    if (m_run > 0) {
        // The run this copy took up goes on: the same run, its events kept.
        snapshot(state);
        return true;
    }
    // A run's number is never given again, even after its run was dropped:
    // some list may still name it.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Taken at once for writing, so copies starting together wait their
    // turn here rather than fail halfway.
    if (!exec(u"BEGIN IMMEDIATE"_s)) {
        m_run = 0;
        return false;
    }
    QSqlQuery last(db);
    qint64 id = 1;
    if (last.exec(u"SELECT MAX(IFNULL((SELECT MAX(id) FROM runs), 0),"
                  u" IFNULL((SELECT value FROM meta WHERE key = 'last_run'), 0)) + 1"_s)
        && last.next())
        id = last.value(0).toLongLong();
    last.finish();
    execute(u"INSERT OR REPLACE INTO meta (key, value) VALUES ('last_run', ?)"_s, {id});
    QSqlQuery query(db);
    query.prepare(u"INSERT INTO runs (id, started, owner, owner_start, owner_copy, origin) VALUES (?, ?, ?, ?, ?, ?)"_s);
    query.addBindValue(id);
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    query.addBindValue(qint64(::getpid()));
    const QString start = processStart(::getpid());
    query.addBindValue(start.isEmpty() ? QVariant() : QVariant(start));
    query.addBindValue(m_copy);
    query.addBindValue(m_origin);
    if (!query.exec() || !exec(u"COMMIT"_s)) {
        m_error = query.lastError().text();
        exec(u"ROLLBACK"_s);
        m_run = 0;
        return false;
    }
    m_run = id;
    snapshot(state);
    return true;
}

void RunJournal::snapshot(const State &state)
{
    using JournalLists::pack;
    const Classification::Lists &r = state.results;
    insert(u"INSERT INTO events (run, kind, at, candidates, taken, free, failed, taken_runs, free_runs, failed_runs)"
           u" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
           {int(Snapshot), QDateTime::currentMSecsSinceEpoch(), pack(state.candidates), pack(r.taken), pack(r.free),
            pack(r.failed), pack(runsOf(r.taken, state.takenBy)), pack(runsOf(r.free, state.freeBy)),
            pack(runsOf(r.failed, state.failedBy))});
}

void RunJournal::verdict(const Verdict &v)
{
    // A note may come after its run ended (a taken name's dates): it goes
    // into that run, and only while the run is kept.
    const qint64 run = v.run > 0 ? v.run : m_run;
    if (!m_open || run == 0)
        return;
    execute(u"INSERT INTO events (run, kind, at, name, position, row, status, reason, source, dates)"
            u" SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM runs WHERE id = ?)"_s,
            {run, v.note ? int(Note) : int(kindOf(v.outcome)), v.at, v.name, v.position, v.row, v.status, v.reason,
             v.source, v.dates.toText(), run});
}

void RunJournal::insert(const QString &statement, const QVariantList &values)
{
    if (!m_open || m_run == 0)
        return;
    execute(statement, QVariantList{m_run} + values);
}

void RunJournal::finish()
{
    if (m_open && m_run > 0)
        exec(u"UPDATE runs SET open = 0 WHERE id = %1"_s.arg(m_run));
    m_run = 0;
}

std::optional<RunJournal::State> RunJournal::interrupted(const QString &origin)
{
    if (!m_open)
        return std::nullopt;
    const QList<qint64> heldList = heldRuns();
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Runs from before their origin was kept were the window's.
    query.prepare(u"SELECT id FROM runs WHERE open = 1 AND id NOT IN (%1)%2 ORDER BY id DESC LIMIT 1"_s.arg(
        JournalLists::idList(QSet<qint64>(heldList.begin(), heldList.end())),
        origin.isEmpty() ? QString() : u" AND IFNULL(origin, ?) = ?"_s));
    if (!origin.isEmpty()) {
        query.addBindValue(QString::fromUtf16(kWindow));
        query.addBindValue(origin);
    }
    if (!query.exec() || !query.next())
        return std::nullopt;
    return rebuild(query.value(0).toLongLong());
}

std::optional<RunJournal::State> RunJournal::rebuild(qint64 run)
{
    // The newest snapshot, then every verdict after it in order.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(u"SELECT kind, name, position, candidates, taken, free, failed, taken_runs, free_runs, failed_runs"
                  u" FROM events WHERE run = ? AND seq >= (SELECT MAX(seq) FROM events WHERE run = ? AND kind = 0)"
                  u" ORDER BY seq"_s);
    query.addBindValue(run);
    query.addBindValue(run);
    if (!query.exec()) {
        m_error = query.lastError().text();
        return std::nullopt;
    }
    State state;
    state.run = run;
    QHash<QString, qint64> *filedBy[] = {&state.takenBy, &state.freeBy, &state.failedBy};
    QStringList *lists[] = {&state.results.taken, &state.results.free, &state.results.failed};
    while (query.next()) {
        const int kind = query.value(0).toInt();
        if (kind == Note)
            continue;
        if (kind == Snapshot) {
            // Lists a journal can't hold are no lists: the run is not offered.
            const auto candidates = JournalLists::unpackNames(query.value(3).toByteArray());
            if (!candidates)
                return std::nullopt;
            state.candidates = *candidates;
            for (int i = 0; i < 3; ++i) {
                const auto names = JournalLists::unpackNames(query.value(4 + i).toByteArray());
                if (!names)
                    return std::nullopt;
                *lists[i] = *names;
                filedBy[i]->clear();
                // Journals from before entries knew their run: this run filed them.
                const auto runs = JournalLists::unpackRuns(query.value(7 + i).toByteArray());
                for (qsizetype n = 0; n < names->size(); ++n)
                    filedBy[i]->insert(names->at(n), runs && runs->size() == names->size() ? runs->at(n) : run);
            }
            continue;
        }
        const QString name = query.value(1).toString();
        const int position = query.value(2).toInt();
        if (position >= 0 && position < state.candidates.size() && state.candidates.at(position) == name)
            state.candidates.removeAt(position);
        const int list = kind == TakenVerdict ? 0 : kind == FreeVerdict ? 1 : 2;
        lists[list]->append(name);
        filedBy[list]->insert(name, run);
    }
    // Tidying once at the end gives what tidying after every page gave: the
    // duplicate pass keeps the first entry and the last copy of the rest.
    NameList::removeDuplicates(state.results.taken);
    NameList::removeDuplicates(state.results.free);
    NameList::sweepBlanks(state.results.taken);
    NameList::sweepBlanks(state.results.free);
    NameList::sweepBlanks(state.results.failed);
    QSqlQuery about(QSqlDatabase::database(m_connection, false));
    about.prepare(u"SELECT started, IFNULL(origin, ?) FROM runs WHERE id = ?"_s);
    about.addBindValue(QString::fromUtf16(kWindow));
    about.addBindValue(run);
    if (about.exec() && about.next()) {
        state.started = about.value(0).toLongLong();
        state.origin = about.value(1).toString();
    }
    return state;
}

bool RunJournal::adopt(qint64 run)
{
    // Looked at and taken under the one write lock: of two copies taking
    // up the same run at once, one gets it.
    if (!m_open || !exec(u"BEGIN IMMEDIATE"_s))
        return false;
    QSqlQuery open(QSqlDatabase::database(m_connection, false));
    const bool takeable = open.exec(u"SELECT open FROM runs WHERE id = %1"_s.arg(run)) && open.next()
                          && open.value(0).toInt() == 1 && !heldRuns().contains(run);
    open.finish();
    const QString start = processStart(::getpid());
    if (!takeable
        || !execute(u"UPDATE runs SET owner = ?, owner_start = ?, owner_copy = ? WHERE id = ? AND open = 1"_s,
                    {qint64(::getpid()), start.isEmpty() ? QVariant() : QVariant(start), m_copy, run})
        || !exec(u"COMMIT"_s)) {
        exec(u"ROLLBACK"_s);
        return false;
    }
    m_run = run;
    return true;
}

void RunJournal::discard(qint64 run)
{
    if (m_open && !heldRuns().contains(run))
        exec(u"UPDATE runs SET open = 0 WHERE id = %1"_s.arg(run));
}

std::optional<RunJournal::Verdict> RunJournal::said(const QString &name, qint64 run)
{
    const QList<Verdict> all = verdicts(run);
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (!it->note && it->name == name)
            return *it;
    return std::nullopt;
}

const RunJournal::Verdict *RunJournal::Filed::of(const QString &name, Classification::Outcome outcome, qint64 run)
{
    if (run <= 0)
        return nullptr;
    auto key = [](Classification::Outcome o, const QString &n) { return QString::number(int(o)) + u':' + n; };
    auto found = m_said.find(run);
    if (found == m_said.end()) {
        found = m_said.insert(run, {});
        // A taken name's dates may come in a note after its verdict.
        QHash<QString, NameDates> later;
        for (const Verdict &v : m_journal.verdicts(run))
            if (!v.note)
                found->insert(key(v.outcome, v.name), v);
            else if (!v.dates.isEmpty())
                later.insert(v.name, v.dates);
        for (auto it = later.cbegin(); it != later.cend(); ++it)
            if (const auto taken = found->find(key(Classification::Outcome::Taken, it.key())); taken != found->end())
                taken->dates = it.value();
    }
    const auto verdict = found->constFind(key(outcome, name));
    return verdict == found->cend() ? nullptr : &*verdict;
}

QList<RunJournal::Verdict> RunJournal::verdicts(qint64 run)
{
    QList<Verdict> out;
    if (!m_open)
        return out;
    if (run <= 0)
        run = m_run;
    if (run <= 0) {
        QSqlQuery newest(QSqlDatabase::database(m_connection, false));
        if (!newest.exec(u"SELECT MAX(id) FROM runs"_s) || !newest.next())
            return out;
        run = newest.value(0).toLongLong();
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(u"SELECT kind, name, position, row, status, reason, at, source, dates FROM events"
                  u" WHERE kind <> 0 AND run = ? ORDER BY seq"_s);
    query.addBindValue(run);
    if (!query.exec())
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
        v.run = run;
        v.dates = NameDates::fromText(query.value(8).toString());
        out.append(v);
    }
    return out;
}
