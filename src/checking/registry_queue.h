#pragma once

#include "checking/registry_source.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <deque>

class Clock;

// The registries' queues: one per source, each at its own pace and one
// question at a time, all running at once. A source that asks for a pause
// gets it (Retry-After, else a minute doubling up to a quarter of an hour);
// one that refuses this address is out of service until the queue is reset.
class RegistryQueue : public QObject
{
    Q_OBJECT
public:
    explicit RegistryQueue(Clock &clock, QObject *parent = nullptr);

    // The queue does not own its sources.
    void addSource(RegistrySource *source);
    const QList<RegistrySource *> &sources() const { return m_sources; }
    // Questions a second; never above what the source publishes.
    void setPace(const QString &id, double perSecond);
    double pace(const QString &id) const;

    // The source for a name's zone, or null.
    RegistrySource *sourceFor(const QString &name) const;

    // Queues a question; false when no source in service answers for its zone.
    bool enqueue(quint64 key, const QString &name);
    // Forgets every question not yet asked; back into service for a new run.
    void reset();
    bool idle() const;
    // The time the slowest queue still needs, in seconds.
    double secondsLeft() const;

signals:
    void answered(quint64 key, const QString &name, const RegistryAnswer &answer, const QString &source);
    void outOfService(const QString &source, const QString &detail);

private:
    struct Item
    {
        quint64 key;
        QString name;
    };
    struct Lane
    {
        RegistrySource *source = nullptr;
        double perSecond = 1;
        std::deque<Item> items;
        bool busy = false;
        bool out = false;
        qint64 nextAt = 0;  // no question before this moment
        qint64 pauseMs = 0; // the next pause without Retry-After
        bool wakeSet = false;
    };

    void pump(int lane);
    void wake(int lane);
    void answer(int lane, const QString &name, const RegistryAnswer &answer);
    qint64 intervalMs(const Lane &lane) const;

    Clock &m_clock;
    QList<RegistrySource *> m_sources;
    QList<Lane> m_lanes;
    QHash<QString, int> m_laneOfZone;
};
