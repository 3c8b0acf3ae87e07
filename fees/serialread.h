#pragma once

#include <optional>

#include "core/database.h"
#include "core/result.h"

namespace fees {

// On PostgreSQL opens `serial` as a read's own transaction with a report's time limit and no parallel workers:
// the server plans a list's reads with workers, and on a busy server starting them cost more than they shared.
// The settings go with the transaction. Nothing on SQLite (`serial` stays empty).
core::Status beginSerialRead(core::Database &db, std::optional<core::Transaction> &serial);

} // namespace fees
