#pragma once

#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace shell_test {

// Makes every <event> ("INSERT" or "DELETE") on table fail for the rows that meet condition, written with
// NEW. or OLD. as both engines read it. Lets a test break a write half-way through.
core::Status addFailingTrigger(
    core::Database &db, const QString &table, const QString &event, const QString &condition);

} // namespace shell_test
