#include "tools/faces/face_painting.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

using namespace Qt::StringLiterals;

namespace Artwork {
namespace {

QFont boldFont(int pixels)
{
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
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
    p.setFont(boldFont(11));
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
    p.setFont(boldFont(12));
    p.drawText(QRectF(c.x() - 16, c.y() - 2, 40, 22), Qt::AlignCenter, u"Аа"_s);
}

} // namespace

QImage paintModuleFace(Module module, bool hovered)
{
    QImage face(kFaceSize, QImage::Format_ARGB32_Premultiplied);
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
    p.setFont(boldFont(12));
    p.setPen(hovered ? QColor(20, 70, 150) : QColor(25, 40, 70));
    p.drawText(QRectF(card.left(), card.top() + 66, card.width(), 38), Qt::AlignCenter,
               names[size_t(module)]);
    return face;
}

} // namespace Artwork
