#pragma once

#include "shell/module_windows.h"

// The module windows as their module hands them to the main window, or as a
// program that links them in (the tests) has them.
class WindowsMade : public QObject, public ModuleWindows
{
    Q_OBJECT
    Q_INTERFACES(ModuleWindows)
public:
    QWidget *make(Window which, Workspace *workspace) override;

    void appendNames(QWidget *appraisal, const QStringList &names) override;
    QStringList baseWords(const QWidget *editor) override;
    bool loadWords(QWidget *editor, int category) override;
    void selectLastWord(QWidget *editor) override;
};
