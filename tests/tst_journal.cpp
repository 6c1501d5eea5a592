// The run journal shared by the window and the command line: a run taken up
// is the same run, no copy deletes what another copy's lists refer to, a
// run nobody took up goes after 30 days, and a damaged journal is refused,
// not believed.
#include "checking/check_engine.h"
#include "checking/journal_lists.h"
#include "checking/run_journal.h"
#include "common/name_list.h"
#include "common/paths.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/fake_source.h"
#include "support/program_folder.h"

#include <QDataStream>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using Classification::Outcome;
using List = CheckEngine::List;
using Role = CheckSource::Role;
using Kind = Answer::Kind;

namespace {

// Changes the journal behind its users' backs, as a crash or time would.
void sql(const QString &statement)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"by-hand"_s);
        db.setDatabaseName(Paths::journalFile());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"by-hand"_s);
}

int count(const QString &what)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"count"_s);
        db.setDatabaseName(Paths::journalFile());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(u"SELECT COUNT(*) FROM "_s + what) && query.next())
                n = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"count"_s);
    return n;
}

// A process number nobody has: the copy that owned a run is gone.
constexpr qint64 kGone = 999999999;

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    FakeDesktop *desktop = nullptr;
    FakeClock *clock = nullptr;

    // A registry that calls names starting with "t" taken and the rest free.
    FakeSource *registry(QObject *parent)
    {
        return new FakeSource(Role::Registry, FakeSource::info(u"reg"_s), *clock, [](const QString &name) {
            return Answer{name.startsWith(u't') ? Kind::Taken : Kind::Free, u"ответ о "_s + name};
        }, parent);
    }
    void useRegistry(CheckEngine &engine, FakeSource *source)
    {
        engine.setSources({source});
        CheckSettings settings;
        settings.mode = CheckSettings::RegistryOnly;
        settings.dnsFirst = false;
        engine.setSettings(settings);
    }

private slots:
    void init()
    {
        folder = new ProgramFolder({u"temp"_s});
        desktop = new FakeDesktop;
        clock = new FakeClock;
    }
    void cleanup()
    {
        delete clock;
        delete desktop;
        delete folder;
    }

    // Interrupt, take up, interrupt, take up: one run throughout, every
    // verdict of every session in it.
    void aRunTakenUpIsTheSameRun()
    {
        qint64 run = 0;
        for (int session = 0; session < 3; ++session) {
            RunJournal journal(Paths::journalFile());
            CheckEngine engine(*clock);
            engine.setJournal(&journal);
            FakeSource *reg = new FakeSource(Role::Registry, FakeSource::info(u"reg"_s), *clock, {}, &engine);
            useRegistry(engine, reg);
            if (session == 0) {
                engine.model(List::Candidates)->reset({u"a.ru"_s, u"t1.ru"_s, u"b.ru"_s, u"t2.ru"_s});
            } else {
                const std::optional<RunJournal::State> state = engine.interruptedRun();
                QVERIFY(state);
                QCOMPARE(state->run, run);
                QCOMPARE(engine.restore(*state), std::optional<int>(0));
            }
            engine.press();
            QCOMPARE(journal.run(), session == 0 ? journal.run() : run);
            run = journal.run();
            // One answer a session, then the program is killed (nothing closes the run).
            Answer said{session == 1 ? Kind::Taken : Kind::Free, u"s%1"_s.arg(session)};
            if (session == 1) {
                said.dates.states = {u"redemption period"_s};
                said.dates.deletion = QDate::currentDate().addDays(9);
                said.dates.registrar = u"REG-1"_s;
            }
            QVERIFY(reg->answer(said));
            if (session == 2) {
                // A taken name's dates come back with the run, for its tooltip, its mark and the CSV.
                QCOMPARE(engine.datesOf(u"t1.ru"_s).registrar, u"REG-1"_s);
                QVERIFY(engine.model(List::Taken)->index(0).data(Qt::ToolTipRole).toString().startsWith(
                    u"освобождается "_s));
                QVERIFY(engine.model(List::Taken)->index(0).data(NameListModel::SoonRole).toBool());
                QCOMPARE(engine.takenDates().value(u"t1.ru"_s).deletion, QDate::currentDate().addDays(9));
                QCOMPARE(engine.names(List::Free), (QStringList{u"a.ru"_s, u"b.ru"_s}));
                QCOMPARE(engine.names(List::Taken), QStringList{u"t1.ru"_s});
                // Each entry knows its run, and what it said of it.
                QCOMPARE(engine.model(List::Free)->filedBy(u"a.ru"_s), run);
                QVERIFY(engine.model(List::Free)->tip(u"a.ru"_s).contains(u"s0"_s));
            }
            engine.setJournal(nullptr);
        }
        QCOMPARE(count(u"runs"_s), 1);
        RunJournal journal(Paths::journalFile());
        QCOMPARE(journal.verdicts(run).size(), 3);
    }

    // A run closed long ago whose names another copy's lists still show is
    // kept for it; once those lists are gone, so is the run.
    void evidenceStaysWhileAListRefersToIt()
    {
        RunJournal window(Paths::journalFile());
        RunJournal::State lists;
        lists.candidates = {u"a.ru"_s};
        window.begin(lists);
        const qint64 first = window.run();
        window.verdict({u"a.ru"_s, Outcome::Free, 0, -1, 0, u"реестр: свободно"_s, 1, u"reg"_s, false, 0});
        window.finish();
        window.hold({first}); // the window still shows a.ru

        RunJournal command(Paths::journalFile(), QString::fromUtf16(RunJournal::kCommand));
        command.begin(lists);
        command.finish();
        command.begin(lists); // a later start sweeps the journal
        QCOMPARE(window.verdicts(first).size(), 1);
        QVERIFY(window.said(u"a.ru"_s, first));

        window.hold({}); // "Очистить": the window lets it go
        command.begin(lists);
        QVERIFY(window.verdicts(first).isEmpty());
    }

    void aWindowsInterruptedRunIsLeftToTheWindow()
    {
        {
            RunJournal window(Paths::journalFile());
            RunJournal::State lists;
            lists.candidates = {u"x.ru"_s};
            window.begin(lists);
        }
        sql(u"UPDATE runs SET owner = %1"_s.arg(kGone));
        RunJournal command(Paths::journalFile(), QString::fromUtf16(RunJournal::kCommand));
        QVERIFY(!command.interrupted(QString::fromUtf16(RunJournal::kCommand)));
        const std::optional<RunJournal::State> state = command.interrupted();
        QVERIFY(state);
        QCOMPARE(state->origin, QString::fromUtf16(RunJournal::kWindow));
        // A command-line run of its own leaves it as it is.
        RunJournal::State mine;
        mine.candidates = {u"a.ru"_s};
        command.begin(mine);
        command.finish();
        command.begin(mine);
        QVERIFY(command.interrupted());
        QCOMPARE(command.interrupted()->candidates, QStringList{u"x.ru"_s});
    }

    void aRunNobodyTookUpFor30DaysGoes()
    {
        qint64 old = 0;
        {
            RunJournal window(Paths::journalFile());
            RunJournal::State lists;
            lists.candidates = {u"x.ru"_s};
            window.begin(lists);
            old = window.run();
        }
        const qint64 longAgo = QDateTime::currentMSecsSinceEpoch() - RunJournal::kKeptMs - 1000;
        sql(u"UPDATE runs SET owner = %1, started = %2"_s.arg(kGone).arg(longAgo));
        sql(u"UPDATE events SET at = %1"_s.arg(longAgo));
        RunJournal later(Paths::journalFile());
        RunJournal::State lists;
        lists.candidates = {u"a.ru"_s};
        later.begin(lists);
        QCOMPARE(later.dropped(), QList<qint64>{longAgo});
        QVERIFY(later.verdicts(old).isEmpty());
        QCOMPARE(count(u"events WHERE run = %1"_s.arg(old)), 0);
    }

    // Lists packed by what journals have always held, read back; counts the
    // bytes can't hold refused rather than reserved.
    void packedListsAreReadWithCare_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QByteArray stream;
        {
            QDataStream out(&stream, QIODevice::WriteOnly);
            out << QStringList{u"a.ru"_s, QString(), u"пример.рф"_s, QString(u""_s)};
        }
        QTest::newRow("as Qt writes it") << stream << true;
        QTest::newRow("a count of four billion") << QByteArray("\xff\xff\xff\xf0", 4) << false;
        QTest::newRow("a name longer than the bytes") << QByteArray("\x00\x00\x00\x01\x7f\xff\xff\xf0", 8) << false;
        QTest::newRow("an odd length") << QByteArray("\x00\x00\x00\x01\x00\x00\x00\x03xyz", 11) << false;
        QTest::newRow("bytes left over") << stream + "x" << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void packedListsAreReadWithCare()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        const std::optional<QStringList> names = JournalLists::unpackNames(bytes);
        QCOMPARE(names.has_value(), read);
        if (read) {
            QCOMPARE(*names, (QStringList{u"a.ru"_s, QString(), u"пример.рф"_s, QString()}));
            QCOMPARE(JournalLists::pack(*names), bytes);
        }
        QVERIFY(!JournalLists::unpackRuns(bytes.left(4) + QByteArray(7, 'x')));
        QCOMPARE(*JournalLists::unpackRuns(JournalLists::pack(QList<qint64>{1, 1LL << 40})), (QList<qint64>{1, 1LL << 40}));
    }

    // A full result list shows no more verdicts: the run stops, and says why.
    void aFullListStopsTheRun()
    {
        CheckEngine engine(*clock);
        FakeSource *reg = registry(&engine);
        useRegistry(engine, reg);
        QStringList full;
        for (int i = 0; i < NameList::kMaxEntries - 1; ++i)
            full.append(u"n%1.ru"_s.arg(i));
        RunJournal::State state;
        state.candidates = {u"a.ru"_s, u"b.ru"_s, u"t.ru"_s};
        state.results.free = full;
        QCOMPARE(engine.restore(state), std::optional<int>(0));
        engine.press();
        QVERIFY(!engine.running());
        QCOMPARE(engine.names(List::Free).size(), NameList::kMaxEntries);
        QCOMPARE(engine.names(List::Candidates), (QStringList{u"b.ru"_s, u"t.ru"_s}));
        QCOMPARE(engine.label(), u"Список «Свободны» заполнен (32767 имён): подбор остановлен"_s);
        QVERIFY(engine.labelShown());
        QCOMPARE(reg->asked, QStringList{u"a.ru"_s}); // no question spent on what can't be shown

        // Full already: no run starts at all, and no question goes.
        engine.press();
        QVERIFY(!engine.running());
        QCOMPARE(reg->asked.size(), 1);
        QCOMPARE(engine.label(), u"Список «Свободны» заполнен (32767 имён): подбор остановлен"_s);
        QCOMPARE(engine.names(List::Free).size(), NameList::kMaxEntries);
    }

    void aRestoreSaysWhatItLeftOut()
    {
        CheckEngine engine(*clock);
        RunJournal::State state;
        for (int i = 0; i < NameList::kMaxEntries + 5; ++i)
            state.candidates.append(u"n%1.ru"_s.arg(i));
        state.results.taken = {QString(300, u'x'), u"t.ru"_s};
        QCOMPARE(engine.restore(state), std::optional<int>(6));
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
