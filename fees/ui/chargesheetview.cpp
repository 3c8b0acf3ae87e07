/*
 * Lays a month's charges out in a grid and keeps grid and sheet in step as amounts change.
 * layColumns fixes the column positions in m_cols, then layRows fills the rows and builds m_rowOf,
 * and cells are mapped back to the sheet through those two. Typed values travel from grid to sheet
 * in afterEdit, while amounts set by rules travel from sheet to grid in showCells. The total row
 * stays last and is known by its key, so the student rows are the ones above it.
 */
#include "fees/ui/chargesheetview.h"

#include <QFont>

#include "core/fieldkind.h"
#include "core/numberformat.h"
#include "fees/hocphithang.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}


QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Amounts formatted once each.
class AmountTexts
{
public:
    // The reference points into the hash, so use it before the next call, which may insert and
    // move the entries.
    const QString &text(double amount)
    {
        auto at = m_texts.constFind(amount);
        if (at == m_texts.constEnd())
            at = m_texts.insert(amount, core::generalNumber(amount));
        return *at;
    }

private:
    QHash<double, QString> m_texts;
};

} // namespace

// layRows gives this key to the last row and studentRows() looks for it there, so both must use
// the same text.
QString hpThangTotalKey()
{
    return QStringLiteral("xxx");
}

ChargeSheetView::ChargeSheetView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

// Must run before layRows, which writes to the positions recorded here. The order of the AddColumn
// calls matters: code, name and birthday are later written to columns 2, 3 and 4 by number. With
// two items the fees take columns 7 and 8, the total 9 and the note 10.
void ChargeSheetView::layColumns(const std::vector<ChargeItem> &items, int month)
{
    using namespace grid;
    FillScope fill(m_grid);
    m_grid.Clear(true);
    m_grid.setTag(QStringLiteral("udeHocPhiThang"));
    m_grid.setAutoNumber(false);
    m_grid.setHeaderHeight(65);
    m_grid.setSummary(true);
    m_grid.setRowCheckBoxes(true);
    const int tt = m_grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), HeaderCentre, AlignCentre, -1, 30);
    m_grid.setColumnBackColor(tt, kHPThangNumberColor);
    m_grid.AddColumn(QStringLiteral("mahs"), s("Mã"), HeaderCentre, AlignLeft, -1, 60, true, {}, SortText, ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("Hoten"), s("Họ Tên"), HeaderCentre, AlignLeft, -1, 160, true, {}, SortText,
                     ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("ngaysinh"), s("Ngày sinh"), HeaderCentre, AlignRight, -1, 70, true, {}, SortDate,
                     ReadOnlyText);
    // Back to the defaults, so that an empty item list leaves lastFee at 6, below firstFee at 7,
    // instead of keeping the last catalogue's value.
    m_cols = HPThangColumns {};
    m_cols.noitru = m_grid.AddColumn(QStringLiteral("Noitru"), s("Nội trú"), HeaderCentre, AlignCentre, -1, 45, true,
                                     {}, SortText, ReadOnlyCheck);
    m_cols.thueXe = m_grid.AddColumn(QStringLiteral("ThueXe"), s("Thuê xe"), HeaderCentre, AlignCentre, -1, 45, true,
                                     {}, SortText, ReadOnlyCheck);
    for (int c = 2; c <= m_cols.thueXe; ++c)
        m_grid.setColumnBackColor(c, kHPThangKeyColor);
    m_cols.firstFee = m_cols.thueXe + 1;
    for (const ChargeItem &item : items) {
        const int c = m_grid.AddColumn(item.code, item.name, HeaderCentre, AlignRight, -1, 70, true,
                                       QStringLiteral("### ### ###"), SortNumeric, EditNumber);
        m_grid.setColumnTag(c, QStringLiteral("NT") + item.tenE);
        if (!item.carried)
            m_grid.setColumnBackColor(c, kHPThangNotCarriedColor);
        // Tested after the carried flag, so a daily meal item that is not carried ends in the meal
        // colour. With several such items toan keeps the last one, with none it stays 0.
        if (item.dailyMeal) {
            m_grid.setColumnBackColor(c, kHPThangToanColor);
            m_cols.toan = c;
        }
        m_cols.lastFee = c;
    }
    m_cols.total = m_grid.AddColumn(QStringLiteral("sotien"), hpThangTotalCaption(month), HeaderCentre, AlignRight,
                                    -1, 90, true, QStringLiteral("### ### ### ###"), SortNumeric, ReadOnlyNumber);
    m_cols.note = m_grid.AddColumn(hpThangNoteKey(), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 120);
    m_grid.setColumnKind(m_cols.note, core::fieldkind::Text);
    m_grid.setLayoutName(QStringLiteral("udeHPThang"));
    // The indexes belong to the previous sheet; until layRows fills the map again sheetRow() finds
    // nothing.
    m_rowOf.clear();
}

void ChargeSheetView::showChooseNode()
{
    m_grid.setCaption(s("Chọn Ngành/Lớp"));
}

// Expects columns laid for the same items, since cell f of a row goes to column firstFee + f. The
// totals are added up here while the rows are written, so no second pass over the grid is needed.
void ChargeSheetView::layRows(const ChargeSheet &sheet, const HPThangRequest &request)
{
    QFont bold = m_grid.Font();
    bold.setBold(true);
    grid::FillScope fill(m_grid);
    m_grid.setColumnHeader(m_cols.total, hpThangTotalCaption(sheet.month));
    m_grid.setEditable(request.editable);
    m_grid.setEnableCopy(request.copyable);
    m_grid.setCaption(sheet.nodeName);
    m_grid.Clear();
    m_rowOf.clear();
    m_rowOf.reserve(qsizetype(sheet.rows.size()));

    AmountTexts texts;
    const int feeCount = m_cols.lastFee - m_cols.firstFee + 1;
    // Without fee items the count is 7 to 6, that is 0. The clamp keeps a negative count from
    // turning into a huge unsigned size.
    std::vector<double> itemTotals(size_t(std::max(0, feeCount)), 0.0);
    double buses = 0;
    double total = 0;
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const ChargeRow &st = sheet.rows[i];
        const int row = m_grid.AddRow(-1, st.student);
        // Keyed in upper case, as sheetRow() looks it up. If a code came twice, the later row
        // would replace the earlier one in the map.
        m_rowOf.insert(st.student.toUpper(), int(i));
        m_grid.setCellText(row, 1, QString::number(row));
        m_grid.setCellText(row, 2, st.shownCode);
        m_grid.setCellText(row, 3, st.name);
        m_grid.setCellText(row, 4, st.born.isValid() ? st.born.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        m_grid.setCellText(row, m_cols.noitru, flag(st.boarder));
        m_grid.setCellText(row, m_cols.thueXe, flag(st.bus));
        buses += st.bus ? 1 : 0;
        double rowTotal = 0;
        // Bounded by both counts: a row with fewer cells than fee columns leaves the rest blank.
        for (int f = 0; f < feeCount && size_t(f) < st.cells.size(); ++f) {
            const ChargeCell &cell = st.cells[size_t(f)];
            // A cell not shown stays blank and counts in no total: shown amounts of 100 and 50
            // beside a hidden 30 give a row total of 150.
            if (!cell.shown)
                continue;
            m_grid.setCellText(row, m_cols.firstFee + f, texts.text(cell.amount));
            rowTotal += cell.amount;
            itemTotals[size_t(f)] += cell.amount;
        }
        m_grid.setCellText(row, m_cols.total, texts.text(rowTotal));
        total += rowTotal;
        m_grid.setCellFont(row, m_cols.total, bold);
        if (!st.note.isEmpty())
            m_grid.setCellText(row, m_cols.note, st.note);
    }
    // Rows start unchanged, so that later marks stand for edits made since the load. The total row
    // does not exist yet and is cleared on its own below.
    for (int row = 1; row <= m_grid.Rows(); ++row)
        m_grid.setRowChanged(row, false);

    // Added after the students, even when there are none, because studentRows() looks for the key
    // in the last row only.
    const int totalRow = m_grid.AddRow(-1, hpThangTotalKey());
    m_grid.setRowBackColor(totalRow, kHPThangTotalRowColor);
    m_grid.setRowFont(totalRow, bold);
    m_grid.setRowHasCheckBox(totalRow, false);
    m_grid.setCellText(totalRow, 3, s("Tổng cộng"));
    m_grid.setCellText(totalRow, m_cols.thueXe, core::generalNumber(buses));
    for (int f = 0; f < feeCount; ++f)
        m_grid.setCellText(totalRow, m_cols.firstFee + f, core::generalNumber(itemTotals[size_t(f)]));
    m_grid.setCellText(totalRow, m_cols.total, core::generalNumber(total));
    m_grid.setRowChanged(totalRow, false);

    // The unlocked case writes 0 rather than nothing, so the colour of a locked sheet shown before
    // does not remain.
    for (int c = 1; c <= 4; ++c)
        m_grid.setColumnForeColor(c, sheet.locked ? kHPThangLockedColor : 0);
    // Comes after the request's own setting, so a locked sheet cannot be edited whatever the
    // request allows.
    if (sheet.locked)
        m_grid.setEditable(false);
}

int ChargeSheetView::studentRows() const
{
    // 31 rows ending in the total row give 30 students; a grid without that row counts them all.
    const int rows = m_grid.Rows();
    return rows > 0 && m_grid.RowKey(rows) == hpThangTotalKey() ? rows - 1 : rows;
}

bool ChargeSheetView::isStudentRow(int row) const
{
    return row >= 1 && row <= studentRows();
}

bool ChargeSheetView::isFeeColumn(int col) const
{
    return col >= m_cols.firstFee && col <= m_cols.lastFee;
}

int ChargeSheetView::sheetRow(int gridRow) const
{
    // Found by the row's key and not by its number, so the result does not depend on the rows
    // keeping their load order.
    if (!isStudentRow(gridRow))
        return -1;
    return m_rowOf.value(m_grid.RowKey(gridRow).toUpper(), -1);
}

int ChargeSheetView::itemAt(int col) const
{
    // With firstFee at 7, column 9 is item 2.
    return isFeeColumn(col) ? col - m_cols.firstFee : -1;
}

void ChargeSheetView::writeAmount(int row, int col, const ChargeCell &cell)
{
    m_grid.setCellText(row, col, cell.shown ? core::generalNumber(cell.amount) : QString());
    // Blue while the amount is the level's; one set otherwise since takes the column's colour again.
    m_grid.setCellForeColor(row, col, cell.mark == CellMark::Level ? kHPThangRateColor : -1);
}

void ChargeSheetView::rowTotal(const ChargeRow &row, int gridRow)
{
    m_grid.setCellText(gridRow, m_cols.total, core::generalNumber(row.total()));
}

void ChargeSheetView::columnTotals()
{
    // Without a total row there is nowhere to put the sums.
    if (studentRows() == m_grid.Rows())
        return;
    // The bus count, the fees and the total stand side by side, so one range covers them all.
    for (int c = m_cols.thueXe; c <= m_cols.total; ++c)
        grid::SumCol(m_grid, c, 0, 1);
    m_grid.setRowChanged(m_grid.Rows(), false);
}

// The order matters: the value goes into the sheet, the row total is taken from the sheet, and
// only then is the total column summed from the grid. An edit in the total row or in an unmapped
// row is ignored.
void ChargeSheetView::afterEdit(ChargeSheet &sheet, int row, int col)
{
    const int at = sheetRow(row);
    if (at < 0)
        return;
    if (col == m_cols.note)
        typeNote(sheet, at, m_grid.CellText(row, col));
    else if (isFeeColumn(col))
        typeAmount(sheet, at, itemAt(col), m_grid.CellValue(row, col));
    // The former state is put back at the end instead of true, so a caller that had drawing off
    // keeps it off.
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    rowTotal(sheet.rows[size_t(at)], row);
    if (studentRows() < m_grid.Rows()) {
        if (col >= m_cols.thueXe && col <= m_cols.total)
            grid::SumCol(m_grid, col, 0, 1);
        grid::SumCol(m_grid, m_cols.total, 0, 1);
        m_grid.setRowChanged(m_grid.Rows(), false);
    }
    m_grid.setRowChanged(row, true);
    m_grid.setRedraw(redraw);
}

void ChargeSheetView::showCells(const ChargeSheet &sheet, const ChargeCells &cells)
{
    if (cells.empty())
        return;
    // The reverse of sheetRow(), built once so that each cell finds its row directly. 0 means no
    // grid row, as grid rows start at 1.
    std::vector<int> gridRowOf(sheet.rows.size(), 0);
    for (int row = 1; row <= studentRows(); ++row) {
        const int at = sheetRow(row);
        if (at >= 0 && size_t(at) < gridRowOf.size())
            gridRowOf[size_t(at)] = row;
    }
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    for (const ChargeCellRef &cell : cells) {
        // A negative row turns into a huge unsigned value, fails the test and is skipped like one
        // past the end.
        const int row = size_t(cell.row) < gridRowOf.size() ? gridRowOf[size_t(cell.row)] : 0;
        if (row == 0)
            continue;
        const ChargeRow &values = sheet.rows[size_t(cell.row)];
        writeAmount(row, m_cols.firstFee + cell.item, values.cells[size_t(cell.item)]);
        rowTotal(values, row);
        m_grid.setRowChanged(row, true);
    }
    // Summed once after the loop, when every cell and row total is in place.
    columnTotals();
    m_grid.setRedraw(redraw);
}

void ChargeSheetView::showSaved()
{
    for (int row = 1; row <= m_grid.Rows(); ++row)
        m_grid.setRowChanged(row, false);
}

std::vector<int> ChargeSheetView::tickedRows() const
{
    // Holds indexes into the sheet's rows, not grid rows; a ticked row whose code is not in the
    // map is left out.
    std::vector<int> out;
    for (int row = 1; row <= studentRows(); ++row) {
        if (m_grid.RowChecked(row)) {
            if (const int at = sheetRow(row); at >= 0)
                out.push_back(at);
        }
    }
    return out;
}

} // namespace fees
