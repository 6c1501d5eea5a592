#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>

class Clock;

// What one source said about one name.
struct Answer
{
    enum Kind {
        Taken,    // registered, delegated, or the page says taken
        Free,     // not registered, not delegated, or the page says free
        NoProof,  // a whole answer that proves nothing about the name
        Broken,   // no whole answer: unreachable, cut, timed out
        Pause,    // the service limits requests: the question waits and goes again
        Refused,  // the service refuses this address: out of service
        Unserved, // no source in service could take the question
    };
    Kind kind = NoProof;
    QString detail;             // what it answered, in words for the user
    int retryAfterSeconds = -1; // for a pause, when the service said
};

// One place a name can be checked: a registrar's whois page, a registry
// (RDAP or WHOIS) or the DNS. Each source keeps its own queue, pace and
// health: it proves itself on a name registered for decades and on a free
// name drawn at random for the run before its first answer counts, waits
// out the pauses a service asks for, and goes out of service with its reason
// when it can't be trusted. Every question carries an id the answer brings
// back; a question aborted by a stop or a new start never answers.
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
        QString knownTaken;            // the self-check's registered name; empty: no self-check
        int maxInFlight = 1;           // questions under way at once
        int deadlineMs = 30000;        // an answer later than this is no answer
    };

    CheckSource(Role role, Info info, Clock &clock, QObject *parent);
    ~CheckSource() override;

    Role role() const { return m_role; }
    const Info &info() const { return m_info; }
    // Whether it answers for the zone of a name given in ASCII.
    bool serves(const QString &aceName) const;

    // Questions a second; never above what the service publishes.
    void setPace(double perSecond);
    double pace() const { return m_perSecond; }

    // A run begins: health afresh, the self-check armed, the queue empty.
    void begin();
    // Drops every question queued or under way; none of them answers.
    void abortAll();
    // Queues a question about a name (in ASCII); `later` ones wait behind
    // every other. False when the source is out of service.
    bool ask(quint64 id, const QString &aceName, bool later = false);
    // Before its next answer counts, it proves itself again.
    void recheck();

    bool inService() const { return !m_out; }
    QString outReason() const { return m_outReason; }
    qint64 pauseLeft() const;  // milliseconds, 0 when it may ask now
    bool busy() const;         // questions queued or under way
    double secondsLeft() const; // until its last queued question is asked
    // The free name of this run's self-check.
    QString knownFree() const { return m_knownFree; }

    static constexpr int kSelfCheckLoads = 3; // loads a self-check may fail before it counts
    // Pauses in a row, with no answer between, before the source is out for
    // the run: with the pauses doubling, about an hour and a half of waiting.
    static constexpr int kPausesInRow = 8;

signals:
    void answered(quint64 id, const QString &aceName, const Answer &answer);
    void notice(const QString &text);
    void wentOutOfService(const QString &reason);

protected:
    // Asks the service; the source answers through reply() with the same token.
    virtual void send(quint64 token, const QString &aceName) = 0;
    // Gives up a question under way; its reply, if any, is ignored.
    virtual void cancel(quint64 token) { Q_UNUSED(token) }
    void reply(quint64 token, const Answer &answer);

private:
    struct Question
    {
        quint64 id = 0; // 0: a self-check question
        QString name;
        bool later = false;
    };
    enum class Check { KnownTaken, KnownFree, Passed };

    void pump();
    void wake(qint64 when);
    void dispatch(const Question &question);
    void selfCheckAnswered(const Question &question, const Answer &answer);
    void pauseFor(const Answer &answer);
    void goOut(const QString &reason);
    qint64 intervalMs() const;

    Role m_role;
    Info m_info;
    Clock &m_clock;
    double m_perSecond = 1;
    std::deque<Question> m_queue; // first the questions that go first
    std::deque<Question> m_later;
    QHash<quint64, Question> m_underWay; // by token
    quint64 m_lastToken = 0;
    qint64 m_nextAt = 0;
    qint64 m_pausedUntil = 0;
    qint64 m_nextPauseMs = 0;
    int m_pausesInRow = 0;
    int m_brokenInRow = 0; // loads of names that broke since the last answer
    qint64 m_wakeAt = -1;
    Check m_check = Check::Passed;
    int m_checkLoadsFailed = 0;
    QString m_knownFree;
    bool m_out = false;
    QString m_outReason;
};
