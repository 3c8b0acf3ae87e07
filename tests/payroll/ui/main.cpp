#include <QApplication>

#include <gtest/gtest.h>

#include "core/clock.h"

// The window tests need a QApplication; they run on the offscreen platform unless told otherwise.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A test reads one day however long it runs: the clock stands at the moment the tests started.
    core::setClock(core::now(), core::ClockMode::Stands);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
