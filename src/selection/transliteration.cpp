#include "selection/transliteration.h"

#include <array>

using namespace Qt::StringLiterals;

namespace Transliteration {
namespace {

// The letters every scheme spells alike.
const char *fixedSpelling(char16_t lower)
{
    switch (lower) {
    case u'а': return "a";
    case u'б': return "b";
    case u'в': return "v";
    case u'г': return "g";
    case u'д': return "d";
    case u'е': return "e";
    case u'з': return "z";
    case u'и': return "i";
    case u'к': return "k";
    case u'л': return "l";
    case u'м': return "m";
    case u'н': return "n";
    case u'о': return "o";
    case u'п': return "p";
    case u'р': return "r";
    case u'с': return "s";
    case u'т': return "t";
    case u'у': return "u";
    case u'ф': return "f";
    case u'ч': return "ch";
    case u'ш': return "sh";
    case u'і': return "i";
    case u'ї': return "yi";
    case u'є': return "ye";
    case u'ґ': return "g";
    case u'ў': return "u";
    default: return nullptr;
    }
}

// The letters spelt more than one way, by scheme: ё ж й х ц щ ъ ы ь э ю я.
constexpr int kVarying = 12;
constexpr char16_t kLetters[kVarying] = {u'ё', u'ж', u'й', u'х', u'ц', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я'};
struct Scheme
{
    std::array<const char *, kVarying> spelling;
};
// In this order: GOST 7.79-2000 system B ("cz" for ц but "c" before i, e, y
// and j, marked by a null here), the passport, then the usual alternates.
const std::array<Scheme, 8> kSchemes{{
    {{"yo", "zh", "j", "x", nullptr, "shh", "", "y", "", "e", "yu", "ya"}},
    {{"e", "zh", "i", "kh", "ts", "shch", "ie", "y", "", "e", "iu", "ia"}},
    {{"e", "zh", "y", "kh", "ts", "shch", "", "y", "", "e", "yu", "ya"}},
    {{"e", "zh", "y", "h", "c", "sch", "", "y", "", "e", "yu", "ya"}},
    {{"yo", "j", "j", "h", "c", "sch", "", "y", "", "e", "ju", "ja"}},
    {{"e", "zh", "i", "h", "ts", "sch", "", "y", "", "e", "yu", "ya"}},
    {{"e", "j", "y", "kh", "c", "shch", "", "y", "", "e", "ju", "ja"}},
    {{"yo", "zh", "j", "kh", "ts", "sch", "", "i", "", "e", "yu", "ya"}},
}};

int varyingIndex(char16_t lower)
{
    for (int i = 0; i < kVarying; ++i)
        if (kLetters[i] == lower)
            return i;
    return -1;
}

bool isCyrillic(QChar c)
{
    return c.script() == QChar::Script_Cyrillic;
}

QString spell(const QString &keyword, const Scheme &scheme)
{
    QString out;
    out.reserve(keyword.size() * 2);
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        const QChar c = keyword.at(i);
        if (!isCyrillic(c)) {
            out.append(c);
            continue;
        }
        const char16_t lower = c.toLower().unicode();
        const char *latin = fixedSpelling(lower);
        if (!latin) {
            const int v = varyingIndex(lower);
            if (v < 0) {
                out.append(c); // a Cyrillic letter of no table stays as it is
                continue;
            }
            latin = scheme.spelling[size_t(v)];
            if (!latin) {
                // GOST B's ц: "c" before i, e, y and j (as spelt), "cz" elsewhere.
                const char16_t next = i + 1 < keyword.size() ? keyword.at(i + 1).toLower().unicode() : 0;
                const bool soft = next == u'и' || next == u'е' || next == u'ы' || next == u'й' || next == u'i'
                                  || next == u'e' || next == u'y' || next == u'j';
                latin = soft ? "c" : "cz";
            }
        }
        QString part = QString::fromLatin1(latin);
        if (c.isUpper() && !part.isEmpty())
            part[0] = part[0].toUpper();
        out.append(part);
    }
    return out;
}

} // namespace

bool hasCyrillic(QStringView text)
{
    for (QChar c : text)
        if (isCyrillic(c))
            return true;
    return false;
}

QStringList spellings(const QString &keyword)
{
    if (!hasCyrillic(keyword))
        return {keyword};
    QStringList result;
    for (const Scheme &scheme : kSchemes) {
        const QString spelt = spell(keyword, scheme);
        if (!spelt.isEmpty() && !result.contains(spelt))
            result.append(spelt);
        if (result.size() == kMaxSpellings)
            break;
    }
    return result;
}

} // namespace Transliteration
