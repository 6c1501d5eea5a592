// The command-line checker's runs that stop and go on: Ctrl+C and --resume,
// a window's run left alone, inputs that never end, an output that closes,
// a silent DNS, and two copies keeping one host's pace.
#include "checking/run_journal.h"
#include "support/cli_fixture.h"
#include "support/dns_server.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

class TestCliRuns : public CliFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void ctrlCStopsAndResumeCarriesOn()
    {
        m_stall = true;
        QProcess process;
        start(process, binary(u"tarvelin_cli_child"_s),
              {u"--json"_s, u"taken3.com"_s, u"slow1.com"_s, u"free3.com"_s, u"slow2.com"_s}, environment(), {});
        // Both quick names decided: the rest wait for pages that never come.
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).count('\n') == 2, 30000);
        QTest::qWait(200);
        interrupt(process);
        Run first;
        first.out = out;
        finish(process, first);
        QCOMPARE(first.code, 1);
        QCOMPARE(first.lines().size(), 2);
        QVERIFY2(QString::fromUtf8(first.err).contains(u"--resume"_s), first.err.constData());

        // The journal holds the run open, with the two undecided names still to check.
        {
            RunJournal journal(Paths::journalFile());
            const std::optional<RunJournal::State> state = journal.interrupted();
            QVERIFY(state.has_value());
            QCOMPARE(state->candidates, (QStringList{u"slow1.com"_s, u"slow2.com"_s}));
            QCOMPARE(state->results.taken, QStringList{u"taken3.com"_s});
            QCOMPARE(state->results.free, QStringList{u"free3.com"_s});
        }

        m_stall = false;
        Run resumed;
        check({u"--resume"_s, u"--json"_s}, resumed);
        QCOMPARE(resumed.code, 0);
        QMap<QString, QString> verdicts;
        for (const QString &line : resumed.lines()) {
            const QJsonObject record = QJsonDocument::fromJson(line.toUtf8()).object();
            verdicts.insert(record.value(u"name"_s).toString(), record.value(u"verdict"_s).toString());
        }
        QCOMPARE(verdicts, (QMap<QString, QString>{{u"taken3.com"_s, u"taken"_s},
                                                   {u"free3.com"_s, u"free"_s},
                                                   {u"slow1.com"_s, u"free"_s},
                                                   {u"slow2.com"_s, u"free"_s}}));
        RunJournal journal(Paths::journalFile());
        QVERIFY(!journal.interrupted().has_value()); // the run ended: nothing to take up
    }

    // Interrupt, resume, interrupt, resume: every name once, with its last
    // verdict, and the exit status of the run as it ends.
    void resumedRunsPrintEveryNameOnce()
    {
        m_stall = true;
        m_broken = {u"broken1.com"_s};
        // Two rows take turns: taken3, broken1 and slow2 on one, free3 and slow1 on the other.
        const QStringList names{u"taken3.com"_s, u"free3.com"_s, u"broken1.com"_s, u"slow1.com"_s, u"slow2.com"_s};
        QProcess process;
        start(process, binary(u"tarvelin_cli_child"_s), QStringList{u"--json"_s} + names, environment(), {});
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).count('\n') == 3, 30000);
        interrupt(process);
        Run first{-1, out, {}};
        finish(process, first);
        QCOMPARE(first.code, 1);
        QCOMPARE(verdictsOf(first.lines()).value(u"broken1.com"_s), u"failed"_s);

        // Taken up: slow1 answers now, slow2 still hangs; broken1 is asked again.
        m_released = {u"slow1.com"_s};
        m_broken.clear();
        start(process, binary(u"tarvelin_cli_child"_s), {u"--resume"_s, u"--json"_s}, environment(), {});
        out.clear();
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).count('\n') == 4, 30000);
        interrupt(process);
        Run second{-1, out, {}};
        finish(process, second);
        QCOMPARE(second.code, 1);
        QMap<QString, int> seen;
        QCOMPARE(verdictsOf(second.lines(), &seen),
                 (QMap<QString, QString>{{u"taken3.com"_s, u"taken"_s}, {u"free3.com"_s, u"free"_s},
                                         {u"broken1.com"_s, u"free"_s}, {u"slow1.com"_s, u"free"_s}}));
        QCOMPARE(seen.value(u"broken1.com"_s), 1); // not "failed" and then "free"

        // Taken up again: what both sessions decided, once each, and all decided.
        m_stall = false;
        Run third;
        check({u"--resume"_s, u"--json"_s}, third);
        QVERIFY2(third.code == 0, (third.out + third.err).constData());
        seen.clear();
        QCOMPARE(verdictsOf(third.lines(), &seen),
                 (QMap<QString, QString>{{u"taken3.com"_s, u"taken"_s}, {u"free3.com"_s, u"free"_s},
                                         {u"broken1.com"_s, u"free"_s}, {u"slow1.com"_s, u"free"_s},
                                         {u"slow2.com"_s, u"free"_s}}));
        for (int n : std::as_const(seen))
            QCOMPARE(n, 1);
        // One run throughout, and nothing left to take up.
        RunJournal journal(Paths::journalFile());
        QVERIFY(!journal.interrupted().has_value());
        QCOMPARE(journal.verdicts().size() >= 5, true);
    }

    // The window's interrupted run is the window's: the command leaves it
    // as it is, says so, and does not take it up.
    void aWindowsInterruptedRunIsLeftAlone()
    {
        {
            RunJournal window(Paths::journalFile());
            RunJournal::State lists;
            lists.candidates = {u"fromwindow.com"_s};
            window.begin(lists);
            // The window is killed here: the run stays open, its owner gone.
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"gone"_s);
            db.setDatabaseName(Paths::journalFile());
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(u"UPDATE runs SET owner = 999999999"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"gone"_s);
        Run resume;
        check({u"--resume"_s}, resume);
        QCOMPARE(resume.code, 2);
        QVERIFY2(QString::fromUtf8(resume.err).contains(u"Прерванный подбор окна программы не тронут"_s),
                 resume.err.constData());
        Run other;
        check({u"free5.com"_s}, other);
        QCOMPARE(other.code, 0);
        QVERIFY2(QString::fromUtf8(other.err).contains(u"оставлен как есть; продолжить его: в окне программы"_s),
                 other.err.constData());
        RunJournal journal(Paths::journalFile());
        const std::optional<RunJournal::State> left = journal.interrupted();
        QVERIFY(left);
        QCOMPARE(left->candidates, QStringList{u"fromwindow.com"_s});
    }

    // Standard input is read once, only as far as the list can hold, and
    // nothing of it goes to the temporary folder.
    void anEndlessInputIsReadOnlyAsFarAsNeeded()
    {
        QTemporaryDir tmp;
        QProcessEnvironment env = environment();
        env.insert(u"TMPDIR"_s, tmp.path());
        QByteArray input;
        for (int i = 0; input.size() < 8 * 1024 * 1024; ++i)
            input += "n" + QByteArray::number(i) + ".ru\n";
        QProcess process;
        start(process, binary(u"tarvelin_cli_child"_s), {u"--list"_s}, env, input);
        Run run;
        finish(process, run);
        QCOMPARE(run.code, 0);
        QCOMPARE(run.lines().size(), 32767);
        QCOMPARE(run.lines().last(), u"n32766.ru"_s);
        QVERIFY2(QString::fromUtf8(run.err).contains(u"Прочитаны первые 32767 имён; остальной ввод не читался"_s),
                 run.err.constData());
        QVERIFY(QDir(tmp.path()).isEmpty());
    }

    // An input that never gives a name is not read for ever either.
    void anInputWithoutNamesIsNotReadForEver()
    {
        QProcess process;
        start(process, binary(u"tarvelin_cli_child"_s), {u"--list"_s}, environment(),
              QByteArray(80 * 1024 * 1024, 'x') + "\na.ru\n");
        Run run;
        finish(process, run);
        QCOMPARE(run.code, 2); // no name in what was read
        QVERIFY2(QString::fromUtf8(run.err).contains(u"Прочитаны первые 64 МБ ввода; остальной ввод не читался"_s),
                 run.err.constData());
    }

    // A reader that leaves (`| head`) stops the run as Ctrl+C would, though
    // the names left wait for pages that never come.
    void aClosedOutputStopsTheRun()
    {
        m_stall = true;
        QProcess shell;
        start(shell, u"bash"_s,
              {u"-c"_s, u"\"$0\" free1.com slow1.com slow2.com | head -c 3 >/dev/null; echo \"status ${PIPESTATUS[0]}\" >&2"_s,
               binary(u"tarvelin_cli_child"_s)},
              environment(), {});
        Run run;
        finish(shell, run);
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(u"Прервано"_s) && err.contains(u"status 1"_s), qPrintable(err));
    }

    // Ctrl+C ends the command at once, even while the DNS holds its lookups.
    void ctrlCDoesNotWaitForASilentDns()
    {
        TestDnsServer dns;
        if (!dns.isListening())
            QSKIP("a DNS server needs port 53, which only root may take");
        dns.silent = true;
        writeSettings("[check]\nsource=1\ndnsFirst=true\nresolver=" + dns.address().toLatin1() + "\n");
        QProcess process;
        start(process, binary(u"tarvelin_cli_child"_s), {u"a.com"_s, u"b.com"_s, u"c.com"_s}, environment(), {});
        QTRY_VERIFY_WITH_TIMEOUT(dns.questions >= 3, 10000);
        interrupt(process);
        // Its lookups wait seconds yet for a resolver that says nothing.
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 3000);
        QCOMPARE(process.exitCode(), 1);
    }

    // Two commands at once on one host: one pace between them, a registry's
    // or a registrar's page.
    void twoCopiesKeepOneHostsPace_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("pace"); // the time between two questions to one host, in ms
        QTest::newRow("a registry") << QByteArray("[check]\nsource=1\ndnsFirst=false\n") << 500;
        // The command's clock ticks every 20 ms: a row's page every other tick, the two rows taking turns.
        QTest::newRow("a registrar's page") << QByteArray("[check]\nsource=2\ndnsFirst=false\n") << 80;
    }
    void twoCopiesKeepOneHostsPace()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, pace);
        writeSettings(settings);
        const bool pages = settings.contains("source=2");
        QProcess one, two;
        start(one, binary(u"tarvelin_cli_child"_s), {u"a1.com"_s, u"a2.com"_s, u"a3.com"_s}, environment(), {});
        start(two, binary(u"tarvelin_cli_child"_s), {u"b1.com"_s, u"b2.com"_s, u"b3.com"_s}, environment(), {});
        Run first, second;
        finish(one, first);
        finish(two, second);
        QCOMPARE(first.code, 0);
        QCOMPARE(second.code, 0);
        QList<qint64> &times = pages ? m_pageTimes : m_rdapTimes;
        std::sort(times.begin(), times.end());
        QVERIFY(times.size() >= 6);
        // Each row of pages is a host of its own: their times are apart by row.
        QMap<QString, QList<qint64>> byHost;
        if (pages)
            for (qsizetype i = 0; i < m_pageTimes.size(); ++i)
                byHost[m_pageRows.value(i)].append(m_pageTimes.at(i));
        else
            byHost[{}] = times;
        // Seen as they arrive here, on a busy machine: each gap at least half
        // the pace (two copies asking side by side come together), and all of
        // them together nearly the whole pace each.
        for (QList<qint64> &host : byHost) {
            std::sort(host.begin(), host.end());
            for (qsizetype i = 1; i < host.size(); ++i)
                QVERIFY2(host[i] - host[i - 1] >= pace / 2,
                         qPrintable(u"questions %1 ms apart"_s.arg(host[i] - host[i - 1])));
            QVERIFY2(host.constLast() - host.constFirst() >= (host.size() - 1) * pace * 9 / 10,
                     qPrintable(u"%1 questions in %2 ms"_s.arg(host.size()).arg(host.constLast() - host.constFirst())));
        }
    }
};

QTEST_MAIN(TestCliRuns)
#include "tst_cli_runs.moc"
