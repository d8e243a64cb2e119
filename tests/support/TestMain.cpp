// The main of every test executable: a QApplication on the offscreen
// platform, so that widget tests and database tests share one set-up. The
// environment is fixed here rather than by CTest, so that a test binary run
// by hand behaves the same.
#include "core/FileSizeSignal.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

// Sanitizer settings, read by the runtimes before main.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside system libraries that the offscreen platform and the database
// drivers load.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\nleak:libpq\n";
}

int main(int argc, char** argv)
{
    // As the program starts: a write past a file-size limit fails.
    IgnoreFileSizeSignal();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A fixed, neutral locale: the program must never depend on the
    // machine's formats. Tests that need another locale set it themselves.
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
    // A zone with summer time, away from the test cluster's UTC sessions:
    // a date that shifts between the program and the database shows.
    setenv("TZ", "Europe/Brussels", 1);
    tzset();

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tervolan"));
    QApplication::setApplicationName(QStringLiteral("ORVO2"));
    return RUN_ALL_TESTS();
}
