#pragma once

#include "tarvelin_version.h"

#include <QObject>
#include <QStringList>

class AppraisalWindow;
class SelectionWindow;
class SettingsWindow;
class WordBaseWindow;
class Workspace;

// What the main window knows of the module windows: it makes them and asks
// them for the few things it hands on, and nothing more. The windows, the
// checking behind them and what that needs (the network, the database) sit
// in a module of their own that is loaded the first time one of them opens,
// so the program starts with its main window alone.
class ModuleWindows
{
public:
    virtual ~ModuleWindows() = default;

    virtual SelectionWindow *makeSelection(Workspace *workspace) = 0;
    virtual AppraisalWindow *makeAppraisal(Workspace *workspace) = 0;
    virtual WordBaseWindow *makeWordBase() = 0;
    virtual SettingsWindow *makeSettings() = 0;

    virtual void appendNames(AppraisalWindow *appraisal, const QStringList &names) = 0;
    virtual QStringList baseWords(const WordBaseWindow *editor) = 0;
    virtual bool loadWords(WordBaseWindow *editor, int category) = 0;
    virtual void selectLastWord(WordBaseWindow *editor) = 0;

    // The module windows, their module loaded on first use (or linked into
    // the program, as the tests are); nullptr when the module can't be
    // loaded, with the reason in `error`.
    static ModuleWindows *get(QString *error);
    // The module windows linked into this program: no module is loaded.
    static void link(ModuleWindows *windows);
};

Q_DECLARE_INTERFACE(ModuleWindows, TARVELIN_WINDOWS_IID)
