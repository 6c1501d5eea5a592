#pragma once

#include <QMainWindow>

// What the rest of the program knows of the report viewer: a top-level window
// that shows a page file. The viewer itself, with the web engine behind it,
// sits in a module of its own that is loaded the first time a report opens,
// so a start that never shows a report never loads the web engine.
class ReportWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    // Shows a page file (the report page, as a rule).
    virtual void showPage(const QString &path) = 0;

    // A new viewer, its module loaded on first use; nullptr when the module
    // can't be loaded, with the reason in `error`.
    static ReportWindow *create(QString *error);
};

// The module's one entry point: makes a viewer.
extern "C" using MakeReportViewer = ReportWindow *();
inline constexpr char kMakeReportViewer[] = "tarvelin_make_report_viewer";
