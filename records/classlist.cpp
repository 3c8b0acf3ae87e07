#include "records/classlist.h"

#include <QDate>
#include <QSet>

#include "core/activitylog.h"
#include "core/coderange.h"
#include "core/config.h"
#include "core/database.h"
#include "core/dateutil.h"
#include "core/lookups.h"
#include "core/rightbits.h"
#include "core/textcheck.h"
#include "fees/udeHocPhi.h"
#include "grid/sheetmodel.h"
#include "records/codemakers.h"
#include "core/fieldkind.h"
#include "records/studentrecords.h"

namespace records::classlist {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString flagText(const QVariant &value)
{
    return !value.isNull() && value.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

// A date cell as stored: NULL unless the text is a date.
QVariant cellDate(const QString &text)
{
    const QString normal = core::ChuanHoaNgay(text.trimmed());
    for (const char *format : {"d/M/yyyy", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(normal, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return QVariant(QMetaType(QMetaType::QDate));
}

QVariant keyOrNull(const QString &key)
{
    return key.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(key);
}

} // namespace

const QList<Schedule> &schedulePresets()
{
    static const QList<Schedule> list {
        {QString(), QStringLiteral(" ")},
        {QStringLiteral("10,2,4"), s("Sáng: 2,4,6")},
        {QStringLiteral("20,2,4"), s("Chiều: 2,4,6")},
        {QStringLiteral("30,2,4"), s("Tối: 2,4,6")},
        {QStringLiteral("11,3,5"), s("Sáng: 3,5,7")},
        {QStringLiteral("21,3,5"), s("Chiều: 3,5,7")},
        {QStringLiteral("31,3,5"), s("Tối: 3,5,7")},
    };
    return list;
}

QString scheduleText(const QString &key)
{
    if (key.isEmpty())
        return {};
    for (const Schedule &p : schedulePresets()) {
        if (p.key == key)
            return p.text;
    }
    return key;
}

QString layoutName(const QString &majorCode)
{
    return majorCode.left(1) + QStringLiteral("listlop");
}

bool isCourseMajor(const QString &majorCode)
{
    return majorCode.startsWith(QLatin1Char('2'));
}

void setupGrid(grid::SheetModel &grid, const QString &majorCode, int rights)
{
    using namespace grid;
    const bool course = isCourseMajor(majorCode);
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setTag(QStringLiteral("listlop"));
    grid.setName(QStringLiteral("Grid"));
    grid.setAutoNumber(true);
    grid.setEditable(true);
    struct Spec
    {
        const char *key;
        const char *caption;
        QLatin1String kind;
        int edit;
        int width;
        int align;
        int maxLength;
    };
    const Spec specs[] = {
        {"~tt", "TT", {}, ReadOnlyText, 30, AlignCentre, 0},
        {"malop", course ? "Mã khoá" : "Mã lớp", core::fieldkind::LongText, ReadOnlyText, 90, AlignLeft, 0},
        {"tenlop", course ? "Tên khoá" : "Tên lớp", core::fieldkind::LongText, EditText, 90, AlignLeft, 50},
        {"KT", "Kết thúc", core::fieldkind::YesNo, EditCheck, 90, AlignCentre, 0},
        {"mota", "Ghi chú", core::fieldkind::LongText, EditText, 90, AlignLeft, 255},
        {"PhongHoc", "Phòng học", QLatin1String("PH"), EditText, 90, AlignCentre, 255},  // rooms are typed
        {"GiaoVien", "Giáo viên CN ", QLatin1String("GV"), EditList, 150, AlignLeft, 255},
        {"ngaybd", "Ngày bắt đầu", {}, EditDate, 70, AlignCentre, 0},
        {"ngaykt", "Ngày kết thúc", {}, EditDate, 70, AlignCentre, 0},
        {"LichHoc", "Lịch học", core::fieldkind::LongText, EditList, 90, AlignLeft, 255},
        {"Khoa", "Khóa tổ chức", core::fieldkind::LongText, EditText, 90, AlignCentre, 50},
        {"namhoc", "Khóa học", core::fieldkind::LongText, EditText, 90, AlignCentre, 50},
        {"diadiemhoc", "Địa điểm học", {}, EditList, 70, AlignLeft, 0},
        {"ngayThi", "Ngày thi TN", {}, EditText, 70, AlignLeft, 0},
        {"DiaDiemTN", "Địa điểm thi TN", {}, EditText, 70, AlignLeft, 0},
        {"KhoaTN", "Khóa điểm tốt nghiệp", core::fieldkind::YesNo, EditCheck, 90, AlignCentre, 0},
        {"KhoaHoso", "Khóa hồ sơ", core::fieldkind::YesNo, EditCheck, 90, AlignLeft, 0},
        {"MauGiayBao", "Mẫu giấy báo", core::fieldkind::YesNo, EditList, 90, AlignLeft, 0},
        {"vWeb", "View web", core::fieldkind::YesNo, EditCheck, 90, AlignLeft, 0},
    };
    for (const Spec &c : specs) {
        const int col = grid.AddColumn(QString::fromLatin1(c.key), s(c.caption), HeaderCentre, c.align, -1, c.width,
                                       true, {}, SortText, c.edit, c.maxLength);
        grid.setColumnKind(col, QString(c.kind));
    }
    grid.setColumnUnique(ColMaLop, true);
    grid.setColumnBackColor(ColTT, kNumberColumnColor);
    grid.setHeaderHeight(32);
    grid.setEnableCopy((rights & core::RightBit::Print) != 0);
    grid.setLayoutName(layoutName(majorCode));
    grid.setRedraw(true);
}

core::Status loadClasses(core::Database &db, grid::SheetModel &grid, const QString &majorCode)
{
    auto rows = db.query(QStringLiteral("SELECT * FROM udeLop WHERE ")
                             + core::codeRangeSql(db.dialect(), u"malop", u"major") + QStringLiteral(" ORDER BY malop"),
                         core::codeRangeParams(u"major", majorCode));
    grid::FillScope fill(grid);
    grid.Clear();
    if (!rows.ok())
        return rows.error();
    core::Lookups lookups(db);
    const core::QueryResult &r = rows.value();
    auto text = [&r](int i, const char *column) { return r.text(i, QString::fromLatin1(column)); };
    for (int i = 0; i < r.size(); ++i) {
        const QString code = text(i, "malop");
        const int row = grid.AddRow(-1, code, r.value(i, QStringLiteral("ID")).toLongLong());
        grid.setCellText(row, ColMaLop, code);
        grid.setCellText(row, ColTenLop, text(i, "tenlop"));
        grid.setCellText(row, ColKetThuc, flagText(r.value(i, QStringLiteral("ketthuc"))));
        grid.setCellText(row, ColMoTa, text(i, "mota"));
        QString room = text(i, "Phong");
        if (room.isEmpty()) {
            qint16 seats = 0;
            room = lookups.GetPhongHoc(r.value(i, QStringLiteral("idPhong")).toInt(), seats);
        }
        grid.setCellText(row, ColPhong, room);
        const QString teacher = text(i, "magv");
        grid.setCellText(row, ColGiaoVien, teacher.isEmpty() ? QString() : lookups.GetHoTenGV(teacher));
        grid.setCellKey(row, ColGiaoVien, teacher);
        grid.setCellText(row, ColNgayBD, core::dateCellText(r.value(i, QStringLiteral("ngaybd"))));
        grid.setCellText(row, ColNgayKT, core::dateCellText(r.value(i, QStringLiteral("ngaykt"))));
        const QString schedule = text(i, "LichHoc");
        grid.setCellKey(row, ColLichHoc, schedule);
        grid.setCellText(row, ColLichHoc, scheduleText(schedule));
        grid.setCellText(row, ColKhoa, text(i, "Khoa"));
        grid.setCellText(row, ColNamHoc, text(i, "namHoc"));
        const QString place = text(i, "diadiemhoc");
        grid.setCellKey(row, ColDiaDiemHoc, place);
        grid.setCellText(row, ColDiaDiemHoc, place.isEmpty() ? QString() : lookups.GetTenTieuThuc(place));
        grid.setCellText(row, ColNgayThi, text(i, "ngayThi"));
        grid.setCellText(row, ColDiaDiemTN, text(i, "DiaDiemTN"));
        grid.setCellText(row, ColKhoaTN, flagText(r.value(i, QStringLiteral("KhoaTN"))));
        grid.setCellText(row, ColKhoaHoso, flagText(r.value(i, QStringLiteral("KhoaHoso"))));
        grid.setCellText(row, ColVWeb, flagText(r.value(i, QStringLiteral("vweb"))));
        const int notice = r.value(i, QStringLiteral("MauGiayBao")).toInt();
        if (notice > 0) {
            // The notice templates belong to the printing side; a missing table shows no name.
            auto name = core::DLookup(db, QStringLiteral("tenthe"), QStringLiteral("udeMauIn"),
                                      QStringLiteral("id = :id"), {{QStringLiteral(":id"), notice}});
            grid.setCellText(row, ColMauGiayBao, name.ok() ? name.value() : QString());
            grid.setCellKey(row, ColMauGiayBao, QString::number(notice));
        }
    }
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return {};
}

void applyFinishedFilter(grid::SheetModel &grid, bool hideFinished)
{
    for (int row = 1; row <= grid.Rows(); ++row)
        grid.setRowVisible(row, !hideFinished || grid.CellValue(row, ColKetThuc) == 0);
}

std::optional<CodeParts> TachMaLop(const QString &classCode)
{
    if (classCode.size() != kClassCodeLength)
        return std::nullopt;
    return CodeParts {classCode.mid(7, 1), QStringLiteral("20") + classCode.mid(5, 2)};
}

AddOutcome ThemLop(grid::SheetModel &grid, const QString &majorCode, const QString &yearText, const QString &letter)
{
    AddOutcome out;
    out.code = MaLopMoi(majorCode, yearText, letter);
    if (out.code.isEmpty()) {
        out.refusal = s("Chưa đủ thông tin để xác lập mã lớp");
        return out;
    }
    for (int row = 1; row <= grid.Rows(); ++row) {
        if (grid.CellText(row, ColMaLop).compare(out.code, Qt::CaseInsensitive) == 0) {
            grid.setCellSelected(row, ColMaLop, true);
            out.existingRow = row;
            out.refusal = s("Mã lớp này đã có");
            return out;
        }
    }
    out.row = grid.AddRow();
    grid.setCellText(out.row, ColMaLop, out.code);
    return out;
}

// The typed texts of the rows to be written: no control characters (line breaks only in the note), a code
// that fits udeLop.malop.
core::Status checkTypedTexts(const grid::SheetModel &grid)
{
    struct Checked
    {
        int column;
        int maxLength;
        bool multiLine;
    };
    const Checked checked[] = {{ColMaLop, 10, false}, {ColTenLop, 0, false},  {ColMoTa, 0, true},
                               {ColPhong, 0, false},  {ColKhoa, 0, false},    {ColNamHoc, 0, false},
                               {ColNgayThi, 0, false}, {ColDiaDiemTN, 0, false}};
    for (int row = 1; row <= grid.Rows(); ++row) {
        if (grid.CellText(row, ColMaLop).isEmpty())
            continue;
        for (const Checked &c : checked) {
            const core::TextField field {grid.ColumnHeader(c.column).trimmed(), c.maxLength, c.multiLine};
            if (core::Status st = core::CheckInputText(grid.CellText(row, c.column), field, row); !st.ok())
                return st;
        }
    }
    return {};
}

core::Result<QList<SavedClass>> SaveLopList(core::Database &db, const grid::SheetModel &grid, const QString &majorCode)
{
    if (core::Status st = checkTypedTexts(grid); !st.ok())
        return st.error();
    auto existing = db.query(QStringLiteral("SELECT malop FROM udeLop WHERE ")
                                 + core::codeRangeSql(db.dialect(), u"malop", u"major"),
                             core::codeRangeParams(u"major", majorCode));
    if (!existing.ok())
        return existing.error();
    QSet<QString> stored;
    for (int i = 0; i < existing.value().size(); ++i)
        stored.insert(existing.value().text(i, QStringLiteral("malop")));

    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    QList<SavedClass> saved;
    for (int row = 1; row <= grid.Rows(); ++row) {
        const QString code = grid.CellText(row, ColMaLop);
        if (code.isEmpty())
            continue;
        const int notice = grid.CellKey(row, ColMauGiayBao).toInt();
        const core::Params values {
            {QStringLiteral(":malop"), code},
            {QStringLiteral(":tenlop"), grid.CellText(row, ColTenLop)},
            {QStringLiteral(":ketthuc"), int(grid.CellValue(row, ColKetThuc))},
            {QStringLiteral(":mota"), grid.CellText(row, ColMoTa)},
            {QStringLiteral(":Phong"), grid.CellText(row, ColPhong)},
            {QStringLiteral(":magv"), keyOrNull(grid.CellKey(row, ColGiaoVien))},
            {QStringLiteral(":ngaybd"), cellDate(grid.CellText(row, ColNgayBD))},
            {QStringLiteral(":ngaykt"), cellDate(grid.CellText(row, ColNgayKT))},
            {QStringLiteral(":LichHoc"), grid.CellKey(row, ColLichHoc)},
            {QStringLiteral(":Khoa"), grid.CellText(row, ColKhoa)},
            {QStringLiteral(":namHoc"), grid.CellText(row, ColNamHoc)},
            {QStringLiteral(":diadiemhoc"), grid.CellKey(row, ColDiaDiemHoc)},
            {QStringLiteral(":ngayThi"), grid.CellText(row, ColNgayThi)},
            {QStringLiteral(":DiaDiemTN"), grid.CellText(row, ColDiaDiemTN)},
            {QStringLiteral(":KhoaTN"), int(grid.CellValue(row, ColKhoaTN))},
            {QStringLiteral(":KhoaHoso"), int(grid.CellValue(row, ColKhoaHoso))},
            {QStringLiteral(":MauGiayBao"), notice > 0 ? QVariant(notice) : QVariant(QMetaType(QMetaType::Int))},
            {QStringLiteral(":vweb"), int(grid.CellValue(row, ColVWeb))},
        };
        const bool added = !stored.contains(code);
        const QString sql = added
            ? QStringLiteral("INSERT INTO udeLop (malop, tenlop, ketthuc, mota, Phong, magv, ngaybd, ngaykt, LichHoc, "
                             "Khoa, namHoc, diadiemhoc, ngayThi, DiaDiemTN, KhoaTN, KhoaHoso, MauGiayBao, vweb) VALUES "
                             "(:malop, :tenlop, :ketthuc, :mota, :Phong, :magv, :ngaybd, :ngaykt, :LichHoc, :Khoa, "
                             ":namHoc, :diadiemhoc, :ngayThi, :DiaDiemTN, :KhoaTN, :KhoaHoso, :MauGiayBao, :vweb)")
            : QStringLiteral("UPDATE udeLop SET tenlop = :tenlop, ketthuc = :ketthuc, mota = :mota, Phong = :Phong, "
                             "magv = :magv, ngaybd = :ngaybd, ngaykt = :ngaykt, LichHoc = :LichHoc, Khoa = :Khoa, "
                             "namHoc = :namHoc, diadiemhoc = :diadiemhoc, ngayThi = :ngayThi, DiaDiemTN = :DiaDiemTN, "
                             "KhoaTN = :KhoaTN, KhoaHoso = :KhoaHoso, MauGiayBao = :MauGiayBao, vweb = :vweb "
                             "WHERE malop = :malop");
        if (auto done = db.exec(sql, values); !done.ok())
            return done.error();
        // Only records whose label differs are written, each counting the write.
        auto intake = db.exec(QStringLiteral("UPDATE udeHosoSV SET Khoa = :khoa, rowver = rowver + 1 WHERE ")
                                  + core::codeRangeSql(db.dialect(), u"MaHS", u"malop")
                                  + QStringLiteral(" AND (Khoa IS NULL OR Khoa <> :khoa)"),
                              core::withCodeRange({{QStringLiteral(":khoa"), grid.CellText(row, ColKhoa)}},
                                                  u"malop", code));
        if (!intake.ok())
            return intake.error();
        stored.insert(code);
        saved << SavedClass {code, grid.CellText(row, ColTenLop), grid.CellValue(row, ColKetThuc) == 1, added};
    }
    db.noteChange(core::ChangeKind::Class);
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    return saved;
}

core::Result<DeleteOutcome> XoaLop(core::Database &db, core::ActivityLog *log, const QString &caption,
                          const QString &deleteCaption, const QString &classCode, const QString &className)
{
    auto writeLog = [log](const QString &text) {
        if (log)
            (void)log->GhiGiamSat(text);
    };
    const QString tail = classCode + QLatin1Char('-') + className;
    auto students = db.query(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ")
                                 + core::codeRangeSql(db.dialect(), u"MaHS", u"code") + QStringLiteral(" ORDER BY stt"),
                             core::codeRangeParams(u"code", classCode));
    if (!students.ok())
        return students.error();
    StudentRecords records(db, log);
    QStringList codes;
    for (int i = 0; i < students.value().size(); ++i) {
        const QString mahs = students.value().text(i, QStringLiteral("MaHS"));
        auto used = records.hasFinancialRecords(mahs);
        if (!used.ok())
            return used.error();
        if (used.value()) {
            writeLog(caption + s(" -> Danh sách lớp -> Xoá lớp không thành công - ") + tail);
            return DeleteOutcome {false, StudentRecords::refusalText(fees::udeHocPhi(db, QString()).GetHoTenSV(mahs))};
        }
        codes << mahs;
    }
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    for (const QString &mahs : std::as_const(codes)) {
        if (core::Status st = records.deleteStudentRows(mahs); !st.ok())
            return st.error();
    }
    if (auto done = db.exec(QStringLiteral("DELETE FROM udeLop WHERE malop = :code"), {{QStringLiteral(":code"), classCode}});
        !done.ok())
        return done.error();
    // The log lines go with the delete: one that cannot be written undoes it.
    if (log) {
        QStringList lines {caption + s(" -> Danh sách lớp -> ") + deleteCaption + QStringLiteral(" - ") + tail};
        for (const QString &mahs : std::as_const(codes))
            lines << QStringLiteral("Xóa hồ sơ học viên: ") + mahs;
        for (const QString &line : std::as_const(lines)) {
            if (core::Status st = log->GhiGiamSat(line); !st.ok())
                return st.error();
        }
    }
    db.noteChange(core::ChangeKind::Class);
    if (!codes.isEmpty())
        db.noteChange(core::ChangeKind::Student);
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    return DeleteOutcome {true, {}};
}

} // namespace records::classlist
