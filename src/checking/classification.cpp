#include "checking/classification.h"

#include "checking/page_reading.h"
#include "common/name_list.h"

#include <QUrl>

#include <vector>

using namespace Qt::StringLiterals;

namespace Classification {

namespace {

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'-';
}

bool namedAt(QStringView text, QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype after = at + name.size();
        const bool startsWord = at == 0 || (!isNamePart(text[at - 1]) && text[at - 1] != u'.');
        // A full stop right after the name may end a sentence, not a longer name.
        const bool endsWord = after == text.size() || !isNamePart(text[after])
                              ? (after == text.size() || text[after] != u'.' || after + 1 == text.size()
                                 || !isNamePart(text[after + 1]))
                              : false;
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

QString unreachableMarker()
{
    return u"Сервер не найден"_s;
}

bool namesDomain(QStringView visibleText, const QString &name)
{
    const QString lower = name.toLower();
    if (namedAt(visibleText, lower))
        return true;
    const QString ace = QString::fromLatin1(QUrl::toAce(name)).toLower();
    if (!ace.isEmpty() && ace != lower && namedAt(visibleText, ace))
        return true;
    const QString unicode = QUrl::fromAce(name.toLatin1()).toLower();
    return !unicode.isEmpty() && unicode != lower && namedAt(visibleText, unicode);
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

    // Two buffers kept from page to page; one the size of a very large page
    // is let go afterwards.
    static thread_local QString shown;
    static thread_local QString visible;
    struct Release
    {
        ~Release()
        {
            for (QString *buffer : {&shown, &visible})
                if (buffer->capacity() > 4 * 1024 * 1024)
                    *buffer = QString();
        }
    } release;
    PageReading::resolveReferences(page.markup, true, shown);
    if (shown.contains(unreachableMarker()))
        return {Outcome::Failed, unreachableMarker()};
    PageReading::visibleText(page.markup, visible);
    if (saysBlocked(visible))
        return {Outcome::Blocked, u"сервис ограничил частоту запросов"_s};
    const bool taken = !takenMarker.isEmpty() && shown.contains(takenMarker);
    const bool free = !freeMarker.isEmpty() && shown.contains(freeMarker);
    if (!taken && !free)
        return {Outcome::NoAnswer, u"на странице нет ответа"_s};
    if (!namesDomain(visible, candidate))
        return {Outcome::NoAnswer, u"страница не называет имя"_s};
    return {taken ? Outcome::Taken : Outcome::Free, {}};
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
