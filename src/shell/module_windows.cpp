// The module windows as their module hands them to the main window.
#include "shell/module_windows.h"

#include "appraisal/appraisal_window.h"
#include "common/name_list_view.h"
#include "selection/selection_window.h"
#include "shell/settings_window.h"
#include "wordbase/wordbase_window.h"

namespace {

class Windows final : public ModuleWindows
{
public:
    SelectionWindow *makeSelection(Workspace *workspace) override { return new SelectionWindow(workspace); }
    AppraisalWindow *makeAppraisal(Workspace *workspace) override { return new AppraisalWindow(workspace); }
    WordBaseWindow *makeWordBase() override { return new WordBaseWindow; }
    SettingsWindow *makeSettings() override { return new SettingsWindow; }

    void appendNames(AppraisalWindow *appraisal, const QStringList &names) override
    {
        appraisal->appendNames(names);
    }
    QStringList baseWords(const WordBaseWindow *editor) override { return editor->List1->names(); }
    bool loadWords(WordBaseWindow *editor, int category) override { return editor->loadWords(category); }
    void selectLastWord(WordBaseWindow *editor) override { editor->List1->selectLast(); }
};

} // namespace

extern "C" Q_DECL_EXPORT ModuleWindows *tarvelin_module_windows()
{
    static Windows windows;
    return &windows;
}
