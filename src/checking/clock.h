#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

// The check run's clock: a repeating timer whose ticks drive the run, and
// the time now, for pauses that end at a given moment. Tests put a clock of
// their own in its place and tick the run by hand.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setInterval(int milliseconds) = 0;
    virtual qint64 now() const = 0; // milliseconds, only ever growing
};

// The clock of a window's timer.
class TimerClock final : public Clock
{
public:
    explicit TimerClock(QTimer &timer)
        : m_timer(timer)
    {
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }
    void setInterval(int milliseconds) override { m_timer.setInterval(milliseconds); }
    qint64 now() const override
    {
        return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
    }

private:
    QTimer &m_timer;
};
