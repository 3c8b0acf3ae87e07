/*
 * Builds the parts the debt sheets have in common and reads their rows back for the filter and the
 * tools. A sheet is made in a fixed order: the fixed columns, the student rows, then the total
 * row. The reading functions rely on that order, because they take the last row as the total row
 * without looking at its key. Student codes travel as row keys, which is where the code lists come
 * from.
 */
#include "fees/ui/debtsheetview.h"

#include <QDate>

#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

int dataRows(const grid::SheetModel &grid)
{
    // 31 rows give 30 data rows; an empty grid gives 0 instead of -1.
    return qMax(0, grid.Rows() - 1);
}

} // namespace

// The reference points into the hash, so it should be used before the next call inserts another
// text.
const QString &AmountTexts::text(double amount)
{
    auto shown = m_texts.constFind(amount);
    if (shown == m_texts.constEnd())
        shown = m_texts.insert(amount, core::generalNumber(amount));
    return *shown;
}

int addDebtFixedColumns(grid::SheetModel &grid, int headerHeight)
{
    using namespace grid;
    // Clears the columns as well, so this must run before a sheet adds its own. The five columns
    // made here take positions 1 to 5, and addDebtStudentRow writes to the first four by number.
    grid.Clear(true);
    grid.setAutoNumber(false);
    grid.setHeaderHeight(headerHeight);
    grid.setRowCheckBoxes(true);
    grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), HeaderCentre, AlignCentre, -1, 45);
    grid.AddColumn(QStringLiteral("mahs"), s("Mã"), HeaderCentre, AlignLeft, -1, 70, true, {}, SortText, ReadOnlyText);
    grid.AddColumn(QStringLiteral("Hoten"), s("Họ Tên"), HeaderCentre, AlignLeft, -1, 160, true, {}, SortText,
                   ReadOnlyText);
    grid.AddColumn(QStringLiteral("ngaysinh"), s("Ngày sinh"), HeaderCentre, AlignRight, -1, 82, true, {}, SortDate,
                   ReadOnlyText);
    return grid.AddColumn(QStringLiteral("Noitru"), s("Nội trú"), HeaderCentre, AlignCentre, -1, 45, true, {},
                          SortNumeric, ReadOnlyText);
}

int addDebtStudentRow(grid::SheetModel &grid, const NodeStudent &student, bool isClass, int boarderColumn,
                      QHash<qint64, QString> &birthdays)
{
    const int row = grid.AddRow(-1, student.mahs);
    grid.setCellText(row, 1, QString::number(row));
    grid.setCellText(row, 2, shownCode(student, isClass));
    grid.setCellText(row, 3, student.hoten);
    // A major's students share a few hundred birthdays: each is written out once.
    if (student.ngaysinh.isValid()) {
        // The cache belongs to the caller and must live across the rows of a sheet to save work.
        // The day number serves as key; an invalid date never gets here and leaves the cell blank.
        auto text = birthdays.constFind(student.ngaysinh.toJulianDay());
        if (text == birthdays.constEnd())
            text = birthdays.insert(student.ngaysinh.toJulianDay(), student.ngaysinh.toString(QStringLiteral("dd/MM/yyyy")));
        grid.setCellText(row, 4, *text);
    }
    grid.setCellText(row, boarderColumn, student.noitru ? QStringLiteral("1") : QStringLiteral("0"));
    return row;
}

int addDebtTotalRow(grid::SheetModel &grid, const QString &key)
{
    QFont bold = grid.Font();
    bold.setBold(true);
    // Call it after the last student: a row added later would become the last one and be left out
    // of the data rows in its place.
    const int totalRow = grid.AddRow(-1, key);
    grid.setRowBackColor(totalRow, kDebtTotalRowColor);
    grid.setRowFont(totalRow, bold);
    grid.setRowHasCheckBox(totalRow, false);
    grid.setCellText(totalRow, 3, s("Tổng cộng"));
    return totalRow;
}

void showDebtSheetHead(grid::SheetModel &grid, const DebtSheetHead &head)
{
    grid.setEditable(head.editable);
    grid.setEnableCopy(head.copyable);
    grid.setCaption(head.caption);
    grid.setSummary(true);
}

void filterRows(grid::SheetModel &grid, int column, const QString &op, double value)
{
    grid.setAutoNumber(false);
    int n = 1;
    for (int row = 1; row <= dataRows(grid); ++row) {
        // Starts from the row's present state, which is written back only when Dieukien returns
        // true; otherwise the row stays as it was.
        bool visible = grid.RowVisible(row);
        if (!op.isEmpty() && Dieukien(grid.CellValue(row, column), op, value, visible))
            grid.setRowVisible(row, visible);
        // Hidden rows use up no number: with row 2 of 4 hidden, rows 1, 3 and 4 are numbered 1, 2
        // and 3.
        if (grid.RowVisible(row))
            grid.setCellText(row, 1, QString::number(n++));
    }
}

void showAllRows(grid::SheetModel &grid)
{
    for (int row = 1; row <= dataRows(grid); ++row) {
        grid.setRowVisible(row, true);
        grid.setCellText(row, 1, QString::number(row));
    }
}

QStringList tickedCodes(const grid::SheetModel &grid, bool visibleOnly, int currentRow)
{
    QStringList codes;
    for (int row = 1; row <= dataRows(grid); ++row) {
        if (grid.RowChecked(row) && (!visibleOnly || grid.RowVisible(row)) && !grid.RowKey(row).isEmpty())
            codes << grid.RowKey(row);
    }
    // Also reached when rows are ticked but visibleOnly has ruled them all out.
    if (codes.isEmpty() && currentRow >= 1 && currentRow <= dataRows(grid) && !grid.RowKey(currentRow).isEmpty())
        codes << grid.RowKey(currentRow);
    return codes;
}

QStringList allCodes(const grid::SheetModel &grid, bool visibleOnly)
{
    QStringList codes;
    for (int row = 1; row <= dataRows(grid); ++row) {
        if ((!visibleOnly || grid.RowVisible(row)) && !grid.RowKey(row).isEmpty())
            codes << grid.RowKey(row);
    }
    return codes;
}

QStringList basketCodes(const grid::SheetModel &grid, bool all)
{
    QStringList codes;
    for (int row = 1; row <= dataRows(grid); ++row) {
        // Visibility plays no part here, so rows hidden by the filter are taken too.
        if (!grid.RowKey(row).isEmpty() && (all || grid.RowChecked(row)))
            codes << grid.RowKey(row);
    }
    return codes;
}

} // namespace fees
