#include "cli/input.h"

#include "cli/signals.h"
#include "common/name_list.h"
#include "common/text_file.h"
#include "lists/list_files.h"
#include "selection/forming.h"
#include "common/desktop.h"
#include "wordbase/wordbase_files.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace CheckCommand {

namespace {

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
    const Zones::Choice zones = parseZones(*o.zones);
    input.zones = zones.marks;
    input.otherZones = zones.others;
    input.lengthLimit = o.length;
    input.method = o.base ? Forming::BeforeAndAfter : Forming::Standard;
    if (o.method) {
        const qsizetype method = methods().indexOf(*o.method);
        if (method < 0)
            throw BadInput{u"неизвестный метод «%1»: есть %2"_s.arg(*o.method, methods().join(u", "_s))};
        input.method = int(method);
    }
    if (input.method != Forming::Standard && !o.base)
        throw BadInput{u"метод «%1» складывает слово с категорией базы слов: укажите её, «--base КАТЕГОРИЯ»"_s.arg(
            methods().at(input.method))};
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

} // namespace

StreamRead readStream(int descriptor, const Zones::Choice *zones, int room)
{
    StreamRead read;
    const int perName = zones ? int(zones->suffixes().size()) : 1;
    // Raw bytes are kept until the encoding is known: a name in any code
    // page takes at most four bytes a character.
    QList<QByteArray> fields;
    qint64 produced = 0;
    TextFile::FieldScanner scanner(4 * NameList::kLongestName, [&](QByteArrayView field, bool tooLong) {
        if (tooLong) {
            ++read.tooLong;
            return true;
        }
        if (field.trimmed().isEmpty())
            return true; // a blank line is no name, and takes no room
        if (produced + perName > room) {
            read.stoppedEarly = true;
            return false; // a name past the room: the rest is not read
        }
        fields.append(field.toByteArray());
        produced += perName;
        return true;
    });
    TextFile::EncodingCheck encoding;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    bool first = true;
    qint64 total = 0;
    for (;;) {
        if (Signals::requested()) {
            read.interrupted = true;
            return read;
        }
        const ssize_t n = ::read(descriptor, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.error = u"стандартный ввод не читается: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
            return read;
        }
        if (n == 0) {
            scanner.finish();
            break;
        }
        QByteArrayView bytes(chunk.constData(), n);
        if (first && bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        first = false;
        // An input that never gives names (one endless line, zeros) is not
        // read for ever either.
        total += n;
        if (total > kLongestStream) {
            read.stoppedEarly = true;
            read.tooMuch = true;
            break;
        }
        encoding.feed(bytes);
        if (!scanner.feed(bytes))
            break;
    }
    QStringList kept;
    kept.reserve(fields.size());
    for (const QByteArray &field : std::as_const(fields)) {
        const QString name = TextFile::decode(field, encoding.result());
        if (name.size() > NameList::kLongestName)
            ++read.tooLong;
        else
            kept.append(name);
    }
    read.names = zones ? ListFiles::withZones(kept, *zones) : kept;
    return read;
}

namespace {

// Names given as they are: from the arguments, the files and standard input,
// read as the import reads them, the marked zones added when there are any.
QStringList given(const Options &o)
{
    std::optional<Zones::Choice> zones;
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
    bool streamCut = false;
    bool streamTooMuch = false;
    for (const QString &file : std::as_const(files)) {
        const int room = NameList::kMaxEntries - int(names.size());
        const QFileInfo info(file);
        if (file == u"-"_s || (info.exists() && !info.isFile() && !info.isDir())) {
            // Standard input and pipes are read once, and only as far as needed.
            const int descriptor = file == u"-"_s ? STDIN_FILENO : ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
            if (descriptor < 0)
                throw BadInput{u"«%1» не читается: %2"_s.arg(file, QString::fromLocal8Bit(std::strerror(errno)))};
            const StreamRead read = readStream(descriptor, zones ? &*zones : nullptr, room);
            if (descriptor != STDIN_FILENO)
                ::close(descriptor);
            if (!read.error.isEmpty())
                throw BadInput{read.error};
            if (read.interrupted)
                throw BadInput{u"прервано"_s};
            names += read.names;
            tooLong += read.tooLong;
            streamCut = streamCut || read.stoppedEarly;
            streamTooMuch = streamTooMuch || read.tooMuch;
            continue;
        }
        QString error;
        const std::optional<ListFiles::Imported> read =
            ListFiles::readNames(file, zones ? &*zones : nullptr, room, &error);
        if (!read)
            throw BadInput{error};
        names += read->names;
        tooLong += read->tooLong;
        leftOut += read->leftOut;
    }
    NameList::tellTooLong(ListFiles::importTitle(), tooLong);
    NameList::tellLeftOut(ListFiles::importTitle(), leftOut);
    if (streamTooMuch)
        DesktopServices::current().showInformation(
            ListFiles::importTitle(),
            u"Прочитаны первые %1 МБ ввода; остальной ввод не читался"_s.arg(kLongestStream / (1024 * 1024)));
    else if (streamCut)
        DesktopServices::current().showInformation(
            ListFiles::importTitle(),
            u"Прочитаны первые %1 имён; остальной ввод не читался"_s.arg(NameList::kMaxEntries));
    return names;
}

} // namespace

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

} // namespace CheckCommand
