// Puts what the program runs with beside the executable: the gauge pictures,
// the head and tail of the pages, and, when there is no word base yet, the
// starter word base. A word base that is already there is the user's own and
// is never overwritten.
#include "common/cp1251.h"
#include "report/gauge.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// A UTF-8 source file as a Windows-1251 file with CR LF line ends.
bool convert(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = Cp1251::encode(text);
    QSaveFile target(to);
    return target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() && target.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_assets PROGRAM_FOLDER RESOURCES_FOLDER\n");
        return 2;
    }
    const QDir program(QString::fromLocal8Bit(argv[1]));
    const QDir resources(QString::fromLocal8Bit(argv[2]));
    program.mkpath(QStringLiteral("temp"));
    program.mkpath(QStringLiteral("baze"));

    bool ok = Gauge::writeAll(program.filePath(QStringLiteral("temp")));
    for (const char *page : {"up.htm", "down.htm"})
        ok = convert(resources.filePath(QLatin1String(page)),
                     program.filePath(QLatin1String("temp/") + QLatin1String(page)))
             && ok;

    if (!QFile::exists(program.filePath(QStringLiteral("baze/list.txt")))) {
        const QDir starter(resources.filePath(QStringLiteral("baze")));
        for (const QString &name : starter.entryList({QStringLiteral("*.txt")}, QDir::Files))
            ok = convert(starter.filePath(name), program.filePath(QStringLiteral("baze/") + name)) && ok;
    }
    if (!ok)
        std::fprintf(stderr, "write_assets: a file could not be written\n");
    return ok ? 0 : 1;
}
