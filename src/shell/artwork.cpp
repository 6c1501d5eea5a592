#include "shell/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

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

void drawMagnifier(QPainter &p, QRectF box)
{
    const QPointF c = box.center() + QPointF(-5, -4);
    p.setPen(QPen(QColor(30, 70, 130), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(11, 11), c + QPointF(22, 22));
    p.setPen(QPen(QColor(40, 90, 160), 4));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(c, 15, 15);
    p.setPen(QPen(QColor(40, 90, 160), 1));
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(c.x() - 15, c.y() - 15, 30, 30), Qt::AlignCenter, u"www"_s);
}

void drawGauge(QPainter &p, QRectF box)
{
    const QPointF c(box.center().x(), box.bottom() - 6);
    const double r = 26;
    for (int i = 0; i < 5; ++i) {
        QPainterPath arc;
        const double from = 180 - i * 36;
        arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), from);
        arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), from, -32);
        p.setPen(QPen(QColor::fromHsv(i * 28, 200, 220), 8, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
    }
    p.setPen(QPen(QColor(40, 60, 90), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(16, -17));
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(c, 4, 4);
}

void drawBook(QPainter &p, QRectF box)
{
    const QPointF c = box.center();
    for (int i = 2; i >= 0; --i) {
        const QRectF spine(c.x() - 24 + i * 4, c.y() - 18 + i * 4, 40, 30);
        p.setPen(QPen(QColor(30, 50, 80), 1.5));
        p.setBrush(QColor::fromHsv(200 + i * 40, 150, 200 - i * 20));
        p.drawRoundedRect(spine, 3, 3);
        p.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
        p.drawLine(spine.topLeft() + QPointF(6, 8), spine.topRight() + QPointF(-6, 8));
    }
    p.setPen(QPen(QColor(30, 50, 80), 1));
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(c.x() - 16, c.y() - 2, 40, 22), Qt::AlignCenter, u"Аа"_s);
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

QPixmap topStrip()
{
    static const QPixmap pixmap = [] {
        QPixmap strip(1280, 113);
        QPainter p(&strip);
        QLinearGradient g(0, 0, 0, strip.height());
        g.setColorAt(0, QColor(236, 242, 250));
        g.setColorAt(0.85, QColor(205, 218, 236));
        g.setColorAt(1, QColor(150, 170, 200));
        p.fillRect(strip.rect(), g);
        p.setPen(QColor(120, 140, 175));
        p.drawLine(0, strip.height() - 1, strip.width(), strip.height() - 1);
        return strip;
    }();
    return pixmap;
}

QPixmap moduleFace(Module module, bool hovered)
{
    QPixmap face(137, 112);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = QRectF(face.rect()).adjusted(3, 3, -3, -3);
    if (hovered) {
        QLinearGradient g(card.topLeft(), card.bottomLeft());
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(198, 222, 250));
        p.setPen(QPen(QColor(60, 120, 200), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(card, 10, 10);
    }
    const QRectF icon(card.left(), card.top() + 4, card.width(), 60);
    switch (module) {
    case Module::Selection: drawMagnifier(p, icon); break;
    case Module::Appraisal: drawGauge(p, icon); break;
    case Module::WordBase: drawBook(p, icon); break;
    }
    static const std::array<QString, 3> names{u"Подбор\nдоменных имён"_s,
                                              u"Оценка\nдоменных имён"_s, u"База\nслов"_s};
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(hovered ? QColor(20, 70, 150) : QColor(25, 40, 70));
    p.drawText(QRectF(card.left(), card.top() + 66, card.width(), 38), Qt::AlignCenter,
               names[size_t(module)]);
    return face;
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
