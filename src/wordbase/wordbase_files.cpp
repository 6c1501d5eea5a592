#include "wordbase/wordbase_files.h"

#include "common/cp1251.h"
#include "common/name_list.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace WordBase {
namespace {

QString folder()
{
    return QFileInfo(Paths::categoryListFile()).path();
}

QString pendingFile()
{
    return folder() + u"/pending.json"_s;
}

TextFile::Read readOrNothing(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        TextFile::Read none;
        none.ok = true;
        return none;
    }
    return TextFile::readFields(path);
}

bool saveBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = TextFile::writeError(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

bool removeIfThere(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path) || QFile::remove(path))
        return true;
    if (error)
        *error = u"Не удалось удалить файл «%1»."_s.arg(QDir::toNativeSeparators(path));
    return false;
}

bool writePending(const QJsonObject &step, QString *error)
{
    return saveBytes(pendingFile(), QJsonDocument(step).toJson(QJsonDocument::Compact), error);
}

// The list file's bytes once a name is added at its end: a last line without
// its line end gets one first.
QByteArray listWithName(const QString &name, QString *error, bool *ok)
{
    *ok = true;
    QByteArray bytes;
    if (QFileInfo::exists(Paths::categoryListFile())) {
        const TextFile::Read read = TextFile::readBytes(Paths::categoryListFile());
        if (!read.ok) {
            if (error)
                *error = read.error;
            *ok = false;
            return {};
        }
        bytes = read.bytes;
    }
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes.append("\r\n");
    bytes.append(Cp1251::encode(listEntry(name)));
    bytes.append("\r\n");
    return bytes;
}

// Carries out a pending step from wherever it stood; every part of it can be
// done again without harm.
bool carryOut(QJsonObject step, QString *error)
{
    const QString op = step.value(u"op"_s).toString();
    const QByteArray list = QByteArray::fromBase64(step.value(u"list"_s).toString().toLatin1());
    if (op == u"create"_s) {
        if (!TextFile::createEmpty(Paths::wordFile(step.value(u"number"_s).toInt()), error))
            return false;
    } else if (op == u"delete"_s) {
        const int count = step.value(u"count"_s).toInt();
        for (int k = step.value(u"next"_s).toInt(); k < count - 1; ++k) {
            // Word file k takes the words of k + 1; the progress is written
            // after each, so a file is never moved twice.
            const QString from = Paths::wordFile(k + 1);
            if (QFileInfo::exists(from)) {
                const TextFile::Read read = TextFile::readBytes(from);
                if (!read.ok) {
                    if (error)
                        *error = read.error;
                    return false;
                }
                if (!saveBytes(Paths::wordFile(k), read.bytes, error))
                    return false;
            } else if (!removeIfThere(Paths::wordFile(k), error)) {
                return false;
            }
            step.insert(u"next"_s, k + 1);
            if (!writePending(step, error))
                return false;
        }
        if (!removeIfThere(Paths::wordFile(count - 1), error))
            return false;
    } else {
        // Not a step this program writes: set it aside untouched.
        return removeIfThere(pendingFile(), error);
    }
    if (!saveBytes(Paths::categoryListFile(), list, error))
        return false;
    return removeIfThere(pendingFile(), error);
}

// What an interrupted atomic write or an older program left in the folder.
void sweepLitter()
{
    static const QRegularExpression litter(
        uR"(^(list\.txt|cat\d+\.txt|pending\.json)\.\w{6}$|\.deleted$)"_s);
    const QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (litter.match(name).hasMatch())
            QFile::remove(folder() + u'/' + name);
}

// Overlong entries out, the list cap kept; the read counts what went.
void trim(TextFile::Read &read)
{
    read.tooLong = NameList::dropOverlong(read.entries);
    read.leftOut = NameList::applyCap(read.entries);
}

} // namespace

Notifier &notifier()
{
    static Notifier instance;
    return instance;
}

bool recover(QString *error)
{
    if (!QFileInfo::exists(folder()))
        return true;
    sweepLitter();
    if (!QFileInfo::exists(pendingFile()))
        return true;
    const TextFile::Read read = TextFile::readBytes(pendingFile());
    const QJsonObject step = QJsonDocument::fromJson(read.bytes).object();
    if (!read.ok || step.isEmpty())
        return removeIfThere(pendingFile(), error); // cut before its one write: nothing began
    const bool done = carryOut(step, error);
    emit notifier().categoriesChanged();
    return done;
}

TextFile::Read categories()
{
    recover();
    TextFile::Read read = readOrNothing(Paths::categoryListFile());
    trim(read);
    return read;
}

TextFile::Read words(int category)
{
    recover();
    TextFile::Read read = readOrNothing(Paths::wordFile(category));
    trim(read);
    return read;
}

bool saveWords(int category, const QStringList &words, QString *error)
{
    if (!recover(error))
        return false;
    return TextFile::writeLines(Paths::wordFile(category), words, error);
}

bool createCategory(const QString &name, int number, QString *error)
{
    if (!QDir().mkpath(folder())) {
        if (error)
            *error = TextFile::writeError(folder(), u"папку не удалось создать"_s);
        return false;
    }
    if (!recover(error))
        return false;
    bool ok = false;
    const QByteArray list = listWithName(name, error, &ok);
    if (!ok)
        return false;
    const QJsonObject step{{u"op"_s, u"create"_s},
                           {u"number"_s, number},
                           {u"list"_s, QString::fromLatin1(list.toBase64())}};
    if (!writePending(step, error))
        return false;
    const bool done = carryOut(step, error);
    emit notifier().categoriesChanged();
    return done;
}

bool deleteCategory(const QStringList &names, int number, QString *error)
{
    if (!recover(error))
        return false;
    QStringList remaining = names;
    remaining.removeAt(number);
    QStringList lines;
    for (const QString &name : std::as_const(remaining))
        lines.append(listEntry(name));
    const QJsonObject step{{u"op"_s, u"delete"_s},
                           {u"count"_s, int(names.size())},
                           {u"next"_s, number},
                           {u"list"_s, QString::fromLatin1(TextFile::encodeLines(lines).toBase64())}};
    if (!writePending(step, error))
        return false;
    const bool done = carryOut(step, error);
    if (!done && error)
        *error += u" Удаление будет закончено при следующем обращении к базе слов."_s;
    emit notifier().categoriesChanged();
    return done;
}

QString nameProblem(const QString &name)
{
    if (name.contains(u',') || name.contains(u'"') || name.contains(u'\n') || name.contains(u'\r'))
        return u"Название категории не может содержать запятую, двойную кавычку или перевод "
               u"строки: в списке категорий они разделили бы его на части."_s;
    if (name.size() > NameList::kLongestName)
        return u"Название категории длиннее %1 знаков."_s.arg(NameList::kLongestName);
    return storageProblem(name);
}

QString storageProblem(const QString &text)
{
    const qsizetype at = Cp1251::firstMissing(text);
    if (at < 0)
        return {};
    const char32_t code = text.at(at).isHighSurrogate() && at + 1 < text.size()
                              ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                              : text.at(at).unicode();
    return u"«%1» нельзя сохранить в базе слов: знак «%2» (U+%3) не помещается в кодировку "
           u"Windows-1251 её файлов."_s
        .arg(text, QString::fromUcs4(&code, 1), QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
}

QString listEntry(const QString &name)
{
    if (name.contains(u',') || name.startsWith(u' '))
        return u'"' + name + u'"';
    return name;
}

} // namespace WordBase
