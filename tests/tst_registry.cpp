// The registries: what their replies prove, each source against a local
// stand-in of its server, the addresses of the zones, the paces, the
// settings window, and a whole run of the selection window in the shipped
// configuration against local stand-ins for pages and both kinds of registry.
#include "checking/check_engine.h"
#include "checking/check_settings.h"
#include "checking/clock.h"
#include "checking/dns_source.h"
#include "checking/registries.h"
#include "checking/registrar_table.h"
#include "checking/registry_source.h"
#include "checking/zone_table.h"
#include "ui/name_list_view.h"
#include "common/name_list_model.h"
#include "common/paths.h"
#include "ui/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "ui/settings_window.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/fake_source.h"
#include "support/dns_server.h"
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
using Kind = Answer::Kind;
using List = CheckEngine::List;
using Role = CheckSource::Role;

Q_DECLARE_METATYPE(Answer::Kind)

namespace {

QByteArray domainObject(const QString &ldh)
{
    return u"{\"objectClassName\":\"domain\",\"ldhName\":\"%1\",\"status\":[\"active\"]}"_s.arg(ldh).toUtf8();
}

const QByteArray kRdapNotFound = "{\"errorCode\":404,\"title\":\"Not Found\",\"rdapConformance\":[\"rdap_level_0\"]}";

CheckSource::Info plainInfo(const QString &id, const QStringList &zones)
{
    CheckSource::Info info;
    info.id = id;
    info.title = id;
    info.zones = zones;
    info.publishedPerSecond = 100;
    info.defaultPerSecond = 100;
    info.deadlineMs = 5000;
    return info;
}

// Asks a source one question and waits for its answer.
Answer askAndWait(CheckSource &source, const QString &name)
{
    static quint64 id = 0;
    QSignalSpy answered(&source, &CheckSource::answered);
    source.ask(++id, name);
    if (answered.isEmpty() && !answered.wait(10000))
        return {Kind::Unserved, u"no answer in the test's time"_s};
    return answered.last().at(2).value<Answer>();
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<Answer>(); }

    void rdapReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("the name's domain object") << 200 << domainObject(u"EXAMPLE.COM"_s) << Kind::Taken;
        QTest::newRow("another name's object") << 200 << domainObject(u"other.com"_s) << Kind::NoProof;
        QTest::newRow("an object that is no domain")
            << 200 << QByteArray("{\"objectClassName\":\"entity\",\"ldhName\":\"example.com\"}") << Kind::NoProof;
        QTest::newRow("malformed JSON") << 200 << QByteArray("{\"ldhName\": \"example.com\"") << Kind::NoProof;
        QTest::newRow("404 with an RDAP error object") << 404 << kRdapNotFound << Kind::Free;
        QTest::newRow("404 from a proxy's page") << 404 << QByteArray("<html><h1>Not Found</h1></html>") << Kind::NoProof;
        QTest::newRow("404 with an empty object") << 404 << QByteArray("{}") << Kind::NoProof;
        QTest::newRow("404 with no body") << 404 << QByteArray() << Kind::NoProof;
        QTest::newRow("404 carrying the name's own domain object") << 404 << domainObject(u"example.com"_s) << Kind::NoProof;
        QTest::newRow("404 with the conformance list only")
            << 404 << QByteArray("{\"rdapConformance\":[\"rdap_level_0\"]}") << Kind::NoProof;
        QTest::newRow("404 error code on an object of a class")
            << 404 << QByteArray("{\"errorCode\":404,\"objectClassName\":\"domain\",\"ldhName\":\"example.com\"}")
            << Kind::NoProof;
        QTest::newRow("404 whose error object says another error") << 404 << QByteArray("{\"errorCode\":500}") << Kind::NoProof;
        QTest::newRow("404 error object without conformance") << 404 << QByteArray("{\"errorCode\":404}") << Kind::Free;
        QTest::newRow("429") << 429 << QByteArray() << Kind::Pause;
        QTest::newRow("503") << 503 << QByteArray() << Kind::Pause;
        QTest::newRow("403: the address refused") << 403 << QByteArray() << Kind::Refused;
        QTest::newRow("500") << 500 << domainObject(u"example.com"_s) << Kind::NoProof;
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
        QTest::newRow("no entries") << QByteArray("No entries found for the selected source(s).\n") << true << Kind::Free;
        QTest::newRow("a domain line naming it, other case")
            << QByteArray("% TCI Whois Service\ndomain:        EXAMPLE.RU\nnserver: ns1.example.ru.\n") << true << Kind::Taken;
        QTest::newRow("its record and \"No entries found\" both")
            << QByteArray("No entries found for the selected source(s).\ndomain:        EXAMPLE.RU\nstate: REGISTERED\n")
            << true << Kind::Taken;
        QTest::newRow("a domain line naming another") << QByteArray("domain:        EXAMPLE2.RU\n") << true << Kind::NoProof;
        QTest::newRow("longer than is read") << QByteArray("domain:        EXAMPLE.RU\n") << false << Kind::NoProof;
        QTest::newRow("rate exceeded") << QByteArray("You have exceeded allowed connection rate.\n") << true << Kind::Pause;
        QTest::newRow("not allowed") << QByteArray("You are not allowed to connect.\n") << true << Kind::Refused;
        QTest::newRow("nothing") << QByteArray() << true << Kind::NoProof;
    }
    void whoisReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, whole);
        QFETCH(Kind, kind);
        const ZoneTable::WhoisServer *tcinet = ZoneTable::shared().whoisServer(u"whois.tcinet.ru"_s);
        QCOMPARE(WhoisSource::judge(reply, whole, u"example.ru"_s, *tcinet).kind, kind);
    }

    void rdapNeedsProofOnTheWire_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("registered") << u"taken.com"_s << Kind::Taken;
        QTest::newRow("not registered") << u"free.com"_s << Kind::Free;
        QTest::newRow(".net asked at its own address") << u"taken.net"_s << Kind::Taken;
        QTest::newRow("a 404 that is no RDAP answer") << u"proxy.com"_s << Kind::NoProof;
        QTest::newRow("a redirect to another host") << u"moved.com"_s << Kind::NoProof;
        QTest::newRow("a redirect on the same host") << u"here.com"_s << Kind::Free;
        QTest::newRow("a body that never ends") << u"endless.com"_s << Kind::NoProof;
        QTest::newRow("a body cut short") << u"cut.com"_s << Kind::Broken;
    }
    void rdapNeedsProofOnTheWire()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        TestHttpServer elsewhere([](const QByteArray &) {
            TestHttpServer::Answer a;
            a.status = 404;
            a.body = kRdapNotFound;
            return a;
        });
        const QByteArray other = "http://localhost:" + QByteArray::number(elsewhere.port());
        TestHttpServer rdap([other](const QByteArray &path) {
            TestHttpServer::Answer a;
            a.contentType = "application/rdap+json";
            const QByteArray asked = path.mid(path.lastIndexOf('/') + 1);
            const bool netBase = path.startsWith("/net/v1/domain/");
            if (asked.startsWith("taken.") && (asked.endsWith(".com") || netBase)) {
                a.body = domainObject(QString::fromLatin1(asked));
            } else if (asked == "proxy.com") {
                a.status = 404;
                a.contentType = "text/html";
                a.body = "<h1>Not Found</h1>";
            } else if (asked == "moved.com") {
                a.status = 301;
                a.extraHeaders = "Location: " + other + "/com/v1/domain/moved.com\r\n";
            } else if (asked == "here.com" && !path.startsWith("/v2/")) {
                a.status = 302;
                a.extraHeaders = "Location: /v2/domain/here.com\r\n";
            } else if (asked == "endless.com") {
                a.endless = true;
            } else if (asked == "cut.com") {
                a.body = domainObject(u"cut.com"_s);
                a.cutAfter = 10;
            } else {
                a.status = 404;
                a.body = kRdapNotFound;
            }
            return a;
        });
        QTimer timer;
        TimerClock clock(timer);
        const QString base = QString::fromLatin1(rdap.base());
        RdapSource source(plainInfo(u"r"_s, {u".com"_s, u".net"_s}),
                          {{u".com"_s, base + u"/com/v1/"_s}, {u".net"_s, base + u"/net/v1/"_s}}, clock, this);
        source.begin();
        const Answer a = askAndWait(source, name);
        QCOMPARE(a.kind, kind);
        if (name == u"taken.com"_s)
            QVERIFY(rdap.lastRequest.contains("Accept: application/rdap+json"));
        if (name.endsWith(u".net"_s))
            QVERIFY(rdap.lastRequest.startsWith("GET /net/v1/domain/taken.net "));
        QCOMPARE(elsewhere.requests, 0); // never followed away from the host asked
    }

    void whoisAgainstItsServer()
    {
        TestWhoisServer whois([](const QByteArray &query) -> QByteArray {
            if (query == "taken.ru" || query == "xn--e1afmkfd.xn--p1ai")
                return "domain:        " + query.toUpper() + "\nstate: REGISTERED\n";
            return "No entries found for the selected source(s).\n";
        });
        FakeClock still;
        const QList<CheckSource *> made = Registries::make({}, u"127.0.0.1"_s, whois.port(), still, this);
        QCOMPARE(made.size(), 1);
        QVERIFY(made.first()->serves(u"xn--e1afmkfd.xn--p1ai"_s)); // рф at the server of ru and su
        QTimer timer;
        TimerClock clock(timer);
        CheckSource::Info info = plainInfo(u"w"_s, {u".ru"_s, u".xn--p1ai"_s});
        info.deadlineMs = 500;
        const ZoneTable::WhoisServer tcinet = *ZoneTable::shared().whoisServer(u"whois.tcinet.ru"_s);
        WhoisSource ru(info, tcinet, u"127.0.0.1"_s, whois.port(), clock, this);
        ru.begin();
        QCOMPARE(askAndWait(ru, u"taken.ru"_s).kind, Kind::Taken);
        QCOMPARE(whois.queries.last(), QByteArray("taken.ru"));
        QCOMPARE(askAndWait(ru, u"xn--e1afmkfd.xn--p1ai"_s).kind, Kind::Taken);
        QCOMPARE(askAndWait(ru, u"free.ru"_s).kind, Kind::Free);
        // A reply cut by a connection reset is no answer, even one that
        // already holds the name's record.
        whois.reset = true;
        QCOMPARE(askAndWait(ru, u"taken.ru"_s).kind, Kind::Broken);
        whois.reset = false;
        // A reply that never comes to its close is no answer, within the deadline.
        whois.hang = true;
        QCOMPARE(askAndWait(ru, u"taken.ru"_s).kind, Kind::Broken);
        // A server that isn't there is no answer either.
        whois.hang = false;
        WhoisSource nowhere(info, tcinet, u"127.0.0.1"_s, 1, clock, this);
        nowhere.begin();
        QCOMPARE(askAndWait(nowhere, u"taken.ru"_s).kind, Kind::Broken);
    }

    void theDnsSettlesDelegatedNames()
    {
        TestDnsServer dns;
        if (!dns.isListening())
            QSKIP("a DNS server needs port 53, which only root may take");
        dns.delegated = {"taken.ru", "yandex.ru"};
        QTimer timer;
        TimerClock clock(timer);
        DnsSource source(clock, this);
        source.setResolver(dns.address());
        source.begin();
        // It proves itself first: a name registered for decades is delegated, a drawn one is not.
        const Answer taken = askAndWait(source, u"taken.ru"_s);
        QCOMPARE(taken.kind, Kind::Taken);
        QVERIFY2(taken.detail.startsWith(u"делегирован (ns1.hoster.test"_s), qPrintable(taken.detail));
        QCOMPARE(dns.questions, 3);
        QCOMPARE(askAndWait(source, u"free.ru"_s).kind, Kind::NotDelegated);
        // A resolver that never answers is no answer, within the deadline.
        dns.silent = true;
        QCOMPARE(askAndWait(source, u"other.ru"_s).kind, Kind::Broken);
        QVERIFY(source.inService());
    }

    void theBootstrapUpdatesZoneByZone()
    {
        ZoneTable::Files files;
        files.zones = R"({"zones": {"com": {"whois": "whois.verisign-grs.com", "taken": ["verisign.com"]},
                                    "org": {"whois": "whois.pir.org"}, "kz": {"whois": "whois.nic.kz"},
                                    "zz": {}}})";
        files.rdapSnapshot = R"({"services": [[["com", "org"], ["https://old.example/rdap/"]]]})";
        files.whoisReplies = R"({"servers": {"whois.nic.kz": {"free": ["Nothing found"], "nameKeys": ["Domain Name"]}}})";
        files.newerBootstraps = {
            R"({"services": [[["org", "xyz"], ["http://plain.example/", "https://new.example/rdap"]]]})",
            "<html>oops</html>",
            R"({"services": [[["com"], ["http://only-plain.example/"]]]})",
        };
        ZoneTable table = ZoneTable::parse(files);
        using Service = ZoneTable::Service;
        // Zone by zone: a newer file's https address in place of the older,
        // a file that is no bootstrap and an address in plain http changing nothing.
        QCOMPARE(table.zone(u".com"_s)->rdap, u"https://old.example/rdap/"_s);
        QCOMPARE(table.zone(u".com"_s)->knownTaken, QStringList{u"verisign.com"_s});
        QCOMPARE(table.zone(u".org"_s)->rdap, u"https://new.example/rdap/"_s);
        QCOMPARE(table.serviceOf(*table.zone(u".xyz"_s)), Service::Rdap); // opened since the snapshot
        QCOMPARE(table.serviceOf(*table.zone(u".kz"_s)), Service::Whois);
        QCOMPARE(table.serviceOf(*table.zone(u".zz"_s)), Service::None);
        QVERIFY(!table.zone(u".nosuch"_s));
        // Hosts, not zones, make sources: com and net share one pace.
        table.setZone([&] { ZoneTable::Zone z = *table.zone(u".kz"_s); z.ace = z.unicode = u".net"_s; z.rdap = u"https://old.example/rdap/net/"_s; return z; }());
        const QList<CheckSource::Info> infos = RegistrySet::infos(table, {u".com"_s, u".net"_s, u".kz"_s, u".zz"_s});
        QCOMPARE(infos.size(), 2);
        QCOMPARE(infos[0].zones, (QStringList{u".com"_s, u".net"_s}));
        QCOMPARE(infos[0].id, u"rdap-old.example"_s);
        QCOMPARE(infos[1].id, u"whois-whois.nic.kz"_s);
    }

    void theShippedZoneTable_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("service");
        QTest::addColumn<QString>("where");
        using S = ZoneTable::Service;
        QTest::newRow(".com: our own address") << u"com"_s << int(S::Rdap) << u"https://rdap.verisign.com/com/v1/"_s;
        QTest::newRow(".app: a generic zone") << u"app"_s << int(S::Rdap) << u"https://www.registry.google/rdap/"_s;
        QTest::newRow(".рус in Unicode") << u"рус"_s << int(S::Rdap) << u"https://api.rdap.nic.xn--p1acf/"_s;
        QTest::newRow(".ru") << u"RU"_s << int(S::Whois) << u"whois.tcinet.ru"_s;
        QTest::newRow(".рф") << u".рф"_s << int(S::Whois) << u"whois.tcinet.ru"_s;
        QTest::newRow(".kz") << u"kz"_s << int(S::Whois) << u"whois.nic.kz"_s;
        QTest::newRow(".by") << u"by"_s << int(S::Whois) << u"whois.cctld.by"_s;
        QTest::newRow(".ua") << u"ua"_s << int(S::Whois) << u"whois.ua"_s;
        QTest::newRow(".uz") << u"uz"_s << int(S::Whois) << u"whois.cctld.uz"_s;
        QTest::newRow(".укр: replies not known") << u"укр"_s << int(S::UnknownReplies) << u"whois.dotukr.com"_s;
        QTest::newRow(".al: no service") << u"al"_s << int(S::None) << QString();
    }
    void theShippedZoneTable()
    {
        QFETCH(QString, zone);
        QFETCH(int, service);
        QFETCH(QString, where);
        const ZoneTable &table = ZoneTable::shared();
        QVERIFY(table.zones().size() > 1400);
        const ZoneTable::Zone *z = table.find(zone);
        QVERIFY(z);
        QCOMPARE(int(table.serviceOf(*z)), service);
        QCOMPARE(service == int(ZoneTable::Service::Rdap) ? z->rdap : z->whois, where);
        for (const QString &known : z->knownTaken)
            QVERIFY2(known.endsWith(z->ace), qPrintable(known));
    }

    void sourcesKeepTheirPacesSideBySide()
    {
        FakeClock clock;
        QList<qint64> fastAt, slowAt;
        CheckSource::Info fastInfo = FakeSource::info(u"fast"_s, {u".com"_s});
        fastInfo.publishedPerSecond = fastInfo.defaultPerSecond = 2;
        CheckSource::Info slowInfo = FakeSource::info(u"slow"_s, {u".ru"_s});
        slowInfo.publishedPerSecond = slowInfo.defaultPerSecond = 0.5;
        FakeSource fast(Role::Registry, fastInfo, clock, [&](const QString &) {
            fastAt.append(clock.now());
            return Answer{Kind::Free, {}};
        });
        FakeSource slow(Role::Registry, slowInfo, clock, [&](const QString &) {
            slowAt.append(clock.now());
            return Answer{Kind::Taken, {}};
        });
        CheckEngine engine(clock);
        engine.setSources({&fast, &slow});
        CheckSettings settings;
        settings.mode = CheckSettings::RegistryOnly;
        settings.dnsFirst = false;
        settings.paces.insert(u"fast"_s, 50); // never above what it publishes
        engine.setSettings(settings);
        QStringList names;
        for (int i = 0; i < 5; ++i)
            names << u"n%1.com"_s.arg(i) << u"n%1.ru"_s.arg(i);
        engine.model(List::Candidates)->reset(names);
        engine.press();
        QCOMPARE(slow.secondsLeft(), 4 / 0.5);
        clock.advance(20000);
        QCOMPARE(engine.names(List::Free).size(), 5);
        QCOMPARE(engine.names(List::Taken).size(), 5);
        QCOMPARE(fast.pace(), 2.0);
        QCOMPARE(slowAt.first(), fastAt.first()); // both at once
        for (int i = 1; i < 5; ++i) {
            QCOMPARE(fastAt[i] - fastAt[i - 1], 500);
            QCOMPARE(slowAt[i] - slowAt[i - 1], 2000);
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
        QVERIFY(all.contains(u"RDAP rdap.verisign.com (com, net)"_s)); // one host, one pace
        QVERIFY(all.contains(u"(ru, su, рф)"_s));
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
        QCOMPARE(w->checkRun()->mode(), CheckSettings::RegistryOnly); // the open window's next run follows
        QCOMPARE(w->checkRun()->settings().paces.value(u"whois-whois.tcinet.ru"_s), 12 / 60.0);

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsWindow *again = main.showSettings();
        QCOMPARE(again->Combo1->currentIndex(), 1);
        QCOMPARE(again->findChild<QSpinBox *>(u"pace:whois-whois.tcinet.ru"_s)->value(), 12);
    }

    void aRunOfTheSelectionWindowInTheShippedConfiguration_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("page and registry, as shipped") << int(CheckSettings::PageAndRegistry);
        QTest::newRow("registry alone") << int(CheckSettings::RegistryOnly);
    }
    void aRunOfTheSelectionWindowInTheShippedConfiguration()
    {
        QFETCH(int, mode);
        ProgramFolder folder({u"temp"_s});
        FakeDesktop desktop;
        // The registries: names starting with "t", and the names they check
        // themselves with, are registered.
        auto registered = [](const QByteArray &name) {
            return (name.startsWith('t') && !name.startsWith("tarvelin-")) || name == "verisign.com"
                   || name == "verisign.net" || name == "yandex.ru";
        };
        QList<QByteArray> rdapAsked;
        TestHttpServer rdap([registered, &rdapAsked](const QByteArray &path) {
            TestHttpServer::Answer a;
            const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
            rdapAsked.append(name);
            if (name == "taken1.com") {
                // On its way out since yesterday: it frees about five days on.
                a.body = u"{\"objectClassName\":\"domain\",\"ldhName\":\"TAKEN1.COM\",\"status\":[\"pending delete\"],"
                         u"\"events\":[{\"eventAction\":\"last changed\",\"eventDate\":\"%1T10:00:00Z\"}]}"_s
                             .arg(QDate::currentDate().addDays(-1).toString(Qt::ISODate))
                             .toUtf8();
            } else if (registered(name)) {
                a.body = domainObject(QString::fromLatin1(name));
            } else {
                a.status = 404;
                a.body = kRdapNotFound;
            }
            return a;
        });
        TestWhoisServer whois([registered](const QByteArray &query) -> QByteArray {
            if (query == "taken2.ru") // its paid term over: it frees on the registry's date
                return "domain: TAKEN2.RU\nstate: REGISTERED, NOT DELEGATED\npaid-till: "
                       + QDate::currentDate().addDays(-3).toString(Qt::ISODate).toLatin1()
                       + "T21:00:00Z\nfree-date: " + QDate::currentDate().addDays(20).toString(Qt::ISODate).toLatin1()
                       + "\n";
            return registered(query) ? "domain: " + query.toUpper() + "\n" : "No entries found\n";
        });
        // The registrar's page knows its own check names and calls every other name free,
        // which only the registry may confirm.
        TestHttpServer pages([](const QByteArray &path) {
            TestHttpServer::Answer a;
            a.contentType = "text/html; charset=utf-8";
            const QByteArray name = path.mid(path.indexOf('=') + 1);
            a.body = "<h1>" + name + "</h1><p>"
                     + (name == "yandex.ru" ? u"Домен занят"_s : u"Доменное имя свободно"_s).toUtf8() + "</p>";
            return a;
        });
        RegistrarTable table({{QString::fromLatin1(pages.base()) + u"/w?d="_s, u"r"_s, u"s"_s, u"Домен зан"_s,
                               u"Доменное имя свобо"_s, u"yandex.ru"_s}});
        // The DNS knows the delegated names, when this machine lets a test serve it.
        TestDnsServer dns;
        dns.delegated = {"taken1.com", "yandex.ru", "verisign.com"};
        {
            QSettings ini(CheckSettings::file(), QSettings::IniFormat);
            ini.setValue(u"check/source"_s, mode);
            ini.setValue(u"check/resolver"_s, dns.address());
        }
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        const QString base = QString::fromLatin1(rdap.base());
        QList<CheckSource *> sources = Registries::make(
            {{u".com"_s, base + u"/com/v1/"_s}, {u".net"_s, base + u"/net/v1/"_s}}, u"127.0.0.1"_s, whois.port(),
            w->clock(), w);
        if (dns.isListening())
            sources.prepend(new DnsSource(w->clock(), w));
        w->setRegistrySources(sources);
        w->setRegistrarTable(&table);
        w->timerPodbor->setInterval(50);
        w->Check3->setChecked(true);
        w->List1->setNames({u"taken1.com"_s, u"free1.com"_s, u"taken2.ru"_s, u"free2.ru"_s, u"free3.net"_s,
                            u"other.org"_s, u"www.bad.com"_s});
        w->Command1->click();
        QVERIFY(!w->Label10->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!w->timerPodbor->isActive(), 30000);
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        // In the order the answers came: each registry at its own pace.
        QStringList free = w->svobod->names();
        QStringList taken = w->zanat->names();
        free.sort();
        taken.sort();
        QCOMPARE(free, (QStringList{u"free1.com"_s, u"free2.ru"_s, u"free3.net"_s}));
        QCOMPARE(taken, (QStringList{u"taken1.com"_s, u"taken2.ru"_s}));
        QCOMPARE(w->error->names(), QStringList{u"www.bad.com"_s});
        QCOMPARE(w->List1->names(), QStringList{u"other.org"_s}); // no registry for it here: never proven free
        QVERIFY(w->svobod->model()->index(0, 0).data(Qt::ToolTipRole).toString().contains(u"404: домен не зарегистрирован"_s));
        QCOMPARE(desktop.messages.size(), 0);
        QVERIFY(whois.queries.contains("yandex.ru")); // the registries checked themselves first
        // The taken names' dates, from the registry that settled one and,
        // for the name the DNS settled, asked after every deciding question.
        auto tipOf = [w](const QString &name) {
            const int row = int(w->zanat->names().indexOf(name));
            return w->zanat->model()->index(row, 0).data(Qt::ToolTipRole).toString();
        };
        QVERIFY2(tipOf(u"taken2.ru"_s).startsWith(u"освобождается "_s
                                                  + QDate::currentDate().addDays(20).toString(u"dd.MM.yyyy"_s)),
                 qPrintable(tipOf(u"taken2.ru"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(tipOf(u"taken1.com"_s).contains(u"освобождается примерно "_s), 10000);
        if (dns.isListening()) {
            // Delegated: taken at once; the registry is asked only for its dates, last.
            QVERIFY(tipOf(u"taken1.com"_s).contains(u"DNS: делегирован"_s));
            QCOMPARE(rdapAsked.count("taken1.com"), 1);
            QVERIFY(rdapAsked.indexOf("taken1.com") > rdapAsked.indexOf("free1.com"));
            QVERIFY(rdapAsked.indexOf("taken1.com") > rdapAsked.indexOf("free3.net"));
            QVERIFY(dns.questions >= 7);
        } else {
            qWarning("no DNS stand-in on this machine: the dates asked of the registry last are not checked here");
        }
        // Each soon within a month is marked beside its entry.
        QVERIFY(w->zanat->model()->index(int(w->zanat->names().indexOf(u"taken1.com"_s)), 0)
                    .data(NameListModel::SoonRole).toBool());
    }
};

TARVELIN_WEB_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
