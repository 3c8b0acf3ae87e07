/*
 * Lays field metadata out in a grid and reads it back, so the grid itself holds the user's edits
 * between layRows() and rows(). setupGrid() must make the columns first. layRows() then stores a
 * row's table as the row key and its kind as the level of cell 1, and rows() works the kind out
 * again from those two. settingOf() and showSetting() tie single columns to settings, the latter
 * rewriting a range of cells from values the caller holds.
 */
#include "records/ui/fieldformatview.h"

#include <QFont>

#include "core/rightbits.h"
#include "grid/sheetmodel.h"

namespace records {

namespace {

using fieldmeta::FormatRow;
using fieldmeta::RowKind;
using fieldmeta::Setting;

constexpr int kTextMaxLength = 50; // captions and notes

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The text has to agree with rows(), which takes a flag as set only when its cell has the value 1.
QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The one mapping from settings to columns; settingOf() searches it backwards. A new setting needs
// a case here and in settingText(), and a place in the list of settingOf(), or its column would be
// reported as editing no setting.
int columnOf(Setting setting)
{
    switch (setting) {
    case Setting::ViewList:
        return FieldFormatView::ColViewList;
    case Setting::TuyenSinh:
        return FieldFormatView::ColTuyenSinh;
    case Setting::HocPhi:
        return FieldFormatView::ColHocPhi;
    case Setting::KiemTra:
        return FieldFormatView::ColKiemTra;
    case Setting::Nhom:
        return FieldFormatView::ColNhom;
    case Setting::Stt:
        return FieldFormatView::ColSTT;
    }
    // Columns count from 1, so 0 stands for no column.
    return 0;
}

QString settingText(const FormatRow &row, Setting setting)
{
    switch (setting) {
    case Setting::ViewList:
        return flagText(row.viewList);
    case Setting::TuyenSinh:
        return flagText(row.tuyenSinh);
    case Setting::HocPhi:
        return flagText(row.hocPhi);
    case Setting::KiemTra:
        return flagText(row.kiemTra);
    case Setting::Nhom:
        return QString::number(row.nhom);
    case Setting::Stt:
        return QString::number(row.stt);
    }
    return {};
}

} // namespace

FieldFormatView::FieldFormatView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

void FieldFormatView::setupGrid(int rights, int numberColor)
{
    using namespace grid;
    SheetModel &grid = m_grid;
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setName(QStringLiteral("Grid"));
    grid.setRowCheckBoxes(true);
    grid.AddColumn(QStringLiteral("TenField"), s("Tên dữ liệu"), HeaderCentre, AlignLeft, -1, 150, true, {}, SortText,
                   ReadOnlyText);
    grid.AddColumn(QStringLiteral("TenGoi"), s("Tên thông tin"), HeaderCentre, AlignLeft, -1, 220, true, {}, SortText,
                   EditText, kTextMaxLength);
    grid.AddColumn(QStringLiteral("BoSung"), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 120, false, {}, SortText,
                   EditText, kTextMaxLength);
    grid.AddColumn(QStringLiteral("ViewList"), s("Hiện Danh sách hồ sơ"), HeaderCentre, AlignCentre, -1, 90, true, {},
                   SortText, EditCheck);
    grid.AddColumn(QStringLiteral("Tuyensinh"), s("Hiện Danh sách Tuyển sinh"), HeaderCentre, AlignCentre, -1, 120,
                   true, {}, SortText, EditCheck);
    grid.AddColumn(QStringLiteral("hocphi"), s("Hiện Danh sách Học phí"), HeaderCentre, AlignCentre, -1, 120, true, {},
                   SortText, EditCheck);
    grid.AddColumn(QStringLiteral("kiemtra"), s("Kiểm tra dữ liệu trống"), HeaderCentre, AlignCentre, -1, 120, true,
                   {}, SortText, EditCheck);
    grid.AddColumn(QStringLiteral("kieudulieu"), s("Kiểu dữ liệu "), HeaderCentre, AlignLeft, -1, 100, true, {},
                   SortText, ReadOnlyText);
    grid.AddColumn(QStringLiteral("Nhom"), s("Nhóm "), HeaderCentre, AlignRight, -1, 100, true, {}, SortNumeric,
                   EditNumber);
    grid.AddColumn(QStringLiteral("STT"), s("Sắp xếp"), HeaderCentre, AlignRight, -1, 100, true, {}, SortNumeric,
                   EditNumber);
    grid.setColumnBackColor(ColNhom, numberColor);
    grid.setColumnBackColor(ColSTT, numberColor);
    grid.setLayoutName(QStringLiteral("syformat"));
    // Editing and copying hang on separate rights: a user with Edit but without Print can change
    // cells but has copying switched off, and the other way round.
    grid.setEditable((rights & core::RightBit::Edit) != 0);
    grid.setEnableCopy((rights & core::RightBit::Print) != 0);
    grid.setRedraw(true);
}

void FieldFormatView::layRows(const QList<FormatRow> &rows, fieldmeta::Table table, bool updateMode, int groupColor)
{
    grid::SheetModel &grid = m_grid;
    const bool studentFlags = table == fieldmeta::Table::Students;
    grid::FillScope fill(grid);
    grid.Clear();
    grid.setHeaderHeight(70);
    for (const FormatRow &r : rows) {
        const int row = grid.AddRow(-1, r.tab);
        // The level is half of what rows() needs to tell the kinds apart, so it must come from
        // depthOf() here as it does there.
        grid.setCellLevel(row, 1, fieldmeta::depthOf(r.kind));
        grid.setCellText(row, ColTenField, r.name);
        grid.setCellText(row, ColTenGoi, r.caption);
        switch (r.kind) {
        case RowKind::Title: {
            QFont bold = grid.Font();
            bold.setBold(true);
            grid.setCellFont(row, ColTenGoi, bold);
            grid.setRowBackColor(row, kTitleColor);
            // This continue belongs to the row loop, not the switch: a title or group goes
            // straight on to the next row and gets no note or flags.
            continue;
        }
        case RowKind::Group:
            grid.setRowBackColor(row, groupColor);
            continue;
        case RowKind::Field:
            grid.setCellText(row, ColKieu, r.kindText);
            grid.setCellText(row, ColNhom, QString::number(r.nhom));
            grid.setCellText(row, ColSTT, QString::number(r.stt));
            break;
        // A detail field shows no data type, group or order, but still goes on to the note and
        // flags below.
        case RowKind::DetailField:
            break;
        }
        grid.setCellText(row, ColBoSung, r.note);
        grid.setCellText(row, ColViewList, flagText(r.viewList));
        // For a table other than Students, updateMode adds tuyenSinh alone, while hocPhi and
        // kiemTra stay unwritten. rows() reads whatever the cells hold, so it does not return the
        // values passed in for flags left out here.
        if (studentFlags || updateMode)
            grid.setCellText(row, ColTuyenSinh, flagText(r.tuyenSinh));
        if (studentFlags) {
            grid.setCellText(row, ColHocPhi, flagText(r.hocPhi));
            grid.setCellText(row, ColKiemTra, flagText(r.kiemTra));
        }
    }
}

QList<FormatRow> FieldFormatView::rows() const
{
    const grid::SheetModel &grid = m_grid;
    QList<FormatRow> out;
    out.reserve(grid.Rows());
    for (int row = 1; row <= grid.Rows(); ++row) {
        FormatRow r;
        r.tab = grid.RowKey(row);
        const int level = grid.CellLevel(row, 1);
        // An empty key means a title or a group, a filled one a field or a detail field, and the
        // level decides within each pair. Titles and groups must therefore be laid with an empty
        // tab; with one set they would come back as some kind of field.
        if (r.tab.isEmpty())
            r.kind = level == fieldmeta::depthOf(RowKind::Title) ? RowKind::Title : RowKind::Group;
        else
            r.kind = level == fieldmeta::depthOf(RowKind::Field) ? RowKind::Field : RowKind::DetailField;
        // A detail table's title row carries no key of its own but stands at the title's depth.
        r.name = grid.CellText(row, ColTenField);
        r.caption = grid.CellText(row, ColTenGoi);
        r.note = grid.CellText(row, ColBoSung);
        r.viewList = grid.CellValue(row, ColViewList) == 1;
        r.tuyenSinh = grid.CellValue(row, ColTuyenSinh) == 1;
        r.hocPhi = grid.CellValue(row, ColHocPhi) == 1;
        r.kiemTra = grid.CellValue(row, ColKiemTra) == 1;
        r.kindText = grid.CellText(row, ColKieu);
        r.nhom = int(grid.CellValue(row, ColNhom));
        r.stt = int(grid.CellValue(row, ColSTT));
        out << r;
    }
    return out;
}

std::optional<Setting> FieldFormatView::settingOf(int column)
{
    // Tries the settings until one maps to the column: 9 (ColNhom) gives Setting::Nhom, while 8
    // (ColKieu) matches none and gives nullopt.
    for (const Setting setting : {Setting::ViewList, Setting::TuyenSinh, Setting::HocPhi, Setting::KiemTra,
                                  Setting::Nhom, Setting::Stt}) {
        if (columnOf(setting) == column)
            return setting;
    }
    return std::nullopt;
}

void FieldFormatView::showSetting(const QList<FormatRow> &rows, int first, int count, Setting setting)
{
    const int column = columnOf(setting);
    // rows[i] belongs to grid row i + 1, so first 2 and count 3 rewrite grid rows 3 to 5. The list
    // must be in the grid's present order, and first must be 0 or more. A range past the end of
    // the list or the grid is cut short. The kind of row is not checked, so a title inside the
    // range would get a text too.
    for (int i = first; i < first + count && i < rows.size() && i < m_grid.Rows(); ++i)
        m_grid.setCellText(i + 1, column, settingText(rows.at(i), setting));
}

} // namespace records
