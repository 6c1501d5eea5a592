// Taken names' dates cost the verdicts nothing: a run of 1,000 names, 800
// of them delegated, the DNS first and the registry at its pace, timed to
// its last verdict with the setting on and off. With it on, the 800 names
// the DNS settled are asked of the registry behind the 200 deciding questions.
#include "bench_util.h"
#include "checking/check_engine.h"
#include "checking/clock.h"
#include "checking/dns_source.h"
#include "checking/registry_source.h"
#include "checking/source_record.h"
#include "support/dns_server.h"
#include "support/fake_desktop.h"
#include "support/http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using List = CheckEngine::List;

namespace {

constexpr double kPerSecond = 20; // the registry's pace here: 200 deciding questions take 10 s

// Seconds from the start to the run's last verdict; the questions about
// dates still out are dropped with the engine.
double deciding(bool askDates, const QStringList &names, const TestDnsServer &dns, const QByteArray &rdapBase,
                int *decided, int *datesLeft)
{
    QTimer timer;
    timer.setInterval(100);
    TimerClock clock(timer);
    CheckEngine engine(clock);
    QObject::connect(&timer, &QTimer::timeout, &engine, &CheckEngine::tick);
    auto *dnsSource = new DnsSource(clock, &engine);
    dnsSource->setRecord(&SourceRecord::shared());
    CheckSource::Info info;
    info.id = u"bench-rdap"_s;
    info.title = u"RDAP"_s;
    info.zones = {u".com"_s};
    info.publishedPerSecond = info.defaultPerSecond = kPerSecond;
    info.knownTaken = {u"t-known.com"_s};
    info.paceHost = u"bench-rdap"_s;
    info.holdsFree = true;
    auto *rdap = new RdapSource(info, {{u".com"_s, QString::fromLatin1(rdapBase) + u'/'}}, clock, &engine);
    rdap->setRecord(&SourceRecord::shared());
    engine.setSources({dnsSource, rdap});
    CheckSettings settings;
    settings.mode = CheckSettings::RegistryOnly;
    settings.dnsFirst = true;
    settings.resolver = dns.address();
    settings.askDates = askDates;
    engine.setSettings(settings);
    engine.model(List::Candidates)->reset(names);
    QElapsedTimer run;
    run.start();
    engine.press();
    while (engine.running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = run.nsecsElapsed() / 1e9;
    *decided = int(engine.names(List::Free).size() + engine.names(List::Taken).size());
    if (*decided != names.size() && !engine.names(List::Candidates).isEmpty())
        std::printf("left undecided: %s\n", qPrintable(engine.model(List::Candidates)->tip(engine.names(List::Candidates).first())));
    *datesLeft = engine.datesLeft();
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    FakeDesktop desktop;

    TestDnsServer dns;
    if (!dns.isListening()) {
        std::printf("1,000 names, 800 delegated, deciding part with dates asked: FAILED (no local DNS server: "
                    "port 53 needs root)\n");
        return 1;
    }
    QStringList names;
    dns.delegated.insert("yandex.ru");
    for (int i = 0; i < 1000; ++i) {
        names.append((i % 5 == 0 ? u"f%1.com"_s : u"t%1.com"_s).arg(i));
        if (i % 5 != 0)
            dns.delegated.insert(names.last().toLatin1());
    }
    TestHttpServer rdap([](const QByteArray &path) {
        TestHttpServer::Answer a;
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        a.contentType = "application/rdap+json";
        if (name.startsWith('t') && !name.startsWith("tarvelin-")) {
            a.body = "{\"objectClassName\":\"domain\",\"ldhName\":\"" + name
                     + "\",\"status\":[\"active\"],\"events\":[{\"eventAction\":\"expiration\","
                       "\"eventDate\":\"2030-01-01T00:00:00Z\"}]}";
        } else {
            a.status = 404;
            a.body = "{\"errorCode\":404}";
        }
        return a;
    });

    // Off and on in turn, twice, the better of each.
    double off = 1e9, on = 1e9;
    int decided = 0, left = 0, leftOn = 0;
    bool whole = true;
    for (int round = 0; round < 2; ++round) {
        off = std::min(off, deciding(false, names, dns, rdap.base(), &decided, &left));
        whole = whole && decided == names.size();
        on = std::min(on, deciding(true, names, dns, rdap.base(), &decided, &leftOn));
        whole = whole && decided == names.size();
    }
    std::printf("1,000 names, 800 delegated, deciding part with the setting off: %.2f s\n", off);
    std::printf("1,000 names, 800 delegated, deciding part with taken names' dates asked (%d still out at its end): "
                "%.2f s (limit %.2f s: 1.05 x off)%s\n",
                leftOn, on, 1.05 * off, whole ? "" : " FAILED: not every name decided");
    return whole && on <= 1.05 * off ? 0 : 1;
}
