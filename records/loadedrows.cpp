/*
 * Builds the LoadedRow kept for a row read from the database, from a whole query result or from a
 * row reader, and settles which columns its stamp comes from. Register stamps differ from the
 * default columns only in the time column.
 */
#include "records/loadedrows.h"

#include "core/database.h"

namespace records {

core::StampColumns registerStampColumns()
{
    core::StampColumns columns;
    columns.when = QStringLiteral("Ngaysua");
    return columns;
}

bool isStampColumn(const QString &column)
{
    return column.compare(QLatin1String("rowver"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("nguoisua"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("ngaysua"), Qt::CaseInsensitive) == 0;
}

LoadedRow loadedRow(const core::QueryResult &rows, int row, const core::StampColumns &columns)
{
    LoadedRow out;
    out.stamp = core::stampOf(rows, row, columns);
    // A read without stt leaves out.stt null, and movedTo then answers true for every row number.
    if (rows.columnIndex(QStringLiteral("stt")) >= 0)
        out.stt = rows.value(row, QStringLiteral("stt"));
    return out;
}

LoadedRow loadedRow(const core::RowReader &row, const core::StampColumns &columns)
{
    LoadedRow out;
    // A null version is stored as 0.
    const QVariant version = row.value(row.columnIndex(columns.version));
    out.stamp.version = version.isNull() ? 0 : version.toLongLong();
    out.stamp.who = row.text(row.columnIndex(columns.who));
    out.stamp.when = row.value(row.columnIndex(columns.when)).toDateTime();
    if (const int stt = row.columnIndex(QStringLiteral("stt")); stt >= 0)
        out.stt = row.value(stt);
    return out;
}

} // namespace records
