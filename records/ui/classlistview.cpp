/*
 * Turns class records into grid rows and back, and hides finished classes on request. setupGrid
 * has to run first, because the other methods address cells through the Column enum, which follows
 * its column order. In look-up cells the text shows a name and the cell key carries the code, so
 * the code survives the trip through show and rows. The filter only hides rows: rows and codes
 * still return the hidden ones.
 */
#include "records/ui/classlistview.h"

#include "core/fieldkind.h"
#include "core/rightbits.h"
#include "grid/sheetmodel.h"
#include "records/classlist.h"

namespace records::classlist {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString dateText(const QDate &day)
{
    // 5 March 2024 becomes 05/03/2024, and a missing date becomes empty text instead of an invalid
    // one.
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

void ClassListView::setupGrid(const QString &majorCode, int rights)
{
    using namespace grid;
    SheetModel &grid = m_grid;
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setTag(QStringLiteral("listlop"));
    grid.setName(QStringLiteral("Grid"));
    grid.setAutoNumber(true);
    grid.setEditable(true);
    struct Spec
    {
        const char *key;
        QString caption;
        QLatin1String kind;
        int edit;
        int width;
        int align;
        int maxLength;
    };
    // The entries stand in the order of the Column enum, which counts from 1: malop is the second
    // entry and ColMaLop is 2. Moving an entry without the enum would make show and rows use the
    // wrong cells. The fields are key, caption, kind, edit type, width, alignment and maximum
    // length.
    const Spec specs[] = {
        {"~tt", s("TT"), {}, ReadOnlyText, 30, AlignCentre, 0},
        {"malop", codeCaption(majorCode), core::fieldkind::LongText, ReadOnlyText, 90, AlignLeft, 0},
        {"tenlop", nameCaption(majorCode), core::fieldkind::LongText, EditText, 90, AlignLeft, 50},
        {"KT", s("Kết thúc"), core::fieldkind::YesNo, EditCheck, 90, AlignCentre, 0},
        {"mota", s("Ghi chú"), core::fieldkind::LongText, EditText, 90, AlignLeft, 255},
        {"PhongHoc", s("Phòng học"), QLatin1String("PH"), EditText, 90, AlignCentre, 255},  // rooms are typed
        {"GiaoVien", s("Giáo viên CN "), QLatin1String("GV"), EditList, 150, AlignLeft, 255},
        {"ngaybd", s("Ngày bắt đầu"), {}, EditDate, 70, AlignCentre, 0},
        {"ngaykt", s("Ngày kết thúc"), {}, EditDate, 70, AlignCentre, 0},
        {"LichHoc", s("Lịch học"), core::fieldkind::LongText, EditList, 90, AlignLeft, 255},
        {"Khoa", s("Khóa tổ chức"), core::fieldkind::LongText, EditText, 90, AlignCentre, 50},
        {"namhoc", s("Khóa học"), core::fieldkind::LongText, EditText, 90, AlignCentre, 50},
        {"diadiemhoc", s("Địa điểm học"), {}, EditList, 70, AlignLeft, 0},
        {"ngayThi", s("Ngày thi TN"), {}, EditText, 70, AlignLeft, 0},
        {"DiaDiemTN", s("Địa điểm thi TN"), {}, EditText, 70, AlignLeft, 0},
        {"KhoaTN", s("Khóa điểm tốt nghiệp"), core::fieldkind::YesNo, EditCheck, 90, AlignCentre, 0},
        {"KhoaHoso", s("Khóa hồ sơ"), core::fieldkind::YesNo, EditCheck, 90, AlignLeft, 0},
        {"MauGiayBao", s("Mẫu giấy báo"), core::fieldkind::YesNo, EditList, 90, AlignLeft, 0},
        {"vWeb", s("View web"), core::fieldkind::YesNo, EditCheck, 90, AlignLeft, 0},
    };
    for (const Spec &c : specs) {
        const int col = grid.AddColumn(QString::fromLatin1(c.key), c.caption, HeaderCentre, c.align, -1, c.width,
                                       true, {}, SortText, c.edit, c.maxLength);
        grid.setColumnKind(col, QString(c.kind));
    }
    // The code column is read-only, so its text comes from show and addClass and not from typing.
    grid.setColumnUnique(ColMaLop, true);
    grid.setColumnBackColor(ColTT, kNumberColumnColor);
    grid.setHeaderHeight(32);
    // rights is a set of bits; only the Print bit counts here, whatever else is set.
    grid.setEnableCopy((rights & core::RightBit::Print) != 0);
    grid.setLayoutName(layoutName(majorCode));
    grid.setRedraw(true);
}

void ClassListView::show(const QList<ClassRow> &classes)
{
    grid::SheetModel &grid = m_grid;
    grid::FillScope fill(grid);
    grid.Clear();
    for (const ClassRow &c : classes) {
        // The row key is the class code and the row data its record ID, which rows reads back.
        const int row = grid.AddRow(-1, c.code, c.id);
        grid.setCellText(row, ColMaLop, c.code);
        grid.setCellText(row, ColTenLop, c.name);
        grid.setCellText(row, ColKetThuc, flagText(c.finished));
        grid.setCellText(row, ColMoTa, c.note);
        grid.setCellText(row, ColPhong, c.room);
        grid.setCellText(row, ColGiaoVien, c.teacherName);
        grid.setCellKey(row, ColGiaoVien, c.teacher);
        grid.setCellText(row, ColNgayBD, dateText(c.startDate));
        grid.setCellText(row, ColNgayKT, dateText(c.endDate));
        // The key holds the schedule as stored and the text is derived from it by scheduleText.
        // rows reads only the key, so an edit has to set the key to have an effect.
        grid.setCellKey(row, ColLichHoc, c.schedule);
        grid.setCellText(row, ColLichHoc, scheduleText(c.schedule));
        grid.setCellText(row, ColKhoa, c.intake);
        grid.setCellText(row, ColNamHoc, c.years);
        grid.setCellKey(row, ColDiaDiemHoc, c.place);
        grid.setCellText(row, ColDiaDiemHoc, c.placeName);
        grid.setCellText(row, ColNgayThi, c.examDate);
        grid.setCellText(row, ColDiaDiemTN, c.examPlace);
        grid.setCellText(row, ColKhoaTN, flagText(c.graduationLocked));
        grid.setCellText(row, ColKhoaHoso, flagText(c.recordsLocked));
        grid.setCellText(row, ColVWeb, flagText(c.web));
        // Without a notice both text and key stay unset, and rows then reads the notice as 0.
        if (c.notice > 0) {
            grid.setCellText(row, ColMauGiayBao, c.noticeName);
            grid.setCellKey(row, ColMauGiayBao, QString::number(c.notice));
        }
    }
}

QList<ClassRow> ClassListView::rows() const
{
    const grid::SheetModel &grid = m_grid;
    QList<ClassRow> out;
    for (int row = 1; row <= grid.Rows(); ++row) {
        ClassRow c;
        c.id = grid.RowData(row);
        c.code = grid.CellText(row, ColMaLop);
        c.name = grid.CellText(row, ColTenLop);
        // Flags are read as numbers: show writes "1" or "0", and a value other than 0 counts as
        // set.
        c.finished = grid.CellValue(row, ColKetThuc) != 0;
        c.note = grid.CellText(row, ColMoTa);
        c.room = grid.CellText(row, ColPhong);
        // Code and name are read separately, from the key and from the text. Changing only the
        // shown name would leave the old teacher code in the record.
        c.teacher = grid.CellKey(row, ColGiaoVien);
        c.teacherName = grid.CellText(row, ColGiaoVien);
        // The start and end dates are parsed from the cell's text, while the exam date further
        // down stays free text and is taken over unchecked.
        c.startDate = typedDate(grid.CellText(row, ColNgayBD));
        c.endDate = typedDate(grid.CellText(row, ColNgayKT));
        c.schedule = grid.CellKey(row, ColLichHoc);
        c.intake = grid.CellText(row, ColKhoa);
        c.years = grid.CellText(row, ColNamHoc);
        c.place = grid.CellKey(row, ColDiaDiemHoc);
        c.placeName = grid.CellText(row, ColDiaDiemHoc);
        c.examDate = grid.CellText(row, ColNgayThi);
        c.examPlace = grid.CellText(row, ColDiaDiemTN);
        c.graduationLocked = grid.CellValue(row, ColKhoaTN) != 0;
        c.recordsLocked = grid.CellValue(row, ColKhoaHoso) != 0;
        // An unset key or one that is not a number gives 0, and a negative number is raised to 0,
        // so 0 stands for no notice.
        c.notice = qMax(0, grid.CellKey(row, ColMauGiayBao).toInt());
        c.noticeName = grid.CellText(row, ColMauGiayBao);
        c.web = grid.CellValue(row, ColVWeb) != 0;
        out.append(c);
    }
    return out;
}

int ClassListView::addClass(const QString &code)
{
    // The new row gets its code as cell text only, without the row key and record ID that show
    // sets. codes and rows still find the code, because they read the cell.
    const int row = m_grid.AddRow();
    m_grid.setCellText(row, ColMaLop, code);
    return row;
}

void ClassListView::applyFinishedFilter(bool hideFinished)
{
    // Sets the visibility of each row afresh, so a call with false brings hidden rows back. show
    // and addClass do not apply the filter; that is left to the caller.
    for (int row = 1; row <= m_grid.Rows(); ++row)
        m_grid.setRowVisible(row, !hideFinished || m_grid.CellValue(row, ColKetThuc) == 0);
}

QStringList ClassListView::codes() const
{
    QStringList out;
    for (int row = 1; row <= m_grid.Rows(); ++row)
        out << m_grid.CellText(row, ColMaLop);
    return out;
}

} // namespace records::classlist
