#include "shell/picture_button.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>

PictureButton::PictureButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

PictureButton::PictureButton(const QString &caption, QWidget *parent)
    : PictureButton(parent)
{
    setText(caption);
}

void PictureButton::setFaces(const QPixmap &normal, const QPixmap &hovered)
{
    m_normal = normal;
    m_hoverFace = hovered;
    update();
}

QSize PictureButton::sizeHint() const
{
    if (!m_normal.isNull())
        return m_normal.deviceIndependentSize().toSize();
    return {fontMetrics().horizontalAdvance(text()) + 24, fontMetrics().height() + 12};
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int shift = isDown() ? 1 : 0;
    if (!m_normal.isNull()) {
        const QPixmap &face = (m_hovered && !m_hoverFace.isNull()) ? m_hoverFace : m_normal;
        const QPixmap scaled = face.size() == size()
                                   ? face
                                   : face.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(shift, shift, scaled);
        return;
    }

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    const bool lit = m_hovered && isEnabled();
    g.setColorAt(0, lit ? QColor(110, 170, 240) : QColor(84, 136, 206));
    g.setColorAt(1, lit ? QColor(46, 100, 180) : QColor(34, 76, 146));
    p.setPen(QPen(QColor(16, 36, 80), 1));
    p.setBrush(isEnabled() ? QBrush(g) : QBrush(QColor(110, 120, 135)));
    p.drawRoundedRect(box, 4, 4);
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 120), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
    }
    p.setPen(Qt::white);
    p.drawText(rect().translated(shift, shift), Qt::AlignCenter, text());
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

#include "moc_picture_button.cpp"
