// Forming and the duplicate pass on a full candidate list, and the candidate
// list widget taking 32,767 entries at once and losing one.
#include "common/name_list_view.h"
#include "selection/forming.h"

#include <QApplication>
#include "bench_util.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;


int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // 4,681 base words x 7 zones = 32,767 names, then the duplicate pass over
    // the whole list.
    Forming::Input input;
    input.key1 = u"shop"_s;
    input.method = Forming::Before;
    input.zones.fill(true);
    for (int i = 0; i < 4681; ++i)
        input.baseWords.append(u"word%1"_s.arg(i));
    const double forming = bestOf(10, [&] {
        QStringList list;
        const auto result = Forming::formNames(input);
        Forming::appendToList(list, result.names);
        if (list.size() != 32767)
            std::abort();
    });
    std::printf("forming + duplicate pass, 32767 names: %.2f ms (limit 20 ms)\n", forming);

    // A Cyrillic keyword in its Latin spellings with a category of 5,000
    // words, each base method, up to the list's cap.
    Forming::Input cyrillic;
    cyrillic.key1 = u"объявляй"_s; // six spellings
    cyrillic.zones.fill(true);
    for (int i = 0; i < 5000; ++i)
        cyrillic.baseWords.append(u"slovo%1"_s.arg(i));
    for (int method : {Forming::BeforeAndAfter, Forming::Before, Forming::After}) {
        cyrillic.method = method;
        const double ms = bestOf(10, [&] {
            QStringList list;
            const auto result = Forming::formNames(cyrillic);
            Forming::appendToList(list, result.names);
            if (list.size() != 32767)
                std::abort();
        });
        std::printf("forming with a Cyrillic keyword, 5000 base words, method %d, to the 32767 cap: %.2f ms "
                    "(limit 20 ms)\n",
                    method, ms);
    }

    QStringList names;
    for (int i = 0; i < 32767; ++i)
        names.append(u"candidate%1.ru"_s.arg(i));
    NameListView view;
    view.resize(380, 114);
    view.show();
    const double replace = bestOf(10, [&] {
        view.setNames(names);
        QCoreApplication::processEvents();
    });
    std::printf("candidate list, replace with 32767 entries: %.2f ms (limit 50 ms)\n", replace);
    view.select(20000);
    const double remove = bestOf(10, [&] {
        view.removeAt(100);
        QCoreApplication::processEvents();
    });
    std::printf("candidate list, remove one of 32767 entries: %.2f ms (limit 50 ms)\n", remove);
    return 0;
}
