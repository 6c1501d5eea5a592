// What the registries send back, and the names asked about: an RDAP reply
// with any status and body, a WHOIS reply whole or cut, and the rules of a
// domain name over the same bytes.
#include "fuzz/fuzz_support.h"

#include "checking/domain_name.h"
#include "checking/registry_source.h"
#include "checking/zone_table.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int kStatuses[] = {200, 404, 429, 503, 403, 500, 0};
    const int status = kStatuses[data[0] % std::size(kStatuses)];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const Answer rdap = RdapSource::judge(status, body, QStringLiteral("example.com"), -1);
    // Free only ever from a 404, taken only from a 200.
    FuzzSupport::expect(rdap.kind != Answer::Free || status == 404);
    FuzzSupport::expect(rdap.kind != Answer::Taken || status == 200);
    // Servers of each way of naming a name: "key: name", "key:" then the name
    // on the next line, "[key]   name", and a "not registered" that names it too.
    static const char *const kServers[] = {"whois.tcinet.ru", "whois.nic.uk", "whois.jprs.jp", "whois.denic.de"};
    const ZoneTable::WhoisServer *server
        = ZoneTable::shared().whoisServer(QString::fromLatin1(kServers[(data[0] >> 1) % std::size(kServers)]));
    FuzzSupport::expect(server != nullptr);
    const Answer whois = WhoisSource::judge(body, data[0] & 1, QStringLiteral("example.ru"), *server);
    FuzzSupport::expect((whois.kind != Answer::Free && whois.kind != Answer::Taken) || (data[0] & 1));

    const DomainName::Check check = DomainName::check(QString::fromUtf8(body));
    if (check.valid) {
        FuzzSupport::expect(!check.ace.isEmpty() && check.ace.size() <= 253);
        for (QChar c : check.ace)
            FuzzSupport::expect(c.unicode() < 0x80 && c != u' ' && c != u'_');
    }
    return 0;
}
