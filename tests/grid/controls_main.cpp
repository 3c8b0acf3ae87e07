#include <QApplication>

#include <gtest/gtest.h>

#include "core/clock.h"

// The form controls need a QApplication. Without a platform chosen (as when ctest lists the tests), the
// offscreen one is used.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A test reads one day however long it runs: the clock stands at the moment the tests started.
    core::setClock(core::now(), core::ClockMode::Stands);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
