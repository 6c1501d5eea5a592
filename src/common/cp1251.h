#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1251 code page, in which every text file and page of the
// program is kept.
namespace Cp1251 {

QString decode(QByteArrayView bytes);

// A character the code page can't hold becomes "?"; with numeric references
// on, it becomes "&#N;" instead, so a page loses nothing.
QByteArray encode(QStringView text, bool numericReferences = false);

} // namespace Cp1251
