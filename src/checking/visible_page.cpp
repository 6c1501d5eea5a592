#include "checking/visible_page.h"

#include "checking/char_references.h"
#include "checking/html_tokenizer.h"

#include <cstring>
#include <string>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace VisiblePage {

namespace {

// What the reading needs to know of an element.
enum Kind : unsigned {
    kBlock = 1u << 0,     // starts a block of its own
    kInline = 1u << 1,    // parts no words: "<b>cand</b>.ru" reads "cand.ru"
    kVoid = 1u << 2,      // has no content and no end tag
    kSpecial = 1u << 3,   // an end tag of another element does not close it
    kClosesP = 1u << 4,   // its start tag ends an open paragraph
    kScope = 1u << 5,     // an end tag looks no further out than this
    kHides = 1u << 6,     // its content is never shown
    kHeading = 1u << 7,
    kCell = 1u << 8,
    kRow = 1u << 9,
    kSection = 1u << 10,  // tbody, thead, tfoot
    kTable = 1u << 11,
    kForeign = 1u << 12,  // svg, math: "/>" closes an element there
    kListItem = 1u << 13,
    kDefItem = 1u << 14,
    kRoot = 1u << 15,     // html, body: the page itself
    kShownRaw = 1u << 16, // raw text that is shown (xmp)
};

// What the reading knows of an element's name: its kinds, and a number of
// its own (from 1) so open elements can be counted without a string.
struct Known
{
    unsigned kind = 0;
    int id = 0;
};

Known known(std::string_view name)
{
    static const std::unordered_map<std::string_view, Known> table = [] {
        std::unordered_map<std::string_view, Known> t;
        auto add = [&t](std::initializer_list<std::string_view> names, unsigned kind) {
            for (std::string_view n : names) {
                Known &k = t[n];
                k.kind |= kind;
                if (k.id == 0)
                    k.id = int(t.size());
            }
        };
        add({"address", "article", "aside", "blockquote", "body", "caption", "center", "dd", "details", "dialog",
             "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4",
             "h5", "h6", "header", "hgroup", "hr", "html", "legend", "li", "listing", "main", "menu", "nav", "ol",
             "p", "pre", "search", "section", "summary", "table", "tbody", "tfoot", "thead", "tr", "ul", "xmp"},
            kBlock);
        add({"a", "abbr", "b", "bdi", "bdo", "big", "cite", "code", "data", "del", "dfn", "em", "font", "i", "ins",
             "kbd", "label", "mark", "nobr", "q", "s", "samp", "small", "span", "strike", "strong", "sub", "sup",
             "time", "tt", "u", "var", "wbr"},
            kInline);
        add({"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta", "param",
             "source", "track", "wbr"},
            kVoid);
        add({"address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote", "body",
             "br", "button", "caption", "center", "col", "colgroup", "dd", "details", "dir", "div", "dl", "dt",
             "embed", "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3",
             "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "iframe", "img", "input", "keygen", "li",
             "link", "listing", "main", "marquee", "menu", "meta", "nav", "noembed", "noframes", "noscript",
             "object", "ol", "p", "param", "plaintext", "pre", "script", "search", "section", "select", "source",
             "style", "summary", "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "title",
             "tr", "track", "ul", "wbr", "xmp"},
            kSpecial);
        add({"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
             "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
             "hgroup", "hr", "li", "dd", "dt", "listing", "main", "menu", "nav", "ol", "p", "pre", "search",
             "section", "summary", "table", "ul", "xmp", "plaintext"},
            kClosesP);
        add({"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"}, kScope);
        add({"template", "select", "script", "style", "title", "textarea", "iframe", "noembed", "noframes"}, kHides);
        add({"h1", "h2", "h3", "h4", "h5", "h6"}, kHeading);
        add({"td", "th"}, kCell);
        add({"tr"}, kRow);
        add({"tbody", "thead", "tfoot"}, kSection);
        add({"table"}, kTable);
        add({"svg", "math"}, kForeign);
        add({"li"}, kListItem);
        add({"dd", "dt"}, kDefItem);
        add({"html", "body"}, kRoot);
        add({"xmp"}, kShownRaw);
        return t;
    }();
    const auto found = table.find(name);
    return found == table.end() ? Known{} : found->second;
}


// Counted by name: every name the kind table knows has a number.
int nameId(std::string_view name)
{
    return known(name).id;
}

constexpr int kNameIds = 200;

// Whether an inline style hides the element.
bool styleHides(QStringView style)
{
    if (style.isEmpty())
        return false;
    QString folded = style.toString().toLower();
    folded.remove(u' ');
    folded.remove(u'\t');
    folded.remove(u'\n');
    return folded.contains(u"display:none"_s) || folded.contains(u"visibility:hidden"_s);
}

class Builder
{
public:
    Builder(Page &page, qsizetype size, bool lower, bool blockBreaks)
        : m_page(page)
        , m_lower(lower)
        , m_blockBreaks(blockBreaks)
    {
        // Nothing here grows: a reference is longer than what it stands for,
        // so the text fits in the markup's length.
        m_page.text.resize(size);
        m_page.blocks.clear();
        m_first = m_page.text.data();
        m_out = m_first;
        m_elements.push_back({0, false, true}); // the page itself
    }

    void run(QStringView markup)
    {
        HtmlTokenizer tokens(markup);
        for (HtmlTokenizer::Token token = tokens.next(); token.type != HtmlTokenizer::Token::End;
             token = tokens.next()) {
            switch (token.type) {
            case HtmlTokenizer::Token::Text: text(token); break;
            case HtmlTokenizer::Token::StartTag: start(token); break;
            case HtmlTokenizer::Token::EndTag: end(token.name); break;
            default: break;
            }
        }
        endBlock(false);
        while (m_out > m_first && (m_out[-1] == u' ' || m_out[-1] == u'\n'))
            --m_out;
        m_page.text.truncate(m_out - m_first);
        for (Block &block : m_page.blocks) {
            const Element &container = m_elements[size_t(block.parent)];
            block.heading = container.heading && !container.blockChildren;
            block.parent = container.blockChildren ? block.parent : container.parent;
            block.atRoot = m_elements[size_t(block.parent)].root;
        }
    }

private:
    struct Element
    {
        int parent;         // the block element it stands in
        bool blockChildren; // a block element stands in it: its own text is a block beside them
        bool root;
        bool heading = false;
    };
    struct Open
    {
        char name[16];
        int length;
        unsigned kind;
        int id; // see nameId()
        bool hides;
        int block; // the nearest block element at or around it
        std::string_view view() const { return {name, size_t(length)}; }
    };

    bool shown() const { return m_hidden == 0; }
    int currentBlock() const { return m_open.empty() ? 0 : m_open.back().block; }

    void put(QChar c)
    {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u == u' ' || u == u'\n' || u == u'\t' || u == u'\r' || u == u'\f') {
                space();
                return;
            }
            if (m_lower && u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
        } else if (u >= 0x0400 && u <= 0x042F) {
            if (m_lower)
                u = char16_t(u >= 0x0410 ? u + 0x20 : u + 0x50); // Cyrillic capitals
        } else if (u < 0x0400 || u > 0x04FF) {
            if (u == 0xA0 || c.isSpace()) {
                space();
                return;
            }
            if (m_lower)
                u = c.toLower().unicode();
        }
        if (m_runStart < 0) {
            m_runStart = m_out - m_first;
            m_runBlock = currentBlock();
        }
        *m_out++ = QChar(u);
        m_space = false;
    }

    void space()
    {
        if (!m_space)
            *m_out++ = u' ';
        m_space = true;
    }

    // The block written so far ends; a new one starts with the next text.
    void endBlock(bool separate = true)
    {
        if (m_out > m_first && m_out[-1] == u' ')
            --m_out;
        if (m_runStart >= 0) {
            m_page.blocks.push_back({m_runStart, m_out - m_first, m_runBlock, false});
            m_runStart = -1;
        }
        if (separate && m_out > m_first && m_out[-1] != u'\n' && m_out[-1] != u' ')
            *m_out++ = m_blockBreaks ? u'\n' : u' ';
        m_space = true;
    }

    void text(const HtmlTokenizer::Token &token)
    {
        if (!shown())
            return;
        const QChar *p = token.text.data();
        const QChar *end = p + token.text.size();
        if (token.raw) {
            // Raw text is shown only in the few elements made for it.
            if (!m_open.empty() && (m_open.back().kind & kShownRaw))
                for (; p < end; ++p)
                    put(*p);
            return;
        }
        QChar reference[2];
        while (p < end) {
            if (*p == u'&') {
                int written = 0;
                if (const qsizetype used = CharReferences::read(p, end, reference, written)) {
                    for (int i = 0; i < written; ++i)
                        put(reference[i]);
                    p += used;
                    continue;
                }
            }
            put(*p++);
        }
    }

    // The index of the nearest open element matching `match`, looking no
    // further out than an element of kind `boundary`; -1 when there is none.
    template <typename Match>
    qsizetype find(Match match, unsigned boundary) const
    {
        for (qsizetype i = qsizetype(m_open.size()) - 1; i >= 0; --i) {
            if (match(m_open[size_t(i)]))
                return i;
            if (m_open[size_t(i)].kind & boundary)
                return -1;
        }
        return -1;
    }
    qsizetype findNamed(std::string_view name, unsigned boundary, int id = -1) const
    {
        // Most searches are for what is not open at all: the counts say so
        // at once, so a page of ten thousand open elements costs no more.
        if (openNamed(name, id) == 0)
            return -1;
        return find([name](const Open &o) { return o.view() == name; }, boundary);
    }
    bool anyOpen(unsigned kinds) const
    {
        for (unsigned bit = 0; bit < 32; ++bit)
            if ((kinds & (1u << bit)) && m_kinds[bit] > 0)
                return true;
        return false;
    }
    int openNamed(std::string_view name, int id = -1) const
    {
        if (id < 0)
            id = nameId(name);
        if (id > 0)
            return m_named[size_t(id)];
        const auto found = m_unknown.find(std::string(name));
        return found == m_unknown.end() ? 0 : found->second;
    }
    void count(const Open &open, int by)
    {
        if (open.id)
            m_named[size_t(open.id)] += by;
        else
            m_unknown[std::string(open.view())] += by;
        for (unsigned kinds = open.kind; kinds; kinds &= kinds - 1)
            m_kinds[__builtin_ctz(kinds)] += by;
    }

    // Closes the element at `index` and everything opened inside it.
    void closeFrom(qsizetype index)
    {
        while (qsizetype(m_open.size()) > index) {
            const Open closed = m_open.back();
            m_open.pop_back();
            count(closed, -1);
            if (closed.kind & kForeign)
                --m_foreign;
            if (closed.hides) {
                --m_hidden;
                continue;
            }
            if (!shown())
                continue;
            if (closed.kind & kBlock)
                endBlock();
            else if (!(closed.kind & kInline))
                space();
        }
    }

    void closeParagraph()
    {
        static const int paragraph = nameId("p");
        const qsizetype p = findNamed("p", kScope | kForeign, paragraph);
        if (p >= 0)
            closeFrom(p);
    }

    void start(const HtmlTokenizer::Token &token)
    {
        const std::string_view name = token.name;
        const Known what = known(name);
        const unsigned kind = what.kind;
        if ((kind & kRoot) && findNamed(name, 0) >= 0)
            return; // a second <html> or <body> is part of the first
        if (kind & kClosesP)
            closeParagraph();
        if ((kind & (kListItem | kDefItem)) && anyOpen(kind & (kListItem | kDefItem))) {
            // A new item ends the one before it.
            const unsigned same = kind & (kListItem | kDefItem);
            for (qsizetype i = qsizetype(m_open.size()) - 1; i >= 0; --i) {
                const Open &o = m_open[size_t(i)];
                if (o.kind & same) {
                    closeFrom(i);
                    break;
                }
                if ((o.kind & kSpecial) && o.view() != "address" && o.view() != "div" && o.view() != "p")
                    break;
            }
        }
        if ((kind & kHeading) && !m_open.empty() && (m_open.back().kind & kHeading))
            closeFrom(qsizetype(m_open.size()) - 1);
        if (kind & (kRow | kCell | kSection)) {
            // A row ends the row before it, a cell the cell before it, a
            // body of rows everything inside the table.
            const unsigned ends = kind & kSection ? (kRow | kCell | kSection) : kind & kRow ? (kRow | kCell) : kCell;
            qsizetype outermost = -1;
            if (anyOpen(ends))
                for (qsizetype i = qsizetype(m_open.size()) - 1; i >= 0 && !(m_open[size_t(i)].kind & kTable); --i)
                    if (m_open[size_t(i)].kind & ends)
                        outermost = i;
            if (outermost >= 0)
                closeFrom(outermost);
            // A cell outside any row stands in a row of its own.
            if ((kind & kCell) && anyOpen(kTable)
                && (!anyOpen(kRow) || find([](const Open &o) { return (o.kind & kRow) != 0; }, kTable) < 0))
                push("tr", known("tr"), false);
        }
        if ((kind & kVoid) || (token.selfClosing && m_foreign > 0)) {
            if (!shown())
                return;
            if (kind & kBlock) {
                m_elements[size_t(currentBlock())].blockChildren = true;
                endBlock();
            } else if (!(kind & kInline)) {
                space();
            }
            return;
        }
        const bool hides = (kind & kHides) || token.hiddenAttribute || styleHides(token.style);
        push(name, what, hides);
    }

    void push(std::string_view name, Known what, bool hides)
    {
        const unsigned kind = what.kind;
        Open open{};
        std::memcpy(open.name, name.data(), std::min(name.size(), sizeof open.name));
        open.length = int(std::min(name.size(), sizeof open.name));
        open.kind = kind;
        open.id = what.id;
        open.hides = hides;
        open.block = currentBlock();
        if (kind & kForeign)
            ++m_foreign;
        if (hides)
            ++m_hidden;
        if ((kind & kBlock) && shown()) {
            m_elements[size_t(open.block)].blockChildren = true;
            m_elements.push_back({open.block, false, (kind & kRoot) != 0, (kind & kHeading) != 0});
            open.block = int(m_elements.size() - 1);
            endBlock();
        } else if (shown() && !(kind & (kInline | kBlock))) {
            space();
        }
        m_open.push_back(open);
        count(open, +1);
    }

    void end(std::string_view name)
    {
        const Known what = known(name);
        const unsigned kind = what.kind;
        if (name == "br") {
            if (shown())
                space();
            return;
        }
        if (kind & kRoot)
            return; // what follows the page's end is still the page
        if (name == "p") {
            const qsizetype p = findNamed("p", kScope | kForeign, what.id);
            if (p >= 0)
                closeFrom(p);
            else if (shown())
                endBlock(); // a paragraph of its own, empty
            return;
        }
        qsizetype at = -1;
        if (kind & kHeading) {
            // Any heading's end tag ends the heading open.
            if (anyOpen(kHeading))
                at = find([](const Open &o) { return (o.kind & kHeading) != 0; }, kScope);
        } else if (kind & kTable) {
            at = findNamed(name, 0, what.id);
        } else if (kind & (kRow | kCell | kSection)) {
            at = findNamed(name, kTable, what.id);
        } else if (kind & kSpecial) {
            at = findNamed(name, kScope, what.id);
        } else {
            // Any other element closes only inside the nearest special one.
            if (openNamed(name, what.id) > 0)
                at = find([name](const Open &o) { return o.view() == name || (o.kind & kSpecial); }, 0);
            if (at >= 0 && m_open[size_t(at)].view() != name)
                at = -1;
        }
        if (at >= 0)
            closeFrom(at);
    }

    Page &m_page;
    bool m_lower;
    bool m_blockBreaks;
    QChar *m_first = nullptr;
    QChar *m_out = nullptr;
    bool m_space = true; // no space at the start, nor two in a row
    qsizetype m_runStart = -1;
    int m_runBlock = 0;
    std::vector<Open> m_open;
    std::vector<int> m_named = std::vector<int>(kNameIds); // open elements by name
    std::unordered_map<std::string, int> m_unknown;       // and of names the table does not know
    int m_kinds[32] = {};                           // open elements by kind
    std::vector<Element> m_elements;
    int m_hidden = 0;
    int m_foreign = 0;
};

} // namespace

void read(QStringView markup, Page &page, bool lower, bool blockBreaks)
{
    Builder builder(page, markup.size(), lower, blockBreaks);
    builder.run(markup);
}

} // namespace VisiblePage
