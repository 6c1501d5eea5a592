#include "checking/classification.h"

#include "checking/page_reading.h"
#include "common/name_list.h"

#include <QUrl>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace Classification {

namespace {

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'-';
}

bool wordAt(QStringView text, qsizetype at, qsizetype length)
{
    const qsizetype after = at + length;
    const bool startsWord = at == 0 || (!isNamePart(text[at - 1]) && text[at - 1] != u'.');
    if (!startsWord)
        return false;
    if (after == text.size())
        return true;
    if (isNamePart(text[after]))
        return false;
    // A full stop right after the name may end a sentence, not a longer name.
    return text[after] != u'.' || after + 1 == text.size() || !isNamePart(text[after + 1]);
}

// Where a name stands as a word of its own in a text.
void occurrences(QStringView text, QStringView name, QList<qsizetype> &found)
{
    if (name.isEmpty())
        return;
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1))
        if (wordAt(text, at, name.size()))
            found.append(at);
}

// The forms a page may write a name in: as given, in ASCII and in Unicode.
QStringList formsOf(const QString &name)
{
    const QString lower = name.toLower();
    QStringList forms{lower};
    const QString ace = QString::fromLatin1(QUrl::toAce(name)).toLower();
    if (!ace.isEmpty() && !forms.contains(ace))
        forms.append(ace);
    // Only an ASCII name has a Unicode form to find: a Unicode one is its own.
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    const QString unicode = ascii ? QUrl::fromAce(name.toLatin1(), QUrl::IgnoreIDNWhitelist).toLower() : QString();
    if (!unicode.isEmpty() && !forms.contains(unicode))
        forms.append(unicode);
    return forms;
}

bool isLetter(QChar c)
{
    return c.isLetter();
}

// Whether a stretch of text holds a domain name: a label, a dot and a zone
// of two letters or more ("т.е." is none).
bool holdsDomain(QStringView text)
{
    for (qsizetype dot = text.indexOf(u'.'); dot >= 0; dot = text.indexOf(u'.', dot + 1)) {
        if (dot == 0 || !isNamePart(text[dot - 1]))
            continue;
        qsizetype letters = 0;
        while (dot + 1 + letters < text.size() && isLetter(text[dot + 1 + letters]))
            ++letters;
        const qsizetype after = dot + 1 + letters;
        if (letters >= 2 && (after == text.size() || !isNamePart(text[after])))
            return true;
    }
    return false;
}

struct Occurrence
{
    qsizetype at;
    qsizetype length;
};

// How many block ends stand between two places of the text, counting up to two.
int breaksBetween(QStringView text, qsizetype from, qsizetype to)
{
    int breaks = 0;
    for (qsizetype i = from; i < to && breaks < 2; ++i)
        breaks += text[i] == u'\n';
    return breaks;
}

// Whether a marker at `marker` is tied to one of the places that name the
// candidate: in the same block, or in the block right after, with no other
// domain name between them.
bool tiedTo(QStringView text, qsizetype marker, qsizetype markerLength, const QList<Occurrence> &names)
{
    for (const Occurrence &name : names) {
        const qsizetype nameEnd = name.at + name.length;
        const qsizetype from = std::min(marker + markerLength, nameEnd);
        const qsizetype to = std::max(marker, name.at);
        if (from >= to)
            return true; // they overlap: the marker speaks of the name itself
        const int breaks = breaksBetween(text, from, to);
        const bool tied = breaks == 0 || (breaks == 1 && marker >= nameEnd);
        if (tied && !holdsDomain(text.sliced(from, to - from)))
            return true;
    }
    return false;
}

bool markerTied(const QString &text, QStringView marker, const QList<Occurrence> &names)
{
    if (marker.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1))
        if (tiedTo(text, at, marker.size(), names))
            return true;
    return false;
}

} // namespace

QString unreachableMarker()
{
    return u"Сервер не найден"_s;
}

bool saysBlocked(QStringView visibleText)
{
    static const QStringList words{
        u"превышен"_s,           u"лимит запросов"_s,        u"слишком много запросов"_s,
        u"слишком частые"_s,     u"exceeded"_s,              u"too many requests"_s,
        u"rate limit"_s,         u"captcha"_s,               u"капча"_s,
        u"введите код"_s,        u"введите символы"_s,       u"введите текст с картинки"_s,
        u"временно недоступ"_s,  u"технические работы"_s,    u"техническое обслуживание"_s,
        u"service unavailable"_s, u"temporarily unavailable"_s, u"under maintenance"_s,
        u"попробуйте позже"_s,   u"повторите попытку позже"_s, u"try again later"_s,
    };
    // One pass over the text: only where a word's first letter stands is
    // anything compared.
    static const std::vector<bool> starts = [] {
        std::vector<bool> first(0x10000, false);
        for (const QString &word : words)
            first[word.at(0).unicode()] = true;
        return first;
    }();
    const QChar *p = visibleText.data();
    const qsizetype n = visibleText.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!starts[p[i].unicode()])
            continue;
        const QStringView rest = visibleText.sliced(i);
        for (const QString &word : words)
            if (word.at(0) == p[i] && rest.startsWith(word))
                return true;
    }
    return false;
}

Judgement judge(const PageLoad &page, QStringView takenMarker, QStringView freeMarker,
                const QString &candidate)
{
    switch (page.delivery) {
    case Delivery::Broken:
        return {Outcome::Failed, page.reason.isEmpty() ? unreachableMarker() : page.reason};
    case Delivery::HttpError:
        if (page.status == 429 || page.status == 503)
            return {Outcome::Blocked, u"HTTP %1"_s.arg(page.status), page.retryAfterSeconds};
        return {Outcome::NoAnswer, u"HTTP %1"_s.arg(page.status)};
    case Delivery::Whole:
        break;
    }

    // Buffers kept from page to page; one the size of a very large page is
    // let go afterwards.
    static thread_local QString text;
    static thread_local QString lower;
    struct Release
    {
        ~Release()
        {
            for (QString *buffer : {&text, &lower})
                if (buffer->capacity() > 4 * 1024 * 1024)
                    *buffer = QString();
        }
    } release;
    // Everything is read from what a person sees: one line a block, in its
    // own letter case for the markers, folded for names and block words.
    PageReading::readVisible(page.markup, text, false, true);
    lower.resize(text.size());
    {
        const QChar *from = text.constData();
        QChar *to = lower.data();
        for (qsizetype i = 0, n = text.size(); i < n; ++i) {
            const char16_t u = from[i].unicode();
            if (u < 0x80)
                to[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            else if (u >= 0x0410 && u <= 0x042F)
                to[i] = QChar(char16_t(u + 0x20)); // Cyrillic capitals
            else if (u >= 0x0400 && u <= 0x040F)
                to[i] = QChar(char16_t(u + 0x50));
            else if (u >= 0x0430 && u <= 0x04FF)
                to[i] = from[i];
            else
                to[i] = from[i].toLower();
        }
    }
    if (text.contains(unreachableMarker()))
        return {Outcome::Failed, unreachableMarker()};
    if (saysBlocked(lower))
        return {Outcome::Blocked, u"сервис ограничил частоту запросов"_s};
    const bool takenShown = !takenMarker.isEmpty() && text.contains(takenMarker);
    const bool freeShown = !freeMarker.isEmpty() && text.contains(freeMarker);
    if (!takenShown && !freeShown)
        return {Outcome::NoAnswer, u"на странице нет ответа"_s};
    QList<Occurrence> names;
    for (const QString &form : formsOf(candidate)) {
        QList<qsizetype> found;
        occurrences(lower, form, found);
        for (qsizetype at : found)
            names.append({at, form.size()});
    }
    if (names.isEmpty())
        return {Outcome::NoAnswer, u"страница не называет имя"_s};
    // A marker counts only where it speaks of the candidate.
    if (takenShown && markerTied(text, takenMarker, names))
        return {Outcome::Taken, {}};
    if (freeShown && markerTied(text, freeMarker, names))
        return {Outcome::Free, {}};
    return {Outcome::NoAnswer, u"ответ на странице не относится к имени"_s};
}

Changed file(Outcome outcome, const QString &candidate, Lists &lists)
{
    Changed changed;
    switch (outcome) {
    case Outcome::Taken:
        lists.taken.append(candidate);
        changed.taken = true;
        break;
    case Outcome::Free:
        lists.free.append(candidate);
        changed.free = true;
        break;
    case Outcome::Failed:
        lists.failed.append(candidate);
        changed.failed = true;
        break;
    case Outcome::NoAnswer:
    case Outcome::Blocked:
        break;
    }
    if (NameList::removeDuplicates(lists.taken) > 0)
        changed.taken = true;
    if (NameList::removeDuplicates(lists.free) > 0)
        changed.free = true;
    if (NameList::sweepBlanks(lists.taken) > 0)
        changed.taken = true;
    if (NameList::sweepBlanks(lists.free) > 0)
        changed.free = true;
    if (NameList::sweepBlanks(lists.failed) > 0)
        changed.failed = true;
    return changed;
}

} // namespace Classification
