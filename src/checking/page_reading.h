#pragma once

#include <QByteArray>
#include <QString>

// Reading a whois page the way a browser shows it: in the right charset,
// with character references resolved, and its visible text apart from the
// markup around it.
namespace PageReading {

// The text of a page. The charset its header names and the one its meta tag
// names are tried first, then UTF-8, then Windows-1251; the first that
// decodes without a fault wins. When header and meta disagree and both
// decode, the header's holds, unless the bytes are valid UTF-8 and one of
// the two names it.
QString decode(const QByteArray &body, const QByteArray &contentType);

// The charset named after "charset=" in a text, lower-cased, or nothing.
QByteArray charsetIn(QByteArrayView text);

// What a reader sees of the page (see VisiblePage), in lower case so that
// searches can be exact, with a space between blocks.
QString visibleText(QStringView markup);

} // namespace PageReading
