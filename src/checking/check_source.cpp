#include "checking/check_source.h"

#include "checking/clock.h"
#include "checking/domain_name.h"
#include "checking/source_record.h"

#include <QDateTime>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kLongestPauseMs = 15 * 60 * 1000;
constexpr qint64 kLongestRetryAfterMs = 60 * 60 * 1000;

bool saysFree(Answer::Kind kind)
{
    return kind == Answer::Free || kind == Answer::NotDelegated;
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

QString CheckSource::addressFor(const QString &) const
{
    return m_info.address;
}

void CheckSource::begin()
{
    abortAll();
    m_proofs.clear();
    m_out = false;
    m_outReason.clear();
    m_nextPauseMs = kFirstPauseMs;
    m_pausesInRow = 0;
    m_refusedInRow = 0;
    m_lastRefused.clear();
    m_brokenInRow = 0;
}

void CheckSource::abortAll()
{
    const QList<quint64> tokens = m_underWay.keys();
    m_underWay.clear();
    for (quint64 token : tokens)
        cancel(token);
    m_ready.clear();
    for (Proof &proof : m_proofs) {
        proof.queue.clear();
        proof.later.clear();
        proof.held.clear();
        proof.releases = 0;
        proof.asking = false;
        // A proof cut short starts again with the next question.
        if (proof.step == Proof::KnownTaken || proof.step == Proof::KnownFree)
            proof.step = Proof::Unproved;
    }
}

void CheckSource::abortAllButLater()
{
    const auto deciding = [](const auto &q) { return !q.later; };
    QSet<QString> idle; // zones left with nothing to prove themselves for
    for (auto it = m_proofs.begin(); it != m_proofs.end(); ++it) {
        Proof &proof = it.value();
        proof.queue.clear();
        std::erase_if(proof.later, deciding);
        // The proof under way answers for the first `releases` held answers:
        // as many as stay among them.
        qsizetype releases = 0;
        for (qsizetype i = 0; i < proof.releases && i < qsizetype(proof.held.size()); ++i)
            releases += proof.held[size_t(i)].later;
        std::erase_if(proof.held, deciding);
        proof.releases = releases;
        if (proof.later.empty() && proof.held.empty())
            idle.insert(it.key());
    }
    QList<quint64> tokens;
    for (auto it = m_underWay.begin(); it != m_underWay.end();) {
        if (it->id != 0 ? !it->later : idle.contains(it->zone)) {
            tokens.append(it.key());
            it = m_underWay.erase(it);
        } else {
            ++it;
        }
    }
    for (quint64 token : tokens)
        cancel(token);
    for (const QString &zone : std::as_const(idle)) {
        Proof &proof = m_proofs[zone];
        proof.asking = false;
        if (proof.step == Proof::KnownTaken || proof.step == Proof::KnownFree)
            proof.step = Proof::Unproved;
    }
    std::erase_if(m_ready, deciding);
    pump();
}

bool CheckSource::ask(quint64 id, const QString &aceName, bool later)
{
    if (!inServiceFor(aceName))
        return false;
    const QString zone = proofZone(aceName);
    Proof &proof = proofFor(zone);
    (later ? proof.later : proof.queue).push_back({id, aceName, zone, later, 0, ++m_lastOrder});
    pump();
    return true;
}

qint64 CheckSource::pauseLeft() const
{
    return std::max<qint64>(0, m_pausedUntil - m_clock.now());
}

bool CheckSource::busy() const
{
    if (!m_underWay.isEmpty())
        return true;
    for (const Proof &proof : m_proofs)
        if (!proof.queue.empty() || !proof.later.empty() || !proof.held.empty())
            return true;
    return false;
}

double CheckSource::secondsLeft() const
{
    size_t waiting = 0;
    for (const Proof &proof : m_proofs)
        waiting += proof.queue.size();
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

void CheckSource::flush()
{
    // Answers go out only here, never while the proofs are being walked:
    // whoever receives one may ask again at once.
    if (m_flushing)
        return;
    m_flushing = true;
    while (!m_ready.empty()) {
        const Held h = m_ready.front();
        m_ready.pop_front();
        emit answered(h.id, h.name, h.answer);
    }
    m_flushing = false;
}

bool CheckSource::nextQuestion(Question &question)
{
    // A proof under way asks first; a zone asked about for the first time
    // starts its own.
    for (auto it = m_proofs.begin(); it != m_proofs.end(); ++it) {
        Proof &proof = *it;
        if (proof.step == Proof::Unproved && (!proof.queue.empty() || !proof.later.empty()))
            startProof(it.key(), proof);
        if (m_out)
            return false;
        if ((proof.step == Proof::KnownTaken || proof.step == Proof::KnownFree) && !proof.asking) {
            const QStringList known = knownTakenIn(it.key());
            const QString name = proof.step == Proof::KnownTaken ? known.value(proof.candidate) : proof.knownFree;
            question = {0, name, it.key(), false, 0, 0};
            return true;
        }
    }
    // The oldest question of a zone that has proved itself, the later ones
    // after every other.
    for (bool later : {false, true}) {
        Proof *oldest = nullptr;
        if (later && m_clock.now() < m_laterAt)
            break;
        for (Proof &proof : m_proofs) {
            std::deque<Question> &from = later ? proof.later : proof.queue;
            if (proof.step == Proof::Passed && !from.empty()
                && (!oldest || from.front().order < (later ? oldest->later : oldest->queue).front().order))
                oldest = &proof;
        }
        if (oldest) {
            std::deque<Question> &from = later ? oldest->later : oldest->queue;
            question = from.front();
            from.pop_front();
            return true;
        }
    }
    return false;
}

qint64 CheckSource::sharedDelay(bool later)
{
    if (!m_record || m_info.paceHost.isEmpty())
        return 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 at = m_record->reserve(m_info.paceHost, intervalMs(), now, later);
    if (at == SourceRecord::kBusy) {
        // Another copy is reading or writing the record: the question waits a
        // moment and tries again, so two copies never ask side by side. A copy
        // that holds it for long (stopped, not killed) is passed by after a while.
        if (m_recordBusySince == 0)
            m_recordBusySince = now;
        return now - m_recordBusySince < kRecordPatienceMs ? kRecordRetryMs : 0;
    }
    m_recordBusySince = 0;
    return std::max<qint64>(0, at - now);
}

void CheckSource::pump()
{
    flush();
    askNext();
    flush();
}

void CheckSource::askNext()
{
    while (!m_out) {
        // While a proof is under way nothing else goes.
        bool proving = false;
        for (const Question &q : std::as_const(m_underWay))
            proving = proving || q.id == 0;
        if (proving || m_underWay.size() >= m_info.maxInFlight)
            return;
        const qint64 now = m_clock.now();
        const qint64 at = std::max(m_nextAt, m_pausedUntil);
        if (now < at) {
            wake(at);
            return;
        }
        Question question;
        if (!nextQuestion(question)) {
            // Nothing left to ask: answers still held wait for a proof now.
            if (m_underWay.isEmpty())
                for (auto it = m_proofs.begin(); it != m_proofs.end(); ++it)
                    if (it->step == Proof::Passed && !it->held.empty()) {
                        startProof(it.key(), *it);
                        if (it->step != Proof::Passed)
                            break;
                    }
            if (!nextQuestion(question))
                return;
        }
        if (const qint64 delay = sharedDelay(question.later); delay > 0) {
            // Another copy asked this host a moment ago: the question waits its turn.
            if (question.id == 0) {
                proofFor(question.zone).asking = false;
            } else {
                Proof &proof = proofFor(question.zone);
                (question.later ? proof.later : proof.queue).push_front(question);
            }
            // A later question that yields holds back only the later ones:
            // a deciding question coming meanwhile goes at its pace.
            (question.later ? m_laterAt : m_nextAt) = now + delay;
            wake(now + delay);
            return;
        }
        m_nextAt = now + intervalMs();
        if (question.id == 0)
            proofFor(question.zone).asking = true;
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
        proofFor(question.zone).asking = false;
        selfCheckAnswered(question, answer);
    } else if (answer.kind == Answer::Pause) {
        // The same question goes again first, once the pause is over.
        Proof &proof = proofFor(question.zone);
        (question.later ? proof.later : proof.queue).push_front(question);
        pauseFor(answer);
    } else if (answer.kind == Answer::Refused) {
        // A refusal may be about one odd name, or the service's mood of the
        // moment: the question waits behind the others, and a name refused
        // twice gets no answer of it. Refusals of other names in a row make
        // the service wait like a pause, and put it out at the third.
        Question again = question;
        if (refused(question.name, answer)) {
            proofFor(question.zone).queue.push_front(question);
            goOut(u"%1 отказал в обслуживании (%2)"_s.arg(m_info.title, answer.detail));
            return;
        }
        if (++again.refusals >= 2)
            emit answered(question.id, question.name, {Answer::NoProof, answer.detail});
        else
            proofFor(question.zone).later.push_back(again);
    } else {
        const bool whole = answer.kind == Answer::Taken || saysFree(answer.kind);
        if (whole) {
            m_nextPauseMs = kFirstPauseMs;
            m_pausesInRow = 0;
            m_refusedInRow = 0;
            m_lastRefused.clear();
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
        const Proof &proof = proofFor(question.zone);
        if (answer.kind == Answer::Free && m_info.holdsFree && !knownTakenIn(question.zone).isEmpty()
            && proof.step != Proof::Failed)
            hold(question, answer);
        else
            emit answered(question.id, question.name, answer);
        if (silent && knownTakenIn(question.zone).isEmpty() && !m_out) {
            goOut(u"%1 не отвечает: %2"_s.arg(m_info.title, answer.detail));
            return;
        }
    }
    pump();
}

bool CheckSource::refused(const QString &name, const Answer &answer)
{
    if (name != m_lastRefused)
        ++m_refusedInRow;
    m_lastRefused = name;
    if (m_refusedInRow >= kRefusalsInRow)
        return true;
    if (m_refusedInRow >= 2)
        pauseFor(answer);
    return false;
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
    // Every copy of the program leaves the host alone as long.
    if (m_record && !m_info.paceHost.isEmpty())
        m_record->pause(m_info.paceHost, QDateTime::currentMSecsSinceEpoch() + wait, QDateTime::currentMSecsSinceEpoch());
}

void CheckSource::goOut(const QString &reason)
{
    m_out = true;
    m_outReason = reason;
    // Answers already decided still go out; everything else comes back unserved.
    const std::deque<Held> ready = std::move(m_ready);
    m_ready.clear();
    std::deque<Question> left;
    for (auto it = m_underWay.cbegin(); it != m_underWay.cend(); ++it)
        left.push_back(it.value());
    for (Proof &proof : m_proofs) {
        for (const Held &h : proof.held)
            left.push_back({h.id, h.name, {}, false, 0, 0});
        left.insert(left.end(), proof.queue.begin(), proof.queue.end());
        left.insert(left.end(), proof.later.begin(), proof.later.end());
    }
    abortAll();
    emit wentOutOfService(reason);
    for (const Held &h : ready)
        emit answered(h.id, h.name, h.answer);
    // Questions it can no longer take go back to whoever asked.
    for (const Question &question : left)
        if (question.id != 0)
            emit answered(question.id, question.name, {Answer::Unserved, reason});
}

#include "moc_check_source.cpp"
