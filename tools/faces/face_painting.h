#pragma once

#include "shell/artwork.h"

#include <QImage>

namespace Artwork {

// A button face of the main window as it is drawn: the pictures the program
// carries in its resources were drawn by this, once.
QImage paintModuleFace(Module module, bool hovered);

} // namespace Artwork
