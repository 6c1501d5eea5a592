// Big reports in the program's own viewer with no network: how soon the
// last row is in the document, and how soon the page has finished loading,
// while every row frames a counter on a host that can't be reached.
#include "checking/registrar_table.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "report/gauge.h"
#include "report/report_page.h"
#include "viewer/page_guard.h"
#include "viewer/report_viewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Times
{
    double whole = -1;    // the document parsed to its end, last row in it
    double finished = -1; // the page's loading over
};

// Opens a report of `count` names and times it, giving up after `limitMs`.
Times open(ReportViewer &viewer, const QString &programSource, int count, int limitMs)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(u"svobodnoe-imya%1.ru"_s.arg(i));
    ReportPage::Input in;
    in.head = readAll(programSource + u"/temp/up.htm"_s);
    in.tail = readAll(programSource + u"/temp/down.htm"_s);
    in.free = names;
    in.programFolder = Paths::programFolder();
    RegistrarTable table(RegistrarTable::builtInRows());
    table.selectRow(1);
    QByteArray page = ReportPage::build(in, table);
    if (in.head.isEmpty() || !TextFile::writePage(Paths::reportPageFile(), page, nullptr))
        std::abort();

    Times times;
    QElapsedTimer clock;
    bool finished = false;
    const auto done = QObject::connect(viewer.wb, &QWebEngineView::loadFinished, [&] {
        if (times.finished < 0)
            times.finished = clock.nsecsElapsed() / 1e6;
        finished = true;
    });
    const QString last = names.constLast();
    bool asking = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (asking || times.whole >= 0)
            return;
        asking = true;
        // The parser is done once the state leaves "loading"; the last row's
        // name is then in the document.
        viewer.wb->page()->runJavaScript(
            u"document.readyState != 'loading' && !document.seenBefore"_s,
            QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
                asking = false;
                if (value.toBool() && times.whole < 0)
                    times.whole = clock.nsecsElapsed() / 1e6;
            });
    });
    // The page shown so far is marked, so that only the new one counts.
    bool marked = false;
    viewer.wb->page()->runJavaScript(u"document.seenBefore = true"_s, QWebEngineScript::ApplicationWorld,
                                     [&](const QVariant &) { marked = true; });
    while (!marked)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    clock.start();
    viewer.showPage(Paths::reportPageFile());
    poll.start();
    while ((times.whole < 0 || !finished) && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Parsed to the end: the last row's name is there.
    bool checked = false;
    viewer.wb->page()->runJavaScript(u"document.body.textContent.includes('%1')"_s.arg(last),
                                     QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
                                         checked = true;
                                         if (!value.toBool())
                                             times.whole = -1;
                                     });
    while (!checked && times.whole >= 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(done);
    return times;
}

void print(const char *what, double ms, double limitMs)
{
    if (ms < 0)
        std::printf("%s: not within %.1f s (limit %.1f s)\n", what, limitMs / 1000, limitMs / 1000);
    else
        std::printf("%s: %.2f s (limit %.1f s)\n", what, ms / 1000, limitMs / 1000);
}

} // namespace

int main(int argc, char *argv[])
{
    // No network: every host name fails to resolve, as it does off line.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --host-resolver-rules=\"MAP * ~NOTFOUND\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QApplication app(argc, argv);
    const QString source = Paths::programFolder(); // the page files beside the program
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(u"temp"_s);
    if (!Gauge::writeAll(folder.path() + u"/temp"_s))
        std::abort();
    Paths::setProgramFolder(folder.path());

    ReportViewer viewer;
    viewer.resize(1000, 800);
    viewer.show();
    // The web engine started once before the clock runs, as a user's viewer
    // has when the report opens.
    open(viewer, source, 10, 20000);

    const Times thousand = open(viewer, source, 1000, 60000);
    print("report of 1000 names in the viewer, no network, whole", thousand.whole, 1000);
    print("report of 1000 names in the viewer, no network, loading finished", thousand.finished, 3000);
    const Times most = open(viewer, source, 32767, 60000);
    print("report of 32767 names in the viewer, no network, whole", most.whole, 10000);
    return 0;
}
