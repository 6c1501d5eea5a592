#pragma once

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

// The program has windows, none of them active: the user is in another program.
inline void leaveForAnotherProgram()
{
    auto *other = new QWidget;
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other));
    delete other;
    QTRY_VERIFY(!QGuiApplication::focusWindow());
}
