/*
 * Creates an offscreen QApplication when no Qt application exists yet, and reports whether the
 * current one is a QApplication.
 */
#include "BenchApplication.h"

#include <QApplication>

bool EnsureApplication()
{
    static int argc = 1;
    static char name[] = "orvo_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
