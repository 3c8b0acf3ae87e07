#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "core/rowguard.h"

namespace core {
class QueryResult;
class RowReader;
}

namespace records {

// The stamp's columns of the registers udeHosoSV and udeHosoGV, which spell the time Ngaysua.
core::StampColumns registerStampColumns();
// Whether a column is one of a stamp's (rowver, nguoisua, ngaysua, any case): a save never writes it from a cell.
bool isStampColumn(const QString &column);

// What a list window keeps of a row it read: the row's stamp, and the order it was stored with where a save
// writes the grid's order back (a row that stands elsewhere now is written for that alone).
struct LoadedRow
{
    core::RowStamp stamp;
    QVariant stt;

    // Whether grid row `row` differs from the order read.
    bool movedTo(int row) const { return stt.isNull() || stt.toLongLong() != row; }
};

// The rows a list read, by record ID (the grid row's RowData). A row the window added has no entry.
using LoadedRows = QHash<qint64, LoadedRow>;

// The loaded row of a read row: its stamp by columns, and stt when the read has that column.
LoadedRow loadedRow(const core::QueryResult &rows, int row, const core::StampColumns &columns = {});
// The same of the row a read hands over.
LoadedRow loadedRow(const core::RowReader &row, const core::StampColumns &columns = {});

} // namespace records
