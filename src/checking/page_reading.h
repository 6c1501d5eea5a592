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

// What a reader sees of the page: the text between tags, with scripts,
// styles, comments, the title, form field text and hidden elements (the
// `hidden` attribute, display:none or visibility:hidden inline) left out,
// references resolved, runs of white space made one space, and everything in
// lower case so searches can be exact. Character references (&#1044;, &amp;,
// &nbsp; ...) read as their characters, a no-break space as a space.
QString visibleText(QStringView markup);

// The visible text, with the case folded when `lower`, and with each block
// (a paragraph, heading, table row, list item and their kin) ended by a line
// break instead of a space when `blockBreaks`.
void readVisible(QStringView markup, QString &out, bool lower, bool blockBreaks);

} // namespace PageReading
