/*
 * Fills a read-only grid with insurance lines, either in one go or row by row as a reader delivers
 * them. setUp() creates the columns once; after that begin(), add() and finish() must run in that
 * order, and show() does so for a complete list. Between begin() and finish() the view owns a fill
 * scope on the grid, which is also released when the view is destroyed.
 */
#include "fees/ui/bhytview.h"

#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

namespace fees::bhyt {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

BhytView::BhytView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

// Defined here because the header only forward-declares FillScope, and unique_ptr needs the
// complete type to delete it.
BhytView::~BhytView() = default;

void BhytView::setUp(bool copyRight)
{
    grid::SheetModel &grid = m_grid;
    // The drawing state is put back as found, so a caller that had already suspended drawing keeps
    // it suspended.
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setTag(QStringLiteral("udehososv"));
    grid.setLayoutName(QStringLiteral("DanhsachBHYT"));
    grid.setHeaderHeight(50);
    grid.setAutoNumber(false);
    struct Spec
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        int type;
    };
    // The order must match the Col constants that add() writes through; moving an entry alone
    // would put texts under the wrong captions.
    const Spec specs[] = {
        {"~tt", "TT", 30, grid::AlignCentre, grid::ReadOnlyText},
        {"mahs", "Mã SV", 95, grid::AlignLeft, grid::ReadOnlyText},
        {"lop", "Lớp", 90, grid::AlignLeft, grid::ReadOnlyText},
        {"hoten", "Họ và tên ", 160, grid::AlignLeft, grid::ReadOnlyText},
        {"ngayCT", "Ngày đóng", 80, grid::AlignRight, grid::ReadOnlyDate},
        {"lydothu", "Lý do thu ", 110, grid::AlignLeft, grid::ReadOnlyText},
        {"ngaysinh", "Ngày, tháng, năm sinh", 80, grid::AlignLeft, grid::ReadOnlyText},
        {"sgioitinh", "Nữ ", 40, grid::AlignCentre, grid::ReadOnlyText},
        {"DiaChi", "Địa chỉ", 160, grid::AlignLeft, grid::ReadOnlyText},
        {"benhvien", "Mã BV ", 60, grid::AlignCentre, grid::ReadOnlyText},
        {"ten", "Bệnh viên", 200, grid::AlignLeft, grid::ReadOnlyText},
        {"CMND", "CMND", 95, grid::AlignRight, grid::ReadOnlyText},
        {"ghichu", "Ghi chú", 60, grid::AlignLeft, grid::ReadOnlyText},
    };
    for (const Spec &sp : specs)
        grid.AddColumn(QString::fromLatin1(sp.key), s(sp.caption), grid::HeaderCentre, sp.align, -1, sp.width, true,
                       {}, sp.type == grid::ReadOnlyDate ? grid::SortDate : grid::SortText, sp.type);
    grid.setEditable(false);
    grid.setEnableCopy(copyRight);
    grid.setRedraw(redraw);
}

void BhytView::begin()
{
    // Release a scope left from an unfinished fill before making the new one; a plain assignment
    // would build the second while the first was still open.
    m_fill.reset();
    m_fill = std::make_unique<grid::FillScope>(m_grid);
    // Unlike the Clear(true) of setUp(), this keeps the columns.
    m_grid.Clear();
}

void BhytView::add(const BhytRow &b)
{
    grid::SheetModel &grid = m_grid;
    // The row is keyed by mahs, while the visible cell shows shownCode, so code that needs the
    // student must read the key.
    const int row = grid.AddRow(-1, b.mahs);
    // Automatic numbering is off, so the row's position serves as its number: the third line added
    // after begin() shows 3.
    grid.setCellText(row, ColTT, QString::number(row));
    grid.setCellText(row, ColMa, b.shownCode);
    grid.setCellText(row, ColLop, b.lop);
    grid.setCellText(row, ColHoten, b.hoten);
    grid.setCellText(row, ColNgayCT, b.ngayCT);
    grid.setCellText(row, ColLyDo, b.lydothu);
    grid.setCellText(row, ColNgaySinh, b.ngaysinh);
    grid.setCellText(row, ColNu, b.nu);
    grid.setCellText(row, ColDiaChi, b.diaChi);
    grid.setCellText(row, ColBenhVien, b.benhvien);
    grid.setCellText(row, ColTenBV, b.tenBenhVien);
    grid.setCellText(row, ColCMND, b.cmnd);
    grid.setRowChanged(row, false);
}

void BhytView::finish()
{
    // Without an open scope this does nothing.
    m_fill.reset();
}

void BhytView::show(const QList<BhytRow> &rows)
{
    begin();
    for (const BhytRow &row : rows)
        add(row);
    finish();
}

} // namespace fees::bhyt
