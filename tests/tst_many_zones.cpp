// Names in many zones at once: each zone's registry asked at its own host
// and pace, side by side; zones whose registry the program can't read, or
// that have none, left with their reason; the registrar pages kept to the
// zones they serve.
#include "checking/check_engine.h"
#include "checking/domain_name.h"
#include "checking/registries.h"
#include "checking/zone_table.h"
#include "report/report_page.h"
#include "checking/page_source.h"
#include "checking/registrar_table.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/fake_source.h"
#include "support/http_server.h"
#include "support/program_folder.h"

#include <QDateTime>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using List = CheckEngine::List;

namespace {

// Registered: names starting with "t", but never the free name a proof draws.
bool registered(const QByteArray &name)
{
    return name.startsWith('t') && !name.startsWith("tarvelin-");
}

const QByteArray kNotFound = "{\"errorCode\":404,\"title\":\"Not Found\"}";

// A local RDAP host that notes when each question came.
struct RdapHost
{
    QList<qint64> times;
    TestHttpServer server{[this](const QByteArray &path) {
        times.append(QDateTime::currentMSecsSinceEpoch());
        TestHttpServer::Answer a;
        a.contentType = "application/rdap+json";
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        if (registered(name)) {
            a.body = "{\"objectClassName\":\"domain\",\"ldhName\":\"" + name + "\"}";
        } else {
            a.status = 404;
            a.body = kNotFound;
        }
        return a;
    }};
    QString base(const QString &zone) const
    {
        return QString::fromLatin1(server.base()) + u'/' + zone.mid(1) + u'/';
    }
};

ZoneTable::Zone zone(const QString &ace, const QString &rdap, const QString &whois)
{
    ZoneTable::Zone z;
    z.ace = z.unicode = ace;
    z.rdap = rdap;
    z.whois = whois;
    z.knownTaken = {u"taken"_s + ace};
    return z;
}

// Questions a host got closer together than its pace allows. Each question
// is reserved at its pace and sent a moment later, which a busy machine
// stretches; a host asked by two paces at once would see them side by side.
QString paceBroken(QList<qint64> times, double perSecond)
{
    std::sort(times.begin(), times.end());
    const qint64 interval = qint64(1000 / perSecond);
    for (qsizetype i = 1; i < times.size(); ++i)
        if (times[i] - times[i - 1] < interval / 2)
            return u"%1 ms apart at a pace of %2 ms"_s.arg(times[i] - times[i - 1]).arg(interval);
    if (times.size() > 1 && times.last() - times.first() < (times.size() - 1) * interval * 9 / 10)
        return u"%1 questions in %2 ms"_s.arg(times.size()).arg(times.last() - times.first());
    return {};
}

} // namespace

class TestManyZones : public QObject
{
    Q_OBJECT

    static int mode()
    {
        return QTest::currentDataTag() == QByteArray("page only") ? int(CheckSettings::PageOnly)
                                                                  : int(CheckSettings::PageAndRegistry);
    }

private slots:
    void aRunOverManyZonesKeepsEachHostsPace()
    {
        ProgramFolder folder({u"temp"_s});
        FakeDesktop desktop;
        RdapHost first, second;
        QList<qint64> whoisTimes;
        TestWhoisServer whois([&whoisTimes](const QByteArray &query) -> QByteArray {
            whoisTimes.append(QDateTime::currentMSecsSinceEpoch());
            return registered(query) ? "Domain Name: " + query.toUpper() + "\nStatus: ok\n"
                                     : "% Nothing found for " + query + "\n";
        });
        ZoneTable table;
        for (const QString &ace : {u".io"_s, u".dev"_s})
            table.setZone(zone(ace, first.base(ace), {}));
        table.setZone(zone(u".app"_s, second.base(u".app"_s), {}));
        for (const QString &ace : {u".kz"_s, u".by"_s})
            table.setZone(zone(ace, {}, u"whois.c.test"_s));
        table.setZone(zone(u".ua"_s, {}, u"whois.unknown.test"_s)); // replies the table does not know
        table.setZone(zone(u".uz"_s, {}, {}));                      // no service at all
        ZoneTable::WhoisServer server;
        server.host = u"whois.c.test"_s;
        server.perMinute = 120;
        server.free = {u"Nothing found"_s};
        server.nameKeys = {u"Domain Name"_s};
        server.nameForms = {u"colon"_s};
        table.setWhoisServer(server);

        QTimer timer;
        timer.setInterval(50);
        TimerClock clock(timer);
        CheckEngine engine(clock);
        QObject::connect(&timer, &QTimer::timeout, &engine, &CheckEngine::tick);
        RegistrySet registries(table, clock, &engine);
        registries.redirectWhois(u"whois.c.test"_s, u"127.0.0.1"_s, whois.port());
        engine.setSourceMaker(&registries);
        CheckSettings settings;
        settings.mode = CheckSettings::RegistryOnly;
        settings.dnsFirst = false;
        engine.setSettings(settings);
        // Names of every zone, by the zone table of this test.
        const QStringList names{u"t1.io"_s, u"f1.io"_s, u"f2.dev"_s, u"t2.app"_s, u"f3.app"_s, u"t3.kz"_s,
                                u"f4.kz"_s, u"f5.by"_s, u"f6.ua"_s, u"f7.uz"_s};
        engine.model(List::Candidates)->reset(names);
        // Real zones, so the engine takes the names; their registries are this test's.
        engine.press();
        QTRY_VERIFY_WITH_TIMEOUT(!engine.running(), 60000);

        QStringList free = engine.names(List::Free), taken = engine.names(List::Taken);
        free.sort();
        taken.sort();
        QCOMPARE(free, (QStringList{u"f1.io"_s, u"f2.dev"_s, u"f3.app"_s, u"f4.kz"_s, u"f5.by"_s}));
        QCOMPARE(taken, (QStringList{u"t1.io"_s, u"t2.app"_s, u"t3.kz"_s}));
        QCOMPARE(engine.names(List::Candidates), (QStringList{u"f6.ua"_s, u"f7.uz"_s}));
        QVERIFY(engine.model(List::Candidates)->tip(u"f6.ua"_s).contains(u"реестр зоны не поддерживается"_s));
        QVERIFY(engine.model(List::Candidates)->tip(u"f7.uz"_s).contains(u"нет службы RDAP или WHOIS"_s));
        // One source a host: .aa and .ab share the first host's pace, each
        // zone proving itself first (a registered name, then a free one).
        QVERIFY(first.times.size() >= 3 + 2 * 2);
        QVERIFY(second.times.size() >= 2 + 2);
        QVERIFY(whoisTimes.size() >= 3 + 2 * 2);
        for (const auto &[times, pace] : {std::pair{first.times, 1.0}, std::pair{second.times, 1.0},
                                          std::pair{whoisTimes, 100.0 / 60}}) {
            const QString broken = paceBroken(times, pace);
            QVERIFY2(broken.isEmpty(), qPrintable(broken));
        }
    }

    void zonesNoRegistrarPageServes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("page and registry") << int(CheckSettings::PageAndRegistry);
        QTest::newRow("page only") << int(CheckSettings::PageOnly);
    }
    void zonesNoRegistrarPageServes()
    {
        ProgramFolder folder({u"temp"_s});
        FakeDesktop desktop;
        FakeClock clock;
        CheckEngine engine(clock);
        // The page calls everything free, so only the registry can tell.
        // A registrar's row as the program makes it, with a page that answers at once.
        CheckSource::Info pageInfo = PageSource::infoFor(RegistrarTable::builtInRows().constFirst());
        pageInfo.knownTaken.clear();
        pageInfo.publishedPerSecond = pageInfo.defaultPerSecond = 0;
        auto *page = new FakeSource(CheckSource::Role::Page, pageInfo, clock,
                                    [](const QString &) { return Answer{Answer::Free, u"свободно"_s}; }, &engine);
        auto *registry = new FakeSource(CheckSource::Role::Registry, FakeSource::info(u"reg"_s), clock,
                                        [](const QString &name) {
                                            return registered(name.toLatin1()) ? Answer{Answer::Taken, u"занят"_s}
                                                                               : Answer{Answer::Free, u"свободен"_s};
                                        }, &engine);
        engine.setSources({page, registry});
        CheckSettings settings;
        settings.mode = CheckSettings::Mode(mode());
        settings.dnsFirst = false;
        engine.setSettings(settings);
        engine.model(List::Candidates)->reset({u"free.io"_s, u"taken.io"_s, u"free.ru"_s});
        QStringList labels;
        connect(&engine, &CheckEngine::labelChanged, this, [&] { labels.append(engine.label()); });
        engine.press();
        for (int i = 0; i < 100 && engine.running(); ++i) {
            clock.advance(1000);
            engine.tick();
        }
        QVERIFY(!engine.running());
        QVERIFY(!page->asked.contains(u"free.io"_s));
        QVERIFY(!page->asked.contains(u"taken.io"_s));
        if (mode() == CheckSettings::PageOnly) {
            QCOMPARE(engine.names(List::Free), QStringList{u"free.ru"_s});
            QCOMPARE(engine.names(List::Candidates), (QStringList{u"free.io"_s, u"taken.io"_s}));
            QVERIFY(engine.model(List::Candidates)->tip(u"free.io"_s).contains(u"страницы регистраторов не обслуживают зону .io"_s));
            QVERIFY(registry->asked.isEmpty());
        } else {
            QStringList free = engine.names(List::Free);
            free.sort();
            QCOMPARE(free, (QStringList{u"free.io"_s, u"free.ru"_s}));
            QCOMPARE(engine.names(List::Taken), QStringList{u"taken.io"_s});
            QVERIFY(labels.join(u'\n').contains(u"Зоны вне списка регистратора проверяются только по реестру"_s));
        }
    }

    // A free name of a zone no registrar row serves leads to its registry;
    // a taken one to its record there; neither to a third party.
    void theReportLinksZonesNoRowServes()
    {
        ReportPage::Input in;
        in.freeOnly = false;
        in.free = {u"free.online"_s, u"free.kz"_s, u"free.ru"_s};
        in.taken = {u"taken.online"_s, u"taken.kz"_s};
        const QString page = QString::fromLatin1(ReportPage::build(in, RegistrarTable::shared()));
        const QString online = ZoneTable::shared().zone(u".online"_s)->rdap;
        QVERIFY(page.contains(u"https://nic.online/"_s));
        QVERIFY(page.contains(online + u"domain/taken.online"_s));
        QVERIFY(page.contains(u"https://www.iana.org/domains/root/db/kz.html"_s));
        // The seven zones keep the registrar row's links.
        QVERIFY(page.contains(RegistrarTable::shared().registrationUrl(u"free.ru"_s)));
        for (const QString &name : {u"free.online"_s, u"taken.kz"_s, u"free.kz"_s})
            QCOMPARE(page.count(name), 4); // its cell, the archive, the counter and the rating check: never the registry's link
    }
};

QTEST_MAIN(TestManyZones)
#include "tst_many_zones.moc"
