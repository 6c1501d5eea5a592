// The check engine's figures: classifying a large whois page against full
// result lists, the engine's own time per candidate against a local server,
// the rules of a domain name over a full list, and restoring a long
// interrupted run from the journal.
#include "checking/browser.h"
#include "checking/check_engine.h"
#include "checking/domain_name.h"
#include "checking/page_source.h"
#include "checking/network_browser.h"
#include "checking/registrar_table.h"
#include "checking/run_journal.h"
#include "support/fake_browser.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/http_server.h"
#include "bench_util.h"
#include "checking/classification.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using List = CheckEngine::List;

namespace {

QStringList names(const QString &pattern, int count)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(pattern.arg(i));
    return list;
}

// A browser that times what the engine does with each page it hands over.
class TimedBrowser final : public Browser
{
public:
    TimedBrowser()
    {
        connect(&inner, &Browser::navigateComplete, this, [this] {
            QElapsedTimer timer;
            timer.start();
            emit navigateComplete();
            engineNs += timer.nsecsElapsed();
            ++pages;
        });
    }
    quint64 navigate(const QString &address) override { return inner.navigate(address); }
    const PageLoad &page() const override { return inner.page(); }
    QString locationUrl() const override { return inner.locationUrl(); }
    void goBack() override {}
    void goForward() override {}
    void reload() override {}

    NetworkBrowser inner;
    qint64 engineNs = 0;
    int pages = 0;
};

const QList<RegistrarTable::Row> rowsAt(const QString &base)
{
    return {{base + u"/r0?d="_s, u"r"_s, u"s"_s, u"Домен зан"_s, u"Доменное имя свобо"_s},
            {base + u"/r1?d="_s, u"r"_s, u"s"_s, u"Домен зан"_s, u"Доменное имя свобо"_s}};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeDesktop desktop;
    QTemporaryDir folder;

    // A 2 MiB page full of markup and references, its answer near the end,
    // against taken and free lists of 32,766 names each.
    {
        QString page = u"<html><head><style>p { color: red }</style><script>var x = 1;</script></head><body>"_s;
        while (page.size() < 1024 * 1024 - 200)
            page += u"<div class=\"row\"><a href=\"/x?y=1&amp;z=2\">Ссылка&nbsp;&laquo;меню&raquo;</a> "
                    u"&#1044;&#1086;&#1084;&#1077;&#1085; <!-- note --></div>\n"_s;
        page += u"<h1>candidate.ru</h1><p>Домен занят</p></body></html>"_s;
        const QStringList taken = names(u"taken%1.ru"_s, 32766);
        // One place left in the free list too: a full list starts no run.
        const QStringList free = names(u"free%1.ru"_s, 32766);
        double best = 1e9;
        for (int run = 0; run < 10; ++run) {
            FakeClock clock;
            CheckEngine engine(clock);
            auto *browser = new FakeBrowser;
            PageSource source(rowsAt(u"http://r.test"_s).first(), browser, clock, nullptr);
            engine.setSources({&source});
            engine.setMode(CheckSettings::PageOnly);
            // The lists as a long run leaves them.
            RunJournal::State lists;
            lists.candidates = {u"candidate.ru"_s};
            lists.results = {taken, free, {}};
            engine.restore(lists);
            engine.press();
            QElapsedTimer timer;
            timer.start();
            browser->arrive(page);
            best = std::min(best, timer.nsecsElapsed() / 1e6);
            if (engine.names(List::Taken).size() != 32767)
                std::abort();
        }
        std::printf("read and judge a 2 MiB page (one tokenizer and tree), lists of 32767: %.2f ms (limit 20 ms)\n",
                    best);
    }

    // A 2 MiB page of elements never closed: the tree's depth costs nothing.
    {
        QString page = u"<html><body>"_s;
        for (int i = 0; page.size() < 1024 * 1024; ++i)
            page += i % 3 ? u"<div><section>"_s : u"<p>x</p></span></li>"_s;
        page += u"<h1>candidate.ru</h1><p>Домен занят</p>"_s;
        PageLoad load;
        load.delivery = Delivery::Whole;
        load.status = 200;
        load.markup = page;
        const double best = bestOf(3, [&] {
            if (Classification::judge(load, u"Домен зан", u"Доменное имя свобо", u"candidate.ru"_s).outcome
                == Classification::Outcome::Failed)
                std::abort();
        });
        std::printf("read and judge a 2 MiB page of elements never closed: %.2f ms (limit 50 ms)\n", best);
    }

    // An 8 MiB page, judged once: the memory it takes above what the page
    // itself holds.
    {
        QString page = u"<html><body>"_s;
        while (page.size() < 8 * 1024 * 1024)
            page += u"<div class=\"row\"><p><a href=\"/x?y=1\">Link &amp; more</a> <b>text</b> <span>x</span></p></div>\n"_s;
        page += u"<h1>candidate.ru</h1><p>Домен занят</p></body></html>"_s;
        PageLoad load;
        load.delivery = Delivery::Whole;
        load.status = 200;
        load.markup = page;
        page.clear();
        const long before = residentMegabytes();
        resetPeak();
        if (Classification::judge(load, u"Домен зан", u"Доменное имя свобо", u"candidate.ru"_s).outcome
            != Classification::Outcome::Taken)
            std::abort();
        std::printf("judge an 8 MiB page: %ld MB above the page (limit 200 MB)\n",
                    std::max(0L, peakSinceResetMegabytes() - before));
    }

    // A run of 300 names against a local server, each tick called as soon as
    // the page is in; the engine's own time, journal writes included.
    {
        TestHttpServer server([](const QByteArray &path) {
            TestHttpServer::Answer a;
            a.contentType = "text/html; charset=utf-8";
            a.body = (u"<html><body>"_s + QString(20000, u'ю') + u"<h1>"_s
                      + QString::fromLatin1(path.mid(path.indexOf('=') + 1)) + u"</h1> Доменное имя свободно"_s
                      + u"</body></html>"_s)
                         .toUtf8();
            return a;
        });
        RunJournal journal(folder.filePath(u"run.db"_s));
        FakeClock clock;
        CheckEngine engine(clock);
        auto *browser = new TimedBrowser;
        PageSource source(rowsAt(QString::fromLatin1(server.base())).first(), browser, clock, nullptr);
        engine.setSources({&source});
        engine.setMode(CheckSettings::PageOnly);
        engine.setJournal(&journal);
        const int count = 300;
        engine.model(List::Candidates)->reset(names(u"name%1.ru"_s, count));
        qint64 ownNs = 0;
        QElapsedTimer timer;
        timer.start();
        engine.press();
        ownNs += timer.nsecsElapsed();
        while (engine.running()) {
            const int before = browser->pages;
            while (browser->pages == before)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            // The pace taken out: the clock jumps to the next question at once.
            QElapsedTimer next;
            next.start();
            clock.advance(10000);
            ownNs += next.nsecsElapsed();
        }
        if (engine.names(List::Free).size() != count || journal.verdicts().size() != count)
            std::abort();
        std::printf("engine time per candidate against a local server, pace taken out: %.3f ms (limit 1 ms)\n",
                    (browser->engineNs + ownNs) / 1e6 / count);
    }

    // The rules of a domain name over a full list, as a run starts.
    {
        QStringList list = names(u"slovo-%1.ru"_s, 32767);
        for (int i = 0; i < list.size(); i += 7)
            list[i] = u"www.slovo%1.com"_s.arg(i);
        double best = 1e9;
        int valid = 0;
        for (int run = 0; run < 10; ++run) {
            valid = 0;
            QElapsedTimer timer;
            timer.start();
            for (const QString &name : std::as_const(list))
                valid += DomainName::check(name).valid;
            best = std::min(best, timer.nsecsElapsed() / 1e6);
        }
        if (valid != 32767 - (32767 + 6) / 7)
            std::abort();
        std::printf("domain name rules over 32767 names: %.2f ms (limit 10 ms)\n", best);
    }

    // A journal holding a run of 32,767 verdicts, half of them taken with their
    // dates, read back and shown.
    {
        const QString path = folder.filePath(u"long.db"_s);
        const QStringList all = names(u"name%1.ru"_s, 32767);
        {
            RunJournal journal(path);
            RunJournal::State start;
            start.candidates = all;
            journal.begin(start);
            for (int i = 0; i < all.size(); ++i) {
                RunJournal::Verdict v;
                v.name = all.at(i);
                v.outcome = i % 2 ? Classification::Outcome::Free : Classification::Outcome::Taken;
                v.position = 0;
                v.row = i % 2;
                v.status = 200;
                v.at = 1;
                // A taken name's dates, as a registry's answer brings them.
                if (v.outcome == Classification::Outcome::Taken) {
                    v.dates.created = QDate(2001, 1, 1);
                    v.dates.paidTill = QDate(2027, 1, 1).addDays(i % 300);
                    v.dates.freeDate = v.dates.paidTill.addDays(30);
                    v.dates.states = {u"REGISTERED"_s, u"DELEGATED"_s};
                    v.dates.registrar = u"REG-RU"_s;
                }
                journal.verdict(v);
            }
        }
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            RunJournal journal(path);
            const std::optional<RunJournal::State> state = journal.interrupted();
            FakeClock clock;
            CheckEngine engine(clock);
            engine.restore(*state);
            best = std::min(best, timer.nsecsElapsed() / 1e6);
            if (engine.names(List::Taken).size() + engine.names(List::Free).size() != 32767
                || !engine.names(List::Candidates).isEmpty())
                std::abort();
        }
        std::printf("restore a journal of 32767 verdicts: %.1f ms (limit 100 ms)\n", best);
    }
    return 0;
}
