#pragma once

#include <QString>

#include <utility>

// Outside addresses and fixed identities of the program, kept in one place.
namespace Outside {

// The product's web page, opened by the help entries and named in the main
// window's information text.
inline constexpr char16_t kProductPage[] = u"https://tarvelin.example.org/";

// The maker's payment wallet, shown in the main window's status bar.
inline constexpr char16_t kWallet[] = u"Z417305526884";

// Whois and registration services of the registrar table.
inline constexpr char16_t kRegistrarSite[] = u"https://www.nic.ru";
inline constexpr char16_t kWhoisLookupSite[] = u"http://www.whois-service.ru";

// Names each source checks before it is trusted, each registered for
// decades (a few to a zone, should one lapse); the free name of the check is
// drawn at random for every run.
inline constexpr char16_t kKnownTakenName[] = u"yandex.ru";
inline constexpr std::pair<const char16_t *, const char16_t *> kKnownTakenByZone[] = {
    {u".ru", u"yandex.ru mail.ru"},
    {u".su", u"fid.su trn.su"},
    {u".xn--p1ai", u"xn--d1abbgf6aiiy.xn--p1ai xn--80apgoet0f.xn--p1ai"}, // президент.рф, поэтика.рф
    {u".com", u"verisign.com google.com"},
    {u".net", u"verisign.net yandex.net"},
    {u".org", u"wikipedia.org mozilla.org"},
    {u".info", u"nic.info"},
    {u".biz", u"nic.biz"},
};

// The registries' own services. RDAP bases for the zones, as IANA's
// bootstrap file for DNS lists them (a newer dns.json beside the program
// takes their place), and the WHOIS server of ru and su.
inline constexpr char16_t kRdapBootstrap[] = uR"({"services": [
  [["com"], ["https://rdap.verisign.com/com/v1/"]],
  [["net"], ["https://rdap.verisign.com/net/v1/"]],
  [["org"], ["https://rdap.publicinterestregistry.org/rdap/"]],
  [["info"], ["https://rdap.identitydigital.services/rdap/"]],
  [["biz"], ["https://rdap.nic.biz/"]]
]})";
inline constexpr char16_t kRuWhoisHost[] = u"whois.tcinet.ru";

// IANA's RDAP bootstrap for DNS, fetched once a week into the user's cache.
inline constexpr char16_t kIanaRdapBootstrap[] = u"https://data.iana.org/rdap/dns.json";
// Where a zone's registry is found: a generic zone's own site (nic.<zone>,
// which its registry keeps), else IANA's page of the zone, which names it.
// Neither learns the name.
inline constexpr char16_t kRegistrySite[] = u"https://nic.%1/";
inline constexpr char16_t kIanaZonePage[] = u"https://www.iana.org/domains/root/db/%1.html";
inline constexpr quint16 kWhoisPort = 43;

// Services linked from every row of the report.
inline constexpr char16_t kWebArchivePrefix[] = u"http://web.archive.org/web/*/";
inline constexpr char16_t kCounterPrefix[] = u"http://www.yandex.ru/cycounter?";
inline constexpr char16_t kRatingCheckPrefix[] = u"http://www.prchecker.info/?checkrate=1&url=";

} // namespace Outside
