#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/changes.h"

namespace core {

// What a write to a table changes for the open windows: the one map from each table of the schema to the kinds
// of record its rows are (core/changes.h). The database notes the kinds of every table a statement wrote on its
// transaction (Database::noteChange), so a write across tables announces each kind it touched and no write path
// names them by hand. Names compare in any case.

// The kinds a row of table is; empty for a table that no window lists (tablesWithoutListeners()) or that is not
// the schema's (a temporary table).
QList<ChangeKind> changeKindsOf(QStringView table);

// Tables written that no open window lists or sums: the log, settings, layouts, rights and the schema's own
// bookkeeping. A window that reads one reads it when it opens.
const QStringList &tablesWithoutListeners();

// Every table the map names, as the schema spells it.
QStringList tablesWithKinds();

// The tables a statement writes, in lower case, each once: the targets of INSERT, UPDATE, DELETE, REPLACE and
// MERGE (those of a WITH clause too) and of ALTER TABLE, DROP TABLE and TRUNCATE. Empty for a read. A schema
// name before a table is dropped; quotes are taken off.
QStringList tablesWrittenBy(const QString &sql);

// What a statement may write, told by its first word: nothing (SELECT, VALUES, PRAGMA, SHOW, a transaction's own
// statements, CREATE), rows (INSERT, UPDATE, DELETE, REPLACE, MERGE, WITH), or a table as a whole (ALTER, DROP,
// TRUNCATE). A statement that writes rows wrote nothing when the driver counts no row affected.
enum class WriteKind { None, Rows, Table };
WriteKind writeKindOf(QStringView sql);

// The kinds of every table the statement writes (tablesWrittenBy, changeKindsOf), each once, in the map's order.
QList<ChangeKind> changeKindsWrittenBy(const QString &sql);

} // namespace core
