#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The seven domain zones, by their position in the zone list. Names are always
// formed and imported in this order, and the suffix always comes from here,
// never from the text the zone list shows.
namespace Zones {

inline constexpr int kCount = 7;
using Marks = std::array<bool, kCount>;

const QStringList &captions(); // "RU" ... "BIZ", as the zone list shows them
const QStringList &suffixes(); // ".ru" ... ".biz", lower case with the dot

// The zones names are given: the marked ones of the seven, then others as
// they are written (".io", ".рус"), in the order the user gave them.
struct Choice
{
    Marks marks{};
    QStringList others;

    QStringList suffixes() const; // the marked seven in table order, then the others
};

} // namespace Zones
