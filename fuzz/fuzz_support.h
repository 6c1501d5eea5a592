#pragma once

#include "common/paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: a program folder of its own to put the
// input in, and a check that stops the run the way a crash does.
namespace FuzzSupport {

inline QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        QDir(dir.path()).mkpath(QStringLiteral("baze"));
        Paths::setProgramFolder(dir.path());
        return true;
    }();
    (void)ready;
    return dir;
}

// Writes the input to a file of the program folder; its path.
inline QString put(const QString &relative, const uint8_t *data, size_t size)
{
    const QString path = folder().path() + QLatin1Char('/') + relative;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}

// A broken promise of the code under test: the fuzzer keeps the input.
inline void expect(bool holds, int line = __builtin_LINE())
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise at line %d\n", line);
    std::abort();
}

} // namespace FuzzSupport
