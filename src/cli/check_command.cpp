#include "cli/check_command.h"

#include "checking/check_engine.h"
#include "checking/check_settings.h"
#include "checking/clock.h"
#include "checking/run_journal.h"
#include "checking/zone_table.h"
#include "cli/console.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/printer.h"
#include "cli/release_records.h"
#include "cli/signals.h"
#include "cli/zone_listing.h"
#include "common/name_list.h"
#include "common/paths.h"
#include "common/safe_text.h"
#include "common/words.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;
using Classification::Outcome;

namespace CheckCommand {
namespace {

bool g_stopped = false;

QString when(qint64 at)
{
    return QDateTime::fromMSecsSinceEpoch(at).toString(u"dd.MM.yyyy HH:mm"_s);
}

// What an interrupted run had decided before it stopped: one record a name,
// its latest verdict, with the evidence of the run that filed it. Names it
// is to check again are left to the run.
QList<Record> decidedBefore(const CheckEngine &engine, bool withDates)
{
    const QStringList candidates = engine.names(CheckEngine::List::Candidates);
    const QSet<QString> again(candidates.begin(), candidates.end());
    QStringList order;
    QHash<QString, Record> latest;
    for (const CheckEngine::Filed &entry : engine.filedEntries()) {
        if (again.contains(entry.name))
            continue;
        const RunJournal::Verdict v = entry.said.value_or(RunJournal::Verdict{});
        VerdictRules::Evidence e;
        e.source = v.source;
        e.detail = v.reason;
        e.at = v.at;
        e.kind = entry.outcome == Outcome::Free    ? Answer::Free
                 : entry.outcome == Outcome::Taken ? Answer::Taken
                                                   : Answer::Broken;
        if (!latest.contains(entry.name))
            order.append(entry.name);
        else if (latest.value(entry.name).at > v.at)
            continue;
        latest.insert(entry.name,
                      {entry.name, entry.outcome, v.reason.split(u"; "_s).join(u'\n'), v.source, v.at, {e},
                       withDates ? entry.dates : NameDates()});
    }
    QList<Record> records;
    for (const QString &name : std::as_const(order))
        records.append(latest.value(name));
    return records;
}

int check(const Options &o, const QStringList &names, const MakeSources &makeSources, int intervalMs,
          Console &console)
{
    QTimer timer;
    timer.setInterval(intervalMs);
    TimerClock clock(timer);
    QObject sourceOwner;
    // The journal opens when it is first needed: before a run that carries
    // on an interrupted one, else right after the first questions are out,
    // so opening it costs the first answer nothing.
    std::optional<RunJournal> journal;
    auto openJournal = [&] {
        journal.emplace(Paths::journalFile(), QString::fromUtf16(RunJournal::kCommand));
        if (!journal->setAside().isEmpty())
            console.err(u"Журнал подбора не читался (%1). Он сохранён как %2, начат новый журнал."_s.arg(
                journal->error(), QDir::toNativeSeparators(journal->setAside())));
        else if (!journal->isOpen())
            console.err(u"Журнал подбора не открывается (%1): прерванный подбор нельзя будет продолжить."_s.arg(
                journal->error()));
    };

    CheckEngine engine(clock);
    tellUser(engine);
    QObject::connect(&timer, &QTimer::timeout, &engine, &CheckEngine::tick);
    CheckSettings settings = CheckSettings::load();
    if (o.mode)
        settings.mode = *o.mode;
    if (o.noDns)
        settings.dnsFirst = false;
    // Dates are the command's only when asked for: they cost a question each.
    const bool wantDates = o.dates || o.freesWithin;
    if (wantDates && settings.mode == CheckSettings::PageOnly) {
        console.err(kProgram + u": в режиме «только страница регистратора» реестр не спрашивается: сроков не узнать"_s);
        return kBadInput;
    }
    settings.askDates = wantDates;
    engine.setSettings(settings);
    const Sources sources = makeSources(clock, &sourceOwner);
    engine.setSources(sources.list);
    engine.setSourceMaker(sources.registries);

    // The last word on every name, in the order the names came.
    QStringList order;
    QHash<QString, std::optional<Outcome>> final;
    auto settled = [&](const QString &name, const std::optional<Outcome> &outcome) {
        if (!final.contains(name))
            order.append(name);
        final.insert(name, outcome);
    };

    QList<Record> earlier;
    QStringList shown = names;
    if (o.resume) {
        openJournal();
        engine.setJournal(&*journal);
        // Only a run of the command line: the window's is the window's to carry on.
        const std::optional<RunJournal::State> state = journal->interrupted(QString::fromUtf16(RunJournal::kCommand));
        if (!state) {
            console.err(journal->interrupted() ? u"Прерванный подбор окна программы не тронут: продолжите его в окне"_s
                                               : kProgram + u": прерванного подбора нет, продолжать нечего"_s);
            return kBadInput;
        }
        const std::optional<int> leftOut = engine.restore(*state);
        if (!leftOut) {
            console.err(kProgram + u": этот подбор уже продолжает другая копия программы"_s);
            return kBadInput;
        }
        if (*leftOut > 0)
            console.err(u"Списки вмещают не больше %1 имён: %2 прерванного подбора не восстановлено."_s.arg(
                NameList::kMaxEntries).arg(Words::count(*leftOut, u"имя"_s, u"имени"_s, u"имён"_s)));
        earlier = decidedBefore(engine, wantDates);
        shown = engine.names(CheckEngine::List::Candidates);
        for (const Record &r : std::as_const(earlier))
            shown.append(r.name);
    } else {
        engine.model(CheckEngine::List::Candidates)->reset(names);
    }

    Printer printer(console, o.format, shown);
    printer.header();
    // A taken name's record waits for its dates when they are asked for;
    // with --frees-within every record waits, to be chosen and put in order.
    ReleaseRecords releases(engine, printer, o);
    for (const Record &r : std::as_const(earlier)) {
        releases.give(r);
        settled(r.name, r.outcome);
    }
    const int total = int(earlier.size()) + engine.model(CheckEngine::List::Candidates)->count();

    QEventLoop loop;
    bool interrupted = false;
    int done = int(earlier.size());
    auto showProgress = [&] {
        QString line = u"Проверено %1 из %2, осталось %3. %4"_s.arg(done).arg(total).arg(std::max(0, total - done))
                           .arg(engine.label());
        if (engine.datesLeft() > 0)
            line = line.trimmed() + u" Сроки: осталось %1"_s.arg(engine.datesLeft());
        console.progress(line);
    };
    QObject::connect(&engine, &CheckEngine::nameSettled, &loop,
                     [&](const QString &name, std::optional<Outcome> outcome, const QString &text,
                         const QList<VerdictRules::Evidence> &evidence) {
                         const qint64 at = evidence.isEmpty() ? QDateTime::currentMSecsSinceEpoch()
                                                              : evidence.constLast().at;
                         // Dates printed only when asked for, wherever they came from.
                         releases.give({name, outcome, text, VerdictRules::deciders(evidence), at, evidence,
                                        wantDates ? engine.datesOf(name) : NameDates()});
                         if (!final.contains(name))
                             ++done;
                         settled(name, outcome);
                         showProgress();
                     });
    QObject::connect(&engine, &CheckEngine::labelChanged, &loop, showProgress);
    QObject::connect(&engine, &CheckEngine::notice, &loop, [&](const QString &text) {
        if (console.progressShown())
            console.err(text);
    });
    // The run's end, and then the end of the questions about dates.
    bool runOver = false;
    QObject::connect(&engine, &CheckEngine::runFinished, &loop, [&] {
        runOver = true;
        if (!wantDates || engine.datesLeft() == 0)
            loop.quit();
    }, Qt::QueuedConnection);
    QObject::connect(&engine, &CheckEngine::datesKnown, &loop, [&](const QString &name, const NameDates &dates) {
        releases.datesIn(name, dates);
    });
    QObject::connect(&engine, &CheckEngine::datesLeftChanged, &loop, [&](int left) {
        showProgress();
        if (runOver && left == 0)
            loop.quit();
    });

    QSocketNotifier stop(Signals::descriptor(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &loop, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(Signals::descriptor(), &byte, 1);
        interrupted = true;
        loop.quit();
    });

    // A reader that left (`| head`) asks for nothing more: the run stops as
    // Ctrl+C stops it, even while no verdict is being written.
    QTimer readerGone;
    readerGone.setInterval(250);
    QObject::connect(&readerGone, &QTimer::timeout, &loop, [&] {
        if (console.outputClosed())
            Signals::request();
    });
    readerGone.start();

    if (engine.model(CheckEngine::List::Candidates)->count() > 0) {
        engine.press();
        if (!journal) {
            openJournal();
            engine.setJournal(&*journal);
        }
        if (!journal->hasOpenRun())
            console.err(u"Журнал подбора не записывается (%1): прерванный подбор нельзя будет продолжить."_s.arg(
                journal->error()));
        for (qint64 started : journal->dropped())
            console.err(u"Прерванный подбор от %1 никто не продолжил за 30 дней: он удалён из журнала."_s.arg(
                when(started)));
        // Another copy's interrupted run stays as it is, for its owner to carry on.
        if (const std::optional<RunJournal::State> other = journal->interrupted())
            console.err(u"Прерванный подбор от %1 оставлен как есть; продолжить его: %2"_s.arg(
                when(other->started),
                other->origin == QString::fromUtf16(RunJournal::kCommand) ? kProgram + u" --resume"_s
                                                                          : u"в окне программы"_s));
        if ((engine.running() || (wantDates && engine.datesLeft() > 0)) && !Signals::requested())
            loop.exec();
        interrupted = interrupted || Signals::requested();
    }
    // A run taken up with nothing left to check ends here.
    if (o.resume && engine.model(CheckEngine::List::Candidates)->count() == 0 && journal)
        journal->finish();
    // What is known of the dates still out (Ctrl+C), and the names chosen by
    // date: names decided before a stop, so printed after it too.
    console.lastWords();
    releases.finish();
    engine.setJournal(nullptr);
    console.endProgress();
    int free = 0, taken = 0, failed = 0, undecided = 0;
    for (const QString &name : std::as_const(order)) {
        const std::optional<Outcome> outcome = final.value(name);
        (!outcome ? undecided : *outcome == Outcome::Free ? free : *outcome == Outcome::Taken ? taken : failed) += 1;
    }
    const int left = engine.model(CheckEngine::List::Candidates)->count();
    // Stopped while only dates were still coming: the verdicts are all in.
    if (interrupted && !runOver) {
        // The run stays open in the journal: nothing is finished, so it can be taken up.
        g_stopped = true;
        console.err(journal && journal->hasOpenRun()
                        ? u"Прервано: проверено %1 из %2. Продолжить: %3 --resume"_s.arg(done).arg(total).arg(kProgram)
                        : u"Прервано: проверено %1 из %2."_s.arg(done).arg(total));
        return kSomeUndecided;
    }
    if (console.progressShown())
        console.err(u"Свободно %1, занято %2, с ошибкой %3, не решено %4."_s.arg(free).arg(taken).arg(failed).arg(
            undecided));
    return failed + undecided == 0 && left == 0 ? kAllDecided : kSomeUndecided;
}

} // namespace

bool stoppedEarly()
{
    return g_stopped;
}

int run(const QStringList &arguments, const MakeSources &makeSources, int intervalMs)
{
    Console console;
    ConsoleDesktop desktop(console);
    DesktopServices::install(&desktop);
    struct Uninstall
    {
        ~Uninstall()
        {
            DesktopServices::install(nullptr);
            Signals::uninstall();
        }
    } uninstall;
    g_stopped = false;
    // The first Ctrl+C stops what is under way and prints what was decided;
    // a second one ends the program outright.
    if (!Signals::install()) {
        console.err(kProgram + u": не удалось подготовить остановку по Ctrl+C"_s);
        return kBadInput;
    }

    Options options;
    QStringList names;
    try {
        options = parse(arguments);
        if (options.help) {
            console.out(usage());
            return kAllDecided;
        }
        if (options.listZones) {
            console.out(zoneListing(ZoneTable::shared()));
            return kAllDecided;
        }
        if (options.resume && (!options.names.isEmpty() || !options.files.isEmpty() || !options.keywords.isEmpty()))
            throw BadInput{u"«--resume» продолжает прерванный подбор: имён к нему не дают"_s};
        if (!options.resume) {
            names = collect(options);
            if (Signals::requested()) {
                g_stopped = true;
                return kSomeUndecided;
            }
            if (names.isEmpty())
                throw BadInput{u"нет имён для проверки"_s};
        }
    } catch (const BadInput &bad) {
        console.err(kProgram + u": "_s + bad.message);
        g_stopped = Signals::requested();
        return g_stopped ? kSomeUndecided : kBadInput;
    }
    if (options.listOnly) {
        QString list;
        for (const QString &name : std::as_const(names))
            list += SafeText::escaped(name) + u'\n';
        console.out(list);
        return kAllDecided;
    }
    return check(options, names, makeSources, intervalMs, console);
}

} // namespace CheckCommand
