#pragma once

#include "checking/clock.h"

#include <QList>
#include <QPointer>

// A clock that stands still until the test moves it; ticks are the test's own.
class FakeClock final : public Clock
{
public:
    void start() override { active = true; }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    int interval() const override { return ms; }
    void setInterval(int milliseconds) override { ms = milliseconds; }
    qint64 now() const override { return time; }
    void callAt(qint64 when, QObject *context, std::function<void()> work) override
    {
        calls.append({when, QPointer<QObject>(context), std::move(work)});
    }

    // Moves the time on, running every call that falls due, in time order.
    void advance(qint64 ms)
    {
        const qint64 end = time + ms;
        for (;;) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < calls.size(); ++i)
                if (calls[i].when <= end && (next < 0 || calls[i].when < calls[next].when))
                    next = i;
            if (next < 0)
                break;
            Call call = calls.takeAt(next);
            time = std::max(time, call.when);
            if (call.context)
                call.work();
        }
        time = end;
    }
    // Runs what is due now.
    void settle() { advance(0); }

    struct Call
    {
        qint64 when;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    QList<Call> calls;

    bool active = false;
    int ms = 900;
    qint64 time = 1000000;
};
