#pragma once

#include <QString>
#include <QtGlobal>

// The program's modules: files of code loaded on first use, looked for
// beside the program, then in the library folder of an install.
namespace Modules {

// The entry point `symbol` of the module file `file`; nullptr when no copy of
// it loads, with the reasons in `reasons`.
QFunctionPointer entry(const QString &file, const char *symbol, QString *reasons);

} // namespace Modules
