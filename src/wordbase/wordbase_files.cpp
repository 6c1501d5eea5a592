#include "wordbase/wordbase_files.h"

#include "common/cp1251.h"
#include "common/desktop.h"
#include "common/name_list.h"
#include "common/paths.h"
#include "wordbase/wordbase_steps.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace WordBase {

using namespace Steps;

namespace {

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

// Whether category `number` is still called `name`, read under the base's
// lock; with the list as the caller saw it, whether the list is still that
// very list (two categories may share a name).
bool stillNamed(int number, const QString &name, const QStringList *seen, QString *error)
{
    bool same = false;
    if (seen) {
        const TextFile::Read now = readBaseFile(Paths::categoryListFile(), listLimits());
        same = now.ok && now.entries == *seen;
    } else {
        const TextFile::Read list = TextFile::readFields(Paths::categoryListFile(), {4096, NameList::kMaxEntries, true});
        if (!list.ok) {
            if (error)
                *error = list.error;
            return false;
        }
        same = number >= 0 && number < list.entries.size() && list.entries.at(number) == name;
    }
    if (!same && error)
        *error = u"Слова категории «%1» не сохранены: список категорий изменился, пока окно было открыто. "
                 u"Список загружен заново; выберите категорию и сохраните слова снова."_s.arg(name);
    return same;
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

bool saveWords(int category, const QString &name, const QStringList &words, QString *error, const QStringList *seen)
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
        const bool same = outcome != Outcome::Failed && stillNamed(category, name, seen, error);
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

bool deleteCategory(int number, const QString &name, QString *error, const QStringList *seen)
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
        const bool seenStill = !seen || readBaseFile(Paths::categoryListFile(), listLimits()).entries == *seen;
        if (number < 0 || number >= list.entries.size() || list.entries.at(number) != name || !seenStill) {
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
