#pragma once

#include <QList>
#include <QString>

namespace grid {
class SheetModel;
}

namespace records::classlist {

struct ClassRow;

enum Column : int {
    ColTT = 1,
    ColMaLop,
    ColTenLop,
    ColKetThuc,
    ColMoTa,
    ColPhong,
    ColGiaoVien,
    ColNgayBD,
    ColNgayKT,
    ColLichHoc,
    ColKhoa,
    ColNamHoc,
    ColDiaDiemHoc,
    ColNgayThi,
    ColDiaDiemTN,
    ColKhoaTN,
    ColKhoaHoso,
    ColMauGiayBao,
    ColVWeb,
    ColumnCount = ColVWeb
};

// Back colour of the row-number column.
constexpr int kNumberColumnColor = 15329760;

// The class list laid out in the window's grid: one row per class, look-ups showing a name over their code.
class ClassListView
{
public:
    explicit ClassListView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    // The 19 columns, AutoNumber, header height 32, EnableCopy from the rights' bit 8, layout name.
    void setupGrid(const QString &majorCode, int rights);
    // The classes, rows replaced (keyed by code).
    void show(const QList<ClassRow> &classes);
    // The rows as typed, in grid order; dates that are not dates read as none.
    QList<ClassRow> rows() const;
    // A new row showing the code; its row.
    int addClass(const QString &code);
    // With hideFinished only the rows whose "Kết thúc" is 0 stay visible.
    void applyFinishedFilter(bool hideFinished);
    // The codes in grid order.
    QStringList codes() const;

private:
    grid::SheetModel &m_grid;
};

} // namespace records::classlist
