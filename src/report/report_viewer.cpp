#include "report/report_viewer.h"

#include "common/paths.h"
#include "common/twips.h"
#include "shell/artwork.h"
#include "shell/child_window.h"
#include "shell/picture_button.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <cctype>

using namespace Qt::StringLiterals;

namespace {

enum class Face { Back, Forward, Refresh, Home };

QPixmap face(Face kind, bool hovered)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered) {
        p.setPen(QPen(QColor(70, 120, 190), 1));
        p.setBrush(QColor(205, 225, 250));
        p.drawRoundedRect(QRectF(0.5, 0.5, 21, 21), 4, 4);
    }
    const QColor ink = hovered ? QColor(20, 80, 170) : QColor(50, 70, 100);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Face::Back:
        p.drawPolyline(QPolygonF{{13, 5}, {7, 11}, {13, 17}});
        p.drawLine(QPointF(7, 11), QPointF(17, 11));
        break;
    case Face::Forward:
        p.drawPolyline(QPolygonF{{9, 5}, {15, 11}, {9, 17}});
        p.drawLine(QPointF(5, 11), QPointF(15, 11));
        break;
    case Face::Refresh: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(5, 5, 12, 12), 60);
        arc.arcTo(QRectF(5, 5, 12, 12), 60, 290);
        p.drawPath(arc);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF{{14, 3}, {18, 7}, {13, 8}});
        break;
    }
    case Face::Home:
        p.drawPolyline(QPolygonF{{4, 11}, {11, 4}, {18, 11}});
        p.drawPolyline(QPolygonF{{6, 10}, {6, 18}, {16, 18}, {16, 10}});
        p.drawLine(QPointF(11, 18), QPointF(11, 13));
        break;
    }
    return pixmap;
}

PictureButton *toolButton(QWidget *parent, const QString &name, Face kind, int left,
                          const QString &tip)
{
    auto *button = new PictureButton(parent);
    button->setObjectName(name);
    button->setFaces(face(kind, false), face(kind, true));
    // 375 twips square at a pitch of 360: one pixel narrower, so neighbours
    // don't overlap.
    button->setGeometry(fromTwips(left), fromTwips(120), fromTwips(360), fromTwips(375));
    button->setToolTip(tip);
    return button;
}

constexpr int kBrowserNarrower = fromTwips(100);
constexpr int kBrowserShorter = 60; // 897 twips
constexpr int kAddressNarrower = fromTwips(1500);

} // namespace

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!allowed(info.requestUrl(), Paths::inProgram(u"/temp"_s)))
        info.block(true);
}

bool LocalFileGuard::allowed(const QUrl &url, const QString &tempFolder)
{
    if (url.scheme() == QLatin1StringView(HeldFramePages::kScheme))
        return allowed(HeldFramePages::fileAddress(url), tempFolder);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s || scheme == u"data"_s || scheme == u"about"_s)
        return true;
    if (scheme != u"file"_s)
        return false;
    // Links resolved, so neither ".." nor a link inside temp/ leads out of it.
    const QString temp = QFileInfo(tempFolder).canonicalFilePath();
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !temp.isEmpty() && !path.isEmpty() && path.startsWith(temp + u'/');
}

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

// Run in the viewer's own world as a page comes in: once the first group of
// a long table has been laid out, the other groups take its column widths
// (a group of its own would size its columns by its own rows, and without
// the head row), and until each is laid out, its height, row for row, so the
// scroll bar is right while the page loads. Measured again whenever the
// first group changes size.
constexpr char16_t kGroupsLikeTheFirst[] = uR"(
(() => {
  const rules = new Map();
  let sheet = null;
  const measure = (first, table) => {
    let widest = first.rows[0];
    for (const row of first.rows) if (row.cells.length > widest.cells.length) widest = row;
    const group = `tarvelin-rows[data-table="${table}"]`;
    const size = first.getBoundingClientRect();
    // Each group is a table with its own edges: it is drawn over the one
    // before by what the edges add to the gap between two rows, so a seam
    // looks like any other row's border.
    const rows = first.rows, top = rows[0].getBoundingClientRect();
    const bottom = rows[rows.length - 1].getBoundingClientRect();
    const caption = first.caption && first.caption.getBoundingClientRect();
    const below = first.caption && getComputedStyle(first.caption).captionSide === 'bottom';
    const from = caption && !below ? caption.bottom : size.top, to = caption && below ? caption.top : size.bottom;
    const between = rows.length > 1 ? rows[1].getBoundingClientRect().top - top.bottom : 0;
    const overlap = (top.top - from) + (to - bottom.bottom) - between;
    let css = `${group} { --tarvelin-row: ${size.height / first.rows.length}px; margin-top: ${-overlap}px }\n`
      + `${group} > table { table-layout: fixed; width: ${size.width}px; overflow-wrap: anywhere }\n`;
    Array.from(widest.cells).forEach((cell, k) => {
      css += `${group} > table > tbody > tr > :nth-child(${k + 1}) `
        + `{ box-sizing: border-box; width: ${cell.getBoundingClientRect().width}px }\n`;
    });
    rules.set(table, css);
    if (!sheet) {
      sheet = document.createElement('style');
      (document.head || document.documentElement).appendChild(sheet);
    }
    sheet.textContent = Array.from(rules.values()).join('');
  };
  const seen = new Set();
  const watch = new ResizeObserver(changed => {
    for (const e of changed) measure(e.target, e.target.nextElementSibling.dataset.table);
  });
  const look = groups => {
    for (const group of groups) {
      const first = group && group.previousElementSibling;
      if (seen.has(group) || !first || first.tagName !== 'TABLE' || !first.rows.length) continue;
      seen.add(group);
      watch.observe(first);
    }
  };
  // While the page comes in, only the first long table is looked for, and
  // only until it is found: looking through the whole document at every
  // frame would cost more than the groups save.
  const early = () => {
    look([document.querySelector('tarvelin-rows[data-first]')]);
    if (!seen.size && document.readyState === 'loading') requestAnimationFrame(early);
  };
  requestAnimationFrame(early);
  addEventListener('DOMContentLoaded', () => look(document.querySelectorAll('tarvelin-rows[data-first]')));
})();
)";

// Run in the viewer's own world once a page is ready: when it has loaded,
// each frame set aside takes its place as it comes near the view.
constexpr char16_t kFramesInView[] = uR"(
(() => {
  const held = document.querySelectorAll('span[data-tarvelin-frame]');
  if (!held.length) return;
  const start = () => {
    const watch = new IntersectionObserver(seen => {
      for (const e of seen) {
        if (!e.isIntersecting) continue;
        watch.unobserve(e.target);
        const kept = e.target.firstElementChild;
        if (kept && kept.content) e.target.replaceWith(kept.content);
      }
    }, {rootMargin: '600px'});
    for (const h of held) watch.observe(h);
  };
  if (document.readyState === 'complete') start();
  else addEventListener('load', start, {once: true});
})();
)";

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

bool HeldFramePages::registerScheme()
{
    static const bool known = [] {
        if (QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty()) {
            QWebEngineUrlScheme scheme(kScheme);
            // One host for every file: the pages under temp/ are one site,
            // and their links resolve as a browser resolves any.
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
            // Local as the files are: pages from the web can't reach it,
            // and its pages may show the pictures under temp/.
            scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
        return !QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty();
    }();
    return known;
}

QUrl HeldFramePages::pageAddress(const QString &path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(u"local"_s);
    url.setPath(QFileInfo(path).absoluteFilePath(), QUrl::DecodedMode);
    return url;
}

QUrl HeldFramePages::fileAddress(const QUrl &pageAddress)
{
    QUrl file = QUrl::fromLocalFile(pageAddress.path(QUrl::FullyDecoded));
    if (pageAddress.hasFragment())
        file.setFragment(pageAddress.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
    return file;
}

void HeldFramePages::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl file = fileAddress(job->requestUrl());
    if (job->requestMethod() != "GET" || !LocalFileGuard::allowed(file, Paths::inProgram(u"/temp"_s))) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The very file the guard let through, links resolved.
    const QString path = QFileInfo(file.toLocalFile()).canonicalFilePath();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const bool page = type.inherits(u"text/html"_s);
    auto *body = new QBuffer(job);
    body->setData(page ? preparedPage(source.readAll()) : source.readAll());
    job->reply(page ? QByteArrayLiteral("text/html") : type.name().toLatin1(), body);
}

ReportViewer::ReportViewer(QWidget *parent)
    : ReportWindow(parent)
{
    setObjectName(u"frmOtchet"_s);
    setWindowTitle(u"Программа отчёта"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *client = new QWidget(this);
    setCentralWidget(client);

    Image2 = new QLabel(client);
    Image2->setObjectName(u"Image2"_s);
    Image2->setPixmap(Artwork::windowBackground());
    Image2->setScaledContents(true);
    Image2->setGeometry(twipsRect(0, 0, 13005, 9705));

    Frame1 = new QFrame(client);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setGeometry(twipsRect(0, -60, 12975, 495));
    Frame1->setAutoFillBackground(true);
    QPalette grey = Frame1->palette();
    grey.setColor(QPalette::Window, QColor(224, 224, 224));
    Frame1->setPalette(grey);

    MagicButton1 = toolButton(Frame1, u"MagicButton1"_s, Face::Back, 0, u"< Назад"_s);
    MagicButton2 = toolButton(Frame1, u"MagicButton2"_s, Face::Forward, 360, u"Вперёд >"_s);
    MagicButton3 = toolButton(Frame1, u"MagicButton3"_s, Face::Refresh, 720, u"Обновить"_s);
    MagicButton4 = toolButton(Frame1, u"MagicButton4"_s, Face::Home, 1080, u"Просмотр отчёта (Домой)"_s);

    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->setEditable(true);
    Combo1->setGeometry(twipsRect(1460, 150, 11520, 315));
    // Only the viewer writes the address; what is typed there goes nowhere.
    Combo1->setInsertPolicy(QComboBox::NoInsert);

    wb = new QWebEngineView(client);
    wb->setObjectName(u"wb"_s);
    wb->setGeometry(twipsRect(0, 430, 12975, 8775));
    // A profile of the viewer's own, kept in memory: its guard lets a local
    // page read its own pictures under temp/ and nothing else on the disk,
    // while links, the counter frame and the web work as in any browser. The
    // pages need no scripts, so none run: not from the head or tail file, and
    // not from a name.
    // The scheme is made known before the first profile exists, or never.
    const bool framesHeld = HeldFramePages::registerScheme();
    auto *profile = new QWebEngineProfile(this);
    profile->setUrlRequestInterceptor(new LocalFileGuard(profile));
    if (framesHeld) {
        profile->installUrlSchemeHandler(HeldFramePages::kScheme, new HeldFramePages(profile));
        const auto addScript = [profile](const QString &name, QWebEngineScript::InjectionPoint when,
                                         const char16_t *source) {
            QWebEngineScript script;
            script.setName(name);
            script.setWorldId(QWebEngineScript::ApplicationWorld);
            script.setInjectionPoint(when);
            script.setRunsOnSubFrames(false);
            script.setSourceCode(QString::fromUtf16(source));
            profile->scripts()->insert(script);
        };
        addScript(u"groupsLikeTheFirst"_s, QWebEngineScript::DocumentCreation, kGroupsLikeTheFirst);
        addScript(u"framesInView"_s, QWebEngineScript::DocumentReady, kFramesInView);
    }
    wb->setPage(new QWebEnginePage(profile, wb));
    wb->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // A frame that can't load stays empty rather than showing an error page
    // of its own in every row, which would cost as much as the row itself.
    wb->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    wb->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    wb->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);

    connect(MagicButton1, &PictureButton::clicked, wb, &QWebEngineView::back);
    connect(MagicButton2, &PictureButton::clicked, wb, &QWebEngineView::forward);
    connect(MagicButton3, &PictureButton::clicked, wb, &QWebEngineView::reload);
    connect(MagicButton4, &PictureButton::clicked, this, &ReportViewer::goHome);

    // What a browser shows in its status bar changes as pages load and the
    // pointer crosses links; each change brings the address box up to date.
    connect(wb, &QWebEngineView::urlChanged, this, &ReportViewer::showLocation);
    connect(wb, &QWebEngineView::loadStarted, this, &ReportViewer::showLocation);
    connect(wb, &QWebEngineView::loadFinished, this, &ReportViewer::showLocation);
    connect(wb->page(), &QWebEnginePage::linkHovered, this, &ReportViewer::showLocation);

    QMenu *file = ChildWindow::makeMenu(this, u"mnuFile"_s, u"Файл"_s);
    connect(ChildWindow::addEntry(file, u"mnuExit"_s, u"Закрыть"_s), &QAction::triggered, this,
            &QWidget::close);
    menuBar()->addMenu(file);

    resize(864, 664);
}

QString ReportViewer::homeCaption()
{
    return u"Страница отчёта"_s;
}

void ReportViewer::showPage(const QString &path)
{
    wb->load(HeldFramePages::registerScheme() ? HeldFramePages::pageAddress(path) : QUrl::fromLocalFile(path));
}

void ReportViewer::goHome()
{
    showPage(Paths::reportPageFile());
    Combo1->setEditText(homeCaption());
}

QString ReportViewer::address() const
{
    const QUrl url = wb->url();
    return (url.scheme() == QLatin1StringView(HeldFramePages::kScheme) ? HeldFramePages::fileAddress(url) : url)
        .toString();
}

void ReportViewer::showLocation()
{
    Combo1->setEditText(address());
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    ReportWindow::resizeEvent(event);
    followSize();
}

void ReportViewer::followSize()
{
    const int width = frameGeometry().width();
    const int height = frameGeometry().height();
    Image2->resize(width, height);
    // Sizes that would come out negative on a tiny window are passed over.
    if (width - kBrowserNarrower > 0 && height - kBrowserShorter > 0)
        wb->resize(width - kBrowserNarrower, height - kBrowserShorter);
    if (width - kBrowserNarrower > 0)
        Frame1->resize(width - kBrowserNarrower, Frame1->height());
    if (Frame1->width() - kAddressNarrower > 0)
        Combo1->resize(Frame1->width() - kAddressNarrower, Combo1->height());
}

#include "moc_report_viewer.cpp"
