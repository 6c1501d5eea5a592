// Word files and name lists of 32,767 entries in and out of the windows.
#include "common/name_list_view.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "selection/selection_window.h"
#include "shell/main_window.h"
#include "support/fake_desktop.h"
#include "wordbase/wordbase_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include "bench_util.h"

#include <QElapsedTimer>
#include "support/program_folder.h"

#include <cstdio>

using namespace Qt::StringLiterals;


int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramFolder folder({u"baze"_s});
    FakeDesktop desktop;

    QStringList names;
    for (int i = 0; i < 32767; ++i)
        names.append(u"slovo-nomer-%1.ru"_s.arg(i));
    TextFile::writeLines(Paths::categoryListFile(), {u"Большая"_s}, nullptr);
    TextFile::writeLines(Paths::wordFile(0), names, nullptr);
    const QString file = folder.filePath(u"names.txt"_s);
    TextFile::writeLines(file, names, nullptr);

    MainWindow main;
    main.show();
    WordBaseWindow *editor = main.showWordBase();
    const double words = bestOf(5, [&] {
        editor->loadWords(0);
        QCoreApplication::processEvents();
    });
    std::printf("word file of 32767 lines into the word list: %.1f ms (limit 60 ms)\n", words);

    SelectionWindow *w = main.showSelection();
    const double import = bestOf(5, [&] {
        w->List1->clear();
        desktop.answers = {file};
        w->mnuBez->trigger();
        QCoreApplication::processEvents();
    });
    std::printf("import of 32767 names into the candidate list: %.1f ms (limit 60 ms)\n", import);

    const QString out = folder.filePath(u"out.txt"_s);
    const double exportTime = bestOf(5, [&] {
        desktop.answers = {out};
        w->mnuExportVar->trigger();
        QCoreApplication::processEvents();
    });
    std::printf("export of 32767 names: %.1f ms (limit 30 ms)\n", exportTime);
    if (w->List1->count() != 32767 || !desktop.messages.isEmpty())
        std::abort();
    return 0;
}
