// The yardstick of the start-up figure: a bare Qt Widgets main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt Widgets window"));
    window.resize(887, 620);
    window.show();
    return QApplication::exec();
}
