#pragma once

#include "checking/name_dates.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QMap>
#include <QStringList>

#include <deque>

class Clock;

// What one source said about one name.
struct Answer
{
    enum Kind {
        Taken,    // registered, delegated, or the page says taken
        Free,     // not registered, or the page says free
        NotDelegated, // the DNS knows no name servers for it: nothing about who may register it
        NoProof,  // a whole answer that proves nothing about the name
        Broken,   // no whole answer: unreachable, cut, timed out
        Pause,    // the service limits requests: the question waits and goes again
        Refused,  // the service refuses: it waits, and is out when it refuses again and again
        Unserved, // no source in service could take the question
    };
    Kind kind = NoProof;
    QString detail;             // what it answered, in words for the user
    int retryAfterSeconds = -1; // for a pause, when the service said
    qint64 at = 0;              // when it was given (ms since the epoch); 0: just now
    NameDates dates = {};       // a taken name's dates and states, as the registry gave them
};

// One place a name can be checked: a registrar's whois page, a registry
// (RDAP or WHOIS) or the DNS. Each source keeps its own queue, pace and
// health. Before its first answer about a zone counts, it proves itself in
// that zone: a name registered for decades must come out taken and a free
// name drawn at random for the run free (a source that answers for every
// zone proves itself once). A zone that fails its proof is out of service
// with its reason while the source's other zones go on. A registry's "not
// registered" answers are held until a proof made after them passes, so a
// service that starts answering "not found" to everything frees nothing. It
// waits out the pauses a service asks for, and goes out of service with its
// reason when it can't be trusted. Every question carries an id the answer
// brings back; a question aborted by a stop or a new start never answers.
//
// Given the user's shared record, the source keeps one pace per host with
// every other copy of the program, and takes a proof another copy made a
// little while ago as its own.
class SourceRecord;

class CheckSource : public QObject
{
    Q_OBJECT
public:
    enum class Role { Dns, Page, Registry };

    struct Info
    {
        QString id;    // the settings key
        QString title; // for the settings window, notices and evidence
        QString address;
        QStringList zones;             // ASCII suffixes it answers for; empty: every zone
        double publishedPerSecond = 1; // never asked faster
        double defaultPerSecond = 1;
        QString publishedLimit;        // as the service publishes it, in words
        // Names registered for decades its proof asks about: one list for a
        // source of every zone, or one per zone (".ru" -> "yandex.ru", ...),
        // the first that comes out taken passing. None: no proof.
        QStringList knownTaken;
        QHash<QString, QStringList> knownTakenByZone;
        int maxInFlight = 1;           // questions under way at once
        int deadlineMs = 30000;        // an answer later than this is no answer
        QString paceHost;              // the host whose pace every copy shares; empty: its own
        bool holdsFree = false;        // "not registered" waits for a proof made after it
    };

    CheckSource(Role role, Info info, Clock &clock, QObject *parent);
    ~CheckSource() override;

    Role role() const { return m_role; }
    const Info &info() const { return m_info; }
    // Whether it answers for the zone of a name given in ASCII.
    bool serves(const QString &aceName) const;

    // Keeps pace and proofs with every copy of the program through `record`
    // (none: on its own).
    void setRecord(SourceRecord *record) { m_record = record; }

    // Questions a second; never above what the service publishes.
    void setPace(double perSecond);
    double pace() const { return m_perSecond; }

    // A run begins: health and proofs afresh, the queue empty. A pause the
    // service asked for still holds: the service does not know about runs.
    void begin();
    // Drops every question queued or under way, and every answer held; none
    // of them answers.
    void abortAll();
    // Drops every question but the later ones: a run is over, and only
    // what decides nothing goes on.
    void abortAllButLater();
    // Queues a question about a name (in ASCII); `later` ones wait behind
    // every other. False when the source is out of service for that name.
    bool ask(quint64 id, const QString &aceName, bool later = false);
    // Before its next answer counts, it proves itself again (in every zone).
    void recheck();

    bool inService() const { return !m_out; }
    QString outReason() const { return m_outReason; }
    // The same for the zone of one name.
    bool inServiceFor(const QString &aceName) const;
    QString outReasonFor(const QString &aceName) const;
    qint64 pauseLeft() const;  // milliseconds, 0 when it may ask now
    bool busy() const;         // questions queued, under way or held
    double secondsLeft() const; // until its last queued question is asked (the later ones left out)
    // The free name of this run's proof in a zone ("" for a source of every zone).
    QString knownFree(const QString &zone = {}) const;

    static constexpr int kSelfCheckLoads = 3; // loads a self-check may fail before it counts
    // Pauses in a row, with no answer between, before the source is out for
    // the run: with the pauses doubling, about an hour and a half of waiting.
    static constexpr int kPausesInRow = 8;
    // Refusals of different names in a row, with no answer between, before
    // the source is out for the run.
    static constexpr int kRefusalsInRow = 3;
    // "Not registered" answers held before a zone proves itself again, and
    // the longest one waits.
    static constexpr int kHeldAnswers = 20;
    static constexpr qint64 kHoldMs = 5 * 60 * 1000;
    // The first pause a service gets when it asks for one without saying how long.
    static constexpr qint64 kFirstPauseMs = 60 * 1000;

signals:
    void answered(quint64 id, const QString &aceName, const Answer &answer);
    void notice(const QString &text);
    void wentOutOfService(const QString &reason);
    // One zone failed its proof; the source serves its other zones.
    void zoneWentOut(const QString &zone, const QString &reason);

protected:
    // Asks the service; the source answers through reply() with the same token.
    virtual void send(quint64 token, const QString &aceName) = 0;
    // Gives up a question under way; its reply, if any, is ignored.
    virtual void cancel(quint64 token) { Q_UNUSED(token) }
    void reply(quint64 token, const Answer &answer);
    // Where the service of a zone is asked, and the way there (a proxy, a
    // resolver): a proof holds for other copies only on the same ones.
    virtual QString addressFor(const QString &zone) const;
    virtual QString wayOut() const { return {}; }

private:
    struct Question
    {
        quint64 id = 0; // 0: a proof's question
        QString name;
        QString zone;   // the proof it waits for
        bool later = false;
        int refusals = 0; // times the service refused it
        quint64 order = 0;
    };
    struct Held
    {
        quint64 id;
        QString name;
        Answer answer;
        qint64 wallAt;
        bool later = false;
    };
    struct Proof
    {
        enum Step { Unproved, KnownTaken, KnownFree, Passed, Failed };
        Step step = Unproved;
        int candidate = 0;      // which known-taken name is asked
        int loadsFailed = 0;
        bool asking = false;    // its question is under way
        QString knownFree;
        QString reason;         // why it failed
        qint64 startedWall = 0; // when this proof began
        std::deque<Held> held;  // "not registered" answers waiting for it
        qsizetype releases = 0; // how many of them the proof under way answers for
        bool waking = false;    // a wake-up is set for the oldest held answer
        std::deque<Question> queue, later;
    };

    Proof &proofFor(const QString &zone);
    QString proofZone(const QString &aceName) const;
    QStringList knownTakenIn(const QString &zone) const;
    QString proofKey(const QString &zone) const;
    void startProof(const QString &zone, Proof &proof);
    void passed(const QString &zone, Proof &proof);
    void zoneOut(const QString &zone, Proof &proof, const QString &reason);
    void hold(const Question &question, const Answer &answer);
    void release(Proof &proof, qsizetype count);

    void pump();
    void askNext();
    void flush();
    bool nextQuestion(Question &question);
    void wake(qint64 when);
    void dispatch(const Question &question);
    void selfCheckAnswered(const Question &question, const Answer &answer);
    void pauseFor(const Answer &answer);
    // Counts a refusal of `name`; true when the service is to go out.
    bool refused(const QString &name, const Answer &answer);
    void goOut(const QString &reason);
    qint64 intervalMs() const;
    qint64 sharedDelay(bool later); // how long every copy's pace keeps this one waiting

    Role m_role;
    Info m_info;
    Clock &m_clock;
    SourceRecord *m_record = nullptr;
    double m_perSecond = 1;
    QMap<QString, Proof> m_proofs; // by zone ("" for a source of every zone)
    std::deque<Held> m_ready;      // answers to give out, in order
    bool m_flushing = false;
    QHash<quint64, Question> m_underWay; // by token
    quint64 m_lastToken = 0;
    quint64 m_lastOrder = 0;
    qint64 m_nextAt = 0;
    qint64 m_laterAt = 0; // later questions wait for every copy's deciding ones until then
    qint64 m_pausedUntil = 0;
    qint64 m_nextPauseMs = 0;
    int m_pausesInRow = 0;
    int m_refusedInRow = 0; // refusals of different names, no answer between
    QString m_lastRefused;
    int m_brokenInRow = 0; // loads of names that broke since the last answer
    qint64 m_wakeAt = -1;
    qint64 m_recordBusySince = 0; // when the shared record was first found held, 0: it was not
    static constexpr qint64 kRecordRetryMs = 20;
    static constexpr qint64 kRecordPatienceMs = 3000;
    bool m_out = false;
    QString m_outReason;
};
