#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>

#include <sys/resource.h>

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

// The most memory the process has held so far.
inline long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A line of /proc/self/status or /proc/self/io, in the file's own unit.
inline long procFigure(const char *file, const QByteArray &key)
{
    QFile status(QString::fromLatin1(file));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLong();
    return -1;
}

inline long residentMegabytes()
{
    return procFigure("/proc/self/status", "VmRSS") / 1024;
}

// The peak since the last reset, which makes the next figure that of one piece of work.
inline long peakSinceResetMegabytes()
{
    return procFigure("/proc/self/status", "VmHWM") / 1024;
}

inline void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
