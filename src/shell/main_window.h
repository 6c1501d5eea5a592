#pragma once

#include "common/workspace.h"
#include "shell/module_windows.h"

#include <QMainWindow>
#include <QPointer>

class AboutWindow;
class AppraisalWindow;
class ReportWindow;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class PictureButton;
class SelectionWindow;
class SettingsWindow;
class WordBaseWindow;

// "Комплекс программ для работы с доменными именами": the frame that holds
// the module windows, opens each of them once and shares its menu bar with
// the active one.

class MainWindow : public QMainWindow, public Workspace
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Each module window is made once, when first asked for, and shown
    // (`reveal`) or kept hidden until it is; nullptr, the user told why, when
    // the windows' module can't be loaded.
    QWidget *moduleWindow(ModuleWindows::Window which, bool reveal);
    // The same, typed: for code that links the windows (their module, the
    // tests), which defines them beside the windows' classes.
    SelectionWindow *showSelection();
    AppraisalWindow *showAppraisal();
    AppraisalWindow *appraisal(); // created hidden when needed
    WordBaseWindow *showWordBase();
    WordBaseWindow *wordBase(); // created hidden when needed
    SettingsWindow *showSettings();

    AboutWindow *showAbout();
    void handOff(const QStringList &names) override;
    // The report viewer, shown and brought forward; nullptr, the user told
    // why, when its module can't be loaded.
    ReportWindow *openReportViewer();
    // Writes a page to the report page file and shows it in the viewer; a
    // page that can't be written is reported under the given title.
    void showReportPage(const QByteArray &page, const QString &title) override;
    void openHelp() override;
    void openWordBase() override { moduleWindow(ModuleWindows::Window::WordBase, true); }
    void openAbout() override { showAbout(); }

    QStringList baseWords() const override;
    void selectLastBaseWord() override;
    bool loadBaseCategory(int category) override;

    // Ends the program with every window, hidden ones included.
    void exitProgram();

    QMdiArea *area() const { return m_area; }
    QString statusText() const;

    QWidget *Picture1;
    PictureButton *MagicButton1;
    PictureButton *MagicButton2;
    PictureButton *MagicButton3;
    QLabel *Label1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void followRightEdge();
    void updateMenuBar();
    QMdiSubWindow *addChild(QWidget *window, bool minimizable = true);
    ModuleWindows *moduleWindows();

    QMdiArea *m_area;
    QLabel *m_statusLabel;
    QList<QAction *> m_ownMenu;
    QPointer<QWidget> m_modules[4]; // by ModuleWindows::Window
    QPointer<AboutWindow> m_about;
    QPointer<ReportWindow> m_viewer;
    bool m_exiting = false;
};
