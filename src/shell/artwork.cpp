#include "shell/artwork.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Artwork {
namespace {

// A deep blue field with soft lights and a faint net of lines: readable white
// captions on top, and a hint of the network the names live on.
// `part` is how much of the picture, from its top left corner, is painted;
// the rest of the picture is the same whatever part of it is asked for.
QPixmap darkField(QSize size, QColor top, QColor bottom, int seed, QSize part = {})
{
    part = part.isValid() ? part.boundedTo(size) : size;
    // The field and its lights change slowly across the picture, so they are
    // painted a quarter of the size and stretched: the same look in half
    // of the time, which the main window's start would otherwise wait for.
    constexpr int kShrink = 4;
    const QSize small((size.width() + kShrink - 1) / kShrink, (size.height() + kShrink - 1) / kShrink);
    QImage field(small, QImage::Format_RGB32);
    {
        QPainter f(&field);
        f.scale(double(small.width()) / size.width(), double(small.height()) / size.height());
        const QRectF whole(QPointF(0, 0), QSizeF(size));
        QLinearGradient base(0, 0, size.width() * 0.3, size.height());
        base.setColorAt(0, top);
        base.setColorAt(1, bottom);
        f.fillRect(whole, base);
        const std::array<QPointF, 3> lights{QPointF(size.width() * 0.15, size.height() * 0.2),
                                            QPointF(size.width() * 0.8, size.height() * 0.35),
                                            QPointF(size.width() * 0.45, size.height() * 0.9)};
        for (const QPointF &centre : lights) {
            QRadialGradient glow(centre, size.width() * 0.35);
            glow.setColorAt(0, QColor(70, 140, 220, 60));
            glow.setColorAt(1, QColor(70, 140, 220, 0));
            f.fillRect(whole, glow);
        }
    }
    QPixmap pixmap(part);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double across = double(small.width()) / size.width(), down = double(small.height()) / size.height();
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(part)), field,
                QRectF(0, 0, part.width() * across, part.height() * down));

    // A loose net of nodes joined by thin lines.
    quint32 state = quint32(seed) * 2654435761u + 1u;
    auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(range));
    };
    QList<QPointF> nodes;
    for (int i = 0; i < 70; ++i)
        nodes.append(QPointF(next(size.width()), next(size.height())));
    QList<QLineF> net;
    for (int i = 0; i < nodes.size(); ++i)
        for (int j = i + 1; j < nodes.size(); ++j)
            if (QLineF(nodes[i], nodes[j]).length() < size.width() * 0.14)
                net.append(QLineF(nodes[i], nodes[j]));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(140, 190, 255, 28), 1));
    p.drawLines(net);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 210, 255, 55));
    for (const QPointF &node : nodes)
        p.drawEllipse(node, 2.2, 2.2);
    return pixmap;
}

} // namespace

QPixmap workspace(QSize covering)
{
    // Painted as far as it is seen: at start only the main window's own
    // area of it, and again larger when the window grows.
    static QPixmap pixmap;
    const QSize whole = kWorkspaceSize;
    const QSize need = covering.expandedTo({1, 1}).boundedTo(whole);
    if (pixmap.isNull() || pixmap.width() < need.width() || pixmap.height() < need.height()) {
        // A little to spare, so that dragging an edge doesn't paint it anew at every step.
        const QSize roomy = (need + QSize(127, 127)) / 128 * 128;
        pixmap = darkField(whole, QColor(16, 34, 64), QColor(6, 12, 28), 7,
                           roomy.expandedTo(pixmap.size()).boundedTo(whole));
    }
    return pixmap;
}

QBrush topStrip()
{
    // A gradient drawn where it is seen, with the strip's last row as its
    // edge line: no picture to paint at start.
    constexpr double height = 113, edge = (height - 1) / height;
    const QColor light(236, 242, 250), middle(205, 218, 236), bottom(150, 170, 200), line(120, 140, 175);
    const double t = (edge - 0.85) / 0.15;
    const auto towards = [t](int from, int to) { return qRound(from + (to - from) * t); };
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, light);
    g.setColorAt(0.85, middle);
    g.setColorAt(edge, QColor(towards(middle.red(), bottom.red()), towards(middle.green(), bottom.green()),
                              towards(middle.blue(), bottom.blue())));
    g.setColorAt(std::nextafter(edge, 1.0), line);
    g.setColorAt(1, line);
    return QBrush(g);
}

int faceNumber(Module module, bool hovered)
{
    return int(module) * 2 + (hovered ? 1 : 0);
}

QPixmap moduleFace(Module module, bool hovered)
{
    // Pictures in the program's resources, drawn once by tools/faces.
    return QPixmap(u":/faces/%1.png"_s.arg(faceNumber(module, hovered)));
}

QPixmap windowBackground()
{
    static const QPixmap pixmap = darkField({1280, 1024}, QColor(22, 48, 88), QColor(8, 18, 40), 3);
    return pixmap;
}

QPixmap aboutBackground()
{
    static const QPixmap pixmap = darkField({688, 173}, QColor(28, 60, 110), QColor(8, 20, 46), 11);
    return pixmap;
}

} // namespace Artwork
