// tarvelin-check: the command-line checker. No window, no display: the
// core's engine and sources under a QCoreApplication.
#include "checking/network_browser.h"
#include "checking/page_source.h"
#include "checking/registrar_table.h"
#include "checking/registries.h"
#include "cli/check_command.h"
#include "cli/environment_proxies.h"
#include "common/paths.h"

#include <QCoreApplication>
#include <QNetworkProxyFactory>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvelin"));
    // The proxies of the environment, as every command-line tool takes them.
    QNetworkProxyFactory::setApplicationProxyFactory(new EnvironmentProxies);

    // The same program folder as the window: beside it when run from where
    // it was built, the user's data folder when installed.
    QString error;
    if (!Paths::prepare(Paths::layout(), &error))
        std::fprintf(stderr, "tarvelin-check: %s\n", error.toUtf8().constData());

    const int status = CheckCommand::run(QCoreApplication::arguments().mid(1), [](Clock &clock, QObject *parent) {
        CheckCommand::Sources sources;
        sources.list = PageSource::forTable(RegistrarTable::shared(), [] { return new NetworkBrowser; }, clock, parent);
        sources.list += Registries::make(clock, parent);
        sources.registries = Registries::makeSet(clock, parent);
        return sources;
    });
    // Stopped: what was decided is printed and in the journal; a lookup the
    // resolver still holds is not waited for.
    if (CheckCommand::stoppedEarly())
        std::_Exit(status);
    return status;
}
