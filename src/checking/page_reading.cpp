#include "checking/page_reading.h"

#include "common/cp1251.h"

#include <QStringDecoder>

#include <algorithm>
#include <initializer_list>
#include <array>
#include <string_view>
#include <cctype>
#include <optional>
#include <vector>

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

struct Entity
{
    std::string_view name;
    char16_t character;
};

// Every known name.
const std::vector<Entity> &namedEntities()
{
    static const std::vector<Entity> table = [] {
        std::vector<Entity> t;
        for (size_t i = 0; i < kLatin1Names.size(); ++i)
            t.push_back({kLatin1Names[i], char16_t(0xA0 + i)});
        const Entity more[] = {
            {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''},
            {"ndash", u'\u2013'}, {"mdash", u'\u2014'}, {"lsquo", u'\u2018'}, {"rsquo", u'\u2019'},
            {"sbquo", u'\u201A'}, {"ldquo", u'\u201C'}, {"rdquo", u'\u201D'}, {"bdquo", u'\u201E'},
            {"hellip", u'\u2026'}, {"bull", u'\u2022'}, {"trade", u'\u2122'}, {"euro", u'\u20AC'},
            {"ensp", u'\u2002'}, {"emsp", u'\u2003'}, {"thinsp", u'\u2009'}, {"zwnj", u'\u200C'},
            {"zwj", u'\u200D'}, {"lrm", u'\u200E'}, {"rlm", u'\u200F'}, {"permil", u'\u2030'},
            {"lsaquo", u'\u2039'}, {"rsaquo", u'\u203A'}, {"dagger", u'\u2020'}, {"Dagger", u'\u2021'},
            {"prime", u'\u2032'}, {"Prime", u'\u2033'}, {"minus", u'\u2212'}, {"numero", u'\u2116'},
            {"larr", u'\u2190'}, {"rarr", u'\u2192'}, {"uarr", u'\u2191'}, {"darr", u'\u2193'},
            {"check", u'\u2713'}};
        for (const Entity &e : more)
            t.push_back(e);
        return t;
    }();
    return table;
}

size_t nameHash(std::string_view name)
{
    size_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ size_t(static_cast<unsigned char>(c))) * 16777619u;
    return hash;
}

// The entity of that name, or null: one hash and, as a rule, one compare.
const Entity *findEntity(std::string_view name)
{
    constexpr size_t kSlots = 512;
    static const std::vector<int> places = [] {
        std::vector<int> table(kSlots, -1);
        const std::vector<Entity> &entities = namedEntities();
        for (size_t i = 0; i < entities.size(); ++i) {
            size_t slot = nameHash(entities[i].name) & (kSlots - 1);
            while (table[slot] >= 0)
                slot = (slot + 1) & (kSlots - 1);
            table[slot] = int(i);
        }
        return table;
    }();
    const std::vector<Entity> &entities = namedEntities();
    for (size_t slot = nameHash(name) & (kSlots - 1); places[slot] >= 0; slot = (slot + 1) & (kSlots - 1))
        if (entities[size_t(places[slot])].name == name)
            return &entities[size_t(places[slot])];
    return nullptr;
}

// Writes the character a reference at `p` (pointing at '&') stands for at
// `out` and returns how many characters the reference takes (0 when it is
// none); `written` tells how many characters went out (one, or a pair).
qsizetype readReference(const QChar *p, const QChar *end, QChar *out, int &written)
{
    written = 0;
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
            out[0] = QChar(QChar::highSurrogate(value));
            out[1] = QChar(QChar::lowSurrogate(value));
            written = 2;
        } else {
            out[0] = QChar(char16_t(value));
            written = 1;
        }
        return q - p;
    }
    char name[12];
    int length = 0;
    while (q < end && length < 10) {
        const char16_t c = q->unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            break;
        name[length++] = char(c);
        ++q;
    }
    if (length == 0 || q >= end || *q != u';')
        return 0;
    const std::string_view wanted(name, size_t(length));
    // The everyday ones first; the rest from a table.
    char16_t common = 0;
    switch (length) {
    case 2:
        if (name[1] == 't')
            common = name[0] == 'l' ? u'<' : name[0] == 'g' ? u'>' : 0;
        break;
    case 3:
        if (name[0] == 'a' && name[1] == 'm' && name[2] == 'p')
            common = u'&';
        break;
    case 4:
        if (wanted == "nbsp")
            common = 0xA0;
        else if (wanted == "quot")
            common = u'"';
        break;
    default:
        break;
    }
    if (common) {
        out[0] = QChar(common);
        written = 1;
        return q + 1 - p;
    }
    const Entity *found = findEntity(wanted);
    if (!found)
        return 0;
    out[0] = QChar(found->character);
    written = 1;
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

struct Tag
{
    char name[12] = {};
    int length = 0;
    bool closing = false;
    std::string_view view() const { return {name, size_t(length)}; }
};

// The name of the tag at `p` (pointing at '<'), lower case; empty when it is
// longer than any tag this reading cares about.
Tag tagAt(const QChar *p, const QChar *end)
{
    Tag tag;
    const QChar *q = p + 1;
    if (q < end && *q == u'/') {
        tag.closing = true;
        ++q;
    }
    while (q < end && tag.length < 11) {
        char16_t c = q->unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            break;
        tag.name[tag.length++] = char(c);
        ++q;
    }
    if (tag.length == 11)
        tag.length = 0;
    return tag;
}

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    for (std::string_view known : names)
        if (known == name)
            return true;
    return false;
}

enum class Flow { Other, Inline, Block };

// How a tag flows. Tags inside a line of text part no words ("<b>cand</b>.ru"
// reads "cand.ru"); block tags (a paragraph, a heading, a table row, a list
// item and their kin) start a block of their own. Looked up by first letter,
// as it is asked for every tag of every page.
Flow flowOf(std::string_view name)
{
    struct Table
    {
        std::vector<std::pair<std::string_view, Flow>> byLetter[26];
    };
    static const Table table = [] {
        Table t;
        for (std::string_view n : {"a", "abbr", "b", "big", "code", "em", "font", "i", "label", "mark", "nobr", "s",
                                   "small", "span", "strong", "sub", "sup", "tt", "u", "wbr"})
            t.byLetter[n[0] - 'a'].push_back({n, Flow::Inline});
        for (std::string_view n : {"address", "article", "aside", "blockquote", "body", "caption", "center", "dd",
                                   "details", "dialog", "div", "dl", "dt", "fieldset", "figcaption", "figure",
                                   "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "html",
                                   "li", "main", "nav", "ol", "p", "pre", "section", "summary", "table", "tbody",
                                   "tfoot", "thead", "tr", "ul"})
            t.byLetter[n[0] - 'a'].push_back({n, Flow::Block});
        return t;
    }();
    if (name.empty() || name[0] < 'a' || name[0] > 'z')
        return Flow::Other;
    for (const auto &[known, flow] : table.byLetter[name[0] - 'a'])
        if (known == name)
            return flow;
    return Flow::Other;
}

bool isVoid(std::string_view name)
{
    return oneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                        "param", "source", "track", "wbr"});
}

// Whether the tag text (from '<' to its '>') hides its element: a `hidden`
// attribute, or display:none or visibility:hidden in its inline style.
bool hidesElement(QStringView tag)
{
    // Most tags hide nothing: one quick look for either word first.
    const QChar *p = tag.data();
    const QChar *end = p + tag.size();
    bool maybe = false;
    for (; p < end && !maybe; ++p) {
        const char16_t c = p->unicode() | 0x20;
        maybe = (c == u'h' && startsWithNoCase(p, end, "hidden"_L1)) || (c == u'n' && startsWithNoCase(p, end, "none"_L1));
    }
    if (!maybe)
        return false;
    qsizetype i = 1;
    while (i < tag.size() && tag[i] != u' ' && tag[i] != u'\t' && tag[i] != u'\n' && tag[i] != u'\r'
           && tag[i] != u'>' && tag[i] != u'/')
        ++i;
    while (i < tag.size()) {
        while (i < tag.size() && (tag[i].isSpace() || tag[i] == u'/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < tag.size() && !tag[i].isSpace() && tag[i] != u'=' && tag[i] != u'>' && tag[i] != u'/')
            ++i;
        const QStringView name = tag.sliced(nameStart, i - nameStart);
        if (name.isEmpty()) {
            ++i;
            continue;
        }
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        QStringView value;
        if (i < tag.size() && tag[i] == u'=') {
            ++i;
            while (i < tag.size() && tag[i].isSpace())
                ++i;
            if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
                const QChar quote = tag[i++];
                const qsizetype valueStart = i;
                while (i < tag.size() && tag[i] != quote)
                    ++i;
                value = tag.sliced(valueStart, i - valueStart);
                ++i;
            } else {
                const qsizetype valueStart = i;
                while (i < tag.size() && !tag[i].isSpace() && tag[i] != u'>')
                    ++i;
                value = tag.sliced(valueStart, i - valueStart);
            }
        }
        if (name.compare(u"hidden"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (name.compare(u"style"_s, Qt::CaseInsensitive) == 0) {
            QString style = value.toString().toLower();
            style.remove(u' ');
            if (style.contains(u"display:none"_s) || style.contains(u"visibility:hidden"_s))
                return true;
        }
    }
    return false;
}

// The position after the element that starts right after its start tag at
// `p`, counting nested elements of the same name; the end of the page when
// it never closes.
const QChar *skipElement(const QChar *p, const QChar *end, std::string_view name)
{
    int depth = 1;
    while (p < end) {
        if (*p == u'<') {
            const Tag tag = tagAt(p, end);
            if (tag.length > 0 && tag.view() == name) {
                depth += tag.closing ? -1 : 1;
                if (depth == 0) {
                    while (p < end && *p != u'>')
                        ++p;
                    return p < end ? p + 1 : end;
                }
            }
        }
        ++p;
    }
    return end;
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

QString visibleText(QStringView markup)
{
    QString out;
    readVisible(markup, out, true, false);
    return out;
}

void readVisible(QStringView markup, QString &out, bool lower, bool blockBreaks)
{
    // Nothing here grows: a reference is longer than what it stands for, so
    // the text fits in the markup's length.
    out.resize(markup.size());
    QChar *const first = out.data();
    QChar *o = first;
    const QChar *p = markup.data();
    const QChar *end = p + markup.size();
    bool space = true; // no space at the start
    auto put = [&](QChar c) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u == u' ' || u == u'\n' || u == u'\t' || u == u'\r' || u == u'\f') {
                if (!space)
                    *o++ = u' ';
                space = true;
                return;
            }
            if (lower && u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
        } else if (u >= 0x0400 && u <= 0x042F) {
            if (lower)
                u = char16_t(u >= 0x0410 ? u + 0x20 : u + 0x50); // Cyrillic capitals
        } else if (u < 0x0400 || u > 0x04FF) {
            if (u == 0xA0 || c.isSpace()) {
                if (!space)
                    *o++ = u' ';
                space = true;
                return;
            }
            if (lower)
                u = c.toLower().unicode();
        }
        *o++ = QChar(u);
        space = false;
    };
    // A new block: one line break in place of any space before it.
    auto breakBlock = [&] {
        if (!blockBreaks) {
            put(u' ');
            return;
        }
        if (o > first && o[-1] == u' ')
            --o;
        if (o > first && o[-1] != u'\n')
            *o++ = u'\n';
        space = true;
    };
    QChar reference[2];
    while (p < end) {
        const QChar c = *p;
        const char16_t next = p + 1 < end ? p[1].unicode() : 0;
        if (c == u'<'
            && ((next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z') || next == u'/'
                || next == u'!' || next == u'?' || (next > 0x7F && p[1].isLetter()))) {
            if (startsWithNoCase(p, end, "<!--"_L1)) {
                const QChar *close = p + 4;
                while (close + 2 < end && !(close[0] == u'-' && close[1] == u'-' && close[2] == u'>'))
                    ++close;
                p = close + 2 < end ? close + 3 : end;
                continue;
            }
            const Tag tag = tagAt(p, end);
            const std::string_view name = tag.view();
            // The rest of the tag, quoted values and all: the first ">" ends
            // it unless a quoted value comes before; a quote opens a value
            // only after "=", as a browser reads it.
            const QChar *tagStart = p;
            const QChar *q = p + 1;
            const QChar *close = q;
            while (close < end && *close != u'>' && *close != u'"' && *close != u'\'')
                ++close;
            if (close < end && *close == u'>')
                q = close;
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
            const Flow flow = tag.length > 0 ? flowOf(name) : Flow::Other;
            if (tag.closing || tag.length == 0) {
                if (flow == Flow::Block)
                    breakBlock();
                else if (flow != Flow::Inline)
                    put(u' ');
                continue;
            }
            const bool selfClosing = q > tagStart + 1 && q < end && q[-1] == u'/';
            // What a person never sees: scripts, styles, the title, the text
            // of form fields, and elements hidden by attribute or inline style.
            if (name == "script")
                p = skipRawText(p, end, "</script"_L1);
            else if (name == "style")
                p = skipRawText(p, end, "</style"_L1);
            else if (name == "title")
                p = skipRawText(p, end, "</title"_L1);
            else if (name == "textarea")
                p = skipRawText(p, end, "</textarea"_L1);
            else if (name == "select" || name == "template")
                p = skipElement(p, end, name);
            else if (!isVoid(name) && !selfClosing && hidesElement(QStringView(tagStart, p)))
                p = skipElement(p, end, name);
            if (flow == Flow::Block)
                breakBlock();
            else if (flow != Flow::Inline)
                put(u' ');
            continue;
        }
        if (c == u'&') {
            int written = 0;
            if (const qsizetype used = readReference(p, end, reference, written)) {
                for (int i = 0; i < written; ++i)
                    put(reference[i]);
                p += used;
                continue;
            }
        }
        put(c);
        ++p;
    }
    while (o > first && (o[-1] == u' ' || o[-1] == u'\n'))
        --o;
    out.truncate(o - first);
}

} // namespace PageReading
