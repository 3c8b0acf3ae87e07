#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

#include "core/result.h"
#include "core/rowguard.h"

namespace core {
class Database;
}

// What the student and the staff registers share when they build their columns and write their rows.
namespace records {

// How a register column is edited and aligned; the window maps them to its grid's editors.
enum class CellEdit
{
    Text,
    LongText,
    Number,
    Date,
    Check,
    List,
};
enum class CellAlign
{
    Left,
    Centre,
    Right,
};

// The real column names of a register table, keyed in upper case: metadata names reach SQL only through it.
core::Result<QHash<QString, QString>> tableColumns(core::Database &db, const QString &table);

// Adds a register row under its one-column code key and returns its ID. A code taken already, whether the
// insert finds the row or the database's unique index refuses it, fails with core::ErrorKind::Unique.
core::Result<qint64> addRegisterRow(core::Database &db, const QString &table, const QString &codeColumn,
    const QString &code, const QVariantMap &values, const QString &by, const core::StampColumns &stamps,
    qint64 *version);

} // namespace records
