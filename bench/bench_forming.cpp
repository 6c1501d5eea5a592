// Forming and the duplicate pass on a full candidate list, and the candidate
// list widget taking 32,767 entries at once and losing one.
#include "ui/name_list_view.h"
#include "selection/forming.h"

#include <QApplication>
#include "bench_util.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A fixed hash a duplicate pass might use: FNV-1a over the UTF-16 units,
// Latin capitals folded. Its low bits depend on the low bits alone, which is
// what makes it easy to attack.
constexpr quint64 kFnvPrime = 1099511628211ull;

quint64 fnv(QStringView text, quint64 hash = 1469598103934665603ull)
{
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u += 32;
        hash = (hash ^ u) * kFnvPrime;
    }
    return hash;
}

// Base words that, with the keyword put after them, all land in the same
// slot of a 65,536-slot table under that hash: each word ends in two CJK
// ideographs (no case, so no folding) chosen to steer the hash's low 16 bits
// to one value. Every zone's names then pile up in one cluster.
QStringList craftedWords(int count, const QString &key)
{
    quint64 inverse = kFnvPrime; // Newton's step doubles the good bits each time
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - kFnvPrime * inverse;
    const quint64 target = 0x1234;
    QStringList words;
    for (int i = 0; words.size() < count; ++i) {
        const QString stem = u"word%1-"_s.arg(i);
        const quint64 afterStem = fnv(stem);
        for (char16_t first = 0x4E00; first < 0x9FFF; ++first) {
            const quint64 afterFirst = (afterStem ^ first) * kFnvPrime;
            // The state the second unit must leave, before the keyword, so
            // that the keyword then brings the hash to the target.
            quint64 wanted = target;
            for (qsizetype k = key.size() - 1; k >= 0; --k)
                wanted = ((wanted * inverse) & 0xFFFF) ^ key.at(k).unicode();
            const quint64 second = ((wanted * inverse) ^ afterFirst) & 0xFFFF;
            if (second >= 0x4E00 && second < 0x9FFF) {
                words.append(stem + QChar(first) + QChar(char16_t(second)));
                break;
            }
        }
    }
    return words;
}

// Forming into an empty list and the duplicate pass, which must leave a
// full list: the best of ten, in milliseconds.
double formToCap(const Forming::Input &input)
{
    return bestOf(10, [&] {
        QStringList list;
        const auto result = Forming::formNames(input);
        Forming::appendToList(list, result.names);
        if (list.size() != 32767)
            std::abort();
    });
}

} // namespace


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
    const double forming = formToCap(input);
    std::printf("forming + duplicate pass, 32767 names: %.2f ms (limit 5 ms)\n", forming);

    // The same with base words crafted to collide in a fixed hash.
    Forming::Input crafted = input;
    crafted.baseWords = craftedWords(4681, input.key1);
    if ((fnv(crafted.baseWords.at(0) + input.key1) & 0xFFFF) != (fnv(crafted.baseWords.at(9) + input.key1) & 0xFFFF))
        std::abort();
    const double colliding = formToCap(crafted);
    std::printf("forming + duplicate pass, 32767 names crafted to collide in a fixed hash: %.2f ms "
                "(limit %.2f ms, twice the ordinary case)\n",
                colliding, 2 * forming);

    // A Cyrillic keyword in its Latin spellings with a category of 5,000
    // words, each base method, up to the list's cap.
    Forming::Input cyrillic;
    cyrillic.key1 = u"объявляй"_s; // six spellings
    cyrillic.zones.fill(true);
    for (int i = 0; i < 5000; ++i)
        cyrillic.baseWords.append(u"slovo%1"_s.arg(i));
    for (int method : {Forming::BeforeAndAfter, Forming::Before, Forming::After}) {
        cyrillic.method = method;
        const double ms = formToCap(cyrillic);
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
