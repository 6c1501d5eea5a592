#pragma once

#include <QString>

#include <functional>

// A word to the user from outside the program's windows: the desktop's
// notifications. Windows go through this interface only, so tests put a
// recording stand-in in its place and never need a message bus.
class Notices
{
public:
    struct Notice
    {
        QString summary;
        QString body; // plain text
    };

    virtual ~Notices();

    // Shows the notice; onClick runs, at most once, when the user clicks
    // it. It may never run: the desktop may have no notifications at all.
    virtual void show(const Notice &notice, std::function<void()> onClick) = 0;

    static Notices &current();
    // The caller keeps ownership; nullptr returns to the silent fallback.
    static void install(Notices *notices);
};
