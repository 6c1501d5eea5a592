#pragma once

#include <QWidget>

class QLabel;
class PictureButton;

// "О программе": the program's name and purpose.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    PictureButton *MagicButton1;
};
