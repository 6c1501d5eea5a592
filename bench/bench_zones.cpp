// Many zones: the zone table read at the first check; and 1,000 names in 50
// zones checked by their registries alone on 30 local servers (20 RDAP
// hosts, 10 WHOIS servers) at their default paces, beside the time the
// busiest server's questions take at its pace, self-checks included.
#include "bench_util.h"
#include "checking/check_engine.h"
#include "checking/clock.h"
#include "checking/registries.h"
#include "checking/zone_table.h"
#include "support/fake_desktop.h"
#include "support/fake_source.h"
#include "support/http_server.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using List = CheckEngine::List;

namespace {

bool registered(const QByteArray &name)
{
    return name.startsWith('t') && !name.startsWith("tarvelin-");
}

// The real zones the run uses: their names pass the program's rules; their
// registries are the local stand-ins.
QStringList fiftyZones()
{
    QStringList zones;
    for (const QString &ace : ZoneTable::shared().zones())
        if (ace.size() >= 3 && !ace.startsWith(u".xn--"_s) && zones.size() < 50)
            zones.append(ace);
    return zones;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));

    QElapsedTimer load;
    load.start();
    const qsizetype known = ZoneTable::shared().zones().size();
    std::printf("zone table at the first check (%lld zones): %.1f ms (limit 20 ms)\n", static_cast<long long>(known),
                load.nsecsElapsed() / 1e6);

    FakeDesktop desktop;
    constexpr int kRdapHosts = 20;
    constexpr int kWhoisServers = 10;
    constexpr double kWhoisPerMinute = 120; // published; the default pace is a little under it
    std::vector<std::unique_ptr<TestHttpServer>> rdap;
    std::vector<std::unique_ptr<TestWhoisServer>> whois;
    std::vector<int> asked(kRdapHosts + kWhoisServers, 0);
    for (int i = 0; i < kRdapHosts; ++i)
        rdap.push_back(std::make_unique<TestHttpServer>([&asked, i](const QByteArray &path) {
            ++asked[size_t(i)];
            TestHttpServer::Answer a;
            const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
            if (registered(name)) {
                a.body = "{\"objectClassName\":\"domain\",\"ldhName\":\"" + name + "\"}";
            } else {
                a.status = 404;
                a.body = "{\"errorCode\":404}";
            }
            return a;
        }));
    for (int i = 0; i < kWhoisServers; ++i)
        whois.push_back(std::make_unique<TestWhoisServer>([&asked, i](const QByteArray &query) -> QByteArray {
            ++asked[size_t(kRdapHosts + i)];
            return registered(query) ? "Domain Name: " + query + "\n" : "Nothing found\n";
        }));

    // 35 zones on the RDAP hosts (some hosts with two), 15 on the WHOIS servers.
    const QStringList zones = fiftyZones();
    ZoneTable table;
    std::vector<double> paceOf(kRdapHosts + kWhoisServers, 1.0);
    std::vector<int> serverOf;
    for (qsizetype z = 0; z < zones.size(); ++z) {
        ZoneTable::Zone zone;
        zone.ace = zone.unicode = zones[z];
        zone.knownTaken = {u"taken"_s + zones[z]};
        if (z < 35) {
            const int host = int(z % kRdapHosts);
            zone.rdap = QString::fromLatin1(rdap[size_t(host)]->base()) + u'/' + zones[z].mid(1) + u'/';
            serverOf.push_back(host);
        } else {
            const int server = int((z - 35) % kWhoisServers);
            zone.whois = u"whois%1.test"_s.arg(server);
            serverOf.push_back(kRdapHosts + server);
        }
        table.setZone(zone);
    }
    for (int i = 0; i < kWhoisServers; ++i) {
        ZoneTable::WhoisServer server;
        server.host = u"whois%1.test"_s.arg(i);
        server.perMinute = kWhoisPerMinute;
        server.free = {u"Nothing found"_s};
        server.nameKeys = {u"Domain Name"_s};
        server.nameForms = {u"colon"_s};
        table.setWhoisServer(server);
    }

    QTimer timer;
    timer.setInterval(100);
    TimerClock clock(timer);
    CheckEngine engine(clock);
    QObject::connect(&timer, &QTimer::timeout, &engine, &CheckEngine::tick);
    RegistrySet registries(table, clock, &engine);
    for (int i = 0; i < kWhoisServers; ++i)
        registries.redirectWhois(u"whois%1.test"_s.arg(i), u"127.0.0.1"_s, whois[size_t(i)]->port());
    for (const CheckSource::Info &info : RegistrySet::infos(table, zones))
        for (const QString &zone : info.zones)
            paceOf[size_t(serverOf[size_t(zones.indexOf(zone))])] = info.defaultPerSecond;
    engine.setSourceMaker(&registries);
    CheckSettings settings;
    settings.mode = CheckSettings::RegistryOnly;
    settings.dnsFirst = false;
    engine.setSettings(settings);
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names.append((i % 3 == 0 ? u"taken%1"_s : u"free%1"_s).arg(i) + zones[i % zones.size()]);
    engine.model(List::Candidates)->reset(names);

    QElapsedTimer run;
    run.start();
    engine.press();
    while (engine.running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = run.nsecsElapsed() / 1e9;

    double busiest = 0;
    for (size_t s = 0; s < asked.size(); ++s)
        busiest = std::max(busiest, asked[s] / paceOf[s]);
    const qsizetype decided = engine.names(List::Free).size() + engine.names(List::Taken).size();
    std::printf("1,000 names in 50 zones on 30 servers (%lld decided): %.1f s (limit %.1f s: 1.1 x the busiest "
                "server's %.1f s)\n",
                static_cast<long long>(decided), seconds, 1.1 * busiest, busiest);
    return decided == names.size() ? 0 : 1;
}
