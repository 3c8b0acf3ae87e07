/*
 * Gathers rows in memory and writes them as multi-row INSERT statements. A full batch goes out
 * from add() by itself, but the remainder is written only when the caller ends with flush(). If a
 * statement fails, its rows stay pending and are not counted as written.
 */
#include "tools/batchinsert.h"

#include <QSqlDatabase>
#include <QSqlError>

#include "core/database.h"

namespace demo {

// The batch size follows from the column count: 18 columns give 2000 / 18 = 111 rows, or 1998
// bound values.
BatchInsert::BatchInsert(core::Database &db, QString table, QStringList columns)
    : m_db(db)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
    // Stays well below the bound-value limits of both engines.
    , m_batch(qMax(1, 2000 / int(m_columns.size())))
{
}

core::Status BatchInsert::add(QVariantList row)
{
    Q_ASSERT(row.size() == m_columns.size());
    m_pending.append(std::move(row));
    if (m_pending.size() >= m_batch)
        return flush();
    return {};
}

core::Status BatchInsert::flush()
{
    if (m_pending.isEmpty())
        return {};
    // Positional values and one prepared statement for every full batch: binding thousands of named values
    // costs more than the insert itself.
    const int rows = int(m_pending.size());
    const bool full = rows == m_batch;
    QSqlQuery fresh(QSqlDatabase::database(m_db.connectionName(), false));
    QSqlQuery &q = full ? m_fullBatch : fresh;
    // The full-size statement is prepared once and kept; a shorter remainder needs a different
    // number of placeholders, so it is prepared each time.
    if (!full || !m_prepared) {
        if (full)
            q = QSqlQuery(QSqlDatabase::database(m_db.connectionName(), false));
        const QString one = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
            + QLatin1Char(')');
        const QString sql = QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (")
            + m_columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES ") + QStringList(rows, one).join(QLatin1Char(','));
        if (!q.prepare(sql))
            return core::Error {-1, m_table + QStringLiteral(": ") + q.lastError().text()};
        m_prepared = m_prepared || full;
    }
    // Binding is by position, so each row must follow the order of m_columns.
    for (const QVariantList &row : std::as_const(m_pending))
        for (const QVariant &value : row)
            q.addBindValue(value);
    if (!q.exec())
        return core::Error {-1, m_table + QStringLiteral(": ") + q.lastError().text()};
    m_written += rows;
    m_pending.clear();
    return {};
}

} // namespace demo
