// Registry-only checks: a list of 700 names in seven zones against local
// stand-ins at a hundred questions a second each, beside the bound the
// slowest registry sets; and the same list at the real default paces,
// worked out on a clock that runs without waiting.
#include "checking/check_engine.h"
#include "checking/dns_source.h"
#include "checking/clock.h"
#include "checking/registrar_table.h"
#include "checking/registries.h"
#include "checking/registry_source.h"
#include "common/zones.h"
#include "support/fake_browser.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/dns_server.h"
#include "support/fake_source.h"
#include "support/http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using List = CheckEngine::List;

namespace {

QStringList sevenZones(int keywords)
{
    QStringList names;
    for (int k = 0; k < keywords; ++k)
        for (const QString &zone : Zones::suffixes())
            names.append(u"slovo%1"_s.arg(k) + zone);
    return names;
}

// The registries alone, with or without the DNS before them.
void registryOnly(CheckEngine &engine, bool dnsFirst, const QString &resolver = {})
{
    CheckSettings settings;
    settings.mode = CheckSettings::RegistryOnly;
    settings.dnsFirst = dnsFirst;
    settings.resolver = resolver;
    engine.setSettings(settings);
}

CheckSource::Info fast(const QString &id, const QStringList &zones)
{
    CheckSource::Info info = FakeSource::info(id, zones);
    info.publishedPerSecond = info.defaultPerSecond = 100;
    return info;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeDesktop desktop;
    const QStringList names = sevenZones(100);

    {
        TestHttpServer rdap([](const QByteArray &) {
            TestHttpServer::Answer a;
            a.status = 404;
            a.body = "{\"errorCode\":404}";
            return a;
        });
        TestWhoisServer whois([](const QByteArray &) -> QByteArray { return "No entries found\n"; });
        const QString base = QString::fromLatin1(rdap.base());
        QTimer ticks;
        TimerClock clock(ticks);
        QObject owner;
        const QList<CheckSource *> sources{
            new RdapSource(fast(u"com"_s, {u".com"_s, u".net"_s}),
                           {{u".com"_s, base + u"/com/"_s}, {u".net"_s, base + u"/net/"_s}}, clock, &owner),
            new RdapSource(fast(u"org"_s, {u".org"_s}), {{u".org"_s, base + u"/org/"_s}}, clock, &owner),
            new RdapSource(fast(u"info"_s, {u".info"_s}), {{u".info"_s, base + u"/info/"_s}}, clock, &owner),
            new RdapSource(fast(u"biz"_s, {u".biz"_s}), {{u".biz"_s, base + u"/biz/"_s}}, clock, &owner),
            new WhoisSource(fast(u"ru"_s, {u".ru"_s, u".su"_s}), u"127.0.0.1"_s, whois.port(), clock, &owner)};
        CheckEngine engine(clock);
        engine.setSources(sources);
        registryOnly(engine, false);
        engine.model(List::Candidates)->reset(names);
        QElapsedTimer timer;
        timer.start();
        engine.press();
        while (engine.running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (engine.names(List::Free).size() != names.size())
            std::abort();
        // The slowest registry holds 200 names (com and net, or ru and su) at 100 a second.
        const double bound = 200 / 100.0;
        std::printf("registry-only run of 700 names, seven zones, 100 a second each: %.2f s, %.2fx the "
                    "slowest registry's %.2f s (limit 1.10x)\n",
                    seconds, seconds / bound, bound);
    }

    // The real default paces on a clock that does not wait, self-checks and all.
    {
        FakeClock clock;
        QObject owner;
        QList<CheckSource *> stand;
        for (const CheckSource::Info &info : Registries::infos()) {
            const QString known = info.knownTaken;
            stand.append(new FakeSource(CheckSource::Role::Registry, info, clock, [known](const QString &name) {
                return Answer{name == known ? Answer::Taken : Answer::Free, {}};
            }, &owner));
        }
        CheckEngine engine(clock);
        engine.setSources(stand);
        registryOnly(engine, false);
        engine.model(List::Candidates)->reset(names);
        const qint64 start = clock.now();
        engine.press();
        while (engine.running()) {
            clock.advance(100);
            engine.tick();
        }
        if (engine.names(List::Free).size() != names.size())
            std::abort();
        const double hours = (clock.now() - start) / 3.6e6;
        std::printf("the same 700 names at the default paces (RDAP 2 a second, WHOIS 25 a minute): %.3f h, "
                    "beside %.3f h at one page every 1.8 s\n",
                    hours, 700 * 1.8 / 3600);
    }
    // The DNS first: 500 of the 700 names delegated, a local DNS server
    // answering; the registries at their default paces, as fakes on a clock
    // that does not wait. The DNS runs in real time, the registries' part is
    // reckoned on their clock, and the run is the sum of the two.
    {
        TestDnsServer server;
        if (!server.isListening()) {
            std::printf("DNS first: skipped (a DNS server needs port 53, which only root may take)\n");
            return 0;
        }
        for (int i = 0; i < 500; ++i)
            server.delegated.insert(names.at(i).toLatin1());
        server.delegated.insert("yandex.ru");
        const QStringList rest = names.mid(500);

        // The registries at their own paces, with their self-checks.
        auto registries = [](FakeClock &clock, QObject *owner) {
            QList<CheckSource *> stand;
            for (const CheckSource::Info &info : Registries::infos()) {
                const QString known = info.knownTaken;
                stand.append(new FakeSource(CheckSource::Role::Registry, info, clock, [known](const QString &name) {
                    return Answer{name == known ? Answer::Taken : Answer::Free, {}};
                }, owner));
            }
            return stand;
        };
        auto runOn = [](CheckEngine &engine, FakeClock &clock) {
            const qint64 start = clock.now();
            while (engine.running()) {
                clock.advance(100);
                engine.tick();
            }
            return (clock.now() - start) / 1000.0;
        };

        // The registries alone, for the 200 names the DNS leaves them.
        double alone = 0;
        {
            FakeClock clock;
            QObject owner;
            CheckEngine engine(clock);
            engine.setSources(registries(clock, &owner));
            registryOnly(engine, false);
            engine.model(List::Candidates)->reset(rest);
            engine.press();
            alone = runOn(engine, clock);
        }

        FakeClock clock;
        QTimer ticks;
        TimerClock dnsClock(ticks);
        QObject owner;
        auto *dns = new DnsSource(dnsClock, &owner);
        CheckEngine engine(clock);
        engine.setSources(QList<CheckSource *>{dns} + registries(clock, &owner));
        registryOnly(engine, true, server.address());
        engine.model(List::Candidates)->reset(names);
        QElapsedTimer timer;
        timer.start();
        engine.press();
        while (engine.names(List::Taken).size() < 500 && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const double delegated = timer.nsecsElapsed() / 1e9;
        while (dns->busy() && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const double dnsPart = timer.nsecsElapsed() / 1e9;
        const double registryPart = runOn(engine, clock);
        if (engine.names(List::Taken).size() != 500 || engine.names(List::Free).size() != 200)
            std::abort();
        std::printf("DNS first, 700 names in seven zones, 500 delegated: the 500 settled in %.2f s (limit 2 s)\n",
                    delegated);
        std::printf("DNS first, the whole run: %.1f s, %.3fx the registries alone for the other 200 (%.1f s) "
                    "(limit 1.10x)\n",
                    dnsPart + registryPart, (dnsPart + registryPart) / alone, alone);
    }
    return 0;
}
