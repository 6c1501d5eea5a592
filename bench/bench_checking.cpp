// Classifying a large whois page against full result lists, and what a check
// run costs the program per candidate when pages come from a local server.
#include "checking/browser.h"
#include "checking/check_run.h"
#include "checking/network_browser.h"
#include "checking/registrar_table.h"
#include "common/name_list_view.h"
#include "selection/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"
#include "support/http_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class StillBrowser final : public Browser
{
public:
    using Browser::Browser;
    void navigate(const QString &) override {}
    QString markup() const override { return page; }
    QString locationUrl() const override { return {}; }
    void goBack() override {}
    void goForward() override {}
    void reload() override {}
    void arrive() { emit navigateComplete(); }
    QString page;
};

QStringList names(const QString &pattern, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(pattern.arg(i));
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FakeDesktop desktop;
    MainWindow main;
    SelectionWindow *w = main.showSelection();

    // A 2 MiB page whose marker stands near its end, lists of 32,767 names.
    {
        RegistrarTable table(RegistrarTable::builtInRows());
        table.selectRow(0);
        auto *browser = new StillBrowser(w);
        w->setBrowser(browser);
        w->setRegistrarTable(&table);
        browser->page = QString(1024 * 1024 - 40, u'ж') + u" Домен занят "_s;
        const QStringList taken = names(u"taken%1.ru"_s, 32766);
        const QStringList free = names(u"free%1.ru"_s, 32767);
        double best = 1e9;
        for (int run = 0; run < 10; ++run) {
            w->zanat->setNames(taken);
            w->svobod->setNames(free);
            w->error->setNames(names(u"failed%1.ru"_s, 1000));
            w->List1->setNames({u"candidate.ru"_s});
            w->List1->select(0);
            QElapsedTimer timer;
            timer.start();
            browser->arrive();
            best = std::min(best, timer.nsecsElapsed() / 1e6);
            if (w->zanat->count() != 32767)
                std::abort();
        }
        std::printf("classify a 2 MiB page, lists of 32767: %.2f ms (limit 5 ms)\n", best);
    }

    // A run over 200 candidates with the ticks called as soon as each page is
    // in: what remains is the program's own time per page.
    {
        TestHttpServer server([](const QByteArray &path) {
            TestHttpServer::Answer a;
            a.contentType = "text/html; charset=utf-8";
            a.body = (u"<html><body>"_s + QString(20000, u'ю') + u" Доменное имя свободно "_s
                      + QString::fromLatin1(path) + u"</body></html>"_s)
                         .toUtf8();
            return a;
        });
        const QString base = QString::fromLatin1(server.base());
        RegistrarTable table({{base + u"/w?d="_s, u"r"_s, u"s"_s, u"Домен зан"_s, u"Доменное имя свобо"_s},
                              {base + u"/w?d="_s, u"r"_s, u"s"_s, u"Домен зан"_s, u"Доменное имя свобо"_s}});
        auto *browser = new NetworkBrowser(w);
        w->setBrowser(browser);
        w->setRegistrarTable(&table);
        w->zanat->clear();
        w->svobod->clear();
        w->Check3->setChecked(true);
        const int count = 200;
        w->List1->setNames(names(u"name%1.ru"_s, count));
        QSignalSpy arrived(browser, &Browser::navigateComplete);
        QElapsedTimer timer;
        timer.start();
        w->Command1->click();
        w->timerPodbor->stop(); // the ticks below take its place
        for (int pages = 0; pages < count; ++pages) {
            const qsizetype before = arrived.size();
            while (arrived.size() == before)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            while (w->List1->count() > 0 && w->List1->selectedIndex() < 0)
                w->checkRun()->tick();
        }
        if (w->svobod->count() != count)
            std::abort();
        const double perPage = timer.nsecsElapsed() / 1e6 / count;
        std::printf("check run against a local server, pace taken out: %.3f ms per candidate "
                    "(20 KB pages, server time included)\n",
                    perPage);
    }
    return 0;
}
