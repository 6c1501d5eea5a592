#pragma once

#include "tarvelin_version.h"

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

    // A new viewer, its module loaded on first use (or linked into the
    // program, as some tests are); nullptr when the module can't be loaded,
    // with the reason in `error`.
    static ReportWindow *create(QString *error);
};

// What the viewer's module offers: viewers.
class ReportViewerMaker
{
public:
    virtual ~ReportViewerMaker() = default;
    virtual ReportWindow *make() = 0;

    // The viewer linked into this program: no module is loaded.
    static void link(ReportViewerMaker *maker);
};

Q_DECLARE_INTERFACE(ReportViewerMaker, TARVELIN_VIEWER_IID)
