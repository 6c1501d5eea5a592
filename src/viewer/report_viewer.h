#pragma once

#include "viewer/report_window.h"

class PictureButton;
class QComboBox;
class QFrame;
class QLabel;
class QWebEngineView;

// "Программа отчёта": a browser window for the report page, with back,
// forward, refresh and home.
class ReportViewer : public ReportWindow
{
    Q_OBJECT
public:
    explicit ReportViewer(QWidget *parent = nullptr);

    void showPage(const QString &path) override;
    void goHome();
    // The address the viewer shows: a file's own, however it was loaded.
    QString address() const;

    static QString homeCaption();

    QLabel *Image2;
    QFrame *Frame1;
    PictureButton *MagicButton1;
    PictureButton *MagicButton2;
    PictureButton *MagicButton3;
    PictureButton *MagicButton4;
    QComboBox *Combo1;
    QWebEngineView *wb;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followSize();
    void showLocation();
};
