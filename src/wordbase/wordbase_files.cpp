#include "wordbase/wordbase_files.h"

#include "common/cp1251.h"
#include "common/desktop.h"
#include "common/name_list.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace WordBase {
namespace {

const QString kStaged = u".next"_s;
// A step names at most a list and its word files: anything larger is not ours.
constexpr qint64 kLargestStep = 4 << 20;
// How long a change waits for another copy of the program to finish its own.
constexpr int kLockWait = 3000;

QString folder()
{
    return QFileInfo(Paths::categoryListFile()).path();
}

QString inFolder(const QString &name)
{
    return folder() + u'/' + name;
}

QString pendingFile()
{
    return inFolder(u"pending.json"_s);
}

QString wordFileName(int category)
{
    return QFileInfo(Paths::wordFile(category)).fileName();
}

QString listFileName()
{
    return QFileInfo(Paths::categoryListFile()).fileName();
}

TextFile::Limits listLimits()
{
    return {NameList::kLongestName, NameList::kMaxEntries, true};
}

TextFile::Limits wordLimits()
{
    return {NameList::kLongestName, NameList::kMaxEntries, false};
}

// A file of the base as a reader should see it: while a committed step
// waits, its new version; a missing file reads as no entries.
TextFile::Read readBaseFile(const QString &path, const TextFile::Limits &limits)
{
    if (QFileInfo::exists(pendingFile()) && QFileInfo::exists(path + kStaged)) {
        TextFile::Read staged = TextFile::readFields(path + kStaged, limits);
        if (staged.ok)
            return staged;
        // Renamed into place meanwhile: the file itself is now the new one.
    }
    if (!QFileInfo::exists(path)) {
        TextFile::Read none;
        none.ok = true;
        return none;
    }
    return TextFile::readFields(path, limits);
}

bool removeIfThere(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path) || QFile::remove(path))
        return true;
    if (error)
        *error = u"Не удалось удалить файл «%1»."_s.arg(QDir::toNativeSeparators(path));
    return false;
}

// Replaces `to` with `from` in one step, as the system's rename does.
bool replaceWith(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = TextFile::writeError(to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// Whether a file ends in the middle of a line: it has something besides a
// byte-order mark, and its last byte is no line end.
bool endsMidLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    if (file.size() == 3 && file.peek(3) == "\xEF\xBB\xBF")
        return false;
    char last = 0;
    if (!file.seek(file.size() - 1) || !file.getChar(&last))
        return false;
    return last != '\n' && last != '\r';
}

// Copies a file in pieces, `tail` added at its end; a missing file copies as
// an empty one.
bool writeCopy(const QString &from, const QString &to, const QByteArray &tail, QString *error)
{
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        if (error)
            *error = TextFile::writeError(to, target.errorString());
        return false;
    }
    if (QFileInfo::exists(from)) {
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly)) {
            if (error)
                *error = TextFile::readError(from, source.errorString());
            return false;
        }
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = source.read(chunk.data(), chunk.size());
            if (n < 0) {
                if (error)
                    *error = TextFile::readError(from, source.errorString());
                return false;
            }
            if (n == 0)
                break;
            if (target.write(chunk.constData(), n) != n) {
                if (error)
                    *error = TextFile::writeError(to, target.errorString());
                return false;
            }
        }
    }
    if (target.write(tail) != tail.size() || !target.commit()) {
        if (error)
            *error = TextFile::writeError(to, target.errorString());
        return false;
    }
    return true;
}

// What an interrupted write left: the temporary files of atomic writes
// always, and the new files of a step that was never committed when no
// step is pending.
void sweepLitter(bool stepPending)
{
    static const QRegularExpression temporary(
        uR"(^(list\.txt|cat\d+\.txt|pending\.json)(\.next)?\.\w{6}$|\.deleted$)"_s);
    static const QRegularExpression staged(uR"(^(list\.txt|cat\d+\.txt)\.next$)"_s);
    const QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (temporary.match(name).hasMatch() || (!stepPending && staged.match(name).hasMatch()))
            QFile::remove(inFolder(name));
}

// The one lock of the base's folder: a lock on the file baze/lock that the
// system lets go of when its holder ends, however it ends, so a kill never
// leaves the base locked. One held by a running copy is waited for, a little.
class FolderLock
{
public:
    FolderLock()
    {
        m_fd = ::open(QFile::encodeName(inFolder(u"lock"_s)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return;
        for (int waited = 0;; waited += 20) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            if (errno != EWOULDBLOCK || waited >= kLockWait)
                break;
            QThread::msleep(20);
        }
        m_busy = errno == EWOULDBLOCK;
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets go of the lock
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool held(QString *error) const
    {
        if (!m_held && error)
            *error = m_busy ? u"База слов сейчас изменяется другой копией программы. Повторите чуть позже."_s
                            : TextFile::writeError(inFolder(u"lock"_s), u"нет доступа к папке базы слов"_s);
        return m_held;
    }
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;
};

// A step: the files whose new versions wait beside them, and those to go.
struct Step
{
    QStringList staged;
    QStringList removed;
    QString id;
};

QJsonObject toJson(const Step &step)
{
    return {{u"staged"_s, QJsonArray::fromStringList(step.staged)},
            {u"removed"_s, QJsonArray::fromStringList(step.removed)},
            {u"id"_s, step.id}};
}

bool ourName(const QString &name)
{
    static const QRegularExpression file(uR"(^(list\.txt|cat\d+\.txt)$)"_s);
    return file.match(name).hasMatch();
}

// The committed step, or none when the file isn't a step this program wrote;
// `unreadable` says the file is there but couldn't be read, which proves
// nothing about it.
std::optional<Step> readPending(QString *unreadable)
{
    QFile file(pendingFile());
    if (!file.open(QIODevice::ReadOnly)) {
        *unreadable = file.errorString();
        return std::nullopt;
    }
    if (file.size() > kLargestStep)
        return std::nullopt;
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *unreadable = file.errorString();
        return std::nullopt;
    }
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    Step step;
    for (const QJsonValue &v : json.value(u"staged"_s).toArray())
        step.staged.append(v.toString());
    for (const QJsonValue &v : json.value(u"removed"_s).toArray())
        step.removed.append(v.toString());
    step.id = json.value(u"id"_s).toString();
    for (const QStringList *names : {&step.staged, &step.removed})
        for (const QString &name : *names)
            if (!ourName(name))
                return std::nullopt;
    if (step.id.isEmpty())
        return std::nullopt;
    return step;
}

// Puts a committed step's new files in place; every part of it can be done
// again without harm, so a step cut short is simply carried out again.
bool carryOut(const Step &step, QString *error)
{
    for (const QString &name : step.staged) {
        const QString path = inFolder(name);
        if (QFileInfo::exists(path + kStaged) && !replaceWith(path + kStaged, path, error))
            return false;
    }
    for (const QString &name : step.removed)
        if (!removeIfThere(inFolder(name), error))
            return false;
    return removeIfThere(pendingFile(), error);
}

enum class Outcome { Nothing, Finished, Failed };

Outcome recoverLocked(QString *error)
{
    if (!QFileInfo::exists(pendingFile())) {
        sweepLitter(false);
        return Outcome::Nothing;
    }
    QString unreadable;
    const std::optional<Step> step = readPending(&unreadable);
    if (!unreadable.isEmpty()) {
        // A step that may be ours stays as it is, with what it staged, until
        // it can be read.
        if (error)
            *error = u"Не удалось прочитать %1: %2"_s.arg(QDir::toNativeSeparators(pendingFile()), unreadable);
        return Outcome::Failed;
    }
    if (!step) {
        // Not a step this program wrote: set aside, with whatever it staged.
        if (!removeIfThere(pendingFile(), error))
            return Outcome::Failed;
        sweepLitter(false);
        return Outcome::Nothing;
    }
    if (!carryOut(*step, error))
        return Outcome::Failed;
    sweepLitter(false);
    return Outcome::Finished;
}

// The step whose failure the user was last told of, so that trying it
// again at every use tells nothing new.
QString &toldStep()
{
    static QString id;
    return id;
}

QString unfinished()
{
    return u" Изменение будет закончено при следующем обращении к базе слов."_s;
}

// Writes the new files of a step beside the old ones, then commits it and
// carries it out. `stage` writes the .next files it names in the step.
bool runStep(Step step, const std::function<bool(QString *)> &stage, QString *error)
{
    step.id = QString::number(QRandomGenerator::global()->generate64(), 36);
    const auto dropStaged = [&step] {
        for (const QString &name : std::as_const(step.staged))
            QFile::remove(inFolder(name) + kStaged);
    };
    QString problem;
    if (!stage(&problem)) {
        dropStaged();
        if (error)
            *error = problem + u" База слов не изменена."_s;
        return false;
    }
    QSaveFile pending(pendingFile());
    const QByteArray json = QJsonDocument(toJson(step)).toJson(QJsonDocument::Compact);
    if (!pending.open(QIODevice::WriteOnly) || pending.write(json) != json.size() || !pending.commit()) {
        dropStaged();
        if (error)
            *error = TextFile::writeError(pendingFile(), pending.errorString()) + u" База слов не изменена."_s;
        return false;
    }
    // Committed: from here the base reads as the step leaves it.
    if (!carryOut(step, &problem)) {
        if (error)
            *error = problem + unfinished();
        toldStep() = step.id; // the caller tells it
        return false;
    }
    return true;
}

// The number of entries of the list as written: the number the next category gets.
int listSize(QString *error, bool *ok)
{
    int count = 0;
    TextFile::FieldScanner counter(1, [&count](QByteArrayView, bool) {
        ++count;
        return count <= NameList::kMaxEntries;
    });
    *ok = !QFileInfo::exists(Paths::categoryListFile())
          || TextFile::scanFields(Paths::categoryListFile(), counter, error);
    return count;
}

// Whether category `number` is still called `name`, read under the base's lock.
bool stillNamed(int number, const QString &name, QString *error)
{
    const TextFile::Read list = TextFile::readFields(Paths::categoryListFile(), {4096, NameList::kMaxEntries, true});
    if (!list.ok) {
        if (error)
            *error = list.error;
        return false;
    }
    if (number >= 0 && number < list.entries.size() && list.entries.at(number) == name)
        return true;
    if (error)
        *error = u"Слова категории «%1» не сохранены: список категорий изменился, пока окно было открыто. "
                 u"Список загружен заново; выберите категорию и сохраните слова снова."_s.arg(name);
    return false;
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
    Outcome outcome = Outcome::Failed;
    {
        const FolderLock lock;
        if (!lock.held(error))
            return false;
        outcome = recoverLocked(error);
    }
    if (outcome == Outcome::Finished)
        emit notifier().categoriesChanged();
    return outcome != Outcome::Failed;
}

void recoverAndTell(const QString &title)
{
    if (!QFileInfo::exists(pendingFile()))
        return; // what litter there is goes with the next change
    QString error;
    std::optional<Step> step;
    Outcome outcome = Outcome::Nothing;
    {
        const FolderLock lock;
        if (lock.busy())
            return; // the other copy is carrying it on
        if (!lock.held(&error)) {
            outcome = Outcome::Failed;
        } else {
            QString unreadable;
            step = readPending(&unreadable);
            outcome = recoverLocked(&error);
        }
    }
    if (outcome == Outcome::Finished)
        emit notifier().categoriesChanged();
    if (outcome != Outcome::Failed)
        return;
    const QString id = step ? step->id : u"-"_s;
    if (id == toldStep())
        return;
    toldStep() = id;
    DesktopServices::current().showError(title, error + unfinished());
}

TextFile::Read categories()
{
    return readBaseFile(Paths::categoryListFile(), listLimits());
}

TextFile::Read words(int category)
{
    return readBaseFile(Paths::wordFile(category), wordLimits());
}

bool saveWords(int category, const QString &name, const QStringList &words, QString *error)
{
    if (!QDir().mkpath(folder())) {
        if (error)
            *error = TextFile::writeError(folder(), u"папку не удалось создать"_s);
        return false;
    }
    Outcome outcome = Outcome::Failed;
    bool saved = false;
    {
        const FolderLock lock;
        if (!lock.held(error))
            return false;
        outcome = recoverLocked(error);
        // The number must still name the category the words were meant for:
        // another copy may have deleted or created one meanwhile.
        const bool same = outcome != Outcome::Failed && stillNamed(category, name, error);
        saved = same && TextFile::writeLines(Paths::wordFile(category), words, error);
    }
    if (outcome == Outcome::Finished)
        emit notifier().categoriesChanged();
    return saved;
}

int createCategory(const QString &name, QString *error)
{
    if (const QString problem = nameProblem(name); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return -1;
    }
    if (!QDir().mkpath(folder())) {
        if (error)
            *error = TextFile::writeError(folder(), u"папку не удалось создать"_s);
        return -1;
    }
    int number = -1;
    bool changed = false;
    {
        const FolderLock lock;
        if (!lock.held(error))
            return -1;
        const Outcome outcome = recoverLocked(error);
        changed = outcome == Outcome::Finished;
        bool ok = outcome != Outcome::Failed;
        const int count = ok ? listSize(error, &ok) : 0;
        if (ok && count >= NameList::kMaxEntries) {
            ok = false;
            if (error)
                *error = u"В базе уже %1 категорий: больше создать нельзя."_s.arg(NameList::kMaxEntries);
        }
        if (ok) {
            // A list someone saved as UTF-8 stays UTF-8, or its names would
            // read as another code page's letters.
            const bool utf8 = TextFile::fileEncoding(Paths::categoryListFile()) == TextFile::Encoding::Utf8;
            const QByteArray entry = utf8 ? listEntry(name).toUtf8() : Cp1251::encode(listEntry(name));
            Step step;
            step.staged = {listFileName(), wordFileName(count)};
            const auto stage = [&](QString *problem) {
                // The list as it is, its last line given its line end, and the name.
                const QString list = Paths::categoryListFile();
                QByteArray tail = entry + "\r\n";
                if (endsMidLine(list))
                    tail.prepend("\r\n");
                return writeCopy(list, list + kStaged, tail, problem)
                       && TextFile::createEmpty(Paths::wordFile(count) + kStaged, problem);
            };
            if (runStep(step, stage, error)) {
                number = count;
                changed = true;
            } else {
                changed = changed || QFileInfo::exists(pendingFile());
            }
        }
    }
    if (changed)
        emit notifier().categoriesChanged();
    return number;
}

bool deleteCategory(int number, const QString &name, QString *error)
{
    bool done = false;
    bool changed = false;
    {
        const FolderLock lock;
        if (!lock.held(error))
            return false;
        const Outcome outcome = recoverLocked(error);
        changed = outcome == Outcome::Finished;
        if (outcome == Outcome::Failed)
            return false;
        // Read with room for long names, since the list is written anew from
        // what is read: a name the windows can't show still keeps its line.
        const TextFile::Read list =
            TextFile::readFields(Paths::categoryListFile(), {4096, NameList::kMaxEntries, true});
        if (!list.ok) {
            if (error)
                *error = list.error;
            return false;
        }
        if (list.leftOut > 0) {
            if (error)
                *error = u"В списке категорий больше %1 записей: программа не может переписать его, не потеряв "
                         u"лишние. Категория «%2» не удалена."_s.arg(NameList::kMaxEntries).arg(name);
            return false;
        }
        if (number < 0 || number >= list.entries.size() || list.entries.at(number) != name) {
            if (error)
                *error = u"Категория «%1» не удалена: список категорий изменился, пока окно было открыто. "
                         u"Выберите её снова."_s.arg(name);
            return false;
        }
        const int count = int(list.entries.size());
        QStringList lines;
        for (int i = 0; i < count; ++i)
            if (i != number)
                lines.append(listEntry(list.entries.at(i)));
        Step step;
        step.staged.append(listFileName());
        for (int k = number; k < count - 1; ++k)
            step.staged.append(wordFileName(k));
        step.removed.append(wordFileName(count - 1));
        const auto stage = [&](QString *problem) {
            const std::optional<QByteArray> bytes = TextFile::encodeLines(lines, problem);
            if (!bytes) {
                *problem = TextFile::writeError(Paths::categoryListFile(), *problem);
                return false;
            }
            if (!TextFile::writeBytes(Paths::categoryListFile() + kStaged, *bytes, problem))
                return false;
            // Word file k gets the words of k + 1, so each name keeps its own.
            for (int k = number; k < count - 1; ++k)
                if (!writeCopy(Paths::wordFile(k + 1), Paths::wordFile(k) + kStaged, {}, problem))
                    return false;
            return true;
        };
        done = runStep(step, stage, error);
        changed = changed || done || QFileInfo::exists(pendingFile());
    }
    if (changed)
        emit notifier().categoriesChanged();
    return done;
}

QString nameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return u"Введите название категории."_s;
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
    return u"«%1» нельзя сохранить в базе слов: знак %2 не помещается в кодировку Windows-1251 её файлов."_s
        .arg(text, Cp1251::describeCharacter(text, at));
}

QString listEntry(const QString &name)
{
    if (name.contains(u',') || name.startsWith(u' ') || name.endsWith(u' '))
        return u'"' + name + u'"';
    return name;
}

} // namespace WordBase

#include "moc_wordbase_files.cpp"
