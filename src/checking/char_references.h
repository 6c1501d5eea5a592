#pragma once

#include <QChar>
#include <QtGlobal>

// Character references in a page's text (&amp;, &#1044;, &#x414; ...), read
// as a browser reads them.
namespace CharReferences {

// Reads the reference at `p` (pointing at '&'): writes the one or two
// characters it stands for to `out`, sets `written` to their number and
// returns how many characters of the text it takes; 0 when it is none.
qsizetype read(const QChar *p, const QChar *end, QChar *out, int &written);

} // namespace CharReferences
