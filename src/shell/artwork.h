#pragma once

#include <QPixmap>

// The program's pictures, painted once on first use and kept.
namespace Artwork {

enum class Module { Selection, Appraisal, WordBase };

QPixmap workspace();              // 1280 x 1024, behind the main window's children
QPixmap topStrip();               // 1280 x 113, the main window's top strip
QPixmap moduleFace(Module module, bool hovered); // 137 x 112 button faces
QPixmap windowBackground();       // 1280 x 1024, behind the module windows' controls
QPixmap aboutBackground();        // 688 x 173

} // namespace Artwork
