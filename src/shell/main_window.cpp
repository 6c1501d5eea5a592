#include "shell/main_window.h"

#include "common/constants.h"
#include "common/desktop.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "viewer/report_window.h"
#include "shell/about_window.h"
#include "shell/artwork.h"
#include "shell/child_window.h"
#include "shell/menu_owner.h"
#include "shell/module_windows.h"
#include "shell/picture_button.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString informationText()
{
    return u"Если вы хотите, чтобы указанный вами регистратор был в списке, то свяжитесь "
           u"с автором программы и укажите ссылку на адрес регистратора в интернете."_s
           + QString(200, u' ')
           + u"Если вы хотите помочь в развитии программы, пожалуйста, перейдите на указанный "
             u"сайт и кликните по любой из ссылок контекстной рекламы"_s
           + u"  (    "_s + QString::fromUtf16(Outside::kProductPage) + u"    )"_s;
}

PictureButton *moduleButton(QWidget *strip, const QString &name, Artwork::Module module,
                            QRect geometry, const QPixmap &face = {})
{
    auto *button = new PictureButton(strip);
    button->setObjectName(name);
    button->setFaces(face.isNull() ? Artwork::moduleFace(module, false) : face, Artwork::moduleFace(module, true));
    button->setGeometry(geometry);
    return button;
}

// The area the module windows live in. Its picture is painted when it is
// first shown, as far as it is seen, and not while the program starts.
class WorkspaceArea final : public QMdiArea
{
public:
    explicit WorkspaceArea(QWidget *parent)
        : QMdiArea(parent)
    {
        setBackground(QColor(11, 23, 46));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Past the picture's own size, it repeats as it always did.
        const QSize seen = viewport()->size().boundedTo(Artwork::kWorkspaceSize);
        const QSize pictured = background().texture().size(); // none yet: the plain colour
        if (pictured.width() < seen.width() || pictured.height() < seen.height())
            setBackground(Artwork::workspace(seen)); // asks for a paint that finds nothing left to do
        QMdiArea::paintEvent(event);
    }
};

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"frmMenu"_s);
    setWindowTitle(u"Комплекс программ для работы с доменными именами"_s);
    // The magnifier of the selection module is the program's own icon.
    const QPixmap magnifier = Artwork::moduleFace(Artwork::Module::Selection, false);
    QApplication::setWindowIcon(QIcon(magnifier));

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Picture1 = new QWidget(central);
    Picture1->setObjectName(u"Picture1"_s);
    Picture1->setFixedHeight(113);
    QPalette strip = Picture1->palette();
    strip.setBrush(QPalette::Window, Artwork::topStrip());
    strip.setColor(QPalette::WindowText, Qt::black);
    Picture1->setPalette(strip);
    Picture1->setAutoFillBackground(true);

    MagicButton1 = moduleButton(Picture1, u"MagicButton1"_s, Artwork::Module::Selection, {8, 0, 137, 112}, magnifier);
    MagicButton2 = moduleButton(Picture1, u"MagicButton2"_s, Artwork::Module::Appraisal, {144, 0, 137, 112});
    MagicButton3 = moduleButton(Picture1, u"MagicButton3"_s, Artwork::Module::WordBase, {280, 0, 137, 112});
    using Window = ModuleWindows::Window;
    connect(MagicButton1, &PictureButton::clicked, this, [this] { moduleWindow(Window::Selection, true); });
    connect(MagicButton2, &PictureButton::clicked, this, [this] { moduleWindow(Window::Appraisal, true); });
    connect(MagicButton3, &PictureButton::clicked, this, [this] { moduleWindow(Window::WordBase, true); });

    Label1 = new QLabel(Picture1);
    Label1->setObjectName(u"Label1"_s);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont info = Label1->font();
    info.setPointSizeF(9.75);
    Label1->setFont(info);
    Label1->setGeometry(440, 0, 409, 113);
    // The text last, laid out once as it is shown.
    Label1->setText(informationText());

    m_area = new WorkspaceArea(central);
    m_area->setObjectName(u"MDIClient"_s);
    column->addWidget(Picture1);
    column->addWidget(m_area, 1);
    setCentralWidget(central);

    statusBar()->setObjectName(u"StatusBar1"_s);
    statusBar()->setSizeGripEnabled(true);
    m_statusLabel = new QLabel(statusBar());
    m_statusLabel->setObjectName(u"StatusText"_s);
    statusBar()->addWidget(m_statusLabel, 1);

    buildMenu();
    connect(m_area, &QMdiArea::subWindowActivated, this, &MainWindow::updateMenuBar);

    // Load step: the status text, and nothing else.
    m_statusLabel->setText(u"Если вам понравилась программа, вы можете внести некоторую сумму денег "
                           u"на развитие программы на кошелёк "_s
                           + QString::fromUtf16(Outside::kWallet));

    resize(886, 620 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

MainWindow::~MainWindow()
{
    // Children closing while the frame is torn down must not reach for its menu bar.
    disconnect(m_area, nullptr, this, nullptr);
    m_exiting = true;
    // The viewer is a window of its own; it goes with the program all the same.
    delete m_viewer;
}

void MainWindow::buildMenu()
{
    QMenu *file = ChildWindow::makeMenu(this, u"mnuFile"_s, u"Файл"_s);
    connect(ChildWindow::addEntry(file, u"mnuExit"_s, u"Выход"_s), &QAction::triggered, this,
            &MainWindow::exitProgram);

    QMenu *base = ChildWindow::makeMenu(this, u"mnuBase"_s, u"База"_s);
    using Window = ModuleWindows::Window;
    connect(ChildWindow::addEntry(base, u"mnuBaze"_s, u"База слов"_s), &QAction::triggered, this,
            [this] { moduleWindow(Window::WordBase, true); });

    QMenu *modules = ChildWindow::makeMenu(this, u"mnuModules"_s, u"Модули"_s);
    connect(ChildWindow::addEntry(modules, u"mnuDomainPodbor"_s, u"Подбор доменных имён"_s),
            &QAction::triggered, this, [this] { moduleWindow(Window::Selection, true); });
    connect(ChildWindow::addEntry(modules, u"mnuOtsenka"_s, u"Оценка доменных имён"_s),
            &QAction::triggered, this, [this] { moduleWindow(Window::Appraisal, true); });

    QMenu *options = ChildWindow::makeMenu(this, u"mnuOptions"_s, u"Настройки"_s);
    connect(ChildWindow::addEntry(options, u"mnuNastroiki"_s, u"Настройки программы"_s),
            &QAction::triggered, this, [this] { moduleWindow(Window::Settings, true); });

    QMenu *help = ChildWindow::makeMenu(this, u"mnuHelp"_s, u"Справка"_s);
    connect(ChildWindow::addEntry(help, u"mnuAbout"_s, u"О программе"_s), &QAction::triggered,
            this, &MainWindow::showAbout);
    connect(ChildWindow::addEntry(help, u"mnuSpravka"_s, u"Справка"_s), &QAction::triggered, this,
            &MainWindow::openHelp);

    for (QMenu *menu : {file, base, modules, options, help})
        m_ownMenu.append(menu->menuAction());
    menuBar()->addActions(m_ownMenu);
}

QMdiSubWindow *MainWindow::addChild(QWidget *window, bool minimizable)
{
    QMdiSubWindow *frame = m_area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint;
    if (minimizable)
        flags |= Qt::WindowMinimizeButtonHint;
    frame->setWindowFlags(flags);
    frame->adjustSize();
    return frame;
}

QWidget *MainWindow::moduleWindow(ModuleWindows::Window which, bool reveal)
{
    QPointer<QWidget> &slot = m_modules[int(which)];
    if (!slot) {
        ModuleWindows *windows = moduleWindows();
        if (!windows)
            return nullptr;
        slot = windows->make(which, this);
        // The appraisal and settings windows keep a fixed border, no minimise or maximise.
        const bool fixed = which == ModuleWindows::Window::Appraisal || which == ModuleWindows::Window::Settings;
        addChild(slot, !fixed);
        if (!reveal)
            ChildWindow::conceal(slot);
    }
    if (reveal)
        ChildWindow::reveal(slot);
    return slot;
}

ModuleWindows *MainWindow::moduleWindows()
{
    QString error;
    ModuleWindows *windows = ModuleWindows::get(&error);
    if (!windows)
        DesktopServices::current().showError(windowTitle(), error);
    return windows;
}

AboutWindow *MainWindow::showAbout()
{
    if (!m_about) {
        m_about = new AboutWindow;
        addChild(m_about);
    }
    ChildWindow::reveal(m_about);
    return m_about;
}

void MainWindow::handOff(const QStringList &names)
{
    if (QWidget *window = moduleWindow(ModuleWindows::Window::Appraisal, false)) {
        ModuleWindows::get(nullptr)->appendNames(window, names);
        ChildWindow::reveal(window);
    }
}

ReportWindow *MainWindow::openReportViewer()
{
    if (!m_viewer) {
        QString error;
        m_viewer = ReportWindow::create(&error);
        if (!m_viewer) {
            DesktopServices::current().showError(u"Программа отчёта"_s, error);
            return nullptr;
        }
    }
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
    return m_viewer;
}

void MainWindow::showReportPage(const QByteArray &page, const QString &title)
{
    QString failure;
    if (!TextFile::writePage(Paths::reportPageFile(), page, &failure))
        DesktopServices::current().showError(title, failure);
    // The viewer opens all the same; it shows what the file holds, if anything.
    if (ReportWindow *viewer = openReportViewer())
        viewer->showPage(Paths::reportPageFile());
}

void MainWindow::openHelp()
{
    DesktopServices::current().openUrl(QUrl(QString::fromUtf16(Outside::kProductPage)));
}

// The word base editor exists only once its module has loaded.
QStringList MainWindow::baseWords() const
{
    const QWidget *editor = m_modules[int(ModuleWindows::Window::WordBase)];
    return editor ? ModuleWindows::get(nullptr)->baseWords(editor) : QStringList();
}

bool MainWindow::loadBaseCategory(int category)
{
    QWidget *editor = moduleWindow(ModuleWindows::Window::WordBase, false);
    if (!editor || !ModuleWindows::get(nullptr)->loadWords(editor, category))
        return false;
    ChildWindow::conceal(editor);
    return true;
}

void MainWindow::selectLastBaseWord()
{
    if (QWidget *editor = m_modules[int(ModuleWindows::Window::WordBase)])
        ModuleWindows::get(nullptr)->selectLastWord(editor);
}

QString MainWindow::statusText() const
{
    return m_statusLabel->text();
}

void MainWindow::updateMenuBar()
{
    QList<QAction *> wanted = m_ownMenu;
    if (QMdiSubWindow *active = m_area->activeSubWindow())
        if (auto *owner = dynamic_cast<MenuOwner *>(active->widget()))
            wanted = owner->menuBarActions();
    if (menuBar()->actions() == wanted)
        return;
    for (QAction *action : menuBar()->actions())
        menuBar()->removeAction(action);
    menuBar()->addActions(wanted);
}

void MainWindow::followRightEdge()
{
    Label1->move(frameGeometry().width() - Label1->width(), Label1->y());
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    followRightEdge();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    followRightEdge();
}

void MainWindow::exitProgram()
{
    if (m_exiting)
        return;
    m_exiting = true;
    m_area->closeAllSubWindows();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window != this && window->isWindow())
            window->close();
    hide();
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    exitProgram();
    event->accept();
}

#include "moc_main_window.cpp"
