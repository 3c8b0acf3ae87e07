/*
 * Lays a pay sheet out in a grid and carries the user's edits back to the pay month document.
 * layColumns has to come first, as it sets the column positions that the other methods calculate
 * with; layRows then adds the rows and records how many are staff rows. Edits go from cell text to
 * the document, and the grid is then refreshed from the document's sheet, so recalculated amounts
 * and totals appear without a new layout. Grid rows and columns count from 1, the sheet's rows and
 * items from 0.
 */
#include "payroll/ui/paysheetview.h"

#include <algorithm>

#include <QFont>
#include <QRegularExpression>

#include "core/numberformat.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace payroll {

namespace {

// Wide enough for a month's amount grouped in threes ("12 345 678").
constexpr int kPayItemWidth = 95;
constexpr int kGuideRow = 1;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString amountText(const std::optional<double> &amount)
{
    return amount ? core::generalNumber(*amount) : QString();
}

// Writes the text unless the cell holds it already.
void put(grid::SheetModel &grid, int row, int col, const QString &text)
{
    if (grid.CellText(row, col) != text)
        grid.setCellText(row, col, text);
}

} // namespace

PaySheetView::PaySheetView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

// Formulas name items as [C1], [C2] and so on, counted from 1, while the guide row shows grid
// columns. With the first item in column 7, [C3] becomes 3 + 7 - 1 = [9], and item 4 with the
// formula "[C1]+[C2]" gives "11=[7]+[8]".
QString PaySheetView::guideText(const PaySheet &sheet, int item) const
{
    const int col = m_cols.firstItem + item;
    QString text = QString::number(col);
    const QString &formula = sheet.items[size_t(item)].formula;
    if (formula.isEmpty())
        return text;
    static const QRegularExpression reference(QStringLiteral("\\[C(\\d+)\\]"));
    QString shown;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(formula); it.hasNext();) {
        const auto m = it.next();
        // Copies the text between the previous reference and this one unchanged, so operators and
        // constants survive; the tail after the last reference is added below the loop.
        shown += formula.mid(last, m.capturedStart() - last);
        shown += QLatin1Char('[') + QString::number(m.captured(1).toInt() + m_cols.firstItem - 1) + QLatin1Char(']');
        last = m.capturedEnd();
    }
    shown += formula.mid(last);
    return text + QLatin1Char('=') + shown;
}

void PaySheetView::layColumns(const PaySheet &sheet)
{
    using namespace grid;
    FillScope fill(m_grid);
    m_grid.Clear(true);
    m_grid.setAutoNumber(false);
    m_grid.setSummary(true);
    // Back to the defaults, where lastItem (6) is below firstItem (7): if the template has no
    // items, itemOf gives -1 for every column. With m_rows at 0 no grid row counts as a staff row
    // until layRows has run.
    m_cols = PaySheetColumns {};
    m_rows = 0;
    // The number and order of these six entries matter: PaySheetColumns puts the first item in
    // column 7, and layRows fills these cells by the literal numbers 1 to 6.
    const struct
    {
        const char *key;
        const char *caption;
        int width;
        int align;
    } fixed[] = {
        {"~tt", "TT", 40, AlignCentre},
        {"maso", "Mã", 60, AlignLeft},
        {"Hoten", "Họ và tên", 150, AlignLeft},
        {"machucVu", "Chức vụ", 150, AlignCentre},
        {"TAIKHOAN", "Số tài khoản", 150, AlignCentre},
        {"NGANHANG", "Tại ngân hàng", 150, AlignCentre},
    };
    for (const auto &f : fixed) {
        const int c = m_grid.AddColumn(QString::fromLatin1(f.key), s(f.caption), HeaderCentre, f.align, -1, f.width, true, {},
                                       SortText, ReadOnlyText);
        m_grid.setColumnBackColor(c, kPayKeyColor);
    }
    const QFont regular = m_grid.Font();
    for (size_t i = 0; i < sheet.items.size(); ++i) {
        const PayItem &item = sheet.items[i];
        const int c = m_grid.AddColumn(item.code, item.caption, HeaderCentre, AlignRight, -1, kPayItemWidth, true,
                                       item.format, SortNumeric, item.computed() ? ReadOnlyNumber : EditNumber);
        if (item.colour >= 0)
            m_grid.setColumnBackColor(c, item.colour);
        if (item.bold || item.italic) {
            QFont font = regular;
            font.setBold(item.bold);
            // Bold wins: an item marked both bold and italic is shown bold only.
            font.setItalic(item.italic && !item.bold);
            m_grid.setColumnFont(c, font);
        }
        m_grid.setColumnKind(c, item.group);
        // Comes after the item's own colour so that a cash item ends with the key colour whatever
        // its template says.
        if (item.cash)
            m_grid.setColumnBackColor(c, kPayKeyColor);
        m_cols.lastItem = c;
    }
    // A negative index means the template has no such item and is stored as column 0, which is no
    // grid column. Index 2 becomes column 7 + 2 = 9.
    m_cols.taxable = sheet.taxable >= 0 ? m_cols.firstItem + sheet.taxable : 0;
    m_cols.tax = sheet.tax >= 0 ? m_cols.firstItem + sheet.tax : 0;
    // Room for the guide row's "<n>=<formula>".
    for (size_t i = 0; i < sheet.items.size(); ++i)
        if (!sheet.items[i].formula.isEmpty())
            m_grid.setColumnWidth(m_cols.firstItem + int(i),
                                  std::max(kPayItemWidth, int(guideText(sheet, int(i)).size()) * 7 + 12));
    m_cols.note = m_grid.AddColumn(payNoteKey(), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 150);
    m_grid.setLayoutName(QStringLiteral("LuongThang"));
    m_grid.setHeaderHeight(50);
    // The provisional guide row.
    const int guide = m_grid.AddRow(-1, QString());
    for (int c = 1; c <= m_grid.Columns(); ++c)
        m_grid.setCellText(guide, c, QString::number(c));
}

void PaySheetView::showCaption(const PaySheet &sheet)
{
    m_grid.setCaption(sheet.caption);
}

void PaySheetView::layRows(const PaySheet &sheet)
{
    QFont bold = m_grid.Font();
    bold.setBold(true);
    grid::FillScope fill(m_grid);
    m_grid.Clear();
    m_grid.setEditable(sheet.editable);
    m_grid.setEnableCopy(sheet.copyable);
    m_grid.setCaption(sheet.caption);
    // The guide row must be the first one added, since gridRow and rowOf count on the staff rows
    // starting at grid row 2.
    const int guide = m_grid.AddRow(-1, QString());
    m_grid.setRowFont(guide, bold);
    for (int c = 1; c <= m_grid.Columns(); ++c) {
        const int item = itemOf(c);
        m_grid.setCellText(guide, c, item >= 0 ? guideText(sheet, item) : QString::number(c));
        m_grid.setCellAlignment(guide, c, grid::AlignCentre);
    }
    m_rows = int(sheet.rows.size());
    for (int i = 0; i < m_rows; ++i) {
        const PayRow &r = sheet.rows[size_t(i)];
        const int row = m_grid.AddRow(-1, r.mahs);
        m_grid.setCellText(row, 1, QString::number(i + 1));
        m_grid.setCellText(row, 2, r.mahs);
        m_grid.setCellText(row, 3, r.hoTen);
        m_grid.setCellText(row, 4, r.chucVu);
        m_grid.setCellText(row, 5, r.taiKhoan);
        m_grid.setCellText(row, 6, r.nganHang);
        writeRow(sheet, i);
    }
    const int total = m_grid.AddRow(-1, payTotalKey());
    m_grid.setRowBackColor(total, kPayKeyColor);
    m_grid.setRowFont(total, bold);
    m_grid.setCellText(total, 3, s("Tổng cộng"));
    // Needs the total row to be in place already: writeTotals looks for it as the last row and
    // checks its key.
    writeTotals(sheet);
    // Done after all cells are written, so the marks end up as the document's own flags. The guide
    // and total rows have rowOf -1, which gives false before the sheet's rows are indexed.
    for (int row = 1; row <= m_grid.Rows(); ++row)
        m_grid.setRowChanged(row, rowOf(row) >= 0 && sheet.rows[size_t(rowOf(row))].changed);
    // The 0 is needed as well: it takes the lock colour away when an unlocked sheet follows a
    // locked one.
    for (int c = 1; c <= 4; ++c)
        m_grid.setColumnForeColor(c, sheet.locked ? kPayLockedColor : 0);
}

void PaySheetView::writeRow(const PaySheet &sheet, int row)
{
    const PayRow &r = sheet.rows[size_t(row)];
    const int gridRow = PaySheetView::gridRow(row);
    for (size_t c = 0; c < r.amounts.size(); ++c) {
        const int col = m_cols.firstItem + int(c);
        // A cell typed as another text of the same number ("1 000" for 1000) keeps what was typed.
        const QString shown = m_grid.CellText(gridRow, col);
        // An empty cell is not skipped, so an amount of 0 is still written into it; an amount
        // without a value falls through too and blanks the cell.
        if (r.amounts[c] && !shown.isEmpty() && core::numberValue(shown) == *r.amounts[c])
            continue;
        put(m_grid, gridRow, col, amountText(r.amounts[c]));
    }
    put(m_grid, gridRow, m_cols.note, r.note);
}

void PaySheetView::writeTotals(const PaySheet &sheet)
{
    // After layColumns alone the grid holds just the guide row, so there is no total row to write
    // to and the call does nothing.
    const int total = m_grid.Rows();
    if (total < 2 || m_grid.RowKey(total) != payTotalKey())
        return;
    for (size_t c = 0; c < sheet.totals.size(); ++c)
        put(m_grid, total, m_cols.firstItem + int(c), core::generalNumber(sheet.totals[c]));
    m_grid.setRowChanged(total, false);
}

void PaySheetView::showAmounts(const PaySheet &sheet)
{
    // A different row count means the grid was laid out for other rows; writing by index would put
    // amounts beside the wrong people, so layRows has to run first.
    if (m_rows != int(sheet.rows.size()))
        return;
    {
        grid::FillScope fill(m_grid);
        for (int i = 0; i < m_rows; ++i)
            writeRow(sheet, i);
        writeTotals(sheet);
    }
    for (int i = 0; i < m_rows; ++i)
        m_grid.setRowChanged(gridRow(i), sheet.rows[size_t(i)].changed);
}

bool PaySheetView::isStaffRow(int gridRow) const
{
    return rowOf(gridRow) >= 0;
}

int PaySheetView::rowOf(int gridRow) const
{
    // With three staff rows, grid rows 2 to 4 give 0 to 2, while the guide row 1 and the total row
    // 5 give -1.
    return gridRow >= 2 && gridRow < 2 + m_rows && gridRow <= m_grid.Rows() ? gridRow - 2 : -1;
}

int PaySheetView::itemOf(int col) const
{
    return col >= m_cols.firstItem && col <= m_cols.lastItem ? col - m_cols.firstItem : -1;
}

bool PaySheetView::takeEdit(PayMonthDocument &document, int gridRow, int col)
{
    const int row = rowOf(gridRow);
    if (row < 0 || !document.isLoaded() || row >= int(document.sheet().rows.size()))
        return false;
    bool taken = false;
    if (col == m_cols.note) {
        taken = document.setNote(row, m_grid.CellText(gridRow, col));
    } else if (const int item = itemOf(col); item >= 0) {
        const QString text = m_grid.CellText(gridRow, col).trimmed();
        // A cleared cell is passed as no value, which is distinct from an amount of 0.
        taken = document.setAmount(row, item,
                                   text.isEmpty() ? std::nullopt : std::optional<double>(core::numberValue(text)));
    }
    // Runs whether or not the document took the edit, because one amount can change computed items
    // and totals, and a refused entry has to give way to the document's value.
    showAmounts(document.sheet());
    return taken;
}

// Also true for changes the document already holds, since showAmounts copies the document's
// changed flags onto the grid.
bool PaySheetView::hasMarkedRows() const
{
    for (int i = 0; i < m_rows; ++i)
        if (m_grid.RowChanged(gridRow(i)))
            return true;
    return false;
}

void PaySheetView::takeMarkedRows(PayMonthDocument &document)
{
    const PaySheet &sheet = document.sheet();
    if (!document.isLoaded() || m_rows != int(sheet.rows.size()))
        return;
    for (int i = 0; i < m_rows; ++i) {
        const int row = gridRow(i);
        if (!m_grid.RowChanged(row))
            continue;
        for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c) {
            const int item = c - m_cols.firstItem;
            // Computed items get their amounts from formulas, so text pasted over them is not
            // handed on; the refresh at the end shows the sheet's amount again.
            if (sheet.isComputed(item))
                continue;
            const QString text = m_grid.CellText(row, c).trimmed();
            const std::optional<double> typed =
                text.isEmpty() ? std::nullopt : std::optional<double>(core::numberValue(text));
            // Compares values, not texts: "1 000" against 1000 is no change, whereas a blank cell
            // against 1000 is one and clears the amount.
            if (typed != sheet.rows[size_t(i)].amounts[size_t(item)])
                document.setAmount(i, item, typed);
        }
        document.setNote(i, m_grid.CellText(row, m_cols.note));
    }
    showAmounts(sheet);
}

} // namespace payroll
