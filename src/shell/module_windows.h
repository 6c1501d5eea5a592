#pragma once

#include "tarvelin_version.h"

#include <QObject>
#include <QStringList>

class QWidget;
class Workspace;

// What the main window knows of the module windows: it makes them and asks
// them for the few things it hands on, and nothing more. The windows, the
// checking behind them and what that needs (the network, the database) sit
// in a module of their own that is loaded the first time one of them opens,
// so the program starts with its main window alone. The main window knows
// them as widgets only: their classes are the module's own.
class ModuleWindows
{
public:
    virtual ~ModuleWindows() = default;

    enum class Window { Selection, Appraisal, WordBase, Settings };
    virtual QWidget *make(Window which, Workspace *workspace) = 0;

    virtual void appendNames(QWidget *appraisal, const QStringList &names) = 0;
    virtual QStringList baseWords(const QWidget *editor) = 0;
    virtual bool loadWords(QWidget *editor, int category) = 0;
    virtual void selectLastWord(QWidget *editor) = 0;

    // The module windows, their module loaded on first use (or linked into
    // the program, as the tests are); nullptr when the module can't be
    // loaded, with the reason in `error`.
    static ModuleWindows *get(QString *error);
    // The module windows linked into this program: no module is loaded.
    static void link(ModuleWindows *windows);
};

Q_DECLARE_INTERFACE(ModuleWindows, TARVELIN_WINDOWS_IID)
