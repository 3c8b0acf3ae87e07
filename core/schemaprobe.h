#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {

class Database;

// What the live schema holds, asked of either engine (names compare without regard to case).
Result<bool> tableExists(Database &db, const QString &table);  // tables and views
Result<bool> columnExists(Database &db, const QString &table, const QString &column);
// The table's columns in its own spelling and order; empty when there is no such table.
Result<QStringList> columnNames(Database &db, const QString &table);
// The declared length of a character column (VARCHAR(n) -> n); 0 for a column without one (TEXT) or a
// missing column.
Result<int> columnLength(Database &db, const QString &table, const QString &column);

// True for a plain SQL identifier (letters, digits, "_", not starting with a digit): the only names that
// code may splice into a statement.
bool isPlainIdentifier(const QString &name);

} // namespace core
