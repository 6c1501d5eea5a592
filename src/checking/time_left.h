#pragma once

#include <QLocale>
#include <QString>

// The time-left texts of a check run: five seconds for every candidate after
// the first.
namespace TimeLeft {

QString startText(int candidates);
QString tickText(int candidates, const QLocale &locale = QLocale());

// The same texts for a time given in seconds (the registries' queues).
QString startTextForSeconds(double seconds);
QString tickTextForSeconds(double seconds, const QLocale &locale = QLocale());

// The number at the start of a text: digits with "." as the only decimal
// point, up to the first other character.
double leadingNumber(QStringView text);

} // namespace TimeLeft
