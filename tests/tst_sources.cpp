// What keeps a source honest: each zone proves itself, a registry's "not
// registered" waits for a proof made after it, refusals wait like pauses,
// and every copy of the program keeps one pace per host and shares proofs.
#include "checking/check_engine.h"
#include "checking/source_record.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/fake_source.h"
#include "support/program_folder.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using List = CheckEngine::List;
using Role = CheckSource::Role;
using Kind = Answer::Kind;

namespace {

// A registry of two zones, each proving itself on its own names, whose
// "not registered" waits for a proof, as the program's registries do.
CheckSource::Info twoZones()
{
    CheckSource::Info info = FakeSource::info(u"reg"_s, {u".com"_s, u".net"_s});
    info.knownTakenByZone = {{u".com"_s, {u"known.com"_s}}, {u".net"_s, {u"known.net"_s}}};
    info.holdsFree = true;
    return info;
}

bool drawn(const QString &name)
{
    return name.startsWith(u"tarvelin-"_s);
}

} // namespace

class TestSources : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    FakeDesktop *desktop = nullptr;
    FakeClock *clock = nullptr;
    CheckEngine *engine = nullptr;

    void run(const QList<CheckSource *> &sources, const QStringList &names)
    {
        engine->setSources(sources);
        CheckSettings settings;
        settings.mode = CheckSettings::RegistryOnly;
        settings.dnsFirst = false;
        engine->setSettings(settings);
        engine->model(List::Candidates)->reset(names);
        engine->press();
    }
    QStringList sorted(List list) const
    {
        QStringList names = engine->names(list);
        names.sort();
        return names;
    }

private slots:
    void init()
    {
        folder = new ProgramFolder({u"temp"_s});
        desktop = new FakeDesktop;
        clock = new FakeClock;
        engine = new CheckEngine(*clock);
        tellUser(*engine);
    }
    void cleanup()
    {
        delete engine;
        delete clock;
        delete desktop;
        delete folder;
    }

    // One host, two zones, one base wrong: that zone is out with its reason,
    // the other goes on.
    void eachZoneProvesItself()
    {
        FakeSource reg(Role::Registry, twoZones(), *clock, [](const QString &name) {
            if (name.endsWith(u".net"_s))
                return Answer{Kind::Free, u"404"_s}; // a wrong base: "not found" to anything
            const bool taken = name.startsWith(u"known"_s) || (name.startsWith(u't') && !drawn(name));
            return Answer{taken ? Kind::Taken : Kind::Free, {}};
        });
        run({&reg}, {u"a.com"_s, u"b.net"_s, u"t.com"_s});
        clock->advance(1000);
        QCOMPARE(sorted(List::Free), QStringList{u"a.com"_s});
        QCOMPARE(sorted(List::Taken), QStringList{u"t.com"_s});
        QCOMPARE(engine->names(List::Candidates), QStringList{u"b.net"_s});
        QVERIFY(reg.inService());
        QVERIFY(reg.inServiceFor(u"x.com"_s));
        QVERIFY(!reg.inServiceFor(u"x.net"_s));
        QVERIFY2(reg.outReasonFor(u"x.net"_s).contains(u"known.net"_s), qPrintable(reg.outReasonFor(u"x.net"_s)));
        QVERIFY(engine->model(List::Candidates)->tip(u"b.net"_s).contains(u"самопроверку"_s));
        QVERIFY(!reg.asked.contains(u"b.net"_s)); // never asked once the zone failed
        QVERIFY(reg.asked.contains(u"known.com"_s) && reg.asked.contains(u"known.net"_s));
    }

    // A zone that goes out in mid-run is said in the label at once, and the
    // run's summary names it, a reason a line, with the names left undecided.
    void aSourceGoingOutIsSaidAtOnce()
    {
        FakeSource reg(Role::Registry, twoZones(), *clock, [](const QString &name) {
            return Answer{name == u"known.com"_s ? Kind::Taken : Kind::Free, {}}; // .net's proof fails
        });
        CheckSource::Info slowInfo = FakeSource::info(u"slow"_s, {u".org"_s});
        FakeSource slow(Role::Registry, slowInfo, *clock, {});
        run({&reg, &slow}, {u"a.net"_s, u"b.org"_s});
        QVERIFY(engine->running()); // b.org waits for its answer
        QVERIFY2(engine->label().contains(u"не прошёл самопроверку"_s), qPrintable(engine->label()));
        QVERIFY(slow.answer({Kind::Taken, {}}));
        QCOMPARE(desktop->messages.size(), 1);
        const QStringList lines = desktop->messages.first().text.split(u'\n');
        QCOMPARE(lines.first(), u"Подбор завершён: свободно 0, занято 1, с ошибкой 0, не решено 1."_s);
        QVERIFY(lines.at(1).contains(u"known.net"_s));
        QCOMPARE(lines.last(), u"Остались в «Вариантах»: a.net"_s);
    }

    void aLapsedKnownNameGivesWayToTheNext()
    {
        CheckSource::Info info = twoZones();
        info.knownTakenByZone[u".com"_s] = {u"lapsed.com"_s, u"known.com"_s};
        FakeSource reg(Role::Registry, info, *clock, [](const QString &name) {
            return Answer{name == u"known.com"_s || name == u"known.net"_s ? Kind::Taken : Kind::Free, {}};
        });
        run({&reg}, {u"a.com"_s});
        clock->advance(1000);
        QCOMPARE(engine->names(List::Free), QStringList{u"a.com"_s});
        QCOMPARE(reg.asked.mid(0, 2), (QStringList{u"lapsed.com"_s, u"known.com"_s}));
    }

    // A registry that proved itself, then answers "not found" to everything
    // (a failover, a proxy): nothing it said since its last proof frees a name.
    void notRegisteredWaitsForAProofMadeAfterIt_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<bool>("stillHonest");
        QTest::newRow("twenty answers, then the proof; honest") << 25 << true;
        QTest::newRow("twenty answers, then the proof; gone bad") << 25 << false;
        QTest::newRow("the end of the run; honest") << 3 << true;
        QTest::newRow("the end of the run; gone bad") << 3 << false;
    }
    void notRegisteredWaitsForAProofMadeAfterIt()
    {
        QFETCH(int, names);
        QFETCH(bool, stillHonest);
        bool bad = false;
        FakeSource reg(Role::Registry, twoZones(), *clock, {});
        QStringList list;
        for (int i = 0; i < names; ++i)
            list << u"n%1.com"_s.arg(i);
        run({&reg}, list);
        // It proves itself honestly first.
        QVERIFY(reg.answer({Kind::Taken, {}}, u"known.com"_s));
        QVERIFY(reg.answer({Kind::Free, {}}));
        bad = !stillHonest;
        int answered = 0;
        while (!reg.pending.isEmpty() && !reg.pending.first().name.startsWith(u"known"_s)
               && !drawn(reg.pending.first().name)) {
            QVERIFY(reg.answer({Kind::Free, {}}));
            ++answered;
            QVERIFY2(engine->names(List::Free).isEmpty(), "no free name before a proof made after it");
        }
        QCOMPARE(answered, std::min(names, CheckSource::kHeldAnswers));
        // The proof again: the registered name, then the drawn one.
        QCOMPARE(reg.pending.first().name, u"known.com"_s);
        QVERIFY(reg.answer({bad ? Kind::Free : Kind::Taken, {}}));
        if (!bad) {
            QVERIFY(drawn(reg.pending.first().name));
            QVERIFY(reg.answer({Kind::Free, {}}));
            QCOMPARE(engine->names(List::Free).size(), answered);
            return;
        }
        // The proof fails: the held names stay candidates with the reason,
        // and the zone is out for the rest of the run.
        QCOMPARE(engine->names(List::Free), QStringList());
        QCOMPARE(engine->names(List::Candidates).size(), names);
        QVERIFY(engine->model(List::Candidates)->tip(u"n0.com"_s).contains(u"самопроверку"_s));
        QVERIFY(!reg.inServiceFor(u"n0.com"_s));
        QVERIFY(!engine->running());
    }

    void aHeldAnswerWaitsFiveMinutesAtMost()
    {
        CheckSource::Info info = twoZones();
        info.maxInFlight = 2;
        info.deadlineMs = 2 * CheckSource::kHoldMs;
        FakeSource reg(Role::Registry, info, *clock, {});
        run({&reg}, {u"a.com"_s, u"b.com"_s});
        QVERIFY(reg.answer({Kind::Taken, {}}));
        QVERIFY(reg.answer({Kind::Free, {}}));
        QVERIFY(reg.answer({Kind::Free, {}}, u"a.com"_s));
        // b.com's answer is slow to come: a.com waits, five minutes at most.
        clock->advance(CheckSource::kHoldMs - 1);
        QVERIFY(engine->names(List::Free).isEmpty());
        clock->advance(1);
        QCOMPARE(reg.pending.last().name, u"known.com"_s);
        QVERIFY(reg.answer({Kind::Taken, {}}, u"known.com"_s));
        QVERIFY(reg.answer({Kind::Free, {}}, reg.knownFree(u".com"_s)));
        QCOMPARE(engine->names(List::Free), QStringList{u"a.com"_s});
    }

    void refusalsWaitLikePausesBeforeTheHostGoesOut()
    {
        FakeSource reg(Role::Registry, FakeSource::info(u"reg"_s), *clock, {});
        run({&reg}, {u"odd.com"_s, u"a.com"_s, u"b.com"_s});
        // One odd name refused again and again: it waits behind the others,
        // gets no answer in the end, and the host stays.
        QVERIFY(reg.answer({Kind::Refused, u"HTTP 403"_s}, u"odd.com"_s));
        QCOMPARE(reg.pauseLeft(), 0);
        QVERIFY(reg.answer({Kind::Taken, {}}, u"a.com"_s));
        QVERIFY(reg.answer({Kind::Taken, {}}, u"b.com"_s));
        for (int i = 0; i < 20 && engine->running(); ++i) {
            QVERIFY(reg.answer({Kind::Refused, u"HTTP 403"_s}, u"odd.com"_s));
            clock->advance(reg.pauseLeft());
        }
        QVERIFY(reg.inService());
        QVERIFY(!engine->running());
        QCOMPARE(engine->names(List::Candidates), QStringList{u"odd.com"_s});
        QVERIFY(engine->model(List::Candidates)->tip(u"odd.com"_s).contains(u"HTTP 403"_s));
        QCOMPARE(engine->names(List::Taken).size(), 2);
        // Refusals of one name after another: a pause, then the host is out.
        engine->model(List::Candidates)->reset({u"c.com"_s, u"d.com"_s, u"e.com"_s});
        engine->press();
        QVERIFY(reg.answer({Kind::Refused, u"HTTP 403"_s}, u"c.com"_s));
        QVERIFY(reg.answer({Kind::Refused, u"HTTP 403"_s}, u"d.com"_s));
        QVERIFY(reg.pauseLeft() > 0);
        clock->advance(reg.pauseLeft());
        QVERIFY(reg.answer({Kind::Refused, u"HTTP 403"_s}, u"e.com"_s));
        QVERIFY(!reg.inService());
        QVERIFY(reg.outReason().contains(u"отказал"_s));
    }

    // Two copies of the program, each with its own source for one host and
    // the one record between them: their questions keep the host's pace together.
    void copiesKeepOneHostsPaceTogether()
    {
        QTemporaryDir cache;
        SourceRecord one(cache.filePath(u"sources.json"_s));
        SourceRecord other(cache.filePath(u"sources.json"_s));
        QTimer timer;
        TimerClock realClock(timer);
        QList<qint64> times;
        auto makeSource = [&](SourceRecord &record) {
            CheckSource::Info info = FakeSource::info(u"reg"_s);
            info.publishedPerSecond = info.defaultPerSecond = 5; // 200 ms apart
            info.paceHost = u"rdap:host.test"_s;
            auto *source = new FakeSource(Role::Registry, info, realClock, [&](const QString &) {
                times.append(QDateTime::currentMSecsSinceEpoch());
                return Answer{Kind::Taken, {}};
            }, this);
            source->setRecord(&record);
            source->begin();
            return source;
        };
        FakeSource *a = makeSource(one);
        FakeSource *b = makeSource(other);
        for (int i = 0; i < 4; ++i) {
            a->ask(quint64(1 + i), u"a%1.com"_s.arg(i));
            b->ask(quint64(10 + i), u"b%1.com"_s.arg(i));
        }
        QTRY_COMPARE_WITH_TIMEOUT(times.size(), 8, 10000);
        std::sort(times.begin(), times.end());
        // Each question is taken as asked when its turn is reserved and goes
        // out a moment later, a moment that a busy machine stretches; copies
        // with a pace each would ask side by side, 0 ms apart.
        for (qsizetype i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] >= 100, qPrintable(u"%1 ms apart"_s.arg(times[i] - times[i - 1])));
        QVERIFY2(times.last() - times.first() >= 7 * 190, qPrintable(u"%1 ms for 8"_s.arg(times.last() - times.first())));
        delete a;
        delete b;
    }

    // How each zone's last proof ended, kept for --list-zones long after the
    // proof itself stops counting; one from the future is none.
    void theLastProofOfAZoneIsKept()
    {
        QTemporaryDir cache;
        SourceRecord record(cache.filePath(u"sources.json"_s));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        record.proved(u"k1"_s, now - SourceRecord::kProofHoldsMs - 1000, u"rdap-a"_s, u".io"_s);
        record.failed(u"whois-b"_s, u".kz"_s, now);
        record.failed(u"whois-b"_s, u".by"_s, now + 60000);
        const QHash<QString, SourceRecord::Outcome> outcomes = SourceRecord(cache.filePath(u"sources.json"_s)).outcomes(now);
        QVERIFY(outcomes.value(u"rdap-a|.io"_s).passed);
        QVERIFY(outcomes.value(u"rdap-a|.io"_s).at > 0);
        QVERIFY(!outcomes.value(u"whois-b|.kz"_s).passed);
        QCOMPARE(outcomes.value(u"whois-b|.kz"_s).at, now);
        QVERIFY(!outcomes.contains(u"whois-b|.by"_s));
    }

    void aProofHoldsForAnotherCopyAWhile()
    {
        QTemporaryDir cache;
        SourceRecord record(cache.filePath(u"sources.json"_s));
        auto proofs = [&](const QString &address) {
            CheckSource::Info info = twoZones();
            info.address = address;
            FakeSource reg(Role::Registry, info, *clock, [](const QString &name) {
                return Answer{drawn(name) ? Kind::Free : Kind::Taken, {}};
            });
            reg.setRecord(&record);
            reg.begin();
            reg.ask(1, u"a.com"_s);
            int asked = 0;
            for (const QString &name : std::as_const(reg.asked))
                asked += name.startsWith(u"known"_s) || drawn(name);
            return asked;
        };
        QCOMPARE(proofs(u"fake://one"_s), 2);
        QCOMPARE(proofs(u"fake://one"_s), 0);   // proved a moment ago by the copy before
        QCOMPARE(proofs(u"fake://other"_s), 2); // another address proves itself
    }

    // A run over: the questions that decided something go, answered or not,
    // held or waiting to be asked again; a question about dates goes on.
    void aRunsEndLeavesOnlyTheDatesQuestions()
    {
        CheckSource::Info info = twoZones();
        info.maxInFlight = 2;
        FakeSource reg(Role::Registry, info, *clock, {});
        QList<quint64> heard;
        connect(&reg, &CheckSource::answered, this, [&heard](quint64 id) { heard.append(id); });
        const auto rule = [](const QString &name) {
            if (name == u"ref.com"_s)
                return Answer{Kind::Refused, u"HTTP 403"_s};
            return Answer{drawn(name) || name == u"held.com"_s ? Kind::Free : Kind::Taken, {}};
        };
        reg.begin();
        reg.ask(1, u"ref.com"_s);
        reg.ask(2, u"held.com"_s);
        reg.ask(3, u"date.com"_s, true);
        reg.ask(4, u"queued.net"_s);
        // Answered as they come until the question about dates is out.
        while (!reg.pending.isEmpty() && !reg.asked.contains(u"date.com"_s)) {
            const QString name = reg.pending.first().name;
            QVERIFY(reg.answer(rule(name), name));
        }
        // ref.com refused once and to be asked again, held.com's "not
        // registered" held for a proof, queued.net under way.
        QVERIFY(heard.isEmpty());
        reg.abortAllButLater();
        const qsizetype before = reg.asked.size();
        heard.clear();
        for (int i = 0; i < 20 && !reg.pending.isEmpty(); ++i) {
            const QString name = reg.pending.first().name;
            QVERIFY(reg.answer(name == u"ref.com"_s ? Answer{Kind::Taken, {}} : rule(name), name));
            clock->advance(CheckSource::kHoldMs);
        }
        QCOMPARE(heard, QList<quint64>{3});
        QCOMPARE(reg.asked.mid(before), QStringList()); // nothing asked again, no proof for nobody
        QCOMPARE(reg.cancelled, 1); // queued.net
    }

    void aDamagedOrFutureRecordNeverStalls_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("\x00\xff garbage", 10);
        QTest::newRow("a question asked in a year") << QByteArray("{\"hosts\":{\"h\":{\"asked\":9e15}}}");
        QTest::newRow("a pause of a century")
            << QByteArray("{\"hosts\":{\"h\":{\"pausedUntil\":9e15}},\"proofs\":{\"k\":9e15}}");
    }
    void aDamagedOrFutureRecordNeverStalls()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir cache;
        const QString path = cache.filePath(u"sources.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        SourceRecord record(path);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 at = record.reserve(u"h"_s, 1000, now);
        QVERIFY2(at <= now + 1000, "a question past now counts as asked now; a pause longer than any is none");
        QCOMPARE(record.provedAt(u"k"_s, now), 0); // a proof from the future is no proof
        // A lock left by a copy of this machine that was killed holding it is taken over.
        QFile stale(path + u".lock"_s);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("999999999\nnobody\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        QCOMPARE(record.reserve(u"fresh"_s, 1000, now), now);
        // One a living copy holds is never waited on: the question is told to try again.
        QLockFile held(path + u".lock"_s);
        QVERIFY(held.tryLock(0));
        QCOMPARE(record.reserve(u"other"_s, 1000, now), SourceRecord::kBusy);
    }
};

QTEST_GUILESS_MAIN(TestSources)
#include "tst_sources.moc"
