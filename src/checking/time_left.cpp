#include "checking/time_left.h"

#include "common/words.h"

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

namespace {

QString minutes(qint64 n)
{
    return u"Осталось "_s + Words::count(n, u"минута"_s, u"минуты"_s, u"минут"_s);
}

QString seconds(qint64 n)
{
    return u"Осталось "_s + Words::count(n, u"секунда"_s, u"секунды"_s, u"секунд"_s);
}

} // namespace

QString startTextForSeconds(double exact)
{
    const qint64 whole = qint64(std::ceil(exact));
    // Halves go to the even neighbour.
    const double figure = std::nearbyint(whole / 60.0);
    return figure > 1 ? minutes(qint64(figure)) : seconds(whole);
}

QString tickTextForSeconds(double exact, const QLocale &locale)
{
    const qint64 whole = qint64(std::ceil(exact));
    // Minutes as the user's numbers write them, with two decimals: a
    // fraction takes "минуты". Seconds are whole.
    const QString figure = locale.toString(whole / 60.0, 'f', 2);
    if (leadingNumber(figure) > 1)
        return u"Осталось %1 минуты"_s.arg(figure);
    return seconds(whole);
}

} // namespace TimeLeft
