#pragma once

#include <QList>

class QAction;

// A child window with a menu of its own: while it is the active child, the
// main window's menu bar shows these entries instead of its own.
class MenuOwner
{
public:
    virtual ~MenuOwner() = default;
    virtual QList<QAction *> menuBarActions() const = 0;
};
