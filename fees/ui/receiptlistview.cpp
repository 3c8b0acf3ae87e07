/*
 * Lays saved receipts out as a two-level list that ends in a total row. A receipt's row and its
 * line rows share the receipt id as row key, which is how a row is traced back to its receipt and
 * how a receipt is removed with its lines. The total row has an empty key and must stay last,
 * since the lookups, the removal and the totals all find it by position. Removing a receipt leaves
 * the totals as they were, so the caller has to pass new ones to showTotals.
 */
#include "fees/ui/receiptlistview.h"

#include "core/rightbits.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace fees {

namespace {

constexpr int kLineColour = 16711680;   // blue
constexpr int kTotalColour = 16761024;

// Month 9 of 2024 gives "9/2024". Only when both numbers are zero is the text empty; a single zero
// is written out, as in "0/2024".
QString monthText(int dot, int nam)
{
    return dot == 0 && nam == 0 ? QString() : QString::number(dot) + QLatin1Char('/') + QString::number(nam);
}

void appendTotalRow(grid::SheetModel &grid)
{
    const int total = grid.AddRow(-1, QString());
    grid.setCellText(total, listcol::HoTen, QStringLiteral("Tổng cộng"));
    grid.setRowBackColor(total, kTotalColour);
    grid.setRowHasCheckBox(total, false);
}

} // namespace

// The table below is positional: entry i becomes column i + 1, so its order has to match the
// listcol numbers. A background of -1 leaves the column's colour alone.
void setupReceiptColumns(grid::SheetModel &grid, int rights, const QString &studentCaption, bool discounts)
{
    struct Column
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        int sort;
        bool visible;
        int back;
    };
    const Column columns[listcol::Count] = {
        {"~1", "TT", 30, grid::AlignRight, grid::SortNumeric, true, 14737632},
        {"mahs", "", 80, grid::AlignLeft, grid::SortText, true, -1},
        {"hoten", "Họ và tên", 120, grid::AlignLeft, grid::SortText, true, -1},
        {"Lop", "Lớp", 120, grid::AlignLeft, grid::SortText, true, -1},
        {"ngaySinh", "Ngày sinh", 80, grid::AlignCentre, grid::SortText, true, -1},
        {"NoiSinh", "Nơi sinh", 80, grid::AlignCentre, grid::SortText, true, -1},
        {"soct", "Số CT", 60, grid::AlignCentre, grid::SortText, true, 12648447},
        {"ngayct", "Ngày CT", 80, grid::AlignCentre, grid::SortText, true, -1},
        {"hocky", "Tháng", 50, grid::AlignCentre, grid::SortText, true, -1},
        {"hinhthuc", "Hình thức", 70, grid::AlignLeft, grid::SortText, false, -1},
        {"khoan", "Khoản thu", 70, grid::AlignLeft, grid::SortText, true, -1},
        {"sotien", "Số tiền", 80, grid::AlignRight, grid::SortNumeric, true, -1},
        {"mg", discounts ? "Miễn giảm" : "", 80, grid::AlignRight, grid::SortNumeric, discounts, -1},
        {"Conlai", discounts ? "Số tiền thực thu" : "", 80, grid::AlignRight, grid::SortNumeric, discounts, 12648447},
        {"nhanvien", "Nhân viên", 70, grid::AlignLeft, grid::SortText, true, -1},
        {"GhiChu", "Ghi chú", grid::DefaultColumnWidth, grid::AlignLeft, grid::SortText, true, -1},
    };
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setAutoNumber(true);
    grid.setSummary(true);
    for (int i = 0; i < listcol::Count; ++i) {
        const Column &c = columns[i];
        // The gross, discount and net columns stand side by side, so one range test gives all
        // three the thousands format.
        const bool money = i + 1 >= listcol::SoTien && i + 1 <= listcol::ConLai;
        const QString caption = i + 1 == listcol::MaSV ? studentCaption : QString::fromUtf8(c.caption);
        const int col = grid.AddColumn(QString::fromLatin1(c.key), caption, grid::HeaderCentre, c.align, -1, c.width,
                                       c.visible, money ? QStringLiteral("### ### ### ###") : QString(), c.sort,
                                       grid::ReadOnlyText);
        if (c.back >= 0)
            grid.setColumnBackColor(col, c.back);
    }
    grid.setRowCheckBoxes(true);
    grid.setLayoutName(QStringLiteral("udethuHocPhi"));
    grid.setEditable((rights & core::RightBit::Edit) != 0);
    grid.setEnableCopy((rights & core::RightBit::Print) != 0);
    // Even a list that has not been loaded has its total row, so showTotals finds a last row to
    // write to.
    appendTotalRow(grid);
    grid.setRedraw(true);
}

ReceiptListView::ReceiptListView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

void ReceiptListView::setup(int rights, const QString &studentCaption)
{
    setupReceiptColumns(m_grid, rights, studentCaption, true);
}

void ReceiptListView::addTotalRow()
{
    appendTotalRow(m_grid);
}

// The grid is filled with redraw off and the loading flag on, and both are reset at the end. The
// total row is added after the last receipt, and the totals are written only once it exists.
void ReceiptListView::show(const QList<ListedReceipt> &receipts, bool showStudentNumber, bool oneItem)
{
    auto writeMoney = [this](int row, double gross, double discount, double net) {
        m_grid.setCellValue(row, listcol::SoTien, gross);
        m_grid.setCellValue(row, listcol::MienGiam, discount);
        m_grid.setCellValue(row, listcol::ConLai, net);
    };
    auto writeLine = [this](int row, const ListedLine &line) {
        m_grid.setCellText(row, listcol::Thang, monthText(line.dot, line.nam));
        m_grid.setCellText(row, listcol::Khoan, line.ten);
        // A note already in the row wins: the receipt's own note, or else the first line note that
        // is not empty. A detail row starts without one and so takes its line's note.
        if (m_grid.CellText(row, listcol::GhiChu).isEmpty())
            m_grid.setCellText(row, listcol::GhiChu, line.ghichu);
    };
    m_grid.setRedraw(false);
    m_grid.setLoading(true);
    // The numbers are written by hand as i + 1, so they count receipts and the detail rows stay
    // unnumbered.
    m_grid.setAutoNumber(false);
    m_grid.Clear();
    m_grid.setRowCheckBoxes(true);
    for (int i = 0; i < receipts.size(); ++i) {
        const ListedReceipt &r = receipts.at(i);
        const QString key = QString::number(r.id);
        const int row = m_grid.AddRow(-1, key);
        m_grid.setCellLevel(row, listcol::TT, grid::LevelGroup);
        m_grid.setCellText(row, listcol::TT, QString::number(i + 1));
        m_grid.setCellKey(row, listcol::TT, r.mahs);
        m_grid.setCellKey(row, listcol::MaSV, r.creator);
        m_grid.setCellText(row, listcol::MaSV, showStudentNumber ? r.masv : r.mahs);
        m_grid.setCellText(row, listcol::HoTen, r.hoten);
        m_grid.setCellText(row, listcol::Lop, r.lop);
        m_grid.setCellText(row, listcol::NgaySinh, r.ngaySinh);
        m_grid.setCellText(row, listcol::NoiSinh, r.noiSinh);
        m_grid.setCellText(row, listcol::SoCT, r.soct);
        m_grid.setCellText(row, listcol::NgayCT, r.ngayct.toString(QStringLiteral("dd/MM/yyyy")));
        m_grid.setCellText(row, listcol::Thang, monthText(r.dot, r.nam));
        m_grid.setCellText(row, listcol::HinhThuc, r.hinhthuc);
        m_grid.setCellText(row, listcol::NhanVien, r.creator);
        m_grid.setCellText(row, listcol::GhiChu, r.ghichu);
        const double discounts = discountsOf(r);
        // The gross is worked back from what was collected: 800000 collected with 200000 discount
        // shows 1000000, 200000 and 800000. The line rows below do the same sum with their own
        // amounts.
        writeMoney(row, r.collected + discounts, discounts, r.collected);
        if (r.lines.size() > 1 && !oneItem) {
            for (const ListedLine &line : r.lines) {
                // The same key as the receipt's row, so receiptOf and remove treat the line rows
                // as part of the receipt.
                const int child = m_grid.AddRow(-1, key);
                m_grid.setCellLevel(child, listcol::TT, grid::LevelDetail);
                m_grid.setRowForeColor(child, kLineColour);
                writeLine(child, line);
                writeMoney(child, line.sotien + line.miengiam, line.miengiam, line.sotien);
            }
            m_grid.setRowFolded(row, true);
        } else {
            // The line's month replaces the receipt's own, written above; a receipt without lines
            // keeps its own month and an empty item.
            for (const ListedLine &line : r.lines)
                writeLine(row, line);
        }
    }
    addTotalRow();
    showTotals(listTotals(receipts));
    // Runs after the totals are written, so the total row is also left unmarked.
    for (int row = 1; row <= m_grid.Rows(); ++row)
        m_grid.setRowChanged(row, false);
    m_grid.setLoading(false);
    m_grid.setRedraw(true);
}

qint64 ReceiptListView::receiptOf(int row) const
{
    // The last row is the total, so it is shut out along with rows outside the grid: of 5 rows, 1
    // to 4 can name a receipt.
    if (row < 1 || row >= m_grid.Rows())
        return 0;
    return m_grid.RowKey(row).toLongLong();
}

void ReceiptListView::remove(qint64 id)
{
    const QString key = QString::number(id);
    // Goes from the bottom up, starting just above the total row, so that removing a row does not
    // shift those still to be checked. With the key on rows 2 to 4, row 4 goes first, then 3, then
    // 2.
    for (int row = m_grid.Rows() - 1; row >= 1; --row) {
        if (m_grid.RowKey(row) == key)
            m_grid.RemoveRow(row);
    }
}

void ReceiptListView::showTotals(const ReceiptListTotals &totals)
{
    const int total = m_grid.Rows();
    // A grid without rows has no total row to write to.
    if (total == 0)
        return;
    const double sums[3] = {totals.gross, totals.discounts, totals.collected};
    for (int k = 0; k < 3; ++k) {
        // With no receipts the cells are emptied and do not show 0, which also wipes sums left
        // from before.
        if (totals.receipts == 0)
            m_grid.setCellText(total, listcol::SoTien + k, QString());
        else
            m_grid.setCellValue(total, listcol::SoTien + k, sums[k]);
    }
}

} // namespace fees
