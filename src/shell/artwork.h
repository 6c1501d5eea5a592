#pragma once

#include <QBrush>
#include <QImage>
#include <QPixmap>
#include <QSize>

// The program's pictures, painted once on first use and kept.
namespace Artwork {

enum class Module { Selection, Appraisal, WordBase };

// Behind the main window's children: a picture of this size, of which the
// part from its top left that covers `covering` (the whole past that size).
inline constexpr QSize kWorkspaceSize(1280, 1024);
QPixmap workspace(QSize covering);
QBrush topStrip();                // the main window's top strip, 113 pixels tall
QPixmap moduleFace(Module module, bool hovered); // 137 x 112 button faces
inline constexpr QSize kFaceSize(137, 112);
// A face's number among the faces: its file is resources/faces/<number>.png.
int faceNumber(Module module, bool hovered);
QPixmap windowBackground();       // 1280 x 1024, behind the module windows' controls
QPixmap aboutBackground();        // 688 x 173

} // namespace Artwork
