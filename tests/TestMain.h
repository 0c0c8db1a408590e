#pragma once

#include "ProcessEnd.h"

#include <QCoreApplication>
#include <QTest>
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define LANTING_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define LANTING_TEST_APPLICATION QGuiApplication
#else
#define LANTING_TEST_APPLICATION QCoreApplication
#endif

// QTEST_MAIN and QTEST_GUILESS_MAIN (with the application class the test links, as
// QTEST_MAIN takes it), ending the process as the program does (EndProcess):
// under Windows a test program may otherwise never end after its last test.
#define LANTING_TEST_MAIN_WITH(Application, TestObject) \
    int main(int argc, char *argv[]) {                  \
        QTest::Internal::callInitMain<TestObject>();    \
        int code = 0;                                   \
        {                                               \
            Application app(argc, argv);                \
            app.setAttribute(Qt::AA_Use96Dpi, true);    \
            TestObject tc;                              \
            QTEST_SET_MAIN_SOURCE_PATH                  \
            code = QTest::qExec(&tc, argc, argv);       \
        }                                               \
        return EndProcess(code);                        \
    }

#define LANTING_TEST_MAIN(TestObject) LANTING_TEST_MAIN_WITH(LANTING_TEST_APPLICATION, TestObject)
#define LANTING_TEST_GUILESS_MAIN(TestObject) LANTING_TEST_MAIN_WITH(QCoreApplication, TestObject)
