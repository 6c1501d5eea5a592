#include "viewer/report_viewer.h"

#include "viewer/page_guard.h"
#include "viewer/viewer_scripts.h"

#include "common/paths.h"
#include "common/twips.h"
#include "shell/artwork.h"
#include "shell/child_window.h"
#include "shell/picture_button.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineScript>
#include <QWebEngineView>


using namespace Qt::StringLiterals;
namespace {

enum class Face { Back, Forward, Refresh, Home };

QPixmap face(Face kind, bool hovered)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered) {
        p.setPen(QPen(QColor(70, 120, 190), 1));
        p.setBrush(QColor(205, 225, 250));
        p.drawRoundedRect(QRectF(0.5, 0.5, 21, 21), 4, 4);
    }
    const QColor ink = hovered ? QColor(20, 80, 170) : QColor(50, 70, 100);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Face::Back:
        p.drawPolyline(QPolygonF{{13, 5}, {7, 11}, {13, 17}});
        p.drawLine(QPointF(7, 11), QPointF(17, 11));
        break;
    case Face::Forward:
        p.drawPolyline(QPolygonF{{9, 5}, {15, 11}, {9, 17}});
        p.drawLine(QPointF(5, 11), QPointF(15, 11));
        break;
    case Face::Refresh: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(5, 5, 12, 12), 60);
        arc.arcTo(QRectF(5, 5, 12, 12), 60, 290);
        p.drawPath(arc);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF{{14, 3}, {18, 7}, {13, 8}});
        break;
    }
    case Face::Home:
        p.drawPolyline(QPolygonF{{4, 11}, {11, 4}, {18, 11}});
        p.drawPolyline(QPolygonF{{6, 10}, {6, 18}, {16, 18}, {16, 10}});
        p.drawLine(QPointF(11, 18), QPointF(11, 13));
        break;
    }
    return pixmap;
}

PictureButton *toolButton(QWidget *parent, const QString &name, Face kind, int left,
                          const QString &tip)
{
    auto *button = new PictureButton(parent);
    button->setObjectName(name);
    button->setFaces(face(kind, false), face(kind, true));
    // 375 twips square at a pitch of 360: one pixel narrower, so neighbours
    // don't overlap.
    button->setGeometry(fromTwips(left), fromTwips(120), fromTwips(360), fromTwips(375));
    button->setToolTip(tip);
    return button;
}

constexpr int kBrowserNarrower = fromTwips(100);
constexpr int kBrowserShorter = 60; // 897 twips
constexpr int kAddressNarrower = fromTwips(1500);

} // namespace

ReportViewer::ReportViewer(QWidget *parent)
    : ReportWindow(parent)
{
    setObjectName(u"frmOtchet"_s);
    setWindowTitle(u"Программа отчёта"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *client = new QWidget(this);
    setCentralWidget(client);

    Image2 = new QLabel(client);
    Image2->setObjectName(u"Image2"_s);
    Image2->setPixmap(Artwork::windowBackground());
    Image2->setScaledContents(true);
    Image2->setGeometry(twipsRect(0, 0, 13005, 9705));

    Frame1 = new QFrame(client);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setGeometry(twipsRect(0, -60, 12975, 495));
    Frame1->setAutoFillBackground(true);
    QPalette grey = Frame1->palette();
    grey.setColor(QPalette::Window, QColor(224, 224, 224));
    Frame1->setPalette(grey);

    MagicButton1 = toolButton(Frame1, u"MagicButton1"_s, Face::Back, 0, u"< Назад"_s);
    MagicButton2 = toolButton(Frame1, u"MagicButton2"_s, Face::Forward, 360, u"Вперёд >"_s);
    MagicButton3 = toolButton(Frame1, u"MagicButton3"_s, Face::Refresh, 720, u"Обновить"_s);
    MagicButton4 = toolButton(Frame1, u"MagicButton4"_s, Face::Home, 1080, u"Просмотр отчёта (Домой)"_s);

    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->setEditable(true);
    Combo1->setGeometry(twipsRect(1460, 150, 11520, 315));
    // Only the viewer writes the address; what is typed there goes nowhere.
    Combo1->setInsertPolicy(QComboBox::NoInsert);

    wb = new QWebEngineView(client);
    wb->setObjectName(u"wb"_s);
    wb->setGeometry(twipsRect(0, 430, 12975, 8775));
    // A profile of the viewer's own, kept in memory: its guard lets a local
    // page read its own pictures under temp/ and nothing else on the disk,
    // while links, the counter frame and the web work as in any browser. The
    // pages need no scripts, so none run: not from the head or tail file, and
    // not from a name.
    // The scheme is made known before the first profile exists, or never.
    const bool framesHeld = HeldFramePages::registerScheme();
    auto *profile = new QWebEngineProfile(this);
    profile->setUrlRequestInterceptor(new LocalFileGuard(profile));
    if (framesHeld) {
        profile->installUrlSchemeHandler(HeldFramePages::kScheme, new HeldFramePages(profile));
        const auto addScript = [profile](const QString &name, QWebEngineScript::InjectionPoint when,
                                         const char16_t *source) {
            QWebEngineScript script;
            script.setName(name);
            script.setWorldId(QWebEngineScript::ApplicationWorld);
            script.setInjectionPoint(when);
            script.setRunsOnSubFrames(false);
            script.setSourceCode(QString::fromUtf16(source));
            profile->scripts()->insert(script);
        };
        addScript(u"groupsLikeTheFirst"_s, QWebEngineScript::DocumentCreation, ViewerScripts::kGroupsLikeTheFirst);
        addScript(u"framesInView"_s, QWebEngineScript::DocumentReady, ViewerScripts::kFramesInView);
    }
    wb->setPage(new QWebEnginePage(profile, wb));
    wb->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // A frame that can't load stays empty rather than showing an error page
    // of its own in every row, which would cost as much as the row itself.
    wb->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    wb->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    wb->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);

    connect(MagicButton1, &PictureButton::clicked, wb, &QWebEngineView::back);
    connect(MagicButton2, &PictureButton::clicked, wb, &QWebEngineView::forward);
    connect(MagicButton3, &PictureButton::clicked, wb, &QWebEngineView::reload);
    connect(MagicButton4, &PictureButton::clicked, this, &ReportViewer::goHome);

    // What a browser shows in its status bar changes as pages load and the
    // pointer crosses links; each change brings the address box up to date.
    connect(wb, &QWebEngineView::urlChanged, this, &ReportViewer::showLocation);
    connect(wb, &QWebEngineView::loadStarted, this, &ReportViewer::showLocation);
    connect(wb, &QWebEngineView::loadFinished, this, &ReportViewer::showLocation);
    connect(wb->page(), &QWebEnginePage::linkHovered, this, &ReportViewer::showLocation);

    QMenu *file = ChildWindow::makeMenu(this, u"mnuFile"_s, u"Файл"_s);
    connect(ChildWindow::addEntry(file, u"mnuExit"_s, u"Закрыть"_s), &QAction::triggered, this,
            &QWidget::close);
    menuBar()->addMenu(file);

    resize(864, 664);
}

QString ReportViewer::homeCaption()
{
    return u"Страница отчёта"_s;
}

void ReportViewer::showPage(const QString &path)
{
    wb->load(HeldFramePages::registerScheme() ? HeldFramePages::pageAddress(path) : QUrl::fromLocalFile(path));
}

void ReportViewer::goHome()
{
    showPage(Paths::reportPageFile());
    Combo1->setEditText(homeCaption());
}

QString ReportViewer::address() const
{
    const QUrl url = wb->url();
    return (url.scheme() == QLatin1StringView(HeldFramePages::kScheme) ? HeldFramePages::fileAddress(url) : url)
        .toString();
}

void ReportViewer::showLocation()
{
    Combo1->setEditText(address());
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    ReportWindow::resizeEvent(event);
    followSize();
}

void ReportViewer::followSize()
{
    const int width = frameGeometry().width();
    const int height = frameGeometry().height();
    Image2->resize(width, height);
    // Sizes that would come out negative on a tiny window are passed over.
    if (width - kBrowserNarrower > 0 && height - kBrowserShorter > 0)
        wb->resize(width - kBrowserNarrower, height - kBrowserShorter);
    if (width - kBrowserNarrower > 0)
        Frame1->resize(width - kBrowserNarrower, Frame1->height());
    if (Frame1->width() - kAddressNarrower > 0)
        Combo1->resize(Frame1->width() - kAddressNarrower, Combo1->height());
}

#include "moc_report_viewer.cpp"

