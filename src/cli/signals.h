#pragma once

// Ctrl+C and SIGTERM for the command: the first asks it to stop (the handler
// only notes it and writes a byte to a pipe the event loop watches); a
// second ends the program outright. A reader that has left (a closed output
// pipe) asks the same.
namespace Signals {

// False when the pipe can't be made.
bool install();
void uninstall();

// Whether a stop was asked for, and the descriptor that becomes readable then.
bool requested();
int descriptor();

// Asks for a stop from within the program.
void request();

} // namespace Signals
