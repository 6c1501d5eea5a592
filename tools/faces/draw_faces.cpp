// Draws the main window's button faces into PNG files, for the program's
// resources (src/resources/faces). Run by hand when a face is to change;
// the build never runs it. The glyphs come from the fonts of the machine it
// runs on (DejaVu Sans Bold, fonts-dejavu-core).
// Usage: draw_faces FOLDER
#include "tools/faces/face_painting.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_faces FOLDER\n");
        return 2;
    }
    // Fonts need an application, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (Artwork::Module module : {Artwork::Module::Selection, Artwork::Module::Appraisal, Artwork::Module::WordBase})
        for (bool hovered : {false, true}) {
            const QString file = folder + QStringLiteral("/%1.png").arg(Artwork::faceNumber(module, hovered));
            if (!Artwork::paintModuleFace(module, hovered).save(file, "PNG"))
                return 1;
        }
    return 0;
}
