/*
 * Builds the annual debt grid from month list to total row. show() rebuilds the columns through
 * setUp(), then writes the heading, one row per student and the total row, placing each amount by
 * the column positions that setUp() recorded. The month list kept by setUp() also drives
 * showMonths(), which hides, shows and recaptions the month columns without touching the amounts.
 * The view holds only a reference to the grid, so the grid must outlive it.
 */
#include "fees/ui/annualdebtview.h"

#include "fees/ui/debtsheetview.h"
#include "grid/sheetmodel.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

AnnualDebtView::AnnualDebtView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

void AnnualDebtView::setUp(const std::vector<DebtMonth> &months)
{
    using namespace grid;
    FillScope fill(m_grid);
    // Start from the default positions: with an empty month list the loop below never sets
    // lastMonth, and a value from an earlier set-up would otherwise remain.
    m_cols = CongNoNamColumns {};
    m_cols.noitru = addDebtFixedColumns(m_grid, 45);
    // Month columns come in pairs, due then paid. If noitru is 5, two months take columns 6 to 9:
    // the second month has due at 6 + 2 * 1 = 8 and paid at 9, which becomes lastMonth.
    m_cols.firstMonth = m_cols.noitru + 1;
    m_months = months;
    for (const DebtMonth &month : months) {
        // The key comes from annualMonthKey() so that showMonths() can find the column again by
        // the same key.
        const int due = m_grid.AddColumn(annualMonthKey(month, false), annualMonthCaption(month, false), HeaderCentre,
                                         AlignRight, -1, 75, true, QStringLiteral("### ### ###"), SortNumeric,
                                         ReadOnlyNumber);
        m_grid.setColumnBackColor(due, kCongNoNamDueColor);
        const int paid = m_grid.AddColumn(annualMonthKey(month, true), annualMonthCaption(month, true), HeaderCentre,
                                          AlignRight, -1, 75, true, QStringLiteral("### ### ###"), SortNumeric,
                                          ReadOnlyNumber);
        m_grid.setColumnForeColor(paid, kCongNoNamPaidColor);
        m_cols.lastMonth = paid;
    }
    const QString totalFormat = QStringLiteral("### ### ### ###");
    m_cols.due = m_grid.AddColumn(QStringLiteral("sotien"), s("Tổng tiền Phải nộp"), HeaderCentre, AlignRight, -1,
                                  90, true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.paid = m_grid.AddColumn(QStringLiteral("danop"), s("Tổng tiền đã nộp"), HeaderCentre, AlignRight, -1, 90,
                                   true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.owed = m_grid.AddColumn(QStringLiteral("conno"), s("Còn nợ"), HeaderCentre, AlignRight, -1, 90, true,
                                   totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.note = m_grid.AddColumn(QStringLiteral("GhiChu"), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 120);
    m_grid.setLayoutName(QStringLiteral("udehpthang_TK_No"));
}

void AnnualDebtView::show(const AnnualDebt &sheet)
{
    // The columns must come first, because the cell writes below rely on the positions this call
    // records.
    setUp(sheet.months);
    QFont bold = m_grid.Font();
    bold.setBold(true);
    grid::FillScope fill(m_grid);
    showDebtSheetHead(m_grid, sheet.head);
    // The totals of every row are bold: the columns carry the font, not each cell.
    for (int c : {m_cols.due, m_cols.paid, m_cols.owed})
        m_grid.setColumnFont(c, bold);
    // One more than the students, for the total row.
    m_grid.reserveRows(int(sheet.rows.size()) + 1);
    AmountTexts texts;
    QHash<qint64, QString> birthdays;
    const size_t months = sheet.months.size();
    for (const AnnualDebtRow &r : sheet.rows) {
        const int row = addDebtStudentRow(m_grid, r.student, sheet.head.isClass, m_cols.noitru, birthdays);
        // The due and paid lists of a row run parallel to sheet.months, so each needs an entry for
        // every month. An entry without a value leaves its cell blank.
        for (size_t m = 0; m < months; ++m) {
            if (r.due[m])
                m_grid.setCellText(row, m_cols.firstMonth + 2 * int(m), texts.text(*r.due[m]));
            if (r.paid[m])
                m_grid.setCellText(row, m_cols.firstMonth + 2 * int(m) + 1, texts.text(*r.paid[m]));
        }
        m_grid.setCellText(row, m_cols.due, texts.text(r.totalDue));
        m_grid.setCellText(row, m_cols.paid, texts.text(r.totalPaid));
        m_grid.setCellText(row, m_cols.owed, texts.text(r.owed()));
        m_grid.setRowChanged(row, false);
    }
    const int total = addDebtTotalRow(m_grid, QString());
    const AnnualDebtTotals &t = sheet.totals;
    // On the total row this column carries the count of boarders. The totals come ready from the
    // sheet and are not summed from the rows here.
    m_grid.setCellText(total, m_cols.noitru, texts.text(t.boarders));
    for (size_t m = 0; m < months; ++m) {
        m_grid.setCellText(total, m_cols.firstMonth + 2 * int(m), texts.text(t.due[m]));
        m_grid.setCellText(total, m_cols.firstMonth + 2 * int(m) + 1, texts.text(t.paid[m]));
    }
    m_grid.setCellText(total, m_cols.due, texts.text(t.totalDue));
    m_grid.setCellText(total, m_cols.paid, texts.text(t.totalPaid));
    m_grid.setCellText(total, m_cols.owed, texts.text(t.owed));
    m_grid.setRowChanged(total, false);
}

void AnnualDebtView::askForNode()
{
    m_grid.setCaption(s("Chọn Ngành/Lớp"));
}

// Works on the months of the last setUp(); before one the list is empty and nothing changes. With
// both boxes off every month column is hidden.
void AnnualDebtView::showMonths(bool showDue, bool showPaid)
{
    const bool cut = showDue != showPaid;
    grid::FillScope fill(m_grid);
    for (const DebtMonth &month : m_months) {
        for (bool paid : {false, true}) {
            const int c = m_grid.ColumnIndex(annualMonthKey(month, paid));
            // A key the grid does not know is skipped.
            if (c <= 0)
                continue;
            const QString full = annualMonthCaption(month, paid);
            m_grid.setColumnVisible(c, false);
            // The header is rebuilt from the full caption each time, so ticking both boxes again
            // restores the text that was cut.
            m_grid.setColumnHeader(c, cut ? full.left(8) : full);
            m_grid.setColumnVisible(c, paid ? showPaid : showDue);
        }
    }
}

} // namespace fees
