#include "report/gauge.h"

#include <QDir>

#include <array>

namespace Gauge {

QImage picture(int number)
{
    QImage image(147, 13, QImage::Format_RGB32);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb medium = qRgb(190, 190, 190);
    const QRgb light = qRgb(239, 239, 239);
    const QRgb white = qRgb(255, 255, 255);
    image.fill(white);

    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    for (int x = 0; x <= right; ++x) {
        image.setPixel(x, 0, black);
        image.setPixel(x, bottom, black);
    }
    for (int y = 0; y <= bottom; ++y) {
        image.setPixel(0, y, black);
        image.setPixel(right, y, black);
    }
    // The sunken bevel: medium grey on the first inner row and column, light
    // grey on the next ones and along the bottom and right sides.
    for (int x = 1; x < right; ++x) {
        image.setPixel(x, bottom - 1, light);
        image.setPixel(x, 2, light);
    }
    for (int y = 1; y < bottom; ++y) {
        image.setPixel(right - 1, y, light);
        image.setPixel(2, y, light);
    }
    for (int x = 1; x < right; ++x)
        image.setPixel(x, 1, medium);
    for (int y = 1; y < bottom; ++y)
        image.setPixel(1, y, medium);

    static constexpr std::array<QRgb, 7> shades{
        qRgb(22, 131, 78), qRgb(124, 195, 131), qRgb(94, 191, 99), qRgb(24, 217, 39),
        qRgb(32, 230, 54), qRgb(21, 232, 30),   qRgb(22, 131, 78)};
    const int filled = 21 - std::clamp(number, 1, kPictures);
    for (int cell = 0; cell < filled; ++cell)
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 6; ++column)
                image.setPixel(4 + 7 * cell + column, 3 + row, shades[size_t(row)]);
    return image;
}

bool writeAll(const QString &folder)
{
    QDir().mkpath(folder);
    for (int n = 1; n <= kPictures; ++n)
        if (!picture(n).save(QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(n)), "PNG"))
            return false;
    return true;
}

} // namespace Gauge
