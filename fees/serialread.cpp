/*
 * Prepares a PostgreSQL transaction for a long read; after a failed step `serial` still holds the
 * transaction, which is the caller's to end.
 */
#include "fees/serialread.h"

namespace fees {

core::Status beginSerialRead(core::Database &db, std::optional<core::Transaction> &serial)
{
    if (db.engine() != core::Engine::Postgres)
        return {};
    serial.emplace(db);
    if (!serial->started().ok())
        return serial->started();
    if (core::Status longer = db.allowLongStatements(); !longer.ok())
        return longer;
    // SET LOCAL lasts only until the transaction ends, so it must follow the start.
    if (auto set = db.exec(QStringLiteral("SET LOCAL max_parallel_workers_per_gather = 0")); !set.ok())
        return set.error();
    return {};
}

} // namespace fees
