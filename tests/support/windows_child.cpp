// The program as it starts, with its module windows in their module: tells
// whether the network library is loaded after the main window is up, then
// opens each module window, hands a name to the appraisal and tells what
// opened and whether the network library is loaded now.
// Usage: tarvelin_windows_child PROGRAM_FOLDER
#include "common/paths.h"
#include "shell/main_window.h"
#include "support/fake_desktop.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool networkLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Network");
}

QString opened(QWidget *window)
{
    return window ? window->objectName() : u"-"_s;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Paths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    FakeDesktop desktop;
    MainWindow window;
    window.show();
    QStringList told{networkLoaded() ? u"network at start"_s : u"no network at start"_s};
    using Window = ModuleWindows::Window;
    for (Window which : {Window::Selection, Window::Appraisal, Window::WordBase, Window::Settings})
        told << opened(window.moduleWindow(which, true));
    window.handOff({u"a.ru"_s});
    told << window.baseWords().join(u',') << (networkLoaded() ? u"network now"_s : u"no network now"_s);
    for (const FakeDesktop::Message &message : std::as_const(desktop.messages))
        told << message.text;
    std::printf("%s\n", qPrintable(told.join(u'|')));
    return 0;
}
