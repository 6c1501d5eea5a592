// Building and writing the report page and the appraisal page for 32,767 names.
#include "appraisal/appraisal_page.h"
#include "checking/registrar_table.h"
#include "common/text_file.h"
#include "report/report_page.h"

#include <QCoreApplication>
#include "bench_util.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;


int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"otch.htm"_s);
    QStringList names;
    for (int i = 0; i < 32767; ++i)
        names.append(u"svobodnoe-imya%1.ru"_s.arg(i));
    const QByteArray head = "<html><head><meta charset=\"windows-1251\"></head><body>";
    const QByteArray tail = "</table></body></html>";
    RegistrarTable table(RegistrarTable::builtInRows());
    table.selectRow(1);

    const double report = bestOf(5, [&] {
        ReportPage::Input in;
        in.head = head;
        in.tail = tail;
        in.free = names;
        in.programFolder = folder.path();
        if (!TextFile::writePage(path, ReportPage::build(in, table), nullptr))
            std::abort();
    });
    std::printf("report page for 32767 free names, built and written: %.1f ms (limit 300 ms)\n", report);

    const double appraisal = bestOf(5, [&] {
        if (!TextFile::writePage(path, AppraisalPage::build(head, tail, names, folder.path()), nullptr))
            std::abort();
    });
    std::printf("appraisal page for 32767 names, built and written: %.1f ms (limit 300 ms)\n", appraisal);
    return 0;
}
