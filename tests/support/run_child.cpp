// A check run in a program of its own, for the test that kills it: the real
// selection window checks names against a local server and tells each
// verdict on its output once the journal holds it.
// Usage: tarvelin_run_child PROGRAM_FOLDER SERVER_BASE NAME...
#include "checking/check_engine.h"
#include "checking/registrar_table.h"
#include "ui/name_list_view.h"
#include "common/paths.h"
#include "ui/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    Paths::setProgramFolder(args.at(1));
    const QString base = args.at(2);
    FakeDesktop desktop;
    RegistrarTable table({{base + u"/r0?d="_s, u"http://reg/?d="_s, u"&Next=1"_s, u"Домен зан"_s,
                           u"Доменное имя свобо"_s},
                          {base + u"/r1?d="_s, u"http://reg/?d="_s, u"&Next=1"_s, u"Домен зан"_s,
                           u"Доменное имя свобо"_s}});
    MainWindow main;
    SelectionWindow *w = main.showSelection();
    w->setRegistrarTable(&table);
    w->Check3->setChecked(true);
    w->timerPodbor->setInterval(15);
    w->List1->setNames(args.mid(3));
    QObject::connect(w->checkRun(), &CheckEngine::verdictGiven, [](const QString &name, Classification::Outcome outcome) {
        const char *word = outcome == Classification::Outcome::Taken  ? "taken"
                           : outcome == Classification::Outcome::Free ? "free"
                                                                      : "failed";
        std::printf("%s %s\n", word, name.toUtf8().constData());
        std::fflush(stdout);
    });
    w->Command1->click();
    return QApplication::exec();
}
