#include "ui/desktop_qt.h"
#include "ui/notices_dbus.h"
#include "common/paths.h"
#include "ui/qt_russian.h"
#include "shell/main_window.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <thread>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    // Nothing of the report viewer here: its module, the web engine and the
    // graphics context it shares load when a report first opens; nor of the
    // module windows, whose module loads when the first of them opens.
    // The font configuration is read while the application connects to the
    // display, which leaves the processor idle as it waits for the display's
    // answers: the main window's first text needs the configuration, and
    // whichever comes first reads it. At the lowest priority (on Linux, of
    // this thread alone), so the connecting never waits for it.
    std::thread fonts([] {
        setpriority(PRIO_PROCESS, 0, 19);
        FcInit();
    });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelin"));

    installQtRussian();

    QtDesktopServices desktop;
    DesktopServices::install(&desktop);
    DBusNotices notices;
    Notices::install(&notices);

    // Installed, the program's files live in the user's data folder; the
    // first start puts the starter word base and the page files there.
    QString error;
    if (!Paths::prepare(Paths::layout(), &error))
        desktop.showError(QStringLiteral("Tarvelin"), error);

    // Only the program itself fetches IANA's list of registries (tests don't).
    app.setProperty("tarvelin.refreshZones", true);

    MainWindow window;
    window.show();
    const int code = QApplication::exec();
    fonts.join();
    Notices::install(nullptr);
    DesktopServices::install(nullptr);
    return code;
}
