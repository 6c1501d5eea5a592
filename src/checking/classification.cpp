#include "checking/classification.h"

#include "checking/visible_page.h"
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

using VisiblePage::Block;

// The block that holds a place of the text.
qsizetype blockAt(const std::vector<Block> &blocks, qsizetype at)
{
    const auto found = std::upper_bound(blocks.begin(), blocks.end(), at,
                                        [](qsizetype place, const Block &b) { return place < b.start; });
    return found == blocks.begin() ? -1 : qsizetype(found - blocks.begin()) - 1;
}

// The blocks that speak of the candidate, as a person reads the page: each
// block that names it, and the block right before or right after such a
// block when both are children of one element (a result section, a card, a
// table) and that block names no other domain name. At the page's own level
// only the block after counts: what stands before there is the page's
// header and its banners.
struct Ties
{
    std::vector<bool> names; // by block: it names the candidate
    std::vector<bool> tied;  // by block: it speaks of the candidate
};

Ties tiesOf(QStringView lower, const std::vector<Block> &blocks, const QList<Occurrence> &names)
{
    Ties ties{std::vector<bool>(blocks.size()), std::vector<bool>(blocks.size())};
    for (const Occurrence &name : names) {
        const qsizetype b = blockAt(blocks, name.at);
        if (b >= 0)
            ties.names[size_t(b)] = ties.tied[size_t(b)] = true;
    }
    // A neighbour may name the candidate again, but no other name.
    auto namesOther = [&](qsizetype b) {
        QString text = lower.sliced(blocks[size_t(b)].start, blocks[size_t(b)].end - blocks[size_t(b)].start).toString();
        for (const Occurrence &name : names)
            if (name.at >= blocks[size_t(b)].start && name.at + name.length <= blocks[size_t(b)].end)
                text.replace(name.at - blocks[size_t(b)].start, name.length, QString(name.length, u' '));
        return holdsDomain(text);
    };
    auto together = [&](qsizetype a, qsizetype b) {
        return a >= 0 && b < qsizetype(blocks.size()) && blocks[size_t(a)].parent == blocks[size_t(b)].parent;
    };
    for (qsizetype b = 0; b < qsizetype(blocks.size()); ++b) {
        if (!ties.names[size_t(b)])
            continue;
        const Block &own = blocks[size_t(b)];
        // The block before speaks of the name only inside a section whose
        // heading the name is not, and when it does not follow another
        // name's block: a block right after a name is that name's.
        if (together(b - 1, b) && !own.atRoot && !own.heading && !namesOther(b - 1)
            && !(together(b - 2, b - 1) && namesOther(b - 2)))
            ties.tied[size_t(b - 1)] = true;
        if (together(b, b + 1) && !namesOther(b + 1))
            ties.tied[size_t(b + 1)] = true;
    }
    return ties;
}

// Whether a marker at `marker` speaks of the candidate: in a block tied to
// it, or in a block that names it with no other domain name between them.
bool tiedTo(QStringView text, const std::vector<Block> &blocks, const Ties &ties, qsizetype marker,
            qsizetype markerLength, const QList<Occurrence> &names)
{
    const qsizetype b = blockAt(blocks, marker);
    if (b < 0 || !ties.tied[size_t(b)])
        return false;
    if (!ties.names[size_t(b)])
        return true;
    // In the name's own block the marker speaks of the name before it, or,
    // with none before, of the one after: "other.ru свободен, cand.ru …" says
    // nothing of cand.ru.
    const qsizetype markerEnd = marker + markerLength;
    const Occurrence *before = nullptr;
    const Occurrence *after = nullptr;
    for (const Occurrence &name : names) {
        if (blockAt(blocks, name.at) != b)
            continue;
        if (name.at < markerEnd && name.at + name.length > marker)
            return true; // they overlap: the marker speaks of the name itself
        if (name.at + name.length <= marker && (!before || name.at > before->at))
            before = &name;
        if (name.at >= markerEnd && (!after || name.at < after->at))
            after = &name;
    }
    if (before)
        return !holdsDomain(text.sliced(before->at + before->length, marker - before->at - before->length));
    const qsizetype blockStart = blocks[size_t(b)].start;
    if (holdsDomain(text.sliced(blockStart, marker - blockStart)))
        return false; // another name comes first: the marker is about it
    return after && !holdsDomain(text.sliced(markerEnd, after->at - markerEnd));
}

bool markerTied(const QString &text, const std::vector<Block> &blocks, const Ties &ties, QStringView marker,
                const QList<Occurrence> &names)
{
    if (marker.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1))
        if (tiedTo(text, blocks, ties, at, marker.size(), names))
            return true;
    return false;
}

} // namespace

QString statusWord(Outcome outcome)
{
    return outcome == Outcome::Free ? u"Свободно"_s : outcome == Outcome::Taken ? u"Занято"_s : u"Ошибка"_s;
}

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

    // Everything is read from what a person sees: one line a block, in its
    // own letter case for the markers, folded for names and block words.
    VisiblePage::Page seen;
    VisiblePage::read(page.markup, seen, false, true);
    const QString &text = seen.text;
    const std::vector<VisiblePage::Block> &blocks = seen.blocks;
    QString lower(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        lower[i] = u < 0x80 ? QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : text[i].toLower();
    }
    if (text.contains(unreachableMarker()))
        return {Outcome::Failed, unreachableMarker()};

    QList<Occurrence> names;
    for (const QString &form : formsOf(candidate)) {
        QList<qsizetype> found;
        occurrences(lower, form, found);
        for (qsizetype at : found)
            names.append({at, form.size()});
    }
    const Ties ties = tiesOf(lower, blocks, names);
    // A refusal that speaks of the name is a refusal, whatever else it says.
    for (size_t b = 0; b < blocks.size(); ++b)
        if (ties.tied[b] && saysBlocked(QStringView(lower).sliced(blocks[b].start, blocks[b].end - blocks[b].start)))
            return {Outcome::Blocked, u"сервис ограничил частоту запросов"_s};
    // A marker counts only where it speaks of the candidate.
    if (markerTied(text, blocks, ties, takenMarker, names))
        return {Outcome::Taken, {}};
    if (markerTied(text, blocks, ties, freeMarker, names))
        return {Outcome::Free, {}};
    // A notice elsewhere on the page (a site-wide one) pauses only a page
    // that does not answer for the name.
    if (saysBlocked(lower))
        return {Outcome::Blocked, u"сервис ограничил частоту запросов"_s};
    const bool takenShown = !takenMarker.isEmpty() && text.contains(takenMarker);
    const bool freeShown = !freeMarker.isEmpty() && text.contains(freeMarker);
    if (!takenShown && !freeShown)
        return {Outcome::NoAnswer, u"на странице нет ответа"_s};
    if (names.isEmpty())
        return {Outcome::NoAnswer, u"страница не называет имя"_s};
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
