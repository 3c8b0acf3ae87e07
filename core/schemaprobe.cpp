#include "core/schemaprobe.h"

#include <QRegularExpression>

#include "core/database.h"

namespace core {

namespace {

Params names(const QString &table, const QString &column = {})
{
    Params p {{QStringLiteral(":t"), table}};
    // The default argument is a null string, which leaves :c out for statements without that
    // placeholder; an empty but non-null name is still bound.
    if (!column.isNull())
        p.insert(QStringLiteral(":c"), column);
    return p;
}

Result<bool> any(Database &db, const QString &sql, const Params &params)
{
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    return !rows.value().isEmpty();
}

} // namespace

Result<bool> tableExists(Database &db, const QString &table)
{
    // sqlite_master lists indexes and triggers too, hence the filter on type.
    if (db.engine() == Engine::Sqlite)
        return any(db,
                   QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') "
                                  "AND lower(name) = lower(:t)"),
                   names(table));
    return any(db,
               QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                              "AND lower(table_name) = lower(:t)"),
               names(table));
}

Result<bool> columnExists(Database &db, const QString &table, const QString &column)
{
    if (db.engine() == Engine::Sqlite)
        return any(db, QStringLiteral("SELECT 1 FROM pragma_table_info(:t) WHERE lower(name) = lower(:c)"),
                   names(table, column));
    return any(db,
               QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                              "AND lower(table_name) = lower(:t) AND lower(column_name) = lower(:c)"),
               names(table, column));
}

// On PostgreSQL, attnum above 0 leaves out system columns such as ctid, and attisdropped those
// dropped, whose entries stay in pg_attribute. relkind keeps to ordinary and partitioned tables,
// so a view gives an empty list there.
Result<QStringList> columnNames(Database &db, const QString &table)
{
    // The catalogue itself on PostgreSQL: its information schema takes milliseconds to answer.
    auto rows = db.query(db.engine() == Engine::Sqlite
                             ? QStringLiteral("SELECT name FROM pragma_table_info(:t) ORDER BY cid")
                             : QStringLiteral("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
                                              " WHERE c.relnamespace = current_schema()::regnamespace"
                                              " AND lower(c.relname) = lower(:t) AND c.relkind IN ('r', 'p')"
                                              " AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                         names(table));
    if (!rows.ok())
        return rows.error();
    QStringList out;
    for (int i = 0; i < rows.value().size(); ++i)
        out.append(rows.value().text(i, 0));
    return out;
}

Result<int> columnLength(Database &db, const QString &table, const QString &column)
{
    if (db.engine() == Engine::Sqlite) {
        auto rows = db.query(QStringLiteral("SELECT type FROM pragma_table_info(:t) WHERE lower(name) = lower(:c)"),
                             names(table, column));
        if (!rows.ok())
            return rows.error();
        if (rows.value().isEmpty())
            return 0;
        // SQLite keeps the declared type as text, so the length is read from its brackets:
        // VARCHAR(50) gives 50. The pattern wants a single number, so NUMERIC(18,2) does not match
        // and gives 0, as TEXT does.
        static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const auto m = length.match(rows.value().text(0, QStringLiteral("type")));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    auto rows = db.query(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                        "WHERE table_schema = current_schema() AND lower(table_name) = lower(:t) "
                                        "AND lower(column_name) = lower(:c)"),
                         names(table, column));
    if (!rows.ok())
        return rows.error();
    if (rows.value().isEmpty())
        return 0;
    // The length is NULL for a column declared without one; toInt turns that into 0.
    return rows.value().value(0, 0).toInt();
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace core
