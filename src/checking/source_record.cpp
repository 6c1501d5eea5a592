#include "checking/source_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kForgetHostsMs = 60 * 60 * 1000;
constexpr qint64 kLargestRecord = 1024 * 1024;

// The record, held under its lock for one look and at most one change.
class Held
{
public:
    explicit Held(const QString &path)
        : m_path(path)
        , m_lock(path + u".lock"_s)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A lock whose owner is gone is taken over; one held for long by a
        // living copy is passed by rather than waited for.
        m_lock.setStaleLockTime(5000);
        m_locked = m_lock.tryLock(50);
        if (!m_locked)
            return;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() <= kLargestRecord)
            m_record = QJsonDocument::fromJson(file.readAll()).object();
    }

    bool locked() const { return m_locked; }
    QJsonObject &record() { return m_record; }

    // Written beside and then put in place: a kill leaves the old record or
    // the new one, never half of one. Nothing here is worth a disk sync.
    void write(qint64 now)
    {
        prune(now);
        const QString next = m_path + u".new"_s;
        QFile file(next);
        const QByteArray bytes = QJsonDocument(m_record).toJson(QJsonDocument::Compact);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            file.remove();
            return;
        }
        file.close();
        if (std::rename(QFile::encodeName(next).constData(), QFile::encodeName(m_path).constData()) != 0)
            QFile::remove(next);
    }

private:
    void prune(qint64 now)
    {
        QJsonObject hosts = m_record.value(u"hosts"_s).toObject();
        for (auto it = hosts.begin(); it != hosts.end();) {
            const QJsonObject host = it.value().toObject();
            const bool stale = host.value(u"asked"_s).toDouble() < double(now - kForgetHostsMs)
                               && host.value(u"pausedUntil"_s).toDouble() < double(now);
            // A pause longer than any service may ask for was never asked for.
            if (host.value(u"pausedUntil"_s).toDouble() > double(now + SourceRecord::kLongestPauseMs)) {
                QJsonObject kept = host;
                kept.remove(u"pausedUntil"_s);
                it.value() = kept;
            }
            it = stale ? hosts.erase(it) : std::next(it);
        }
        m_record.insert(u"hosts"_s, hosts);
        // A proof from the future was no proof: a clock put back, or a
        // record made by hand.
        QJsonObject proofs = m_record.value(u"proofs"_s).toObject();
        for (auto it = proofs.begin(); it != proofs.end();) {
            const double at = it.value().toDouble();
            it = at < double(now - SourceRecord::kProofHoldsMs) || at > double(now) ? proofs.erase(it) : std::next(it);
        }
        m_record.insert(u"proofs"_s, proofs);
        QJsonObject outcomes = m_record.value(u"outcomes"_s).toObject();
        for (auto it = outcomes.begin(); it != outcomes.end();) {
            const double at = it.value().toObject().value(u"at"_s).toDouble();
            it = at < double(now - SourceRecord::kForgetOutcomesMs) || at > double(now) ? outcomes.erase(it)
                                                                                       : std::next(it);
        }
        m_record.insert(u"outcomes"_s, outcomes);
    }

    QString m_path;
    QLockFile m_lock;
    bool m_locked = false;
    QJsonObject m_record;
};

// A time read from the record: never later than now.
qint64 atMost(const QJsonValue &value, qint64 now)
{
    return std::min(qint64(value.toDouble()), now);
}

} // namespace

SourceRecord::SourceRecord(QString path)
    : m_path(std::move(path))
{
}

QString SourceRecord::sharedPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/tarvelin/sources.json"_s;
}

SourceRecord &SourceRecord::shared()
{
    // Where the user's cache folder is, asked anew each time: cheap, and
    // right even for a process whose folder changes (the tests').
    static SourceRecord record(sharedPath());
    const QString path = sharedPath();
    if (record.m_path != path)
        record.m_path = path;
    return record;
}

qint64 SourceRecord::reserve(const QString &host, qint64 intervalMs, qint64 now, bool later)
{
    Held held(m_path);
    if (!held.locked())
        return kBusy;
    QJsonObject hosts = held.record().value(u"hosts"_s).toObject();
    QJsonObject entry = hosts.value(host).toObject();
    qint64 at = now;
    if (entry.contains(u"asked"_s))
        at = std::max(at, atMost(entry.value(u"asked"_s), now) + intervalMs);
    // A pause runs on past now; one longer than any service may ask for was
    // never asked for.
    const qint64 paused = qint64(entry.value(u"pausedUntil"_s).toDouble());
    if (paused <= now + kLongestPauseMs)
        at = std::max(at, paused);
    // A question that decides nothing goes only once no copy has wanted the
    // host for a deciding one a while: those go first, whoever asks them.
    if (later && entry.contains(u"wanted"_s))
        at = std::max(at, atMost(entry.value(u"wanted"_s), now) + 2 * intervalMs + kLaterGapMs);
    if (!later)
        entry.insert(u"wanted"_s, double(now));
    if (at <= now)
        entry.insert(u"asked"_s, double(now));
    if (at <= now || !later) {
        hosts.insert(host, entry);
        held.record().insert(u"hosts"_s, hosts);
        held.write(now);
    }
    return at <= now ? now : at;
}

void SourceRecord::pause(const QString &host, qint64 until, qint64 now)
{
    Held held(m_path);
    if (!held.locked())
        return;
    QJsonObject hosts = held.record().value(u"hosts"_s).toObject();
    QJsonObject entry = hosts.value(host).toObject();
    entry.insert(u"pausedUntil"_s, double(std::min(until, now + kLongestPauseMs)));
    hosts.insert(host, entry);
    held.record().insert(u"hosts"_s, hosts);
    held.write(now);
}

qint64 SourceRecord::provedAt(const QString &key, qint64 now)
{
    Held held(m_path);
    if (!held.locked())
        return 0;
    const QJsonValue at = held.record().value(u"proofs"_s).toObject().value(key);
    return at.isDouble() && at.toDouble() <= double(now) ? qint64(at.toDouble()) : 0;
}

namespace {

void putOutcome(QJsonObject &record, const QString &source, const QString &zone, bool passed, qint64 at)
{
    QJsonObject outcomes = record.value(u"outcomes"_s).toObject();
    outcomes.insert(source + u'|' + zone, QJsonObject{{u"at"_s, double(at)}, {u"passed"_s, passed}});
    record.insert(u"outcomes"_s, outcomes);
}

} // namespace

QString SourceRecord::outcomesPath() const
{
    QString path = m_path;
    if (path.endsWith(u".json"_s))
        path.chop(5);
    return path + u"-outcomes.json"_s;
}

void SourceRecord::failed(const QString &source, const QString &zone, qint64 at)
{
    Held held(outcomesPath());
    if (!held.locked())
        return;
    putOutcome(held.record(), source, zone, false, at);
    held.write(at);
}

QHash<QString, SourceRecord::Outcome> SourceRecord::outcomes(qint64 now)
{
    QHash<QString, Outcome> out;
    Held held(outcomesPath());
    if (!held.locked())
        return out;
    const QJsonObject all = held.record().value(u"outcomes"_s).toObject();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const double at = it.value().toObject().value(u"at"_s).toDouble();
        if (at > 0 && at <= double(now))
            out.insert(it.key(), {qint64(at), it.value().toObject().value(u"passed"_s).toBool()});
    }
    return out;
}

void SourceRecord::proved(const QString &key, qint64 at, const QString &source, const QString &zone)
{
    Held held(m_path);
    if (!held.locked())
        return;
    QJsonObject proofs = held.record().value(u"proofs"_s).toObject();
    proofs.insert(key, double(at));
    held.record().insert(u"proofs"_s, proofs);
    held.write(at);
    Held outcomes(outcomesPath());
    if (!outcomes.locked())
        return;
    putOutcome(outcomes.record(), source, zone, true, at);
    outcomes.write(at);
}
