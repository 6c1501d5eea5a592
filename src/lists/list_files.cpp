#include "lists/list_files.h"

#include "common/desktop.h"

using namespace Qt::StringLiterals;

namespace ListFiles {

QStringList withZones(const QStringList &names, const Zones::Marks &zones)
{
    QStringList combined;
    const QStringList &suffixes = Zones::suffixes();
    qsizetype marked = 0;
    for (bool z : zones)
        marked += z ? 1 : 0;
    combined.reserve(names.size() * marked);
    for (const QString &name : names)
        for (int z = 0; z < Zones::kCount; ++z)
            if (zones[size_t(z)])
                combined.append(name + suffixes.at(z));
    return combined;
}

QString importTitle()
{
    return u"Импорт списков"_s;
}

std::optional<QStringList> askAndRead()
{
    const QString path = DesktopServices::current().askOpenFile(importTitle(), textFileFilter());
    if (path.isEmpty())
        return std::nullopt;
    TextFile::Read read = TextFile::readFields(path);
    if (!read.ok) {
        DesktopServices::current().showError(importTitle(), read.error);
        return std::nullopt;
    }
    return std::move(read.entries);
}

} // namespace ListFiles
