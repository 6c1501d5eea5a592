#pragma once

#include <QString>

// Text from outside (a name from a list, a service's reply) made harmless
// before it is written where something acts on it: a terminal, which takes
// control characters as commands and can be made to rewrite a line, and a
// spreadsheet, which takes a field starting with "=" as a formula. One
// writer for the window and the command line.
namespace SafeText {

// C0 and C1 controls and DEL written as \xNN, the direction controls
// (U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) as \uNNNN; everything
// else as it is.
QString escaped(QStringView text);

// A CSV text field: escaped as above, a leading "'" when it starts with
// "=", "+", "-", "@", TAB or CR (so no spreadsheet reads it as a formula),
// and quoted as RFC 4180 says when it holds the separator or a quote.
QString csvField(QStringView text);

} // namespace SafeText
