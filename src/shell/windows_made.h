#pragma once

#include "shell/module_windows.h"

// The module windows as their module hands them to the main window, or as a
// program that links them in (the tests) has them.
class WindowsMade : public QObject, public ModuleWindows
{
    Q_OBJECT
    Q_INTERFACES(ModuleWindows)
public:
    SelectionWindow *makeSelection(Workspace *workspace) override;
    AppraisalWindow *makeAppraisal(Workspace *workspace) override;
    WordBaseWindow *makeWordBase() override;
    SettingsWindow *makeSettings() override;

    void appendNames(AppraisalWindow *appraisal, const QStringList &names) override;
    QStringList baseWords(const WordBaseWindow *editor) override;
    bool loadWords(WordBaseWindow *editor, int category) override;
    void selectLastWord(WordBaseWindow *editor) override;
};
