#include <QApplication>

#include <gtest/gtest.h>

// The form controls need a QApplication. Without a platform chosen (as when ctest lists the tests), the
// offscreen one is used.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
