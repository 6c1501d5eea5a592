#pragma once

#include "common/text_file.h"
#include "common/zones.h"

#include <QStringList>

#include <optional>

// Name lists in and out of text files: one name per field when read, one per
// line when written.
namespace ListFiles {

// Every name followed by each marked zone's suffix, zones in table order.
QStringList withZones(const QStringList &names, const Zones::Marks &zones);

// Asks for a file to import and reads its names; nothing when the user
// cancels or the file can't be read (which the user is then told).
std::optional<QStringList> askAndRead();
QString importTitle();

} // namespace ListFiles
