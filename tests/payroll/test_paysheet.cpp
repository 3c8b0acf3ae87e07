// The monthly pay sheet's rules over its value: the template's items, loading with cash items, the tax after the
// formulas, the totals, saving and reading back, the carry-over, and the month lock on every write.

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/colors.h"
#include "core/database.h"
#include "payroll/paysheet.h"
#include "tests/fixtures/schooltest.h"
#include "tests/payroll/payrollseed.h"
#include "tests/support/farclock.h"

using testing_support::u;

namespace {

// Drives the monthly pay sheet against a real test database and checks both what the sheet shows
// and what the kvLuongThang rows hold. A typical test seeds rows by SQL, loads unit 201 for a
// month, types amounts, saves, and then reads the table directly so that the sheet is not its own
// witness. Item codes such as LL11 name the columns, and rows and items are looked up by staff
// code and item code after a load. Later tests put a second sheet beside the first, on the same
// connection or on several threads, to check the refusal of conflicting writes and the repeat of a
// save under one draft key.
const QString kAdmin = QStringLiteral("2010001");   // progressive
const QString kCashier = QStringLiteral("2010002"); // flat 10 %
using Amount = std::optional<double>;
// An empty cell is not a zero: comparing kEmpty with Amount(0) fails, so a test can tell a cell
// without a value from one computed as 0.
constexpr Amount kEmpty = std::nullopt;

// An item's amount in a sheet's row.
Amount shownIn(const payroll::LuongThang &sheet, const QString &mahs, const char *key)
{
    const payroll::PaySheet &s = sheet.sheet();
    // Both lookups answer a negative index for an unknown code, and that is turned into an empty
    // amount here. A mistyped staff or item code therefore looks like an empty cell, not like an
    // error.
    const int row = s.rowOf(mahs);
    const int item = s.itemOf(QString::fromLatin1(key));
    return row < 0 || item < 0 ? kEmpty : s.rows[size_t(row)].amounts[size_t(item)];
}

// Gives each test a freshly seeded payroll and a sheet already set to template LM01. The helpers
// fall into two groups: amount, note, stored and monthRows go straight to the table, while type,
// typeNote, shown and total go through the sheet.
class PaySheet : public testing_support::SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // seeding would go on against a database that may not be there.
        if (HasFatalFailure())
            return;
        const core::Status seeded = payroll_test::seedPayroll(db());
        ASSERT_TRUE(seeded.ok()) << seeded.error().message.toStdString();
        sheet = std::make_unique<payroll::LuongThang>(db());
        // The template is chosen before any load, because the items and their formulas come from
        // it. Tests that need LM02 choose it again and then load.
        ASSERT_TRUE(sheet->useTemplate(QStringLiteral("LM01")).ok());
    }
    // Answers false in two cases: the load failed, which also records a test failure, or it
    // succeeded but reported that nothing was loaded, as for a node that is not a unit. Tests
    // expecting the second case check the result without a failure being recorded.
    bool load(int thang = 3, int nam = 2025, const QString &unit = QStringLiteral("201"), const QString &one = {})
    {
        payroll::PaySheetRequest r;
        r.unit = unit;
        r.unitName = u("Phòng Tài vụ");
        r.staffCode = one;
        r.thang = thang;
        r.nam = nam;
        // Asks for an editable sheet, yet a locked month still comes back read-only, so this is a
        // request and not the final state.
        r.editable = true;
        auto loaded = sheet->LoadLuongThang(r);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().message.toStdString());
        return loaded.ok() && loaded.value();
    }
    // Writes the row directly, past the sheet, so no formula is computed and no month lock is
    // asked. This is how tests plant earlier months, other units, foreign templates and stale
    // values.
    void amount(const QString &mahs, int thang, int nam, const char *loai, double value, const char *bl = "LM01")
    {
        insert(QStringLiteral("kvLuongThang"), {{QStringLiteral("mahs"), mahs}, {QStringLiteral("nam"), nam},
                                                {QStringLiteral("thang"), thang},
                                                {QStringLiteral("loai"), QString::fromLatin1(loai)},
                                                {QStringLiteral("maBL"), QString::fromLatin1(bl)},
                                                {QStringLiteral("SoTien"), value}});
    }
    void note(const QString &mahs, int thang, int nam, const QString &text)
    {
        // A note is a row of its own with loai GhiChu and its text in Ghichu. SoTien is left out,
        // which sets it apart from the rows that hold amounts.
        insert(QStringLiteral("kvLuongThang"), {{QStringLiteral("mahs"), mahs}, {QStringLiteral("nam"), nam},
                                                {QStringLiteral("thang"), thang}, {QStringLiteral("loai"), QStringLiteral("GhiChu")},
                                                {QStringLiteral("Ghichu"), text}});
    }
    // The stored amount, -1 when there is no row.
    double stored(const QString &mahs, int thang, int nam, const char *loai)
    {
        // The template is not part of the condition, so an amount is found whichever maBL it was
        // stored under. Tests that care about the template read maBL separately.
        auto r = db().scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND thang = :t AND nam = :n"
                                            " AND loai = :l"),
                             {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam},
                              {QStringLiteral(":l"), QString::fromLatin1(loai)}});
        // A failed query and a NULL amount also give -1, so a result of -1 means that no amount
        // could be read. Tests must not use -1 as a real amount.
        return r.ok() && !r.value().isNull() ? r.value().toDouble() : -1;
    }
    const payroll::PaySheet &value() const { return sheet->sheet(); }
    int rowOf(const QString &mahs) { return value().rowOf(mahs); }
    int item(const char *key) { return value().itemOf(QString::fromLatin1(key)); }
    // The assertion ends only this helper, not the calling test. It also makes typing into a
    // computed item fail the test, since setAmount answers false for one.
    void type(int row, const char *key, Amount amount) { ASSERT_TRUE(sheet->setAmount(row, item(key), amount)); }
    // The row and the item must exist: unlike shownIn there is no check, and a negative index cast
    // to size_t would point far outside the vector.
    Amount shown(int row, const char *key) { return value().rows[size_t(row)].amounts[size_t(item(key))]; }
    double total(const char *key) { return value().totals[size_t(item(key))]; }
    void typeNote(int row, const QString &note) { ASSERT_TRUE(sheet->setNote(row, note)); }
    qlonglong monthRows(int thang, int nam)
    {
        // Counts amounts and notes alike, over all units and templates, so a zero means the month
        // is empty in the whole table.
        return count(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE thang = :t AND nam = :n"),
                     {{QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}});
    }

    std::unique_ptr<payroll::LuongThang> sheet;
};

// Checks the order of the items, the rewriting of references from item numbers to positions, and
// which items may be typed.
TEST_P(PaySheet, ItemsFollowTheTemplateWithFormulasRewrittenToTheItems)
{
    ASSERT_TRUE(load());
    const payroll::PaySheet &v = value();
    QStringList codes;
    for (const payroll::PayItem &i : v.items)
        codes << i.code;
    // This order fixes the positions that the rewritten formulas use: LL11 is C1, LL13 is C3 and
    // the cash item CH02 is C5.
    EXPECT_EQ(codes.join(QLatin1Char(',')), QStringLiteral("LL11,LL12,LL13,LL14,CH02,LL15"));
    EXPECT_EQ(v.taxable, item("LL13"));
    EXPECT_EQ(v.tax, item("LL14"));
    const payroll::PayItem &taxable = v.items[size_t(item("LL13"))];
    EXPECT_EQ(taxable.caption, u("Thu nhập chịu thuế"));
    // The template refers to LL11 and LL12 as [11] and [12]. They stand first and second, so the
    // references become [C1] and [C2].
    EXPECT_EQ(taxable.formula, QStringLiteral("[C1]+[C2]"));
    EXPECT_EQ(taxable.colour, core::colors::ColorLightOrange);
    EXPECT_EQ(v.items[size_t(item("LL15"))].formula, QStringLiteral("[C3]-[C4]+[C5]")); // [02] is the cash item
    EXPECT_TRUE(v.items[size_t(item("LL15"))].bold);
    EXPECT_EQ(v.items[size_t(item("CH02"))].format, QStringLiteral("### ### ###"));
    // Computed: formulas, cash, the tax beside a taxable income; typed: the rest.
    const struct
    {
        const char *code;
        bool computed;
    } kinds[] = {{"LL11", false}, {"LL12", false}, {"LL13", true}, {"LL14", true}, {"CH02", true}, {"LL15", true}};
    for (const auto &k : kinds)
        EXPECT_EQ(v.isComputed(item(k.code)), k.computed) << k.code;
    EXPECT_EQ(sheet->loadedStaff(), QStringList({kAdmin, kCashier}));
    EXPECT_EQ(v.rows[size_t(rowOf(kCashier))].taiKhoan, QStringLiteral("0071000123456"));
    EXPECT_EQ(v.caption, u("Phòng Tài vụ"));
    // A computed item is never typed.
    EXPECT_FALSE(sheet->setAmount(rowOf(kAdmin), item("LL13"), 5.0));
    EXPECT_FALSE(sheet->setAmount(rowOf(kAdmin), item("CH02"), 5.0));
    // The refused edits must leave no trace, otherwise a sheet nobody changed would ask to be
    // saved.
    EXPECT_FALSE(value().hasChanges());
}

// Plants matching rows together with near misses, a neighbouring month, another unit, a payment
// one day late, so that a condition missing from the load's queries shows up as a wrong number.
TEST_P(PaySheet, LoadShowsSavedAmountsNotesAndTheMonthsCashAsNumbers)
{
    amount(kAdmin, 3, 2025, "LL11", 8000000);
    note(kAdmin, 3, 2025, u("Nghỉ phép 2 ngày"));
    amount(kAdmin, 2, 2025, "LL12", 999);                 // another month
    amount(QStringLiteral("1010001"), 3, 2025, "LL12", 5); // another unit
    // Cash: two payments of March, one of April, one item with Defa 0.
    for (const auto &[khoan, day, value] : {std::tuple {"CH02", QDate(2025, 3, 1), 500000.0},
                                            std::tuple {"CH02", QDate(2025, 3, 31), 1250000.0},
                                            std::tuple {"CH02", QDate(2025, 4, 1), 7.0},
                                            std::tuple {"CH01", QDate(2025, 3, 5), 9.0}})
        ASSERT_TRUE(payroll_test::cashVoucher(db(), QString::fromLatin1(khoan), kCashier, day, value).ok());
    // The rows and vouchers have to be in place before this call, since the sheet reads them only
    // while loading.
    ASSERT_TRUE(load());
    const int admin = rowOf(kAdmin);
    const int cashier = rowOf(kCashier);
    EXPECT_EQ(shown(admin, "LL11"), Amount(8000000));
    EXPECT_EQ(shown(admin, "LL12"), kEmpty);
    EXPECT_EQ(value().rows[size_t(admin)].note, u("Nghỉ phép 2 ngày"));
    EXPECT_EQ(shown(admin, "LL13"), Amount(8000000)); // formulas computed on load
    // Cash even before any save.
    EXPECT_EQ(shown(cashier, "CH02"), Amount(1750000));
    // The cash does not spill into the typed items: the cashier has no stored amounts, so LL11
    // stays empty.
    EXPECT_EQ(shown(cashier, "LL11"), kEmpty);
    EXPECT_DOUBLE_EQ(total("CH02"), 1750000);
    // Loading computes the formulas but not the tax. LL14 has no stored row and counts as nothing,
    // so the admin's LL15 is 8 000 000 - 0 + 0 and the cashier's is 0 - 0 + 1 750 000.
    EXPECT_DOUBLE_EQ(total("LL15"), 8000000 + 1750000);
    auto one = payroll::GetTienChi(db(), QStringLiteral("CH02"), kCashier, 3, 2025);
    ASSERT_TRUE(one.ok());
    EXPECT_DOUBLE_EQ(one.value(), 1750000);
    // CH01 has a payment of 9 in March, but as the item with Defa 0 it yields 0, here as well as
    // by its absence from the sheet's columns.
    EXPECT_DOUBLE_EQ(payroll::GetTienChi(db(), QStringLiteral("CH01"), kCashier, 3, 2025).value(), 0);
    // Computing formulas and filling in cash during a load is not an edit and must not mark the
    // sheet as changed.
    EXPECT_FALSE(value().hasChanges());
}

// Covers the two ways a request narrows or misses: a staff code that leaves one row, and a node
// for which there is nothing to load.
TEST_P(PaySheet, OneStaffMemberAndNodesThatAreNotUnits)
{
    ASSERT_TRUE(load(3, 2025, QStringLiteral("201"), kCashier));
    ASSERT_EQ(value().rows.size(), 1u);
    EXPECT_EQ(value().rows[0].mahs, kCashier);
    // This is a successful answer of false, not an error. Only the caption changes, to the prompt
    // for choosing a unit, and the row of the load before remains.
    EXPECT_FALSE(load(3, 2025, QStringLiteral("1010")));
    EXPECT_EQ(value().caption, QStringLiteral("Chọn to chuc"));
    EXPECT_EQ(value().rows.size(), 1u); // the rows stay
}

// Follows one edit through the whole chain: the typed amounts feed LL13, LL13 feeds the tax LL14,
// and LL15 reads both. LL15 must be computed after the tax, or it would subtract the old one.
TEST_P(PaySheet, TaxFollowsTheTaxableFormulaSoASaveNeverStoresAStaleTax)
{
    ASSERT_TRUE(payroll_test::cashVoucher(db(), QStringLiteral("CH02"), kAdmin, QDate(2025, 3, 10), 300000).ok());
    ASSERT_TRUE(load());
    const int admin = rowOf(kAdmin);
    const int cashier = rowOf(kCashier);
    type(admin, "LL11", 10000000);
    type(admin, "LL12", 2000000);
    // 12 000 000 progressive: 250 000 + 500 000 + 300 000.
    EXPECT_EQ(shown(admin, "LL13"), Amount(12000000));
    // The parts are 5 000 000 at 5 %, the next 5 000 000 at 10 % and the last 2 000 000 at 15 %.
    EXPECT_EQ(shown(admin, "LL14"), Amount(1050000));
    // 12 000 000 - 1 050 000 + 300 000 of cash gives 11 250 000. The cash is added after the tax
    // and is not part of the taxable income.
    EXPECT_EQ(shown(admin, "LL15"), Amount(11250000));
    type(cashier, "LL11", 1000000);
    EXPECT_EQ(shown(cashier, "LL14"), Amount(100000)); // flat 10 %
    // Totals follow the edits.
    EXPECT_DOUBLE_EQ(total("LL14"), 1150000);
    EXPECT_DOUBLE_EQ(total("LL11"), 11000000);
    // The cashier's part is 1 000 000 - 100 000 with no cash, which is 900 000.
    EXPECT_DOUBLE_EQ(total("LL15"), 11250000 + 900000);
    EXPECT_TRUE(sheet->faults().empty());

    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL14"), 1050000);
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL15"), 11250000);
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "CH02"), 300000); // cash stored like typed amounts
    EXPECT_EQ(text(QStringLiteral("SELECT maBL FROM kvLuongThang WHERE mahs = '2010001' AND loai = 'LL11'")),
              QStringLiteral("LM01"));
    EXPECT_DOUBLE_EQ(stored(kCashier, 3, 2025, "LL14"), 100000);
    // A successful save clears the row's mark, so the next save does not treat it as edited.
    EXPECT_FALSE(value().rows[size_t(admin)].changed);
    // Read back, the sheet holds what was saved.
    ASSERT_TRUE(load());
    EXPECT_EQ(shown(admin, "LL14"), Amount(1050000));
    EXPECT_EQ(shown(cashier, "LL11"), Amount(1000000));
    EXPECT_DOUBLE_EQ(total("LL14"), 1150000);

    // "Tính lại" after the brackets changed brings every tax up to date and marks the rows.
    run(QStringLiteral("UPDATE kvTNCN SET thuesuat = 0"));
    ASSERT_TRUE(load());
    ASSERT_TRUE(sheet->TinhLai().ok());
    // A tax that comes out as zero is shown as 0 and not as an empty cell.
    EXPECT_EQ(shown(rowOf(kAdmin), "LL14"), Amount(0));
    // With the tax gone, 12 000 000 - 0 + 300 000 gives 12 300 000, so the formulas were run again
    // after the tax.
    EXPECT_EQ(shown(rowOf(kAdmin), "LL15"), Amount(12300000));
    EXPECT_TRUE(value().rows[size_t(rowOf(kCashier))].changed);
}

// Uses LM02, whose LL16 divides LL11 by LL12, and follows a fault from its appearance to its
// removal.
TEST_P(PaySheet, DivisionByZeroIsReportedAndLeavesTheCellEmpty)
{
    ASSERT_TRUE(sheet->useTemplate(QStringLiteral("LM02")).ok());
    ASSERT_TRUE(load());
    const int admin = rowOf(kAdmin);
    // LL12 is still empty and counts as zero in the division, so typing the dividend alone is
    // enough to raise the fault.
    type(admin, "LL11", 10);
    // Exactly one fault: the cashier's row, where neither amount is filled in, adds none.
    ASSERT_EQ(sheet->faults().size(), 1u);
    EXPECT_EQ(sheet->faults().front().row, admin);
    EXPECT_EQ(sheet->faults().front().item, item("LL16"));
    EXPECT_EQ(shown(admin, "LL16"), kEmpty);
    type(admin, "LL12", 4);
    // Faults are not collected over time: once the divisor is 4 the row is computed again, its
    // fault goes and 10 / 4 shows as 2.5.
    EXPECT_TRUE(sheet->faults().empty());
    EXPECT_EQ(shown(admin, "LL16"), Amount(2.5));
}

// A formula's result is kept whole while the sheet computes, and stored and read back as the sheet shows it (the
// general number, 15 significant digits); the totals add the rows' amounts.
TEST_P(PaySheet, AFormulasResultIsStoredAsShownAndReadBack)
{
    // The cases cover a quotient that is exact, two that do not end, and a negative one. For 10 /
    // 3 the double is nearest 3.3333333333333335, while the stored value keeps 15 digits,
    // 3.33333333333333.
    const struct
    {
        double a, b;
        double stored; // LL16 = [11]/[12]
    } cases[] = {{1, 8, 0.125}, {10, 3, 3.33333333333333}, {2000000, 3, 666666.666666667}, {-7, 2, -3.5}};
    ASSERT_TRUE(sheet->useTemplate(QStringLiteral("LM02")).ok());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.b);
        // Removes the amounts of the case before, so each load starts from empty cells.
        run(QStringLiteral("DELETE FROM kvLuongThang"));
        ASSERT_TRUE(load());
        type(rowOf(kAdmin), "LL11", c.a);
        type(rowOf(kAdmin), "LL12", c.b);
        type(rowOf(kCashier), "LL11", c.a);
        type(rowOf(kCashier), "LL12", c.b);
        // Before the save the cell holds the quotient at full precision, so the comparison is with
        // c.a / c.b and not with c.stored.
        EXPECT_EQ(shown(rowOf(kAdmin), "LL16"), Amount(c.a / c.b));
        EXPECT_DOUBLE_EQ(total("LL16"), 2 * (c.a / c.b));
        ASSERT_TRUE(sheet->SaveLuongThang().ok());
        // The comparison is exact on purpose: a value stored at full precision differs from
        // c.stored only in the last digits and has to fail here.
        EXPECT_EQ(stored(kAdmin, 3, 2025, "LL16"), c.stored);
        // The save also puts the rounded value into the sheet, so screen and table agree straight
        // after it.
        EXPECT_EQ(shown(rowOf(kAdmin), "LL16"), Amount(c.stored));
        ASSERT_TRUE(load());
        // LL16 is a formula, so the load works it out from LL11 and LL12 and the stored, rounded
        // value is not what appears.
        EXPECT_EQ(shown(rowOf(kCashier), "LL16"), Amount(c.a / c.b)); // computed again on load
        EXPECT_EQ(shown(rowOf(kCashier), "LL11"), Amount(c.a));
        EXPECT_DOUBLE_EQ(total("LL12"), 2 * c.b);
    }
}

// Saving zeros means removing rows, but only within the sheet's own unit and month. Notes have no
// amount and follow a rule of their own: they go only when their text is empty.
TEST_P(PaySheet, SavePurgesZerosOfItsOwnUnitAndMonthAndKeepsNotes)
{
    amount(kAdmin, 3, 2025, "LL12", 700);
    note(kAdmin, 3, 2025, u("cũ"));
    // Zero rows elsewhere are not the save's business: another unit, another month.
    amount(QStringLiteral("1010001"), 3, 2025, "LL11", 0);
    amount(kAdmin, 2, 2025, "LL11", 0);
    ASSERT_TRUE(load());
    const int admin = rowOf(kAdmin);
    const int cashier = rowOf(kCashier);
    // The stored 700 is replaced by a typed zero, which must remove the row and not leave one with
    // SoTien 0.
    type(admin, "LL12", 0);
    typeNote(admin, QString());
    typeNote(cashier, u("Chuyển khoản"));
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    // The admin's row is all zeros: no value rows, and the emptied note went.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE mahs = '2010001' AND thang = 3")), 0);
    // The cashier's note survives the purge with no amount.
    EXPECT_EQ(text(QStringLiteral("SELECT Ghichu FROM kvLuongThang WHERE mahs = '2010002' AND loai = 'GhiChu'")),
              u("Chuyển khoản"));
    // The one note left has a NULL amount. In SQL a NULL is not equal to 0, so a purge by zero
    // amounts passes it by.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE loai = 'GhiChu' AND SoTien IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE mahs = '1010001' AND SoTien = 0")), 1);
    // A stored zero reads as 0 and a missing row as -1, so this shows that last month's row is
    // still there.
    EXPECT_DOUBLE_EQ(stored(kAdmin, 2, 2025, "LL11"), 0);
}

// Desks whose clocks differ tell one time: on a server the rows the month's carry-over writes are stamped with the
// server's time, not this desk's.
TEST_P(PaySheet, ACarryOverOnAServerIsStampedWithTheServersTime)
{
    // Only a database server has a time that can differ from the desk's, so the test means
    // something on Postgres alone.
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "the file has no clock of its own";
    amount(kAdmin, 2, 2025, "LL11", 9000000);
    ASSERT_TRUE(load(3, 2025));
    testing_support::FarDeskClock clock(db());
    ASSERT_TRUE(clock.ok());
    // Taken before the carry-over, so the stamp is compared with a server time known to precede
    // the write.
    const QDateTime before = clock.serverNow();
    ASSERT_TRUE(sheet->ChuyenThangTruoc().ok());
    // March held no rows before, so this LL11 row can only come from the carry-over, and its
    // ngaysua is the stamp that call wrote.
    const QDateTime at = db().scalar(QStringLiteral("SELECT ngaysua FROM kvLuongThang WHERE thang = 3 AND loai = 'LL11'"))
                             .value()
                             .toDateTime();
    EXPECT_TRUE(clock.fromServer(at, before)) << at.toString().toStdString();
}

// The carry-over replaces the unit's month with the previous month's rows. The test plants what
// must come across, what must be left behind and what must disappear.
TEST_P(PaySheet, CarryOverTakesThePreviousMonthAcrossTheYear)
{
    const struct
    {
        int thang, nam, fromThang, fromNam;
    } cases[] = {{1, 2025, 12, 2024}, {3, 2025, 2, 2025}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.thang);
        run(QStringLiteral("DELETE FROM kvLuongThang"));
        // Stored under LM02 on purpose: the copy must carry the template of the sheet that makes
        // it, LM01, and not that of the source row.
        amount(kAdmin, c.fromThang, c.fromNam, "LL11", 9000000, "LM02");
        amount(kAdmin, c.fromThang, c.fromNam, "LL99", 5); // not a column of the template
        note(kAdmin, c.fromThang, c.fromNam, u("chuyển"));
        amount(QStringLiteral("1010001"), c.fromThang, c.fromNam, "LL11", 1); // another unit
        // The cashier has nothing in the previous month, so this amount has no successor. The
        // carry-over clears the target month and does not merely overwrite matching rows.
        amount(kCashier, c.thang, c.nam, "LL12", 123, "LM02");              // replaced by nothing
        ASSERT_TRUE(load(c.thang, c.nam));
        ASSERT_TRUE(sheet->ChuyenThangTruoc().ok());
        EXPECT_DOUBLE_EQ(stored(kAdmin, c.thang, c.nam, "LL11"), 9000000);
        EXPECT_EQ(text(QStringLiteral("SELECT maBL FROM kvLuongThang WHERE mahs = '2010001' AND loai = 'LL11' AND thang = :t"),
                       {{QStringLiteral(":t"), c.thang}}),
                  QStringLiteral("LM01"));
        EXPECT_EQ(text(QStringLiteral("SELECT Ghichu FROM kvLuongThang WHERE mahs = '2010001' AND loai = 'GhiChu' AND thang = :t"),
                       {{QStringLiteral(":t"), c.thang}}),
                  u("chuyển"));
        // LL99 belongs to no column of LM01, so copying it would leave an amount in the month that
        // the sheet cannot show.
        EXPECT_EQ(stored(kAdmin, c.thang, c.nam, "LL99"), -1);
        EXPECT_EQ(stored(kCashier, c.thang, c.nam, "LL12"), -1);
        EXPECT_EQ(stored(QStringLiteral("1010001"), c.thang, c.nam, "LL11"), -1);
        ASSERT_TRUE(load(c.thang, c.nam));
        EXPECT_EQ(shown(rowOf(kAdmin), "LL11"), Amount(9000000));
    }
}

// Copying a cell down has to mark the rows it fills, since a value that is only shown would be
// lost at the save. Formulas, tax and totals follow as they do for typed amounts.
TEST_P(PaySheet, CopyDownMarksTheRowsSoTheSaveStoresThem)
{
    ASSERT_TRUE(load());
    const int admin = rowOf(kAdmin);
    type(admin, "LL12", 400000);
    // Saving first clears the marks, so what the next save stores for the cashier must come from
    // the copy itself.
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    EXPECT_FALSE(sheet->CopyDown(admin, -1).ok()); // no item
    // Rows count from 0, so the row count is the first index past the end and must be refused.
    EXPECT_FALSE(sheet->CopyDown(int(value().rows.size()), item("LL12")).ok()); // no row
    ASSERT_TRUE(sheet->CopyDown(admin, item("LL12")).ok());
    EXPECT_EQ(shown(rowOf(kCashier), "LL12"), Amount(400000));
    EXPECT_EQ(shown(rowOf(kCashier), "LL13"), Amount(400000)); // formulas follow
    EXPECT_DOUBLE_EQ(total("LL12"), 800000);
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    EXPECT_DOUBLE_EQ(stored(kCashier, 3, 2025, "LL12"), 400000);
    // The tax ran for the copied row as well: 10 % of its taxable 400 000 is 40 000.
    EXPECT_DOUBLE_EQ(stored(kCashier, 3, 2025, "LL14"), 40000);

    // "del1" empties the column; the save then removes the amounts.
    ASSERT_TRUE(sheet->XoaCot(item("LL12")).ok());
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    EXPECT_EQ(stored(kCashier, 3, 2025, "LL12"), -1);
    EXPECT_EQ(stored(kAdmin, 3, 2025, "LL12"), -1);
}

// Each path that writes has to ask the database for the lock at the moment of writing, because the
// sheet may have been loaded while the month was still open.
TEST_P(PaySheet, ALockedMonthRefusesEveryWritePath)
{
    amount(kAdmin, 3, 2025, "LL11", 5000000);
    // Gives the carry-over something to copy. Were it not refused, March's LL11 would become 1.
    amount(kAdmin, 2, 2025, "LL11", 1);
    ASSERT_TRUE(load());
    const int admin = rowOf(kAdmin);
    // Typed while the month was open; another workstation locks it before the write.
    type(admin, "LL12", 100);
    ASSERT_TRUE(payroll::setPayMonthLocked(db(), 3, 2025, true).ok());
    // The setting's name is built from the month and the year without a separator or padding: 3
    // and 2025 stand in it as 32025.
    EXPECT_EQ(text(QStringLiteral("SELECT VarValue FROM udeConfig WHERE VarName = 'LOCKLUONG32025chkLock'")), QStringLiteral("1"));
    const struct
    {
        const char *name;
        std::function<core::Status()> write;
        QString message;
    } paths[] = {
        {"save", [&] { return sheet->SaveLuongThang(); }, u("Lương tháng 3/2025 đã khóa.")},
        {"update", [&] { return sheet->ChuyenThangTruoc(); }, u("Lương tháng 3/2025 đã khóa.")},
        {"tinhlai", [&] { return sheet->TinhLai(); }, u("Lương tháng 3/2025 đã khóa.")},
        {"copy", [&] { return sheet->CopyDown(admin, item("LL11")); }, u("Lương tháng 3/2025 đã khóa.")},
        {"del1", [&] { return sheet->XoaCot(item("LL11")); }, u("Lương tháng 3/2025 đã khóa.")},
        {"del", [&] { return sheet->XoaLuongThang(); }, u("Lương tháng này đã khóa. Không thể xóa được")},
    };
    for (const auto &p : paths) {
        SCOPED_TRACE(p.name);
        const core::Status refused = p.write();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().message, p.message);
        EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL11"), 5000000);
        // One row remains, the planted LL11. A second one would mean that the typed LL12 or a
        // computed item had slipped through.
        EXPECT_EQ(monthRows(3, 2025), 1);
        // Here the refusal is checked in memory: a refused copy must not fill the cashier's cell,
        // and a refused column delete must leave the admin's.
        EXPECT_EQ(shown(rowOf(kCashier), "LL11"), kEmpty);
        EXPECT_EQ(shown(admin, "LL11"), Amount(5000000));
    }
    // A load shows the lock: read-only.
    ASSERT_TRUE(load());
    EXPECT_TRUE(sheet->locked());
    // The request asked for an editable sheet, and the lock overrides that.
    EXPECT_FALSE(value().editable);
    ASSERT_TRUE(payroll::setPayMonthLocked(db(), 3, 2025, false).ok());
    // The sheet is not loaded again after the unlocking, although it still took the month as
    // locked when it loaded. The delete goes through because the lock is read anew.
    ASSERT_TRUE(sheet->XoaLuongThang().ok());
    EXPECT_EQ(monthRows(3, 2025), 0);
    EXPECT_EQ(monthRows(2, 2025), 1);
}

// Changes the formula of LL13 from case to case. A fault in one column blocks the save of the
// whole sheet, because amounts stored beside a column that cannot be computed would not fit
// together.
TEST_P(PaySheet, AColumnThatCannotComputeIsNamedAndTheSheetRefusesToSave)
{
    const struct
    {
        const char *taxable; // LL13's formula; LL15 "Thực lĩnh" reads it
        const char *faults;  // the sheet's text, empty when every column computes
    } cases[] = {
        {"[11]+[12]", ""},
        {"[ 11 ]+[12]", ""}, // references are trimmed as the editor's check trims them
        {"[11]+[19]",
         "Cột Thu nhập chịu thuế (LL13) không tính được: tham chiếu [19] không có trong bảng lương\n"
         "Cột Thực lĩnh (LL15) không tính được: dùng cột Thu nhập chịu thuế (LL13) không tính được"},
        {"[11]+[15]",
         "Cột Thu nhập chịu thuế (LL13) không tính được: công thức tham chiếu vòng tròn\n"
         "Cột Thực lĩnh (LL15) không tính được: công thức tham chiếu vòng tròn"},
        {"[11]+*[12]", "Cột Thu nhập chịu thuế (LL13) không tính được: công thức không hợp lệ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.taxable);
        run(QStringLiteral("DELETE FROM kvLuongThang"));
        amount(kAdmin, 3, 2025, "LL13", 123); // a stale amount of the column
        run(QStringLiteral("UPDATE kvCachTinhLuong SET congthuc = :f WHERE MaBL = 'LM01' AND MaCot = 'LL13'"),
             {{QStringLiteral(":f"), QString::fromLatin1(c.taxable)}});
        // The formulas are taken from the template when it is chosen, so it is chosen again after
        // the update and before the load.
        ASSERT_TRUE(sheet->useTemplate(QStringLiteral("LM01")).ok());
        ASSERT_TRUE(load());
        const int admin = rowOf(kAdmin);
        type(admin, "LL11", 10);
        type(admin, "LL12", 20);
        const core::Status saved = sheet->SaveLuongThang();
        if (!*c.faults) {
            EXPECT_TRUE(sheet->columnFaults().empty());
            // 10 + 20 gives 30, which also replaces the planted 123, so the stale amount does not
            // survive a working formula.
            EXPECT_EQ(shown(admin, "LL13"), Amount(30));
            EXPECT_TRUE(saved.ok());
            EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL13"), 30);
            continue;
        }
        // Compares only the beginning of the text, so further lines for other columns may follow
        // the ones listed in the case.
        EXPECT_TRUE(sheet->columnFaultsText().startsWith(u(c.faults))) << sheet->columnFaultsText().toStdString();
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().message, sheet->columnFaultsText());
        // The stale 123 is still stored and the typed LL11, sound in itself, is not: the refusal
        // covers the sheet and not just the faulty column.
        EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL13"), 123);
        EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL11"), -1);
    }
}

// The text of a note is checked before the save writes its first row, so one bad note cannot leave
// a month half saved.
TEST_P(PaySheet, ANoteWithCharactersNoFieldHoldsIsRefusedBeforeAnythingIsWritten)
{
    const struct
    {
        QString note;
        bool saved;
    } cases[] = {
        {u("Nghỉ phép\n2 ngày"), true},
        {u("a") + QChar(0) + u("b"), false},
        {u("a") + QChar(0xD800) + u("b"), false},
        {u("chuông") + QChar(7), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        run(QStringLiteral("DELETE FROM kvLuongThang"));
        ASSERT_TRUE(load());
        const int cashier = rowOf(kCashier);
        // A valid amount in the same row makes a partial save visible: if it were written before
        // the note was checked, the month would not be empty below.
        type(cashier, "LL11", 100);
        typeNote(cashier, c.note);
        const core::Status saved = sheet->SaveLuongThang();
        EXPECT_EQ(saved.ok(), c.saved);
        if (c.saved) {
            EXPECT_EQ(text(QStringLiteral("SELECT Ghichu FROM kvLuongThang WHERE loai = 'GhiChu'")), c.note);
            continue;
        }
        // The message counts rows from 1, as a user does, so the cashier's index 1 is named as row
        // 2.
        EXPECT_TRUE(saved.error().message.startsWith(u("Thông tin <<Ghi chú>> tại dòng: 2"))) << saved.error().message.toStdString();
        EXPECT_EQ(monthRows(3, 2025), 0);
    }
}

// A second sheet of the unit and month, as another workstation holds it (the same connection serves: what is
// checked is what the rows say).
struct OtherSheet
{
    explicit OtherSheet(core::Database &db, const QString &user)
        : sheet(db)
    {
        // The user is set before any save because it is written to nguoisua, which the refusals
        // later read to say who changed a cell.
        sheet.setUser(user);
    }
    bool load()
    {
        payroll::PaySheetRequest r;
        r.unit = QStringLiteral("201");
        r.thang = 3;
        r.nam = 2025;
        r.editable = true;
        // A failed template, a failed load and a load that found nothing all end in false, and
        // callers assert on that single answer.
        return sheet.useTemplate(QStringLiteral("LM01")).ok() && sheet.LoadLuongThang(r).valueOr(false);
    }
    void type(const QString &mahs, const char *key, Amount amount)
    {
        ASSERT_TRUE(sheet.setAmount(sheet.sheet().rowOf(mahs), sheet.sheet().itemOf(QString::fromLatin1(key)), amount));
    }
    void typeNote(const QString &mahs, const QString &note) { ASSERT_TRUE(sheet.setNote(sheet.sheet().rowOf(mahs), note)); }
    Amount shown(const QString &mahs, const char *key) const { return shownIn(sheet, mahs, key); }
    payroll::LuongThang sheet;
};

// The save compares cells and not whole rows. Edits of different cells are joined, while an edit
// of the same cell on both sheets refuses the later save.
TEST_P(PaySheet, TwoSheetsOfOneMonthKeepEachOnesCellsAndRefuseACellBothChanged)
{
    // The refusal quotes the time of the other save to the second, so the clock has to stand still
    // for the text to match.
    const core::ClockOverride clock(QDateTime(QDate(2025, 3, 28), QTime(16, 20, 5)), core::ClockMode::Stands);
    amount(kAdmin, 3, 2025, "LL11", 5000000);
    amount(kAdmin, 3, 2025, "LL12", 1000000);
    sheet->setUser(kAdmin);
    ASSERT_TRUE(load());
    OtherSheet other(db(), kCashier);
    // Both sheets are loaded before either one saves, so each starts from the same stored month.
    ASSERT_TRUE(other.load());

    // One row, two items: both kept, and the computed items over both.
    type(rowOf(kAdmin), "LL11", 7000000);
    other.type(kAdmin, "LL12", 1500000);
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    const core::Status second = other.sheet.SaveLuongThang();
    ASSERT_TRUE(second.ok()) << second.error().message.toStdString();
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL11"), 7000000);
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL12"), 1500000);
    // Neither sheet held both new amounts when it was typed in: the second save joins its 1 500
    // 000 with the stored 7 000 000 and computes 8 500 000 from that.
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL13"), 8500000);
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL14"), 600000); // 250 000 + 350 000
    // 8 500 000 - 600 000 gives 7 900 000, with no cash in the row.
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL15"), 7900000);
    // The later sheet shows the row as stored; who wrote a cell last is on its row.
    EXPECT_EQ(other.shown(kAdmin, "LL11"), Amount(7000000));
    EXPECT_EQ(other.shown(kAdmin, "LL15"), Amount(7900000));
    EXPECT_EQ(text(QStringLiteral("SELECT nguoisua FROM kvLuongThang WHERE mahs = '2010001' AND loai = 'LL11'")), kAdmin);
    EXPECT_EQ(text(QStringLiteral("SELECT nguoisua FROM kvLuongThang WHERE mahs = '2010001' AND loai = 'LL12'")), kCashier);

    // Saved once, each saves again over its own save.
    type(rowOf(kAdmin), "LL11", 7100000);
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    // This sheet loaded LL12 as 1 000 000, yet the result is 7 100 000 + 1 500 000, so its save
    // works with the other sheet's stored amount.
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL13"), 8600000);

    // One cell on both: the later save is refused whole, naming who and when, and keeps what was typed.
    type(rowOf(kCashier), "LL12", 200);
    // Nobody else touched this cell. It is typed along with the contested one to show that a
    // refusal holds back the good cells too.
    other.type(kAdmin, "LL12", 1600000);
    other.type(kCashier, "LL12", 300);
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    const core::Status refused = other.sheet.SaveLuongThang();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(refused.error().message,
              u("Lương tháng 3/2025 của %1, khoản Phụ cấp đã được Quản Trị Viên (2010001) sửa lúc 16:20:05 28/03/2025 sau"
                " khi máy này đọc dữ liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.")
                  .arg(other.sheet.sheet().rows[size_t(other.sheet.sheet().rowOf(kCashier))].hoTen));
    // The uncontested 1 600 000 was not stored either, so the save is all or nothing.
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL12"), 1500000);
    EXPECT_DOUBLE_EQ(stored(kCashier, 3, 2025, "LL12"), 200);
    EXPECT_EQ(other.shown(kCashier, "LL12"), Amount(300));
    EXPECT_EQ(other.shown(kAdmin, "LL12"), Amount(1600000));
    // The row stays marked after the refusal, so the typing still counts as unsaved.
    EXPECT_TRUE(other.sheet.sheet().rows[size_t(other.sheet.sheet().rowOf(kCashier))].changed);
    // Read again, it saves.
    ASSERT_TRUE(other.load());
    other.type(kCashier, "LL12", 300);
    ASSERT_TRUE(other.sheet.SaveLuongThang().ok());
    EXPECT_DOUBLE_EQ(stored(kCashier, 3, 2025, "LL12"), 300);
}

// The month's delete takes the rows as the sheet read them: a cell another workstation saved since, changed or
// added, keeps the whole month, and the refusal names it, who and when. Read again, the delete goes through.
TEST_P(PaySheet, AMonthChangedSinceTheSheetReadItIsNotDeleted)
{
    const core::ClockOverride clock(QDateTime(QDate(2025, 3, 28), QTime(17, 5, 0)), core::ClockMode::Stands);
    amount(kAdmin, 3, 2025, "LL11", 5000000);
    amount(kCashier, 3, 2025, "LL12", 700);
    struct Case
    {
        const char *name;
        double typed;           // what the other sheet saves over the cashier's LL12 or, new, the admin's LL12
        bool added;
    };
    // The first case replaces the cashier's stored 700. The second fills the admin's LL12, which
    // had no row, so a check that only looked at the rows read earlier would miss it.
    const Case cases[] = {{"a cell changed", 300, false}, {"a cell added", 1500000, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load());
        const qlonglong before = monthRows(3, 2025);
        OtherSheet other(db(), kCashier);
        // The month is read by both sheets before the other one saves; loading the first sheet
        // later would hide the change from it.
        ASSERT_TRUE(other.load());
        other.type(c.added ? kAdmin : kCashier, "LL12", c.typed);
        const core::Status saved = other.sheet.SaveLuongThang();
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        // Counted after the other save and compared after the refusal, which shows that the
        // refused delete removed nothing.
        const qlonglong after = monthRows(3, 2025);

        const core::Status refused = sheet->XoaLuongThang();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        // The beginning and the end of the message are checked separately, and the staff name and
        // item between them are left open.
        EXPECT_TRUE(refused.error().message.endsWith(
            u(" đã được Lý Thị Thu (2010002) sửa lúc 17:05:00 28/03/2025 sau khi máy này đọc dữ liệu, nên chưa xoá gì.")))
            << refused.error().message.toStdString();
        EXPECT_TRUE(refused.error().message.startsWith(u("Lương tháng 3/2025 của ")))
            << refused.error().message.toStdString();
        EXPECT_EQ(monthRows(3, 2025), after);
        // The other save may add rows for computed items, so the count may grow but must not
        // shrink.
        EXPECT_GE(after, before);
    }
    ASSERT_TRUE(load());
    ASSERT_TRUE(sheet->XoaLuongThang().ok());
    EXPECT_EQ(monthRows(3, 2025), 0);
}

// A conflict need not leave a row to compare with. Here one side removed the cell's row, and in
// the second half the contested cell is a note.
TEST_P(PaySheet, AnEmptiedCellAndANoteChangedOnBothAreRefusedToo)
{
    amount(kAdmin, 3, 2025, "LL12", 700);
    note(kAdmin, 3, 2025, u("cũ"));
    ASSERT_TRUE(load());
    OtherSheet other(db(), kCashier);
    ASSERT_TRUE(other.load());
    // Emptied here (its row goes), typed there.
    type(rowOf(kAdmin), "LL12", kEmpty);
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    EXPECT_EQ(stored(kAdmin, 3, 2025, "LL12"), -1);
    // This sheet still holds the 700 it loaded, while the row behind it is gone.
    other.type(kAdmin, "LL12", 800);
    core::Status refused = other.sheet.SaveLuongThang();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    // With the row gone there is nothing left to tell who changed it or when, so the message only
    // says that it was deleted on another machine.
    EXPECT_TRUE(refused.error().message.contains(u(", khoản Phụ cấp đã bị xoá trên máy khác"))) << refused.error().message.toStdString();
    // The refused save must not bring the deleted row back.
    EXPECT_EQ(stored(kAdmin, 3, 2025, "LL12"), -1);

    // The note on both.
    ASSERT_TRUE(other.load());
    typeNote(rowOf(kAdmin), u("mới"));
    ASSERT_TRUE(sheet->SaveLuongThang().ok());
    other.typeNote(kAdmin, u("khác"));
    refused = other.sheet.SaveLuongThang();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    EXPECT_TRUE(refused.error().message.contains(u(", khoản Ghi chú đã được"))) << refused.error().message.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT Ghichu FROM kvLuongThang WHERE mahs = '2010001' AND loai = 'GhiChu'")), u("mới"));
}

// A save under a draft key can be repeated. If the key is already recorded, the call succeeds
// without writing and savedBefore tells the caller so.
TEST_P(PaySheet, ADraftSavedAgainAfterItsAnswerWasLostIsStoredOnce)
{
    amount(kAdmin, 3, 2025, "LL11", 5000000);
    sheet->setUser(kAdmin);
    ASSERT_TRUE(load());
    type(rowOf(kAdmin), "LL11", 7000000);
    type(rowOf(kCashier), "LL12", 200);
    // The first save of the draft was stored, but this sheet never heard so and keeps its typing and stamps: the
    // save is made by a sheet holding the same typing under the same key.
    OtherSheet lost(db(), kAdmin);
    ASSERT_TRUE(lost.load());
    lost.type(kAdmin, "LL11", 7000000);
    lost.type(kCashier, "LL12", 200);
    ASSERT_TRUE(lost.sheet.SaveLuongThang(nullptr, QStringLiteral("draft-1")).ok());
    EXPECT_FALSE(lost.sheet.savedBefore());
    // Folds the row count and the row versions into one number: two rows of version 1 give 2002.
    // An added or removed row, or a version counted up, changes it, which shows a write even when
    // the amounts stay the same.
    const QString writes = QStringLiteral("SELECT COUNT(*) * 1000 + SUM(rowver) FROM kvLuongThang");
    const qlonglong before = count(writes);

    // Saved again: not refused over its own cells, nothing written, the caller reads the month again.
    const core::Status again = sheet->SaveLuongThang(nullptr, QStringLiteral("draft-1"));
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    EXPECT_TRUE(sheet->savedBefore());
    EXPECT_EQ(count(writes), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave")), 1);
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL11"), 7000000);
    EXPECT_DOUBLE_EQ(stored(kCashier, 3, 2025, "LL12"), 200);
    EXPECT_EQ(text(QStringLiteral("SELECT Kind FROM udeDraftSave WHERE DraftKey = 'draft-1'")), QStringLiteral("luongthang"));
    EXPECT_EQ(text(QStringLiteral("SELECT NguoiLuu FROM udeDraftSave WHERE DraftKey = 'draft-1'")), kAdmin);
    EXPECT_EQ(payroll::payStoredBeforeText(3, 2025),
              u("Lương tháng 3/2025 đã được lưu ở lần lưu trước, nên không lưu thêm lần nữa. Bảng lương được đọc lại."));

    // Read again, the next draft saves as any other.
    ASSERT_TRUE(load());
    type(rowOf(kAdmin), "LL11", 7100000);
    // A new draft needs a new key: under draft-1 the call would count as already stored and 7 100
    // 000 would never be written.
    ASSERT_TRUE(sheet->SaveLuongThang(nullptr, QStringLiteral("draft-2")).ok());
    EXPECT_FALSE(sheet->savedBefore());
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL11"), 7100000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave")), 2);
}

// Cells typed after the draft's first save was stored unheard: the save again writes nothing and names each typed
// cell the month holds otherwise; taken as a change of the month as stored, the sheet keeps its typing, takes
// another desk's cell of the same row, and the next save stores the typing over both.
TEST_P(PaySheet, ACellTypedAfterTheLostAnswerIsNamedAndSavedAsAChangeOfTheStoredMonth)
{
    amount(kAdmin, 3, 2025, "LL11", 5000000);
    sheet->setUser(kAdmin);
    ASSERT_TRUE(load());
    type(rowOf(kAdmin), "LL11", 7000000);
    OtherSheet lost(db(), kAdmin);
    ASSERT_TRUE(lost.load());
    lost.type(kAdmin, "LL11", 7000000);
    ASSERT_TRUE(lost.sheet.SaveLuongThang(nullptr, QStringLiteral("draft-1")).ok());
    // Another desk changes a cell of the same row this sheet left alone.
    OtherSheet other(db(), kCashier);
    ASSERT_TRUE(other.load());
    other.type(kAdmin, "LL12", 1500000);
    ASSERT_TRUE(other.sheet.SaveLuongThang().ok());

    // Typed after draft-1 was stored. The cashier's cell is new to the month, while the admin's
    // replaces the stored 7 000 000.
    type(rowOf(kCashier), "LL11", 6000000);
    type(rowOf(kAdmin), "LL11", 7200000);
    const QString writes = QStringLiteral("SELECT COUNT(*) * 1000 + SUM(rowver) FROM kvLuongThang");
    const qlonglong before = count(writes);
    // Success here does not mean that the typing is stored. The caller has to look at savedBefore
    // and then at storedDifferences.
    ASSERT_TRUE(sheet->SaveLuongThang(nullptr, QStringLiteral("draft-1")).ok());
    EXPECT_TRUE(sheet->savedBefore());
    EXPECT_EQ(count(writes), before);
    const QString caption = value().items[size_t(item("LL11"))].caption;
    const auto nameOf = [this](const QString &mahs) { return value().rows[size_t(rowOf(mahs))].hoTen.trimmed(); };
    const core::DraftDifferences &differences = sheet->storedDifferences();
    // The other desk's LL12 is not listed, because this sheet never typed in that cell.
    ASSERT_EQ(differences.size(), 2);
    EXPECT_EQ(differences[0].what, nameOf(kAdmin) + QStringLiteral(", ") + caption);
    EXPECT_EQ(differences[0].stored, QStringLiteral("7 000 000"));
    EXPECT_EQ(differences[0].form, QStringLiteral("7 200 000"));
    EXPECT_EQ(differences[1].what, nameOf(kCashier) + QStringLiteral(", ") + caption);
    EXPECT_EQ(differences[1].form, QStringLiteral("6 000 000"));

    // Makes the stored month the new basis while the typed cells stay on top, so the next save
    // compares with what is stored now and is not refused.
    sheet->takeStoredAsLoaded();
    EXPECT_EQ(shown(rowOf(kAdmin), "LL12"), Amount(1500000));
    EXPECT_EQ(shown(rowOf(kAdmin), "LL11"), Amount(7200000));
    // The sheet's own 7 200 000 plus the other desk's 1 500 000 gives 8 700 000, so the formulas
    // ran again over the joined row.
    EXPECT_EQ(shown(rowOf(kAdmin), "LL13"), Amount(8700000));
    // A fresh key is needed for the typing to be written, since draft-1 is already recorded as
    // stored.
    ASSERT_TRUE(sheet->SaveLuongThang(nullptr, QStringLiteral("draft-2")).ok());
    EXPECT_FALSE(sheet->savedBefore());
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL11"), 7200000);
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL12"), 1500000);
    EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL13"), 8700000);
    EXPECT_DOUBLE_EQ(stored(kCashier, 3, 2025, "LL11"), 6000000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave")), 2);
    // Saved again under the new key, its answer lost too: the same typing, nothing differs.
    ASSERT_TRUE(sheet->SaveLuongThang(nullptr, QStringLiteral("draft-2")).ok());
    EXPECT_TRUE(sheet->savedBefore());
    // The list is built anew for each repeated save; the two entries found under draft-1 must not
    // linger.
    EXPECT_TRUE(sheet->storedDifferences().isEmpty());
}

// The carry-over replaces rows instead of editing them, so a sheet loaded earlier has to notice
// rows that were removed and written again as well as rows that are new.
TEST_P(PaySheet, TheCarryOverCountsOnTheRowsItReplacesSoASheetLoadedBeforeNotices)
{
    amount(kAdmin, 2, 2025, "LL11", 9000000);
    amount(kAdmin, 2, 2025, "LL12", 50);
    OtherSheet other(db(), kCashier);
    ASSERT_TRUE(other.load());
    // A cell stored when the sheet was loaded, and one empty then: the carry-over writes both.
    for (const char *code : {"LL11", "LL12"}) {
        SCOPED_TRACE(code);
        // Only March is cleared between the passes; the February rows are the source and must
        // stay.
        run(QStringLiteral("DELETE FROM kvLuongThang WHERE thang = 3"));
        amount(kAdmin, 3, 2025, "LL11", 5000000);
        // Loaded before the carry-over, so the sheet knows LL11 as 5 000 000 and LL12 as empty.
        // The carry-over then makes them 9 000 000 and 50.
        ASSERT_TRUE(load());
        ASSERT_TRUE(other.sheet.ChuyenThangTruoc().ok());
        EXPECT_DOUBLE_EQ(stored(kAdmin, 3, 2025, "LL11"), 9000000);
        EXPECT_EQ(text(QStringLiteral("SELECT nguoisua FROM kvLuongThang WHERE mahs = '2010001' AND loai = 'LL11' AND thang = 3")),
                  kCashier);
        // LL11 tests a cell whose stored row was replaced, LL12 a cell that had no row at the
        // load. Saving 123 over either must be refused.
        type(rowOf(kAdmin), code, 123);
        const core::Status refused = sheet->SaveLuongThang();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
    }
}

// Several workstations saving the first amount of one cell at once: one save stores it and the others are
// refused as changed since they read the month; no raw clash on the key reaches anyone.
TEST_P(PaySheet, FirstSavesOfOneCellAtOnceStoreOneAndRefuseTheOthers)
{
    const core::ConnectionSettings settings = t->settings();
    if (settings.engine == core::Engine::Sqlite)
        GTEST_SKIP() << "the test database is in memory; SQLite writers queue on BEGIN IMMEDIATE";
    constexpr int workers = 4;
    // Counts the workers that have finished loading and typing, and serves as the starting line
    // for the saves.
    std::atomic<int> ready {0};
    std::atomic<int> failures {0};
    std::atomic<int> refused {0};
    std::vector<std::string> errors(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            // Each worker opens its own connection under its own name inside its thread, so the
            // saves really compete in the database.
            core::Database other(QStringLiteral("paysave_%1").arg(w));
            if (!other.open(settings).ok()) {
                ++failures;
                // Counted here as well, otherwise the other workers would wait for one that is
                // never going to save.
                ++ready;
                return;
            }
            payroll::LuongThang own(other);
            payroll::PaySheetRequest r;
            r.unit = QStringLiteral("201");
            r.thang = 5;
            r.nam = 2025;
            r.editable = true;
            const bool loaded = own.useTemplate(QStringLiteral("LM01")).ok() && own.LoadLuongThang(r).ok();
            const int row = own.sheet().rowOf(kAdmin);
            if (loaded && row >= 0)
                own.setAmount(row, own.sheet().itemOf(QStringLiteral("LL11")), 1000 + w);
            ++ready;
            // Holds the saves back until each worker has read the empty cell. The limit on the
            // spins keeps the test from hanging if a worker gets stuck.
            for (int spin = 0; ready.load() < workers && spin < 1000000; ++spin)
                std::this_thread::yield();
            // A failed load becomes an error of its own, so it is counted as a failure with the
            // text "load" and not taken for a refused save.
            const core::Status saved = loaded ? own.SaveLuongThang() : core::Status(core::Error {0, QStringLiteral("load")});
            if (!saved.ok() && saved.error().kind == core::ErrorKind::Changed) {
                ++refused;
            } else if (!saved.ok()) {
                ++failures;
                // Each worker writes only its own element of a vector that is never resized, so no
                // lock is needed.
                errors[size_t(w)] = saved.error().message.toStdString();
            }
            other.close();
        });
    }
    // The threads use locals of this test by reference, so they must have ended before the
    // counters are read and before the function returns.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0) << errors[0] << errors[1] << errors[2] << errors[3];
    // One of the four saves goes through and the other three are refused. A clash on the key would
    // have been counted as a failure instead.
    EXPECT_EQ(refused.load(), workers - 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE thang = 5 AND mahs = '2010001' AND loai = 'LL11'")), 1);
    EXPECT_GE(stored(kAdmin, 5, 2025, "LL11"), 1000);
}

// The tests are parameterised by engine and do not run without this instantiation. GetParam then
// tells a test which engine it is on.
TAMIVO_INSTANTIATE_ENGINES(PaySheet);

} // namespace
