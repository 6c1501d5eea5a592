#include "shell/child_window.h"

#include "shell/artwork.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPalette>

namespace ChildWindow {

void close(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

void reveal(QWidget *window)
{
    window->show();
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        frame->show();
        if (QMdiArea *area = frame->mdiArea())
            area->setActiveSubWindow(frame);
        frame->raise();
    } else {
        window->raise();
        window->activateWindow();
    }
}

void bringForward(QWidget *window)
{
    // The program's window first: a frame area that is not active yet
    // would hand the activation back to its last module window.
    QWidget *top = window->window();
    // Out of the task bar as it was put there, maximised or not.
    if (top->isMinimized())
        top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->raise();
    top->activateWindow();
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()); frame && frame->isMinimized())
        frame->showNormal();
    reveal(window);
}

void conceal(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->hide();
    else
        window->hide();
}

QAction *addEntry(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

QMenu *makeMenu(QWidget *owner, const QString &name, const QString &text)
{
    auto *menu = new QMenu(text, owner);
    menu->setObjectName(name + QLatin1String("Menu"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

void setBackground(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window, Artwork::windowBackground());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

} // namespace ChildWindow
