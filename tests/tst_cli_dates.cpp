// Taken names' dates on the command line: asked only with --dates or
// --frees-within, printed with each record, the names freeing soon chosen
// and put in order, and the exit status the verdicts'.
#include "lists/list_files.h"
#include "support/cli_fixture.h"
#include "support/fake_source.h"

#include <QJsonArray>

namespace {

// Dates are counted from the day the test runs, both in the fake answers and in the expected
// values, so the checks do not depend on the calendar.
QString day(int fromToday)
{
    return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate);
}

// A minimal RDAP domain object; events is a comma-joined list of event objects inserted as is into
// the events array.
QByteArray rdapDomain(const QString &name, const QString &status, const QString &events)
{
    return u"{\"objectClassName\":\"domain\",\"ldhName\":\"%1\",\"status\":[\"%2\"],\"events\":[%3]}"_s
        .arg(name, status, events)
        .toUtf8();
}

// Each event falls at noon UTC on the given day, far from midnight, so the date does not move
// between time zones.
QString rdapEvent(const QString &action, int fromToday)
{
    return u"{\"eventAction\":\"%1\",\"eventDate\":\"%2T12:00:00Z\"}"_s.arg(action, day(fromToday));
}

} // namespace

class TestCliDates : public CliFixture
{
    Q_OBJECT

    TestWhoisServer *m_whois = nullptr;

private slots:
    // Every test starts with a written settings file, three RDAP domains and a WHOIS server whose
    // answers follow the query.
    void init()
    {
        setUp();
        // The page settles every name; the registries are asked only for dates.
        writeSettings("[check]\nsource=0\ndnsFirst=false\n");
        // On its way out since yesterday: about five days on.
        m_rdapObjects.insert(u"taken-soon.com"_s,
                             rdapDomain(u"taken-soon.com"_s, u"pending delete"_s, rdapEvent(u"last changed"_s, -1)));
        // In redemption, the registry's own deletion date in forty days.
        m_rdapObjects.insert(u"taken-later.com"_s,
                             rdapDomain(u"taken-later.com"_s, u"redemption period"_s,
                                    rdapEvent(u"expiration"_s, -20) + u","_s + rdapEvent(u"deletion"_s, 40)));
        // Paid for a year more: no release date at all.
        m_rdapObjects.insert(u"taken-plain.com"_s,
                             rdapDomain(u"taken-plain.com"_s, u"active"_s, rdapEvent(u"expiration"_s, 365)));
        // Frees only if not renewed, on the day the registry names.
        m_whois = new TestWhoisServer([](const QByteArray &query) -> QByteArray {
            // The registry's own proof: its known names registered, a name drawn at random free.
            if (query.startsWith("tarvelin-") || query.startsWith("free"))
                return "No entries found for the selected source(s).\n";
            // Any other name gets only a domain line: registered, with no dates.
            if (query != "taken-renew.ru")
                return "domain:        " + query.toUpper() + "\n";
            // paid-till is at 21:00 UTC on day 100, which is already day 101 in Moscow (UTC+3),
            // and free-date is day 130.
            return "domain:        TAKEN-RENEW.RU\nstate:         REGISTERED, DELEGATED, VERIFIED\n"
                   "registrar:     TEST-REG-RU\ncreated:       2001-01-01T10:00:00Z\npaid-till:     "
                   + day(100).toLatin1() + "T21:00:00Z\nfree-date:     " + day(130).toLatin1() + "\n";
        });
        // The port goes into the fixture's m_whoisPort; the server lives until cleanup deletes it.
        m_whoisPort = m_whois->port();
    }
    void cleanup()
    {
        // The server is deleted before tearDown, so nothing is left open when the fixture is torn
        // down.
        delete m_whois;
        tearDown();
    }

    // --frees-within keeps only the taken names whose free date falls within the given number of
    // days and prints them in date order.
    void datesComeWithTheTakenNames_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("printed"); // in order; empty: every name, in any order
        QTest::newRow("asked for") << QStringList{u"--dates"_s} << QStringList{};
        QTest::newRow("not asked for") << QStringList{} << QStringList{};
        // The registry's verdicts bring their dates along; still not printed.
        QTest::newRow("not asked for, the registry deciding") << QStringList{u"--mode"_s, u"registry"_s} << QStringList{};
        // Only taken-soon.com, due on day 4, is within 30 days; taken-later.com on day 40 is not.
        QTest::newRow("within 30 days") << QStringList{u"--frees-within"_s, u"30"_s} << QStringList{u"taken-soon.com"_s};
        QTest::newRow("within 60 days, by date")
            << QStringList{u"--frees-within"_s, u"60"_s} << QStringList{u"taken-soon.com"_s, u"taken-later.com"_s};
        // --include-renewable adds taken-renew.ru, which frees on day 130 only if it is not
        // renewed; taken-plain.com has no free date and free1.com is not taken, so neither ever
        // appears.
        QTest::newRow("and those not renewed")
            << QStringList{u"--frees-within"_s, u"200"_s, u"--include-renewable"_s}
            << QStringList{u"taken-soon.com"_s, u"taken-later.com"_s, u"taken-renew.ru"_s};
    }
    void datesComeWithTheTakenNames()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, printed);
        const QStringList names{u"taken-later.com"_s, u"taken-renew.ru"_s, u"free1.com"_s, u"taken-soon.com"_s,
                                u"taken-plain.com"_s};
        Run run;
        // The names are given out of order on purpose, so the printed order shows the sorting by
        // date.
        check(QStringList{u"--json"_s} + options + names, run);
        // A filtered-out name does not change the status: every verdict was reached, so the status
        // is 0.
        QCOMPARE(run.code, 0);
        QMap<QString, QJsonObject> records;
        QStringList order;
        for (const QString &line : run.lines()) {
            const QJsonObject record = QJsonDocument::fromJson(line.toUtf8()).object();
            order.append(record.value(u"name"_s).toString());
            records.insert(order.last(), record);
        }
        if (!printed.isEmpty()) {
            QCOMPARE(order, printed);
        } else {
            // QMap keys come out sorted, so the full set of names is compared after sorting them.
            QStringList sorted = names;
            sorted.sort();
            QCOMPARE(records.keys(), sorted);
        }
        // --frees-within needs the dates just as --dates does, so either one turns them on.
        const bool dates = options.contains(u"--dates"_s) || options.contains(u"--frees-within"_s);
        if (records.contains(u"taken-soon.com"_s)) {
            const QJsonObject soon = records.value(u"taken-soon.com"_s);
            QCOMPARE(soon.value(u"verdict"_s).toString(), u"taken"_s);
            // The last change was yesterday and pending deletion lasts about five days, so the
            // estimate is -1 + 5 = day 4, marked as an estimate.
            QCOMPARE(soon.value(u"frees"_s).toString(), dates ? day(4) : QString());
            QCOMPARE(soon.value(u"frees_estimate"_s).toBool(), dates);
        }
        if (records.contains(u"taken-later.com"_s) && dates) {
            const QJsonObject later = records.value(u"taken-later.com"_s);
            // The registry's own deletion event gives day 40 with no estimate flag; paid_till
            // comes from the expiration event on day -20.
            QCOMPARE(later.value(u"frees"_s).toString(), day(40));
            QCOMPARE(later.value(u"frees_estimate"_s).toBool(), false);
            QCOMPARE(later.value(u"paid_till"_s).toString(), day(-20));
            QCOMPARE(later.value(u"state"_s).toString(), u"в периоде выкупа"_s);
        }
        if (records.contains(u"taken-renew.ru"_s) && dates) {
            const QJsonObject renew = records.value(u"taken-renew.ru"_s);
            // The free date is the WHOIS free-date, flagged as holding only if the name is not
            // renewed.
            QCOMPARE(renew.value(u"frees"_s).toString(), day(130));
            QCOMPARE(renew.value(u"frees_if_not_renewed"_s).toBool(), true);
            QCOMPARE(renew.value(u"paid_till"_s).toString(), day(101)); // Moscow's day
            QCOMPARE(renew.value(u"registered"_s).toString(), u"2001-01-01"_s);
            QCOMPARE(renew.value(u"registrar"_s).toString(), u"TEST-REG-RU"_s);
        }
        // An active name never gets a free date, and its paid-till date is printed only when dates
        // were asked for.
        if (records.contains(u"taken-plain.com"_s)) {
            QVERIFY(!records.value(u"taken-plain.com"_s).contains(u"frees"_s));
            QCOMPARE(records.value(u"taken-plain.com"_s).contains(u"paid_till"_s), dates);
        }
    }

    // In CSV the estimate mark becomes a word in front of the date in column 8; column 7 holds
    // paid-till and column 9 the state.
    void theCsvHasTheDateColumns()
    {
        Run run;
        check({u"--csv"_s, u"--frees-within"_s, u"60"_s, u"taken-later.com"_s, u"taken-soon.com"_s}, run);
        QCOMPARE(run.code, 0);
        const QStringList lines = run.lines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first() + u'\n', ListFiles::csvHeader());
        // taken-soon.com comes first although it was given second, because the rows are sorted by
        // free date.
        const QStringList soon = lines.at(1).chopped(1).split(u';');
        QCOMPARE(soon.at(0), u"taken-soon.com"_s);
        QCOMPARE(soon.at(8), u"примерно "_s + day(4));
        QCOMPARE(soon.at(9), u"ожидает удаления"_s);
        const QStringList later = lines.at(2).chopped(1).split(u';');
        QCOMPARE(later.at(7), day(-20));
        QCOMPARE(later.at(8), day(40));
    }

    void ctrlCPrintsWhatIsKnownAndTheVerdictsSayTheStatus()
    {
        // The verdicts are in; one name's dates never come.
        m_rdapSilent.insert(u"taken-stuck.com"_s);
        QProcess process;
        start(process, binary(u"tarvelin_cli_child"_s),
              {u"--json"_s, u"--dates"_s, u"taken-soon.com"_s, u"taken-stuck.com"_s}, environment(), {});
        QByteArray out;
        // Output is gathered until one full line has arrived, then 300 ms more to show the process
        // is still waiting.
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).count('\n') == 1, 30000);
        QTest::qWait(300);
        QCOMPARE(process.state(), QProcess::Running); // waiting for the dates alone
        // Ctrl+C while only the dates are missing: the output read so far is kept and finish adds
        // the rest.
        interrupt(process);
        Run run;
        run.out = out;
        finish(process, run);
        // Both verdicts were in, so the status is 0 although a date never came, and the stuck name
        // is still printed as taken.
        QCOMPARE(run.code, 0);
        const QMap<QString, QString> verdicts = verdictsOf(run.lines());
        QCOMPARE(verdicts.value(u"taken-soon.com"_s), u"taken"_s);
        QCOMPARE(verdicts.value(u"taken-stuck.com"_s), u"taken"_s);
    }

    // With the settings written in the test, a run with no --mode is refused the same way as
    // --mode page when dates are asked for.
    void datesWantARegistry_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("page alone") << QStringList{u"--mode"_s, u"page"_s, u"--dates"_s, u"a.com"_s} << u"page"_s;
        QTest::newRow("page alone, as set") << QStringList{u"--frees-within"_s, u"5"_s, u"a.com"_s} << u"реестр"_s;
        QTest::newRow("days that are none") << QStringList{u"--frees-within"_s, u"soon"_s, u"a.com"_s}
                                            << u"--frees-within"_s;
        // --include-renewable alone is refused, naming --frees-within as the option it depends on.
        QTest::newRow("renewable alone") << QStringList{u"--include-renewable"_s, u"a.com"_s} << u"--frees-within"_s;
    }
    void datesWantARegistry()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        writeSettings("[check]\nsource=2\ndnsFirst=false\n");
        Run run;
        check(args, run);
        // Refused with status 2 and nothing on standard output; standard error names the problem.
        QCOMPARE(run.code, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    }
};

QTEST_MAIN(TestCliDates)
#include "tst_cli_dates.moc"
