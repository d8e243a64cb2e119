// The main of every test executable: a QApplication on the offscreen
// platform, so that widget tests and database tests share one set-up.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tervolan"));
    QApplication::setApplicationName(QStringLiteral("ORVO2"));
    return RUN_ALL_TESTS();
}
