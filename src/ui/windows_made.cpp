#include "ui/windows_made.h"

#include "shell/main_window.h"
#include "ui/appraisal_window.h"
#include "ui/selection_window.h"
#include "ui/settings_window.h"
#include "ui/name_list_view.h"
#include "ui/wordbase_window.h"

QWidget *WindowsMade::make(Window which, Workspace *workspace)
{
    switch (which) {
    case Window::Selection:
        return new SelectionWindow(workspace);
    case Window::Appraisal:
        return new AppraisalWindow(workspace);
    case Window::WordBase:
        return new WordBaseWindow;
    case Window::Settings:
        return new SettingsWindow;
    }
    return nullptr;
}

void WindowsMade::appendNames(QWidget *appraisal, const QStringList &names)
{
    static_cast<AppraisalWindow *>(appraisal)->appendNames(names);
}

QStringList WindowsMade::baseWords(const QWidget *editor)
{
    return static_cast<const WordBaseWindow *>(editor)->List1->names();
}

bool WindowsMade::loadWords(QWidget *editor, int category)
{
    return static_cast<WordBaseWindow *>(editor)->loadWords(category);
}

void WindowsMade::selectLastWord(QWidget *editor)
{
    static_cast<WordBaseWindow *>(editor)->List1->selectLast();
}

// The main window's typed accessors, for code that links the windows (this
// module and the tests): the main window itself knows them as widgets only.
SelectionWindow *MainWindow::showSelection()
{
    return static_cast<SelectionWindow *>(moduleWindow(ModuleWindows::Window::Selection, true));
}

AppraisalWindow *MainWindow::showAppraisal()
{
    return static_cast<AppraisalWindow *>(moduleWindow(ModuleWindows::Window::Appraisal, true));
}

AppraisalWindow *MainWindow::appraisal()
{
    return static_cast<AppraisalWindow *>(moduleWindow(ModuleWindows::Window::Appraisal, false));
}

WordBaseWindow *MainWindow::showWordBase()
{
    return static_cast<WordBaseWindow *>(moduleWindow(ModuleWindows::Window::WordBase, true));
}

WordBaseWindow *MainWindow::wordBase()
{
    return static_cast<WordBaseWindow *>(moduleWindow(ModuleWindows::Window::WordBase, false));
}

SettingsWindow *MainWindow::showSettings()
{
    return static_cast<SettingsWindow *>(moduleWindow(ModuleWindows::Window::Settings, true));
}

#include "moc_windows_made.cpp"
