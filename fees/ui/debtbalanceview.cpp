/*
 * Draws a loaded monthly debt balance. show() is the full path: it has setUp rebuild the columns
 * for the balance's items, then writes the head, a row per student and the total row. The
 * positions are kept in m_cols, so showItems() acts on the columns of the last setUp. The fixed
 * columns, the first student cells and the total row come from helpers shared with the other debt
 * sheet.
 */
#include "fees/ui/debtbalanceview.h"

#include "fees/ui/debtsheetview.h"
#include "grid/sheetmodel.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Closes the bracket that the caption text opens: "(Tháng " with 9 ends as "(Tháng 9)".
QString totalCaption(const char *what, int thang)
{
    return s(what) + QString::number(thang) + QLatin1Char(')');
}

} // namespace

QString canDoiTotalKey()
{
    return QStringLiteral("xxx");
}

DebtBalanceView::DebtBalanceView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

// Drops the rows and columns of the former balance, so rows must be written afterwards. With three
// items the items take columns 7 to 9, then due is 10, paid 11, owed 12 and the note 13.
void DebtBalanceView::setUp(const std::vector<DebtItem> &items, int thang)
{
    using namespace grid;
    FillScope fill(m_grid);
    m_cols = CanDoiColumns {};
    m_cols.noitru = addDebtFixedColumns(m_grid, 65);
    const QString totalFormat = QStringLiteral("### ### ### ###");
    m_cols.notruoc = m_grid.AddColumn(QStringLiteral("notruoc"), s("Nợ trước"), HeaderCentre, AlignRight, -1, 90,
                                      true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.firstItem = m_cols.notruoc + 1;
    // Starts one below firstItem, so with no items the loops from firstItem to lastItem do not run
    // at all.
    m_cols.lastItem = m_cols.notruoc;
    for (const DebtItem &item : items) {
        const int c = m_grid.AddColumn(item.key, item.name, HeaderCentre, AlignRight, -1, 75, true,
                                       QStringLiteral("### ### ###"), SortNumeric, ReadOnlyNumber);
        if (item.notCarried)
            m_grid.setColumnBackColor(c, kCanDoiNotCarriedColor);
        m_cols.lastItem = c;
    }
    m_cols.due = m_grid.AddColumn(QStringLiteral("sotien"), totalCaption("Tổng tiền Phải nộp (Tháng ", thang),
                                  HeaderCentre, AlignRight, -1, 90, true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.paid = m_grid.AddColumn(QStringLiteral("danop"), totalCaption("Tổng tiền đã nộp (Tháng ", thang),
                                   HeaderCentre, AlignRight, -1, 90, true, totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.owed = m_grid.AddColumn(QStringLiteral("conno"), s("Còn nợ"), HeaderCentre, AlignRight, -1, 90, true,
                                   totalFormat, SortNumeric, ReadOnlyNumber);
    m_cols.note = m_grid.AddColumn(QStringLiteral("GhiChu"), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 120);
    m_grid.setLayoutName(QStringLiteral("udehpthang_TK"));
}

// Items are read by their index in sheet.items, so each row and the totals must hold at least that
// many entries, in the same order.
void DebtBalanceView::show(const DebtBalance &sheet, bool withItems)
{
    setUp(sheet.items, sheet.month);
    QFont bold = m_grid.Font();
    bold.setBold(true);
    grid::FillScope fill(m_grid);
    showDebtSheetHead(m_grid, sheet.head);
    // The old debt and the totals of every row are bold: the columns carry the font, not each cell.
    for (int c : {m_cols.notruoc, m_cols.due, m_cols.paid, m_cols.owed})
        m_grid.setColumnFont(c, bold);
    // setUp has just made these columns anew, so the choice to show or hide them has to be applied
    // on each load.
    for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c)
        m_grid.setColumnVisible(c, withItems);
    // One more than the students, for the total row.
    m_grid.reserveRows(int(sheet.rows.size()) + 1);
    AmountTexts texts;
    QHash<qint64, QString> birthdays;
    const size_t items = sheet.items.size();
    for (const DebtBalanceRow &r : sheet.rows) {
        const int row = addDebtStudentRow(m_grid, r.student, sheet.head.isClass, m_cols.noitru, birthdays);
        m_grid.setCellText(row, m_cols.notruoc, texts.text(r.oldDebt));
        for (size_t i = 0; i < items; ++i) {
            // An item without a value leaves its cell blank, while a value of 0 is still written.
            if (r.items[i])
                m_grid.setCellText(row, m_cols.firstItem + int(i), texts.text(*r.items[i]));
        }
        m_grid.setCellText(row, m_cols.due, texts.text(r.due));
        m_grid.setCellText(row, m_cols.paid, texts.text(r.paid));
        m_grid.setCellText(row, m_cols.owed, texts.text(r.owed()));
        if (!r.note.isEmpty())
            m_grid.setCellText(row, m_cols.note, r.note);
        // Cleared after the row's last write, so a freshly loaded row does not count as edited.
        m_grid.setRowChanged(row, false);
    }
    const int total = addDebtTotalRow(m_grid, canDoiTotalKey());
    const DebtBalanceTotals &t = sheet.totals;
    for (size_t i = 0; i < items; ++i)
        m_grid.setCellText(total, m_cols.firstItem + int(i), texts.text(t.items[i]));
    m_grid.setCellText(total, m_cols.due, texts.text(t.due));
    m_grid.setCellText(total, m_cols.paid, texts.text(t.paid));
    m_grid.setCellText(total, m_cols.owed, texts.text(t.owed));
    m_grid.setRowChanged(total, false);
}

void DebtBalanceView::askForNode()
{
    m_grid.setCaption(s("Chọn Ngành/Lớp"));
}

void DebtBalanceView::showItems(bool shown)
{
    grid::FillScope fill(m_grid);
    // Only the visibility changes; amounts and positions stay, so the details come back without a
    // new load.
    for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c)
        m_grid.setColumnVisible(c, shown);
}

} // namespace fees
