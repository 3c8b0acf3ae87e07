/*
 * Checks core::Lookups against a real test database: the returned text, the out-parameters, and
 * the failures kept for the caller. SetUp loads a ReferenceCache before the test body runs, so
 * rows that a test inserts later are newer than the cache. Two tests repeat their look-ups with
 * and without the cache, which must give the same answers. Tests seed out-parameters with marker
 * values to tell a field that was cleared from one that was left alone. The database tests run
 * once per engine listed by testEngines(); the class code rule needs no database and is a plain
 * test.
 */
#include <gtest/gtest.h>

#include "core/lookups.h"
#include "core/messages.h"
#include "tests/fixtures/school.h"
#include "tests/fixtures/schooltest.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
namespace school = testing_support::school;

using testing_support::u;

class LookupsTest : public testing_support::SchoolTest
{
protected:
    // The base must come first, because the cache is built on db().
    void SetUp() override
    {
        SchoolTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so control comes back
        // here. Without this check the cache would be built on a database that may not be ready.
        if (HasFatalFailure())
            return;
        cache = std::make_unique<core::ReferenceCache>(db());
        // A fatal failure here keeps gtest from running the test body, so no test works with a
        // half-filled cache.
        ASSERT_TRUE(cache->load().ok());
    }

    // Owned by the fixture, which gtest builds anew for each test. Lookups gets the raw pointer,
    // so a Lookups object must not be used after the fixture is gone; here they are locals of the
    // test body.
    std::unique_ptr<core::ReferenceCache> cache;
};

// The length of the code decides which levels are named: two characters a province, four a
// district, six a commune, five a school. Names run from the smallest place to the largest, so
// 011010 joins the names of 011010, 0110 and 01.
TEST_P(LookupsTest, PlaceNamesByCodeLength)
{
    struct Case
    {
        const char *code;
        const char *name;
    };
    const Case cases[] = {
        {"01", "Hà Nội"},
        {"0110", "Quận Ba Đình, Hà Nội"},
        {"011010", "Phường Phúc Xá, Quận Ba Đình, Hà Nội"},
        {"791010", "Phường Bến Nghé, Quận 1, Thành phố Hồ Chí Minh"},
        // A school hangs under its province directly: there is no district "0100" to lead to it.
        {"01001", "Trường THPT Chu Văn An, Hà Nội"},
        {"99", ""},
        {"9910", ""},
        {"019999", ""},
        {"", ""},
        {"0'1", ""},
    };
    for (const bool withCache : {true, false}) {
        // A null cache sends the look-up to the database, so both passes must give the same names
        // for the same codes.
        core::Lookups look(db(), withCache ? cache.get() : nullptr);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.code) + (withCache ? " cached" : " queried"));
            EXPECT_EQ(look.GetTenDiaPhuong(QString::fromUtf8(c.code)), u(c.name));
        }
    }
    // An unknown code is an ordinary empty result, not something to tell the user about.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(LookupsTest, PlaceMissingPartsJoinEmptyAndCacheIsASnapshot)
{
    // A commune whose district row does not exist still names its province.
    run(QStringLiteral("INSERT INTO udeDiaPhuong (madp, TenDP, Loai) VALUES ('011199', 'Xã Lẻ', 'DP')"));
    run(QStringLiteral("INSERT INTO udeDiaPhuong (madp, TenDP, Loai) VALUES ('02', 'Hà Giang', 'DP')"));
    // The commune inserted after the load is still found through the cached object, while the new
    // province is not. So with a cache only part of the place data comes from the snapshot.
    core::Lookups cached(db(), cache.get());
    core::Lookups queried(db());
    // The parts are 011199, 0111 and 01. With no row for 0111 the middle name is empty, but both
    // separators stay.
    EXPECT_EQ(cached.GetTenDiaPhuong(QStringLiteral("011199")), u("Xã Lẻ, , Hà Nội"));
    // The province list was read before the new province: only a reload sees it.
    EXPECT_EQ(cached.GetTenDiaPhuong(QStringLiteral("02")), QString());
    EXPECT_EQ(queried.GetTenDiaPhuong(QStringLiteral("02")), u("Hà Giang"));
    // Reloading the same cache object is enough: the existing Lookups holds a pointer to it and
    // sees the new list without being rebuilt.
    ASSERT_TRUE(cache->load().ok());
    EXPECT_EQ(cached.GetTenDiaPhuong(QStringLiteral("02")), u("Hà Giang"));
}

TEST_P(LookupsTest, ClassInformation)
{
    for (const bool withCache : {true, false}) {
        SCOPED_TRACE(withCache ? "cached" : "queried");
        core::Lookups look(db(), withCache ? cache.get() : nullptr);
        core::ClassDetails d;
        // Seeded so that the empty value expected below proves the look-up wrote the field, and
        // did not merely leave it at its default.
        d.ngayThi = QStringLiteral("kept");
        // A student code is accepted as well as a class code, and leads to the class of that
        // student.
        EXPECT_EQ(look.GetThongTinLop(school::studentAnh, d), u("CNTT K24A"));
        EXPECT_EQ(d.lichHoc, QStringLiteral("10,2,4"));
        EXPECT_EQ(d.ngayBD, QStringLiteral("05/09/2024"));
        EXPECT_EQ(d.ngayKT, QString());
        EXPECT_EQ(d.khoa, QStringLiteral("K24"));
        EXPECT_EQ(d.namHoc, QStringLiteral("2024-2027"));
        EXPECT_EQ(d.ngayThi, QString());

        core::ClassDetails finished;
        EXPECT_EQ(look.GetThongTinLop(school::classFinished, finished), u("CNTT K21A"));
        EXPECT_EQ(finished.ngayKT, QStringLiteral("28/06/2024"));

        // Not found: four details emptied, the others kept.
        core::ClassDetails missing {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                    QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")};
        EXPECT_EQ(look.GetThongTinLop(QStringLiteral("9999999999"), missing), QString());
        // The joined text is empty only when all four fields are empty.
        EXPECT_EQ(missing.lichHoc + missing.ngayBD + missing.ngayKT + missing.khoa, QString());
        // Distinct letters in a fixed order show that each of the three fields kept its own value.
        EXPECT_EQ(missing.namHoc + missing.ngayThi + missing.diaDiemTN, QStringLiteral("efg"));

        // An empty code touches nothing.
        core::ClassDetails untouched {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                      QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                                      QStringLiteral("g")};
        EXPECT_EQ(look.GetThongTinLop(QString(), untouched), QString());
        EXPECT_EQ(untouched.lichHoc, QStringLiteral("a"));
    }

    core::Lookups look(db());
    core::ClassDetails d;
    d.namHoc = QStringLiteral("kept");
    // The code passed is a class code followed by 02, and the result is the class name without
    // that suffix.
    EXPECT_EQ(look.GetThongTinLopHoc(school::classAccounting + QStringLiteral("02"), d), u("Kế toán K24A"));
    EXPECT_EQ(d.lichHoc, QStringLiteral("11,3,5"));
    EXPECT_EQ(d.ngayBD, QStringLiteral("09/09/2024"));
    EXPECT_EQ(d.namHoc, QStringLiteral("2024-2027"));
    // The successful call has just overwritten namHoc, so it is seeded again to show that a miss
    // leaves it alone. lichHoc still holds 11,3,5 from that call, which makes its clearing visible
    // too.
    d.namHoc = QStringLiteral("kept");
    EXPECT_EQ(look.GetThongTinLopHoc(QStringLiteral("0000000000"), d), QString());
    EXPECT_EQ(d.lichHoc, QString());
    EXPECT_EQ(d.namHoc, QStringLiteral("kept"));
    EXPECT_EQ(look.GetKhoaLop(school::studentArchived), QStringLiteral("K24"));
    EXPECT_EQ(look.GetKhoaLop(QString()), QString());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(LookupsTest, CourseSectionsCoursesAndRooms)
{
    run(QStringLiteral("INSERT INTO udeLopHocPhan VALUES (1, '1010124A11001', 'Lập trình C - nhóm 1')"));
    // A school database whose course figures are kept as text: the look-up takes their leading number.
    run(QStringLiteral("DROP TABLE udeHocPhan"));
    run(QStringLiteral("CREATE TABLE udeHocPhan (ID INTEGER, mahp VARCHAR(7), tenHP TEXT, Viettat TEXT, heso TEXT,"
                       " sogio TEXT, lythuyet TEXT)"));
    run(QStringLiteral(
        "INSERT INTO udeHocPhan VALUES (1, 'LTC0001', 'Lập trình C', 'LTC', '1.5', '44.5', ' 30 tiết')"));
    run(QStringLiteral("INSERT INTO udePhongHoc VALUES (7, 'A101', 45)"));

    // The tables above were filled after the cache was loaded, yet the look-ups below find their
    // rows. These reads therefore do not depend on the snapshot.
    core::Lookups look(db(), cache.get());
    core::ClassDetails d;
    d.lichHoc = QStringLiteral("kept");
    // A section code is answered with the section's name, but no class details are filled in, so
    // lichHoc keeps its marker.
    EXPECT_EQ(look.GetThongTinLop(QStringLiteral("1010124A11001"), d), u("Lập trình C - nhóm 1"));
    EXPECT_EQ(d.lichHoc, QStringLiteral("kept"));
    EXPECT_EQ(look.GetTenLopHocPhan(QStringLiteral("1010124A11001")), u("Lập trình C - nhóm 1"));

    core::CourseDetails c;
    // Only the first seven characters, LTC0001, take part in the match; the trailing xx is
    // ignored.
    EXPECT_EQ(look.GetThongTinHocPhan(QStringLiteral("LTC0001xx"), c), u("Lập trình C"));
    EXPECT_EQ(c.vietTat, QStringLiteral("LTC"));
    EXPECT_DOUBLE_EQ(c.heSo, 1.5);
    EXPECT_EQ(c.soGio, 44); // halves go to the even number
    // The stored text is ' 30 tiết': the leading blank is skipped and the word after the number
    // dropped.
    EXPECT_EQ(c.lyThuyet, 30);
    // A miss clears heSo and vietTat but leaves soGio at the 44 of the previous call. A caller
    // that reuses the structure must test the returned name before it reads soGio.
    EXPECT_EQ(look.GetThongTinHocPhan(QStringLiteral("XXX0000"), c), QString());
    EXPECT_DOUBLE_EQ(c.heSo, 0);
    EXPECT_EQ(c.vietTat, QString());
    EXPECT_EQ(c.soGio, 44);

    // The marker -1 shows that neither id 0 nor the unknown id 8 writes the seat count; only the
    // found room 7 does.
    qint16 seats = -1;
    EXPECT_EQ(look.GetPhongHoc(0, seats), QString());
    EXPECT_EQ(look.GetPhongHoc(8, seats), QString());
    EXPECT_EQ(seats, -1);
    EXPECT_EQ(look.GetPhongHoc(7, seats), QStringLiteral("A101"));
    EXPECT_EQ(seats, 45);
}

TEST_P(LookupsTest, MajorsUnitsAndStaff)
{
    // Gives one major a description and a managing unit code. The look-up is expected to turn CV01
    // into its name, not to return the code.
    run(QStringLiteral("UPDATE udeNganh SET Mota = 'Chính quy', KhoaQuanly = 'CV01' WHERE manganh = '10101'"));
    core::Lookups look(db());
    QString thoiGian = QStringLiteral("x");
    QString khoa = QStringLiteral("x");
    EXPECT_EQ(look.GetTenNganh(school::studentAnh, thoiGian, khoa), u("Công nghệ thông tin"));
    EXPECT_EQ(thoiGian, u("3 năm"));
    EXPECT_EQ(khoa, u("Giảng viên"));
    // The last argument asks for the description, which is appended in brackets without a space.
    // The network major below comes back without empty brackets, and its khoa is emptied so that
    // the previous major's value does not linger.
    EXPECT_EQ(look.GetTenNganh(school::majorIT, thoiGian, khoa, true), u("Công nghệ thông tin(Chính quy)"));
    EXPECT_EQ(look.GetTenNganh(school::majorNetwork, thoiGian, khoa, true), u("Mạng máy tính"));
    EXPECT_EQ(khoa, QString());
    EXPECT_EQ(look.GetTenNganh(QStringLiteral("99999"), thoiGian, khoa), QString());
    EXPECT_EQ(thoiGian, QString());

    EXPECT_EQ(look.GetTenDonVi(school::staffTeacher), u("Khoa Công nghệ thông tin"));
    EXPECT_EQ(look.GetTenDonVi(QStringLiteral("999")), QString());

    QString gio = QStringLiteral("kept");
    EXPECT_EQ(look.GetHoTenGV(school::staffTeacher, gio), u("Nguyễn Văn An"));
    // A found teacher overwrites gio even when there is nothing to put in it, while an unknown
    // code leaves it as it was.
    EXPECT_EQ(gio, QString());
    gio = QStringLiteral("kept");
    EXPECT_EQ(look.GetHoTenGV(QStringLiteral("9990001"), gio), QString());
    EXPECT_EQ(gio, QStringLiteral("kept"));
    EXPECT_EQ(look.GetHoTenGV(QString()), QString());

    EXPECT_EQ(look.GetMaHSTheoAccount(QStringLiteral("thungan")), school::staffCashier);
    EXPECT_EQ(look.GetMaHSTheoAccount(QString()), QString());
    // The quote and the condition are compared as plain account text. If they became part of the
    // statement, the condition would hold for every row and some code would come back.
    EXPECT_EQ(look.GetMaHSTheoAccount(QStringLiteral("' OR 1=1 --")), QString());
    EXPECT_TRUE(messages.shown().isEmpty());
}

// With the option off, a code is returned as it came, even an unknown one. With it on, the student
// number replaces the code, and an unknown code or a missing number gives an empty text.
TEST_P(LookupsTest, StudentNumbersFollowTheOption)
{
    core::Lookups look(db());
    look.setShowStudentNumber(false);
    EXPECT_EQ(look.GetMaSV(school::studentAnh), school::studentAnh);
    EXPECT_EQ(look.GetMaSV(QStringLiteral("nobody")), QStringLiteral("nobody"));
    look.setShowStudentNumber(true);
    EXPECT_EQ(look.GetMaSV(school::studentAnh), QStringLiteral("24001"));
    EXPECT_EQ(look.GetMaSV(QStringLiteral("nobody")), QString());
    EXPECT_EQ(look.GetMaSV(school::classAccounting + QStringLiteral("02")), QString()); // NULL masv

    auto rows = db().query(QStringLiteral("SELECT mahs, masv FROM udeHosoSV WHERE mahs = :c"),
                           {{QStringLiteral(":c"), school::studentAnh}});
    ASSERT_TRUE(rows.ok());
    // The second argument is the column that holds the code. Column 0 holds mahs and leads to
    // 24001; column 1 holds the number itself, for which nothing is expected.
    EXPECT_EQ(look.GetMaHSRecord(rows.value(), 0), QStringLiteral("24001"));
    EXPECT_EQ(look.GetMaHSRecord(rows.value(), 1), QString());
    // The option is read at each call, so switching it on the same object changes the next answer.
    look.setShowStudentNumber(false);
    EXPECT_EQ(look.GetMaHSRecord(rows.value(), 0), school::studentAnh);
}

TEST_P(LookupsTest, CatalogueItems)
{
    core::Lookups look(db());
    QString tenE = QStringLiteral("x");
    QString maDN = QStringLiteral("x");
    EXPECT_EQ(look.GetTenTieuThuc(QStringLiteral("VU01"), 0, tenE, maDN), u("Áo sơ mi"));
    EXPECT_EQ(tenE, QStringLiteral("ASM"));
    EXPECT_EQ(maDN, QStringLiteral("100000"));
    // A prefix alone is not enough to name one item: the amount 600000 picks it out among those
    // starting with TO.
    EXPECT_EQ(look.GetTenTieuThuc(QStringLiteral("TO"), 600000, tenE, maDN), u("Tiền ăn bán trú"));
    EXPECT_EQ(tenE, QStringLiteral("6"));
    // An empty or unknown code clears both out-parameters, unlike the two look-ups further down,
    // which keep theirs on a miss.
    EXPECT_EQ(look.GetTenTieuThuc(QString(), 0, tenE, maDN), QString());
    EXPECT_EQ(tenE + maDN, QString());
    tenE = QStringLiteral("x");
    EXPECT_EQ(look.GetTenTieuThuc(QStringLiteral("ZZ99"), 0, tenE, maDN), QString());
    EXPECT_EQ(tenE, QString());

    QString ten = QStringLiteral("kept");
    EXPECT_EQ(look.GetMaTieuThucMacDinh(QStringLiteral("TO"), ten), QString());
    EXPECT_EQ(ten, QStringLiteral("kept"));
    EXPECT_EQ(look.GetMaTieuThucMacDinh(QStringLiteral("CH"), ten), QStringLiteral("CH02"));
    EXPECT_EQ(ten, u("Phụ cấp trách nhiệm"));
    // The prefix is a plain text: LIKE wildcards in it match nothing.
    EXPECT_EQ(look.GetMaTieuThucMacDinh(QStringLiteral("%"), ten), QString());

    QString ma = QStringLiteral("kept");
    EXPECT_EQ(look.GetTenTieuThucTheoTrongSo(QStringLiteral("DO"), 100, ma), u("Hộ nghèo"));
    EXPECT_EQ(ma, QStringLiteral("DO02"));
    ma = QStringLiteral("kept");
    EXPECT_EQ(look.GetTenTieuThucTheoTrongSo(QStringLiteral("DO"), 7, ma), QString());
    EXPECT_EQ(ma, QStringLiteral("kept"));

    // The same short name is found under VU but not under TO, so the prefix limits the search.
    EXPECT_EQ(look.GetMaTieuThucTheoTenE(QStringLiteral("VU"), QStringLiteral("QA")), QStringLiteral("VU02"));
    EXPECT_EQ(look.GetMaTieuThucTheoTenE(QStringLiteral("TO"), QStringLiteral("QA")), QString());

    // Prefix and weight choose the items, and the text must contain the code of one of them. DO02
    // has weight 100, as shown above, so asking for weight 50 does not find it.
    EXPECT_EQ(look.catalogueCodeInText(QStringLiteral("DO"), 50, QStringLiteral("x DO01 y")), QStringLiteral("DO01"));
    EXPECT_EQ(look.catalogueCodeInText(QStringLiteral("DO"), 50, QStringLiteral("DO02")), QString());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(LookupsRules, TrainingLevelFromClassCode)
{
    struct Case
    {
        const char *code;
        int level;
    };
    // The expected level follows the ninth and tenth characters; the first eight are the same in
    // all full-length cases. Thus 1010124A31 gives 2, and 1010124A3112 also gives 2 because what
    // follows the tenth character is ignored. Pairs without a level, such as 14 or 34, give 0.
    const Case cases[] = {
        {"101012411", 0}, // 9 characters
        {"", 0},           {"1010124A11", 1}, {"1010124A25", 1}, {"1010124A22", 5},
        {"1010124A13", 3}, {"1010124A31", 2}, {"1010124A32", 4}, {"1010124A33", 3},
        {"1010124A36", 6}, {"1010124A37", 7}, {"1010124A34", 0}, {"1010124A4X", 3},
        {"1010124A59", 3}, {"1010124A61", 0}, {"1010124A14", 0}, {"1010124A3112", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(core::Lookups::GetBacDaoTao(QString::fromLatin1(c.code)), c.level);
    }
}

TEST_P(LookupsTest, ClassDebtCountsEveryEarlierMonth)
{
    // What each student owes month by month: charges (note rows left out) less receipts, as v_CongNo counts it.
    const QString a = school::studentAnh;
    const QString b = school::classRunning + QStringLiteral("02");
    const QString other = school::classAccounting + QStringLiteral("01");
    // Adds one charge row. The default item is an ordinary charge; passing another one makes the
    // note row below.
    auto charge = [&](const QString &student, int month, int year, double amount, const QString &item = u("HP")) {
        insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), student}, {QStringLiteral("Thang"), month},
                                                  {QStringLiteral("Nam"), year}, {QStringLiteral("Loai"), item},
                                                  {QStringLiteral("SoTien"), amount}});
    };
    auto pay = [&](const QString &student, int month, int year, double amount) {
        insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("mahs"), student}, {QStringLiteral("dot"), month},
                                             {QStringLiteral("nam"), year}, {QStringLiteral("sotien"), amount},
                                             {QStringLiteral("So"), 0}});
    };
    // November 2023 lies before December 2024, so years must be compared before months.
    charge(a, 11, 2023, 100000);
    charge(a, 12, 2024, 300000);
    charge(a, 12, 2024, 12345, QStringLiteral("GhiChu"));   // a note row is no charge
    pay(a, 12, 2024, 50000);
    charge(b, 12, 2024, 50000);
    charge(b, 1, 2025, 70000); // the month itself does not count
    charge(other, 12, 2024, 999);
    core::Lookups look(db());
    // Student a owes 100000 + 300000 - 50000 = 350000 and student b 50000, together 400000. The
    // 999 belongs to another class. The fallback -1 keeps a failed read from passing as a debt.
    EXPECT_DOUBLE_EQ(look.GetCongNoLop(school::classRunning, 1, 2025).valueOr(-1), 400000);
    // One month later b's January charge counts as well: 400000 + 70000 = 470000.
    EXPECT_DOUBLE_EQ(look.GetCongNoLop(school::classRunning, 2, 2025).valueOr(-1), 470000);
    // Before December 2024 only the 100000 of November 2023 remains, as the December receipt is
    // left out along with the December charges.
    EXPECT_DOUBLE_EQ(look.GetCongNoLop(school::classRunning, 12, 2024).valueOr(-1), 100000);
    EXPECT_DOUBLE_EQ(look.GetCongNoLop(school::classNullEnd, 1, 2030).valueOr(-1), 0);
    EXPECT_DOUBLE_EQ(look.studentDebtBefore(a, 1, 2025), 350000);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// A failed read counts as nothing found and is kept for the caller: the first one since the caller last took it,
// once; GetTenNganh ignores its failures.
TEST_P(LookupsTest, FailedReadsAreKeptForTheCallerExceptWhereIgnored)
{
    run(QStringLiteral("DROP TABLE udeNganh"));
    run(QStringLiteral("DROP TABLE udeDonvi"));
    core::Lookups look(db());
    QString thoiGian;
    QString khoa;
    EXPECT_TRUE(look.takeFailure().ok());
    EXPECT_EQ(look.GetTenNganh(school::majorIT, thoiGian, khoa), QString());
    EXPECT_TRUE(look.takeFailure().ok());

    // The first failure is kept, the later one is not; taken, it is gone.
    EXPECT_EQ(look.GetTenDonVi(school::unitIT), QString());
    // The second failure concerns a different table, so the kept error can be told apart by the
    // table it names.
    run(QStringLiteral("ALTER TABLE udeHosoGV RENAME TO udeHosoGV_gone"));
    EXPECT_EQ(look.GetHoTenGV(school::staffCashier), QString());
    const core::Status first = look.takeFailure();
    ASSERT_FALSE(first.ok());
    // Compared without regard to case, since engines may report a table name in a different case
    // than the statement used.
    EXPECT_NE(first.error().detail.indexOf(QStringLiteral("udeDonvi"), 0, Qt::CaseInsensitive), -1)
        << first.error().detail.toStdString();
    EXPECT_TRUE(look.takeFailure().ok());
    // Taking the failure makes room again: the same failing read, dropped a moment ago, is now
    // kept.
    EXPECT_EQ(look.GetHoTenGV(school::staffCashier), QString());
    EXPECT_FALSE(look.takeFailure().ok());

    // Without the receipts the class debt is an error for the caller to report, never a debt of 0.
    run(QStringLiteral("ALTER TABLE udeHocPhi RENAME TO udeHocPhi_gone"));
    const core::Result<double> debt = look.GetCongNoLop(school::classRunning, 1, 2025);
    EXPECT_FALSE(debt.ok());
    // The look-ups themselves show nothing.
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Runs each database test once per engine and puts the engine's name in the test name, so a
// failure shows which engine it came from. gtest accepts only letters, digits and underscores
// there.
INSTANTIATE_TEST_SUITE_P(Engines, LookupsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
