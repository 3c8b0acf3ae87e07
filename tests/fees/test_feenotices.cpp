// The data of the monthly fee notices: item lines over the charged items, the meal line's school days, the
// totals with the old debt, the code list, and the whole-list old debt against GetNoCu per student.

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/startup.h"
#include "core/utility.h"
#include "fees/feenotices_data.h"
#include "fees/schooldays.h"
#include "fees/udeHocPhi.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"

using testing_support::u;
namespace school = testing_support::school;

namespace {

// Appends a two-digit number such as "02" to the fixture's running class code. The tests therefore
// follow the fixture if that class code changes.
QString student(const char *number)
{
    return school::classRunning + QLatin1String(number);
}

// Turns each progress call into one string in arrival order, so a test can compare the whole
// sequence with a list, including calls that should not have come. The text given to progressStart
// is dropped, so its wording can change without failing a test.
struct RecordedProgress final : core::ProgressSink
{
    void progressStart(int maximum, const QString &) override { calls << QStringLiteral("start %1").arg(maximum); }
    void progressStep(int value, int maximum, const QString &) override
    {
        calls << QStringLiteral("step %1/%2").arg(value).arg(maximum);
    }
    void progressEnd() override { calls << QStringLiteral("end"); }
    QStringList calls;
};

} // namespace

class FeeNoticeDataTest : public testing_support::SchoolTest
{
protected:
    // Adds one charged item for one student and month straight into the table, without going
    // through the fee code. Zero and negative amounts are stored as given, which the line tests
    // rely on.
    void charge(const QString &mahs, int month, const char *item, double amount, int year = 2024)
    {
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), mahs},
                                                  {QStringLiteral("Thang"), month},
                                                  {QStringLiteral("Nam"), year},
                                                  {QStringLiteral("Loai"), QString::fromLatin1(item)},
                                                  {QStringLiteral("SoTien"), amount}});
    }
    // A receipt of month/year: lines of the given items and amounts, and amount in all (beyond the lines it
    // collects old debt).
    void receipt(const QString &mahs, int month, double amount, const QList<std::pair<const char *, double>> &lines,
                 int year = 2024)
    {
        // The receipt row goes in first because its new id becomes idPhieu of every line below.
        // SoTien is written as given and is not summed from the lines, so amount 400 000 with one
        // line of 150 000 leaves 250 000 that belongs to no item.
        auto id = db().insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), mahs},
                                                            {QStringLiteral("dot"), month},
                                                            {QStringLiteral("nam"), year},
                                                            {QStringLiteral("Thu"), 1},
                                                            {QStringLiteral("SoTien"), amount}});
        // A failed ASSERT in a helper returns from the helper only. The calling test goes on, here
        // without the receipt's lines.
        ASSERT_TRUE(id.ok()) << id.error().message.toStdString();
        for (const auto &[item, money] : lines)
            insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("idPhieu"), id.value()},
                                                    {QStringLiteral("MaHS"), mahs},
                                                    {QStringLiteral("khoan"), QString::fromLatin1(item)},
                                                    {QStringLiteral("sotien"), money},
                                                    {QStringLiteral("dot"), month},
                                                    {QStringLiteral("nam"), year}});
    }
    // Saves the cashier's list of months that count for old debt. Each entry is the month followed
    // by a four-digit year and a comma: "72024," is July 2024 and "122023," is December 2023. It
    // is stored under the same staff code that notices() and GetNoCu use, otherwise the two would
    // read different lists.
    void setMonthList(const QString &list)
    {
        ASSERT_TRUE(core::Config(db(), school::staffCashier)
                        .SaveConfig(QStringLiteral("danhsachThang"), list, {}, true)
                        .ok());
    }
    // Stores a setting through a Config with an empty staff code. A key that belongs to one staff
    // member must carry the code in its own name, as "cuoibc" plus the code does below.
    void setShared(const QString &key, const QString &value)
    {
        ASSERT_TRUE(core::Config(db(), QString()).SaveConfigShared(key, value).ok());
    }
    // Loads the notices of a comma-separated code list for a month of 2024. ASSERT cannot be used
    // in a function that returns a value, so a failed load is recorded by EXPECT and gives an
    // empty list; callers check the size before they index.
    QList<fees::FeeNotice> notices(const QString &codes, int month = 9, core::ProgressSink *progress = nullptr)
    {
        auto loaded = fees::loadFeeNotices(db(), school::staffCashier, codes, 2024, month, progress);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? std::string() : loaded.error().message.toStdString());
        return loaded.ok() ? loaded.value() : QList<fees::FeeNotice>();
    }
};

// Item numbers count the printed lines, not the catalogue places: TO03 prints as "2." because TO02
// has a zero charge. The total is 1 500 000 - 50 000 + 651 000 = 2 101 000.
TEST_P(FeeNoticeDataTest, LinesNumberTheChargedItemsWithTheMealDaysAndTotal)
{
    // Catalogue order TO01, TO02, TO03, TOAN: the first, third and fourth are charged; a negative charge
    // prints with its sign and lowers the total; a zero charge is no line.
    charge(school::studentAnh, 9, "TO01", 1500000);
    charge(school::studentAnh, 9, "TO02", 0);
    charge(school::studentAnh, 9, "TO03", -50000);
    charge(school::studentAnh, 9, "TOAN", 651000);
    // A second zero row, under a code that is not one of the four catalogue items named above; it
    // must add neither a line nor money.
    charge(school::studentAnh, 9, "GhiChu", 0);
    charge(school::studentAnh, 10, "TO02", 600000);  // another month
    charge(student("02"), 9, "TO02", 600000);         // another student

    // Pairs of recorded school days and days printed. A recorded 0 counts as nothing recorded and
    // gives 21, the number of Monday-to-Friday days in September 2024; a recorded 18 is printed as
    // it is.
    for (const auto &[recorded, days] : {std::pair {0, 21}, std::pair {18, 18}}) {
        SCOPED_TRACE(recorded);
        // Must be saved before the notices are loaded, since the day count is fixed in the text of
        // the loaded line. The second round replaces the 0 of the first.
        ASSERT_TRUE(fees::SaveSoNgayHoc(db(), 9, 2024, recorded).ok());
        const QList<fees::FeeNotice> got = notices(school::studentAnh);
        ASSERT_EQ(got.size(), 1);
        const fees::FeeNotice &n = got.at(0);
        ASSERT_EQ(n.lines.size(), 3);
        EXPECT_EQ(n.lines[0].item, u("1.Học phí"));
        EXPECT_EQ(n.lines[0].amount, QStringLiteral("1 500 000"));
        // Days belong to the meal line alone; an ordinary item leaves them empty.
        EXPECT_EQ(n.lines[0].days, QString());
        EXPECT_EQ(n.lines[1].item, u("2.Đồng phục"));
        EXPECT_EQ(n.lines[1].amount, QStringLiteral("-50 000"));
        EXPECT_EQ(n.lines[2].item, u("3.Định nghĩa tiền ăn tính theo ngày"));
        EXPECT_EQ(n.lines[2].amount, QStringLiteral("651 000"));
        EXPECT_EQ(n.lines[2].days, QStringLiteral("%1 ngày").arg(days));
        EXPECT_EQ(n.monthTotal, 2101000.0);
        EXPECT_EQ(n.monthTotalText, QStringLiteral("2 101 000"));
        EXPECT_EQ(n.month, QStringLiteral("9/2024"));
    }
}

// The notice has room for kNoticeLines lines, but the total is taken over all charges: 22 items of
// 1 000 give 22 000 although only 20 are listed. A total summed from the printed lines would give
// 20 000.
TEST_P(FeeNoticeDataTest, ItemsBeyondTheTwentiethLineStillCountInTheTotal)
{
    for (int i = 0; i < 22; ++i) {
        // Zero padding gives TOX00 to TOX21, so the codes sort in the same order as stt. The
        // twentieth line is then "Khoản 20" whichever of the two decides the order.
        const QString code = QStringLiteral("TOX%1").arg(i, 2, 10, QLatin1Char('0'));
        insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), code},
                                               {QStringLiteral("ten"), QStringLiteral("Khoản %1").arg(i + 1)},
                                               {QStringLiteral("stt"), 10 + i}});
        // The byte array made by toLatin1 lives until the end of this full statement, so the
        // pointer stays valid for the whole call. Keeping it in a variable for later use would
        // leave it dangling.
        charge(school::studentAnh, 9, code.toLatin1().constData(), 1000);
    }
    const QList<fees::FeeNotice> got = notices(school::studentAnh);
    ASSERT_EQ(got.size(), 1);
    ASSERT_EQ(got[0].lines.size(), fees::kNoticeLines);
    EXPECT_EQ(got[0].lines.last().item, u("20.Khoản 20"));
    EXPECT_EQ(got[0].monthTotal, 22000.0);
}

// Old debt is what August charged less what was paid for it, and it can be negative. Owing: 300
// 000 - 100 000 = 200 000, so the grand total is 1 200 000. Overpaid by the month: -1 000 000 + 1
// 000 000 = 0, and a zero total prints as an empty text although there is old debt.
TEST_P(FeeNoticeDataTest, GrandTotalOnlyWithAPriorDebt)
{
    // August has to be in the list for its debt to count. July is listed too but has no charges,
    // so it adds nothing.
    setMonthList(QStringLiteral("72024,82024,"));
    charge(school::studentAnh, 9, "TO01", 1000000);
    const struct
    {
        const char *name;
        double augustDue;
        double augustPaid;
        QString prior, grand;
    } cases[] = {
        {"no prior debt", 0, 0, QString(), QString()},
        {"settled", 300000, 300000, QString(), QString()},
        {"owing", 300000, 100000, QStringLiteral("200 000"), QStringLiteral("1 200 000")},
        {"overpaid", 300000, 500000, QStringLiteral("-200 000"), QStringLiteral("800 000")},
        {"overpaid by the month", 0, 1000000, QStringLiteral("-1 000 000"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. Only August's charges go; the September charge of 1
        // 000 000 is made once and serves every case.
        run(QStringLiteral("DELETE FROM udeHocPhiThang WHERE Thang = 8"));
        run(QStringLiteral("DELETE FROM udeChitietHP"));
        run(QStringLiteral("DELETE FROM udeHocPhi"));
        if (c.augustDue != 0)
            charge(school::studentAnh, 8, "TO01", c.augustDue);
        if (c.augustPaid != 0)
            receipt(school::studentAnh, 8, c.augustPaid, {{"TO01", c.augustPaid}});
        const QList<fees::FeeNotice> got = notices(school::studentAnh);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].priorDebtText, c.prior);
        EXPECT_EQ(got[0].monthTotalText, QStringLiteral("1 000 000"));
        // The label is filled in even when the amount beside it is empty, so a caller must look at
        // the amount to know whether there is a grand total.
        EXPECT_EQ(got[0].grandTotalLabel, u("Tổng cộng: "));
        EXPECT_EQ(got[0].grandTotalText, c.grand);
    }
}

TEST_P(FeeNoticeDataTest, WholeListOldDebtEqualsGetNoCuPerStudent)
{
    // Charges over four months for the running class, receipts paying part, one collecting old debt in a month
    // the list leaves out, one with a line of another month; a student of another class; and a code that
    // names nobody.
    const QStringList codes = {school::studentAnh, student("02"), student("03"), student("04"),
                               school::classAccounting + QStringLiteral("01"), QStringLiteral("999990000001")};
    // The amount grows by 10 000 with each student and month, so no two TO01 charges in this loop
    // are equal and a mix-up of students or months changes the result. All values, and their
    // quarters for TOAN, are whole numbers, which doubles add exactly; that is why EXPECT_EQ can
    // compare the debts.
    double amount = 100000;
    // The first five codes get charges. The sixth names nobody and stays without any, but is still
    // compared below.
    for (const QString &code : codes.mid(0, 5)) {
        for (int month : {7, 8, 9, 10}) {
            charge(code, month, "TO01", amount);
            charge(code, month, "TOAN", amount / 4);
            amount += 10000;
        }
    }
    // Counts only under the last list, the one that names December 2023, so a debt that reaches
    // back over the new year is compared as well.
    charge(student("02"), 12, "TO01", 500000, 2023);
    // Settles July exactly: TO01 is charged 100 000 and TOAN a quarter of that, 25 000.
    receipt(school::studentAnh, 7, 125000, {{"TO01", 100000}, {"TOAN", 25000}});
    receipt(school::studentAnh, 8, 50000, {{"TO01", 50000}});
    receipt(student("02"), 8, 400000, {{"TO01", 150000}});  // 250 000 of old debt collected in August
    receipt(student("03"), 9, 300000, {{"TO01", 300000}});
    receipt(student("04"), 7, 90000, {});                    // old debt only
    receipt(student("04"), 10, 80000, {{"TO01", 80000}});   // the chosen month and later count nowhere
    // Covers an empty list, a single month, a list with a gap at August, and one that crosses the
    // year and names July twice. The test requires both calculations to treat the repeat alike; it
    // does not say how often July counts.
    const QString lists[] = {QString(), QStringLiteral("72024,"), QStringLiteral("72024,92024,102024,"),
                             QStringLiteral("122023,72024,82024,72024,92024,")};
    for (const QString &list : lists) {
        SCOPED_TRACE(list.toStdString());
        setMonthList(list);
        // With 8 chosen, the listed months from August on lie outside the old debt; with 10,
        // September comes in while October still stays out.
        for (int month : {8, 10}) {
            const QList<fees::FeeNotice> got = notices(codes.join(QLatin1Char(',')), month);
            // Each code must give one notice in list order, even the code that names nobody,
            // because got[i] is paired with codes[i] below.
            ASSERT_EQ(got.size(), codes.size());
            for (int i = 0; i < codes.size(); ++i) {
                auto one = fees::udeHocPhi(db(), school::staffCashier).GetNoCu(codes[i], month, 2024);
                ASSERT_TRUE(one.ok());
                EXPECT_EQ(got[i].priorDebt, one.value()) << codes[i].toStdString() << " month " << month;
            }
        }
    }
    // The last list leaves August out for student 02: the old debt it collected then still lowers the debt.
    EXPECT_NE(notices(student("02"), 10).at(0).priorDebt, 0.0);
}

// Codes are trimmed and those left empty are dropped, while order and repeats are kept:
// "1010124A1102,,1010124A1101, ," gives two codes with 1102 first. A code listed twice is printed
// twice.
TEST_P(FeeNoticeDataTest, CodeListOrderRepeatsAndEmptyCodes)
{
    const struct
    {
        const char *list;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {",", {}},
        {"1010124A1101,", {QStringLiteral("1010124A1101")}},
        {"1010124A1102,,1010124A1101, ,", {QStringLiteral("1010124A1102"), QStringLiteral("1010124A1101")}},
        {" 1010124A1103 ,1010124A1103", {QStringLiteral("1010124A1103"), QStringLiteral("1010124A1103")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        // The split is checked alone and then through the loader, so a loader that sorted or
        // merged the codes would fail the second check.
        EXPECT_EQ(fees::noticeCodes(QString::fromLatin1(c.list)), c.expected);
        QStringList printed;
        for (const fees::FeeNotice &n : notices(QString::fromLatin1(c.list)))
            printed << n.mahs;
        EXPECT_EQ(printed, c.expected);
    }
}

// The bar in the marked school name is removed and the name is put in capitals. The stored phone
// begins with a space, and exactly one space must follow "Tel".
TEST_P(FeeNoticeDataTest, LetterheadStudentAndSettingsTexts)
{
    core::OrgIdentity org;
    org.schoolNameMarked = u("Trường Trung cấp |Kỹ thuật");
    org.address = u("12 Lê Lợi, Quận 1");
    org.phone = QStringLiteral(" 028 3822 1234");
    ASSERT_TRUE(core::saveOrgIdentity(db(), org).ok());
    setShared(QStringLiteral("cuoibc") + school::staffCashier, u("TPHCM, ngày 05 tháng 09 năm 2024"));

    // value(0) gives a default notice when the list is empty, so a failed load shows up as failed
    // checks and not as an index out of range.
    fees::FeeNotice n = notices(school::studentAnh + QStringLiteral(",999990000001")).value(0);
    EXPECT_EQ(n.schoolName, u("TRƯỜNG TRUNG CẤP KỸ THUẬT"));
    EXPECT_EQ(n.address, u("Add: 12 Lê Lợi, Quận 1"));
    EXPECT_EQ(n.phone, u("Tel 028 3822 1234"));
    EXPECT_EQ(n.name, u("Họ tên: NGUYỄN THỊ ÁNH"));
    EXPECT_EQ(n.className, u("CNTT K24A"));
    EXPECT_EQ(n.dateLine, u("TPHCM, ngày 05 tháng 09 năm 2024"));
    // Unset settings print as empty lines.
    EXPECT_EQ(n.title, QString());
    // The footer has four entries whether or not its settings exist, so a text keeps its place:
    // tbao_cuoi4 stays last below while the two before it are empty.
    EXPECT_EQ(n.footer, QStringList(4, QString()));
    EXPECT_TRUE(n.lines.isEmpty());
    EXPECT_EQ(n.monthTotalText, QString());

    setShared(QStringLiteral("tbao_tieude"), u("THÔNG BÁO HỌC PHÍ"));
    setShared(QStringLiteral("tbao_cuoi1"), u("Quý PH đã nộp HP, xin bỏ qua thông báo này."));
    setShared(QStringLiteral("tbao_cuoi4"), u("Tại Ngân hàng: Vietcombank"));
    // The notices are loaded again because n holds the texts as they were before the settings were
    // saved.
    const QList<fees::FeeNotice> got = notices(school::studentAnh + QStringLiteral(",999990000001"));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].title, u("THÔNG BÁO HỌC PHÍ"));
    EXPECT_EQ(got[0].footer, (QStringList {u("Quý PH đã nộp HP, xin bỏ qua thông báo này."), QString(), QString(),
                                           u("Tại Ngân hàng: Vietcombank")}));
    // A code that names nobody still gets its notice, with an empty name and class.
    EXPECT_EQ(got[1].name, u("Họ tên: "));
    EXPECT_EQ(got[1].className, QString());
    EXPECT_EQ(got[1].mahs, QStringLiteral("999990000001"));
}

// A band holds two notices: three codes make two steps and two codes make one. A list without
// codes makes no call at all, neither start nor end.
TEST_P(FeeNoticeDataTest, ProgressStepsOncePerBandAndBadMonthListFails)
{
    for (const auto &[list, expected] :
         {std::pair {"a,b,c", QStringList {QStringLiteral("start 2"), QStringLiteral("step 1/2"),
                                           QStringLiteral("step 2/2"), QStringLiteral("end")}},
          std::pair {"a,b", QStringList {QStringLiteral("start 1"), QStringLiteral("step 1/1"), QStringLiteral("end")}},
          std::pair {",", QStringList {}}}) {
        SCOPED_TRACE(list);
        RecordedProgress progress;
        (void)notices(QString::fromLatin1(list), 9, &progress);
        EXPECT_EQ(progress.calls, expected);
    }
    // The month part "x" is no number. The load must then fail as a whole instead of skipping the
    // entry, which would print a wrong old debt.
    setMonthList(QStringLiteral("x2024,"));
    auto failed = fees::loadFeeNotices(db(), school::staffCashier, school::studentAnh, 2024, 9);
    EXPECT_FALSE(failed.ok());
}

// TEST_P bodies run only for a suite that is instantiated, so the tests above depend on this line.
TAMIVO_INSTANTIATE_ENGINES(FeeNoticeDataTest);
