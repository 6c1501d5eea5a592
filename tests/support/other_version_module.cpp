// A module of the module windows' kind, as another build of the program
// would make it: the same interface, another version in its id.
#include <QObject>

class OtherVersion final : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.tarvelin.ModuleWindows/0.1")
};

#include "other_version_module.moc"
