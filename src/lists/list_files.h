#pragma once

#include "common/text_file.h"
#include "common/zones.h"

#include <QStringList>

// Name lists in and out of text files: one name per field when read, one per
// line when written.
namespace ListFiles {

// Every name followed by each marked zone's suffix, zones in table order.
QStringList withZones(const QStringList &names, const Zones::Marks &zones);

TextFile::Read importNames(const QString &path);
bool exportNames(const QString &path, const QStringList &names, QString *error);

} // namespace ListFiles
