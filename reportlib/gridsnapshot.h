#pragma once

#include <vector>

#include <QColor>
#include <QString>

#include "reportlib/engine/reportdefinition.h"
#include "tamivorpt_export.h"

namespace grid {
class SheetModel;
}

namespace report {

// What a list report reads from a grid, copied once when the report is built, so that a grid changed or reloaded
// behind an open preview does not change the report. Rows and columns are counted from 0 here; columns stand in
// the order the grid shows them. Hidden rows keep their texts only.
struct TAMIVORPT_EXPORT GridSnapshot
{
    struct Column
    {
        QString key;
        QString field;       // "CELL<n>": the header cell spans n columns
        QString header;
        int type = 0;        // edit type: 6 and 11 are check boxes
        int valueAlign = 264228;  // DrawText flags: 264228 left, 264229 centre, 264230 right
        int headerAlign = 0;      // 6: the header text is turned upright
        bool visible = true;
        double width = 0;    // pixels
        int number = 0;      // the grid's own column number (from 1)
    };
    struct Cell
    {
        QString text;
        QString formattedText;
        QString subText;
        QColor backColor;    // invalid: none
        ReportFont font;
        int extraIcon = 0;   // above 1000: the cell spans (value - 1000) columns; above 1100 without inner borders
    };
    struct Row
    {
        bool visible = true;
        std::vector<Cell> cells;  // one per column
    };

    QString tag;           // "NOHEADER", "INSUB"
    QString reportTitle;   // the grid's ReportTitle
    QString caption;       // the grid's Caption (its title band)
    bool summary = false;  // the last row is a total row
    bool autoNumber = false;  // column 1 numbers the shown rows itself; hidden rows read no number
    double headerHeight = 0;  // pixels
    std::vector<Column> columns;
    std::vector<Row> rows;

    const Cell &cell(int row, int column) const;  // an empty cell out of range
    int firstColumn() const;  // index of the grid's column 1 (0 when no column says so)
};

// Copies what the report reads from a grid model.
TAMIVORPT_EXPORT GridSnapshot snapshotOf(const grid::SheetModel &grid);

} // namespace report
