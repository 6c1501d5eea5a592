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

#include <QDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Piped
{
    double ms = 0;    // from its start to its end
    long peakKb = 0;  // the most memory it held
};

// Runs `--list` on what comes through a pipe; its time and its own peak memory.
Piped piped(const QString &command, const QProcessEnvironment &env, const QString &inputFile)
{
    int in[2];
    if (::pipe(in) != 0)
        std::abort();
    // Spawned, not forked: a forked copy of this process, with its 200 MB
    // of input, would count against the command's own memory.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QList<QByteArray> variables;
    for (const QString &entry : env.toStringList())
        variables.append(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    QByteArray program = QFile::encodeName(command);
    char list[] = "--list";
    char *argv[] = {program.data(), list, nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    if (posix_spawn(&child, program.constData(), &actions, nullptr, argv, envp.data()) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::signal(SIGPIPE, SIG_IGN); // the command stops reading once it has what it needs
    // The peak of its own memory, as the running program shows it: the
    // figure the system keeps at its end counts this process's too.
    long peak = 0;
    auto sample = [&] {
        QFile status(QStringLiteral("/proc/%1/status").arg(child));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &row : status.readAll().split('\n'))
                if (row.startsWith("VmHWM:"))
                    peak = std::max(peak, row.mid(6).trimmed().split(' ').first().toLong());
    };
    QFile input(inputFile);
    input.open(QIODevice::ReadOnly);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (qint64 n; (n = input.read(chunk.data(), chunk.size())) > 0;) {
        sample();
        if (::write(in[1], chunk.constData(), size_t(n)) != n)
            break;
    }
    ::close(in[1]);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        sample();
        ::usleep(500);
    }
    return {timer.nsecsElapsed() / 1e6, peak};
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

    // 100 MiB through a pipe: names, of which only the cap's worth is read,
    // and one endless line, all of which is read and none kept. The input is
    // fed from files a piece at a time: a child's memory counts its parent's
    // until it starts its own program, so this process stays small.
    QTemporaryDir temp;
    const QString names = temp.filePath(QStringLiteral("names.txt"));
    const QString line = temp.filePath(QStringLiteral("line.txt"));
    {
        QFile out(names);
        out.open(QIODevice::WriteOnly);
        QByteArray chunk;
        for (int i = 0; out.size() + chunk.size() < 100 * 1024 * 1024; ++i) {
            chunk += "name" + QByteArray::number(i) + ".ru\n";
            if (chunk.size() > (1 << 20)) {
                out.write(chunk);
                chunk.clear();
            }
        }
        out.write(chunk);
        QFile one(line);
        one.open(QIODevice::WriteOnly);
        const QByteArray x(1 << 20, 'x');
        for (int i = 0; i < 100; ++i)
            one.write(x);
        one.write("\n");
    }
    const QString small = temp.filePath(QStringLiteral("small.txt"));
    {
        QFile out(small);
        out.open(QIODevice::WriteOnly);
        out.write("a.ru\n");
    }
    QTemporaryDir tmp;
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    const Piped start = piped(command, env, small);
    long most = 0;
    for (const auto &[what, input] : {std::pair{"names", names}, std::pair{"one line", line}}) {
        const Piped run = piped(command, env, input);
        std::printf("tarvelin-check reading 100 MiB (%s) from a pipe: %.0f ms (limit 1000 ms)\n", what, run.ms);
        most = std::max(most, run.peakKb - start.peakKb);
    }
    std::printf("tarvelin-check memory above its own start, reading 100 MiB: %.1f MB (limit 50 MB)\n", most / 1024.0);
    std::printf("files it left in the temporary folder: %lld (limit 0)\n",
                static_cast<long long>(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()));
    return 0;
}
