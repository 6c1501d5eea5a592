#include "ui/appraisal_window.h"
#include "common/cp1251.h"
#include "ui/name_list_view.h"
#include "common/paths.h"
#include "report/gauge.h"
#include "viewer/page_guard.h"
#include "viewer/report_viewer.h"
#include "ui/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"
#include "support/http_server.h"
#include "support/web_test_main.h"
#include "ui/wordbase_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include "support/program_folder.h"
#include <QTest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    // Pages run no scripts of their own; the test looks in from its own world.
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QVariant(u"timed out"_s);
    return result;
}

// The state of the page shown and the address of the file it came from.
QString pageState(ReportViewer *viewer)
{
    const QStringList state = evaluate(viewer->wb, u"document.readyState + ' ' + location.href"_s).toString().split(u' ');
    if (state.size() != 2)
        return state.join(u' ');
    const QUrl href(state[1]);
    const bool held = href.scheme() == QLatin1StringView(HeldFramePages::kScheme);
    return state[0] + u' ' + (held ? HeldFramePages::fileAddress(href) : href).toString(QUrl::FullyEncoded);
}

// Waits until the viewer shows the page at `url`, whole.
void waitForPage(ReportViewer *viewer, const QString &url)
{
    QTRY_COMPARE_WITH_TIMEOUT(pageState(viewer), u"complete "_s + QUrl(url).toString(QUrl::FullyEncoded), 20000);
}

// A page of `start`, then `count` rows of `row` with its "#" numbered, to the
// end of the table and page.
QByteArray pageWithRows(const QByteArray &start, int count, const char *row)
{
    QByteArray page = start;
    for (int i = 0; i < count; ++i)
        page += QByteArray(row).replace("#", QByteArray::number(i));
    return page + "</table></body></html>";
}

// Shows the file at `path` and waits until it is whole.
void showWhole(ReportViewer *viewer, const QString &path)
{
    viewer->show();
    viewer->showPage(path);
    waitForPage(viewer, QUrl::fromLocalFile(path).toString());
}

// Writes a page under the program's temp/ folder, where the viewer may read it.
QString writePage(const QString &name, const QByteArray &page)
{
    const QString path = Paths::programFolder() + u"/temp/"_s + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
        return {};
    return path;
}

ReportViewer *openViewer()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (auto *viewer = qobject_cast<ReportViewer *>(window); viewer && viewer->isVisible())
            return viewer;
    return nullptr;
}

} // namespace

class TestViewer : public QObject
{
    Q_OBJECT

    ProgramFolder folder{{QStringLiteral("temp")}};

private slots:
    void initTestCase()
    {
        QFile head(Paths::headFile());
        QVERIFY(head.open(QIODevice::WriteOnly));
        head.write(Cp1251::encode(u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  u"charset=windows-1251\"><title>Отчёт</title></head><body>"
                                  u"<a id=\"next\" href=\"next.htm\">Дальше</a>"_s));
        head.close();
        QFile next(Paths::programFolder() + u"/temp/next.htm"_s);
        QVERIFY(next.open(QIODevice::WriteOnly));
        next.write(u"<html><head><meta charset=\"utf-8\"><title>Дальше</title></head><body>x</body></html>"_s.toUtf8());
        next.close();
        QFile tail(Paths::tailFile());
        QVERIFY(tail.open(QIODevice::WriteOnly));
        tail.write("</table></body></html>");
    }

    void theReportOpensAndReadsCorrectly()
    {
        FakeDesktop desktop;
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->Check1->setChecked(false);
        w->zanat->setNames({u"taken.ru"_s});
        w->svobod->setNames({u"free.ru"_s, u"svobodno.рф"_s});
        w->mnuOtchet->trigger();
        ReportViewer *viewer = openViewer();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), u"Программа отчёта"_s);
        const QString report = QUrl::fromLocalFile(Paths::reportPageFile()).toString();
        waitForPage(viewer, report);

        // Header row plus three name rows, however the parser mends the markup.
        QCOMPARE(evaluate(viewer->wb, u"document.querySelectorAll('table tr').length"_s).toInt(), 4);
        QCOMPARE(evaluate(viewer->wb, u"document.title"_s).toString(), u"Отчёт"_s);
        QVERIFY(evaluate(viewer->wb, u"document.body.innerText"_s).toString().contains(u"svobodno.рф"_s));
        QVERIFY(evaluate(viewer->wb, u"document.body.innerText"_s).toString().contains(u"Зарегистрировать"_s));
        QCOMPARE(viewer->Combo1->currentText(), QUrl::fromLocalFile(Paths::reportPageFile()).toString());

        QCOMPARE(viewer->MagicButton1->toolTip(), u"< Назад"_s);
        QCOMPARE(viewer->MagicButton2->toolTip(), u"Вперёд >"_s);
        QCOMPARE(viewer->MagicButton3->toolTip(), u"Обновить"_s);
        QCOMPARE(viewer->MagicButton4->toolTip(), u"Просмотр отчёта (Домой)"_s);
        viewer->MagicButton1->click(); // nothing to go back to: nothing happens
        QTest::qWait(200);
        QCOMPARE(viewer->address(), report);

        // What is typed into the address box is never read and never listed.
        viewer->Combo1->setFocus();
        viewer->Combo1->setEditText(u"http://127.0.0.1:1/"_s);
        QTest::keyClick(viewer->Combo1, Qt::Key_Return);
        QCOMPARE(viewer->Combo1->count(), 0);
        QTest::qWait(200);
        QCOMPARE(viewer->address(), report);

        // A link followed, then back and forward again.
        const QString next = QUrl::fromLocalFile(Paths::programFolder() + u"/temp/next.htm"_s).toString();
        // A real click, as a user's: the browser's history counts only
        // navigations a person asked for.
        const QVariantList box = evaluate(viewer->wb,
            u"(function(){var r=document.getElementById('next').getBoundingClientRect();"
            u"return [r.left + r.width / 2, r.top + r.height / 2];})()"_s).toList();
        QCOMPARE(box.size(), 2);
        const QPoint at(box[0].toInt(), box[1].toInt());
        QWidget *surface = viewer->wb->focusProxy();
        QVERIFY(surface);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        waitForPage(viewer, next);
        QCOMPARE(evaluate(viewer->wb, u"document.title"_s).toString(), u"Дальше"_s);
        viewer->MagicButton1->click();
        waitForPage(viewer, report);
        QCOMPARE(viewer->Combo1->currentText(), report);
        viewer->MagicButton2->click();
        waitForPage(viewer, next);
        QCOMPARE(viewer->Combo1->currentText(), next);

        viewer->MagicButton4->click();
        QCOMPARE(viewer->Combo1->currentText(), u"Страница отчёта"_s);
        waitForPage(viewer, report);

        // A second report reuses the open viewer.
        w->svobod->setNames({u"other.ru"_s});
        w->mnuOtchet->trigger();
        QCOMPARE(openViewer(), viewer);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(viewer->wb, u"document.body ? document.body.innerText : ''"_s).toString().contains(u"other.ru"_s),
            20000);
    }

    void windowLayouts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        auto row = [](const char *window, const char *control, QRect geometry) {
            QTest::addRow("%s %s", window, control)
                << QString::fromLatin1(window) << QString::fromLatin1(control) << geometry;
        };
        // Twips of the layout at fifteen to a pixel; the viewer's buttons are
        // one pixel narrower than drawn, so that neighbours don't overlap.
        row("frmOtchet", "Frame1", {0, -4, 865, 33});
        row("frmOtchet", "MagicButton1", {0, 8, 24, 25});
        row("frmOtchet", "MagicButton2", {24, 8, 24, 25});
        row("frmOtchet", "MagicButton3", {48, 8, 24, 25});
        row("frmOtchet", "MagicButton4", {72, 8, 24, 25});
        row("frmOtchet", "Combo1", {97, 10, 768, 21});
        row("frmOtsen", "Label4", {8, 8, 209, 17});
        row("frmOtsen", "List1", {8, 24, 337, 173});
        row("frmOtsen", "Label1", {8, 200, 265, 55}); // ends at the window's bottom edge
        row("frmOtsen", "MagicButton1", {280, 216, 64, 24});
        // The category caption ends where the category box begins.
        row("frmBaze", "Label2", {0, 16, 88, 17});
        row("frmBaze", "Combo1", {88, 16, 273, 21});
        row("frmBaze", "Command1", {368, 8, 64, 33});
        row("frmBaze", "Command4", {8, 48, 64, 25});
        row("frmBaze", "Command5", {80, 48, 56, 25});
        row("frmBaze", "Frame1", {0, 88, 441, 9});
        row("frmBaze", "Label1", {0, 104, 129, 17});
        row("frmBaze", "List1", {8, 128, 425, 238});
        row("frmBaze", "Label3", {8, 376, 129, 17});
        row("frmBaze", "Text1", {136, 376, 297, 19});
        row("frmBaze", "Command2", {8, 408, 71, 25});
        row("frmBaze", "Command6", {176, 408, 64, 25});
        row("frmBaze", "Command3", {368, 408, 64, 25});
        row("frmBaze", "Frame2", {0, 448, 441, 9});
        row("frmBaze", "MagicButton1", {8, 472, 80, 25});
        row("frmBaze", "MagicButton2", {352, 472, 80, 25});
    }

    void windowLayouts()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        FakeDesktop desktop;
        std::unique_ptr<QWidget> owner;
        if (window == u"frmOtchet"_s)
            owner = std::make_unique<ReportViewer>();
        else if (window == u"frmOtsen"_s)
            owner = std::make_unique<AppraisalWindow>(nullptr);
        else
            owner = std::make_unique<WordBaseWindow>();
        QCOMPARE(owner->objectName(), window);
        auto *widget = owner->findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
    }

    void aLocalPageReadsNothingButItsOwnPicturesAndRunsNoScript()
    {
        // A program folder whose name holds markup and the characters that
        // break addresses; a file beside temp/ that no page may read.
        QTemporaryDir odd;
        const QString program = odd.path() + u"/a #1 %20 \"q' <b>x"_s;
        QVERIFY(QDir().mkpath(program + u"/temp"_s));
        Paths::setProgramFolder(program);
        QFile secret(program + u"/secret.txt"_s);
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("the user's own file");
        secret.close();
        QVERIFY(QFile::copy(QFINDTESTDATA("CMakeLists.txt"), program + u"/temp/ok.txt"_s));
        QVERIFY(Gauge::writeAll(program + u"/temp"_s));
        const QString secretUrl = QUrl::fromLocalFile(program + u"/secret.txt"_s).toString(QUrl::FullyEncoded);
        const QString okUrl = QUrl::fromLocalFile(program + u"/temp/ok.txt"_s).toString(QUrl::FullyEncoded);
        QFile head(Paths::headFile());
        QVERIFY(head.open(QIODevice::WriteOnly));
        head.write((u"<html><head><meta charset=\"utf-8\"><title>Отчёт</title>"
                    u"<script>document.title = 'script ran';</script></head><body>"
                    u"<iframe id=\"secret\" src=\"%1\"></iframe><iframe id=\"ok\" src=\"%2\"></iframe>"
                    u"<iframe id=\"secretNear\" src=\"../secret.txt\"></iframe>"
                    u"<iframe id=\"okNear\" src=\"ok.txt\"></iframe>"_s
                        .arg(secretUrl, okUrl))
                       .toUtf8());
        head.close();

        FakeDesktop desktop;
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->Check1->setChecked(false);
        w->svobod->setNames({u"free.ru"_s, u"<script>document.title='name ran'</script>.ru"_s});
        w->mnuOtchet->trigger();
        ReportViewer *viewer = openViewer();
        QVERIFY(viewer);
        waitForPage(viewer, QUrl::fromLocalFile(Paths::reportPageFile()).toString(QUrl::FullyEncoded));
        QTest::qWait(500);
        QCOMPARE(evaluate(viewer->wb, u"document.title"_s).toString(), u"Отчёт"_s); // no script ran
        // Its own pictures show, through a folder name full of odd characters.
        QCOMPARE(evaluate(viewer->wb, u"Array.from(document.images).map(i => i.naturalWidth).join(',')"_s)
                     .toString(),
                 u"147,147"_s);
        // A file under temp/ loads; the file beside it does not.
        QVERIFY(LocalFileGuard::allowed(QUrl(okUrl), program + u"/temp"_s));
        QVERIFY(!LocalFileGuard::allowed(QUrl(secretUrl), program + u"/temp"_s));
        QVERIFY(!LocalFileGuard::allowed(QUrl::fromLocalFile(program + u"/temp/../secret.txt"_s), program + u"/temp"_s));
        QVERIFY(!LocalFileGuard::allowed(QUrl(u"ftp://example.org/x"_s), program + u"/temp"_s));
        QVERIFY(LocalFileGuard::allowed(QUrl(u"https://example.org/x"_s), program + u"/temp"_s));
        const QString frames = u"[...document.querySelectorAll('iframe')].map(f => { try { return f.id + ':' + "
                               u"(f.contentDocument && f.contentDocument.body ? f.contentDocument.body.innerText.length : -1); } "
                               u"catch (e) { return f.id + ':blocked'; } }).join(' ')"_s;
        const QString seen = evaluate(viewer->wb, frames).toString();
        // "the user's own file" never arrives, by its address or beside the page
        QVERIFY2(!seen.contains(u"secret:19"_s) && !seen.contains(u"secretNear:19"_s), qPrintable(seen));
        QTRY_VERIFY2_WITH_TIMEOUT(QRegularExpression(u"okNear:[1-9]"_s).match(evaluate(viewer->wb, frames).toString()).hasMatch(),
                                  qPrintable(evaluate(viewer->wb, frames).toString()), 10000);
        Paths::setProgramFolder(folder.path());
    }

    void framesThatNeverLoadDoNotHoldThePage_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("a host that never answers") << -1;
        QTest::newRow("a host that answers") << 0;
    }
    void framesThatNeverLoadDoNotHoldThePage()
    {
        // Every row frames a counter, as a report does, here on a local host.
        QFETCH(int, delayMs);
        TestHttpServer counter([delayMs](const QByteArray &) {
            TestHttpServer::Answer answer;
            answer.body = "<p>counter</p>";
            answer.delayMs = delayMs;
            return answer;
        });
        QByteArray page = "<html><head><meta charset=\"utf-8\"><title>Frames</title></head><body><table>";
        const int rows = 40;
        for (int i = 0; i < rows; ++i)
            page += "<tr><td>name" + QByteArray::number(i) + ".ru</td><td><iframe src=\"" + counter.base()
                    + "/cycounter?name" + QByteArray::number(i) + ".ru\" width=142 height=57></iframe></td></tr>";
        page += "<tr><td id=\"last\">last.ru</td></tr></table></body></html>";
        const QString path = writePage(u"frames.htm"_s, page);
        QVERIFY(!path.isEmpty());

        ReportViewer viewer;
        viewer.show();
        QSignalSpy finished(viewer.wb, &QWebEngineView::loadFinished);
        viewer.showPage(path);
        // Done well before a frame waiting on its host would give up.
        QVERIFY(finished.wait(15000));
        QCOMPARE(evaluate(viewer.wb, u"document.readyState"_s).toString(), u"complete"_s);
        QCOMPARE(evaluate(viewer.wb, u"document.getElementById('last').textContent"_s).toString(), u"last.ru"_s);
        // No frame was made while the page loaded; those near the view ask
        // their host now, the rest as the user scrolls down to them.
        QTRY_VERIFY_WITH_TIMEOUT(counter.requests > 0, 15000);
        if (delayMs >= 0) {
            QTest::qWait(300);
            QVERIFY2(counter.requests < rows, qPrintable(QString::number(counter.requests)));
            evaluate(viewer.wb, u"window.scrollTo(0, document.body.scrollHeight)"_s);
            QTRY_COMPARE_WITH_TIMEOUT(counter.requests, rows, 15000);
        }
        // A frame's own loading doesn't start the page loading again.
        QTest::qWait(300);
        QCOMPARE(finished.count(), 1);
    }

    void framesAreSetAsideAsTheyStand_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray hold = "<span data-tarvelin-frame style=\"display:inline-block;width:";
        QTest::newRow("a report row's counter")
            << QByteArray("<td><br><iframe src=\"http://c.example/?a.ru\"width=142 height=57>text</iframe><br></td>")
            << "<td><br>" + hold + "142px;height:57px\"><template><iframe src=\"http://c.example/?a.ru\"width=142 "
                                   "height=57>text</iframe></template></span><br></td>";
        QTest::newRow("capitals, quotes holding '>', no size")
            << QByteArray("<IFRAME title='a>b' SRC=x></IfRaMe >")
            << hold + "300px;height:150px\"><template><IFRAME title='a>b' SRC=x></IfRaMe ></template></span>";
        QTest::newRow("a width in per cent, a height quoted")
            << QByteArray("<iframe width=\"50%\" height='20' data-width=9></iframe>")
            << hold + "50%;height:20px\"><template><iframe width=\"50%\" height='20' data-width=9></iframe>"
                      "</template></span>";
        QTest::newRow("a closing tag inside the frame's own text")
            << QByteArray("<iframe src=a></template></iframe>")
            << hold + "300px;height:150px\"><template><iframe src=a></template></iframe></template></span>";
        QTest::newRow("markup in another tag's quoted value")
            << QByteArray("<a title=\"<script>\" alt='<iframe'>x</a><iframe src=a></iframe>")
            << "<a title=\"<script>\" alt='<iframe'>x</a>" + hold
                   + "300px;height:150px\"><template><iframe src=a></iframe></template></span>";
        const QByteArray untouched[] = {
            "<img alt=\"<iframe src=x></iframe>\"><p>after</p>",
            "<!-- <iframe src=a></iframe> --><p>x</p>",
            "<script>var s = '<iframe src=a></iframe>';</script>",
            "<title><iframe src=a></iframe></title>",
            "<iframes src=a></iframes>",
            "<p>no frames at all</p>",
            "<iframe src=a>and no end",
            "<iframe src='a",
        };
        for (const QByteArray &page : untouched)
            QTest::addRow("left as it is: %s", page.constData()) << page << page;
    }

    void framesAreSetAsideAsTheyStand()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, expected);
        QCOMPARE(HeldFramePages::preparedPage(page), expected);
    }

    void longTablesComeInGroupsOfRows_data()
    {
        // A page and the sizes of the groups its table comes in after the
        // first of 64 rows; none: the page as it stands.
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QList<int>>("groups");
        const auto rows = [](int count, const char *row) {
            QByteArray all;
            for (int i = 0; i < count; ++i)
                all += QByteArray(row).replace("#", QByteArray::number(i));
            return all;
        };
        const QByteArray table = "<table border=1 width=\"100%\">";
        QTest::newRow("rows in full")
            << "<p>" + table + rows(130, "<tr><td>n#.ru</td></tr>\r\n") + "</table><p>after" << QList<int>{64, 2};
        QTest::newRow("rows as a report writes them, no start tags")
            << table + rows(129, "<td>n#.ru</td><td>x</td></tr>") + "</table>" << QList<int>{64, 1};
        QTest::newRow("rows ended twice, as a report's taken names are")
            << table + rows(129, "<td>n#.ru</td></tr></tr>") + "</table>" << QList<int>{64, 1};
        QTest::newRow("rows with no end tags, the table never ended")
            << table + rows(200, "<TR><TD>n#.ru") << QList<int>{64, 64, 8};
        QTest::newRow("exactly one group: nothing to part")
            << table + rows(64, "<tr><td>n#</td></tr>") + "</table>" << QList<int>{};
        QTest::newRow("a long table inside a layout table")
            << "<table><tr><td>" + table + rows(70, "<tr><td>n#</td></tr>") + "</table></td></tr></table>"
            << QList<int>{6};
        QTest::newRow("rows of a table inside a cell don't count for the outer one")
            << table + "<tr><td><table>" + rows(70, "<tr><td>n#</td></tr>") + "</table></td></tr></table>"
            << QList<int>{6};
        QTest::newRow("a cell spanning rows")
            << table + "<tr><td rowSpan=2>a</td></tr>" + rows(70, "<tr><td>n#</td></tr>") + "</table>" << QList<int>{};
        QTest::newRow("a column set")
            << table + "<colgroup><col width=10></colgroup>" + rows(70, "<tr><td>n#</td></tr>") + "</table>"
            << QList<int>{};
        QTest::newRow("a footer") << table + "<tfoot><tr><td>f</td></tr></tfoot>" + rows(70, "<tr><td>n#</td></tr>")
                                         + "</table>"
                                  << QList<int>{};
        QTest::newRow("a table in a comment or a script")
            << "<!--" + table + rows(70, "<tr><td>n#</td></tr>") + "</table>--><script>'" + table
                   + rows(70, "<tr><td>n#</td></tr>") + "'</script>"
            << QList<int>{};
    }

    void longTablesComeInGroupsOfRows()
    {
        QFETCH(QByteArray, page);
        QFETCH(QList<int>, groups);
        const QByteArray shown = HeldFramePages::preparedPage(page);
        QList<int> sizes;
        static const QRegularExpression size(u"<tarvelin-rows [^>]*calc\\((\\d+) \\*"_s);
        for (const QRegularExpressionMatch &match : size.globalMatch(QString::fromLatin1(shown)))
            sizes.append(match.captured(1).toInt());
        QCOMPARE(sizes, groups);
        // Each group is a table like the first, and taken out again, what is
        // left is the page as it stands.
        QString back = QString::fromLatin1(shown);
        back.remove(QRegularExpression(u"<template></template></table>(</tarvelin-rows>)?<tarvelin-rows [^>]*>"
                                       u"<table[^>]*><tbody><template></template><template></template>"_s));
        back.remove(u"</tarvelin-rows>"_s);
        QCOMPARE(back.toLatin1(), page);
        QCOMPARE(shown.count("<table"), page.count("<table") + groups.size());
    }

    void aLongTableIsWholeAndFoundWhileOutOfView()
    {
        QByteArray page = "<html><head><meta charset=\"utf-8\"><title>Long</title><style>"
                          "tr:first-child td { background: rgb(1, 2, 3) } tr:nth-child(even) td { color: rgb(4, 5, 6) }"
                          "tr:last-child td { background: rgb(7, 8, 9) }</style></head><body>"
                          "<table border=1 width=\"100%\"><tr><th><div style=\"width:1400px\">A heading wider than the view"
                          "</div></th><th>b</th></tr>";
        const int rows = 1000;
        page = pageWithRows(page, rows, "<td class=n>name#.ru</td><td><p>a<br>b</p></td></tr>\r\n");
        const QString path = writePage(u"long.htm"_s, page);
        QVERIFY(!path.isEmpty());

        ReportViewer viewer;
        showWhole(&viewer, path);
        // Laid out or not, every row is in the document and can be found.
        QVERIFY(evaluate(viewer.wb, u"document.querySelectorAll('tarvelin-rows').length"_s).toInt() > 10);
        QCOMPARE(evaluate(viewer.wb, u"document.querySelectorAll('td.n').length"_s).toInt(), rows);
        int found = -1;
        viewer.wb->page()->findText(u"name999.ru"_s, {}, [&](const QWebEngineFindTextResult &result) {
            found = result.numberOfMatches();
        });
        QTRY_COMPARE_WITH_TIMEOUT(found, 1, 10000);
        // The groups out of view are taken to be as tall as the first, row
        // for row: the page is as long as it is once all are laid out.
        const double taken = evaluate(viewer.wb, u"document.documentElement.scrollHeight"_s).toDouble();
        const double laidOut = evaluate(viewer.wb, u"(() => { for (const g of document.querySelectorAll("
                                                   u"'tarvelin-rows')) g.style.contentVisibility = 'visible'; "
                                                   u"return document.documentElement.scrollHeight; })()"_s)
                                   .toDouble();
        QVERIFY2(taken > 0.95 * laidOut && taken < 1.05 * laidOut, qPrintable(u"%1 %2"_s.arg(taken).arg(laidOut)));
        // And every group's columns line up with the first group's, head row and all.
        const QString columns = u"(() => Array.from(document.querySelectorAll('table'), t => Array.from("
                                u"t.rows[t.rows.length - 1].cells, c => { const r = c.getBoundingClientRect(); "
                                u"return r.left + ':' + r.width; }).join(' ')))()"_s;
        const QStringList seen = evaluate(viewer.wb, columns).toStringList();
        QCOMPARE(seen.size(), evaluate(viewer.wb, u"document.querySelectorAll('tarvelin-rows').length"_s).toInt() + 1);
        for (const QString &group : seen)
            QCOMPARE(group, seen.first());
        // The page's rules for the first, last, even and odd rows see one table.
        QCOMPARE(evaluate(viewer.wb, u"(() => { const seen = Array.from(document.querySelectorAll('td.n'), (c, i) => "
                                     u"getComputedStyle(c).backgroundColor + (getComputedStyle(c).color == 'rgb(4, 5, 6)' "
                                     u"? ' even' : ' odd') + (i % 2 ? ' o' : ' e')); return seen.length + ':' + "
                                     u"seen.filter((row, i) => row != (i == 999 ? 'rgb(7, 8, 9)' : 'rgba(0, 0, 0, 0)') + "
                                     u"(i % 2 ? ' odd o' : ' even e')).join(); })()"_s)
                     .toString(),
                 u"1000:"_s);
        // Each group as wide as its table, which is as wide as the first:
        // nothing of it is cut off at the group's edge.
        QCOMPARE(evaluate(viewer.wb, u"Array.from(document.querySelectorAll('tarvelin-rows')).filter(g => "
                                     u"g.getBoundingClientRect().width < g.firstElementChild.getBoundingClientRect()"
                                     u".width).length"_s)
                     .toInt(),
                 0);
    }

    void groupsOfRowsMeetAsRowsDo_data()
    {
        // The page's own table style: from one group to the next the rows
        // lie as they do within a group, with no border doubled at the seam.
        QTest::addColumn<QByteArray>("style");
        QTest::newRow("collapsed borders, as a report has them")
            << QByteArray("table { border-collapse: collapse } td { border: 1px dotted #000 }");
        QTest::newRow("collapsed wide borders")
            << QByteArray("table { border-collapse: collapse; border: 6px solid #000 } td { border: 3px solid #000 }");
        QTest::newRow("separate borders and spacing")
            << QByteArray("table { border-spacing: 4px; border: 5px solid #000 } td { border: 1px solid #000 }");
        QTest::newRow("a caption over the table")
            << QByteArray("table { border-collapse: collapse } td { border: 2px solid #000 } caption { padding: 9px }");
    }

    void groupsOfRowsMeetAsRowsDo()
    {
        QFETCH(QByteArray, style);
        const QByteArray page = pageWithRows("<html><head><style>" + style + "</style></head><body><table border=1 "
                                             "width=\"100%\"><caption>Names</caption>",
                                             200, "<tr><td>name#.ru</td><td>x</td></tr>\r\n");
        const QString path = writePage(u"seams.htm"_s, page);
        QVERIFY(!path.isEmpty());

        ReportViewer viewer;
        showWhole(&viewer, path);
        // Every group laid out, the distinct gaps from each row to the next.
        const QString gaps = u"(() => { for (const g of document.querySelectorAll('tarvelin-rows')) "
                             u"g.style.contentVisibility = 'visible'; const rows = Array.from(document.querySelectorAll("
                             u"'tr'), r => r.getBoundingClientRect()); const gaps = new Set(); for (let i = 1; i < "
                             u"rows.length; ++i) gaps.add(Math.round((rows[i].top - rows[i - 1].bottom) * 10) / 10); "
                             u"return document.querySelectorAll('tarvelin-rows').length + ' groups, gaps ' + "
                             u"Array.from(gaps).join(' '); })()"_s;
        QString seen;
        const auto oneGap = [&] {
            seen = evaluate(viewer.wb, gaps).toString();
            return seen.startsWith(u"3 groups, gaps "_s) && seen.count(u' ') == 3;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(oneGap(), qPrintable(seen), 5000);
    }

    void resizingFollowsTheWindow()
    {
        ReportViewer viewer;
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.resize(1100, 800);
        QCoreApplication::processEvents();
        const QRect outer = viewer.frameGeometry();
        QCOMPARE(viewer.wb->width(), outer.width() - 7);
        QCOMPARE(viewer.wb->height(), outer.height() - 60);
        QCOMPARE(viewer.Frame1->width(), outer.width() - 7);
        QCOMPARE(viewer.Combo1->width(), viewer.Frame1->width() - 100);
        QCOMPARE(viewer.Image2->size(), outer.size());
        QCOMPARE(viewer.wb->pos(), QPoint(0, 29));
    }
};

TARVELIN_WEB_TEST_MAIN(TestViewer)
#include "tst_viewer.moc"
