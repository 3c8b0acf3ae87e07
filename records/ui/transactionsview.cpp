/*
 * Shows a list of goods and cash transactions in a sheet grid, with a total row at the end.
 * setupGrid lays the columns and must run before lay, which replaces only the rows and can be
 * called again for each new list. Each line's amount goes into one of four columns chosen by its
 * movement, and the totals are taken ready-made from the transactions.
 */
#include "records/ui/transactionsview.h"

#include <QFont>

#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace records {

namespace {

using giaodich::Movement;

int columnOf(Movement movement)
{
    switch (movement) {
    case Movement::GoodsIn:
        return TransactionsView::ColTienN;
    case Movement::GoodsOut:
        return TransactionsView::ColTienX;
    case Movement::CashIn:
        return TransactionsView::ColTienT;
    case Movement::CashOut:
        return TransactionsView::ColTienC;
    }
    // Reached only by a value outside the four enumerators, which then falls into the goods-in
    // column.
    return TransactionsView::ColTienN;
}

} // namespace

TransactionsView::TransactionsView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

void TransactionsView::setupGrid()
{
    struct Spec
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        int sortType;
        int editType;
    };
    // The order here decides the column numbers, so it must agree with the Col constants that lay
    // and columnOf write to.
    const Spec specs[] = {
        {"~1", "TT", 20, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"ngayct", "Ngày", 75, grid::AlignRight, grid::SortDate, grid::ReadOnlyDate},
        {"soct", "Số CT", 60, grid::AlignLeft, grid::SortText, grid::ReadOnlyText},
        {"tienN", "Tiền nhập", 60, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"tienX", "Tiền xuất", 60, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"tienT", "Tiền thu", 60, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"tienC", "Tiền chi", 60, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"diengiai", "Ghi chú", 70, grid::AlignLeft, grid::SortText, grid::ReadOnlyText},
        {"nhanvien", "Người giao dịch", 70, grid::AlignLeft, grid::SortText, grid::ReadOnlyText},
    };
    grid::SheetModel &grid = m_grid;
    grid::FillScope fill(grid);
    grid.Clear(true);
    for (const Spec &sp : specs) {
        const bool note = qstrcmp(sp.key, "diengiai") == 0 || qstrcmp(sp.key, "nhanvien") == 0;
        grid.AddColumn(QString::fromUtf8(sp.key), QString::fromUtf8(sp.caption), grid::HeaderCentre, sp.align, -1,
                       sp.width, true, {}, sp.sortType, sp.editType, note ? 255 : 0);
    }
    // Relies on the four amount columns standing next to each other, from ColTienN to ColTienC.
    for (int c = ColTienN; c <= ColTienC; ++c)
        grid.setColumnFormat(c, QStringLiteral("### ### ###"));
    grid.setLayoutName(QStringLiteral("GiaoDich"));
    grid.setReportTitle(QString());
    grid.setAutoNumber(true);
    grid.setEditable(false);
    grid.setSummary(true);
}

void TransactionsView::lay(const giaodich::Transactions &transactions, const QFont &boldFont)
{
    grid::SheetModel &grid = m_grid;
    grid::FillScope fill(grid);
    grid.Clear();
    grid.setCaption(transactions.caption);
    for (const giaodich::Line &line : transactions.lines) {
        const int row = grid.AddRow();
        if (line.cash())
            grid.setRowBackColor(row, kCashRowColor);
        // An invalid date gives an empty cell.
        grid.setCellText(row, ColNgay, line.date.isValid() ? line.date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        grid.setCellText(row, ColSoCT, line.soct);
        // A line without an amount leaves all four amount cells empty, while an amount of zero is
        // still written.
        if (line.amount)
            grid.setCellText(row, columnOf(line.movement), core::generalNumber(*line.amount));
        grid.setCellText(row, ColGhiChu, line.note);
        grid.setCellText(row, ColNhanVien, line.staffName);
    }
    // Added even when there are no lines, so an empty list shows this one row.
    const int total = grid.AddRow();
    grid.setRowBackColor(total, kTotalRowColor);
    grid.setRowFont(total, boldFont);
    // The label is set as a caption, not as cell text, because this column holds dates.
    grid.setCellCaption(total, ColNgay, QString::fromUtf8("Tổng cộng"));
    grid.setCellText(total, ColTienN, core::generalNumber(transactions.goodsIn));
    grid.setCellText(total, ColTienX, core::generalNumber(transactions.goodsOut));
    grid.setCellText(total, ColTienT, core::generalNumber(transactions.cashIn));
    grid.setCellText(total, ColTienC, core::generalNumber(transactions.cashOut));
    // The grid is for display only, so no row, the total included, may be left looking edited.
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
}

} // namespace records
