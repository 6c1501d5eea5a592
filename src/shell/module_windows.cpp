#include "shell/module_windows.h"

#include "shell/modules.h"

using namespace Qt::StringLiterals;

namespace {

ModuleWindows *&windows()
{
    static ModuleWindows *made = nullptr;
    return made;
}

} // namespace

void ModuleWindows::link(ModuleWindows *linked)
{
    windows() = linked;
}

ModuleWindows *ModuleWindows::get(QString *error)
{
    if (windows())
        return windows();
    const QString file = QString::fromUtf8(TARVELIN_WINDOWS_FILE);
    QString why;
    QObject *module = Modules::load(file, QString::fromLatin1(TARVELIN_WINDOWS_IID), u"модуль окон программы"_s, &why);
    if (ModuleWindows *loaded = qobject_cast<ModuleWindows *>(module))
        return windows() = loaded;
    if (error)
        *error = u"Не удалось загрузить окна программы (%1): %2."_s.arg(file, module ? u"модуль другой версии"_s : why);
    return nullptr;
}
