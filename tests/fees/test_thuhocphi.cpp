// The receipt entry's rules: the student, the month's charges with their paid marks, the amount collected,
// the lines a receipt gets, and the receipt list with its totals.

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/textcheck.h"
#include "fees/receiptsave.h"
#include "fees/thuhocphi.h"
#include "fees/thuhocphilist.h"
#include "fees/udeHocPhi.h"
#include "grid/sheetmodel.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"

using fees::itemcol::Amount;
using fees::itemcol::Tick;
using testing_support::u;
namespace school = testing_support::school;
namespace listcol = fees::listcol;

namespace {

QString student(const char *number)
{
    return school::classRunning + QLatin1String(number);
}

} // namespace

class ThuHocPhiTest : public testing_support::SchoolTest
{
protected:
    void charge(const QString &mahs, int thang, int nam, const char *loai, double amount)
    {
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), mahs}, {QStringLiteral("Thang"), thang},
                                                  {QStringLiteral("Nam"), nam},
                                                  {QStringLiteral("Loai"), QString::fromLatin1(loai)},
                                                  {QStringLiteral("SoTien"), amount}});
    }
    // A receipt header with its lines (item, amount, month), as a save leaves it; returns its id.
    qint64 receipt(const QString &mahs, int dot, int nam, double sotien,
                   const QList<std::tuple<const char *, double, int>> &lines, const QDate &day = QDate(2024, 10, 7),
                   const QString &cashier = QStringLiteral("THUNGAN"), const QString &hinhthuc = QStringLiteral("H101"),
                   const QString &book = QStringLiteral("HP01"))
    {
        const qint64 so = ++m_number;
        auto id = db().insert(QStringLiteral("udeHocPhi"),
                              {{QStringLiteral("soct"), fees::receiptNumberText(book, so)}, {QStringLiteral("Quyen"), book},
                               {QStringLiteral("So"), so}, {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), cashier},
                               {QStringLiteral("mahs"), mahs}, {QStringLiteral("dot"), dot}, {QStringLiteral("nam"), nam},
                               {QStringLiteral("SoTien"), sotien}, {QStringLiteral("ngayCT"), day},
                               {QStringLiteral("hinhthuc"), hinhthuc}});
        EXPECT_TRUE(id.ok());
        for (const auto &[khoan, amount, month] : lines)
            insert(QStringLiteral("udeChitietHP"),
                   {{QStringLiteral("idPhieu"), id.value()}, {QStringLiteral("MaHS"), mahs},
                    {QStringLiteral("khoan"), QString::fromLatin1(khoan)}, {QStringLiteral("sotien"), amount},
                    {QStringLiteral("miengiam"), 0.0}, {QStringLiteral("dot"), month}, {QStringLiteral("nam"), nam},
                    {QStringLiteral("ngayCT"), day}, {QStringLiteral("thu"), 1}});
        return id.value();
    }
    void catalogue(const char *ma, const char *ten)
    {
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QString::fromLatin1(ma)},
                                               {QStringLiteral("ten"), QString::fromUtf8(ten)}, {QStringLiteral("an"), 0}});
    }
    // October 2024 of Ánh: tuition, meals, a zero uniform; the note row drops out by the join.
    void octoberCharges()
    {
        charge(school::studentAnh, 10, 2024, "TO02", 600000);
        charge(school::studentAnh, 10, 2024, "TO01", 1500000);
        charge(school::studentAnh, 10, 2024, "TO03", 0);
        charge(school::studentAnh, 10, 2024, "GhiChu", 0);
    }

    grid::SheetModel gridK;
    qint64 m_number = 0;
};

TEST_P(ThuHocPhiTest, ChargesOfTheMonthWithTheirPaidMarks)
{
    octoberCharges();
    charge(school::studentAnh, 9, 2024, "TO01", 1500000);
    // Paid: TO02 of October. Not marks: TO01 paid for September, TO01 of October paid by another student.
    receipt(school::studentAnh, 10, 2024, 600000, {{"TO02", 600000, 10}});
    receipt(school::studentAnh, 9, 2024, 1500000, {{"TO01", 1500000, 9}});
    receipt(student("02"), 10, 2024, 1500000, {{"TO01", 1500000, 10}});
    fees::setupItemGrid(gridK);

    for (const bool tickAll : {false, true}) {
        SCOPED_TRACE(tickAll);
        auto n = fees::LoadKhoanThang(db(), gridK, school::studentAnh, 10, 2024, tickAll);
        ASSERT_TRUE(n.ok()) << n.error().message.toStdString();
        ASSERT_EQ(n.value(), 2);   // the zero charge and the note row show no row
        // Catalogue order: TO01 before TO02.
        EXPECT_EQ(gridK.RowKey(1), QStringLiteral("TO01"));
        EXPECT_EQ(gridK.CellText(1, fees::itemcol::Name), u("Học phí"));
        EXPECT_EQ(gridK.CellValue(1, Amount), 1500000);
        EXPECT_EQ(gridK.CellData(1, fees::itemcol::Name), 10);
        EXPECT_EQ(gridK.CellData(1, Amount), 2024);
        EXPECT_EQ(gridK.CellText(1, Tick), tickAll ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(fees::hospitalChooserOpens(gridK, 1), tickAll);
        EXPECT_NE(gridK.RowBackColor(1), fees::kPaidRowColour);
        EXPECT_EQ(gridK.RowKey(2), QStringLiteral("TO02"));
        EXPECT_EQ(gridK.CellText(2, Tick), QStringLiteral("0"));   // paid rows start unticked
        EXPECT_EQ(gridK.CellText(2, fees::itemcol::Hospital), u("Đã thu: 07/10/2024"));
        EXPECT_EQ(gridK.RowBackColor(2), fees::kPaidRowColour);
    }
    // A month without charges empties the grid.
    ASSERT_TRUE(fees::LoadKhoanThang(db(), gridK, school::studentAnh, 11, 2024, true).ok());
    EXPECT_EQ(gridK.Rows(), 0);
    EXPECT_EQ(fees::TinhThuKhac(gridK), 0);
}

TEST_P(ThuHocPhiTest, ItemsTotalFollowsTicksEditsAndSelectAll)
{
    octoberCharges();
    fees::setupItemGrid(gridK);
    ASSERT_TRUE(fees::LoadKhoanThang(db(), gridK, school::studentAnh, 10, 2024, true).ok());
    EXPECT_EQ(fees::TinhThuKhac(gridK), 2100000);

    const struct
    {
        const char *step;
        std::function<void(grid::SheetModel &)> act;
        double total;
        int lines;
    } steps[] = {
        {"untick row 2", [](grid::SheetModel &g) { g.UserEdit(2, Tick, QStringLiteral("0")); fees::syncItemTick(g, 2); },
         1500000, 1},
        {"edit the amount", [](grid::SheetModel &g) { g.UserEdit(1, Amount, QStringLiteral("1200000")); }, 1200000, 1},
        {"select all from a ticked row 1", [](grid::SheetModel &g) { fees::toggleAllItems(g); }, 0, 0},
        {"select all again", [](grid::SheetModel &g) { fees::toggleAllItems(g); }, 1800000, 2},
        {"a ticked amount of 0", [](grid::SheetModel &g) { g.UserEdit(2, Amount, QStringLiteral("0")); }, 1200000, 1},
        {"listed-month colour left out", [](grid::SheetModel &g) { g.setRowBackColor(1, fees::kListedMonthColour); }, 0, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act(gridK);
        EXPECT_EQ(fees::TinhThuKhac(gridK), s.total);
        EXPECT_EQ(fees::tickedLines(gridK).size(), s.lines);
    }
    // The tick's data follows every way of ticking, so the hospital chooser opens on ticked rows only.
    fees::toggleAllItems(gridK);
    EXPECT_FALSE(fees::hospitalChooserOpens(gridK, 1));
    gridK.UserEdit(1, Tick, QStringLiteral("1"));
    fees::syncItemTick(gridK, 1);
    EXPECT_TRUE(fees::hospitalChooserOpens(gridK, 1));
    EXPECT_FALSE(fees::hospitalChooserOpens(gridK, 3));
}

TEST_P(ThuHocPhiTest, SelectAllNeverTicksAPaidItem)
{
    // Paid: the first item (TO01) or the second (TO02); the select-all tick goes by the first unpaid row.
    const struct
    {
        const char *paid;
        const char *ticksBefore;   // row 1, row 2
        const char *ticksAfter;
        double total;
    } cases[] = {
        {"TO01", "00", "01", 600000},
        {"TO01", "01", "00", 0},
        {"TO01", "10", "11", 2100000},   // a paid row the cashier ticked himself stays ticked
        {"TO01", "11", "00", 0},         // and goes off with the rest
        {"TO02", "00", "10", 1500000},
        {"TO02", "01", "11", 2100000},
        {"TO02", "10", "00", 0},
    };
    octoberCharges();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.paid) + " paid, ticks " + c.ticksBefore);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM udeChitietHP")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM udeHocPhi")).ok());
        receipt(school::studentAnh, 10, 2024, 1, {{c.paid, 1, 10}});
        fees::setupItemGrid(gridK);
        ASSERT_TRUE(fees::LoadKhoanThang(db(), gridK, school::studentAnh, 10, 2024, false).ok());
        ASSERT_EQ(gridK.Rows(), 2);
        for (int row = 1; row <= 2; ++row)
            fees::setItemTick(gridK, row, c.ticksBefore[row - 1] == '1');
        fees::toggleAllItems(gridK);
        QString after;
        for (int row = 1; row <= 2; ++row)
            after += gridK.CellText(row, Tick);
        EXPECT_EQ(after, QString::fromLatin1(c.ticksAfter));
        EXPECT_EQ(fees::TinhThuKhac(gridK), c.total);
    }
    // Every item paid: the tick takes every row off.
    receipt(school::studentAnh, 10, 2024, 1, {{"TO01", 1, 10}, {"TO02", 1, 10}});
    ASSERT_TRUE(fees::LoadKhoanThang(db(), gridK, school::studentAnh, 10, 2024, true).ok());
    fees::toggleAllItems(gridK);
    EXPECT_EQ(fees::TinhThuKhac(gridK), 0);
    EXPECT_TRUE(fees::tickedLines(gridK).isEmpty());
}

TEST(OldDebtStillDue, TheCollectedPartNeverTurnsTheDebtOver)
{
    const struct
    {
        double debt;        // GetNoCu over the user's month list
        double collected;   // GetNoCuDaThu of the month, by anyone
        double due;
    } cases[] = {
        {0, 0, 0},
        {500000, 0, 500000},
        {500000, 200000, 300000},
        {500000, 500000, 0},
        {500000, 800000, 0},        // collected for months this user's list does not count
        {0, 300000, 0},             // an empty month list: no old debt, whatever was collected
        {-200000, 0, -200000},      // a credit lowers the amount collected
        {-200000, -150000, -50000}, // a receipt of the month used part of the credit
        {-200000, -300000, 0},
        {-200000, 100000, -200000}, // old debt collected elsewhere does not deepen a credit
        {300000, -100000, 300000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.debt << " less " << c.collected);
        EXPECT_EQ(fees::oldDebtStillDue(c.debt, c.collected), c.due);
    }
}

TEST_P(ThuHocPhiTest, SavedReceiptGetsLinesOfTickedRowsOnlyAndMarksThemPaid)
{
    octoberCharges();
    insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("BV01")}, {QStringLiteral("ten"), u("Bệnh viện A")}});
    fees::setupItemGrid(gridK);
    ASSERT_TRUE(fees::LoadKhoanThang(db(), gridK, school::studentAnh, 10, 2024, false).ok());
    fees::setItemTick(gridK, 2, true);
    gridK.setCellKey(2, fees::itemcol::Hospital, QStringLiteral("BV01"));

    fees::ReceiptDraft d;
    d.mahs = school::studentAnh;
    d.ngayct = QDate(2024, 10, 8);
    d.thang = 10;
    d.nam = 2024;
    d.so = 1;
    d.proposed = true;
    d.lines = fees::tickedLines(gridK);
    d.sotien = 400000 + fees::TinhThuKhac(gridK);   // old debt 400 000 collected beside the meals
    auto saved = fees::Savehocphi(db(), nullptr, QStringLiteral("THUNGAN"), d);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT khoan || '/' || BenhVien || '/' || dot || '/' || nam FROM udeChitietHP")),
              QStringLiteral("TO02/BV01/10/2024"));
    EXPECT_EQ(fees::udeHocPhi(db(), QString()).GetNoCuDaThu(school::studentAnh, 10, 2024).value(), 400000);

    // A debt-only receipt: nothing ticked, a header without lines, all of it old debt.
    fees::setupItemGrid(gridK);
    d.lines = fees::tickedLines(gridK);
    d.sotien = 250000;
    d.so = 2;
    ASSERT_TRUE(fees::Savehocphi(db(), nullptr, QStringLiteral("THUNGAN"), d).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP")), 1);
    EXPECT_EQ(fees::udeHocPhi(db(), QString()).GetNoCuDaThu(school::studentAnh, 10, 2024).value(), 650000);
    // Other months and students collected nothing.
    EXPECT_EQ(fees::udeHocPhi(db(), QString()).GetNoCuDaThu(school::studentAnh, 11, 2024).value(), 0);
    EXPECT_EQ(fees::udeHocPhi(db(), QString()).GetNoCuDaThu(student("02"), 10, 2024).value(), 0);

    ASSERT_TRUE(fees::LoadKhoanThang(db(), gridK, school::studentAnh, 10, 2024, true).ok());
    EXPECT_EQ(gridK.CellText(2, fees::itemcol::Hospital), u("Đã thu: 08/10/2024"));
    EXPECT_EQ(fees::TinhThuKhac(gridK), 1500000);
    // Ticked by hand, the paid item is collected again knowingly; the save checks the one shown unpaid.
    fees::setItemTick(gridK, 2, true);
    const QList<fees::ReceiptLine> lines = fees::tickedLines(gridK);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].khoan, QStringLiteral("TO01"));
    EXPECT_TRUE(lines[0].unpaidWhenLoaded);
    EXPECT_FALSE(lines[1].unpaidWhenLoaded);
}

TEST_P(ThuHocPhiTest, StudentLookUpsBindTheTextAndKeepToTheScope)
{
    const struct
    {
        const char *typed;
        bool byNumber;
        QString scope;
        QString found;
    } cases[] = {
        {"1010124A1101", false, QString(), school::studentAnh},
        {" 1010124A1101 ", false, QStringLiteral("101"), school::studentAnh},
        {"1010124a1101", false, QString(), school::studentAnh},                  // typed in lower case
        {"1010124a1101", false, QStringLiteral("102"), QString()},               // and still within the unit
        {"24001", true, QString(), school::studentAnh},
        {"24001", false, QString(), QString()},                   // a number is not a code
        {"1010124A1101", false, QStringLiteral("102"), QString()}, // outside the user's unit
        {"1020124A1101", false, QStringLiteral("102"), QStringLiteral("1020124A1101")},
        {"x' OR '1'='1", false, QString(), QString()},
        {"", false, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto r = fees::findStudentCode(db(), QString::fromLatin1(c.typed), c.byNumber, c.scope);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        EXPECT_EQ(r.value(), c.found);
    }

    auto info = fees::GetStudentInfo(db(), school::studentAnh);
    ASSERT_TRUE(info.ok());
    EXPECT_TRUE(info.value().found);
    EXPECT_EQ(info.value().hoten, u("Nguyễn Thị Ánh"));
    EXPECT_EQ(info.value().ngaySinh, QStringLiteral("14/03/2006"));
    EXPECT_EQ(info.value().noiSinh, u("Phường Phúc Xá, Quận Ba Đình, Hà Nội"));
    EXPECT_EQ(info.value().lop, u("CNTT K24A"));
    EXPECT_FALSE(fees::GetStudentInfo(db(), student("99")).value().found);
    auto archived = fees::GetStudentInfo(db(), school::studentArchived);
    EXPECT_TRUE(archived.value().luu);
    EXPECT_EQ(archived.value().lydoluu, QStringLiteral("LD01"));

    auto students = fees::LoadSinhVien(db(), school::majorIT);
    ASSERT_TRUE(students.ok());
    EXPECT_EQ(students.value().size(), 7);
    auto one = fees::LoadSinhVien(db(), school::classNullEnd);
    ASSERT_EQ(one.value().size(), 1);
    EXPECT_EQ(one.value()[0].lop, u("CNTT K24B"));
    EXPECT_EQ(one.value()[0].masv, QStringLiteral("24101"));
}

TEST_P(ThuHocPhiTest, HospitalSearchTakesWildcardsLiterallyAndCaseAlike)
{
    catalogue("BV01", "Bệnh viện 100% Nhi");
    catalogue("BV02", "Bệnh viện Nhi");
    catalogue("BV03", "Bệnh viện A_B");
    catalogue("BV04", "Bệnh viện AXB");
    const struct
    {
        const char *typed;
        QStringList codes;
    } cases[] = {
        {"%", {QStringLiteral("BV01")}},
        {"A_B", {QStringLiteral("BV03")}},
        {"a_b", {QStringLiteral("BV03")}},
        {"nhi", {QStringLiteral("BV01"), QStringLiteral("BV02")}},
        {"BỆNH VIỆN A", {QStringLiteral("BV03"), QStringLiteral("BV04")}},
        {"Nhi", {QStringLiteral("BV01"), QStringLiteral("BV02")}},
        {"", {QStringLiteral("BV01"), QStringLiteral("BV02"), QStringLiteral("BV03"), QStringLiteral("BV04")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto r = fees::searchHospitals(db(), QString::fromUtf8(c.typed));
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        QStringList codes;
        for (const auto &item : r.value())
            codes << item.ma;
        codes.sort();
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_P(ThuHocPhiTest, AHospitalSearchWithACharacterNoNameHoldsIsRefusedAsTyped)
{
    catalogue("BV01", "Bệnh viện Nhi");
    const QString nul = QStringLiteral("Nhi") + QChar(0) + QStringLiteral("x");
    for (const QString &typed : {nul, QStringLiteral("\x01Nhi")}) {
        auto r = fees::searchHospitals(db(), typed);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, core::kErrorBadInput);
        EXPECT_TRUE(r.error().message.contains(QStringLiteral("Bệnh viện"))) << r.error().message.toStdString();
    }
}

TEST_P(ThuHocPhiTest, CashiersOfTheFilter)
{
    receipt(school::studentAnh, 10, 2024, 1, {});
    receipt(school::studentAnh, 10, 2024, 1, {}, QDate(2024, 10, 7), QStringLiteral("ADMIN"));
    EXPECT_EQ(fees::LoadNhanVien(db(), QStringLiteral("THUNGAN")).value(), QStringList({QStringLiteral("ADMIN"), QStringLiteral("THUNGAN")}));
    EXPECT_EQ(fees::LoadNhanVien(db(), QStringLiteral("BICH")).value(),
              QStringList({QStringLiteral("ADMIN"), QStringLiteral("THUNGAN"), QStringLiteral("BICH")}));
}

class ReceiptListTest : public ThuHocPhiTest
{
protected:
    void SetUp() override
    {
        ThuHocPhiTest::SetUp();
        fees::SetupReceiptList(list, 15, QStringLiteral("Mã SV"));
    }
    // The receipt rows' ids, top to bottom.
    QStringList receiptIds() const
    {
        QStringList ids;
        for (int row = 1; row < list.Rows(); ++row)
            if (list.CellLevel(row, listcol::TT) == 0)
                ids << list.RowKey(row);
        return ids;
    }
    fees::ReceiptListFilter day(const QDate &d = QDate(2024, 10, 7)) const
    {
        fees::ReceiptListFilter f;
        f.day = d;
        return f;
    }
    grid::SheetModel list;
};

TEST_P(ReceiptListTest, TotalsAreTheMoneyCollectedEachReceiptOnce)
{
    catalogue("H101", "Tiền mặt");
    // One line with old debt, one line without, two lines, debt only.
    const qint64 a = receipt(school::studentAnh, 10, 2024, 2000000, {{"TO01", 1500000, 10}});
    receipt(student("02"), 10, 2024, 600000, {{"TO02", 600000, 10}});
    const qint64 c = receipt(student("03"), 10, 2024, 2100000, {{"TO01", 1500000, 10}, {"TO02", 600000, 10}});
    receipt(student("04"), 10, 2024, 300000, {});
    ASSERT_TRUE(fees::LoadCT(db(), list, day()).ok());

    ASSERT_EQ(list.Rows(), 4 + 2 + 1);
    const int total = list.Rows();
    EXPECT_EQ(list.CellText(total, listcol::HoTen), u("Tổng cộng"));
    EXPECT_EQ(list.CellValue(total, listcol::ConLai), 5000000);
    EXPECT_EQ(list.CellValue(total, listcol::SoTien), 5000000);
    EXPECT_EQ(list.CellValue(total, listcol::MienGiam), 0);

    // The one-line receipt that collected old debt shows its whole amount with its line's item.
    const int rowA = list.FindRow(QString::number(a));
    EXPECT_EQ(list.CellValue(rowA, listcol::ConLai), 2000000);
    EXPECT_EQ(list.CellText(rowA, listcol::Khoan), u("Học phí"));
    EXPECT_EQ(list.CellText(rowA, listcol::HoTen), u("Nguyễn Thị Ánh"));
    EXPECT_EQ(list.CellText(rowA, listcol::Lop), u("CNTT K24A"));
    EXPECT_EQ(list.CellText(rowA, listcol::NoiSinh), u("Phường Phúc Xá, Quận Ba Đình, Hà Nội"));
    EXPECT_EQ(list.CellText(rowA, listcol::SoCT), QStringLiteral("HP01/1"));
    EXPECT_EQ(list.CellText(rowA, listcol::NgayCT), QStringLiteral("07/10/2024"));
    EXPECT_EQ(list.CellText(rowA, listcol::Thang), QStringLiteral("10/2024"));
    EXPECT_EQ(list.CellText(rowA, listcol::HinhThuc), u("Tiền mặt"));
    EXPECT_EQ(list.CellKey(rowA, listcol::TT), school::studentAnh);
    EXPECT_EQ(list.CellKey(rowA, listcol::MaSV), QStringLiteral("THUNGAN"));
    EXPECT_EQ(list.CellText(rowA, listcol::MaSV), school::studentAnh);

    // The two-line receipt: its row holds the receipt's money, a line row per item (keyed by the receipt).
    const int rowC = list.FindRow(QString::number(c));
    EXPECT_EQ(list.CellValue(rowC, listcol::ConLai), 2100000);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(list.CellLevel(rowC + k, listcol::TT), 16);
        EXPECT_EQ(list.RowKey(rowC + k), QString::number(c));
        EXPECT_TRUE(list.CellKey(rowC + k, listcol::MaSV).isEmpty());
    }
    EXPECT_EQ(list.CellValue(rowC + 1, listcol::ConLai) + list.CellValue(rowC + 2, listcol::ConLai), 2100000);

    // A fee item chosen: no line rows, the item's line on the receipt row, the same money.
    fees::ReceiptListFilter onlyMeals = day();
    onlyMeals.khoan = QStringLiteral("TO02");
    ASSERT_TRUE(fees::LoadCT(db(), list, onlyMeals).ok());
    EXPECT_EQ(list.Rows(), 5);
    EXPECT_EQ(list.CellText(list.FindRow(QString::number(c)), listcol::Khoan), u("Tiền ăn bán trú"));
    EXPECT_EQ(list.CellValue(list.Rows(), listcol::ConLai), 5000000);
}

TEST_P(ReceiptListTest, SelectionByStudentDayCashierPaymentKindAndLimit)
{
    QList<qint64> ids;
    for (int i = 0; i < 12; ++i)
        ids << receipt(school::studentAnh, 10, 2024, 1000 + i, {});
    const qint64 other = receipt(student("02"), 10, 2024, 5, {}, QDate(2024, 10, 7), QStringLiteral("ADMIN"),
                                 QStringLiteral("H102"), QStringLiteral("HP00"));
    const qint64 yesterday = receipt(school::studentAnh, 9, 2024, 7, {}, QDate(2024, 10, 6));

    auto idsOf = [](const QList<qint64> &list) {
        QStringList texts;
        for (qint64 id : list)
            texts << QString::number(id);
        return texts;
    };
    fees::ReceiptListFilter latest = day();
    latest.limit = 10;
    fees::ReceiptListFilter admin = day();
    admin.cashier = QStringLiteral("admin");
    fees::ReceiptListFilter cash = day();
    cash.hinhthuc = QStringLiteral("H101");
    fees::ReceiptListFilter byStudent;
    byStudent.mahs = school::studentAnh;
    byStudent.hinhthuc = QStringLiteral("H102");   // a student's list ignores the day's filters

    QList<qint64> allByNumber {other};
    allByNumber << ids;
    QList<qint64> studentsByNumber = ids;
    studentsByNumber << yesterday;
    const struct
    {
        const char *name;
        fees::ReceiptListFilter filter;
        QList<qint64> expected;
    } cases[] = {
        {"the ten newest by id", latest, {other, ids[11], ids[10], ids[9], ids[8], ids[7], ids[6], ids[5], ids[4], ids[3]}},
        {"the whole day by book and number", day(), allByNumber},
        {"one cashier", admin, {other}},
        {"one payment kind", cash, ids},
        {"one student, every day", byStudent, studentsByNumber},
        {"a day without receipts", day(QDate(2024, 10, 1)), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fees::LoadCT(db(), list, c.filter).ok());
        EXPECT_EQ(receiptIds(), idsOf(c.expected));
        EXPECT_TRUE(list.IsTotalRow(list.Rows()));
        EXPECT_EQ(list.CellText(list.Rows(), listcol::HoTen), u("Tổng cộng"));
    }
    EXPECT_EQ(list.CellText(list.Rows(), listcol::ConLai).trimmed(), QString());
}

TEST_P(ReceiptListTest, ADayOfManyReceiptsTakesTheSameStatements)
{
    auto fill = [this](int n) {
        for (int i = 0; i < n; ++i)
            receipt(student(i % 2 ? "02" : "03"), 10, 2024, 1000, {{"TO01", 600, 10}, {"TO02", 400, 10}},
                    QDate(2024, 10, 7 + (n > 5 ? 1 : 0)));
    };
    fill(5);
    fill(500);
    int few = 0;
    int many = 0;
    ASSERT_TRUE(fees::LoadCT(db(), list, day(QDate(2024, 10, 7)), &few).ok());
    EXPECT_EQ(list.Rows(), 5 * 3 + 1);
    ASSERT_TRUE(fees::LoadCT(db(), list, day(QDate(2024, 10, 8)), &many).ok());
    EXPECT_EQ(list.Rows(), 500 * 3 + 1);
    EXPECT_EQ(list.CellValue(list.Rows(), listcol::ConLai), 500000);
    EXPECT_EQ(few, many);
    EXPECT_LE(many, 2);
}

TAMIVO_INSTANTIATE_ENGINES(ThuHocPhiTest);
TAMIVO_INSTANTIATE_ENGINES(ReceiptListTest);
