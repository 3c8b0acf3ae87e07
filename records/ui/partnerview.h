#pragma once

#include <QList>

#include "records/doitac.h"

namespace grid {
class SheetModel;
}

namespace records {

// The person picker's grid (layout "browkhach"): TT, name, address, telephone. A row is keyed by the person's
// code with the person's record ID as its data; the partner id it stands for is kept in the key of column 1.
class PartnerView
{
public:
    enum Column : int { ColTT = 1, ColHoTen, ColDiaChi, ColDienThoai };

    explicit PartnerView(grid::SheetModel &grid);

    void setupGrid();
    // The people, a row each (rows replaced).
    void layPeople(const QList<doitac::Person> &people);
    // The grid's rows as people, in order, with their change marks.
    QList<doitac::Person> people() const;
    // After a save: each row's partner id, code and record ID, and its change mark.
    void showSaved(const QList<doitac::Person> &people);

private:
    grid::SheetModel &m_grid;
};

} // namespace records
