#include "checking/time_left.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace TimeLeft {

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    QString digits;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
        else if (c == u'.' && !point) {
            point = true;
            digits.append(c);
        } else
            break;
    }
    return digits.toDouble();
}

QString startText(int candidates)
{
    return startTextForSeconds((candidates - 1) * 5);
}

QString tickText(int candidates, const QLocale &locale)
{
    return tickTextForSeconds((candidates - 1) * 5, locale);
}

QString startTextForSeconds(double exact)
{
    const qint64 seconds = qint64(std::ceil(exact));
    const double minutes = seconds / 60.0;
    // Halves go to the even neighbour.
    const double figure = std::nearbyint(minutes);
    if (figure > 1)
        return u"Осталось %1 минут"_s.arg(qint64(figure));
    return u"Осталось %1 секунд"_s.arg(seconds);
}

QString tickTextForSeconds(double exact, const QLocale &locale)
{
    const qint64 seconds = qint64(std::ceil(exact));
    const QString figure = locale.toString(seconds / 60.0, 'f', 2);
    if (leadingNumber(figure) > 1)
        return u"Осталось %1 минут"_s.arg(figure);
    return u"Осталось %1 секунд"_s.arg(locale.toString(double(seconds), 'f', 2));
}

} // namespace TimeLeft
