// Registry-only checks: a list of 700 names in seven zones against local
// stand-ins at a hundred questions a second each, beside the bound the
// slowest registry sets; and the same list at the real default paces,
// worked out on a clock that runs without waiting.
#include "checking/check_engine.h"
#include "checking/clock.h"
#include "checking/registrar_table.h"
#include "checking/registries.h"
#include "checking/registry_source.h"
#include "common/zones.h"
#include "support/fake_browser.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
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
        CheckSettings settings;
        settings.mode = CheckSettings::RegistryOnly;
        settings.dnsFirst = false;
        engine.setSettings(settings);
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
        CheckSettings settings;
        settings.mode = CheckSettings::RegistryOnly;
        settings.dnsFirst = false;
        engine.setSettings(settings);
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
    return 0;
}
