#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <functional>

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
    // Calls `work` once the time `when` has come (at once when it has),
    // unless `context` is gone by then.
    virtual void callAt(qint64 when, QObject *context, std::function<void()> work) = 0;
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
    void callAt(qint64 when, QObject *context, std::function<void()> work) override
    {
        QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(0, when - now())), Qt::PreciseTimer,
                           context, std::move(work));
    }

private:
    QTimer &m_timer;
};
