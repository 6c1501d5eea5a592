#pragma once

#include <QString>

class QObject;

// The program's modules: plugins loaded on first use, looked for beside the
// program, then in the library folder of an install. A module is taken only
// when its file is whole and it offers the interface of this very build;
// anything else is refused with the reason in words, before any of its code
// runs.
namespace Modules {

// The module `file`'s instance, offering `iid`; nullptr when no copy of it
// will do, `why` then saying why ("модуль другой версии", "модуль повреждён
// или неполон", or "это не " + `whatItIs`).
QObject *load(const QString &file, const QString &iid, const QString &whatItIs, QString *why);

// Whether a file's own headers say it is all there: a module cut short
// would fault in the middle of a click once mapped.
bool whole(const QString &path);

} // namespace Modules
