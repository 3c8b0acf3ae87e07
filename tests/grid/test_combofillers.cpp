/*
 * Checks the combo list builders, which turn a database query or a fixed set of rows into a
 * ComboList with items, selection, header text and column widths. The header parser and the status
 * list need no database and run as plain tests. The others run once per engine on
 * ComboFillersTest, whose SetUp opens a database and loads the school data. Several tests change
 * rows through run() before they call a filler, so expected values come partly from the fixture
 * and partly from SQL in the test. A filler hands back a result, and ok() is checked before
 * value() is read.
 */
#include <gtest/gtest.h>

#include "core/database.h"
#include "grid/combofillers.h"
#include "tests/fixtures/school.h"
#include "tests/support/testdb.h"

using core::Engine;
using grid::ComboAlign;
using grid::ComboList;
using testing_support::TestDatabase;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Reduces a list to its keys, so that one comparison covers which rows are there and in what
// order. A null QString equals an empty one in Qt, so QString() in an expected list stands for an
// empty key of either sort.
QStringList keys(const ComboList &list)
{
    QStringList out;
    for (const grid::ComboItem &i : list.items)
        out << i.key;
    return out;
}

// Takes the first text of each row. value(0) yields an empty string for a row without texts, where
// operator[] would be out of range.
QStringList firstColumns(const ComboList &list)
{
    QStringList out;
    for (const grid::ComboItem &i : list.items)
        out << i.texts.value(0);
    return out;
}

} // namespace

TEST(ComboHeader, CaptionsAndAlignmentMarks)
{
    // Five bars make six columns, because the bar at the end opens one more with an empty caption.
    // A leading <, ^ or > sets the alignment and is cut from the caption, while spaces stay: "< Mã
    // " gives " Mã ".
    const auto columns = grid::parseComboHeader(u("<Tên|< Mã |^Giữa|>Số|Trọng số|"));
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns[0].caption, u("Tên"));
    EXPECT_EQ(columns[0].align, ComboAlign::Left);
    EXPECT_EQ(columns[1].caption, u(" Mã "));
    EXPECT_EQ(columns[2].align, ComboAlign::Centre);
    EXPECT_EQ(columns[3].align, ComboAlign::Right);
    EXPECT_EQ(columns[3].caption, u("Số"));
    EXPECT_EQ(columns[4].align, ComboAlign::General);
    EXPECT_EQ(columns[4].caption, u("Trọng số"));
    EXPECT_EQ(columns[5].caption, QString());
    // Empty input gives no columns at all, although an empty piece between bars counts as a
    // column.
    EXPECT_TRUE(grid::parseComboHeader(QString()).isEmpty());
    // "|<ma": an untitled first column and a left-aligned "ma".
    const auto hidden = grid::parseComboHeader(QStringLiteral("|<ma"));
    ASSERT_EQ(hidden.size(), 2);
    EXPECT_EQ(hidden[0].caption, QString());
    EXPECT_EQ(hidden[1].caption, QStringLiteral("ma"));
}

TEST(ComboFillers, StatusListSelectsStudying)
{
    const ComboList list = grid::FillComboTinhTrang();
    EXPECT_EQ(firstColumns(list), (QStringList {u("Tất cả"), u("Học tiếp"), u("Lưu ban"), u("Thôi học")}));
    EXPECT_EQ(keys(list), (QStringList {QStringLiteral("0"), QString(), QStringLiteral("4"), QStringLiteral("8")}));
    // selected is an index into items and not a key: 1 is "Học tiếp", whose key is empty. Looking
    // for the key "1" would find nothing.
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(list.rowHeight, 20);
}

// Gives each test its own TestDatabase for the engine in GetParam(). The unique_ptr owns it, so
// references from db() are valid only between SetUp and the end of the fixture.
class ComboFillersTest : public ::testing::TestWithParam<Engine>
{
protected:
    // ASSERT ends this function only, but GoogleTest does not run the test body after a fatal
    // failure in SetUp. The test bodies can therefore rely on an open database with the school
    // data in it.
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        const core::Status built = testing_support::buildSchool(db());
        ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    }
    core::Database &db() { return t->db(); }
    // Executes a statement that prepares data. The failure message carries the SQL, since the line
    // reported is the one in here and not that of the caller. A failed ASSERT returns from run()
    // but not from the calling test, which goes on with the failure recorded.
    void run(const QString &sql, const core::Params &params = {})
    {
        auto r = db().exec(sql, params);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString() << "\n" << sql.toStdString();
    }
    std::unique_ptr<TestDatabase> t;
};

TEST_P(ComboFillersTest, CatalogueListHidesItemsAndSelectsTheDefault)
{
    auto r = grid::FillComboTieuThuc(db(), QStringLiteral("TO"), false);
    ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    const ComboList &list = r.value();
    // TO03 is hidden; Vietnamese name order puts "Định" after "D" and before "H".
    EXPECT_EQ(keys(list), (QStringList {QStringLiteral("TOAN"), QStringLiteral("TO01"), QStringLiteral("TO02")}));
    // The weight is held twice, as text for the third column and as a number in itemData, so a
    // caller need not parse what is shown.
    EXPECT_EQ(list.items[1].texts, (QStringList {u("Học phí"), QStringLiteral("TO01"), QStringLiteral("1500000")}));
    EXPECT_EQ(list.items[1].itemData, 1500000);
    EXPECT_EQ(list.selected, -1); // no default item
    EXPECT_EQ(*list.header, u("<Tên|< Mã |<Trọng số "));
    EXPECT_EQ(list.columnWidths.value(0), 150);
    EXPECT_EQ(list.columnWidths.value(1), 120);
    EXPECT_EQ(list.columnWidths.value(2), 90);
    EXPECT_EQ(list.rowHeight, 22);

    // Two defaults: the later one in name order wins.
    run(QStringLiteral("UPDATE udeTieuthuc SET Defa = 1 WHERE ma IN ('TO01', 'TOAN')"));
    r = grid::FillComboTieuThuc(db(), QStringLiteral("TO"), false);
    ASSERT_TRUE(r.ok());
    // In name order TOAN is at index 0 and TO01 at index 1. With both marked as default, the
    // selection ends on index 1.
    EXPECT_EQ(r.value().items.at(r.value().selected).key, QStringLiteral("TO01"));

    // With "Tất cả": first, bold, keyed "0" and selected whatever the defaults.
    r = grid::FillComboTieuThuc(db(), QStringLiteral("TO"), true);
    ASSERT_TRUE(r.ok());
    // Three visible items plus the "Tất cả" row; TO03 stays hidden here too.
    EXPECT_EQ(r.value().items.size(), 4);
    EXPECT_EQ(r.value().items[0].texts, QStringList {u("Tất cả")});
    EXPECT_EQ(r.value().items[0].key, QStringLiteral("0"));
    EXPECT_TRUE(r.value().items[0].bold);
    // TO01 and TOAN are still marked as default from the update above, yet index 0 is selected.
    EXPECT_EQ(r.value().selected, 0);
}

TEST_P(ComboFillersTest, CatalogueListKindsAndExtraCondition)
{
    auto vu = grid::FillComboTieuThuc(db(), QStringLiteral("VU"), false);
    ASSERT_TRUE(vu.ok());
    ASSERT_EQ(vu.value().items.size(), 2);
    EXPECT_EQ(vu.value().items[0].texts, (QStringList {QStringLiteral("ASM"), u("Áo sơ mi"), QStringLiteral("80000")}));
    // The widths depend on the kind of catalogue: the first column is 70 for VU, against 150 for
    // TO in the test above.
    EXPECT_EQ(vu.value().columnWidths.value(0), 70);

    // A kind without items is not an error. With the flag set the list still holds its "Tất cả"
    // row, and without it the list is empty and selected is -1, so callers must check the index
    // before using it.
    auto empty = grid::FillComboTieuThuc(db(), QStringLiteral("ZZ"), true);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(firstColumns(empty.value()), QStringList {u("Tất cả")});
    auto none = grid::FillComboTieuThuc(db(), QStringLiteral("ZZ"), false);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().items.isEmpty());
    EXPECT_EQ(none.value().selected, -1);

    auto hoc = grid::FillComboTieuThuc(db(), QStringLiteral("HT"), false);
    ASSERT_TRUE(hoc.ok());
    // HT has a fourth column, "Quy chế", so code that reads columns by number must allow for the
    // kind.
    EXPECT_EQ(*hoc.value().header, u("<Tên|< Mã |<Trọng số |<Quy chế"));
    EXPECT_EQ(hoc.value().columnWidths.value(3), 90);

    // The extra condition is code; its values are bound.
    auto cheap = grid::FillComboTieuThuc(db(), QStringLiteral("TO"), false, QStringLiteral("trongso < :most"),
                                         {{QStringLiteral(":most"), 1000000}});
    ASSERT_TRUE(cheap.ok());
    // The condition narrows the normal list and leaves its order alone: TO01 weighs 1500000, which
    // is not below 1000000, and drops out.
    EXPECT_EQ(keys(cheap.value()), (QStringList {QStringLiteral("TOAN"), QStringLiteral("TO02")}));
}

TEST_P(ComboFillersTest, WeightedCatalogueListShowsHiddenAndMarksDefaults)
{
    auto r = grid::FillComboTieuThucTrongSo(db(), QStringLiteral("TO"), true);
    ASSERT_TRUE(r.ok());
    const ComboList &list = r.value();
    // Unlike FillComboTieuThuc, this list shows TO03, comes in code order (digits before letters,
    // so TOAN is last) and gives its leading row an empty key instead of "0". Code that tests for
    // the "all" row cannot treat the two lists alike.
    EXPECT_EQ(keys(list),
              (QStringList {QString(), QStringLiteral("TO01"), QStringLiteral("TO02"), QStringLiteral("TO03"),
                            QStringLiteral("TOAN")}));
    // The weight is grouped in threes with spaces, 1500000 becoming "1 500 000", and stands before
    // the code. In the other list the code comes second and the weight is not grouped.
    EXPECT_EQ(list.items[1].texts, (QStringList {u("Học phí"), QStringLiteral("1 500 000"), QStringLiteral("TO01")}));
    EXPECT_EQ(list.items[3].texts.value(1), QString()); // weight 0 shows nothing
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.columnAligns.value(1), ComboAlign::Right);
    EXPECT_EQ(*list.header, u("Tên|< |<Mã"));

    run(QStringLiteral("UPDATE udeTieuthuc SET Defa = 1 WHERE ma = 'CH01'"));
    auto ch = grid::FillComboTieuThucTrongSo(db(), QStringLiteral("CH"), false);
    ASSERT_TRUE(ch.ok());
    // CH gains a fourth column, "Trừ lương", which is why the loop below reads the mark at index
    // 3.
    EXPECT_EQ(*ch.value().header, u("Tên|< |<Mã|<Trừ lương"));
    ASSERT_EQ(ch.value().items.size(), 2);
    for (const grid::ComboItem &item : ch.value().items) {
        SCOPED_TRACE(item.key.toStdString());
        EXPECT_EQ(item.texts.value(3), QStringLiteral("x"));
        // Dereferencing an empty optional is undefined, so a row without a colour has to end the
        // test here, before the next line reads it.
        ASSERT_TRUE(item.colour.has_value());
        EXPECT_EQ(*item.colour, 0x0000FFu);
    }
    EXPECT_EQ(ch.value().items[1].itemData, 500000);
}

TEST_P(ComboFillersTest, ReceiptBooksOfTheThreeLatestYears)
{
    // Books of a year come in id order; ids follow the order of insertion.
    run(QStringLiteral("DELETE FROM udeQuyenThu"));
    const struct
    {
        const char *ma;
        int nam;
    } books[] = {{"HP21", 2021}, {"HP22", 2022}, {"KH23", 2023}, {"HP23", 2023}, {"HP24", 2024}};
    for (const auto &b : books) {
        run(QStringLiteral("INSERT INTO udeQuyenThu (ma, ten, nam) VALUES (:m, :t, :n)"),
            {{QStringLiteral(":m"), QVariant(QString::fromLatin1(b.ma))},
             {QStringLiteral(":t"), QVariant(u("Sổ ") + QString::fromLatin1(b.ma))},
             {QStringLiteral(":n"), QVariant(b.nam)}});
    }
    // A book without a year has no group to stand under. It must neither appear in the list nor
    // take the place of one of the three years.
    run(QStringLiteral("INSERT INTO udeQuyenThu (ma, ten, nam) VALUES ('XX', 'no year', NULL)"));
    auto r = grid::FillComboQuyenThu(db());
    ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    const ComboList &list = r.value();
    // Eight rows: the "all" row, three year rows and four books. HP21 falls out because 2024, 2023
    // and 2022 are the latest years. KH23 comes before HP23 because it was inserted first, which
    // an order by code would reverse.
    EXPECT_EQ(
        keys(list),
        (QStringList {QString(), QStringLiteral("2024"), QStringLiteral("HP24"), QStringLiteral("2023"),
                      QStringLiteral("KH23"), QStringLiteral("HP23"), QStringLiteral("2022"), QStringLiteral("HP22")}));
    EXPECT_EQ(list.items[0].texts, QStringList {u("Tất cả")});
    // Year rows are headings but still items with the year as key, so a selected key may be a year
    // and not a book. Bold type and indent 0 set them apart from the books, which are indented by
    // 8.
    EXPECT_TRUE(list.items[1].bold);
    EXPECT_EQ(list.items[1].indent, 0);
    EXPECT_EQ(list.items[2].texts, (QStringList {QStringLiteral("HP24"), u("Sổ HP24")}));
    EXPECT_EQ(list.items[2].indent, 8);
    EXPECT_FALSE(list.items[2].bold);
    EXPECT_EQ(list.selected, 0);
}

TEST_P(ComboFillersTest, PlaceTreeByKind)
{
    auto r = grid::FillComboDiaPhuong(db(), false, QString());
    ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
    const ComboList &all = r.value();
    // The rows form a flat list in code order. As each code begins with that of its parent, a
    // parent comes directly before its children: 01, 0110, 011010. The indent shows the level,
    // with 0, 8 and 16 for codes of 2, 4 and 6 characters.
    EXPECT_EQ(keys(all),
              (QStringList {QStringLiteral("01"), QStringLiteral("0110"), QStringLiteral("011010"),
                            QStringLiteral("79"), QStringLiteral("7910"), QStringLiteral("791010")}));
    EXPECT_EQ(all.items[0].texts, QStringList {u("01 - Hà Nội")});
    EXPECT_TRUE(all.items[0].bold);
    EXPECT_EQ(all.items[1].texts, QStringList {u("0110 - Quận Ba Đình")});
    EXPECT_EQ(all.items[1].indent, 8);
    // value_or(0) turns a missing colour into a failed comparison instead of an undefined read.
    EXPECT_EQ(all.items[1].colour.value_or(0), 0x0000FFu);
    EXPECT_EQ(all.items[2].texts, QStringList {u("011010 - Phường Phúc Xá")});
    EXPECT_EQ(all.items[2].indent, 16);
    EXPECT_FALSE(all.items[2].bold);
    // headerVisible has three states. Comparing with an optional that holds false also rejects one
    // that was left unset.
    EXPECT_EQ(all.headerVisible, std::optional<bool>(false));

    auto schools = grid::FillComboDiaPhuong(db(), true, QStringLiteral("TR"));
    ASSERT_TRUE(schools.ok());
    // For schools the provinces stay in as parents, even 79, which has no school below it. The
    // five-character school code is indented by 16 although no district row stands between.
    EXPECT_EQ(keys(schools.value()),
              (QStringList {QString(), QStringLiteral("01"), QStringLiteral("01001"), QStringLiteral("79")}));
    EXPECT_EQ(schools.value().items[0].texts, QStringList {u("Chưa có giá trị")});
    EXPECT_EQ(schools.value().items[2].indent, 16);

    run(QStringLiteral("INSERT INTO udeDiaPhuong (madp, TenDP, Loai) VALUES ('90', 'Quân khu 9', 'DQ')"));
    run(QStringLiteral("INSERT INTO udeDiaPhuong (madp, TenDP, Loai) VALUES ('9001', 'Sư đoàn 1', 'DQ')"));
    auto army = grid::FillComboDiaPhuong(db(), false, QStringLiteral("DQ"));
    ASSERT_TRUE(army.ok());
    // With DQ the provinces 01 and 79 are gone, unlike in the school list: both levels of this
    // tree come from rows of kind DQ.
    EXPECT_EQ(keys(army.value()), (QStringList {QStringLiteral("90"), QStringLiteral("9001")}));
}

TEST_P(ComboFillersTest, ProvinceDistrictAndSchoolLists)
{
    auto provinces = grid::FillComboTinhHuyen(db(), QString());
    ASSERT_TRUE(provinces.ok());
    EXPECT_EQ(firstColumns(provinces.value()), (QStringList {u("Hà Nội"), u("Thành phố Hồ Chí Minh")}));
    EXPECT_FALSE(provinces.value().header.has_value());
    run(QStringLiteral("INSERT INTO udeDiaPhuong (madp, TenDP, Loai) VALUES ('011020', 'Phường Cống Vị', 'DP')"));
    auto communes = grid::FillComboTinhHuyen(db(), QStringLiteral("0110"));
    ASSERT_TRUE(communes.ok());
    // The parent code picks the level: empty lists provinces, two characters list districts and
    // four list communes. Rows are sorted by name, so "Phường Cống Vị" (011020) comes before
    // "Phường Phúc Xá" (011010) despite its higher code.
    EXPECT_EQ(keys(communes.value()), (QStringList {QStringLiteral("011020"), QStringLiteral("011010")}));
    auto districts = grid::FillComboTinhHuyen(db(), QStringLiteral("79"));
    ASSERT_TRUE(districts.ok());
    EXPECT_EQ(keys(districts.value()), QStringList {QStringLiteral("7910")});

    // The third argument is also an output. It starts with a text that no province has, so the
    // checks can tell whether the call wrote to it: a full school code replaces it with the
    // province name, while a bare province code leaves it as it was.
    QString province = QStringLiteral("caller's");
    auto schools = grid::FillListDiaPhuong(db(), QStringLiteral("01001"), province);
    ASSERT_TRUE(schools.ok());
    EXPECT_EQ(province, u("Hà Nội"));
    EXPECT_EQ(firstColumns(schools.value()), QStringList {u("Trường THPT Chu Văn An, Hà Nội")});
    EXPECT_EQ(schools.value().columnWidths.value(1), 0);

    province = QStringLiteral("caller's");
    auto byProvince = grid::FillListDiaPhuong(db(), QStringLiteral("01"), province);
    ASSERT_TRUE(byProvince.ok());
    EXPECT_EQ(province, QStringLiteral("caller's"));
    EXPECT_EQ(keys(byProvince.value()), QStringList {QStringLiteral("01001")});

    QString none;
    auto all = grid::FillListDiaPhuong(db(), QString(), none);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(firstColumns(all.value()), (QStringList {u("Hà Nội"), u("Thành phố Hồ Chí Minh")}));
}

TEST_P(ComboFillersTest, OpenMajorsByPrefix)
{
    // The prefix 101 matches 10101 and 10102 but not 10201, which shows up only in the call
    // without a prefix further down.
    auto it = grid::FillComboNganh(db(), QStringLiteral("101"));
    ASSERT_TRUE(it.ok());
    EXPECT_EQ(keys(it.value()), (QStringList {QStringLiteral("10101"), QStringLiteral("10102")}));
    EXPECT_EQ(it.value().items[0].texts, (QStringList {u("Công nghệ thông tin"), QStringLiteral("10101")}));
    run(QStringLiteral("UPDATE udeNganh SET ketthuc = 1 WHERE manganh = '10102'"));
    auto all = grid::FillComboNganh(db());
    ASSERT_TRUE(all.ok());
    // Setting ketthuc to 1 takes 10102 out of the list, while its row stays in the table.
    EXPECT_EQ(keys(all.value()), (QStringList {QStringLiteral("10101"), QStringLiteral("10201")}));
}

TEST_P(ComboFillersTest, CashiersAndPrintLayouts)
{
    run(QStringLiteral("DELETE FROM udeHocPhi"));
    run(QStringLiteral("INSERT INTO udeHocPhi (mahs, NhanVien) VALUES ('1', 'THUNGAN'), ('2', 'ADMIN'),"
                       " ('3', 'THUNGAN'), ('4', NULL), ('5', ''), ('6', 'THUNGAN2'), ('7', 'A'), ('8', 'THUNGAN2'),"
                       " ('9', 'AB')"));
    auto cashiers = grid::FillComboNhanVien(db());
    ASSERT_TRUE(cashiers.ok());
    // Each name once, in order, a name and the names it begins alike.
    EXPECT_EQ(keys(cashiers.value()),
              (QStringList {QString(), QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("ADMIN"),
                            QStringLiteral("THUNGAN"), QStringLiteral("THUNGAN2")}));

    run(QStringLiteral("INSERT INTO udemauIn (id, tenthe, loai) VALUES (3, 'Hóa đơn A5', 2), (104, 'Thẻ', NULL), (109, 'Giấy báo', 9)"));
    auto invoices = grid::FillComboMauIn(db(), QStringLiteral("2"));
    ASSERT_TRUE(invoices.ok()) << invoices.error().message.toStdString();
    // Of the three layouts only id 3 has loai 2. Its id is in itemData and its key is empty, so a
    // caller has to identify a layout by the number.
    ASSERT_EQ(invoices.value().items.size(), 1);
    EXPECT_EQ(invoices.value().items[0].texts, QStringList {u("Hóa đơn A5")});
    EXPECT_EQ(invoices.value().items[0].key, QString());
    EXPECT_EQ(invoices.value().items[0].itemData, 3);
    EXPECT_EQ(invoices.value().rowHeight, 25);
    auto plain = grid::FillComboMauIn(db(), QString());
    ASSERT_TRUE(plain.ok());
    ASSERT_EQ(plain.value().items.size(), 1);
    // An empty kind selects the layouts whose loai is NULL, not all of them: 104 is listed, while
    // 3 and 109 are left out.
    EXPECT_EQ(plain.value().items[0].itemData, 104);
}

TEST_P(ComboFillersTest, FailedQueryComesBack)
{
    // A database without the receipt book table.
    run(QStringLiteral("DROP TABLE udeQuyenThu"));
    auto r = grid::FillComboQuyenThu(db());
    // The database error has to reach the caller with its message, so that a failed query is not
    // mistaken for an empty list.
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error().message.isEmpty());
}

// Runs each TEST_P above once per engine. The lambda supplies the suffix of the test name, which
// GoogleTest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, ComboFillersTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
