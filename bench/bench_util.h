#pragma once

#include <QElapsedTimer>

#include <algorithm>

// The best of several runs of a piece of work, in milliseconds.
template <typename F>
double bestOf(int runs, F &&work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}
