// The report viewer's module: what QPluginLoader finds in it.
#include "viewer/viewer_made.h"

class ViewerPlugin final : public ViewerMade
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TARVELIN_VIEWER_IID)
};

#include "viewer_plugin.moc"
