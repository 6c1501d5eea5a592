#pragma once

#include <QApplication>
#include <QTest>

// A test program's main for tests that open the web engine: its context must
// be shared before the application object exists.
#define TARVELIN_WEB_TEST_MAIN(TestClass)                                  \
    int main(int argc, char *argv[])                                       \
    {                                                                      \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);        \
        QApplication app(argc, argv);                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        TestClass test;                                                    \
        return QTest::qExec(&test, argc, argv);                            \
    }
