#include "shell/windows_made.h"

#include "appraisal/appraisal_window.h"
#include "selection/selection_window.h"
#include "shell/settings_window.h"
#include "ui/name_list_view.h"
#include "wordbase/wordbase_window.h"

SelectionWindow *WindowsMade::makeSelection(Workspace *workspace)
{
    return new SelectionWindow(workspace);
}

AppraisalWindow *WindowsMade::makeAppraisal(Workspace *workspace)
{
    return new AppraisalWindow(workspace);
}

WordBaseWindow *WindowsMade::makeWordBase()
{
    return new WordBaseWindow;
}

SettingsWindow *WindowsMade::makeSettings()
{
    return new SettingsWindow;
}

void WindowsMade::appendNames(AppraisalWindow *appraisal, const QStringList &names)
{
    appraisal->appendNames(names);
}

QStringList WindowsMade::baseWords(const WordBaseWindow *editor)
{
    return editor->List1->names();
}

bool WindowsMade::loadWords(WordBaseWindow *editor, int category)
{
    return editor->loadWords(category);
}

void WindowsMade::selectLastWord(WordBaseWindow *editor)
{
    editor->List1->selectLast();
}

#include "moc_windows_made.cpp"
