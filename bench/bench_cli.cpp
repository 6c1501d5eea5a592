// tarvelin-check from its start to its first question, with no display,
// beside a bare QCoreApplication that opens one network request of the same
// kind: an https address, through a proxy. The proxy is a local server for
// both, so no question leaves the machine; the time is taken when its first
// request arrives. The command runs as installed, its files in a data folder
// of its own.
#include "support/http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QElapsedTimer clock;
    bool asked = false;
    double firstAt = 0;
    TestHttpServer server([&](const QByteArray &) {
        if (!asked) {
            asked = true;
            firstAt = clock.nsecsElapsed() / 1e6;
        }
        TestHttpServer::Answer a;
        a.status = 502;
        return a;
    });

    QTemporaryDir home;
    const QString command = home.filePath(QStringLiteral("tarvelin-check"));
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvelin-check"), command)) {
        std::fprintf(stderr, "bench_cli: tarvelin-check is not built\n");
        return 1;
    }
    QFile::setPermissions(command, QFile::ReadOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "no_proxy", "NO_PROXY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("http_proxy"), QString::fromLatin1(server.base()));
    env.insert(QStringLiteral("https_proxy"), QString::fromLatin1(server.base()));

    // Milliseconds from the start of a process to the server's first request.
    auto firstRequest = [&](const QString &program, const QStringList &args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        asked = false;
        clock.start();
        process.start(program, args);
        while (!asked && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        process.kill();
        process.waitForFinished();
        return asked ? firstAt : 30000.0;
    };

    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/cli_bare_request");
    const QStringList bareArgs{QStringLiteral("https://www.example.ru/"), QStringLiteral("127.0.0.1"),
                               QString::number(server.port())};
    const QStringList checkArgs{QStringLiteral("--mode"), QStringLiteral("page"), QStringLiteral("--no-dns"),
                                QStringLiteral("example.ru")};
    // One run of each first: the data folder is filled and the files are in the cache.
    firstRequest(bare, bareArgs);
    firstRequest(command, checkArgs);
    QList<double> bareTimes, checkTimes;
    for (int run = 0; run < 9; ++run) {
        bareTimes.append(firstRequest(bare, bareArgs));
        checkTimes.append(firstRequest(command, checkArgs));
    }
    const double yardstick = median(bareTimes);
    std::printf("bare QCoreApplication to its one request: %.1f ms\n", yardstick);
    std::printf("tarvelin-check start to its first question: %.1f ms (limit %.1f ms)\n", median(checkTimes),
                1.2 * yardstick);
    return 0;
}
