// A taken name's dates read out of 10,000 replies: recorded WHOIS replies of
// .ru, .su and .рф and of other registries, and RDAP domain objects of a
// gTLD registry's full size as the verdict has read their JSON.
#include "bench_util.h"
#include "checking/reply_dates.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Whois
{
    QString reply;
    QString zone;
};

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every recorded registered reply: those of .ru, .su and .рф, and those of
// the other zones.
void recordedWhois(QList<Whois> &moscow, QList<Whois> &others)
{
    const QString data = QStringLiteral(TARVELIN_TEST_DATA);
    const QDir whois(data + u"/whois"_s);
    for (const QString &zone : whois.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString reply = readText(whois.filePath(zone + u"/taken.txt"_s));
        if (!reply.isEmpty())
            (zone == u"ru"_s ? moscow : others).append({reply, u'.' + zone});
    }
    const QDir dates(data + u"/dates"_s);
    for (const QString &file : dates.entryList({u"*.txt"_s}, QDir::Files, QDir::Name)) {
        const QString zone = file.startsWith(u"su"_s) ? u".su"_s : file.startsWith(u"rf"_s) ? u".xn--p1ai"_s : u".ru"_s;
        moscow.append({readText(dates.filePath(file)), zone});
    }
}

// An RDAP domain object as a gTLD registry sends it, notices and all.
QByteArray rdapReply(int n)
{
    const QString text = uR"({"objectClassName":"domain","handle":"%1_DOMAIN_COM-VRSN","ldhName":"EXAMPLE%1.COM",
"links":[{"value":"https://rdap.example/com/v1/domain/EXAMPLE%1.COM","rel":"self",
"href":"https://rdap.example/com/v1/domain/EXAMPLE%1.COM","type":"application/rdap+json"},
{"value":"https://rdap.registrar.example/domain/EXAMPLE%1.COM","rel":"related",
"href":"https://rdap.registrar.example/domain/EXAMPLE%1.COM","type":"application/rdap+json"}],
"status":["client delete prohibited","client transfer prohibited","client update prohibited",
"server delete prohibited","server transfer prohibited","server update prohibited"],
"entities":[{"objectClassName":"entity","handle":"292","roles":["registrar"],
"publicIds":[{"type":"IANA Registrar ID","identifier":"292"}],
"vcardArray":["vcard",[["version",{},"text","4.0"],["fn",{},"text","Example Registrar, Inc."]]],
"entities":[{"objectClassName":"entity","roles":["abuse"],"vcardArray":["vcard",[["version",{},"text","4.0"],
["fn",{},"text",""],["tel",{"type":"voice"},"uri","tel:+1.2083895740"],
["email",{},"text","abusecomplaints@registrar.example"]]]}]}],
"events":[{"eventAction":"registration","eventDate":"1997-09-15T04:00:00Z"},
{"eventAction":"expiration","eventDate":"2028-09-14T04:00:00Z"},
{"eventAction":"last changed","eventDate":"2019-09-09T15:39:04Z"},
{"eventAction":"last update of RDAP database","eventDate":"2026-01-15T21:00:0%2Z"}],
"secureDNS":{"delegationSigned":false},
"nameservers":[{"objectClassName":"nameserver","ldhName":"NS1.EXAMPLE.COM"},
{"objectClassName":"nameserver","ldhName":"NS2.EXAMPLE.COM"},
{"objectClassName":"nameserver","ldhName":"NS3.EXAMPLE.COM"},
{"objectClassName":"nameserver","ldhName":"NS4.EXAMPLE.COM"}],
"rdapConformance":["rdap_level_0","icann_rdap_technical_implementation_guide_1","icann_rdap_response_profile_1"],
"notices":[{"title":"Terms of Use","description":["Service subject to Terms of Use."],
"links":[{"href":"https://www.example/domain-names/registration-data-access-protocol/terms-service/index.xhtml",
"type":"text/html"}]},{"title":"Status Codes","description":["For more information on domain status codes, please visit https://icann.org/epp"],
"links":[{"href":"https://icann.org/epp","type":"text/html"}]},
{"title":"RDDS Inaccuracy Complaint Form","description":["URL of the ICANN RDDS Inaccuracy Complaint Form: https://icann.org/wicf"],
"links":[{"href":"https://icann.org/wicf","type":"text/html"}]}]})"_s;
    return text.arg(n).arg(n % 10).toUtf8();
}

} // namespace

int main()
{
    QList<Whois> moscow, others;
    recordedWhois(moscow, others);
    if (moscow.isEmpty() || others.isEmpty()) {
        std::fprintf(stderr, "bench_dates: no recorded replies under %s\n", TARVELIN_TEST_DATA);
        return 1;
    }

    // The mix: 4,000 of .ru, .su and .рф, 3,000 other WHOIS, 3,000 RDAP.
    constexpr int kMoscow = 4000, kOthers = 3000, kRdap = 3000;
    QList<Whois> whois;
    for (int i = 0; i < kMoscow; ++i)
        whois.append(moscow.at(i % moscow.size()));
    for (int i = 0; i < kOthers; ++i)
        whois.append(others.at(i % others.size()));
    QList<QByteArray> rdap;
    for (int i = 0; i < kRdap; ++i)
        rdap.append(rdapReply(i));
    QList<QJsonObject> parsed;
    for (const QByteArray &reply : rdap)
        parsed.append(QJsonDocument::fromJson(reply).object());

    int read = 0; // kept, so the work is not left out
    const double whoisMs = bestOf(7, [&] {
        for (const Whois &w : whois)
            read += ReplyDates::fromWhois(w.reply, w.zone).paidTill.isValid();
    });
    const double rdapParsedMs = bestOf(7, [&] {
        for (const QJsonObject &o : parsed)
            read += ReplyDates::fromRdap(o, u".com"_s).paidTill.isValid();
    });
    // The program reads an RDAP reply's JSON once, for its verdict, with or
    // without dates: what the dates add is reading them out of it.
    const double allMs = bestOf(7, [&] {
        for (const Whois &w : whois)
            read += ReplyDates::fromWhois(w.reply, w.zone).paidTill.isValid();
        for (const QJsonObject &o : parsed)
            read += ReplyDates::fromRdap(o, u".com"_s).paidTill.isValid();
    });
    const double jsonMs = bestOf(7, [&] {
        for (const QByteArray &reply : rdap)
            read += QJsonDocument::fromJson(reply).object().size() > 0;
    });
    if (read == 0)
        return 1;

    std::printf("reading dates out of 10,000 replies: %.2f ms (limit 50 ms)\n", allMs);
    std::printf("(its parts: %lld WHOIS replies, %d of them of .ru, .su and .рф: %.2f ms; %d RDAP objects: %.2f ms)\n",
                static_cast<long long>(whois.size()), kMoscow, whoisMs, kRdap, rdapParsedMs);
    std::printf("(beside it, not counted: the verdict's own reading of the %d RDAP replies' JSON, dates or not: "
                "%.2f ms)\n", kRdap, jsonMs);
    return 0;
}
