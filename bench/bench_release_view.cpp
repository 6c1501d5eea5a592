// The taken list in release order: filled anew as dates come in, on a list
// of 32,767 names, half of them with dates.
#include "bench_util.h"
#include "ui/release_view.h"

#include <QApplication>
#include <QTreeView>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    constexpr int kNames = 32767;
    QStringList names;
    QHash<QString, NameDates> dates;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < kNames; ++i) {
        names.append(u"name%1.ru"_s.arg(i));
        if (i % 2)
            continue;
        NameDates d;
        d.created = QDate(2001, 1, 1);
        d.paidTill = today.addDays(i % 400 - 30);
        d.freeDate = d.paidTill.addDays(30);
        d.paidTillFrees = true;
        d.states = {u"REGISTERED"_s, u"DELEGATED"_s};
        d.registrar = u"REG-RU"_s;
        dates.insert(names.last(), d);
    }
    ReleaseList view;
    view.show();
    view.fill(names, dates);
    app.processEvents();
    const double fillMs = bestOf(5, [&] {
        view.fill(names, dates);
        app.processEvents();
    });
    if (view.table()->model()->rowCount() != kNames)
        return 1;
    std::printf("release order view filled anew, 32,767 names: %.1f ms (limit 100 ms)\n", fillMs);
    return 0;
}
