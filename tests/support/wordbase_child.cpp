// Creates and deletes word base categories without end, for the test that
// kills it at random moments. Every category named K<n> holds the words
// K<n>-1 and K<n>-2 once saved, so any mix-up shows.
// Usage: tarvelin_wordbase_child PROGRAM_FOLDER SEED
#include "common/paths.h"
#include "wordbase/wordbase_files.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    Paths::setProgramFolder(args.at(1));
    QRandomGenerator random(args.at(2).toUInt());
    // The test's kill is timed from here, so it always lands in the work,
    // however slowly the program started.
    std::printf("started\n");
    std::fflush(stdout);
    for (quint32 n = random.generate() % 100000;; ++n) {
        const QStringList names = WordBase::categories().entries;
        if (names.size() > 2) {
            const int doomed = int(random.bounded(quint32(names.size())));
            WordBase::deleteCategory(doomed, names.at(doomed), nullptr);
        }
        const QString name = u"K%1-%2"_s.arg(args.at(2)).arg(n);
        const int number = WordBase::createCategory(name, nullptr);
        if (number >= 0)
            WordBase::saveWords(number, name, {name + u"-1"_s, name + u"-2"_s}, nullptr);
    }
}
