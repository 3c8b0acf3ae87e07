#pragma once

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace grid {
class SheetModel;
}

namespace records::doitac {

// The person picker's grid (layout "browkhach"): TT, name, address, telephone. A person's row has the
// person's code as RowKey and the person's id as RowData; a partner's row keeps its kivDoiTac id in the key of
// column 1 (partnerId), never in RowData, so that person ids and partner ids cannot be taken for each other.
enum Column : int { ColTT = 1, ColHoTen, ColDiaChi, ColDienThoai };

// The staff code set apart: the picker never lists it.
inline const QString kReservedCode = QStringLiteral("0000000");

void InitGridDoiTac(grid::SheetModel &grid);

// LoadT: with an empty tree code every staff member but the reserved code; a unit code (3 characters) lists
// the unit's staff; any other code the students whose code begins with it. By name in Vietnamese order.
core::Status LoadT(core::Database &db, grid::SheetModel &grid, const QString &treeCode);

// The kivDoiTac id a row stands for (0: none yet).
qint64 partnerId(const grid::SheetModel &grid, int row);

struct SaveOutcome
{
    int saved = 0;
    int failedRow = 0;   // the row whose write failed; nothing was written
    core::Error failure; // that write's error, for the box with the context "LuuDS"
};

// LuuDS: every row marked changed that has a name is written to kivDoiTac (donvi, diachi, dienthoai from
// columns 2 to 4): a row that stands for a partner updates that partner; any other row (typed, or a person
// of the staff or student tables) becomes a new partner under its own id, with MaKH = the id. One
// transaction; written rows lose their mark.
core::Result<SaveOutcome> LuuDS(core::Database &db, grid::SheetModel &grid);

} // namespace records::doitac
