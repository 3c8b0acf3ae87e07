/*
 * Looks up a register table's real column names and inserts a row under its code, handing a
 * database error back to the caller unchanged.
 */
#include "records/registerrows.h"

#include "core/database.h"
#include "core/schemaprobe.h"

namespace records {

core::Result<QHash<QString, QString>> tableColumns(core::Database &db, const QString &table)
{
    auto names = core::columnNames(db, table);
    if (!names.ok())
        return names.error();
    QHash<QString, QString> out;
    // The key is in upper case and the value keeps the database's spelling, so a column "MaHS" is
    // found under "MAHS".
    for (const QString &c : std::as_const(names.value()))
        out.insert(c.toUpper(), c);
    return out;
}

core::Result<qint64> addRegisterRow(core::Database &db, const QString &table, const QString &codeColumn,
    const QString &code, const QVariantMap &values, const QString &by, const core::StampColumns &stamps,
    qint64 *version)
{
    const core::RowKey key { { codeColumn, code } };
    auto added = core::insertIfAbsent(db, table, key, values, by, stamps, version);
    if (!added.ok())
        return added.error();
    // An insert that went through without adding a row means the code is taken. The error carries
    // an empty message, so a caller has to go by its kind.
    if (!added.value())
        return core::Error { -1, QString(), core::ErrorKind::Unique };
    auto id = db.scalar(QStringLiteral("SELECT ID FROM %1 WHERE %2 = :code").arg(table, codeColumn),
        { { QStringLiteral(":code"), code } });
    if (!id.ok())
        return id.error();
    return id.value().toLongLong();
}

} // namespace records
