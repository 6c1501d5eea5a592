#include "common/paths.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace Paths {
namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    QString folder = overrideFolder().isEmpty() ? QCoreApplication::applicationDirPath()
                                                : overrideFolder();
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
