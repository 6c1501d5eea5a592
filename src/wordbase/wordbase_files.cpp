#include "wordbase/wordbase_files.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace WordBase {
namespace {

TextFile::Read readOrNothing(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        TextFile::Read none;
        none.ok = true;
        return none;
    }
    return TextFile::readFields(path);
}

QString moveError(const QString &from, const QString &to, const QString &reason)
{
    return u"Не удалось переименовать файл «%1» в «%2»: %3. Файлы базы слов оставлены как были."_s
        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), reason);
}

} // namespace

TextFile::Read categories()
{
    return readOrNothing(Paths::categoryListFile());
}

TextFile::Read words(int category)
{
    return readOrNothing(Paths::wordFile(category));
}

bool saveWords(int category, const QStringList &words, QString *error)
{
    return TextFile::writeLines(Paths::wordFile(category), words, error);
}

bool createCategory(const QString &name, int number, QString *error)
{
    const QString folder = QFileInfo(Paths::categoryListFile()).path();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = TextFile::writeError(folder, u"папку не удалось создать"_s);
        return false;
    }
    if (!TextFile::createEmpty(Paths::wordFile(number), error))
        return false;
    if (!TextFile::appendLine(Paths::categoryListFile(), name, error)) {
        QFile::remove(Paths::wordFile(number));
        return false;
    }
    return true;
}

bool deleteCategory(const QStringList &names, int number, QString *error)
{
    const int count = int(names.size());
    // The deleted words are set aside, not removed, until everything else
    // has gone through.
    const QString doomed = Paths::wordFile(number);
    const QString aside = doomed + u".deleted"_s;
    QFile::remove(aside);
    const bool hadFile = QFileInfo::exists(doomed);
    if (hadFile && !QFile::rename(doomed, aside)) {
        if (error)
            *error = u"Не удалось удалить файл «%1»."_s.arg(QDir::toNativeSeparators(doomed));
        return false;
    }

    QList<int> moved; // the numbers whose files went down by one
    auto rollBack = [&] {
        for (auto it = moved.crbegin(); it != moved.crend(); ++it)
            QFile::rename(Paths::wordFile(*it - 1), Paths::wordFile(*it));
        if (hadFile)
            QFile::rename(aside, doomed);
    };
    for (int k = number + 1; k < count; ++k) {
        const QString from = Paths::wordFile(k);
        if (!QFileInfo::exists(from))
            continue;
        QFile source(from);
        if (!source.rename(Paths::wordFile(k - 1))) {
            if (error)
                *error = moveError(from, Paths::wordFile(k - 1), source.errorString());
            rollBack();
            return false;
        }
        moved.append(k);
    }

    QStringList remaining = names;
    remaining.removeAt(number);
    if (!TextFile::writeLines(Paths::categoryListFile(), remaining, error)) {
        rollBack();
        return false;
    }
    QFile::remove(aside);
    return true;
}

QString nameProblem(const QString &name)
{
    if (name.contains(u',') || name.contains(u'"'))
        return u"Название категории не может содержать запятую или двойную кавычку: в списке "
               u"категорий они разделили бы его на части."_s;
    return {};
}

} // namespace WordBase
