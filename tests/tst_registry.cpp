// The registries: what their replies mean, their queues and paces, how their
// word combines with the registrar's page, the settings window, and a whole
// run of the selection window against local stand-ins for both kinds.
#include "checking/check_engine.h"
#include "checking/check_settings.h"
#include "checking/registries.h"
#include "checking/registrar_table.h"
#include "checking/registry_queue.h"
#include "common/name_list_view.h"
#include "common/paths.h"
#include "selection/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "shell/settings_window.h"
#include "support/fake_browser.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/fake_registry.h"
#include "support/http_server.h"
#include "support/program_folder.h"
#include "support/web_test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using Kind = RegistryAnswer::Kind;
using List = CheckEngine::List;
using Classification::Outcome;

Q_DECLARE_METATYPE(RegistryAnswer::Kind)

namespace {

QByteArray domainObject(const QString &ldh)
{
    return u"{\"objectClassName\":\"domain\",\"ldhName\":\"%1\",\"status\":[\"active\"]}"_s.arg(ldh).toUtf8();
}

RegistryAnswer answer(Kind kind, int retryAfter = -1)
{
    return {kind, retryAfter, {}};
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    void rdapReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("the name's domain object") << 200 << domainObject(u"EXAMPLE.COM"_s) << Kind::Registered;
        QTest::newRow("another name's object") << 200 << domainObject(u"other.com"_s) << Kind::NoAnswer;
        QTest::newRow("an object that is no domain")
            << 200 << QByteArray("{\"objectClassName\":\"entity\",\"ldhName\":\"example.com\"}") << Kind::NoAnswer;
        QTest::newRow("malformed JSON") << 200 << QByteArray("{\"ldhName\": \"example.com\"") << Kind::NoAnswer;
        QTest::newRow("404 with a body") << 404 << QByteArray("{\"errorCode\":404,\"title\":\"Not Found\"}")
                                         << Kind::NotRegistered;
        QTest::newRow("429") << 429 << QByteArray() << Kind::Pause;
        QTest::newRow("500") << 500 << domainObject(u"example.com"_s) << Kind::NoAnswer;
        QTest::newRow("no status at all") << 0 << QByteArray() << Kind::NoAnswer;
    }
    void rdapReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Kind, kind);
        QCOMPARE(RdapSource::judge(status, body, u"example.com"_s, 30).kind, kind);
    }

    void whoisReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("no entries") << QByteArray("No entries found for the selected source(s).\n") << true
                                    << Kind::NotRegistered;
        QTest::newRow("a domain line naming it, other case")
            << QByteArray("% TCI Whois Service\ndomain:        EXAMPLE.RU\nnserver: ns1.example.ru.\n") << true
            << Kind::Registered;
        QTest::newRow("a domain line naming another")
            << QByteArray("domain:        EXAMPLE2.RU\n") << true << Kind::NoAnswer;
        QTest::newRow("cut before the close") << QByteArray("domain:        EXAMPLE.RU\n") << false
                                              << Kind::NoAnswer;
        QTest::newRow("rate exceeded") << QByteArray("You have exceeded allowed connection rate.\n") << true
                                       << Kind::Pause;
        QTest::newRow("not allowed") << QByteArray("You are not allowed to connect.\n") << true
                                     << Kind::OutOfService;
        QTest::newRow("nothing") << QByteArray() << true << Kind::NoAnswer;
    }
    void whoisReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, whole);
        QFETCH(Kind, kind);
        QCOMPARE(WhoisSource::judge(reply, whole, u"example.ru"_s).kind, kind);
    }

    void sourcesAskTheirServers()
    {
        TestHttpServer rdap([](const QByteArray &path) {
            TestHttpServer::Answer a;
            a.contentType = "application/rdap+json";
            if (path.endsWith("/taken.com")) {
                a.body = domainObject(u"taken.com"_s);
            } else {
                a.status = 404;
                a.body = "{}";
            }
            return a;
        });
        const QList<RegistrySource *> sources = Registries::make(
            {{{u".com"_s, u".net"_s}, QString::fromLatin1(rdap.base()) + u"/com/v1/"_s}}, u"127.0.0.1"_s, 1, this);
        RegistrySource *source = sources.first();
        QCOMPARE(source->info().zones, (QStringList{u".com"_s, u".net"_s}));
        QSignalSpy answered(source, &RegistrySource::answered);
        source->ask(u"taken.com"_s);
        QVERIFY(answered.wait(5000));
        QCOMPARE(answered.last().at(1).value<RegistryAnswer>().kind, Kind::Registered);
        QVERIFY(rdap.lastRequest.startsWith("GET /com/v1/domain/taken.com "));
        QVERIFY(rdap.lastRequest.contains("Accept: application/rdap+json"));
        source->ask(u"free.com"_s);
        QVERIFY(answered.wait(5000));
        QCOMPARE(answered.last().at(1).value<RegistryAnswer>().kind, Kind::NotRegistered);

        TestWhoisServer whois([](const QByteArray &query) -> QByteArray {
            if (query == "taken.ru")
                return "domain:        TAKEN.RU\nstate: REGISTERED\n";
            return "No entries found for the selected source(s).\n";
        });
        WhoisSource ru(FakeRegistrySource::info(u"w"_s, {u".ru"_s}, 1), u"127.0.0.1"_s, whois.port(), this);
        QSignalSpy told(&ru, &RegistrySource::answered);
        ru.ask(u"taken.ru"_s);
        QVERIFY(told.wait(5000));
        QCOMPARE(told.last().at(1).value<RegistryAnswer>().kind, Kind::Registered);
        QCOMPARE(whois.queries.last(), QByteArray("taken.ru"));
        // A reply that never comes to its close is no answer.
        whois.hang = true;
        ru.setDeadline(500);
        ru.ask(u"taken.ru"_s);
        QVERIFY(told.wait(5000));
        QCOMPARE(told.last().at(1).value<RegistryAnswer>().kind, Kind::NoAnswer);
    }

    void theBootstrapComesFromBesideTheProgram()
    {
        ProgramFolder folder;
        QCOMPARE(Registries::bootstrap().size(), 4);
        QFile newer(folder.filePath(u"dns.json"_s));
        QVERIFY(newer.open(QIODevice::WriteOnly));
        newer.write("{\"services\":[[[\"com\",\"net\",\"org\",\"info\",\"biz\",\"xyz\"],"
                    "[\"http://old/\",\"https://new.example/rdap\"]]]}");
        newer.close();
        const QList<Registries::Rdap> entries = Registries::bootstrap();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().base, u"https://new.example/rdap/"_s);
        QCOMPARE(entries.first().zones.size(), 5); // xyz is none of ours
    }

    void queuesKeepTheirPacesSideBySide()
    {
        FakeClock clock;
        RegistryQueue queue(clock);
        FakeRegistrySource fast(FakeRegistrySource::info(u"fast"_s, {u".com"_s}, 2),
                                [](const QString &) { return answer(Kind::NotRegistered); });
        FakeRegistrySource slow(FakeRegistrySource::info(u"slow"_s, {u".ru"_s}, 0.5),
                                [](const QString &) { return answer(Kind::Registered); });
        for (FakeRegistrySource *s : {&fast, &slow}) {
            s->clockNow = [&clock] { return clock.now(); };
            queue.addSource(s);
        }
        QSignalSpy answered(&queue, &RegistryQueue::answered);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(queue.enqueue(i, u"n%1.com"_s.arg(i)));
            QVERIFY(queue.enqueue(10 + i, u"n%1.ru"_s.arg(i)));
        }
        QVERIFY(!queue.enqueue(99, u"n.xyz"_s)); // no registry for that zone
        QCOMPARE(queue.secondsLeft(), 4 / 0.5);
        clock.advance(20000);
        QVERIFY(queue.idle());
        QCOMPARE(answered.size(), 10);
        const qint64 start = fast.askedAt.first();
        QCOMPARE(slow.askedAt.first(), start); // both at once
        for (const auto &[source, gap] : {std::pair{&fast, 500}, std::pair{&slow, 2000}})
            for (int i = 1; i < source->askedAt.size(); ++i)
                QVERIFY(source->askedAt[i] - source->askedAt[i - 1] >= gap);
        QCOMPARE(fast.askedAt.last() - start, 4 * 500);
        QCOMPARE(slow.askedAt.last() - start, 4 * 2000);

        // The pace is kept at or below what the registry publishes.
        queue.setPace(u"fast"_s, 50);
        QCOMPARE(queue.pace(u"fast"_s), 2.0);
    }

    void pausesAndRefusals()
    {
        FakeClock clock;
        RegistryQueue queue(clock);
        FakeRegistrySource source(FakeRegistrySource::info(u"r"_s, {u".ru"_s}, 1), nullptr);
        source.clockNow = [&clock] { return clock.now(); };
        queue.addSource(&source);
        QSignalSpy answered(&queue, &RegistryQueue::answered);
        QSignalSpy refused(&queue, &RegistryQueue::outOfService);
        queue.enqueue(1, u"a.ru"_s);
        queue.enqueue(2, u"b.ru"_s);
        clock.settle();
        QCOMPARE(source.asked, QStringList{u"a.ru"_s});
        source.reply(answer(Kind::Pause, 30)); // Retry-After: 30
        clock.advance(29000);
        QCOMPARE(source.asked.size(), 1);
        clock.advance(1000);
        QCOMPARE(source.asked, (QStringList{u"a.ru"_s, u"a.ru"_s})); // the same name again
        qint64 expected = 60000;
        for (int i = 0; i < 6; ++i) { // a minute, doubling, up to a quarter of an hour
            const qint64 at = clock.now();
            source.reply(answer(Kind::Pause));
            clock.advance(expected - 1);
            QCOMPARE(source.asked.size(), 2 + i);
            clock.advance(1);
            QCOMPARE(source.askedAt.last() - at, expected);
            expected = std::min<qint64>(expected * 2, 900000);
        }
        QVERIFY(answered.isEmpty());
        source.reply(answer(Kind::OutOfService));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(answered.size(), 2); // both names, no answer for either
        QVERIFY(!queue.enqueue(3, u"c.ru"_s));
        queue.reset();
        QVERIFY(queue.enqueue(3, u"c.ru"_s));
    }

    void thePageAndTheRegistryTogether_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Kind>("registry");
        QTest::addColumn<QString>("list"); // where the name ends: free, taken, failed, candidates
        QTest::addColumn<QString>("reason");
        const QString free = u"Доменное имя свободно"_s;
        const QString taken = u"Домен занят"_s;
        QTest::newRow("free and not registered") << free << Kind::NotRegistered << u"free"_s
                                                 << u"реестр: домен не зарегистрирован"_s;
        QTest::newRow("free but registered") << free << Kind::Registered << u"failed"_s
                                             << u"реестр: домен зарегистрирован"_s;
        QTest::newRow("free, no answer") << free << Kind::NoAnswer << u"candidates"_s << QString();
        QTest::newRow("free, registry refuses") << free << Kind::OutOfService << u"candidates"_s << QString();
        QTest::newRow("taken, not registered") << taken << Kind::NotRegistered << u"taken"_s
                                               << u"реестр: домен не зарегистрирован"_s;
        QTest::newRow("taken and registered") << taken << Kind::Registered << u"taken"_s
                                              << u"реестр: домен зарегистрирован"_s;
    }
    void thePageAndTheRegistryTogether()
    {
        QFETCH(QString, page);
        QFETCH(Kind, registry);
        QFETCH(QString, list);
        QFETCH(QString, reason);
        ProgramFolder folder;
        FakeDesktop desktop;
        FakeBrowser browser;
        FakeClock clock;
        RegistrarTable table({{u"http://r.test/?q="_s, u"r"_s, u"s"_s, u"Домен зан"_s, u"Доменное имя свобо"_s}});
        RunJournal journal(Paths::journalFile());
        CheckEngine engine(table, browser, clock);
        RegistryQueue queue(clock);
        FakeRegistrySource source(FakeRegistrySource::info(u"r"_s, {u".ru"_s}, 1), nullptr);
        queue.addSource(&source);
        engine.setRegistry(&queue);
        engine.setMode(CheckSettings::PageAndRegistry);
        engine.setJournal(&journal);
        engine.model(List::Candidates)->reset({u"a.ru"_s});
        engine.press();
        browser.arrive(u"<h1>a.ru</h1>"_s + page);
        clock.settle();
        QCOMPARE(source.asked, QStringList{u"a.ru"_s});
        if (page.contains(u"занят"_s)) // taken is taken at once
            QCOMPARE(engine.names(List::Taken), QStringList{u"a.ru"_s});
        else
            QVERIFY(engine.names(List::Free).isEmpty()); // free waits for the registry
        source.reply(answer(registry));
        const QStringList where = list == u"free"_s    ? engine.names(List::Free)
                                  : list == u"taken"_s ? engine.names(List::Taken)
                                  : list == u"failed"_s ? engine.names(List::Failed)
                                                        : engine.names(List::Candidates);
        QCOMPARE(where, QStringList{u"a.ru"_s});
        int found = 0;
        for (List other : {List::Free, List::Taken, List::Failed, List::Candidates})
            found += int(engine.names(other).size());
        QCOMPARE(found, 1); // in one list only
        QCOMPARE(engine.names(List::Candidates).size(), list == u"candidates"_s ? 1 : 0);
        if (!reason.isEmpty()) {
            bool found = false;
            for (const RunJournal::Verdict &v : journal.verdicts())
                found = found || (v.name == u"a.ru"_s && v.reason == reason && v.source == u"r"_s);
            QVERIFY(found);
        }
    }

    void theSettingsWindowSavesAndComesBack()
    {
        ProgramFolder folder;
        FakeDesktop desktop;
        MainWindow main;
        main.findChild<QAction *>(u"mnuNastroiki"_s)->trigger();
        SettingsWindow *s = main.showSettings();
        QCOMPARE(s->objectName(), u"frmNastroiki"_s);
        QCOMPARE(s->windowTitle(), u"Настройки программы"_s);
        QCOMPARE(s->Combo1->count(), 3);
        QCOMPARE(s->Combo1->itemText(0), u"Страница регистратора и реестр"_s);
        QCOMPARE(s->Combo1->currentIndex(), 2); // the test folder says "page only"
        QCOMPARE(s->paces.size(), 5);
        QSpinBox *whois = s->findChild<QSpinBox *>(u"pace:whois-whois.tcinet.ru"_s);
        QVERIFY(whois);
        QCOMPARE(whois->value(), 25);
        QCOMPARE(whois->maximum(), 30); // never above what the registry publishes
        QSpinBox *verisign = s->findChild<QSpinBox *>(u"pace:rdap-rdap.verisign.com"_s);
        QVERIFY(verisign);
        QCOMPARE(verisign->maximum(), 120);
        // Each registry's address and published limit are on show.
        QStringList shown;
        for (const QLabel *label : s->findChildren<QLabel *>())
            shown.append(label->text());
        const QString all = shown.join(u'\n');
        QVERIFY(all.contains(u"whois.tcinet.ru:43"_s));
        QVERIFY(all.contains(u"https://rdap.verisign.com/com/v1/"_s));
        QVERIFY(all.contains(u"не больше 30 запросов в минуту"_s));
        QVERIFY(all.contains(u"до 2 запросов в секунду"_s));

        SelectionWindow *w = main.showSelection();
        QCOMPARE(w->checkRun()->mode(), CheckSettings::PageOnly);
        s->Combo1->setCurrentIndex(1);
        whois->setValue(12);
        s->MagicButton1->click();
        QVERIFY(desktop.messages.isEmpty());
        QSettings ini(CheckSettings::file(), QSettings::IniFormat);
        QCOMPARE(ini.value(u"check/source"_s).toInt(), 1);
        QCOMPARE(w->checkRun()->mode(), CheckSettings::RegistryOnly); // the open window follows
        QCOMPARE(w->checkRun()->registry()->pace(u"whois-whois.tcinet.ru"_s), 12 / 60.0);

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsWindow *again = main.showSettings();
        QCOMPARE(again->Combo1->currentIndex(), 1);
        QCOMPARE(again->findChild<QSpinBox *>(u"pace:whois-whois.tcinet.ru"_s)->value(), 12);
    }

    void aRunOfTheSelectionWindowAgainstBothKindsOfRegistry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("registry alone") << int(CheckSettings::RegistryOnly);
        QTest::newRow("page and registry") << int(CheckSettings::PageAndRegistry);
    }
    void aRunOfTheSelectionWindowAgainstBothKindsOfRegistry()
    {
        QFETCH(int, mode);
        ProgramFolder folder({u"temp"_s});
        FakeDesktop desktop;
        // The registries: names starting with "t" are registered.
        TestHttpServer rdap([](const QByteArray &path) {
            TestHttpServer::Answer a;
            const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
            if (name.startsWith('t')) {
                a.body = domainObject(QString::fromLatin1(name));
            } else {
                a.status = 404;
            }
            return a;
        });
        TestWhoisServer whois([](const QByteArray &query) -> QByteArray {
            return query.startsWith('t') ? "domain: " + query.toUpper() + "\n" : "No entries found\n";
        });
        // The registrar's page calls every name free, which only the registry may confirm.
        TestHttpServer pages([](const QByteArray &path) {
            TestHttpServer::Answer a;
            a.contentType = "text/html; charset=utf-8";
            a.body = "<h1>" + path.mid(path.indexOf('=') + 1) + "</h1>" + u"Доменное имя свободно"_s.toUtf8();
            return a;
        });
        RegistrarTable table({{QString::fromLatin1(pages.base()) + u"/w?d="_s, u"r"_s, u"s"_s, u"Домен зан"_s,
                               u"Доменное имя свобо"_s}});
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        QList<RegistrySource *> sources = Registries::make(
            {{{u".com"_s, u".net"_s}, QString::fromLatin1(rdap.base()) + u"/v1/"_s}}, u"127.0.0.1"_s, whois.port(), w);
        w->setRegistrySources(sources);
        w->setRegistrarTable(&table);
        w->checkRun()->setMode(CheckSettings::Mode(mode));
        w->timerPodbor->setInterval(50);
        w->Check3->setChecked(true);
        w->List1->setNames({u"taken1.com"_s, u"free1.com"_s, u"taken2.ru"_s, u"free2.ru"_s, u"free3.net"_s,
                            u"other.xyz"_s});
        w->Command1->click();
        QVERIFY(!w->Label10->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!w->timerPodbor->isActive(), 30000);
        QCOMPARE(w->svobod->names().size(), 3);
        for (const QString &name : {u"free1.com"_s, u"free2.ru"_s, u"free3.net"_s})
            QVERIFY2(w->svobod->names().contains(name), qPrintable(name));
        if (mode == CheckSettings::RegistryOnly) {
            QCOMPARE(w->zanat->names().size(), 2);
            QVERIFY(w->error->names().isEmpty());
        } else {
            QVERIFY(w->zanat->names().isEmpty());
            QCOMPARE(w->error->names().size(), 2); // free on the page, registered in the registry
        }
        QCOMPARE(w->List1->names(), QStringList{u"other.xyz"_s}); // no registry: never proven free
        QVERIFY(whois.queries.size() >= 2);
        QVERIFY(rdap.requests >= 3);
    }
};

TARVELIN_WEB_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
