#include "viewer/page_guard.h"

#include <QRegularExpression>

#include <cctype>

using namespace Qt::StringLiterals;

namespace {

bool startsWithNoCase(const QByteArray &text, qsizetype at, QByteArrayView word)
{
    return at + word.size() <= text.size()
           && qstrnicmp(text.constData() + at, word.size(), word.data(), word.size()) == 0;
}

bool endsName(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

qsizetype findNoCase(const QByteArray &text, QByteArrayView word, qsizetype from)
{
    for (qsizetype at = text.indexOf('<', from); at >= 0; at = text.indexOf('<', at + 1))
        if (startsWithNoCase(text, at, word))
            return at;
    return -1;
}

// Where the start tag opened at `at` ends, just past its '>'; quoted values
// may hold a '>' of their own.
qsizetype tagEnd(const QByteArray &text, qsizetype at)
{
    char quote = 0;
    char before = 0;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if ((c == '"' || c == '\'') && before == '=') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
        if (!quote && c != ' ' && c != '\t' && c != '\n' && c != '\r')
            before = c;
    }
    return -1;
}

QRegularExpression sidePattern(const QString &attribute)
{
    return QRegularExpression(u"(?:^|[\\s\"'/])"_s + attribute
                                  + u"\\s*=\\s*[\"']?\\s*(\\d{1,6}(?:\\.\\d+)?)(%?)"_s,
                              QRegularExpression::CaseInsensitiveOption);
}

// A frame's width or height as the browser would draw it.
QByteArray frameSide(const QString &tag, const QRegularExpression &pattern, QByteArrayView otherwise)
{
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return otherwise.toByteArray();
    return match.captured(1).toLatin1() + (match.captured(2).isEmpty() ? "px" : "%");
}

// Elements whose content is text, where a "<iframe" is no frame.
constexpr QByteArrayView kTextElements[] = {"script", "style", "title", "textarea", "xmp"};

// A long table is shown in groups of this many rows (an even number), each a
// table of its own that the browser lays out only when it comes near the view.
constexpr int kRowsPerGroup = 64;
constexpr char kGroupEnd[] = "<template></template></table>";
constexpr char kGroupStart[] = "<tbody><template></template><template></template>";

bool isTag(const QByteArray &text, qsizetype at, QByteArrayView name)
{
    return startsWithNoCase(text, at, name) && at + name.size() < text.size() && endsName(text[at + name.size()]);
}

// What the viewer adds to the page: `text`, before the byte at `at`.
struct Edit
{
    qsizetype at;
    QByteArray text;
};

// A table as it is read: where its rows part into groups.
struct TableRead
{
    int number = 0; // among the page's tables
    QByteArray startTag;
    QList<qsizetype> cuts; // where each group after the first begins
    QList<int> groupRows;  // the rows of each group but the last
    int rows = 0;          // of the group being read
    qsizetype groupFull = -1; // just past the row that filled the group
    bool rowOpen = false;
    // Column sets, a footer or cells spanning rows: shapes a group of rows
    // can't carry on its own.
    bool keepWhole = false;

    void rowStarts()
    {
        // A group is cut only where another row follows, so none is empty.
        if (groupFull >= 0) {
            cuts.append(groupFull);
            groupRows.append(rows);
            rows = 0;
            groupFull = -1;
        }
        rowOpen = true;
    }
    void rowEnds(qsizetype after)
    {
        rowOpen = false;
        if (++rows >= kRowsPerGroup && groupFull < 0)
            groupFull = after;
    }

    // The table's groups as changes to the page; `end` is just past its end
    // tag, or -1 when the page ends first. A row still open ends with it.
    void group(QList<Edit> &edits, qsizetype end)
    {
        if (rowOpen)
            rowEnds(end);
        if (keepWhole || cuts.isEmpty())
            return;
        for (qsizetype i = 0; i < cuts.size(); ++i) {
            const int size = i + 1 < groupRows.size() ? groupRows[i + 1] : rows;
            // Empty templates around each group's rows, so the page's rules
            // for a first, last, even or odd row see the rows as in one
            // table: only the table's own first row is a first child, and
            // each group has an even number of rows before it.
            QByteArray text = kGroupEnd;
            if (i)
                text += "</tarvelin-rows>";
            text += "<tarvelin-rows data-table=\"" + QByteArray::number(number) + (i ? "\"" : "\" data-first")
                    + " style=\"display:block;width:max-content;min-width:100%;content-visibility:auto;"
                      "contain-intrinsic-size:auto 1px auto calc("
                    + QByteArray::number(size) + " * var(--tarvelin-row, 24px))\">" + startTag + kGroupStart;
            edits.append({cuts[i], text});
        }
        if (end >= 0)
            edits.append({end, "</tarvelin-rows>"});
    }
};

} // namespace

QByteArray HeldFramePages::preparedPage(const QByteArray &page)
{
    QList<Edit> edits;
    QList<TableRead> tables; // the open ones, innermost last
    int tablesSeen = 0;
    qsizetype at = page.indexOf('<');
    while (at >= 0) {
        qsizetype next = at + 1;
        if (startsWithNoCase(page, at, "<!--")) {
            const qsizetype end = page.indexOf("-->", at + 4);
            if (end < 0)
                break;
            next = end + 3;
        } else if (isTag(page, at, "<iframe")) {
            const qsizetype open = tagEnd(page, at);
            const qsizetype close = open < 0 ? -1 : findNoCase(page, "</iframe", open);
            const qsizetype end = close < 0 ? -1 : page.indexOf('>', close);
            if (end < 0)
                break; // the rest is the frame's own text, as the browser reads it
            static const QRegularExpression width = sidePattern(u"width"_s), height = sidePattern(u"height"_s);
            const QString tag = QString::fromLatin1(page.constData() + at, open - at);
            edits.append({at,
                          "<span data-tarvelin-frame style=\"display:inline-block;width:" + frameSide(tag, width, "300px")
                              + ";height:" + frameSide(tag, height, "150px") + "\"><template>"});
            edits.append({end + 1, "</template></span>"});
            next = end + 1;
        } else if (at + 1 < page.size() && page[at + 1] == '/') {
            // An end tag: a row's or a table's.
            const qsizetype end = page.indexOf('>', at);
            if (end < 0)
                break;
            next = end + 1;
            if (!tables.isEmpty() && isTag(page, at, "</tr")) {
                if (tables.last().rowOpen) // a second end tag ends nothing
                    tables.last().rowEnds(next);
            } else if (!tables.isEmpty() && isTag(page, at, "</table")) {
                tables.takeLast().group(edits, next);
            }
        } else if (at + 1 < page.size() && std::isalpha(static_cast<unsigned char>(page[at + 1]))) {
            // Another start tag: passed over whole, so a "<" in one of its
            // quoted values is no tag; and a text element with its text.
            const qsizetype open = tagEnd(page, at);
            if (open < 0)
                break;
            next = open;
            if (isTag(page, at, "<table")) {
                tables.append(TableRead{});
                tables.last().number = ++tablesSeen;
                tables.last().startTag = page.mid(at, open - at);
            } else if (!tables.isEmpty()) {
                TableRead &table = tables.last();
                if (isTag(page, at, "<tr")) {
                    if (table.rowOpen)
                        table.rowEnds(at);
                    table.rowStarts();
                } else if (isTag(page, at, "<td") || isTag(page, at, "<th")) {
                    if (!table.rowOpen)
                        table.rowStarts();
                    if (QLatin1StringView(page.constData() + at, open - at).contains("rowspan"_L1, Qt::CaseInsensitive))
                        table.keepWhole = true;
                } else if (isTag(page, at, "<col") || isTag(page, at, "<colgroup") || isTag(page, at, "<tfoot")) {
                    table.keepWhole = true;
                }
            }
            for (QByteArrayView element : kTextElements) {
                if (!isTag(page, at + 1, element))
                    continue;
                const qsizetype close = findNoCase(page, "</" + element.toByteArray(), open);
                next = close < 0 ? page.size() : close + 2;
                break;
            }
        }
        at = page.indexOf('<', next);
    }
    // Tables the page leaves open end with it.
    while (!tables.isEmpty())
        tables.takeLast().group(edits, -1);
    if (edits.isEmpty())
        return page;
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
    qsizetype added = 0;
    for (const Edit &edit : edits)
        added += edit.text.size();
    QByteArray out;
    out.reserve(page.size() + added);
    qsizetype copied = 0;
    for (const Edit &edit : edits) {
        out.append(page.constData() + copied, edit.at - copied);
        out += edit.text;
        copied = edit.at;
    }
    out.append(page.constData() + copied, page.size() - copied);
    return out;
}

