#include "checking/char_references.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace CharReferences {

namespace {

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

// Every known name, sorted for a binary search.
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
        t.insert(t.end(), std::begin(more), std::end(more));
        std::sort(t.begin(), t.end(), [](const Entity &a, const Entity &b) { return a.name < b.name; });
        return t;
    }();
    return table;
}

void put(char32_t value, QChar *out, int &written)
{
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
}

} // namespace

qsizetype read(const QChar *p, const QChar *end, QChar *out, int &written)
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
        put(value, out, written);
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
    const std::vector<Entity> &entities = namedEntities();
    const auto found = std::lower_bound(entities.begin(), entities.end(), wanted,
                                        [](const Entity &e, std::string_view n) { return e.name < n; });
    if (found == entities.end() || found->name != wanted)
        return 0;
    out[0] = QChar(found->character);
    written = 1;
    return q + 1 - p;
}

} // namespace CharReferences
