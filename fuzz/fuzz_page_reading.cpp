// A registrar's page as the checking reads it: decoded by what its header
// and markup say, its visible text taken, and judged.
#include "fuzz/fuzz_support.h"

#include "checking/classification.h"
#include "checking/page_reading.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the header the page came with.
    static const QByteArray kTypes[] = {"", "text/html", "text/html; charset=utf-8", "text/html; charset=windows-1251",
                                        "text/html; charset=koi8-r", "text/plain; charset=\"x\""};
    const QByteArray &type = kTypes[data[0] % std::size(kTypes)];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    PageLoad page;
    page.delivery = Delivery::Whole;
    page.status = 200;
    page.markup = PageReading::decode(body, type);
    const QString visible = PageReading::visibleText(page.markup);
    Classification::saysBlocked(visible);
    Classification::judge(page, u"занят", u"свободен", QStringLiteral("example.ru"));
    Classification::judge(page, u"занят", u"свободен", QStringLiteral("пример.рф"));
    return 0;
}
