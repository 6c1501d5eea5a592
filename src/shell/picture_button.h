#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A push button that shows either a face picture (with a second face while the
// pointer is over it) or a caption on a painted face of its own.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);
    PictureButton(const QString &caption, QWidget *parent = nullptr);

    void setFaces(const QPixmap &normal, const QPixmap &hovered);
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_hoverFace;
    bool m_hovered = false;
};
