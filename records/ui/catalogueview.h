#pragma once

#include <QList>
#include <QString>

#include "records/catalogue.h"

namespace grid {
class SheetModel;
}

namespace records {

// The catalogue's items laid out in the window's grid, one row per item in order, and the rows read back as
// items; the columns' captions, kinds, formats and colours.
class CatalogueView
{
public:
    enum Column : int { ColMa = 1, ColTen, ColTenE, ColTrongSo, ColDefa, ColAn, ColMaDN, ColumnCount = ColMaDN };
    // The back colour of the daily meal rate row "TOAN".
    static constexpr int kDailyRateColor = 14724056;

    explicit CatalogueView(grid::SheetModel &grid);

    // Builds the seven columns as the window creates them (gridWidth in pixels sizes the name column).
    void setupGrid(int gridWidth);
    // The captions, kinds, formats and visible columns of the kind.
    void applyKindLayout(const QString &kind);
    // The items of the kind, a row each (rows replaced), the daily rate row in its colour.
    void layItems(const QString &kind, const QList<catalogue::Item> &items);
    // The grid's rows as items, in order (a blank row is an item without code or name).
    QList<catalogue::Item> items(const QString &kind) const;
    // Codes, record IDs and change marks of the items put back into their rows (after coding or saving).
    void showCodes(const QList<catalogue::Item> &items);
    void showSaved(const QList<catalogue::Item> &items);
    // The list an in-cell editor of a cell offers (TO: fee kinds in the tenE column, LL: income classes in the
    // last column); empty for every other kind and column.
    static QList<catalogue::Choice> cellChoices(const QString &kind, int column);

private:
    grid::SheetModel &m_grid;
};

} // namespace records
