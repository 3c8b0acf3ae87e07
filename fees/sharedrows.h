#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

#include "core/result.h"
#include "core/rowguard.h"

namespace core {
class Database;
}

namespace fees {

// Writes of the fee tables that several workstations load and save back (levels udeMucHP, charges
// udeHocPhiThang, services kivThueXeThang): a window writes one cell's row only while it is as the window read
// it; the writers that replace rows wholesale count every write, so that a window which read before notices.

// A cell's row that changed since the window read it: the row, and how the user knows it.
struct ChangedRow
{
    QString table;
    core::RowKey key;
    QString what;
};

// Writes one cell's row as the user left it, over the row read with stamp `read`: values set it (updated, or
// added when there was none), no values removes it. Stamped with the staff code `by`. The row's version
// afterwards (-1: no row), or nullopt when the row changed since it was read; nothing is written then.
core::Result<std::optional<qint64>> writeCellRow(core::Database &db, const QString &table, const core::RowKey &key,
                                                 const std::optional<QVariantMap> &values, const core::RowStamp &read,
                                                 const QString &by);

// The refusal of a save that met a changed row (core::changedSince with the row's stamp as it is now). Built
// once the save's transaction has rolled back: on PostgreSQL a clash of keys leaves a transaction good for
// nothing else.
core::Error refusalOf(core::Database &db, const ChangedRow &row);

// Writes the row of key whatever it holds now: updated with values (the write counted and stamped with `by`),
// or added when there is none.
core::Status putRow(core::Database &db, const QString &table, const core::RowKey &key, const QVariantMap &values,
                    const QString &by);

// Serialises, until the transaction ends, the saves of a set of rows that no unique key guards (a block's
// levels of a year): two saves never both add the same row. Inside a core::Transaction only.
core::Status lockRows(core::Database &db, const QString &name);

} // namespace fees
