#pragma once

#include "report/report_window.h"

#include <QWebEngineUrlRequestInterceptor>

class PictureButton;
class QComboBox;
class QFrame;
class QLabel;
class QWebEngineView;

// Lets the report viewer's pages reach the web and, on the disk, the files
// under the program's temp/ folder alone.
class LocalFileGuard final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    static bool allowed(const QUrl &url, const QString &tempFolder);
};

// "Программа отчёта": a browser window for the report page, with back,
// forward, refresh and home.
class ReportViewer : public ReportWindow
{
    Q_OBJECT
public:
    explicit ReportViewer(QWidget *parent = nullptr);

    void showPage(const QString &path) override;
    void goHome();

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
