#include "shell/about_window.h"

#include "shell/artwork.h"
#include "shell/child_window.h"
#include "shell/picture_button.h"

#include <QLabel>
#include <QPalette>

using namespace Qt::StringLiterals;

AboutWindow::AboutWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"О программе"_s);
    setFixedSize(688, 173);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, Artwork::aboutBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Label1 = new QLabel(u"Tarvelin"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(0, 0, 673, 41);
    Label1->setAlignment(Qt::AlignCenter);
    QFont title = Label1->font();
    title.setPointSize(24);
    title.setBold(true);
    Label1->setFont(title);

    Label2 = new QLabel(u"Программа для подбора доменных имён"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setGeometry(48, 48, 633, 65);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont subtitle = Label2->font();
    subtitle.setPointSize(12);
    subtitle.setBold(true);
    Label2->setFont(subtitle);

    MagicButton1 = new PictureButton(u"Закрыть"_s, this);
    MagicButton1->setObjectName(u"MagicButton1"_s);
    MagicButton1->setGeometry(576, 136, 97, 25);
    connect(MagicButton1, &PictureButton::clicked, this, [this] { ChildWindow::close(this); });
}

#include "moc_about_window.cpp"
