// The command-line checker with its sources at the test's stand-ins, so the
// whole command (arguments, input, output, signals, journal) runs as a
// process of its own without reaching the internet. The test says where in
// the environment: TARVELIN_TEST_FOLDER (the program folder),
// TARVELIN_TEST_PAGES (the base of two registrar rows), TARVELIN_TEST_RDAP
// (the RDAP base of every zone that has one), TARVELIN_TEST_WHOIS (a WHOIS
// port on 127.0.0.1). The DNS is asked as the settings say, the test's
// resolver among them.
#include "checking/dns_source.h"
#include "checking/network_browser.h"
#include "checking/page_source.h"
#include "checking/registrar_table.h"
#include "checking/registries.h"
#include "cli/check_command.h"
#include "common/paths.h"

#include <QCoreApplication>

#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Paths::setProgramFolder(qEnvironmentVariable("TARVELIN_TEST_FOLDER"));
    const QString pages = qEnvironmentVariable("TARVELIN_TEST_PAGES");
    const QString rdap = qEnvironmentVariable("TARVELIN_TEST_RDAP");
    const auto whoisPort = quint16(qEnvironmentVariableIntValue("TARVELIN_TEST_WHOIS"));
    static RegistrarTable table({{pages + u"/r0?d="_s, u"http://reg/?d="_s, u"&Next=1"_s, u"Домен зан"_s,
                                  u"Доменное имя свобо"_s},
                                 {pages + u"/r1?d="_s, u"http://reg/?d="_s, u"&Next=1"_s, u"Домен зан"_s,
                                  u"Доменное имя свобо"_s}});
    const int status = CheckCommand::run(
        QCoreApplication::arguments().mid(1),
        [&](Clock &clock, QObject *parent) {
            CheckCommand::Sources sources;
            sources.list = {new DnsSource(clock, parent)};
            sources.list += PageSource::forTable(table, [] { return new NetworkBrowser; }, clock, parent);
            QHash<QString, QString> bases;
            for (const QString &zone : {u".com"_s, u".net"_s, u".org"_s, u".info"_s, u".biz"_s})
                bases.insert(zone, rdap + u'/');
            sources.list += Registries::make(bases, u"127.0.0.1"_s, whoisPort, clock, parent);
            return sources;
        },
        20);
    if (CheckCommand::stoppedEarly())
        std::_Exit(status);
    return status;
}
