#include "cli/check_command.h"

#include "checking/check_engine.h"
#include "checking/check_settings.h"
#include "checking/clock.h"
#include "checking/run_journal.h"
#include "common/desktop.h"
#include "common/name_list.h"
#include "common/paths.h"
#include "common/zones.h"
#include "lists/list_files.h"
#include "report/rating.h"
#include "selection/forming.h"
#include "wordbase/wordbase_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>

#include <csignal>
#include <list>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Classification::Outcome;

namespace CheckCommand {
namespace {

const QString kProgram = u"tarvelin-check"_s;

void write(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Standard output and error, with a progress line at the foot of a
// terminal's error stream that every other line is written above.
class Console
{
public:
    Console()
        : m_progress(isatty(STDERR_FILENO) == 1)
    {
    }

    bool progressShown() const { return m_progress; }

    void out(const QString &text)
    {
        hide();
        write(stdout, text);
        show();
    }
    void err(const QString &text)
    {
        hide();
        write(stderr, text + u'\n');
        show();
    }
    void progress(const QString &text)
    {
        if (!m_progress)
            return;
        m_line = text;
        show();
    }
    void endProgress()
    {
        hide();
        m_line.clear();
    }

private:
    void hide()
    {
        if (m_shown)
            write(stderr, u"\r\x1b[K"_s);
        m_shown = false;
    }
    void show()
    {
        if (!m_progress || m_line.isEmpty())
            return;
        // One line only: a wrapped line could not be taken back by a carriage return.
        winsize size{};
        const int width = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
        write(stderr, u"\r\x1b[K"_s + m_line.left(width));
        m_shown = true;
    }

    bool m_progress;
    bool m_shown = false;
    QString m_line;
};

Console *g_console = nullptr;

// The command's desktop: a message goes above the progress line, on one line.
class ConsoleDesktop final : public ErrorStreamDesktop
{
protected:
    void tell(const QString &title, const QString &text) override
    {
        QString line = title + u": "_s + text;
        line.replace(u'\n', u' ');
        if (g_console)
            g_console->err(line);
        else
            write(stderr, line + u'\n');
    }
};

// Ctrl+C, turned into an event the run's loop handles: the handler only
// writes one byte to a pipe the loop watches.
int g_interruptPipe[2] = {-1, -1};

extern "C" void onInterrupt(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_interruptPipe[1], &byte, 1);
}

enum class Format { Table, Csv, Json };

struct Options
{
    QStringList names;
    QStringList files;
    QStringList keywords;
    std::optional<QString> zones;
    std::optional<QString> method;
    std::optional<QString> base;
    QString length;
    std::optional<CheckSettings::Mode> mode;
    bool noDns = false;
    Format format = Format::Table;
    bool formatGiven = false;
    bool resume = false;
    bool listOnly = false;
    bool help = false;
};

struct BadInput
{
    QString message;
};

const QStringList kMethods{u"standard"_s, u"before-after"_s, u"before"_s, u"after"_s};

Options parse(const QStringList &arguments)
{
    Options o;
    bool endOfOptions = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        if (endOfOptions || !arg.startsWith(u'-') || arg == u"-"_s) {
            o.names.append(arg);
            continue;
        }
        if (arg == u"--"_s) {
            endOfOptions = true;
            continue;
        }
        std::optional<QString> value;
        if (arg.startsWith(u"--"_s) && arg.contains(u'=')) {
            value = arg.mid(arg.indexOf(u'=') + 1);
            arg.truncate(arg.indexOf(u'='));
        }
        auto takeValue = [&]() -> QString {
            if (value)
                return *value;
            if (i + 1 >= arguments.size())
                throw BadInput{u"параметру «%1» нужно значение"_s.arg(arg)};
            return arguments.at(++i);
        };
        auto setFormat = [&](Format format) {
            if (o.formatGiven && o.format != format)
                throw BadInput{u"«--csv» и «--json» вместе не даются: выберите один вид вывода"_s};
            o.format = format;
            o.formatGiven = true;
        };
        if (arg == u"-f"_s || arg == u"--file"_s) {
            o.files.append(takeValue());
        } else if (arg == u"-k"_s || arg == u"--keyword"_s) {
            o.keywords.append(takeValue());
            if (o.keywords.size() > 2)
                throw BadInput{u"ключевых слов может быть одно или два, а дано %1"_s.arg(o.keywords.size())};
        } else if (arg == u"-z"_s || arg == u"--zones"_s) {
            o.zones = takeValue();
        } else if (arg == u"-m"_s || arg == u"--method"_s) {
            o.method = takeValue();
        } else if (arg == u"--base"_s) {
            o.base = takeValue();
        } else if (arg == u"-l"_s || arg == u"--length"_s) {
            o.length = takeValue();
        } else if (arg == u"--mode"_s) {
            const QString mode = takeValue();
            if (mode == u"both"_s)
                o.mode = CheckSettings::PageAndRegistry;
            else if (mode == u"registry"_s)
                o.mode = CheckSettings::RegistryOnly;
            else if (mode == u"page"_s)
                o.mode = CheckSettings::PageOnly;
            else
                throw BadInput{u"неизвестный режим «%1»: есть registry, page и both"_s.arg(mode)};
        } else if (value) {
            throw BadInput{u"параметр «%1» не принимает значения"_s.arg(arg)};
        } else if (arg == u"--csv"_s) {
            setFormat(Format::Csv);
        } else if (arg == u"--json"_s) {
            setFormat(Format::Json);
        } else if (arg == u"--no-dns"_s) {
            o.noDns = true;
        } else if (arg == u"--resume"_s) {
            o.resume = true;
        } else if (arg == u"--list"_s) {
            o.listOnly = true;
        } else if (arg == u"-h"_s || arg == u"--help"_s) {
            o.help = true;
        } else {
            throw BadInput{u"неизвестный параметр «%1» (все параметры: %2 --help)"_s.arg(arg, kProgram)};
        }
    }
    return o;
}

Zones::Marks parseZones(const QString &text)
{
    Zones::Marks marks{};
    bool any = false;
    const QStringList wanted = text.split(QRegularExpression(u"[,\\s]+"_s), Qt::SkipEmptyParts);
    for (QString zone : wanted) {
        zone = zone.toLower();
        if (zone.startsWith(u'.'))
            zone.remove(0, 1);
        const qsizetype index = Zones::suffixes().indexOf(u'.' + zone);
        if (index < 0) {
            QStringList known;
            for (const QString &suffix : Zones::suffixes())
                known.append(suffix.mid(1));
            throw BadInput{u"неизвестная зона «%1»: есть %2"_s.arg(zone, known.join(u", "_s))};
        }
        marks[size_t(index)] = true;
        any = true;
    }
    if (!any)
        throw BadInput{u"не указано ни одной зоны: «-z ru,com»"_s};
    return marks;
}

QStringList baseWords(const QString &category)
{
    const TextFile::Read categories = WordBase::categories();
    if (!categories.ok)
        throw BadInput{categories.error};
    qsizetype index = categories.entries.indexOf(category);
    bool number = false;
    const int n = category.toInt(&number);
    if (index < 0 && number && n >= 1 && n <= categories.entries.size())
        index = n - 1;
    if (index < 0)
        throw BadInput{u"категории «%1» нет в базе слов (есть: %2)"_s.arg(category, categories.entries.join(u", "_s))};
    TextFile::Read words = WordBase::words(int(index));
    if (!words.ok)
        throw BadInput{words.error};
    NameList::tellTooLong(u"База слов"_s, words.tooLong);
    NameList::tellLeftOut(u"База слов"_s, words.leftOut);
    return words.entries;
}

// The names formed from keywords, as the selection window forms them.
QStringList formed(const Options &o)
{
    if (!o.zones)
        throw BadInput{u"для имён из ключевых слов нужны зоны: «-z ru,com»"_s};
    Forming::Input input;
    input.key1 = o.keywords.value(0);
    input.key2 = o.keywords.value(1);
    input.zones = parseZones(*o.zones);
    input.lengthLimit = o.length;
    input.method = o.base ? Forming::BeforeAndAfter : Forming::Standard;
    if (o.method) {
        const qsizetype method = kMethods.indexOf(*o.method);
        if (method < 0)
            throw BadInput{u"неизвестный метод «%1»: есть %2"_s.arg(*o.method, kMethods.join(u", "_s))};
        input.method = int(method);
    }
    if (input.method != Forming::Standard && !o.base)
        throw BadInput{u"метод «%1» складывает слово с категорией базы слов: укажите её, «--base КАТЕГОРИЯ»"_s.arg(
            kMethods.at(input.method))};
    if (input.method == Forming::Standard && o.base)
        throw BadInput{u"категория базы слов нужна только методам before-after, before и after"_s};
    if (o.base)
        input.baseWords = baseWords(*o.base);

    const Forming::Result result = Forming::formNames(input);
    NameList::tellTooLong(u"Подбор доменных имён"_s, result.tooLong);
    switch (result.outcome) {
    case Forming::Outcome::NoZone:
    case Forming::Outcome::Formed:
        break;
    case Forming::Outcome::MissingKeywords:
        throw BadInput{u"ключевое слово пустое"_s};
    case Forming::Outcome::BadLimit:
        throw BadInput{u"длина «%1» должна быть целым числом от -32768 до 32767"_s.arg(o.length)};
    }
    QStringList names;
    NameList::tellLeftOut(u"Подбор доменных имён"_s, Forming::appendToList(names, result.names));
    return names;
}

// Copies a stream (standard input, a pipe) into a temporary file, a piece at
// a time: a file's encoding is decided from the whole of it before it is read.
bool keepStream(QFile &in, QTemporaryFile &file)
{
    if (!file.open())
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            return file.flush();
        if (file.write(chunk.constData(), n) != n)
            return false;
    }
}

// Names given as they are: from the arguments, the files and standard input,
// read as the import reads them, the marked zones added when there are any.
QStringList given(const Options &o)
{
    std::optional<Zones::Marks> zones;
    if (o.zones && o.keywords.isEmpty())
        zones = parseZones(*o.zones);
    QStringList files = o.files;
    QStringList names;
    for (const QString &name : o.names)
        if (name == u"-"_s)
            files.append(name);
        else
            names.append(name);
    if (names.isEmpty() && files.isEmpty() && o.keywords.isEmpty()) {
        if (isatty(STDIN_FILENO) == 1)
            throw BadInput{u"нет имён для проверки: дайте их параметрами, файлом («-f ФАЙЛ»), на стандартный ввод "
                           u"или ключевыми словами («-k СЛОВО -z ru»)"_s};
        files.append(u"-"_s);
    }
    const int tooLongArguments = NameList::dropOverlong(names);
    NameList::tellTooLong(ListFiles::importTitle(), tooLongArguments);
    if (zones)
        names = ListFiles::withZones(names, *zones);
    int tooLong = 0;
    int leftOut = 0;
    std::list<QTemporaryFile> streams;
    for (const QString &file : std::as_const(files)) {
        QString path = file;
        const QFileInfo info(file);
        if (file == u"-"_s || (info.exists() && !info.isFile() && !info.isDir())) {
            QFile in;
            const bool opened = file == u"-"_s ? in.open(STDIN_FILENO, QIODevice::ReadOnly)
                                               : (in.setFileName(file), in.open(QIODevice::ReadOnly));
            if (!opened || !keepStream(in, streams.emplace_back()))
                throw BadInput{file == u"-"_s ? u"стандартный ввод не читается"_s
                                              : u"«%1» не читается: %2"_s.arg(file, in.errorString())};
            path = streams.back().fileName();
        }
        QString error;
        const std::optional<ListFiles::Imported> read =
            ListFiles::readNames(path, zones ? &*zones : nullptr, NameList::kMaxEntries - int(names.size()), &error);
        if (!read)
            throw BadInput{error};
        names += read->names;
        tooLong += read->tooLong;
        leftOut += read->leftOut;
    }
    NameList::tellTooLong(ListFiles::importTitle(), tooLong);
    NameList::tellLeftOut(ListFiles::importTitle(), leftOut);
    return names;
}

QStringList collect(const Options &o)
{
    QStringList names = given(o);
    if (!o.keywords.isEmpty())
        names += formed(o);
    NameList::sweepBlanks(names);
    NameList::removeDuplicates(names);
    NameList::tellLeftOut(ListFiles::importTitle(), NameList::applyCap(names));
    return names;
}

// One name's verdict as the command prints it.
struct Record
{
    QString name;
    std::optional<Outcome> outcome; // none: not decided
    QString text;                   // what was said, a line for each source
    QString sources;
    qint64 at = 0;
    QList<VerdictRules::Evidence> evidence;
};

QString verdictWord(const std::optional<Outcome> &outcome)
{
    if (!outcome)
        return u"undecided"_s;
    return *outcome == Outcome::Free ? u"free"_s : *outcome == Outcome::Taken ? u"taken"_s : u"failed"_s;
}

QString statusWord(const std::optional<Outcome> &outcome)
{
    if (!outcome)
        return u"Не решено"_s;
    return *outcome == Outcome::Free ? u"Свободно"_s : *outcome == Outcome::Taken ? u"Занято"_s : u"Ошибка"_s;
}

QString answerWord(Answer::Kind kind)
{
    switch (kind) {
    case Answer::Taken: return u"taken"_s;
    case Answer::Free: return u"free"_s;
    case Answer::NotDelegated: return u"not-delegated"_s;
    case Answer::NoProof: return u"no-proof"_s;
    case Answer::Broken: return u"broken"_s;
    case Answer::Pause: return u"pause"_s;
    case Answer::Refused: return u"refused"_s;
    case Answer::Unserved: return u"unserved"_s;
    }
    return {};
}

QString isoTime(qint64 at)
{
    return QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).toString(Qt::ISODateWithMs);
}

class Printer
{
public:
    Printer(Console &console, Format format, const QStringList &names)
        : m_console(console)
        , m_format(format)
    {
        for (const QString &name : names)
            m_width = std::max(m_width, int(name.size()));
        m_width = std::min(m_width, 40);
    }

    void header()
    {
        if (m_format == Format::Csv)
            m_console.out(ListFiles::csvHeader());
        else if (m_format == Format::Table)
            m_console.out(u"%1  %2  %3\n"_s.arg(u"Имя"_s, -m_width).arg(u"Итог"_s, -9).arg(u"Ответ"_s));
    }

    void print(const Record &r)
    {
        QString flat = r.text;
        flat.replace(u'\n', u"; "_s);
        switch (m_format) {
        case Format::Table: {
            const QStringList lines = r.text.split(u'\n', Qt::SkipEmptyParts);
            m_console.out(u"%1  %2  %3\n"_s.arg(r.name, -m_width)
                              .arg(statusWord(r.outcome), -9)
                              .arg(lines.isEmpty() ? QString() : lines.constLast()));
            break;
        }
        case Format::Csv: {
            ListFiles::ResultRow row{r.name, statusWord(r.outcome), Rating::rate(r.name).rating, {}, r.sources, flat};
            if (r.at > 0)
                row.checkedAt = QDateTime::fromMSecsSinceEpoch(r.at).toString(u"yyyy-MM-dd HH:mm:ss"_s);
            m_console.out(ListFiles::csvRow(row));
            break;
        }
        case Format::Json: {
            QJsonArray evidence;
            for (const VerdictRules::Evidence &e : r.evidence)
                evidence.append(QJsonObject{{u"source"_s, e.source},
                                            {u"says"_s, answerWord(e.kind)},
                                            {u"answer"_s, e.detail},
                                            {u"time"_s, isoTime(e.at)}});
            QJsonObject record{{u"name"_s, r.name},
                               {u"verdict"_s, verdictWord(r.outcome)},
                               {u"status"_s, statusWord(r.outcome)},
                               {u"reason"_s, flat},
                               {u"evidence"_s, evidence}};
            if (r.at > 0)
                record.insert(u"time"_s, isoTime(r.at));
            m_console.out(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) + u'\n');
            break;
        }
        }
    }

private:
    Console &m_console;
    Format m_format;
    int m_width = 3;
};

// The verdicts an interrupted run gave before it stopped, from the journal.
QList<Record> journalled(RunJournal &journal)
{
    QList<Record> records;
    for (const RunJournal::Verdict &v : journal.verdicts()) {
        if (v.note)
            continue;
        VerdictRules::Evidence e;
        e.source = v.source;
        e.detail = v.reason;
        e.at = v.at;
        e.kind = v.outcome == Outcome::Free ? Answer::Free : v.outcome == Outcome::Taken ? Answer::Taken : Answer::Broken;
        records.append(Record{v.name, v.outcome, v.reason, v.source, v.at, {e}});
    }
    return records;
}

int check(const Options &o, const QStringList &names, const SourceMaker &makeSources, int intervalMs,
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
        journal.emplace(Paths::journalFile());
        if (!journal->setAside().isEmpty())
            console.err(u"Журнал подбора не читался (%1). Он сохранён как %2, начат новый журнал."_s.arg(
                journal->error(), QDir::toNativeSeparators(journal->setAside())));
        else if (!journal->isOpen())
            console.err(u"Журнал подбора не открывается (%1): прерванный подбор нельзя будет продолжить."_s.arg(
                journal->error()));
    };

    CheckEngine engine(clock);
    QObject::connect(&timer, &QTimer::timeout, &engine, &CheckEngine::tick);
    if (o.resume) {
        openJournal();
        engine.setJournal(&*journal);
    }
    CheckSettings settings = CheckSettings::load();
    if (o.mode)
        settings.mode = *o.mode;
    if (o.noDns)
        settings.dnsFirst = false;
    engine.setSettings(settings);
    engine.setSources(makeSources(clock, &sourceOwner));

    QList<Record> earlier;
    QStringList shown = names;
    if (o.resume) {
        const std::optional<RunJournal::State> state = engine.interruptedRun();
        if (!state) {
            console.err(kProgram + u": прерванного подбора нет, продолжать нечего"_s);
            return kBadInput;
        }
        earlier = journalled(*journal);
        engine.restore(*state);
        shown = engine.names(CheckEngine::List::Candidates) + state->results.free + state->results.taken
                + state->results.failed;
    } else {
        engine.model(CheckEngine::List::Candidates)->reset(names);
    }

    Printer printer(console, o.format, shown);
    int freeCount = 0, takenCount = 0, failedCount = 0, undecided = 0;
    auto count = [&](const std::optional<Outcome> &outcome) {
        (!outcome ? undecided : *outcome == Outcome::Free ? freeCount : *outcome == Outcome::Taken ? takenCount : failedCount) += 1;
    };
    printer.header();
    for (const Record &r : std::as_const(earlier)) {
        printer.print(r);
        count(r.outcome);
    }
    const int total = int(earlier.size()) + engine.model(CheckEngine::List::Candidates)->count();

    QEventLoop loop;
    bool interrupted = false;
    auto showProgress = [&] {
        const int done = freeCount + takenCount + failedCount + undecided;
        console.progress(u"Проверено %1 из %2, осталось %3. %4"_s.arg(done).arg(total).arg(total - done).arg(
            engine.label()));
    };
    QObject::connect(&engine, &CheckEngine::nameSettled, &loop,
                     [&](const QString &name, std::optional<Outcome> outcome, const QString &text,
                         const QList<VerdictRules::Evidence> &evidence) {
                         const qint64 at = evidence.isEmpty() ? QDateTime::currentMSecsSinceEpoch()
                                                              : evidence.constLast().at;
                         printer.print({name, outcome, text, VerdictRules::deciders(evidence), at, evidence});
                         count(outcome);
                         showProgress();
                     });
    QObject::connect(&engine, &CheckEngine::labelChanged, &loop, showProgress);
    QObject::connect(&engine, &CheckEngine::notice, &loop, [&](const QString &text) {
        if (console.progressShown())
            console.err(text);
    });
    QObject::connect(&engine, &CheckEngine::runFinished, &loop, [&] { loop.quit(); }, Qt::QueuedConnection);

    QSocketNotifier interrupt(g_interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(&interrupt, &QSocketNotifier::activated, &loop, [&] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_interruptPipe[0], &byte, 1);
        interrupted = true;
        loop.quit();
    });

    if (engine.model(CheckEngine::List::Candidates)->count() > 0) {
        engine.press();
        if (!journal) {
            openJournal();
            engine.setJournal(&*journal);
        }
        if (engine.running())
            loop.exec();
    }
    engine.setJournal(nullptr);
    console.endProgress();
    if (interrupted) {
        // The run stays open in the journal: nothing is finished, so it can be taken up.
        const int done = freeCount + takenCount + failedCount + undecided;
        console.err(u"Прервано: проверено %1 из %2. Продолжить: %3 --resume"_s.arg(done).arg(total).arg(kProgram));
        return kSomeUndecided;
    }
    if (console.progressShown())
        console.err(u"Свободно %1, занято %2, с ошибкой %3, не решено %4."_s.arg(freeCount).arg(takenCount).arg(
            failedCount).arg(undecided));
    return failedCount + undecided == 0 && engine.model(CheckEngine::List::Candidates)->count() == 0 ? kAllDecided
                                                                                                      : kSomeUndecided;
}

} // namespace

QString usage()
{
    return uR"(Использование: tarvelin-check [ПАРАМЕТРЫ] [ИМЯ...]
Проверяет, свободны ли доменные имена, теми же источниками, настройками и
журналом подбора, что и окно подбора. Имена берутся из параметров, из файла
(-f), со стандартного ввода или составляются из ключевых слов (-k, -z).

  -f, --file ФАЙЛ       имена из файла (Windows-1251 или UTF-8, через запятую
                        или по одному в строке); «-» — стандартный ввод
  -k, --keyword СЛОВО   ключевое слово (одно или два)
  -z, --zones ЗОНЫ      зоны через запятую: ru,su,com,net,org,info,biz; без -k
                        добавляются к каждому данному имени
  -m, --method МЕТОД    standard, before-after, before или after
      --base КАТЕГОРИЯ  категория базы слов (имя или номер) для методов с базой
  -l, --length N        наибольшая длина слова с ключевым словом (методы с базой)
      --mode РЕЖИМ      registry, page или both (по умолчанию — из настроек)
      --no-dns          не спрашивать DNS перед реестрами
      --csv             вывод в CSV (UTF-8, «;» между полями)
      --json            вывод в JSON, одна запись на строку
      --resume          продолжить прерванный подбор
      --list            только напечатать имена, не проверяя их
  -h, --help            эта справка

Код выхода: 0 — все имена решены, 1 — не все, 2 — ошибка во входных данных.
)"_s;
}

int run(const QStringList &arguments, const SourceMaker &makeSources, int intervalMs)
{
    Console console;
    g_console = &console;
    ConsoleDesktop desktop;
    DesktopServices::install(&desktop);
    struct Uninstall
    {
        ~Uninstall()
        {
            DesktopServices::install(nullptr);
            g_console = nullptr;
        }
    } uninstall;

    Options options;
    QStringList names;
    try {
        options = parse(arguments);
        if (options.help) {
            console.out(usage());
            return kAllDecided;
        }
        if (options.resume && (!options.names.isEmpty() || !options.files.isEmpty() || !options.keywords.isEmpty()))
            throw BadInput{u"«--resume» продолжает прерванный подбор: имён к нему не дают"_s};
        if (!options.resume) {
            names = collect(options);
            if (names.isEmpty())
                throw BadInput{u"нет имён для проверки"_s};
        }
    } catch (const BadInput &bad) {
        console.err(kProgram + u": "_s + bad.message);
        return kBadInput;
    }
    if (options.listOnly) {
        console.out(names.join(u'\n') + u'\n');
        return kAllDecided;
    }

    if (g_interruptPipe[0] < 0 && ::pipe2(g_interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        console.err(kProgram + u": не удалось подготовить остановку по Ctrl+C"_s);
        return kBadInput;
    }
    // The first Ctrl+C stops the run and prints what was decided; a second one ends the program outright.
    struct sigaction action{};
    action.sa_handler = onInterrupt;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const int status = check(options, names, makeSources, intervalMs, console);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    return status;
}

} // namespace CheckCommand
