#include "checking/html_tokenizer.h"

namespace {

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Whether `text` starts with `word` (lower case ASCII), in any letter case.
bool startsWithNoCase(const QChar *p, const QChar *end, std::string_view word)
{
    if (end - p < qsizetype(word.size()))
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (lower(p[i].unicode()) != char16_t(word[i]))
            return false;
    return true;
}

bool equalsNoCase(QStringView text, std::string_view word)
{
    return text.size() == qsizetype(word.size()) && startsWithNoCase(text.data(), text.data() + text.size(), word);
}

} // namespace

HtmlTokenizer::HtmlTokenizer(QStringView markup)
    : m_p(markup.data())
    , m_end(markup.data() + markup.size())
{
}

bool HtmlTokenizer::rawText(std::string_view name)
{
    return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp"
           || name == "iframe" || name == "noembed" || name == "noframes";
}

const QChar *HtmlTokenizer::skipToGreaterThan(const QChar *p) const
{
    while (p < m_end && *p != u'>')
        ++p;
    return p < m_end ? p + 1 : m_end;
}

HtmlTokenizer::Token HtmlTokenizer::next()
{
    Token token;
    if (m_p >= m_end)
        return token;

    if (m_rawLength > 0) {
        // Everything up to "</name" and a delimiter is the element's content.
        const std::string_view name(m_rawName, size_t(m_rawLength));
        m_rawLength = 0;
        const QChar *start = m_p;
        const QChar *p = m_p;
        for (; p < m_end; ++p) {
            if (*p != u'<' || p + 1 >= m_end || p[1] != u'/' || !startsWithNoCase(p + 2, m_end, name))
                continue;
            const QChar *after = p + 2 + name.size();
            if (after >= m_end || isSpace(after->unicode()) || *after == u'/' || *after == u'>')
                break;
        }
        m_p = p;
        token.type = Token::Text;
        token.raw = true;
        token.text = QStringView(start, p);
        if (!token.text.isEmpty())
            return token;
        return next();
    }

    const QChar *start = m_p;
    if (*m_p != u'<') {
        const QChar *p = m_p + 1;
        for (; p < m_end; ++p) {
            if (*p != u'<' || p + 1 >= m_end)
                continue;
            const char16_t c = p[1].unicode();
            if (isAsciiLetter(c) || c == u'/' || c == u'!' || c == u'?')
                break;
        }
        m_p = p;
        token.type = Token::Text;
        token.text = QStringView(start, p);
        return token;
    }

    const char16_t next = m_p + 1 < m_end ? m_p[1].unicode() : 0;
    if (isAsciiLetter(next) || (next == u'/' && m_p + 2 < m_end && isAsciiLetter(m_p[2].unicode()))) {
        readTag(token);
        return token;
    }
    if (next == u'!' && startsWithNoCase(m_p + 2, m_end, "--")) {
        // "<!-->" and "<!--->" end where they start; otherwise at "-->" or "--!>".
        const QChar *p = m_p + 4;
        if (p < m_end && *p == u'>') {
            m_p = p + 1;
        } else if (p + 1 < m_end && *p == u'-' && p[1] == u'>') {
            m_p = p + 2;
        } else {
            for (; p < m_end; ++p) {
                if (*p != u'-' || p + 2 >= m_end || p[1] != u'-')
                    continue;
                if (p[2] == u'>') {
                    p += 3;
                    break;
                }
                if (p[2] == u'!' && p + 3 < m_end && p[3] == u'>') {
                    p += 4;
                    break;
                }
            }
            m_p = std::min(p, m_end);
        }
        token.type = Token::Comment;
        return token;
    }
    if (next == u'!' || next == u'?' || next == u'/') {
        // A declaration, a processing instruction or "</" not followed by a
        // name: a comment up to the next ">" ("</>" is nothing at all).
        if (next == u'/' && m_p + 2 >= m_end) {
            m_p = m_end;
            token.type = Token::Text;
            token.text = QStringView(start, m_end);
            return token;
        }
        m_p = skipToGreaterThan(m_p + 2);
        token.type = Token::Comment;
        return token;
    }
    // A "<" that starts nothing is text.
    m_p = start + 1;
    for (; m_p < m_end && *m_p != u'<'; ++m_p) {
    }
    token.type = Token::Text;
    token.text = QStringView(start, m_p);
    return token;
}

void HtmlTokenizer::readTag(Token &token)
{
    const QChar *p = m_p + 1;
    token.type = Token::StartTag;
    if (*p == u'/') {
        token.type = Token::EndTag;
        ++p;
    }
    int length = 0;
    for (; p < m_end; ++p) {
        const char16_t c = p->unicode();
        if (isSpace(c) || c == u'/' || c == u'>')
            break;
        if (length < int(sizeof m_name))
            m_name[length] = c < 0x80 ? char(lower(c)) : '?';
        ++length;
    }
    m_p = p;
    readAttributes(token);
    if (token.type == Token::End)
        return; // the markup ended inside the tag: no tag at all, as a browser reads it
    token.name = std::string_view(m_name, size_t(std::min<int>(length, sizeof m_name)));
    if (token.type == Token::StartTag && rawText(token.name)) {
        std::copy(token.name.begin(), token.name.end(), m_rawName);
        m_rawLength = int(token.name.size());
    }
}

void HtmlTokenizer::readAttributes(Token &token)
{
    const QChar *p = m_p;
    bool styleSeen = false;
    for (;;) {
        // Before an attribute's name.
        while (p < m_end && (isSpace(p->unicode()) || *p == u'/')) {
            if (*p == u'/' && p + 1 < m_end && p[1] == u'>')
                token.selfClosing = true;
            ++p;
        }
        if (p >= m_end) {
            token.type = Token::End;
            m_p = m_end;
            return;
        }
        if (*p == u'>') {
            m_p = p + 1;
            return;
        }
        // The name: its first character may be anything, "=" included.
        const QChar *nameStart = p++;
        while (p < m_end && !isSpace(p->unicode()) && *p != u'/' && *p != u'>' && *p != u'=')
            ++p;
        const QStringView name(nameStart, p);
        while (p < m_end && isSpace(p->unicode()))
            ++p;
        QStringView value;
        if (p < m_end && *p == u'=') {
            ++p;
            while (p < m_end && isSpace(p->unicode()))
                ++p;
            if (p < m_end && (*p == u'"' || *p == u'\'')) {
                const QChar quote = *p++;
                const QChar *valueStart = p;
                while (p < m_end && *p != quote)
                    ++p;
                value = QStringView(valueStart, p);
                if (p < m_end)
                    ++p;
            } else {
                const QChar *valueStart = p;
                while (p < m_end && !isSpace(p->unicode()) && *p != u'>')
                    ++p;
                value = QStringView(valueStart, p);
            }
        }
        if (token.type == Token::StartTag) {
            if (equalsNoCase(name, "hidden"))
                token.hiddenAttribute = true;
            else if (equalsNoCase(name, "style") && !styleSeen)
                token.style = value; // as a browser reads it, the first of two is the one
            styleSeen = styleSeen || equalsNoCase(name, "style");
        }
    }
}
