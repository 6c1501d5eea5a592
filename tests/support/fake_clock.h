#pragma once

#include "checking/clock.h"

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

    bool active = false;
    int ms = 900;
    qint64 time = 1000000;
};
