#pragma once

#include <QStringView>

#include <string_view>

// Markup cut into tokens as a browser cuts it: text, start tags, end tags
// and comments. A comment, the inside of a quoted attribute value and the
// content of a raw-text element (script, style, textarea, title and their
// kin) never hold a tag, however much they look like one. The tokenizer
// knows the few attributes the page reading asks about; character
// references are left in the text for the reader to resolve.
class HtmlTokenizer
{
public:
    explicit HtmlTokenizer(QStringView markup);

    struct Token
    {
        enum Type { Text, StartTag, EndTag, Comment, End };
        Type type = End;
        QStringView text;           // the text of a Text token
        bool raw = false;           // text of a raw-text element: no references, no tags
        std::string_view name;      // a tag's name in lower case; empty past 15 characters
        bool selfClosing = false;   // a start tag ending in "/>"
        bool hiddenAttribute = false; // a start tag with the `hidden` attribute
        QStringView style;          // a start tag's `style` value
    };

    Token next();

    // Whether a tag's content is raw text up to its own end tag.
    static bool rawText(std::string_view name);

private:
    void readTag(Token &token);
    void readAttributes(Token &token);
    const QChar *skipToGreaterThan(const QChar *p) const;

    const QChar *m_p;
    const QChar *m_end;
    // After the start tag of a raw-text element: its content comes next.
    char m_rawName[16] = {};
    int m_rawLength = 0;
    char m_name[16] = {};
};
