// Word files and name lists of 32,767 entries in and out of the windows.
#include "ui/name_list_view.h"
#include "lists/list_files.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "ui/selection_window.h"
#include "shell/main_window.h"
#include "support/fake_desktop.h"
#include "ui/wordbase_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include "bench_util.h"

#include <QElapsedTimer>
#include "support/program_folder.h"

#include <cstdio>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// A file of about 100 MB of short lines.
void writeHundredMegabytes(const QString &path, const QByteArray &stem)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray chunk;
    for (int i = 0; out.size() < 100 * 1024 * 1024; ++i) {
        chunk += stem + QByteArray::number(i) + "\r\n";
        if (chunk.size() > (1 << 20)) {
            out.write(chunk);
            chunk.clear();
        }
    }
}

} // namespace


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

    // A 100 MB word file: its first 32,767 words are kept, the rest only counted.
    {
        TextFile::writeLines(Paths::categoryListFile(), {u"Большая"_s, u"Огромная"_s}, nullptr);
        writeHundredMegabytes(Paths::wordFile(1), "ogromnoe-slovo-");
        WordBaseWindow *editor = main.showWordBase();
        QCoreApplication::processEvents();
        const long before = residentMegabytes();
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        editor->loadWords(1);
        QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (editor->List1->count() != 32767 || desktop.messages.size() != 1)
            std::abort();
        std::printf("100 MB word file into the word list: %.0f ms (limit 1000 ms)\n", ms);
        std::printf("memory above the program's before that word file: %ld MB (limit 100 MB)\n",
                    std::max(0L, peakSinceResetMegabytes() - before));
        desktop.messages.clear();
        editor->List1->clear();
        QFile::remove(Paths::wordFile(1));
    }

    // "Импорт с зонами" with no zone marked, on a 100 MB file dropped or chosen:
    // the message comes before anything is read.
    {
        const QString big = folder.filePath(u"big.txt"_s);
        writeHundredMegabytes(big, "bolshoy-spisok-imen-");
        const Zones::Choice none;
        // What reading /proc/self/io itself counts, taken off the figure.
        const long first = procFigure("/proc/self/io", "rchar");
        const long itself = procFigure("/proc/self/io", "rchar") - first;
        const long readBefore = procFigure("/proc/self/io", "rchar");
        QElapsedTimer timer;
        timer.start();
        const QStringList names = ListFiles::readAndTell({big}, &none, 32767);
        const double ms = timer.nsecsElapsed() / 1e6;
        const long read = procFigure("/proc/self/io", "rchar") - readBefore - itself;
        if (!names.isEmpty() || desktop.messages.size() != 1)
            std::abort();
        std::printf("import with zones and none marked, 100 MB file, to the message: %.2f ms (limit 50 ms)\n", ms);
        std::printf("bytes read by that import: %ld (limit 0)\n", read);
        desktop.messages.clear();
    }

    // A 100 MB list file imported with all seven zones: the cap is reached
    // after a few thousand names and the rest is only counted.
    {
        const QString big = folder.filePath(u"big.txt"_s);
        SelectionWindow *w = main.showSelection();
        w->setZoneMarks([] { Zones::Marks all; all.fill(true); return all; }());
        const long before = peakMegabytes();
        QElapsedTimer timer;
        timer.start();
        desktop.answers = {big};
        w->mnuS->trigger();
        QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (w->List1->count() != 32767 || desktop.messages.size() != 1)
            std::abort();
        std::printf("import of a 100 MB list file with all seven zones: %.2f s (limit 2 s)\n", ms / 1000);
        std::printf("peak memory of the program through that import: %ld MB (limit 300 MB; %ld MB before it)\n",
                    peakMegabytes(), before);
        w->List1->clear();
        desktop.messages.clear();
        QFile::remove(big);
    }

    // One 10 MB line: it is no name, and the window paints at once.
    {
        const QString line = folder.filePath(u"line.txt"_s);
        QFile out(line);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        out.write(QByteArray(10 * 1024 * 1024, 'x') + "\r\nshort.ru\r\n");
        out.close();
        SelectionWindow *w = main.showSelection();
        QElapsedTimer timer;
        timer.start();
        desktop.answers = {line};
        w->mnuBez->trigger();
        w->List1->viewport()->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (w->List1->names() != QStringList{u"short.ru"_s})
            std::abort();
        std::printf("import of a file with one 10 MB line, to the next paint: %.1f ms (limit 1000 ms)\n", ms);
        w->List1->clear();
        desktop.messages.clear();
    }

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
