#include <QCoreApplication>

#include <gtest/gtest.h>

#include "core/clock.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A test reads one day however long it runs: the clock stands at the moment the tests started.
    core::setClock(core::now(), core::ClockMode::Stands);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
