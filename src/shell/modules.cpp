#include "shell/modules.h"

#include "shell/module_windows.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace Modules {

QFunctionPointer entry(const QString &file, const char *symbol, QString *reasons)
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &path : {here + u'/' + file, here + u'/' + QString::fromUtf8(TARVELIN_MODULES_INSTALLED) + u'/' + file}) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary module(path);
        // Every symbol bound now, so a module that doesn't fit this program
        // fails here and not in the middle of a click.
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (QFunctionPointer found = module.resolve(symbol))
            return found;
        if (reasons)
            *reasons += u"\n"_s + module.errorString();
    }
    return nullptr;
}

} // namespace Modules

// Linked into the program, as it is into the tests, the module windows need
// no module; the program itself leaves them out.
extern "C" ModuleWindows *tarvelin_module_windows() __attribute__((weak));

ModuleWindows *ModuleWindows::get(QString *error)
{
    static ModuleWindows *windows = nullptr;
    if (windows)
        return windows;
    if (tarvelin_module_windows)
        return windows = tarvelin_module_windows();
    const QString file = QString::fromUtf8(TARVELIN_WINDOWS_FILE);
    QString reasons;
    if (auto *make = reinterpret_cast<MakeModuleWindows *>(Modules::entry(file, kMakeModuleWindows, &reasons)))
        return windows = make();
    if (error)
        *error = u"Не удалось загрузить окна программы (%1).%2"_s.arg(file, reasons);
    return nullptr;
}
