#pragma once

#include <QHash>
#include <QString>

// What every copy of the program run by one user knows together about the
// services it asks: when each host was last asked and until when it asked
// to be left alone, and when each zone of each service last proved itself.
// So the window, other windows and every tarvelin-check keep one pace per
// host between them, and a proof made by one holds for the others a while.
//
// The record is one small file in the user's cache folder, read and written
// under a lock; how each zone's last proof ended lives in a file beside it,
// so the record read for every question stays small. Times are wall-clock
// milliseconds. A question recorded later than now counts as asked now; a
// proof recorded later than now is no proof, and a pause longer than any
// service asks for none; a record that can't be read counts as no proof and
// no question asked, and is written anew; a lock left behind by a killed copy
// is taken over, and a question that finds the record held by another copy
// tries again a moment later (a source passes a copy that holds it for
// seconds by), so no question waits on the record for long.
class SourceRecord
{
public:
    explicit SourceRecord(QString path);

    // The user's record, shared by every copy of the program.
    static SourceRecord &shared();
    static QString sharedPath();

    // When the next question to `host` may go, `intervalMs` after the last
    // one asked by any copy and not before a pause asked for ends. When
    // that is `now` or earlier, the question is taken as asked now. -1 when
    // another copy holds the record this moment: ask again shortly. A
    // `later` question (one that decides no verdict) waits until no copy has
    // wanted the host for a deciding question for two intervals and a bit.
    static constexpr qint64 kBusy = -1;
    static constexpr qint64 kLaterGapMs = 1000;
    qint64 reserve(const QString &host, qint64 intervalMs, qint64 now, bool later = false);
    // The host asked to be left alone until `until`.
    void pause(const QString &host, qint64 until, qint64 now);

    // When `key` last proved itself (0: never, as far as the record knows).
    qint64 provedAt(const QString &key, qint64 now);
    // `source` proved itself in `zone` at `at`: both the proof and its
    // outcome, in one write.
    void proved(const QString &key, qint64 at, const QString &source, const QString &zone);

    // How the last proof of a zone of a source ended, kept for the user to
    // see (tarvelin-check --list-zones), whoever made it.
    struct Outcome
    {
        qint64 at = 0; // 0: no proof known
        bool passed = false;
    };
    void failed(const QString &source, const QString &zone, qint64 at);
    // Every outcome the record holds, by "source|zone", read at once.
    QHash<QString, Outcome> outcomes(qint64 now);
    static constexpr qint64 kForgetOutcomesMs = 90LL * 24 * 60 * 60 * 1000;

    // How long a proof made by one copy holds for the others.
    static constexpr qint64 kProofHoldsMs = 10 * 60 * 1000;
    // The longest pause one copy can impose on the others.
    static constexpr qint64 kLongestPauseMs = 60 * 60 * 1000;

private:
    QString outcomesPath() const;

    QString m_path;
};
