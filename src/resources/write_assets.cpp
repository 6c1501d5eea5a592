// Puts what the program runs with beside the executable: the gauge pictures,
// the head and tail of the pages, and, when there is no word base yet, the
// starter word base. A word base that is already there is the user's own and
// is never overwritten.
#include "common/cp1251.h"
#include "report/gauge.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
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

// The program's icon at one size, drawn as its SVG draws it.
QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    QLinearGradient back(0, 8, 0, 248);
    back.setColorAt(0, QColor(0x2f, 0x6f, 0xc0));
    back.setColorAt(1, QColor(0x12, 0x3a, 0x73));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    p.setPen(QPen(Qt::white, 30, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(150, 150), QPointF(212, 212));
    p.setPen(QPen(Qt::white, 18));
    p.setBrush(QColor(0xdc, 0xeb, 0xff));
    p.drawEllipse(QPointF(108, 108), 66, 66);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0xc0));
    p.drawRoundedRect(QRectF(66, 96, 84, 24), 12, 12);
    return image;
}

bool writeIcons(const QDir &folder)
{
    bool ok = true;
    for (int size : {48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        ok = folder.mkpath(dir) && icon(size).save(folder.filePath(dir + QStringLiteral("/org.tarvelin.Tarvelin.png")), "PNG") && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: write_assets PROGRAM_FOLDER RESOURCES_FOLDER [ICONS_FOLDER]\n");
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
    if (argc == 4)
        ok = writeIcons(QDir(QString::fromLocal8Bit(argv[3]))) && ok;
    if (!ok)
        std::fprintf(stderr, "write_assets: a file could not be written\n");
    return ok ? 0 : 1;
}
