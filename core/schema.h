#pragma once

#include <vector>

#include <QStringList>

#include "core/result.h"

namespace core {

class Database;

// One step of the schema. Statements are DDL with the tokens of Dialect::expandDdl; a statement
// that begins with "@sqlite " or "@pg " runs on that engine only.
struct Migration
{
    int version;
    const char *name;
    QStringList (*statements)();
};

// Every migration in version order: the one source of truth for the schema of both engines.
const std::vector<Migration> &allMigrations();
int latestSchemaVersion();

// The version recorded in the database (0 for an empty one), read without changing the schema.
Result<int> schemaVersion(Database &db);

// Applies every missing migration, each in its own transaction; with nothing pending it only reads (a role with
// data rights alone can start). Two workstations starting together
// serialise on a lock (PostgreSQL) or the write lock (SQLite). Returns how many were applied.
Result<int> applyMigrations(Database &db);

} // namespace core
