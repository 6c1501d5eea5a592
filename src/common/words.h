#pragma once

#include <QString>

// Numbers in Russian words: the noun agrees with the number ("1 имя",
// "2 имени", "5 имён", "21 минута", "1,5 минуты").
namespace Words {

// The form of the noun for a whole number: `one` (1, 21, 101...), `few`
// (2-4, 22-24...) or `many` (0, 5-20, 25-30, 11-14...).
QString plural(qint64 n, const QString &one, const QString &few, const QString &many);

// The number and its noun: "3 имени".
QString count(qint64 n, const QString &one, const QString &few, const QString &many);

} // namespace Words
