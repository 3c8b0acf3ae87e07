/*
 * Fills the item grid from a receipt entry and carries the cashier's edits back into the receipt.
 * Each row stores the index of its entry line as row data, and every edit finds its line through
 * that index, not through the row number or the item code. The receipt holds the real values and
 * the grid only shows them, so an edit goes to the receipt first and the cell is then brought into
 * line with it.
 */
#include "fees/ui/receiptentryview.h"

#include "fees/receiptdocument.h"

#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace fees {

namespace {

constexpr int kPaidRowColour = 12632265;

} // namespace

ReceiptEntryView::ReceiptEntryView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

void ReceiptEntryView::setup()
{
    m_grid.setRedraw(false);
    m_grid.Clear(true);
    m_grid.setEditable(true);
    m_grid.AddColumn(QStringLiteral("tt"), QStringLiteral("[x]"), grid::HeaderCentre, grid::AlignCentre, -1, 35, true,
                     {}, grid::SortText, grid::EditCheck);
    m_grid.AddColumn(QStringLiteral("tt1"), QStringLiteral("Khoản thu"), grid::HeaderCentre, grid::AlignLeft, -1, 140,
                     true, {}, grid::SortText, grid::ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("tt2"), QStringLiteral("Số tiền"), grid::HeaderCentre, grid::AlignRight, -1, 80,
                     true, QStringLiteral("### ### ###"), grid::SortNumeric, grid::EditNumber);
    m_grid.AddColumn(QStringLiteral("tt3"), QString(), grid::HeaderCentre, grid::AlignLeft, -1, 100, true, {},
                     grid::SortText, grid::EditList);
    m_grid.setColumnBackColor(itemcol::Tick, 16777215);
    m_grid.setColumnBackColor(itemcol::Name, 16777215);
    m_grid.setColumnBackColor(itemcol::Amount, 10460912);
    m_grid.setLayoutName(QStringLiteral("Khoanthukhac"));
    m_grid.setHeaderHeight(20);
    m_grid.setCaptionHeight(0);
    m_grid.setRedraw(true);
}

// Text and data are written together because takeEdit reads the tick from the text and keeps the
// data equal to it; a change to one alone would let them disagree.
void ReceiptEntryView::showTick(int row, bool ticked)
{
    m_grid.setCellText(row, itemcol::Tick, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    m_grid.setCellData(row, itemcol::Tick, ticked ? 1 : 0);
}

void ReceiptEntryView::show(const ReceiptEntry &entry)
{
    m_grid.setRedraw(false);
    m_grid.setLoading(true);
    m_grid.Clear();
    for (int i = 0; i < entry.lines.size(); ++i) {
        const ReceiptLine &line = entry.lines.at(i);
        // The index i goes in as row data and comes back through lineOf: the third line is shown
        // on row 3 with data 2.
        const int row = m_grid.AddRow(-1, line.khoan, i);
        m_grid.setCellData(row, itemcol::Name, line.dot);
        m_grid.setCellData(row, itemcol::Amount, line.nam);
        m_grid.setCellText(row, itemcol::Name, line.ten);
        m_grid.setCellValue(row, itemcol::Amount, line.sotien);
        showTick(row, line.ticked);
        if (isPaidItem(line)) {
            // A paid row's date text gets no cell key, so no hospital code stands behind it.
            m_grid.setCellText(row, itemcol::Hospital,
                               QStringLiteral("Đã thu: ") + line.paidOn.toString(QStringLiteral("dd/MM/yyyy")));
            m_grid.setRowBackColor(row, kPaidRowColour);
        } else {
            m_grid.setCellText(row, itemcol::Hospital, line.benhvienTen);
            m_grid.setCellKey(row, itemcol::Hospital, line.benhvien);
        }
        // Comes after the row's last cell write, so a freshly loaded row does not count as edited.
        m_grid.setRowChanged(row, false);
    }
    m_grid.setLoading(false);
    m_grid.setRedraw(true);
}

void ReceiptEntryView::showTicks(const ReceiptEntry &entry)
{
    for (int row = 1; row <= m_grid.Rows(); ++row) {
        const int index = lineOf(entry, row);
        if (index >= 0)
            showTick(row, entry.lines.at(index).ticked);
    }
}

// The row is checked before its data is read, and the index is compared at full width before it is
// narrowed to int. With three lines, data 0 to 2 is accepted and anything else gives -1.
int ReceiptEntryView::lineOf(const ReceiptEntry &entry, int row) const
{
    if (row < 1 || row > m_grid.Rows())
        return -1;
    const qint64 index = m_grid.RowData(row);
    return index >= 0 && index < entry.lines.size() ? int(index) : -1;
}

bool ReceiptEntryView::takeEdit(ReceiptDocument &receipt, int row, int col)
{
    const int index = lineOf(receipt.entry(), row);
    if (index < 0)
        return false;
    if (col == itemcol::Tick) {
        const bool ticked = m_grid.CellText(row, itemcol::Tick) == QLatin1String("1");
        receipt.tick(index, ticked);
        m_grid.setCellData(row, itemcol::Tick, ticked ? 1 : 0);
        return true;
    }
    if (col == itemcol::Amount) {
        const double typed = m_grid.CellValue(row, itemcol::Amount);
        receipt.setAmount(index, typed);
        // The receipt may keep another amount than the one typed, so the kept one is read back and
        // the cell is rewritten only when the two differ.
        const double kept = receipt.entry().lines.at(index).sotien;
        if (kept != typed)
            m_grid.setCellValue(row, itemcol::Amount, kept);
        return true;
    }
    // Edits in other columns are not taken here; a hospital needs both code and name and goes
    // through setHospital.
    return false;
}

void ReceiptEntryView::setHospital(ReceiptDocument &receipt, int row, const QString &code, const QString &name)
{
    const int index = lineOf(receipt.entry(), row);
    if (index < 0)
        return;
    receipt.setHospital(index, code, name);
    m_grid.setCellText(row, itemcol::Hospital, name);
    m_grid.setCellKey(row, itemcol::Hospital, code);
}

} // namespace fees
