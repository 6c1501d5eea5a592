#include "checking/written_dates.h"

#include <QDateTime>
#include <QTimeZone>

#include <limits>
#include <optional>

namespace {

// Moscow's offset from UTC at a moment, in seconds: from the time zone
// database where the system has one, else the offset Moscow has kept since
// 2014. An offset holds from one transition to the next: each thread keeps
// the last few such spans, as a reply's dates fall in one or two of them.
int moscowOffset(qint64 utcSeconds)
{
    static const QTimeZone moscow("Europe/Moscow");
    if (!moscow.isValid())
        return 3 * 3600;
    struct Span
    {
        qint64 from = 1, to = 0; // empty
        int offset = 0;
    };
    thread_local Span spans[4];
    thread_local int oldest = 0;
    for (const Span &span : spans)
        if (utcSeconds >= span.from && utcSeconds < span.to)
            return span.offset;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC);
    const QTimeZone::OffsetData since = moscow.previousTransition(at.addSecs(1));
    const QTimeZone::OffsetData until = moscow.nextTransition(at);
    Span &span = spans[oldest];
    oldest = (oldest + 1) % 4;
    span.from = since.atUtc.isValid() ? since.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    span.to = until.atUtc.isValid() ? until.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    span.offset = moscow.offsetFromUtc(at);
    return span.offset;
}

// A date or a moment as written: the day it names, and where a time and a
// zone were given, the moment itself.
struct Moment
{
    QDate date;
    bool hasZone = false;
    qint64 utcSeconds = 0;
};

class Reader
{
public:
    explicit Reader(QStringView text) : s(text) {}

    bool atEnd() const { return i >= s.size(); }
    bool take(char16_t c)
    {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool takeEither(char16_t a, char16_t b) { return take(a) || take(b); }
    // Exactly `count` digits as a number; -1 when they are not there.
    int digits(qsizetype count)
    {
        if (i + count > s.size())
            return -1;
        int value = 0;
        for (qsizetype k = 0; k < count; ++k) {
            const char16_t c = s[i + k].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        i += count;
        return value;
    }
    bool digitAt(qsizetype at) const
    {
        return at < s.size() && s[at].unicode() >= u'0' && s[at].unicode() <= u'9';
    }
    char16_t at(qsizetype k) const { return k < s.size() ? s[k].unicode() : 0; }
    // An English month's three letters, any case: 1..12, or 0.
    int month()
    {
        static const char16_t names[12][4] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                              u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
        if (i + 3 > s.size())
            return 0;
        const QStringView word = s.mid(i, 3);
        for (int m = 0; m < 12; ++m) {
            if (word.compare(QStringView(names[m], 3), Qt::CaseInsensitive) == 0) {
                i += 3;
                return m + 1;
            }
        }
        return 0;
    }

    QStringView s;
    qsizetype i = 0;
};

QDate validDay(int year, int month, int day)
{
    if (year < 1985 || year > 9999)
        return {};
    return QDate(year, month, day); // null when there is no such day
}

// The date before any time: 2026-01-15, 2026.01.15, 2026/01/15, 15.01.2026, 15-Jan-2026.
QDate readDate(Reader &r, bool &isoDashes)
{
    if (r.digitAt(3) && !r.digitAt(4)) {
        const int year = r.digits(4);
        const char16_t sep = r.at(r.i);
        if (sep != u'-' && sep != u'.' && sep != u'/')
            return {};
        ++r.i;
        const int month = r.digits(2);
        if (month < 0 || !r.take(sep))
            return {};
        const int day = r.digits(2);
        if (day < 0)
            return {};
        isoDashes = sep == u'-';
        return validDay(year, month, day);
    }
    const int day = r.digits(2);
    if (day < 0)
        return {};
    if (r.take(u'.')) {
        const int month = r.digits(2);
        if (month < 0 || !r.take(u'.'))
            return {};
        return validDay(r.digits(4), month, day);
    }
    if (r.take(u'-')) {
        const int month = r.month();
        if (month == 0 || !r.take(u'-'))
            return {};
        return validDay(r.digits(4), month, day);
    }
    return {};
}

std::optional<Moment> readMoment(QStringView text)
{
    Reader r(text.trimmed());
    bool isoDashes = false;
    Moment m;
    m.date = readDate(r, isoDashes);
    if (!m.date.isValid())
        return std::nullopt;
    if (r.atEnd())
        return m;
    // A time of day: "T" only after an ISO date, a blank after any.
    if (!(r.take(u' ') || (isoDashes && r.takeEither(u'T', u't'))))
        return std::nullopt;
    const int hour = r.digits(2);
    if (hour < 0 || hour > 23 || !r.take(u':'))
        return std::nullopt;
    const int minute = r.digits(2);
    if (minute < 0 || minute > 59)
        return std::nullopt;
    int second = 0;
    if (r.take(u':')) {
        second = r.digits(2);
        if (second < 0 || second > 59)
            return std::nullopt;
        if (r.takeEither(u'.', u',')) {
            if (!r.digitAt(r.i))
                return std::nullopt;
            while (r.digitAt(r.i))
                ++r.i;
        }
    }
    if (r.atEnd())
        return m; // no zone: the day as written
    int offset = 0;
    if (!r.takeEither(u'Z', u'z')) {
        const char16_t sign = r.at(r.i);
        if (sign != u'+' && sign != u'-')
            return std::nullopt;
        ++r.i;
        const int hours = r.digits(2);
        if (hours < 0 || hours > 14)
            return std::nullopt;
        int minutes = 0;
        if (!r.atEnd()) {
            r.take(u':');
            minutes = r.digits(2);
            if (minutes < 0 || minutes > 59)
                return std::nullopt;
        }
        offset = (hours * 3600 + minutes * 60) * (sign == u'-' ? -1 : 1);
    }
    if (!r.atEnd())
        return std::nullopt;
    m.hasZone = true;
    const qint64 days = m.date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    m.utcSeconds = days * 86400 + hour * 3600 + minute * 60 + second - offset;
    return m;
}

} // namespace

namespace WrittenDates {

bool moscowZone(const QString &zone)
{
    QStringView z(zone);
    if (z.startsWith(u'.'))
        z = z.mid(1);
    return z.compare(u"ru", Qt::CaseInsensitive) == 0 || z.compare(u"su", Qt::CaseInsensitive) == 0
           || z.compare(u"xn--p1ai", Qt::CaseInsensitive) == 0;
}

QDate day(QStringView text, const QString &zone)
{
    const std::optional<Moment> m = readMoment(text);
    if (!m)
        return {};
    if (!m->hasZone || !moscowZone(zone))
        return m->date; // the day in the offset the registry wrote
    const qint64 local = m->utcSeconds + moscowOffset(m->utcSeconds);
    const qint64 days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const QDate moscowDay = QDate::fromJulianDay(QDate(1970, 1, 1).toJulianDay() + days);
    return moscowDay.year() >= 1985 && moscowDay.year() <= 9999 ? moscowDay : QDate();
}

} // namespace WrittenDates
