#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1251 code page, in which every text file and page of the
// program is kept.
namespace Cp1251 {

// Every byte has its character, so decoding and encoding again gives the
// same bytes back.
QString decode(QByteArrayView bytes);

// The position of the first character the code page can't hold, -1 when
// there is none.
qsizetype firstMissing(QStringView text);

// A character the code page can't hold becomes "?"; with numeric references
// on, it becomes "&#N;" instead, so a page loses nothing.
QByteArray encode(QStringView text, bool numericReferences = false);

} // namespace Cp1251
