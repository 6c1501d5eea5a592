#pragma once

#include "cli/options.h"

#include <QStringList>

// The names tarvelin-check is to check: from its arguments, files, standard
// input or formed from keywords, read as the window's import reads them.
namespace CheckCommand {

// Throws BadInput; tells the user on standard error what was left out.
QStringList collect(const Options &options);

struct StreamRead
{
    QStringList names;   // at most `room`, the zones added
    int tooLong = 0;     // fields too long to be a name
    bool stoppedEarly = false; // the room was full: the rest was not read
    bool tooMuch = false;      // past kLongestStream without filling it
    bool interrupted = false;  // a stop was asked for meanwhile
    QString error;
};

// Reads names from a stream (standard input, a pipe) once and in pieces,
// only as far as `room` names: what comes after is never read, so an
// endless input costs nothing. Its encoding is decided on what was read:
// UTF-8, unless a byte that is no UTF-8 came, and then Windows-1251.
StreamRead readStream(int descriptor, const Zones::Choice *zones, int room);

// The most of a stream read: 32,767 names of the longest take less.
inline constexpr qint64 kLongestStream = 64LL * 1024 * 1024;

} // namespace CheckCommand
