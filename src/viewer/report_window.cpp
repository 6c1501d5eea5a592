#include "viewer/report_window.h"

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

// The one place the program reaches past Qt's public interface. The web
// engine draws through a graphics context shared with the application's,
// which Qt makes at start-up only when asked to before the application
// exists (Qt::AA_ShareOpenGLContexts). Asked for there, it would cost every
// start; a viewer loaded later would find none and draw in software, slowly.
// So the shared context is made here, as Qt would have made it, just before
// the viewer's module loads: Qt has no public call for that.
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

ReportViewerMaker *&maker()
{
    static ReportViewerMaker *made = nullptr;
    return made;
}

} // namespace

void ReportViewerMaker::link(ReportViewerMaker *linked)
{
    maker() = linked;
}

ReportWindow *ReportWindow::create(QString *error)
{
    if (!maker()) {
        const QString file = QString::fromUtf8(TARVELIN_VIEWER_FILE);
        shareGraphicsContext();
        QString why;
        QObject *module = Modules::load(file, QString::fromLatin1(TARVELIN_VIEWER_IID), u"модуль программы отчёта"_s, &why);
        maker() = qobject_cast<ReportViewerMaker *>(module);
        if (!maker()) {
            if (error)
                *error = u"Не удалось загрузить программу отчёта (%1): %2."_s.arg(file, module ? u"модуль другой версии"_s : why);
            return nullptr;
        }
    }
    return maker()->make();
}

#include "moc_report_window.cpp"
