#pragma once

#include <QString>
#include <QStringList>

// Latin spellings of a keyword typed in Cyrillic, for domain names: the
// spelling of GOST 7.79-2000 system B (its accent marks left out, as no
// domain name holds them), that of the passport (ICAO Doc 9303), and the
// usual alternates for the letters people spell in more than one way.
namespace Transliteration {

inline constexpr int kMaxSpellings = 8;

bool hasCyrillic(QStringView text);

// The spellings, in a fixed order and without repeats, at most
// kMaxSpellings; Latin letters and everything else not Cyrillic stay as
// typed. A text without Cyrillic is its only spelling.
QStringList spellings(const QString &keyword);

} // namespace Transliteration
