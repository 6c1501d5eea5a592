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

// Numeric character references (&#1044; &#x414;) and named entities
// (&amp; &nbsp; &laquo; ...) replaced by their characters; anything that is
// not a reference stays as it stands. With `spaces`, a no-break space reads
// as a plain one, as it shows.
QString resolveReferences(QStringView markup, bool spaces = false);

// What a reader sees of the page: the text between tags, with scripts,
// styles, comments, the title, form field text and hidden elements (the
// `hidden` attribute, display:none or visibility:hidden inline) left out,
// references resolved, runs of white space made one space, and everything in
// lower case so searches can be exact.
QString visibleText(QStringView markup);

// The visible text, with the case folded when `lower`, and with each block
// (a paragraph, heading, table row, list item and their kin) ended by a line
// break instead of a space when `blockBreaks`.
void readVisible(QStringView markup, QString &out, bool lower, bool blockBreaks);

// The same two, written into `out`: a caller that reads page after page
// keeps one buffer and spares the system a fresh one each time.
void resolveReferences(QStringView markup, bool spaces, QString &out);
void visibleText(QStringView markup, QString &out);

} // namespace PageReading
