#include "common/paths.h"

#include "common/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

using namespace Qt::StringLiterals;

namespace Paths {
namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}

std::optional<Layout> &chosen()
{
    static std::optional<Layout> layout;
    return layout;
}

bool copyMissing(const QDir &from, const QDir &to, const QStringList &patterns, QString *error)
{
    if (!to.mkpath(u"."_s)) {
        if (error)
            *error = TextFile::writeError(to.path(), u"папку не удалось создать"_s);
        return false;
    }
    const QStringList names = from.entryList(patterns, QDir::Files);
    for (const QString &name : names) {
        const QString target = to.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // Through a temporary name, so a cut-short copy is never taken for a whole file.
        const QString part = target + u".part"_s;
        QFile::remove(part);
        if (!QFile::copy(from.filePath(name), part) || !QFile::rename(part, target)) {
            QFile::remove(part);
            if (error)
                *error = TextFile::writeError(target, u"файл не удалось скопировать"_s);
            return false;
        }
    }
    return true;
}
} // namespace

Layout decide(const QString &executableFolder, const QString &dataFolder)
{
    const QFileInfo base(executableFolder + u"/baze"_s);
    if (base.isDir() && base.isWritable())
        return {executableFolder, false, {}};
    return {dataFolder, true, QDir::cleanPath(executableFolder + u"/../share/tarvelin"_s)};
}

bool prepare(const Layout &layout, QString *error)
{
    if (!layout.installed)
        return true;
    const QDir shipped(layout.shipped);
    const QDir folder(layout.folder);
    // The page files and pictures come with each version; the word base only once.
    if (!copyMissing(shipped.filePath(u"temp"_s), folder.filePath(u"temp"_s), {u"*.htm"_s, u"*.jpg"_s}, error))
        return false;
    if (QFileInfo::exists(folder.filePath(u"baze/list.txt"_s)))
        return true;
    return copyMissing(shipped.filePath(u"baze"_s), folder.filePath(u"baze"_s), {u"*.txt"_s}, error);
}

void useLayout(const Layout &layout)
{
    chosen() = layout;
}

const Layout &layout()
{
    if (!chosen())
        chosen() = decide(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return *chosen();
}

QString programFolder()
{
    QString folder = overrideFolder().isEmpty() ? layout().folder : overrideFolder();
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

void setProgramFolder(const QString &folder)
{
    overrideFolder() = folder;
}

QString inProgram(const QString &relative)
{
    return programFolder() + relative;
}

QString categoryListFile() { return inProgram(u"/baze/list.txt"_s); }
QString wordFile(int category) { return inProgram(u"/baze/cat%1.txt"_s.arg(category)); }
QString reportPageFile() { return inProgram(u"/temp/otch.htm"_s); }
QString headFile() { return inProgram(u"/temp/up.htm"_s); }
QString tailFile() { return inProgram(u"/temp/down.htm"_s); }
QString gaugeImageFile(int picture) { return inProgram(u"/temp/p%1.jpg"_s.arg(picture)); }
QString journalFile() { return inProgram(u"/podbor.db"_s); }

} // namespace Paths
