/*
 * Loads, checks, saves and deletes the classes of a major in udeLop, together with the student
 * records that depend on them. ThemLop works out a code for the list in the window; the row
 * reaches the table when SaveLopList is given it. Class codes form the start of student codes,
 * which is how a save passes the intake label on to the students and how XoaLop finds whom to
 * delete. Saving and deleting run their checks first and then do their writes in one transaction,
 * so a failure part of the way leaves the tables as they were.
 */
#include "records/classlist.h"

#include <QDate>
#include <QSet>

#include "core/activitylog.h"
#include "core/coderange.h"
#include "core/config.h"
#include "core/database.h"
#include "core/dateutil.h"
#include "core/lookups.h"
#include "core/textcheck.h"
#include "fees/udeHocPhi.h"
#include "records/codemakers.h"
#include "core/fieldkind.h"
#include "records/studentrecords.h"

namespace records::classlist {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Goes through toInt, so NULL and text that is no number are false.
bool flag(const QVariant &value)
{
    return !value.isNull() && value.toInt() != 0;
}

// The fallback covers a value that toDate cannot convert, such as text with a time behind the day:
// the first ten characters of "2023-09-05 00:00:00" give 5 September 2023. A value that fits
// neither way comes back as an invalid date.
QDate storedDate(const QVariant &value)
{
    const QDate day = value.toDate();
    return day.isValid() ? day : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// The null keeps its type, so it is bound as a date without a value. An invalid day therefore
// clears the column.
QVariant dateOrNull(const QDate &day)
{
    return day.isValid() ? QVariant(day) : QVariant(QMetaType(QMetaType::QDate));
}

// An empty string would be stored as a key that names nobody; NULL says that there is none.
QVariant keyOrNull(const QString &key)
{
    return key.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(key);
}

} // namespace

// In the six filled keys the first digit goes with the session, and the numbers after it are two
// less than the days in the text. "10,2,4" splits into 1 and 0,2,4 beside "Sáng: 2,4,6", and
// "21,3,5" into 2 and 1,3,5 beside "Chiều: 3,5,7". The blank first entry stands for no schedule.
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

// The empty key is caught first, so it gives an empty text and not the single space of the blank
// preset. A key outside the presets is shown as stored, so the user still sees that something is
// set.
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

// The first character of the major picks the layout: a major starting with 2 gives "2listlop". An
// empty major gives plain "listlop".
QString layoutName(const QString &majorCode)
{
    return majorCode.left(1) + QStringLiteral("listlop");
}

bool isCourseMajor(const QString &majorCode)
{
    return majorCode.startsWith(QLatin1Char('2'));
}

QString codeCaption(const QString &majorCode)
{
    return isCourseMajor(majorCode) ? s("Mã khoá") : s("Mã lớp");
}

QString nameCaption(const QString &majorCode)
{
    return isCourseMajor(majorCode) ? s("Tên khoá") : s("Tên lớp");
}

// Text that fits neither format after normalising gives an invalid date, which dateOrNull turns
// into NULL on saving. A caller that wants to report a typing error has to test the result before
// it stores it.
QDate typedDate(const QString &text)
{
    const QString normal = core::ChuanHoaNgay(text.trimmed());
    for (const char *format : {"d/M/yyyy", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(normal, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

core::Result<QList<ClassRow>> loadClasses(core::Database &db, const QString &majorCode)
{
    auto rows = db.query(QStringLiteral("SELECT * FROM udeLop WHERE ")
                             + core::codeRangeSql(db.dialect(), u"malop", u"major") + QStringLiteral(" ORDER BY malop"),
                         core::codeRangeParams(u"major", majorCode));
    if (!rows.ok())
        return rows.error();
    core::Lookups lookups(db);
    const core::QueryResult &r = rows.value();
    auto text = [&r](int i, const char *column) { return r.text(i, QString::fromLatin1(column)); };
    QList<ClassRow> out;
    for (int i = 0; i < r.size(); ++i) {
        ClassRow c;
        c.id = r.value(i, QStringLiteral("ID")).toLongLong();
        c.code = text(i, "malop");
        c.name = text(i, "tenlop");
        c.finished = flag(r.value(i, QStringLiteral("ketthuc")));
        c.note = text(i, "mota");
        c.room = text(i, "Phong");
        // The text in Phong wins, and idPhong is consulted only when it is empty. SaveLopList
        // writes the room to Phong, so a looked-up name becomes stored text once the row is saved.
        // The seat count is required by the call and not used.
        if (c.room.isEmpty()) {
            qint16 seats = 0;
            c.room = lookups.GetPhongHoc(r.value(i, QStringLiteral("idPhong")).toInt(), seats);
        }
        c.teacher = text(i, "magv");
        if (!c.teacher.isEmpty())
            c.teacherName = lookups.GetHoTenGV(c.teacher);
        c.startDate = storedDate(r.value(i, QStringLiteral("ngaybd")));
        c.endDate = storedDate(r.value(i, QStringLiteral("ngaykt")));
        c.schedule = text(i, "LichHoc");
        c.intake = text(i, "Khoa");
        c.years = text(i, "namHoc");
        c.place = text(i, "diadiemhoc");
        if (!c.place.isEmpty())
            c.placeName = lookups.GetTenTieuThuc(c.place);
        c.examDate = text(i, "ngayThi");
        c.examPlace = text(i, "DiaDiemTN");
        c.graduationLocked = flag(r.value(i, QStringLiteral("KhoaTN")));
        c.recordsLocked = flag(r.value(i, QStringLiteral("KhoaHoso")));
        c.web = flag(r.value(i, QStringLiteral("vweb")));
        const int notice = r.value(i, QStringLiteral("MauGiayBao")).toInt();
        // NULL and 0 both read as no template, which matches SaveLopList: it writes NULL for a
        // number that is not above 0.
        if (notice > 0) {
            c.notice = notice;
            // The notice templates belong to the printing side; a missing table shows no name.
            auto name = core::DLookup(db, QStringLiteral("tenthe"), QStringLiteral("udeMauIn"),
                                      QStringLiteral("id = :id"), {{QStringLiteral(":id"), notice}});
            c.noticeName = name.ok() ? name.value() : QString();
        }
        out.append(c);
    }
    // The lookups return plain names without a status, so a failure in one of the rows is noticed
    // here and turns the whole load into an error.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return out;
}

// Positions count from 0: with 23 at 5 and 6 and B at 7, the parts are "B" and "2023". The length
// is tested first because mid returns less, without complaint, on a shorter text. The fixed "20"
// limits the years to 2000 to 2099.
std::optional<CodeParts> TachMaLop(const QString &classCode)
{
    if (classCode.size() != kClassCodeLength)
        return std::nullopt;
    return CodeParts {classCode.mid(7, 1), QStringLiteral("20") + classCode.mid(5, 2)};
}

// Compares with the codes passed in and not with the database, so rows added to the list but not
// yet saved count as well.
AddOutcome ThemLop(const QStringList &codes, const QString &majorCode, const QString &yearText, const QString &letter)
{
    AddOutcome out;
    out.code = MaLopMoi(majorCode, yearText, letter);
    if (out.code.isEmpty()) {
        out.refusal = s("Chưa đủ thông tin để xác lập mã lớp");
        return out;
    }
    for (int i = 0; i < codes.size(); ++i) {
        // Case is ignored, so a code differing only in case is a duplicate. The outcome then
        // carries the code beside the refusal, and existingRow counts from 1, which leaves other
        // values free to mean no such row.
        if (codes.at(i).compare(out.code, Qt::CaseInsensitive) == 0) {
            out.existingRow = i + 1;
            out.refusal = s("Mã lớp này đã có");
            return out;
        }
    }
    return out;
}

// The typed texts of the rows to be written: no control characters (line breaks only in the note), a code
// that fits udeLop.malop.
core::Status checkTypedTexts(const QList<ClassRow> &rows, const QString &majorCode)
{
    // The pointer to member ties a text of the row to its caption and limits, so one loop can
    // check them and a further typed field needs just one more entry in the table.
    struct Checked
    {
        QString ClassRow::*field;
        QString caption;
        int maxLength;
        bool multiLine;
    };
    const Checked checked[] = {{&ClassRow::code, codeCaption(majorCode), 10, false},
                               {&ClassRow::name, nameCaption(majorCode), 0, false},
                               {&ClassRow::note, s("Ghi chú"), 0, true},
                               {&ClassRow::room, s("Phòng học"), 0, false},
                               {&ClassRow::intake, s("Khóa tổ chức"), 0, false},
                               {&ClassRow::years, s("Khóa học"), 0, false},
                               {&ClassRow::examDate, s("Ngày thi TN"), 0, false},
                               {&ClassRow::examPlace, s("Địa điểm thi TN"), 0, false}};
    for (int i = 0; i < rows.size(); ++i) {
        const ClassRow &row = rows.at(i);
        // SaveLopList skips rows without a code too, so their texts need no check. They still
        // count, which keeps the reported row number equal to the place in the list.
        if (row.code.isEmpty())
            continue;
        for (const Checked &c : checked) {
            const core::TextField field {c.caption, c.maxLength, c.multiLine};
            if (core::Status st = core::CheckInputText(row.*(c.field), field, i + 1); !st.ok())
                return st;
        }
    }
    return {};
}

core::Result<QList<SavedClass>> SaveLopList(core::Database &db, const QList<ClassRow> &rows, const QString &majorCode)
{
    if (core::Status st = checkTypedTexts(rows, majorCode); !st.ok())
        return st.error();
    auto existing = db.query(QStringLiteral("SELECT malop FROM udeLop WHERE ")
                                 + core::codeRangeSql(db.dialect(), u"malop", u"major"),
                             core::codeRangeParams(u"major", majorCode));
    if (!existing.ok())
        return existing.error();
    // Decides for each row between insert and update. The comparison is exact, so a code has to
    // come back in the case in which it is stored.
    QSet<QString> stored;
    for (int i = 0; i < existing.value().size(); ++i)
        stored.insert(existing.value().text(i, QStringLiteral("malop")));

    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    QList<SavedClass> saved;
    for (const ClassRow &c : rows) {
        const QString &code = c.code;
        if (code.isEmpty())
            continue;
        // One set of values serves both statements, so a placeholder renamed in one has to be
        // renamed in the other and here. In the update, :malop is used just to find the row.
        const core::Params values {
            {QStringLiteral(":malop"), code},
            {QStringLiteral(":tenlop"), c.name},
            {QStringLiteral(":ketthuc"), c.finished ? 1 : 0},
            {QStringLiteral(":mota"), c.note},
            {QStringLiteral(":Phong"), c.room},
            {QStringLiteral(":magv"), keyOrNull(c.teacher)},
            {QStringLiteral(":ngaybd"), dateOrNull(c.startDate)},
            {QStringLiteral(":ngaykt"), dateOrNull(c.endDate)},
            {QStringLiteral(":LichHoc"), c.schedule},
            {QStringLiteral(":Khoa"), c.intake},
            {QStringLiteral(":namHoc"), c.years},
            {QStringLiteral(":diadiemhoc"), c.place},
            {QStringLiteral(":ngayThi"), c.examDate},
            {QStringLiteral(":DiaDiemTN"), c.examPlace},
            {QStringLiteral(":KhoaTN"), c.graduationLocked ? 1 : 0},
            {QStringLiteral(":KhoaHoso"), c.recordsLocked ? 1 : 0},
            {QStringLiteral(":MauGiayBao"), c.notice > 0 ? QVariant(c.notice) : QVariant(QMetaType(QMetaType::Int))},
            {QStringLiteral(":vweb"), c.web ? 1 : 0},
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
                              core::withCodeRange({{QStringLiteral(":khoa"), c.intake}},
                                                  u"malop", code));
        if (!intake.ok())
            return intake.error();
        // A second row with the same code in this list then becomes an update and not another
        // insert.
        stored.insert(code);
        saved << SavedClass {code, c.name, c.finished, added};
    }
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    return saved;
}

// The students are tested before the transaction opens, and a single one with financial records
// keeps the whole class. That case comes back as an outcome with false and a text to show; the
// error result is left for failures of the database or of the log.
core::Result<DeleteOutcome> XoaLop(core::Database &db, core::ActivityLog *log, const QString &caption,
                          const QString &deleteCaption, const QString &classCode, const QString &className)
{
    // Serves the refusal line. Nothing has been deleted at that point, so a failed log write is
    // ignored, unlike the lines written inside the transaction below.
    auto writeLog = [log](const QString &text) {
        if (log)
            (void)log->GhiGiamSat(text);
    };
    const QString tail = classCode + QLatin1Char('-') + className;
    // The order by stt decides which student the refusal names when several have financial
    // records, since the loop stops at the first.
    auto students = db.query(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ")
                                 + core::codeRangeSql(db.dialect(), u"MaHS", u"code") + QStringLiteral(" ORDER BY stt"),
                             core::codeRangeParams(u"code", classCode));
    if (!students.ok())
        return students.error();
    // Built on the same db as tx, so the student deletes further down belong to that transaction.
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
    // Works from the list gathered above, so the students deleted are the ones that were tested.
    // Leaving on an error keeps tx uncommitted, and the students handled before it remain.
    for (const QString &mahs : std::as_const(codes)) {
        if (core::Status st = records.deleteStudentRows(mahs); !st.ok())
            return st.error();
    }
    if (auto done = db.exec(QStringLiteral("DELETE FROM udeLop WHERE malop = :code"), {{QStringLiteral(":code"), classCode}});
        !done.ok())
        return done.error();
    // The log lines go with the delete: one that cannot be written undoes it.
    if (log) {
        // One line for the class and one for each student, so a class of three gives four lines.
        // The names are put together before writing, with the class first.
        QStringList lines {caption + s(" -> Danh sách lớp -> ") + deleteCaption + QStringLiteral(" - ") + tail};
        for (const QString &mahs : std::as_const(codes))
            lines << QStringLiteral("Xóa hồ sơ học viên: ") + mahs;
        for (const QString &line : std::as_const(lines)) {
            if (core::Status st = log->GhiGiamSat(line); !st.ok())
                return st.error();
        }
    }
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    return DeleteOutcome {true, {}};
}

} // namespace records::classlist
