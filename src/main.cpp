#include "common/desktop_qt.h"
#include "shell/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelin"));
    QtDesktopServices desktop;
    DesktopServices::install(&desktop);

    MainWindow window;
    window.show();
    const int code = QApplication::exec();
    DesktopServices::install(nullptr);
    return code;
}
