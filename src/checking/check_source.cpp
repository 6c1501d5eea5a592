#include "checking/check_source.h"

#include "checking/clock.h"
#include "checking/domain_name.h"

#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFirstPauseMs = 60 * 1000;
constexpr qint64 kLongestPauseMs = 15 * 60 * 1000;
constexpr qint64 kLongestRetryAfterMs = 60 * 60 * 1000;

// A name no one holds: drawn anew for every run, so nobody can register the
// one a source is checked with.
QString randomFreeName(const QString &zone)
{
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
    QString label = u"tarvelin-"_s;
    for (int i = 0; i < 20; ++i)
        label += QChar(letters[QRandomGenerator::global()->bounded(36)]);
    return label + zone;
}

} // namespace

CheckSource::CheckSource(Role role, Info info, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_role(role)
    , m_info(std::move(info))
    , m_clock(clock)
    , m_perSecond(std::min(m_info.defaultPerSecond, m_info.publishedPerSecond))
    , m_nextPauseMs(kFirstPauseMs)
{
}

CheckSource::~CheckSource() = default;

bool CheckSource::serves(const QString &aceName) const
{
    return m_info.zones.isEmpty() || m_info.zones.contains(DomainName::zoneOf(aceName));
}

void CheckSource::setPace(double perSecond)
{
    if (perSecond > 0)
        m_perSecond = std::min(perSecond, m_info.publishedPerSecond);
}

qint64 CheckSource::intervalMs() const
{
    return m_perSecond > 0 ? qint64(std::ceil(1000.0 / m_perSecond)) : 0;
}

void CheckSource::begin()
{
    abortAll();
    m_out = false;
    m_outReason.clear();
    m_nextPauseMs = kFirstPauseMs;
    m_pausesInRow = 0;
    m_brokenInRow = 0;
    m_checkLoadsFailed = 0;
    m_knownFree = m_info.knownTaken.isEmpty() ? QString() : randomFreeName(DomainName::zoneOf(m_info.knownTaken));
    m_check = m_info.knownTaken.isEmpty() ? Check::Passed : Check::KnownTaken;
}

void CheckSource::abortAll()
{
    const QList<quint64> tokens = m_underWay.keys();
    m_underWay.clear();
    for (quint64 token : tokens)
        cancel(token);
    m_queue.clear();
    m_later.clear();
}

void CheckSource::recheck()
{
    if (!m_info.knownTaken.isEmpty() && m_check == Check::Passed) {
        m_check = Check::KnownTaken;
        m_checkLoadsFailed = 0;
    }
}

bool CheckSource::ask(quint64 id, const QString &aceName, bool later)
{
    if (m_out)
        return false;
    (later ? m_later : m_queue).push_back({id, aceName, later});
    pump();
    return true;
}

qint64 CheckSource::pauseLeft() const
{
    return std::max<qint64>(0, m_pausedUntil - m_clock.now());
}

bool CheckSource::busy() const
{
    return !m_underWay.isEmpty() || !m_queue.empty() || !m_later.empty();
}

double CheckSource::secondsLeft() const
{
    const size_t waiting = m_queue.size() + m_later.size();
    if (waiting == 0)
        return 0;
    const qint64 start = std::max({m_nextAt, m_pausedUntil, m_clock.now()});
    const double wait = double(start - m_clock.now()) / 1000.0;
    if (m_perSecond <= 0)
        return wait; // no pace of its own: nothing to wait for but the pause
    return wait + double(waiting - 1) / m_perSecond;
}

void CheckSource::wake(qint64 when)
{
    if (m_wakeAt >= 0 && m_wakeAt <= when)
        return;
    m_wakeAt = when;
    m_clock.callAt(when, this, [this, when] {
        if (m_wakeAt == when)
            m_wakeAt = -1;
        pump();
    });
}

void CheckSource::pump()
{
    while (!m_out) {
        const bool checking = m_check != Check::Passed;
        if (checking ? !m_underWay.isEmpty() : m_underWay.size() >= m_info.maxInFlight)
            return;
        if (!checking && m_queue.empty() && m_later.empty())
            return;
        if (checking && m_queue.empty() && m_later.empty())
            return; // nothing to check for yet: the self-check waits for the first question
        const qint64 now = m_clock.now();
        const qint64 at = std::max(m_nextAt, m_pausedUntil);
        if (now < at) {
            wake(at);
            return;
        }
        m_nextAt = now + intervalMs();
        if (checking) {
            dispatch({0, m_check == Check::KnownTaken ? m_info.knownTaken : m_knownFree, false});
            continue;
        }
        std::deque<Question> &from = m_queue.empty() ? m_later : m_queue;
        const Question question = from.front();
        from.pop_front();
        dispatch(question);
    }
}

void CheckSource::dispatch(const Question &question)
{
    const quint64 token = ++m_lastToken;
    m_underWay.insert(token, question);
    // Whatever the service does, the question ends within its deadline.
    m_clock.callAt(m_clock.now() + m_info.deadlineMs, this, [this, token] {
        if (!m_underWay.contains(token))
            return;
        cancel(token);
        reply(token, {Answer::Broken, u"превышено время ожидания"_s});
    });
    send(token, question.name);
}

void CheckSource::reply(quint64 token, const Answer &answer)
{
    const auto found = m_underWay.constFind(token);
    if (found == m_underWay.cend())
        return; // aborted, or answered already
    const Question question = *found;
    m_underWay.erase(found);

    if (question.id == 0) {
        selfCheckAnswered(question, answer);
    } else if (answer.kind == Answer::Pause) {
        // The same question goes again first, once the pause is over.
        (question.later ? m_later : m_queue).push_front(question);
        pauseFor(answer);
    } else if (answer.kind == Answer::Refused) {
        // goOut() hands every queued question back; this one goes with them.
        m_queue.push_front(question);
        goOut(u"%1 отказал в обслуживании (%2)"_s.arg(m_info.title, answer.detail));
        return;
    } else {
        const bool whole = answer.kind == Answer::Taken || answer.kind == Answer::Free;
        if (whole) {
            m_nextPauseMs = kFirstPauseMs;
            m_pausesInRow = 0;
        }
        m_brokenInRow = whole ? 0 : m_brokenInRow + (answer.kind == Answer::Broken);
        // A service gone silent after it proved itself proves itself again
        // before the next name, and goes out if it can't, rather than every
        // name waiting out its deadline. One with nothing to prove itself on
        // goes out at once.
        const bool silent = m_brokenInRow >= kSelfCheckLoads;
        if (silent) {
            m_brokenInRow = 0;
            recheck();
        }
        emit answered(question.id, question.name, answer);
        if (silent && m_info.knownTaken.isEmpty() && !m_out) {
            goOut(u"%1 не отвечает: %2"_s.arg(m_info.title, answer.detail));
            return;
        }
    }
    pump();
}

void CheckSource::selfCheckAnswered(const Question &question, const Answer &answer)
{
    const bool takenName = m_check == Check::KnownTaken;
    switch (answer.kind) {
    case Answer::Pause:
        pauseFor(answer);
        return;
    case Answer::Refused:
        goOut(u"%1 отказал в обслуживании (%2)"_s.arg(m_info.title, answer.detail));
        return;
    case Answer::Broken:
        if (++m_checkLoadsFailed >= kSelfCheckLoads)
            goOut(u"%1 не отвечает: %2"_s.arg(m_info.title, answer.detail));
        return;
    case Answer::Taken:
    case Answer::Free:
        if ((answer.kind == Answer::Taken) == takenName) {
            m_checkLoadsFailed = 0;
            m_nextPauseMs = kFirstPauseMs;
            m_pausesInRow = 0;
            m_check = takenName ? Check::KnownFree : Check::Passed;
            return;
        }
        goOut(u"%1 не прошёл самопроверку: об имени %2, которое %3, он ответил «%4»"_s.arg(
            m_info.title, question.name, takenName ? u"занято"_s : u"свободно"_s,
            answer.kind == Answer::Taken ? u"занято"_s : u"свободно"_s));
        return;
    default:
        goOut(u"%1 не прошёл самопроверку: об имени %2 он не дал ответа (%3)"_s.arg(
            m_info.title, question.name, answer.detail));
        return;
    }
}

void CheckSource::pauseFor(const Answer &answer)
{
    // A service that asks to wait again and again, with no answer between,
    // is as good as out: the run must not wait for it for ever.
    if (++m_pausesInRow > kPausesInRow) {
        goOut(u"%1 раз за разом просит подождать (%2)"_s.arg(m_info.title, answer.detail));
        return;
    }
    qint64 wait = m_nextPauseMs;
    if (answer.retryAfterSeconds > 0)
        wait = std::min<qint64>(qint64(answer.retryAfterSeconds) * 1000, kLongestRetryAfterMs);
    else
        m_nextPauseMs = std::min(m_nextPauseMs * 2, kLongestPauseMs);
    m_pausedUntil = m_clock.now() + wait;
}

void CheckSource::goOut(const QString &reason)
{
    m_out = true;
    m_outReason = reason;
    std::deque<Question> left;
    for (auto it = m_underWay.cbegin(); it != m_underWay.cend(); ++it)
        left.push_back(it.value());
    left.insert(left.end(), m_queue.begin(), m_queue.end());
    left.insert(left.end(), m_later.begin(), m_later.end());
    abortAll();
    emit wentOutOfService(reason);
    // Questions it can no longer take go back to whoever asked.
    for (const Question &question : left)
        if (question.id != 0)
            emit answered(question.id, question.name, {Answer::Unserved, reason});
}

#include "moc_check_source.cpp"
