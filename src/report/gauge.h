#pragma once

#include <QImage>

// The gauge pictures of ratings: 147 x 13 pixels, picture N with its first
// 21 - N of 20 cells filled.
namespace Gauge {

inline constexpr int kPictures = 20;

QImage picture(int number);

// Writes p1.jpg ... p20.jpg into a folder (lossless PNG data: the pages only
// need each file to show its picture). Returns false when one can't be written.
bool writeAll(const QString &folder);

} // namespace Gauge
