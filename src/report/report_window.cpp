#include "report/report_window.h"

#include "shell/modules.h"

#include <QCoreApplication>
#include <QOpenGLContext>

using namespace Qt::StringLiterals;

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

QOpenGLContext *g_shareContext = nullptr;

void dropShareContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete g_shareContext;
    g_shareContext = nullptr;
}

// The web engine draws through a graphics context shared with the
// application's. Set up at start-up it costs every start; a module loaded
// later finds none and falls back to drawing in software. So the shared
// context is made here, as the web engine would make it, just before the
// module loads.
void shareGraphicsContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Set even when it can't be created (no graphics stack): the web engine
    // expects the context to be there and then draws in software.
    context->create();
    g_shareContext = context;
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(dropShareContext);
}

} // namespace

ReportWindow *ReportWindow::create(QString *error)
{
    static MakeReportViewer *make = nullptr;
    if (!make) {
        const QString file = QString::fromUtf8(TARVELIN_VIEWER_FILE);
        shareGraphicsContext();
        QString reasons;
        make = reinterpret_cast<MakeReportViewer *>(Modules::entry(file, kMakeReportViewer, &reasons));
        if (!make) {
            if (error)
                *error = u"Не удалось загрузить программу отчёта (%1).%2"_s.arg(file, reasons);
            return nullptr;
        }
    }
    return make();
}

#include "moc_report_window.cpp"
