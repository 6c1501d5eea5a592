#pragma once

class QWidget;
class QAction;
class QMenu;
class QString;

namespace ChildWindow {

// Closes a module window: the frame around it when it sits in the main
// window, the window itself otherwise.
void close(QWidget *window);

// Shows a module window that may sit hidden in the main window's frame.
void reveal(QWidget *window);

// Brings a module window to the user from wherever they are: the program's
// main window up, out of the task bar, active, with the module on top in it.
void bringForward(QWidget *window);

// Hides a module window, frame and all, without closing it.
void conceal(QWidget *window);

// Adds an entry whose objectName is the program's name for it.
QAction *addEntry(QMenu *menu, const QString &name, const QString &text);

// A top-level menu whose menu action carries the given name.
QMenu *makeMenu(QWidget *owner, const QString &name, const QString &text);

// Paints the module windows' background picture behind a window's controls.
void setBackground(QWidget *window);

} // namespace ChildWindow
