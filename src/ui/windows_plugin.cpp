// The module windows' module: what QPluginLoader finds in it.
#include "ui/windows_made.h"

class WindowsPlugin final : public WindowsMade
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TARVELIN_WINDOWS_IID)
};

#include "windows_plugin.moc"
