#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The Windows-1251 code page, in which every text file and page of the
// program is kept. Nothing here turns a character into "?": a text the code
// page can't hold is refused, or kept as a numeric reference in a page.
namespace Cp1251 {

// Every byte has its character, so decoding and encoding again gives the
// same bytes back.
QString decode(QByteArrayView bytes);

// The position of the first character the code page can't hold, -1 when
// there is none.
qsizetype firstMissing(QStringView text);

// The bytes of a text the code page holds whole; nothing when it lacks a
// character (firstMissing says which).
std::optional<QByteArray> tryEncode(QStringView text);

// The bytes of a text known to fit, such as the program's own texts. A
// character the code page lacks is the caller's fault: it stops the program
// rather than turn into "?" unseen.
QByteArray encode(QStringView text);

// For pages: a character the code page lacks becomes "&#N;", so nothing is lost.
QByteArray encodeWithReferences(QStringView text);

// "«名» (U+540D)": the character at `at`, for a message that names it.
QString describeCharacter(QStringView text, qsizetype at);

// "Не удалось ... знак «名» (U+540D) ..." for a text that doesn't fit: the
// text and the character it can't hold; empty when it fits.
QString problem(QStringView text);

} // namespace Cp1251
