// Paints the main window's button faces while the program is built, and
// writes each as its pixels lie in memory (32-bit, premultiplied), so the
// program shows them at start without painting or unpacking anything.
// Usage: draw_faces FOLDER
#include "shell/artwork.h"

#include <QGuiApplication>
#include <QSaveFile>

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
    for (Artwork::Module module : {Artwork::Module::Selection, Artwork::Module::Appraisal, Artwork::Module::WordBase}) {
        for (bool hovered : {false, true}) {
            const QImage face = Artwork::paintModuleFace(module, hovered);
            QSaveFile file(folder + QStringLiteral("/%1.argb").arg(Artwork::faceNumber(module, hovered)));
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            for (int y = 0; y < face.height(); ++y)
                file.write(reinterpret_cast<const char *>(face.constScanLine(y)), face.width() * 4);
            if (!file.commit())
                return 1;
        }
    }
    return 0;
}
