#pragma once

#include <QString>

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

// Names each whois service checks before it is trusted: one that has been
// registered for decades, and one no one will ever hold.
inline constexpr char16_t kKnownTakenName[] = u"yandex.ru";
inline constexpr char16_t kKnownFreeName[] = u"tarvelin-samoproverka-q7x2m9k4w8z1v5n3.ru";

// The registries' own services. RDAP bases for the zones, as IANA's
// bootstrap file for DNS lists them (a newer dns.json beside the program
// takes their place), and the WHOIS server of ru and su.
inline constexpr char16_t kRdapBootstrap[] = uR"({"services": [
  [["com", "net"], ["https://rdap.verisign.com/com/v1/"]],
  [["org"], ["https://rdap.publicinterestregistry.org/rdap/"]],
  [["info"], ["https://rdap.identitydigital.services/rdap/"]],
  [["biz"], ["https://rdap.nic.biz/"]]
]})";
inline constexpr char16_t kRuWhoisHost[] = u"whois.tcinet.ru";
inline constexpr quint16 kWhoisPort = 43;

// Services linked from every row of the report.
inline constexpr char16_t kWebArchivePrefix[] = u"http://web.archive.org/web/*/";
inline constexpr char16_t kCounterPrefix[] = u"http://www.yandex.ru/cycounter?";
inline constexpr char16_t kRatingCheckPrefix[] = u"http://www.prchecker.info/?checkrate=1&url=";

} // namespace Outside
