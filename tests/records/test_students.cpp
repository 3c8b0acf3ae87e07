/*
 * Tests deleting students, changing a student's code and moving a basket of students into a class,
 * with the rows that other tables hold under the code. The fixture fills those tables, reads row
 * stamps and counts rows per table, so a test can compare the state before and after a call. A
 * delete needs the stamp read earlier and is refused if the row has changed since. Moves give
 * students new codes, which must reach the related tables together. Outcomes come back as results,
 * refusals and notices, and several tests check that no message was shown directly.
 */
#include <set>

#include <QDateTime>
#include <QMap>

#include "core/clock.h"

#include "core/activitylog.h"
#include "core/database.h"
#include "core/rowguard.h"
#include "records/codemakers.h"
#include "records/loadedrows.h"
#include "records/studentrecords.h"
#include "tests/records/recordstest.h"

using namespace records_test;
using records::StudentRecords;
namespace school = testing_support::school;

namespace {

// The student most tests act on; the expected messages give the name Trần Văn Bình for this code.
const QString kSecond = school::classRunning + QStringLiteral("02");

} // namespace

// Holds the activity log that the tests pass to StudentRecords, plus helpers to plant and count a
// student's rows.
class StudentRecordsTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the log is built on db().
        RecordsTest::SetUp();
        log = std::make_unique<core::ActivityLog>(db());
        log->setAccount(QStringLiteral("ADMIN"));
    }
    // One row of the student in every table that holds a student code.
    void addEverywhere(const QString &code)
    {
        insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), code}, {QStringLiteral("dot"), 9},
                                             {QStringLiteral("nam"), 2024}, {QStringLiteral("sotien"), 100}});
        insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("MaHS"), code}, {QStringLiteral("khoan"), QStringLiteral("TO01")},
                                                {QStringLiteral("dot"), 9}, {QStringLiteral("nam"), 2024}});
        // Adds the rows that a delete takes along. The other rows planted here are in the tables
        // that block a delete, so a student prepared by this helper can be renamed but not
        // deleted.
        addOwnRows(code);
        insert(QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("MaKh"), code}, {QStringLiteral("loai"), 3}});
        insert(QStringLiteral("kvCT_NhapXuat"), {{QStringLiteral("MaKh"), code}, {QStringLiteral("mavt"), QStringLiteral("VU01")}});
        insert(QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("maKH"), code}, {QStringLiteral("Khoan"), QStringLiteral("TH01")}});
    }
    // Rows that belong to the student alone and go with the record on a delete. None of them
    // counts as a financial record, so a student with just these can still be deleted.
    void addOwnRows(const QString &code)
    {
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), code}, {QStringLiteral("Thang"), 9},
                                                  {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("TO01")},
                                                  {QStringLiteral("SoTien"), 100}});
        // These two tables have the same columns, so one row layout serves both.
        for (const char *table : {"kivThueXeThang", "kivDongPhucThang"})
            insert(QString::fromLatin1(table), {{QStringLiteral("MaHS"), code}, {QStringLiteral("Thang"), 9},
                                                {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("VU01")},
                                                {QStringLiteral("SoLuong"), 1}});
        insert(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), code}, {QStringLiteral("HocKy"), 1},
                                               {QStringLiteral("Doituong"), QStringLiteral("DO01")}});
    }
    // Rows holding the code, table by table.
    QMap<QString, qlonglong> rowsOf(const QString &code)
    {
        QMap<QString, qlonglong> out;
        // Walks the table list of StudentRecords itself, so a table added there is checked here as
        // well. The list includes udeHosoSV, the student's own record. Table and column names are
        // joined into the SQL, the code is bound.
        for (const StudentRecords::CodeColumn &t : StudentRecords::allTables())
            out.insert(QString::fromLatin1(t.table),
                       count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t.table) + QStringLiteral(" WHERE ")
                                 + QString::fromLatin1(t.column) + QStringLiteral(" = :c"),
                             {{QStringLiteral(":c"), code}}));
        return out;
    }
    // The record's stamp as a list reads it.
    core::RowStamp read(const QString &code)
    {
        // The value is taken without a check, so the student must exist when this is called. Call
        // it before an edit to get a stale stamp and after it to get a current one.
        return core::currentStamp(db(), QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), code}},
                                  records::registerStampColumns())
            .value();
    }
    int logLines(const QString &text)
    {
        // Compares the whole text, so the code and name in the line must match exactly.
        return int(count(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :t"), {{QStringLiteral(":t"), text}}));
    }

    // Created in SetUp, once the database is there. StudentRecords gets the raw pointer, so the
    // fixture stays the owner and must outlive it.
    std::unique_ptr<core::ActivityLog> log;
};

TEST_P(StudentRecordsTest, AStudentWithFinancialRecordsIsNeverDeleted)
{
    // Each of these tables is tried alone, to prove that a row in one of them is enough to block
    // the delete.
    const struct
    {
        const char *table;
        const char *column;
    } records[] = {{"udeChitietHP", "MaHS"}, {"udeHocPhi", "mahs"}, {"kvPhieuThuChi", "maKH"},
                   {"kvPhieuNhapXuat", "MaKh"}, {"kvCT_NhapXuat", "MaKh"}};
    for (const auto &r : records) {
        SCOPED_TRACE(r.table);
        // Just the code column is filled: the row's existence blocks the delete, whatever its
        // amount.
        insert(QString::fromLatin1(r.table), {{QString::fromLatin1(r.column), kSecond}});
        addOwnRows(kSecond);
        StudentRecords students(db(), log.get());
        auto done = students.XoaHoSoSV(kSecond, read(kSecond));
        // A refusal for financial records is an ok result with deleted false; an error is kept for
        // a delete that could not be carried out.
        ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
        EXPECT_FALSE(done.value().deleted);
        EXPECT_EQ(done.value().refusal, u("Đã thu học phí cho hồ sơ: Trần Văn Bình. Nên không thể xoá được"));
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE MaHS = :c"), {{QStringLiteral(":c"), kSecond}}), 1);
        // The student's own rows must survive too, so a refused delete may not have removed them
        // on the way.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udemiengiam WHERE mahs = :c"), {{QStringLiteral(":c"), kSecond}}), 1);
        // Cleared so that the next round is blocked by its own table and not by this one.
        run(QStringLiteral("DELETE FROM ") + QString::fromLatin1(r.table));
        // The own rows are planted again each round; left in place, udemiengiam would hold two and
        // the check for 1 would fail.
        for (const char *own : {"udeHocPhiThang", "kivThueXeThang", "kivDongPhucThang", "udemiengiam"})
            run(QStringLiteral("DELETE FROM ") + QString::fromLatin1(own));
    }
}

TEST_P(StudentRecordsTest, DeletingTakesTheStudentsOwnRowsAndNothingElse)
{
    addOwnRows(kSecond);
    // A second student with the same kinds of rows shows that the delete is limited to one code.
    addOwnRows(school::studentAnh);
    StudentRecords students(db(), log.get());
    auto done = students.XoaHoSoSV(kSecond, read(kSecond));
    ASSERT_TRUE(done.ok());
    EXPECT_TRUE(done.value().deleted);
    EXPECT_TRUE(done.value().refusal.isEmpty());
    // Covers the student's record as well as the related tables, since rowsOf counts both.
    for (const auto &[table, n] : rowsOf(kSecond).asKeyValueRange())
        EXPECT_EQ(n, 0) << table.toStdString();
    const auto others = rowsOf(school::studentAnh);
    EXPECT_EQ(others.value(QStringLiteral("udeHosoSV")), 1);
    EXPECT_EQ(others.value(QStringLiteral("udemiengiam")), 1);
    EXPECT_EQ(others.value(QStringLiteral("kivThueXeThang")), 1);
    // One line with code and name: after the delete the name can no longer be looked up in the
    // register.
    EXPECT_EQ(logLines(u("Xóa hồ sơ học viên: ") + kSecond + u(" - Trần Văn Bình")), 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The list's delete takes the ticked students as it read them: one that another workstation saved since keeps
// every ticked student, own rows and all, and the refusal names the student, who and when.
TEST_P(StudentRecordsTest, StudentsChangedSinceTheListReadThemAreNotDeleted)
{
    const QString third = school::classRunning + QStringLiteral("03");
    addOwnRows(kSecond);
    // The stamps are read before the edit below, so the one for kSecond goes stale. The unchanged
    // student comes first, which would expose a delete that removes rows before it has checked the
    // whole list.
    const QList<QPair<QString, core::RowStamp>> ticked {{third, read(third)}, {kSecond, read(kSecond)}};
    {
        // The clock stands still so that the refusal can be compared with an exact time, 10:05:00.
        // The block ends the override before the deletes.
        const core::ClockOverride clock(QDateTime(school::schoolDay, QTime(10, 5, 0)), core::ClockMode::Stands);
        // The edit reads a fresh stamp of its own and so succeeds, as a save from another
        // workstation would. It stamps the row with the cashier, whom the refusal must then name.
        auto edited = core::updateIfUnchanged(db(), QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), kSecond}},
                                              {{QStringLiteral("DiaChi"), u("Huế")}}, read(kSecond),
                                              school::staffCashier, records::registerStampColumns());
        // ok() says that the statement ran, the value that the row was still unchanged and was
        // written; both are needed for the stamp to move on.
        ASSERT_TRUE(edited.ok() && edited.value());
    }
    StudentRecords students(db(), log.get());
    auto refused = students.XoaHoSoSV(ticked);
    ASSERT_FALSE(refused.ok());
    // A stale stamp is an error for the whole list, unlike a financial record, which refuses one
    // student and lets the others go.
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.error().message, u("Hồ sơ Trần Văn Bình đã được Lý Thị Thu (2010002) sửa lúc 10:05:00 07/10/2024"
                                         " sau khi máy này đọc dữ liệu, nên chưa xoá gì."));
    EXPECT_EQ(rowsOf(third).value(QStringLiteral("udeHosoSV")), 1);
    EXPECT_EQ(rowsOf(kSecond).value(QStringLiteral("udeHosoSV")), 1);
    EXPECT_EQ(rowsOf(kSecond).value(QStringLiteral("udemiengiam")), 1);
    EXPECT_EQ(logLines(u("Xóa hồ sơ học viên: ") + kSecond + u(" - Trần Văn Bình")), 0);

    // Read again, both go; a student with financial records among them is refused alone and stays.
    const QString fourth = school::classRunning + QStringLiteral("04");
    insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), fourth}});
    // Fresh stamps for the three students. The blocked one stands in the middle, so the one after
    // it must still be handled.
    auto done = students.XoaHoSoSV({{third, read(third)}, {fourth, read(fourth)}, {kSecond, read(kSecond)}});
    ASSERT_TRUE(done.ok()) << done.error().message.toStdString();
    // The list overload returns the refusal texts, so one entry for three students means that two
    // were deleted.
    ASSERT_EQ(done.value().size(), 1);
    EXPECT_TRUE(done.value().at(0).startsWith(u("Đã thu học phí cho hồ sơ: "))) << done.value().at(0).toStdString();
    EXPECT_EQ(rowsOf(third).value(QStringLiteral("udeHosoSV")), 0);
    EXPECT_EQ(rowsOf(fourth).value(QStringLiteral("udeHosoSV")), 1);
    EXPECT_EQ(rowsOf(kSecond).value(QStringLiteral("udeHosoSV")), 0);
}

// The log line is part of the delete: without it nothing is deleted, and the failure is told.
TEST_P(StudentRecordsTest, ADeleteThatCannotBeLoggedIsNotDone)
{
    addOwnRows(kSecond);
    // With its table renamed away the log line cannot be written, which makes the delete fail at
    // that step.
    run(QStringLiteral("ALTER TABLE udeGiamSat RENAME TO udeGiamSat_away"));
    StudentRecords students(db(), log.get());
    auto done = students.XoaHoSoSV(kSecond, read(kSecond));
    // The table is put back before the checks, so a failing one cannot leave the database without
    // it.
    run(QStringLiteral("ALTER TABLE udeGiamSat_away RENAME TO udeGiamSat"));
    EXPECT_FALSE(done.ok());
    EXPECT_EQ(rowsOf(kSecond).value(QStringLiteral("udeHosoSV")), 1);
    EXPECT_EQ(rowsOf(kSecond).value(QStringLiteral("udemiengiam")), 1);
}

TEST_P(StudentRecordsTest, ARenameChangesEveryTableOrNone)
{
    addEverywhere(kSecond);
    const QString newCode = school::classAccounting + QStringLiteral("07");
    StudentRecords students(db(), log.get(), school::staffCashier);
    // Starts at 3 to show that the call adds to the count it is given: one success makes 4, and
    // the failed renames below leave it there.
    int moved = 3;
    const QDateTime at(QDate(2024, 10, 7), QTime(10, 15, 0));
    // A set, because a kind may be announced more than once and just its presence matters.
    std::set<core::ChangeKind> heard;
    // The listener holds a reference to the local set, so it has to be removed before the test
    // returns.
    db().setChangeListener([&heard](const core::Changes &changes) {
        for (const core::Change &c : changes)
            heard.insert(c.kind);
    });
    {
        const core::ClockOverride clock(at, core::ClockMode::Stands);
        ASSERT_TRUE(students.DoiMaHoSo(kSecond, newCode, moved).ok());
    }
    EXPECT_EQ(moved, 4);
    // Every open list of what moved hears of it: receipts, charges, services and vouchers, not only the student.
    using K = core::ChangeKind;
    // Both cash kinds and both goods kinds are expected, though one kvPhieuThuChi row and one
    // kvPhieuNhapXuat row were planted.
    EXPECT_EQ(heard, (std::set<K> {K::Student, K::Receipt, K::Charge, K::Service, K::CashReceipt, K::CashPayment,
                               K::GoodsReceipt, K::GoodsIssue}));
    // Emptied here so that the check at the end sees just what the failed renames announce.
    heard.clear();
    for (const auto &[table, n] : rowsOf(newCode).asKeyValueRange())
        EXPECT_EQ(n, 1) << table.toStdString();
    for (const auto &[table, n] : rowsOf(kSecond).asKeyValueRange())
        EXPECT_EQ(n, 0) << table.toStdString();
    EXPECT_EQ(logLines(u("Chuyển lớp: ") + kSecond + u(" -> ") + newCode), 1);
    // The renamed rows count the write, stamped with who moved them and when, so that a window that read them
    // under the old code does not write them back and says who moved them.
    const struct
    {
        const char *table;
        const char *column;
        // The time column is named per table because udeHosoSV spells it with a capital. udeHocPhi
        // and udeChitietHP are moved too, but their stamps are not checked here.
        const char *when;
    } counted[] = {{"udeHosoSV", "MaHS", "Ngaysua"},       {"udemiengiam", "mahs", "ngaysua"},
                   {"udeHocPhiThang", "MaHS", "ngaysua"},  {"kivThueXeThang", "MaHS", "ngaysua"},
                   {"kivDongPhucThang", "MaHS", "ngaysua"}, {"kvPhieuThuChi", "maKH", "ngaysua"},
                   {"kvPhieuNhapXuat", "MaKh", "ngaysua"},  {"kvCT_NhapXuat", "MaKh", "ngaysua"}};
    for (const auto &c : counted) {
        SCOPED_TRACE(c.table);
        const core::Params code {{QStringLiteral(":m"), newCode}};
        const QString from =
            QStringLiteral(" FROM %1 WHERE %2 = :m").arg(QLatin1String(c.table), QLatin1String(c.column));
        // The query returns the rowver itself, not a number of rows: 1 means that the rename
        // counted as one write.
        EXPECT_EQ(count(QStringLiteral("SELECT rowver") + from, code), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT nguoisua") + from, code), school::staffCashier);
        auto when = db().scalar(QStringLiteral("SELECT ") + QLatin1String(c.when) + from, code);
        ASSERT_TRUE(when.ok());
        EXPECT_EQ(when.value().toDateTime(), at);
    }

    // Renaming onto a code a student already has fails in the student table, after the other tables were
    // touched in the same transaction: nothing changes anywhere.
    EXPECT_FALSE(students.DoiMaHoSo(newCode, school::studentAnh, moved).ok());
    EXPECT_EQ(moved, 4);
    for (const auto &[table, n] : rowsOf(newCode).asKeyValueRange())
        EXPECT_EQ(n, 1) << table.toStdString();
    // Never to an empty code.
    EXPECT_FALSE(students.DoiMaHoSo(newCode, QStringLiteral(" "), moved).ok());
    EXPECT_EQ(rowsOf(newCode).value(QStringLiteral("udeHosoSV")), 1);
    EXPECT_TRUE(heard.empty()) << "a rename undone was announced";
    db().setChangeListener({});
}

TEST_P(StudentRecordsTest, MovingTheBasketIntoAClass)
{
    addEverywhere(kSecond);
    // Three kinds of member: one with rows in the related tables, one already in the target class,
    // and one from another class.
    QStringList basket {kSecond, school::classAccounting + QStringLiteral("01"), school::classNullEnd + QStringLiteral("01")};
    StudentRecords students(db(), log.get());

    // The two questions come first, one a call; until both are answered Yes nothing changes.
    const QString first = u("Cần kiểm tra Clipboard trước khi chuyển lớp (Cửa sổ tiện ích).\n\nCó <<3>> học sinh "
                            "trong bộ nhớ tạm.\nChắc chắn chuyển vào lớp này?");
    const QString second = u("Khi chuyển (các) học sinh này sang lớp khác, \r\nhệ thống sẽ tự động chuyển toàn bộ dữ "
                             "liệu liên quan theo mã mới được phát sinh tự động.\r\nChắc chắn chưa?");
    // The last argument is the number of questions already answered Yes: 0 returns the first
    // question, 1 the second, and 2 does the move. The caller shows the question and calls again,
    // so the method itself opens no dialog.
    for (int answered : {0, 1}) {
        SCOPED_TRACE(answered);
        const auto asking = students.ChuyenLop(basket, school::classAccounting, answered);
        EXPECT_EQ(asking.question, answered == 0 ? first : second);
        EXPECT_FALSE(asking.asked);
        EXPECT_TRUE(asking.notices.isEmpty());
        // The basket is passed by reference and must stay whole while questions are open, or the
        // next call would move fewer students.
        EXPECT_EQ(basket.size(), 3);
        EXPECT_EQ(rowsOf(kSecond).value(QStringLiteral("udeHosoSV")), 1);
    }

    const auto out = students.ChuyenLop(basket, school::classAccounting, 2);
    EXPECT_TRUE(out.question.isEmpty());
    EXPECT_TRUE(out.asked);
    // Two of the three move; the student who is already in the class is listed as skipped and
    // keeps the code.
    EXPECT_EQ(out.moved, 2);
    EXPECT_EQ(out.skipped, QStringList {school::classAccounting + QStringLiteral("01")});
    // The skipped student leaves the basket too, since nothing remains to be done for that one.
    EXPECT_TRUE(basket.isEmpty());
    EXPECT_EQ(out.notices, core::Notices {core::Notice::info(u("2 hồ sơ được chuyển vào lớp mới"))});
    EXPECT_TRUE(messages.shown().isEmpty());
    // The class held 01 and 02: the movers get 03 and 04, with every row of theirs.
    EXPECT_EQ(rowsOf(school::classAccounting + QStringLiteral("03")).value(QStringLiteral("kvPhieuThuChi")), 1);
    // Codes follow the basket order: kSecond, known by its kvPhieuThuChi row, takes 03 and the
    // student from the other class takes 04.
    EXPECT_EQ(rowsOf(school::classAccounting + QStringLiteral("04")).value(QStringLiteral("udeHosoSV")), 1);
    EXPECT_EQ(rowsOf(kSecond).value(QStringLiteral("udeHosoSV")), 0);
}

TEST_P(StudentRecordsTest, AFullClassMovesNobodyAndKeepsThemInTheBasket)
{
    const QString cls = QStringLiteral("1010199Z11");
    {
        core::Transaction tx(db());
        // Uses the code maker's own suffixes, so the class is full by the same rule that ChuyenLop
        // applies when it looks for a free code.
        for (const QString &suffix : records::studentCodeSuffixes(0))
            insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), QString(cls + suffix)}});
        ASSERT_TRUE(tx.commit().ok());
    }
    QStringList basket {kSecond};
    const auto out = StudentRecords(db(), log.get()).ChuyenLop(basket, cls, 2);
    EXPECT_EQ(out.moved, 0);
    // Not moved differs from skipped: this student still has to go somewhere and therefore stays
    // in the basket for another try.
    EXPECT_EQ(out.notMoved, QStringList {kSecond});
    EXPECT_EQ(basket, QStringList {kSecond});
    EXPECT_EQ(rowsOf(kSecond).value(QStringLiteral("udeHosoSV")), 1);
    // Guards against a record written under the bare class code, which is what joining an empty
    // suffix to it would give.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE MaHS = :c"), {{QStringLiteral(":c"), cls}}), 0);
    // The order counts: first the reason, then the closing count, which is given even when it is
    // 0.
    EXPECT_EQ(out.notices, (core::Notices {core::Notice::error(u("Lớp ") + cls + u(" không còn mã học sinh trống.")),
                                           core::Notice::info(u("0 hồ sơ được chuyển vào lớp mới"))}));
    EXPECT_TRUE(messages.shown().isEmpty());
}

RECORDS_INSTANTIATE(StudentRecordsTest);
