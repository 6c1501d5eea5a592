#include "checking/check_source.h"

#include "checking/clock.h"
#include "checking/domain_name.h"
#include "checking/source_record.h"

#include <QDateTime>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

// How a source proves itself, zone by zone, and what it holds back until it
// has: the proofs, the answers waiting for one, and a zone that failed.

namespace {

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

QString CheckSource::proofZone(const QString &aceName) const
{
    return m_info.knownTakenByZone.isEmpty() ? QString() : DomainName::zoneOf(aceName);
}

QStringList CheckSource::knownTakenIn(const QString &zone) const
{
    return m_info.knownTakenByZone.isEmpty() ? m_info.knownTaken : m_info.knownTakenByZone.value(zone);
}

QString CheckSource::proofKey(const QString &zone) const
{
    return u"%1|%2|%3|%4"_s.arg(m_info.id, zone, addressFor(zone), wayOut());
}

CheckSource::Proof &CheckSource::proofFor(const QString &zone)
{
    return m_proofs[zone];
}

QString CheckSource::knownFree(const QString &zone) const
{
    return m_proofs.value(zone).knownFree;
}

void CheckSource::recheck()
{
    for (auto it = m_proofs.begin(); it != m_proofs.end(); ++it)
        if (it->step == Proof::Passed)
            startProof(it.key(), *it);
    pump();
}

bool CheckSource::inServiceFor(const QString &aceName) const
{
    return !m_out && m_proofs.value(proofZone(aceName)).step != Proof::Failed;
}

QString CheckSource::outReasonFor(const QString &aceName) const
{
    return m_out ? m_outReason : m_proofs.value(proofZone(aceName)).reason;
}

void CheckSource::startProof(const QString &zone, Proof &proof)
{
    const QStringList known = knownTakenIn(zone);
    if (known.isEmpty()) {
        if (m_info.knownTakenByZone.isEmpty()) {
            proof.step = Proof::Passed; // nothing to prove itself on
            release(proof, qsizetype(proof.held.size()));
        } else {
            zoneOut(zone, proof, u"%1: для зоны %2 нет имени для самопроверки"_s.arg(m_info.title, zone));
        }
        return;
    }
    proof.releases = qsizetype(proof.held.size());
    // A proof another copy made after every answer held here serves as well.
    if (m_record && proof.step != Proof::Unproved && !proof.held.empty()) {
        const qint64 provedAt = m_record->provedAt(proofKey(zone), QDateTime::currentMSecsSinceEpoch());
        if (provedAt > proof.held.back().wallAt) {
            proof.step = Proof::Passed;
            release(proof, proof.releases);
            return;
        }
    }
    // So does one made by any copy a little while ago, for a zone about to
    // be asked for the first time.
    if (m_record && proof.step == Proof::Unproved && proof.held.empty()) {
        const qint64 provedAt = m_record->provedAt(proofKey(zone), QDateTime::currentMSecsSinceEpoch());
        if (provedAt > 0 && QDateTime::currentMSecsSinceEpoch() - provedAt < SourceRecord::kProofHoldsMs) {
            proof.step = Proof::Passed;
            return;
        }
    }
    proof.step = Proof::KnownTaken;
    proof.candidate = 0;
    proof.loadsFailed = 0;
    proof.asking = false;
    proof.startedWall = QDateTime::currentMSecsSinceEpoch();
    if (proof.knownFree.isEmpty())
        proof.knownFree = randomFreeName(zone.isEmpty() ? DomainName::zoneOf(known.first()) : zone);
}

void CheckSource::passed(const QString &zone, Proof &proof)
{
    proof.step = Proof::Passed;
    proof.loadsFailed = 0;
    m_nextPauseMs = kFirstPauseMs;
    m_pausesInRow = 0;
    m_refusedInRow = 0;
    m_lastRefused.clear();
    if (m_record) {
        m_record->proved(proofKey(zone), proof.startedWall, m_info.id, zone);
    }
    release(proof, proof.releases);
}

void CheckSource::release(Proof &proof, qsizetype count)
{
    count = std::min(count, qsizetype(proof.held.size()));
    proof.releases = 0;
    m_ready.insert(m_ready.end(), proof.held.begin(), proof.held.begin() + count);
    proof.held.erase(proof.held.begin(), proof.held.begin() + count);
}

void CheckSource::zoneOut(const QString &zone, Proof &proof, const QString &reason)
{
    if (zone.isEmpty()) {
        goOut(reason);
        return;
    }
    proof.step = Proof::Failed;
    proof.reason = reason;
    proof.asking = false;
    if (m_record)
        m_record->failed(m_info.id, zone, QDateTime::currentMSecsSinceEpoch());
    // What it said since it last proved itself is worth nothing now.
    std::deque<Question> left;
    for (const Held &h : proof.held)
        left.push_back({h.id, h.name, zone, h.later, 0, 0});
    left.insert(left.end(), proof.queue.begin(), proof.queue.end());
    left.insert(left.end(), proof.later.begin(), proof.later.end());
    proof.held.clear();
    proof.queue.clear();
    proof.later.clear();
    for (auto it = m_underWay.begin(); it != m_underWay.end();) {
        if (it->zone == zone && it->id != 0) {
            left.push_back(*it);
            cancel(it.key());
            it = m_underWay.erase(it);
        } else {
            ++it;
        }
    }
    emit zoneWentOut(zone, reason);
    for (const Question &question : left)
        m_ready.push_back({question.id, question.name, {Answer::Unserved, reason}, 0, question.later});
}

void CheckSource::hold(const Question &question, const Answer &answer)
{
    Proof &proof = proofFor(question.zone);
    Answer given = answer;
    given.at = QDateTime::currentMSecsSinceEpoch(); // when the service said it, not when it is let go
    proof.held.push_back({question.id, question.name, given, given.at, question.later});
    // Held at most twenty answers, or five minutes, before the zone proves
    // itself again; and when the source has nothing else to ask.
    if (proof.step == Proof::Passed && qsizetype(proof.held.size()) >= kHeldAnswers)
        startProof(question.zone, proof);
    if (!proof.waking) {
        proof.waking = true;
        const QString zone = question.zone;
        m_clock.callAt(m_clock.now() + kHoldMs, this, [this, zone] {
            Proof &p = proofFor(zone);
            p.waking = false;
            if (p.step == Proof::Passed && !p.held.empty())
                startProof(zone, p);
            pump();
        });
    }
}

void CheckSource::selfCheckAnswered(const Question &question, const Answer &answer)
{
    Proof &proof = proofFor(question.zone);
    if (proof.step != Proof::KnownTaken && proof.step != Proof::KnownFree)
        return; // a proof given up meanwhile
    const bool takenName = proof.step == Proof::KnownTaken;
    const QString &zone = question.zone;
    switch (answer.kind) {
    case Answer::Pause:
        pauseFor(answer);
        break;
    case Answer::Refused:
        if (refused(question.name, answer)) {
            goOut(u"%1 отказал в обслуживании (%2)"_s.arg(m_info.title, answer.detail));
            return;
        }
        break;
    case Answer::Broken:
        if (++proof.loadsFailed >= kSelfCheckLoads) {
            zoneOut(zone, proof, u"%1 не отвечает: %2"_s.arg(m_info.title, answer.detail));
            return;
        }
        break;
    case Answer::Taken:
    case Answer::Free:
    case Answer::NotDelegated: {
        const bool saidTaken = answer.kind == Answer::Taken;
        if (saidTaken == takenName) {
            proof.loadsFailed = 0;
            if (takenName)
                proof.step = Proof::KnownFree;
            else
                passed(zone, proof);
            break;
        }
        // A name of the list may have lapsed: the next one is asked; when
        // none comes out taken, the service can't be trusted.
        if (takenName && proof.candidate + 1 < knownTakenIn(zone).size()) {
            ++proof.candidate;
            break;
        }
        zoneOut(zone, proof, u"%1 не прошёл самопроверку: об имени %2, которое %3, он ответил «%4»"_s.arg(
                                 m_info.title, question.name, takenName ? u"занято"_s : u"свободно"_s,
                                 saidTaken ? u"занято"_s : u"свободно"_s));
        return;
    }
    default:
        // A registry may answer a reserved name of its own in a way of its
        // own: the next name of the list is asked.
        if (takenName && answer.kind == Answer::NoProof && proof.candidate + 1 < knownTakenIn(zone).size()) {
            ++proof.candidate;
            break;
        }
        zoneOut(zone, proof, u"%1 не прошёл самопроверку: об имени %2 он не дал ответа (%3)"_s.arg(
                                 m_info.title, question.name, answer.detail));
        return;
    }
    pump();
}
