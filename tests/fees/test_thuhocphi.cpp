// The receipt entry's rules: the student, the month's charges with their paid marks, the amount collected,
// the lines a receipt gets, and the receipt list with its totals.

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/textcheck.h"
#include "fees/receiptsave.h"
#include "fees/thuhocphi.h"
#include "fees/thuhocphilist.h"
#include "fees/udeHocPhi.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

// Appends the number to the code of the running class, so "02" and "03" name classmates while "99"
// serves below as a code nobody has.
QString student(const char *number)
{
    return school::classRunning + QLatin1String(number);
}

} // namespace

// Writes charges, receipts and catalogue rows straight into the tables, so the loading rules can
// be tested without going through the save. The helpers check no consistency between the rows: a
// test decides itself whether a header's amount matches its lines.
class ThuHocPhiTest : public testing_support::SchoolTest
{
protected:
    // The amount may be 0, and the kind need not be a fee item: octoberCharges uses both to make
    // rows that must not become lines.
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
        // The counter goes up before use and is shared by all books, so the first receipt of a
        // test is HP01/1 and a receipt in another book continues the same run.
        const qint64 so = ++m_number;
        // The header's amount is passed in and not added up from the lines. What it holds beyond
        // them counts as old debt: 2 000 000 with one line of 1 500 000 leaves 500 000.
        auto id = db().insert(QStringLiteral("udeHocPhi"),
                              {{QStringLiteral("soct"), fees::receiptNumberText(book, so)}, {QStringLiteral("Quyen"), book},
                               {QStringLiteral("So"), so}, {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), cashier},
                               {QStringLiteral("mahs"), mahs}, {QStringLiteral("dot"), dot}, {QStringLiteral("nam"), nam},
                               {QStringLiteral("SoTien"), sotien}, {QStringLiteral("ngayCT"), day},
                               {QStringLiteral("hinhthuc"), hinhthuc}});
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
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
        // TO02 goes in before TO01 on purpose: a loader that returned the rows in insertion order
        // would fail the checks that put TO01 first.
        charge(school::studentAnh, 10, 2024, "TO02", 600000);
        charge(school::studentAnh, 10, 2024, "TO01", 1500000);
        charge(school::studentAnh, 10, 2024, "TO03", 0);
        charge(school::studentAnh, 10, 2024, "GhiChu", 0);
    }

    qint64 m_number = 0;
};

// A charge counts as paid only when a receipt line agrees in student, item, month and year. The
// receipts below include near misses that differ in the month or in the student, and both must
// leave TO01 of October unpaid.
TEST_P(ThuHocPhiTest, ChargesOfTheMonthWithTheirPaidMarks)
{
    octoberCharges();
    // The same item charged for September must not show up as a third line of October.
    charge(school::studentAnh, 9, 2024, "TO01", 1500000);
    // Paid: TO02 of October. Not marks: TO01 paid for September, TO01 of October paid by another student.
    receipt(school::studentAnh, 10, 2024, 600000, {{"TO02", 600000, 10}});
    receipt(school::studentAnh, 9, 2024, 1500000, {{"TO01", 1500000, 9}});
    receipt(student("02"), 10, 2024, 1500000, {{"TO01", 1500000, 10}});

    for (const bool tickAll : {false, true}) {
        SCOPED_TRACE(tickAll);
        // The last argument asks for ticks on the unpaid lines. Running both values shows that it
        // changes the ticks and the total but neither the lines nor their paid marks.
        auto loaded = fees::LoadKhoanThang(db(), school::studentAnh, 10, 2024, tickAll);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
        fees::ReceiptEntry entry;
        entry.lines = loaded.value();
        ASSERT_EQ(entry.lines.size(), 2);   // the zero charge and the note row give no line
        // Catalogue order: TO01 before TO02.
        const fees::ReceiptLine &tuition = entry.lines[0];
        EXPECT_EQ(tuition.khoan, QStringLiteral("TO01"));
        EXPECT_EQ(tuition.ten, u("Học phí"));
        EXPECT_EQ(tuition.sotien, 1500000);
        EXPECT_EQ(tuition.dot, 10);
        EXPECT_EQ(tuition.nam, 2024);
        EXPECT_EQ(tuition.ticked, tickAll);
        EXPECT_TRUE(tuition.unpaidWhenLoaded);
        EXPECT_FALSE(fees::isPaidItem(tuition));
        // The chooser depends on the tick, so for the unpaid line it follows tickAll, while the
        // paid line starts unticked and keeps it shut in both runs.
        EXPECT_EQ(fees::hospitalChooserOpens(entry, 0), tickAll);
        const fees::ReceiptLine &meals = entry.lines[1];
        EXPECT_EQ(meals.khoan, QStringLiteral("TO02"));
        EXPECT_FALSE(meals.ticked);   // paid lines start unticked
        EXPECT_TRUE(fees::isPaidItem(meals));
        // The date comes from the receipt that paid the item, here the default day of the receipt
        // helper.
        EXPECT_EQ(meals.paidOn, QDate(2024, 10, 7));
        EXPECT_FALSE(fees::hospitalChooserOpens(entry, 1));
        EXPECT_EQ(fees::itemsTotal(entry), tickAll ? 1500000 : 0);
    }
    // A month without charges has no lines.
    auto november = fees::LoadKhoanThang(db(), school::studentAnh, 11, 2024, true);
    // Having no charges is a successful load with an empty list, not an error.
    ASSERT_TRUE(november.ok());
    EXPECT_TRUE(november.value().isEmpty());
}

// The steps work on one entry and build on each other, so their order matters: each expected total
// assumes the edits of the steps before it.
TEST_P(ThuHocPhiTest, ItemsTotalFollowsTicksEditsAndSelectAll)
{
    octoberCharges();
    auto loaded = fees::LoadKhoanThang(db(), school::studentAnh, 10, 2024, true);
    ASSERT_TRUE(loaded.ok());
    fees::ReceiptEntry entry;
    entry.lines = loaded.value();
    EXPECT_EQ(fees::itemsTotal(entry), 2100000);

    const struct
    {
        const char *step;
        std::function<void(fees::ReceiptEntry &)> act;
        double total;
        // Counts the lines a receipt would get, which can be fewer than the ticked ones.
        int lines;
    } steps[] = {
        {"untick line 2", [](fees::ReceiptEntry &e) { e.lines[1].ticked = false; }, 1500000, 1},
        {"edit the amount", [](fees::ReceiptEntry &e) { e.lines[0].sotien = 1200000; }, 1200000, 1},
        {"select all from a ticked line 1", [](fees::ReceiptEntry &e) { fees::toggleAllItems(e); }, 0, 0},
        {"select all again", [](fees::ReceiptEntry &e) { fees::toggleAllItems(e); }, 1800000, 2},
        {"a ticked amount of 0", [](fees::ReceiptEntry &e) { e.lines[1].sotien = 0; }, 1200000, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act(entry);
        EXPECT_EQ(fees::itemsTotal(entry), s.total);
        EXPECT_EQ(fees::collectedLines(entry).size(), s.lines);
        // Old debt, extra and discount were not set on this entry, so the receipt total has to
        // equal the items total.
        EXPECT_EQ(fees::receiptTotal(entry), s.total);
    }
    // The hospital chooser opens on ticked lines only.
    fees::toggleAllItems(entry);
    // Both lines were still ticked after the last step, so the toggle above has just cleared them.
    EXPECT_FALSE(fees::hospitalChooserOpens(entry, 0));
    entry.lines[0].ticked = true;
    EXPECT_TRUE(fees::hospitalChooserOpens(entry, 0));
    // The entry has two lines, so 2 is one past the end and -1 is what a list without a selection
    // commonly reports. Both must be answered with false and not be used as an index.
    EXPECT_FALSE(fees::hospitalChooserOpens(entry, 2));
    EXPECT_FALSE(fees::hospitalChooserOpens(entry, -1));
}

TEST_P(ThuHocPhiTest, SelectAllNeverTicksAPaidItem)
{
    // Paid: the first item (TO01) or the second (TO02); the select-all tick goes by the first unpaid line.
    const struct
    {
        const char *paid;
        // One character per line in catalogue order, '1' for ticked, so "01" means TO02 alone is
        // ticked.
        const char *ticksBefore;   // line 1, line 2
        const char *ticksAfter;
        double total;
    } cases[] = {
        {"TO01", "00", "01", 600000},
        {"TO01", "01", "00", 0},
        {"TO01", "10", "11", 2100000},   // a paid line the cashier ticked himself stays ticked
        {"TO01", "11", "00", 0},         // and goes off with the rest
        {"TO02", "00", "10", 1500000},
        {"TO02", "01", "11", 2100000},
        {"TO02", "10", "00", 0},
    };
    octoberCharges();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.paid) + " paid, ticks " + c.ticksBefore);
        // Clears the payment of the previous case, since otherwise both items would end up paid.
        // The charges stay, as they are the same for all cases.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM udeChitietHP")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM udeHocPhi")).ok());
        // A line of 1 đồng marks a charge of 1 500 000 or 600 000 as paid: the mark depends on the
        // line being there, not on its amount.
        receipt(school::studentAnh, 10, 2024, 1, {{c.paid, 1, 10}});
        auto loaded = fees::LoadKhoanThang(db(), school::studentAnh, 10, 2024, false);
        ASSERT_TRUE(loaded.ok());
        fees::ReceiptEntry entry;
        entry.lines = loaded.value();
        ASSERT_EQ(entry.lines.size(), 2);
        for (int i = 0; i < 2; ++i)
            entry.lines[i].ticked = c.ticksBefore[i] == '1';
        fees::toggleAllItems(entry);
        QString after;
        for (const fees::ReceiptLine &line : entry.lines)
            after += line.ticked ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(after, QString::fromLatin1(c.ticksAfter));
        EXPECT_EQ(fees::itemsTotal(entry), c.total);
    }
    // Every item paid: the tick takes every line off.
    receipt(school::studentAnh, 10, 2024, 1, {{"TO01", 1, 10}, {"TO02", 1, 10}});
    auto loaded = fees::LoadKhoanThang(db(), school::studentAnh, 10, 2024, true);
    ASSERT_TRUE(loaded.ok());
    fees::ReceiptEntry entry;
    entry.lines = loaded.value();
    // Loading leaves paid lines unticked even with tickAll, so the ticks are set by hand to give
    // the toggle something to clear.
    for (fees::ReceiptLine &line : entry.lines)
        line.ticked = true;
    // There is no unpaid line to go by here, and the toggle must then clear the ticks instead of
    // setting them.
    fees::toggleAllItems(entry);
    EXPECT_EQ(fees::itemsTotal(entry), 0);
    EXPECT_TRUE(fees::collectedLines(entry).isEmpty());
}

// The total is old debt plus ticked items plus the further amount, less the discount. It is not
// held at zero: a credit lowers it, and a discount of 700 000 on 600 000 gives -100 000.
TEST(ReceiptTotal, OldDebtItemsExtraLessDiscountInWholeDong)
{
    auto line = [](double amount, bool ticked) {
        fees::ReceiptLine l;
        l.khoan = QStringLiteral("TO01");
        l.sotien = amount;
        l.ticked = ticked;
        return l;
    };
    const struct
    {
        const char *name;
        double oldDebt;
        QList<fees::ReceiptLine> lines;
        double extra;
        double discount;
        // The items figure leaves out old debt, extra and discount, so a mistake in those shows in
        // the total alone.
        double items;
        double total;
    } cases[] = {
        {"old debt only", 450000, {}, 0, 0, 0, 450000},
        {"items only", 0, {line(1500000, true), line(600000, true)}, 0, 0, 2100000, 2100000},
        {"an unticked item", 0, {line(1500000, true), line(600000, false)}, 0, 0, 1500000, 1500000},
        {"debt and items", 300000, {line(1500000, true)}, 0, 0, 1500000, 1800000},
        {"a credit", -200000, {line(1500000, true)}, 0, 0, 1500000, 1300000},
        {"the further amount", 0, {line(600000, true)}, 50000, 0, 600000, 650000},
        {"a discount", 100000, {line(600000, true)}, 0, 150000, 600000, 550000},
        {"a discount larger than the rest", 0, {line(600000, true)}, 0, 700000, 600000, -100000},
        {"amounts in part đồng, halves to even", 0.5, {line(1000.5, true), line(1001.5, true)}, 2.5, 0.4, 2002, 2004},
        {"nothing", 0, {}, 0, 0, 0, 0},
    };
    // In the part-đồng case the items round to 1000 + 1002 = 2002, the old debt 0.5 to 0, the
    // extra 2.5 to 2 and the discount 0.4 to 0, which makes 2004. Rounding halves up would give
    // 2003 for the items, and rounding the unrounded sum of 2004.6 once at the end would give
    // 2005.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fees::ReceiptEntry entry;
        entry.oldDebt = c.oldDebt;
        entry.lines = c.lines;
        entry.extra = c.extra;
        entry.discount = c.discount;
        EXPECT_EQ(fees::itemsTotal(entry), c.items);
        EXPECT_EQ(fees::receiptTotal(entry), c.total);
        double stored = 0;
        // The lines returned already carry rounded amounts. If they kept the fractions, the sum of
        // the stored lines could drift from the total on the header.
        for (const fees::ReceiptLine &l : fees::collectedLines(entry))
            stored += l.sotien;
        EXPECT_EQ(stored, c.items);   // the stored lines add up to the items total
    }
}

// What was collected moves the debt towards zero and stops there. An amount with the opposite sign
// to the debt is ignored, so it can neither raise a debt nor deepen a credit.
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
    // Traced: 500 000 less 800 000 would be -300 000 and is held at 0. For a credit, -200 000 less
    // -150 000 leaves -50 000, and less -300 000 would turn positive, so it is held at 0 too. With
    // 300 000 and -100 000 the signs differ and the debt stays as it was.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.debt << " less " << c.collected);
        EXPECT_EQ(fees::oldDebtStillDue(c.debt, c.collected), c.due);
    }
}

// Follows one entry through load, save and reload: the ticked row becomes a stored line, the money
// beyond the lines counts as old debt collected, and the next load shows the item as paid.
TEST_P(ThuHocPhiTest, SavedReceiptGetsLinesOfTickedRowsOnlyAndMarksThemPaid)
{
    octoberCharges();
    insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("BV01")}, {QStringLiteral("ten"), u("Bệnh viện A")}});
    auto loaded = fees::loadReceiptEntry(db(), QString(), school::studentAnh, 10, 2024, 0, false);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    fees::ReceiptEntry entry = loaded.value();
    ASSERT_EQ(entry.lines.size(), 2);
    EXPECT_EQ(entry.mahs, school::studentAnh);
    EXPECT_EQ(entry.thang, 10);
    EXPECT_EQ(entry.nam, 2024);
    entry.lines[1].ticked = true;
    // The hospital chosen on the line has to reach the stored row, which the text comparison after
    // the save checks.
    entry.lines[1].benhvien = QStringLiteral("BV01");
    entry.oldDebt = 400000;   // old debt 400 000 collected beside the meals

    fees::ReceiptDraft d;
    d.entry = entry;
    // The draft carries the total as the cashier saw it: meals of 600 000 plus old debt of 400
    // 000. It must be worked out again whenever the entry changes, as is done for the second
    // receipt.
    d.shownTotal = fees::receiptTotal(entry);
    EXPECT_EQ(d.shownTotal, 1000000);
    d.ngayct = QDate(2024, 10, 8);
    d.so = 1;
    d.proposed = true;
    // The old debt typed here is more than the fixture owes: collected knowingly ("Có" to the question).
    auto knowingly = [this](fees::ReceiptDraft draft) {
        auto r = fees::Savehocphi(db(), nullptr, QStringLiteral("THUNGAN"), draft);
        // Any other refusal is passed on unchanged, so the caller's check fails with its message
        // instead of being retried away.
        if (!r.ok() && r.error().code == int(fees::ReceiptRefusal::PaidSince)) {
            // Consent is given by handing back the very message of the refusal. The draft is a
            // copy, so the caller's d carries no consent into the next save and has to be asked
            // again.
            draft.collectAgain = r.error().message;
            r = fees::Savehocphi(db(), nullptr, QStringLiteral("THUNGAN"), draft);
        }
        return r;
    };
    auto saved = knowingly(d);
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    // The entry had two rows, but TO01 was left unticked and must leave no line behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT khoan || '/' || BenhVien || '/' || dot || '/' || nam FROM udeChitietHP")),
              QStringLiteral("TO02/BV01/10/2024"));
    EXPECT_EQ(count(QStringLiteral("SELECT SoTien FROM udeHocPhi")), 1000000);
    EXPECT_EQ(fees::udeHocPhi(db(), QString()).GetNoCuDaThu(school::studentAnh, 10, 2024).value(), 400000);

    // A debt-only receipt: nothing ticked, a header without lines, all of it old debt.
    for (fees::ReceiptLine &line : d.entry.lines)
        line.ticked = false;
    d.entry.oldDebt = 250000;
    d.shownTotal = fees::receiptTotal(d.entry);
    // The second receipt takes the next number, as number 1 is in use by now.
    d.so = 2;
    ASSERT_TRUE(knowingly(d).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP")), 1);
    // With no lines, the whole 250 000 of this header is old debt and adds to the 400 000 of the
    // first receipt.
    EXPECT_EQ(fees::udeHocPhi(db(), QString()).GetNoCuDaThu(school::studentAnh, 10, 2024).value(), 650000);
    // Other months and students collected nothing.
    EXPECT_EQ(fees::udeHocPhi(db(), QString()).GetNoCuDaThu(school::studentAnh, 11, 2024).value(), 0);
    EXPECT_EQ(fees::udeHocPhi(db(), QString()).GetNoCuDaThu(student("02"), 10, 2024).value(), 0);

    loaded = fees::loadReceiptEntry(db(), QString(), school::studentAnh, 10, 2024, 0, true);
    ASSERT_TRUE(loaded.ok());
    entry = loaded.value();
    // The paid date is the ngayct of the saved draft, the 8th.
    EXPECT_EQ(entry.lines[1].paidOn, QDate(2024, 10, 8));
    // Loaded with ticks on, the unpaid TO01 is ticked and the paid TO02 is not, so the total is
    // the tuition alone.
    EXPECT_EQ(fees::itemsTotal(entry), 1500000);
    // Ticked by hand, the paid item is collected again knowingly; the save checks the one shown unpaid.
    entry.lines[1].ticked = true;
    const QList<fees::ReceiptLine> lines = fees::collectedLines(entry);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].khoan, QStringLiteral("TO01"));
    EXPECT_TRUE(lines[0].unpaidWhenLoaded);
    // The flag keeps the state at loading and does not follow the tick, so a save can tell an item
    // paid in the meantime from one the cashier knew to be paid.
    EXPECT_FALSE(lines[1].unpaidWhenLoaded);
}

TEST_P(ThuHocPhiTest, StudentLookUpsBindTheTextAndKeepToTheScope)
{
    const struct
    {
        const char *typed;
        bool byNumber;
        // A null scope sets no limit. With "101" or "102", only a student whose code belongs to
        // that unit may be found.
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
        // Spaces around the code and its letter case do not matter, but neither gets round the
        // scope: "1010124a1101" is still not found under "102". The quoted text must be compared
        // as plain data; pasted into the statement, its OR would match a student.
        auto r = fees::findStudentCode(db(), QString::fromLatin1(c.typed), c.byNumber, c.scope);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        // Finding nobody is a successful search with an empty code, so callers have to test the
        // value as well as ok().
        EXPECT_EQ(r.value(), c.found);
    }

    auto info = fees::GetStudentInfo(db(), school::studentAnh);
    ASSERT_TRUE(info.ok());
    EXPECT_TRUE(info.value().found);
    EXPECT_EQ(info.value().hoten, u("Nguyễn Thị Ánh"));
    EXPECT_EQ(info.value().ngaySinh, QStringLiteral("14/03/2006"));
    EXPECT_EQ(info.value().noiSinh, u("Phường Phúc Xá, Quận Ba Đình, Hà Nội"));
    EXPECT_EQ(info.value().lop, u("CNTT K24A"));
    // An unknown code still yields a value, with found false, and not an error.
    EXPECT_FALSE(fees::GetStudentInfo(db(), student("99")).value().found);
    auto archived = fees::GetStudentInfo(db(), school::studentArchived);
    EXPECT_TRUE(archived.value().luu);
    EXPECT_EQ(archived.value().lydoluu, QStringLiteral("LD01"));

    auto students = fees::LoadSinhVien(db(), school::majorIT);
    ASSERT_TRUE(students.ok());
    // The same function takes the code of a major or of a single class. The counts 7 and 1 depend
    // on the shared school data, so a student added there changes them.
    EXPECT_EQ(students.value().size(), 7);
    auto one = fees::LoadSinhVien(db(), school::classNullEnd);
    ASSERT_EQ(one.value().size(), 1);
    EXPECT_EQ(one.value()[0].lop, u("CNTT K24B"));
    EXPECT_EQ(one.value()[0].masv, QStringLiteral("24101"));
}

// The names are chosen in pairs that differ only where a LIKE wildcard would blur them: with "_"
// left as a wildcard, "A_B" would also match "AXB", and a bare "%" would match all four.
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
    // "BỆNH VIỆN A" must match "Bệnh viện A_B", so the case folding has to cover accented
    // Vietnamese letters; folding A to Z alone would miss it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto r = fees::searchHospitals(db(), QString::fromUtf8(c.typed));
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        QStringList codes;
        for (const auto &item : r.value())
            codes << item.ma;
        // Sorted so that the comparison is about which hospitals match, not the order they come
        // in.
        codes.sort();
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_P(ThuHocPhiTest, AHospitalSearchWithACharacterNoNameHoldsIsRefusedAsTyped)
{
    catalogue("BV01", "Bệnh viện Nhi");
    // The NUL sits inside the text. Code that stopped at it would search for "Nhi" and find BV01,
    // hiding that the input was cut short.
    const QString nul = QStringLiteral("Nhi") + QChar(0) + QStringLiteral("x");
    for (const QString &typed : {nul, QStringLiteral("\x01Nhi")}) {
        auto r = fees::searchHospitals(db(), typed);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code, core::kErrorBadInput);
        // The message has to name the field, so that the user knows which entry to correct.
        EXPECT_TRUE(r.error().message.contains(QStringLiteral("Bệnh viện"))) << r.error().message.toStdString();
    }
}

TEST_P(ThuHocPhiTest, CashiersOfTheFilter)
{
    receipt(school::studentAnh, 10, 2024, 1, {});
    receipt(school::studentAnh, 10, 2024, 1, {}, QDate(2024, 10, 7), QStringLiteral("ADMIN"));
    // The ADMIN receipt was written second yet comes first, so the names are sorted and not in
    // order of receipts. The user's own name, already among them, is not repeated.
    EXPECT_EQ(fees::LoadNhanVien(db(), QStringLiteral("THUNGAN")).value(), QStringList({QStringLiteral("ADMIN"), QStringLiteral("THUNGAN")}));
    // BICH has no receipt and is added at the end, after the sorted names and not between them, so
    // a user can pick himself before his first receipt.
    EXPECT_EQ(fees::LoadNhanVien(db(), QStringLiteral("BICH")).value(),
              QStringList({QStringLiteral("ADMIN"), QStringLiteral("THUNGAN"), QStringLiteral("BICH")}));
}

class ReceiptListTest : public ThuHocPhiTest
{
protected:
    // The receipts the filter lists, or none on failure (reported).
    QList<fees::ListedReceipt> listed(const fees::ReceiptListFilter &filter, int *statements = nullptr)
    {
        // LoadCT reports through the optional pointer how many statements it ran, which the last
        // test uses.
        auto r = fees::LoadCT(db(), filter, statements);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value() : QList<fees::ListedReceipt>();
    }
    // Points into the list passed in, so that list must outlive the result. The tests keep it in a
    // local variable and do not pass a temporary.
    static const fees::ListedReceipt *find(const QList<fees::ListedReceipt> &list, qint64 id)
    {
        for (const fees::ListedReceipt &r : list)
            if (r.id == id)
                return &r;
        return nullptr;
    }
    // Keeps the order of the list, so comparing ids checks the sorting as well as the selection.
    static QList<qint64> idsOf(const QList<fees::ListedReceipt> &list)
    {
        QList<qint64> ids;
        for (const fees::ListedReceipt &r : list)
            ids << r.id;
        return ids;
    }
    fees::ReceiptListFilter day(const QDate &d = QDate(2024, 10, 7)) const
    {
        fees::ReceiptListFilter f;
        f.day = d;
        return f;
    }
};

TEST_P(ReceiptListTest, TotalsAreTheMoneyCollectedEachReceiptOnce)
{
    catalogue("H101", "Tiền mặt");
    // One line with old debt, one line without, two lines, debt only.
    const qint64 a = receipt(school::studentAnh, 10, 2024, 2000000, {{"TO01", 1500000, 10}});
    receipt(student("02"), 10, 2024, 600000, {{"TO02", 600000, 10}});
    const qint64 c = receipt(student("03"), 10, 2024, 2100000, {{"TO01", 1500000, 10}, {"TO02", 600000, 10}});
    receipt(student("04"), 10, 2024, 300000, {});
    const QList<fees::ListedReceipt> list = listed(day());
    ASSERT_EQ(list.size(), 4);
    // 2 000 000 + 600 000 + 2 100 000 + 300 000 = 5 000 000. Adding up the header once per line
    // would count the two-line receipt twice and give 7 100 000.
    const fees::ReceiptListTotals totals = fees::listTotals(list);
    EXPECT_EQ(totals.receipts, 4);
    EXPECT_EQ(totals.collected, 5000000);
    EXPECT_EQ(totals.gross, 5000000);
    EXPECT_EQ(totals.discounts, 0);

    // The one-line receipt that collected old debt keeps its whole amount beside its line.
    const fees::ListedReceipt *ra = find(list, a);
    ASSERT_TRUE(ra);
    EXPECT_EQ(ra->collected, 2000000);
    ASSERT_EQ(ra->lines.size(), 1);
    EXPECT_EQ(ra->lines[0].ten, u("Học phí"));
    EXPECT_EQ(ra->lines[0].sotien, 1500000);
    EXPECT_EQ(ra->hoten, u("Nguyễn Thị Ánh"));
    EXPECT_EQ(ra->lop, u("CNTT K24A"));
    EXPECT_EQ(ra->noiSinh, u("Phường Phúc Xá, Quận Ba Đình, Hà Nội"));
    EXPECT_EQ(ra->soct, QStringLiteral("HP01/1"));
    EXPECT_EQ(ra->ngayct, QDate(2024, 10, 7));
    EXPECT_EQ(ra->dot, 10);
    EXPECT_EQ(ra->nam, 2024);
    EXPECT_EQ(ra->hinhthuc, u("Tiền mặt"));
    EXPECT_EQ(ra->mahs, school::studentAnh);
    EXPECT_EQ(ra->creator, QStringLiteral("THUNGAN"));

    // The two-line receipt: its money once, its lines adding up to it.
    const fees::ListedReceipt *rc = find(list, c);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->collected, 2100000);
    ASSERT_EQ(rc->lines.size(), 2);
    EXPECT_EQ(rc->lines[0].sotien + rc->lines[1].sotien, 2100000);

    // A fee item chosen: the item's lines only, the same money.
    fees::ReceiptListFilter onlyMeals = day();
    // The item narrows the lines shown, not the receipts: all four stay, the first with no line
    // left, and the total is still the 5 000 000 in the cash box.
    onlyMeals.khoan = QStringLiteral("TO02");
    const QList<fees::ListedReceipt> meals = listed(onlyMeals);
    ASSERT_EQ(meals.size(), 4);
    rc = find(meals, c);
    ASSERT_TRUE(rc);
    ASSERT_EQ(rc->lines.size(), 1);
    EXPECT_EQ(rc->lines[0].ten, u("Tiền ăn bán trú"));
    EXPECT_TRUE(find(meals, a)->lines.isEmpty());
    EXPECT_EQ(fees::listTotals(meals).collected, 5000000);
}

TEST_P(ReceiptListTest, SelectionByStudentDayCashierPaymentKindAndLimit)
{
    QList<qint64> ids;
    // Differing amounts do not affect the order; the twelve share student, day and book, and only
    // their numbers and ids set them apart.
    for (int i = 0; i < 12; ++i)
        ids << receipt(school::studentAnh, 10, 2024, 1000 + i, {});
    // Differs from the twelve in cashier, payment kind and book. HP00 sorts before HP01, so this
    // receipt leads the list by book although it was written after them.
    const qint64 other = receipt(student("02"), 10, 2024, 5, {}, QDate(2024, 10, 7), QStringLiteral("ADMIN"),
                                 QStringLiteral("H102"), QStringLiteral("HP00"));
    const qint64 yesterday = receipt(school::studentAnh, 9, 2024, 7, {}, QDate(2024, 10, 6));

    fees::ReceiptListFilter latest = day();
    // A limit also turns the order to newest first. The receipt of the 6th has the highest id of
    // all but must not appear, as the day still applies.
    latest.limit = 10;
    fees::ReceiptListFilter admin = day();
    // Typed in lower case while the stored name is ADMIN, so the cashier filter must ignore case.
    admin.cashier = QStringLiteral("admin");
    fees::ReceiptListFilter cash = day();
    cash.hinhthuc = QStringLiteral("H101");
    fees::ReceiptListFilter byStudent;
    byStudent.mahs = school::studentAnh;
    byStudent.hinhthuc = QStringLiteral("H102");   // a student's list ignores the day's filters

    QList<qint64> allByNumber {other};
    allByNumber << ids;
    QList<qint64> studentsByNumber = ids;
    // The receipt of the 6th comes last because the order goes by book and number, not by date: it
    // has number 14, after 1 to 12.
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
        EXPECT_EQ(idsOf(listed(c.filter)), c.expected);
    }
    EXPECT_EQ(fees::listTotals({}).receipts, 0);
}

TEST_P(ReceiptListTest, ADayOfManyReceiptsTakesTheSameStatements)
{
    // A batch of more than 5 goes to the 8th, a smaller one to the 7th, so the two days can be
    // listed apart.
    auto fill = [this](int n) {
        for (int i = 0; i < n; ++i)
            receipt(student(i % 2 ? "02" : "03"), 10, 2024, 1000, {{"TO01", 600, 10}, {"TO02", 400, 10}},
                    QDate(2024, 10, 7 + (n > 5 ? 1 : 0)));
    };
    fill(5);
    fill(500);
    int few = 0;
    int many = 0;
    EXPECT_EQ(listed(day(QDate(2024, 10, 7)), &few).size(), 5);
    const QList<fees::ListedReceipt> list = listed(day(QDate(2024, 10, 8)), &many);
    ASSERT_EQ(list.size(), 500);
    EXPECT_EQ(list.last().lines.size(), 2);
    EXPECT_EQ(fees::listTotals(list).collected, 500000);
    // A query per receipt would make the second count grow with the 500 receipts. Equal counts
    // show that the lines are fetched for the whole day together.
    EXPECT_EQ(few, many);
    EXPECT_LE(many, 2);
}

// Both suites need their own line: without one, the TEST_P cases of a suite get no engine and do
// not run. ReceiptListTest inherits the helpers of ThuHocPhiTest but not its tests, so nothing
// runs twice.
TAMIVO_INSTANTIATE_ENGINES(ThuHocPhiTest);
TAMIVO_INSTANTIATE_ENGINES(ReceiptListTest);
