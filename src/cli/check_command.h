#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class CheckSource;
class Clock;
class QObject;
class SourceMaker;

// The command-line checker: names from its arguments, a file, standard input
// or formed from keywords, checked by the same engine, sources, settings and
// run journal as the selection window, each verdict printed as it is given.
namespace CheckCommand {

// Exit statuses: every name decided, some not, bad input.
inline constexpr int kAllDecided = 0;
inline constexpr int kSomeUndecided = 1;
inline constexpr int kBadInput = 2;

// The sources a run asks, made as children of `parent`, and what makes the
// registries of the zones its names are in (none: the sources alone).
struct Sources
{
    QList<CheckSource *> list;
    SourceMaker *registries = nullptr;
};
using MakeSources = std::function<Sources(Clock &clock, QObject *parent)>;

// Runs the command on its arguments (the program's name left out) under a
// QCoreApplication, with the program folder already decided; returns the
// exit status. The run's clock ticks every `intervalMs`, as the window's does.
int run(const QStringList &arguments, const MakeSources &makeSources, int intervalMs = 900);

// The last run was stopped (Ctrl+C, SIGTERM, its reader gone): the caller
// ends the program at once, without waiting for lookups still under way.
bool stoppedEarly();

} // namespace CheckCommand
