#pragma once

#include "report/report_window.h"

#include <QWebEngineUrlRequestInterceptor>

#include <atomic>

class PictureButton;
class QComboBox;
class QFrame;
class QLabel;
class QWebEngineView;

// Lets the report viewer's pages reach the web and, on the disk, the files
// under the program's temp/ folder alone.
//
// It also holds back frames from the web while a page loads: a report frames
// a counter on an outside host in every row, and a thousand frames that wait
// for a host that can't be reached would keep the page loading for minutes.
// The page loads whole without them; they are put back once it has.
class LocalFileGuard final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    static bool allowed(const QUrl &url, const QString &tempFolder);

    void holdFrames(bool hold) { m_holding = hold; }
    // Whether any frame was held back since the last call.
    bool takeHeld() { return m_held.exchange(false); }

private:
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_held{false};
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
    void loadStarted();
    void loadFinished();

    LocalFileGuard *m_guard;
};
