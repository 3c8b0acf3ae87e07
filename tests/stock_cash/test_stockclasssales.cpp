// Uniform sales per class: cell saves, the month's delete and the posting into charges and one issue voucher;
// two sheets of one month, each writing only while the rows it read are as read.

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "fees/dichvuthang.h"
#include "stock_cash/stockclasssales.h"
#include "tests/fees/servicefixture.h"
#include "tests/support/farclock.h"

using namespace testing_support;
using namespace fees::dichvu;
namespace school = testing_support::school;

namespace {

class ClassSales : public ServiceTest
{
protected:
    fees::PostedStamps posted;   // what a posting from the sheet loaded last writes over, as read

    void SetUp() override
    {
        ServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!db().query(QStringLiteral("SELECT idNX FROM kvPhieuThuChi WHERE 1 = 0")).ok())
            run(QStringLiteral("ALTER TABLE kvPhieuThuChi ADD COLUMN idNX BIGINT DEFAULT 0"));
    }

    void loadSheet(fees::ServiceSheet &g, const QString &node, int month, int year)
    {
        ASSERT_TRUE(load(g, kKindUniform, node, month, year, {}, stock_cash::kClassSalesTable).loaded);
        EXPECT_EQ(g.table, stock_cash::kClassSalesTable);
        auto read = fees::readPosted(db(), {kKindUniform, node, node, month, year});
        ASSERT_TRUE(read.ok());
        posted = read.value();
    }
    // Types the values into the sheet as edits do (a text into the note) and saves those cells.
    core::Status edit(fees::ServiceSheet &g, int month, int year,
                      const QList<std::tuple<QString, const char *, QVariant>> &cells)
    {
        return editAs(g, school::staffCashier, month, year, cells);
    }
    core::Status editAs(fees::ServiceSheet &g, const QString &by, int month, int year,
                        const QList<std::tuple<QString, const char *, QVariant>> &cells)
    {
        EXPECT_EQ(g.thang, month);
        EXPECT_EQ(g.nam, year);
        QList<fees::ServiceCell> changed;
        for (const auto &[mahs, column, value] : cells) {
            if (value.typeId() == QMetaType::QString)
                changed.append(setNote(g, mahs, value.toString()));
            else
                changed.append(setQuantity(g, mahs, QString::fromLatin1(column), value.toDouble()));
        }
        return stock_cash::saveClassSalesCells(db(), g, changed, by);
    }
    QString stored(const QString &mahs, int month, int year, const QString &loai)
    {
        auto r = db().query(QStringLiteral("SELECT SoLuong, DonGia, GhiChu FROM kivDongPhucThang WHERE MaHS = :m"
                                           " AND Thang = :t AND Nam = :n AND Loai = :l"),
                            {{QStringLiteral(":m"), mahs},
                             {QStringLiteral(":t"), month},
                             {QStringLiteral(":n"), year},
                             {QStringLiteral(":l"), loai}});
        EXPECT_TRUE(r.ok());
        if (!r.ok() || r.value().isEmpty())
            return QStringLiteral("-");
        const core::QueryResult &q = r.value();
        if (loai == kNoteKey)
            return q.text(0, QStringLiteral("GhiChu"));
        return QStringLiteral("%1@%2").arg(q.value(0, 0).toDouble()).arg(q.value(0, 1).toDouble());
    }
    double charge(const QString &mahs, int month, int year)
    {
        auto r = db().query(QStringLiteral("SELECT SoTien FROM udeHocPhiThang WHERE MaHS = :m AND Thang = :t"
                                           " AND Nam = :n AND Loai = 'TO03'"),
                            {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), month}, {QStringLiteral(":n"), year}});
        EXPECT_TRUE(r.ok());
        return r.ok() && !r.value().isEmpty() ? r.value().value(0, 0).toDouble() : -1;
    }
    core::Status post(const fees::ServiceSheet &g, const QString &node, int month, int year)
    {
        return postWith(g, posted, node, month, year);
    }
    core::Status postWith(const fees::ServiceSheet &g, fees::PostedStamps &pst,
                          const QString &node, int month, int year, const QString &by = school::staffCashier)
    {
        auto plan = stock_cash::prepareClassSalesPosting(db(), node, node, month, year);
        if (!plan.ok())
            return plan.error();
        return stock_cash::postClassSales(db(), g, plan.value(), pst, by);
    }
    // "rowver nguoisua" of a charge row, "-" when there is none.
    QString chargeStamp(const QString &mahs, int month, int year)
    {
        auto r = db().query(QStringLiteral("SELECT rowver, nguoisua FROM udeHocPhiThang WHERE MaHS = :m AND Thang = :t"
                                           " AND Nam = :n AND Loai = 'TO03'"),
                            {{QStringLiteral(":m"), mahs},
                             {QStringLiteral(":t"), month},
                             {QStringLiteral(":n"), year}});
        EXPECT_TRUE(r.ok());
        if (!r.ok() || r.value().isEmpty())
            return QStringLiteral("-");
        return r.value().value(0, 0).toString() + QLatin1Char(' ') + r.value().text(0, QStringLiteral("nguoisua"));
    }
};

TEST_P(ClassSales, CellsStoreQuantitiesAndNotesAndZeroClears)
{
    fees::ServiceSheet g;
    loadSheet(g, school::majorIT, 9, 2024);
    ASSERT_TRUE(edit(g, 9, 2024, {{studentBinh, "VU01", 2.0}, {studentBinh, "VU02", 1.0}, {studentDuc, "VU01", -1.0}}).ok());
    EXPECT_EQ(stored(studentBinh, 9, 2024, QStringLiteral("VU01")), QStringLiteral("2@100000"));
    EXPECT_EQ(stored(studentBinh, 9, 2024, QStringLiteral("VU02")), QStringLiteral("1@120000"));
    EXPECT_EQ(stored(studentDuc, 9, 2024, QStringLiteral("VU01")), QStringLiteral("-"));

    // A note beside stored quantities is a row of its own and leaves them as they are.
    ASSERT_TRUE(edit(g, 9, 2024, {{studentBinh, "GhiChu", u("Cỡ M")}}).ok());
    EXPECT_EQ(stored(studentBinh, 9, 2024, kNoteKey), u("Cỡ M"));
    EXPECT_EQ(stored(studentBinh, 9, 2024, QStringLiteral("VU01")), QStringLiteral("2@100000"));

    // Brought back to 0 the quantity goes; so does an emptied note.
    ASSERT_TRUE(edit(g, 9, 2024, {{studentBinh, "VU01", 0.0}, {studentBinh, "GhiChu", QString()}}).ok());
    EXPECT_EQ(stored(studentBinh, 9, 2024, QStringLiteral("VU01")), QStringLiteral("-"));
    EXPECT_EQ(stored(studentBinh, 9, 2024, kNoteKey), QStringLiteral("-"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivDongPhucThang")), 1);

    // The sheet reads its own table back, not the services sheet's.
    insert(QStringLiteral("kivThueXeThang"), {{QStringLiteral("MaHS"), studentBao}, {QStringLiteral("Thang"), 9},
                                              {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("VU01")},
                                              {QStringLiteral("SoLuong"), 7}});
    fees::ServiceSheet again;
    loadSheet(again, school::majorIT, 9, 2024);
    const int binh = fees::rowIndex(again, studentBinh);
    EXPECT_EQ(again.rows.at(binh).quantities.at(fees::itemIndex(again, QStringLiteral("VU01"))), std::nullopt);
    EXPECT_DOUBLE_EQ(fees::quantity(again, binh, fees::itemIndex(again, QStringLiteral("VU02"))), 1);
    EXPECT_DOUBLE_EQ(fees::rowTotal(again, binh), 120000);
    EXPECT_DOUBLE_EQ(fees::sheetTotal(again), 120000);
    EXPECT_FALSE(again.rows.at(fees::rowIndex(again, studentBao)).quantities.at(fees::itemIndex(again, QStringLiteral("VU01"))).has_value());

    // The month's delete takes the block's rows of that month only.
    insert(QStringLiteral("kivDongPhucThang"), {{QStringLiteral("MaHS"), studentBao}, {QStringLiteral("Thang"), 10},
                                                {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("VU01")},
                                                {QStringLiteral("SoLuong"), 1}});
    ASSERT_TRUE(stock_cash::deleteClassSalesMonth(db(), school::majorIT, 9, 2024, again).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kivDongPhucThang")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Thang FROM kivDongPhucThang")), 10);
}

TEST_P(ClassSales, PostingTwiceGivesTheSameChargesAndOneVoucherAtCost)
{
    // VU01 received at 70 000 and 70 001: a unit cost of 70 000 (halves to even).
    for (const double price : {70000.0, 70001.0})
        insert(QStringLiteral("kvCT_NhapXuat"), {{QStringLiteral("maphieu"), 999},
                                                 {QStringLiteral("mavt"), QStringLiteral("VU01")},
                                                 {QStringLiteral("soluong"), 1},
                                                 {QStringLiteral("dongia"), price},
                                                 {QStringLiteral("loai"), 2},
                                                 {QStringLiteral("ngayct"), QDate(2024, 8, 1)}});
    // Another item's charge and another block's uniform charge stay.
    insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), studentBinh}, {QStringLiteral("Thang"), 10},
                                              {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("TO04")},
                                              {QStringLiteral("SoTien"), 5}});
    insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), QStringLiteral("1020124A1101")},
                                              {QStringLiteral("Thang"), 10}, {QStringLiteral("Nam"), 2024},
                                              {QStringLiteral("Loai"), QStringLiteral("TO03")}, {QStringLiteral("SoTien"), 6}});
    fees::ServiceSheet g;
    loadSheet(g, school::majorIT, 9, 2024);
    ASSERT_TRUE(edit(g, 9, 2024, {{studentBinh, "VU01", 2.0}, {studentBao, "VU01", 1.0}, {studentBao, "VU02", 3.0}}).ok());
    const QDate before = core::today();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(post(g, school::majorIT, 9, 2024).ok());
        EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024), 200000);
        EXPECT_DOUBLE_EQ(charge(studentBao, 10, 2024), 460000);
        EXPECT_DOUBLE_EQ(charge(studentDuc, 10, 2024), -1);     // nothing typed: no charge
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang")), 4);
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT MaKetXuat FROM kvPhieuNhapXuat")), QStringLiteral("1010192024"));
        EXPECT_EQ(text(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat")).left(4), QStringLiteral("X09/"));
        EXPECT_EQ(text(QStringLiteral("SELECT diengiai FROM kvPhieuNhapXuat")), u("Kết chuyển từ: Công nghệ thông tin"));
        EXPECT_EQ(count(QStringLiteral("SELECT loai FROM kvPhieuNhapXuat")), 3);
        // The voucher date is a date the balance's periods can compare.
        auto day = db().scalar(QStringLiteral("SELECT ngayCT FROM kvPhieuNhapXuat"));
        ASSERT_TRUE(day.ok());
        const QDate posted = day.value().toDate();
        EXPECT_TRUE(posted >= before && posted <= core::today()) << day.value().toString().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE ngayCT >= :d"),
                        {{QStringLiteral(":d"), before}}),
                  1);
        // Lines: VU01 3 at cost 70 000, VU02 never received at its sale price.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE loai = 3")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT soluong FROM kvCT_NhapXuat WHERE loai = 3 AND mavt = 'VU01'")), 3);
        EXPECT_EQ(count(QStringLiteral("SELECT GTVON FROM kvCT_NhapXuat WHERE loai = 3 AND mavt = 'VU01'")), 210000);
        EXPECT_EQ(count(QStringLiteral("SELECT dongia FROM kvCT_NhapXuat WHERE loai = 3 AND mavt = 'VU01'")), 100000);
        EXPECT_EQ(count(QStringLiteral("SELECT GTVON FROM kvCT_NhapXuat WHERE loai = 3 AND mavt = 'VU02'")), 360000);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat l JOIN kvPhieuNhapXuat p ON p.ID = l.maphieu"
                                       " WHERE l.soct = p.soct")),
                  2);
    }
}

// Desks whose clocks differ tell one time: on a server the class sales' voucher is stamped with the server's time,
// not this desk's.
TEST_P(ClassSales, APostingsVoucherOnAServerIsStampedWithTheServersTime)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "the file has no clock of its own";
    fees::ServiceSheet g;
    loadSheet(g, school::majorIT, 9, 2024);
    ASSERT_TRUE(edit(g, 9, 2024, {{studentBinh, "VU01", 2.0}}).ok());
    testing_support::FarDeskClock clock(db());
    ASSERT_TRUE(clock.ok());
    const QDateTime before = clock.serverNow();
    ASSERT_TRUE(post(g, school::majorIT, 9, 2024).ok());
    const QDateTime at = db().scalar(QStringLiteral("SELECT ngaysua FROM kvPhieuNhapXuat")).value().toDateTime();
    EXPECT_TRUE(clock.fromServer(at, before)) << at.toString().toStdString();
}

TEST_P(ClassSales, DecemberChargesJanuaryAndKeepsTheDecemberKeyAndNumber)
{
    fees::ServiceSheet g;
    loadSheet(g, school::majorIT, 12, 2024);
    ASSERT_TRUE(edit(g, 12, 2024, {{studentDuc, "VU02", 1.0}}).ok());
    ASSERT_TRUE(post(g, school::majorIT, 12, 2024).ok());
    EXPECT_DOUBLE_EQ(charge(studentDuc, 1, 2025), 120000);
    EXPECT_EQ(text(QStringLiteral("SELECT MaKetXuat FROM kvPhieuNhapXuat")), QStringLiteral("10101122024"));
    EXPECT_EQ(text(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat")).left(4), QStringLiteral("X12/"));
}

TEST_P(ClassSales, PostingRefusals)
{
    struct Case
    {
        QString node;
        bool dropItem;
        const char *refusal;
    };
    const Case cases[] = {
        {school::majorIT, true, "Không xác định được cột đồng phục.\nMenu Học phí -> Các khoản thu -> chọn cột Đồng Phục"},
        {school::classRunning, false, "chỉ cho phép kết xuất một khối.\nChọn một khối trên cây tổ chức để xem và kết chuyển"},
        {school::unitIT, false, "chỉ cho phép kết xuất một khối.\nChọn một khối trên cây tổ chức để xem và kết chuyển"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        if (c.dropItem)
            run(QStringLiteral("UPDATE udeTieuthuc SET tenE = 'x' WHERE ma = 'TO03'"));
        auto plan = stock_cash::prepareClassSalesPosting(db(), c.node, c.node, 9, 2024);
        ASSERT_FALSE(plan.ok());
        EXPECT_EQ(plan.error().message, u(c.refusal));
        if (c.dropItem)
            run(QStringLiteral("UPDATE udeTieuthuc SET tenE = '3' WHERE ma = 'TO03'"));
    }
    auto plan = stock_cash::prepareClassSalesPosting(db(), school::majorIT, u("Khối công nghệ"), 9, 2024);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.value().question,
              u("Chắc chắn kết chuyển dữ liệu đồng phục sang Thu học phí và Phiếu xuất cho: KHỐI CÔNG NGHỆ"));
    EXPECT_EQ(plan.value().item, QStringLiteral("TO03"));
}

// Two sheets of one class's month: each edit is written only while its row is as the sheet read it. Cells each
// changed alone are both kept; a write of a cell the other sheet wrote since is refused whole, naming the cell,
// who and when, the other cells of that write included; a quantity brought to 0 over a changed row is refused too.
TEST_P(ClassSales, AnEditOfACellAnotherSheetWroteSinceTheLoadIsRefused)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 12), QTime(11, 30, 0)), core::ClockMode::Stands);
    insert(QStringLiteral("kivDongPhucThang"), {{QStringLiteral("MaHS"), studentBinh}, {QStringLiteral("Thang"), 9},
                                                {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("VU01")},
                                                {QStringLiteral("SoLuong"), 1}, {QStringLiteral("DonGia"), 100000}});
    fees::ServiceSheet mine;
    fees::ServiceSheet theirs;
    loadSheet(mine, school::classRunning, 9, 2024);
    loadSheet(theirs, school::classRunning, 9, 2024);
    auto byMe = [&](const QList<std::tuple<QString, const char *, QVariant>> &cells) {
        return editAs(mine, school::staffCashier, 9, 2024, cells);
    };
    auto byThem = [&](const QList<std::tuple<QString, const char *, QVariant>> &cells) {
        return editAs(theirs, school::staffAdmin, 9, 2024, cells);
    };

    ASSERT_TRUE(byMe({{studentBinh, "VU01", 2.0}}).ok());
    ASSERT_TRUE(byThem({{studentDuc, "VU01", 3.0}, {studentBinh, "GhiChu", u("Cỡ M")}}).ok());
    ASSERT_TRUE(byMe({{studentBinh, "VU01", 4.0}}).ok());      // its own write again
    EXPECT_EQ(stored(studentBinh, 9, 2024, QStringLiteral("VU01")), QStringLiteral("4@100000"));
    EXPECT_EQ(stored(studentDuc, 9, 2024, QStringLiteral("VU01")), QStringLiteral("3@100000"));
    EXPECT_EQ(stored(studentBinh, 9, 2024, kNoteKey), u("Cỡ M"));

    const QString who = u(" đã được Lý Thị Thu (2010002) sửa lúc 11:30:00 12/09/2024 sau khi máy này đọc dữ liệu, nên"
                          " chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    const core::Status changed = byThem({{studentDuc, "VU02", 1.0}, {studentBinh, "VU01", 5.0}});
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(changed.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(changed.error().message, u("Áo sơ mi tháng 9/2024 của Trần Văn Bình") + who);
    EXPECT_EQ(stored(studentDuc, 9, 2024, QStringLiteral("VU02")), QStringLiteral("-"));
    EXPECT_EQ(stored(studentBinh, 9, 2024, QStringLiteral("VU01")), QStringLiteral("4@100000"));
    EXPECT_DOUBLE_EQ(fees::quantity(theirs, fees::rowIndex(theirs, studentBinh), fees::itemIndex(theirs, QStringLiteral("VU01"))), 5);
    const core::Status cleared = byThem({{studentBinh, "VU01", 0.0}});
    ASSERT_FALSE(cleared.ok());
    EXPECT_EQ(cleared.error().message, u("Áo sơ mi tháng 9/2024 của Trần Văn Bình") + who);
    EXPECT_EQ(stored(studentBinh, 9, 2024, QStringLiteral("VU01")), QStringLiteral("4@100000"));
    const core::Status noted = byMe({{studentBinh, "GhiChu", u("Cỡ L")}});
    ASSERT_FALSE(noted.ok());
    EXPECT_EQ(noted.error().message,
              u("Ghi chú tháng 9/2024 của Trần Văn Bình đã được Quản Trị Viên (2010001) sửa lúc 11:30:00 12/09/2024 sau"
                " khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));

    // Read again, the refused side writes over what is stored.
    loadSheet(theirs, school::classRunning, 9, 2024);
    EXPECT_DOUBLE_EQ(fees::quantity(theirs, fees::rowIndex(theirs, studentBinh), fees::itemIndex(theirs, QStringLiteral("VU01"))), 4);
    ASSERT_TRUE(byThem({{studentBinh, "VU01", 0.0}, {studentDuc, "VU02", 1.0}}).ok());
    EXPECT_EQ(stored(studentBinh, 9, 2024, QStringLiteral("VU01")), QStringLiteral("-"));
    EXPECT_EQ(stored(studentDuc, 9, 2024, QStringLiteral("VU02")), QStringLiteral("1@120000"));
}

// The posting posts the quantities the sheet shows only while they are as read: one changed on another sheet
// since refuses it whole; read again, it posts. The charges it writes are written over in place, each counting
// its write and naming the poster, so that a charge sheet that read them before notices.
TEST_P(ClassSales, PostingRefusesQuantitiesChangedSinceTheLoadAndCountsTheChargesItWrites)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 9, 12), QTime(11, 30, 0)), core::ClockMode::Stands);
    // Charges of October a charge sheet could have read: Bình's and Đức's uniforms.
    for (const QString &mahs : {studentBinh, studentDuc})
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), mahs}, {QStringLiteral("Thang"), 10},
                                                  {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("TO03")},
                                                  {QStringLiteral("SoTien"), 1}});
    fees::ServiceSheet mine;
    fees::ServiceSheet theirs;
    loadSheet(mine, school::majorIT, 9, 2024);
    fees::PostedStamps minePosted = posted;
    loadSheet(theirs, school::majorIT, 9, 2024);
    fees::PostedStamps theirPosted = posted;
    ASSERT_TRUE(editAs(mine, school::staffCashier, 9, 2024, {{studentBinh, "VU01", 2.0}}).ok());
    ASSERT_TRUE(editAs(theirs, school::staffAdmin, 9, 2024, {{studentBinh, "VU02", 1.0}}).ok());

    const core::Status refused = postWith(mine, minePosted, school::majorIT, 9, 2024);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.error().message,
              u("Quần âu tháng 9/2024 của Trần Văn Bình đã được Quản Trị Viên (2010001) sửa lúc 11:30:00 12/09/2024"
                " sau khi máy này đọc dữ liệu, nên chưa kết chuyển gì."));
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 0);
    // The other sheet saw both quantities only after its own write: it has not read mine either.
    EXPECT_FALSE(postWith(theirs, theirPosted, school::majorIT, 9, 2024).ok());

    loadSheet(mine, school::majorIT, 9, 2024);
    minePosted = posted;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(postWith(mine, minePosted, school::majorIT, 9, 2024).ok());
        EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024), 320000);
        EXPECT_EQ(chargeStamp(studentBinh, 10, 2024), QString::number(round) + QLatin1Char(' ') + school::staffCashier);
        EXPECT_EQ(chargeStamp(studentDuc, 10, 2024), QStringLiteral("-"));    // nothing typed: the charge goes
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), 1);
    }
}

// Two desks post one block's month, each from the sheet it loaded. The later posting runs only over the charges and
// the issue voucher as its sheet read them: the other desk's posting, a charge added since or the issue voucher
// saved since refuses it whole, naming what, who and when, and the first posting stays. Read again, it posts.
TEST_P(ClassSales, OfTwoDesksPostingOneBlockTheLaterIsRefusedUntilItReadsAgain)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 10, 1), QTime(10, 0, 0)), core::ClockMode::Stands);
    const QString tail = u(" đã được Lý Thị Thu (2010002) sửa lúc 10:00:00 01/10/2024 sau khi máy này đọc dữ liệu, nên"
                           " chưa kết chuyển gì.");
    auto voucherIds = [this] {
        return count(QStringLiteral("SELECT COALESCE(SUM(ID), 0) FROM kvPhieuNhapXuat WHERE MaKetXuat IS NOT NULL"));
    };
    fees::ServiceSheet theirs;
    loadSheet(theirs, school::majorIT, 9, 2024);
    ASSERT_TRUE(edit(theirs, 9, 2024, {{studentBinh, "VU01", 2.0}}).ok());
    fees::PostedStamps theirPosted = posted;
    fees::ServiceSheet mine;
    fees::PostedStamps minePosted;
    auto open = [&] {
        loadSheet(mine, school::majorIT, 9, 2024);
        minePosted = posted;
    };
    open();

    // The other desk posts first; this desk's posting would remove it unseen.
    ASSERT_TRUE(postWith(theirs, theirPosted, school::majorIT, 9, 2024).ok());
    const qlonglong vouchers = voucherIds();
    core::Status refused = postWith(mine, minePosted, school::majorIT, 9, 2024, school::staffAdmin);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.error().message, u("Học phí tháng 10/2024 của Trần Văn Bình, khoản Đồng phục") + tail);
    EXPECT_DOUBLE_EQ(charge(studentBinh, 10, 2024), 200000);
    EXPECT_EQ(chargeStamp(studentBinh, 10, 2024).section(QLatin1Char(' '), 1), school::staffCashier);
    EXPECT_EQ(voucherIds(), vouchers);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE loai = 3")), 1);

    // A charge of a student the sheet does not show, added since on another desk, is not removed unseen.
    open();
    insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), QStringLiteral("1010124A1199")},
                                              {QStringLiteral("Thang"), 10}, {QStringLiteral("Nam"), 2024},
                                              {QStringLiteral("Loai"), QStringLiteral("TO03")},
                                              {QStringLiteral("SoTien"), 7},
                                              {QStringLiteral("rowver"), 1},
                                              {QStringLiteral("nguoisua"), school::staffCashier},
                                              {QStringLiteral("ngaysua"), core::now()}});
    refused = postWith(mine, minePosted, school::majorIT, 9, 2024, school::staffAdmin);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, u("Học phí tháng 10/2024 của 1010124A1199, khoản Đồng phục") + tail);
    EXPECT_DOUBLE_EQ(charge(QStringLiteral("1010124A1199"), 10, 2024), 7);
    EXPECT_EQ(voucherIds(), vouchers);
    run(QStringLiteral("DELETE FROM udeHocPhiThang WHERE MaHS = '1010124A1199'"));

    // Its issue voucher saved since on the other desk.
    open();
    const qint64 id = count(QStringLiteral("SELECT ID FROM kvPhieuNhapXuat WHERE MaKetXuat IS NOT NULL"));
    const QString number = text(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat WHERE ID = :id"),
                                {{QStringLiteral(":id"), id}});
    auto edited = core::updateIfUnchanged(
        db(), QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("ID"), id}}, {{QStringLiteral("diengiai"), u("sửa")}},
        core::currentStamp(db(), QStringLiteral("kvPhieuNhapXuat"), {{QStringLiteral("ID"), id}}).value(),
        school::staffCashier);
    ASSERT_TRUE(edited.ok() && edited.value());
    refused = postWith(mine, minePosted, school::majorIT, 9, 2024, school::staffAdmin);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, u("Phiếu xuất kho ") + number + tail);
    EXPECT_EQ(voucherIds(), vouchers);
    EXPECT_EQ(text(QStringLiteral("SELECT diengiai FROM kvPhieuNhapXuat WHERE ID = :id"), {{QStringLiteral(":id"), id}}),
              u("sửa"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = :id"),
                    {{QStringLiteral(":id"), id}}),
              1);

    // Read again, it posts, and posts again over its own posting.
    open();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(postWith(mine, minePosted, school::majorIT, 9, 2024, school::staffAdmin).ok());
        EXPECT_EQ(chargeStamp(studentBinh, 10, 2024).section(QLatin1Char(' '), 1), school::staffAdmin);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE MaKetXuat IS NOT NULL")), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT nguoisua FROM kvPhieuNhapXuat")), school::staffAdmin);
    }
}

TAMIVO_INSTANTIATE_ENGINES(ClassSales);

} // namespace
