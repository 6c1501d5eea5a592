#include "checking/registry_queue.h"

#include "checking/clock.h"

#include <cmath>

namespace {

constexpr qint64 kFirstPauseMs = 60 * 1000;
constexpr qint64 kLongestPauseMs = 15 * 60 * 1000;
constexpr qint64 kLongestRetryAfterMs = 60 * 60 * 1000;

} // namespace

RegistryQueue::RegistryQueue(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

void RegistryQueue::addSource(RegistrySource *source)
{
    const int index = int(m_lanes.size());
    m_sources.append(source);
    Lane lane;
    lane.source = source;
    lane.perSecond = std::min(source->info().defaultPerSecond, source->info().publishedPerSecond);
    lane.pauseMs = kFirstPauseMs;
    m_lanes.append(lane);
    for (const QString &zone : source->info().zones)
        m_laneOfZone.insert(zone.toLower(), index);
    connect(source, &RegistrySource::answered, this,
            [this, index](const QString &name, const RegistryAnswer &a) { answer(index, name, a); });
}

void RegistryQueue::setPace(const QString &id, double perSecond)
{
    for (Lane &lane : m_lanes)
        if (lane.source->info().id == id && perSecond > 0)
            lane.perSecond = std::min(perSecond, lane.source->info().publishedPerSecond);
}

double RegistryQueue::pace(const QString &id) const
{
    for (const Lane &lane : m_lanes)
        if (lane.source->info().id == id)
            return lane.perSecond;
    return 0;
}

RegistrySource *RegistryQueue::sourceFor(const QString &name) const
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return nullptr;
    const int lane = m_laneOfZone.value(name.sliced(dot).toLower(), -1);
    return lane < 0 ? nullptr : m_lanes[lane].source;
}

qint64 RegistryQueue::intervalMs(const Lane &lane) const
{
    return qint64(std::ceil(1000.0 / lane.perSecond));
}

bool RegistryQueue::enqueue(quint64 key, const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const int index = dot < 0 ? -1 : m_laneOfZone.value(name.sliced(dot).toLower(), -1);
    if (index < 0 || m_lanes[index].out)
        return false;
    m_lanes[index].items.push_back({key, name});
    pump(index);
    return true;
}

void RegistryQueue::reset()
{
    for (Lane &lane : m_lanes) {
        lane.items.clear();
        lane.out = false;
        lane.pauseMs = kFirstPauseMs;
    }
}

bool RegistryQueue::idle() const
{
    for (const Lane &lane : m_lanes)
        if (lane.busy || !lane.items.empty())
            return false;
    return true;
}

double RegistryQueue::secondsLeft() const
{
    double longest = 0;
    const qint64 now = m_clock.now();
    for (const Lane &lane : m_lanes) {
        if (lane.items.empty() && !lane.busy)
            continue;
        if (lane.items.empty())
            continue; // the question under way is answered within its deadline
        // Until the last queued question is asked: the next may go at nextAt,
        // each after it one interval later.
        const double wait = std::max<qint64>(0, lane.nextAt - now) / 1000.0;
        longest = std::max(longest, wait + double(lane.items.size() - 1) / lane.perSecond);
    }
    return longest;
}

void RegistryQueue::wake(int index)
{
    Lane &lane = m_lanes[index];
    if (lane.wakeSet)
        return;
    lane.wakeSet = true;
    m_clock.callAt(lane.nextAt, this, [this, index] {
        m_lanes[index].wakeSet = false;
        pump(index);
    });
}

void RegistryQueue::pump(int index)
{
    Lane &lane = m_lanes[index];
    if (lane.busy || lane.items.empty() || lane.out)
        return;
    const qint64 now = m_clock.now();
    if (now < lane.nextAt) {
        wake(index);
        return;
    }
    lane.busy = true;
    lane.nextAt = now + intervalMs(lane);
    const Item item = lane.items.front();
    lane.source->ask(item.name);
}

void RegistryQueue::answer(int index, const QString &name, const RegistryAnswer &a)
{
    Lane &lane = m_lanes[index];
    if (!lane.busy || lane.items.empty())
        return;
    const Item item = lane.items.front();
    lane.items.pop_front();
    lane.busy = false;
    const QString title = lane.source->info().title;
    switch (a.kind) {
    case RegistryAnswer::Pause: {
        // The same name is asked again first, once the pause is over.
        lane.items.push_front(item);
        qint64 wait = lane.pauseMs;
        if (a.retryAfterSeconds > 0)
            wait = std::min<qint64>(qint64(a.retryAfterSeconds) * 1000, kLongestRetryAfterMs);
        else
            lane.pauseMs = std::min(lane.pauseMs * 2, kLongestPauseMs);
        lane.nextAt = m_clock.now() + wait;
        break;
    }
    case RegistryAnswer::OutOfService: {
        lane.out = true;
        emit outOfService(title, a.detail);
        std::deque<Item> left;
        left.swap(lane.items);
        emit answered(item.key, item.name, a, title);
        for (const Item &rest : left)
            emit answered(rest.key, rest.name, a, title);
        return;
    }
    default:
        if (a.kind != RegistryAnswer::NoAnswer)
            lane.pauseMs = kFirstPauseMs;
        emit answered(item.key, name, a, title);
        break;
    }
    pump(index);
}
