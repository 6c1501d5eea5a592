#include "checking/page_reading.h"

#include "common/cp1251.h"

#include <QHash>
#include <QStringDecoder>

#include <array>
#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;

namespace PageReading {
namespace {

bool isWindows1251(const QByteArray &charset)
{
    return charset == "windows-1251" || charset == "cp1251" || charset == "x-cp1251";
}

bool isUtf8(const QByteArray &charset)
{
    return charset == "utf-8" || charset == "utf8";
}

struct Decoded
{
    QString text;
    bool clean = false;
};

std::optional<Decoded> decodeAs(const QByteArray &charset, const QByteArray &body)
{
    if (charset.isEmpty())
        return std::nullopt;
    if (isWindows1251(charset))
        return Decoded{Cp1251::decode(body), true};
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return std::nullopt;
    Decoded d;
    d.text = decoder.decode(body);
    d.clean = !decoder.hasError();
    return d;
}

// The names of the Latin-1 characters from U+00A0 on, in order.
constexpr std::array<const char *, 96> kLatin1Names{
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf",
    "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro",
    "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute",
    "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute",
    "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute",
    "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde",
    "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc",
    "uuml", "yacute", "thorn", "yuml"};

const QHash<QByteArray, char16_t> &namedEntities()
{
    static const QHash<QByteArray, char16_t> table = [] {
        QHash<QByteArray, char16_t> t;
        for (size_t i = 0; i < kLatin1Names.size(); ++i)
            t.insert(kLatin1Names[i], char16_t(0xA0 + i));
        const std::pair<const char *, char16_t> more[] = {
            {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''},
            {"ndash", u'\u2013'}, {"mdash", u'\u2014'}, {"lsquo", u'\u2018'}, {"rsquo", u'\u2019'},
            {"sbquo", u'\u201A'}, {"ldquo", u'\u201C'}, {"rdquo", u'\u201D'}, {"bdquo", u'\u201E'},
            {"hellip", u'\u2026'}, {"bull", u'\u2022'}, {"trade", u'\u2122'}, {"euro", u'\u20AC'},
            {"ensp", u'\u2002'}, {"emsp", u'\u2003'}, {"thinsp", u'\u2009'}, {"zwnj", u'\u200C'},
            {"zwj", u'\u200D'}, {"lrm", u'\u200E'}, {"rlm", u'\u200F'}, {"permil", u'\u2030'},
            {"lsaquo", u'\u2039'}, {"rsaquo", u'\u203A'}, {"dagger", u'\u2020'}, {"Dagger", u'\u2021'},
            {"prime", u'\u2032'}, {"Prime", u'\u2033'}, {"minus", u'\u2212'}, {"numero", u'\u2116'},
            {"larr", u'\u2190'}, {"rarr", u'\u2192'}, {"uarr", u'\u2191'}, {"darr", u'\u2193'},
            {"times", u'\u00D7'}, {"check", u'\u2713'}};
        for (const auto &[name, c] : more)
            t.insert(name, c);
        return t;
    }();
    return table;
}

// Appends the character a reference at `p` (pointing at '&') stands for and
// returns how many characters the reference takes; 0 when it is none.
qsizetype readReference(const QChar *p, const QChar *end, QString &out)
{
    const QChar *q = p + 1;
    if (q < end && *q == u'#') {
        ++q;
        int base = 10;
        if (q < end && (*q == u'x' || *q == u'X')) {
            base = 16;
            ++q;
        }
        const QChar *digits = q;
        char32_t value = 0;
        while (q < end && q - digits < 8) {
            const char16_t c = q->unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (base == 16 && c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (base == 16 && c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                break;
            value = value * char32_t(base) + char32_t(d);
            ++q;
        }
        if (q == digits)
            return 0;
        if (q < end && *q == u';')
            ++q;
        // What a browser shows for a reference to nothing or to a surrogate.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            value = 0xFFFD;
        if (QChar::requiresSurrogates(value)) {
            out.append(QChar(QChar::highSurrogate(value)));
            out.append(QChar(QChar::lowSurrogate(value)));
        } else {
            out.append(QChar(char16_t(value)));
        }
        return q - p;
    }
    char name[12];
    int length = 0;
    while (q < end && length < 10 && q->unicode() < 128 && std::isalnum(int(q->unicode())))
        name[length++] = char(q++->unicode());
    if (length == 0 || q >= end || *q != u';')
        return 0;
    const auto found = namedEntities().constFind(QByteArray::fromRawData(name, length));
    if (found == namedEntities().cend())
        return 0;
    out.append(QChar(*found));
    return q + 1 - p;
}

bool startsWithNoCase(const QChar *p, const QChar *end, QLatin1StringView word)
{
    if (end - p < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = p[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        if (c != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

// The end of an element whose content is not text (script, style): the
// position after "</name", or the end of the page.
const QChar *skipRawText(const QChar *p, const QChar *end, QLatin1StringView closing)
{
    while (p < end) {
        if (*p == u'<' && startsWithNoCase(p, end, closing)) {
            p += closing.size();
            while (p < end && *p != u'>')
                ++p;
            return p < end ? p + 1 : end;
        }
        ++p;
    }
    return end;
}

// Whether the tag at `p` is one that flows inside a line of text, so it
// parts no words: "<b>cand</b>.ru" reads "cand.ru".
bool isInlineTag(const QChar *p, const QChar *end)
{
    const QChar *q = p + 1;
    if (q < end && *q == u'/')
        ++q;
    char name[8];
    int length = 0;
    while (q < end && length < 7 && q->unicode() < 128 && std::isalnum(int(q->unicode())))
        name[length++] = char(std::tolower(int(q++->unicode())));
    if (length == 0 || length == 7)
        return false;
    static const QList<QByteArray> inlineTags{"a", "abbr", "b", "big", "code", "em", "font", "i",
                                               "label", "mark", "nobr", "s", "small", "span",
                                               "strong", "sub", "sup", "tt", "u", "wbr"};
    return inlineTags.contains(QByteArray::fromRawData(name, length));
}

} // namespace

QByteArray charsetIn(QByteArrayView text)
{
    const QByteArray lower = text.toByteArray().toLower();
    const qsizetype at = lower.indexOf("charset=");
    if (at < 0)
        return {};
    qsizetype start = at + 8;
    while (start < lower.size() && (lower[start] == '"' || lower[start] == '\'' || lower[start] == ' '))
        ++start;
    qsizetype end = start;
    while (end < lower.size()
           && (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-'
               || lower[end] == '_' || lower[end] == ':' || lower[end] == '.'))
        ++end;
    return lower.mid(start, end - start);
}

QString decode(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray declared = charsetIn(contentType);
    const QByteArray meta = charsetIn(QByteArrayView(body).first(std::min<qsizetype>(body.size(), 4096)));
    std::optional<Decoded> byHeader = decodeAs(declared, body);
    std::optional<Decoded> byMeta = meta == declared ? std::nullopt : decodeAs(meta, body);
    if (byHeader && byMeta && byHeader->clean && byMeta->clean) {
        // Both read; valid UTF-8 named by one of them is what the page is.
        if (isUtf8(meta) && !isUtf8(declared))
            return byMeta->text;
        return byHeader->text;
    }
    if (byHeader && byHeader->clean)
        return byHeader->text;
    if (byMeta && byMeta->clean)
        return byMeta->text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return Cp1251::decode(body);
}

QString resolveReferences(QStringView markup)
{
    const qsizetype first = markup.indexOf(u'&');
    if (first < 0)
        return markup.toString();
    QString out;
    out.reserve(markup.size());
    out.append(markup.first(first));
    const QChar *p = markup.data() + first;
    const QChar *end = markup.data() + markup.size();
    while (p < end) {
        if (*p == u'&') {
            if (const qsizetype used = readReference(p, end, out)) {
                p += used;
                continue;
            }
        }
        const QChar *run = p + 1;
        while (run < end && *run != u'&')
            ++run;
        out.append(p, run - p);
        p = run;
    }
    return out;
}

QString visibleText(QStringView markup)
{
    // Nothing here grows: a reference is longer than what it stands for, so
    // the text fits in the markup's length.
    QString out(markup.size(), Qt::Uninitialized);
    QChar *o = out.data();
    const QChar *p = markup.data();
    const QChar *end = p + markup.size();
    bool space = true; // no space at the start
    auto put = [&](QChar c) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\n' || u == u'\t' || u == u'\r' || u == 0xA0 || u == u'\f'
            || (u > 0x7F && c.isSpace())) {
            if (!space)
                *o++ = u' ';
            space = true;
            return;
        }
        if (u >= u'A' && u <= u'Z')
            *o++ = QChar(char16_t(u + 32));
        else if (u < 0x80)
            *o++ = c;
        else
            *o++ = c.toLower();
        space = false;
    };
    QString reference;
    while (p < end) {
        const QChar c = *p;
        if (c == u'<' && p + 1 < end
            && (p[1].isLetter() || p[1] == u'/' || p[1] == u'!' || p[1] == u'?')) {
            if (startsWithNoCase(p, end, "<!--"_L1)) {
                const QChar *close = p + 4;
                while (close + 2 < end && !(close[0] == u'-' && close[1] == u'-' && close[2] == u'>'))
                    ++close;
                p = close + 2 < end ? close + 3 : end;
                continue;
            }
            const bool inlineTag = isInlineTag(p, end);
            const bool script = startsWithNoCase(p, end, "<script"_L1);
            const bool style = !script && startsWithNoCase(p, end, "<style"_L1);
            // The rest of the tag, quoted values and all.
            // A quote opens a value only after "=", as a browser reads it.
            const QChar *q = p + 1;
            char16_t quote = 0;
            char16_t last = 0;
            while (q < end) {
                const char16_t u = q->unicode();
                if (quote) {
                    if (u == quote)
                        quote = 0;
                } else if ((u == u'"' || u == u'\'') && last == u'=') {
                    quote = u;
                } else if (u == u'>') {
                    break;
                }
                if (u != u' ' && u != u'\t' && u != u'\n' && u != u'\r')
                    last = u;
                ++q;
            }
            p = q < end ? q + 1 : end;
            if (script)
                p = skipRawText(p, end, "</script"_L1);
            else if (style)
                p = skipRawText(p, end, "</style"_L1);
            if (!inlineTag)
                put(u' ');
            continue;
        }
        if (c == u'&') {
            reference.clear();
            if (const qsizetype used = readReference(p, end, reference)) {
                for (QChar r : std::as_const(reference))
                    put(r);
                p += used;
                continue;
            }
        }
        put(c);
        ++p;
    }
    if (o > out.data() && o[-1] == u' ')
        --o;
    out.truncate(o - out.data());
    return out;
}

} // namespace PageReading
