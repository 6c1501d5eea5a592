#include "common/safe_text.h"

using namespace Qt::StringLiterals;

namespace SafeText {

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

bool isDirection(char16_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString escaped(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && !isControl(text[i].unicode()) && !isDirection(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text.toString();
    QString out = text.first(i).toString();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (isControl(c))
            out += u"\\x%1"_s.arg(uint(c), 2, 16, QChar(u'0'));
        else if (isDirection(c))
            out += u"\\u%1"_s.arg(uint(c), 4, 16, QChar(u'0')).toUpper().replace(u"\\U"_s, u"\\u"_s);
        else
            out += QChar(c);
    }
    return out;
}

QString csvField(QStringView text)
{
    QString field = escaped(text);
    if (!text.isEmpty()) {
        const char16_t first = text.front().unicode();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            field.prepend(u'\'');
    }
    if (!field.contains(u';') && !field.contains(u'"'))
        return field;
    field.replace(u"\""_s, u"\"\""_s);
    return u'"' + field + u'"';
}

} // namespace SafeText
