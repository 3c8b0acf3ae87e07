/*
 * Fills a SheetModel with rows in mixed order, sets sort keys, calls Sort and compares the column
 * texts with the expected order. The sort type given to AddColumn decides how cells compare: as
 * text, number, date or stored cell key. Sort keys are ranked from 1 and have to be set before
 * Sort, which works on whole rows. The later tests cover what must survive a sort: the order of
 * ties, row attributes, a summary row, groups of detail rows and persistent indexes.
 */
#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include "grid/sheetmodel.h"
#include "tests/grid/sheetfixture.h"

using namespace grid;
using namespace grid_testing;

namespace {

SheetModel *fill(SheetModel &m, std::initializer_list<const char *> values, int sortType)
{
    m.AddColumn(s("v"), s("v"), HeaderCentre, AlignLeft, -1, 60, true, QString(), sortType);
    for (const char *v : values)
        addRow(m, { v });
    return &m;
}

// Builds a new one-column model per call, so no key or row carries over between checks.
// setSortKeys takes the rank of the key first, then the column, counted from 1.
QStringList sorted(std::initializer_list<const char *> values, int sortType, int order = Ascending)
{
    SheetModel m;
    fill(m, values, sortType);
    m.setSortKeys(1, 1, order);
    m.Sort();
    return column(m, 1);
}

} // namespace

TEST(SheetSort, TextInVietnameseOrder)
{
    // The letter outweighs the word length: "Anh" comes before the shorter "Ăn", since a, ă and â
    // rank as separate letters, as do d and đ.
    EXPECT_EQ(sorted({ "Đức", "Ân", "Bình", "Anh", "Dũng", "Ăn", "An" }, SortText),
        (QStringList { s("An"), s("Anh"), s("Ăn"), s("Ân"), s("Bình"), s("Dũng"), s("Đức") }));
    EXPECT_EQ(sorted({ "Bình", "An", "Đức" }, SortText, Descending), (QStringList { s("Đức"), s("Bình"), s("An") }));
}

TEST(SheetSort, NumbersByValueNotByText)
{
    // Empty cells come first; formatted texts sort by their numbers.
    EXPECT_EQ(sorted({ "10", "9", "", "1 000", "-5", "100" }, SortNumeric),
        (QStringList { QString(), s("-5"), s("9"), s("10"), s("100"), s("1 000") }));
    // As text the same column would put "10" before "9".
    EXPECT_EQ(sorted({ "10", "9" }, SortText), (QStringList { s("10"), s("9") }));
}

TEST(SheetSort, DatesByDay)
{
    // Day-first, ISO and two-digit-year texts share one order. 1/1/99 lands before 2023, so its
    // year is not taken as 2099.
    EXPECT_EQ(sorted({ "05/01/2024", "15/3/2023", "1/1/99", "2024-01-02", "", "31/12/2023" }, SortDate),
        (QStringList { QString(), s("1/1/99"), s("15/3/2023"), s("31/12/2023"), s("2024-01-02"), s("05/01/2024") }));
}

TEST(SheetSort, ByCellKey)
{
    SheetModel m;
    m.AddColumn(s("lop"), s("Lớp"), HeaderCentre, AlignLeft, -1, 60, true, QString(), SortCellKey);
    const char *keys[] = { "C3", "A1", "B2" };
    const char *texts[] = { "Lớp A", "Lớp C", "Lớp B" };
    // Keys run against the texts: A1 belongs to "Lớp C" and C3 to "Lớp A", so a sort by text would
    // give the reverse of the expected list.
    for (int i = 0; i < 3; ++i) {
        addRow(m, { texts[i] });
        m.setCellKey(i + 1, 1, s(keys[i]));
    }
    m.setSortKeys(1, 1);
    m.Sort();
    EXPECT_EQ(column(m, 1), (QStringList { s("Lớp C"), s("Lớp B"), s("Lớp A") }));
}

TEST(SheetSort, CellKeysCompareCodeUnitByCodeUnit)
{
    // Name keys (core::GetSortKeyVN) are built for plain string order: "a3" (à) before "a?" (ằ), a capital
    // code before a small one. A collator ranks punctuation below digits and ignores case.
    SheetModel m;
    m.AddColumn(s("ten"), s("Tên"), HeaderCentre, AlignLeft, -1, 60, true, QString(), SortCellKey);
    const char *keys[] = { "haa?naga", "ab", "haa3", "aB", "" };
    for (const char *key : keys) {
        addRow(m, { key });
        m.setCellKey(m.Rows(), 1, s(key));
    }
    m.setSortKeys(1, 1);
    m.Sort();
    // '3' is 0x33 and '?' is 0x3F, 'B' is 0x42 and 'b' is 0x62, which gives this order; the empty
    // key comes first.
    EXPECT_EQ(column(m, 1), (QStringList { QString(), s("aB"), s("ab"), s("haa3"), s("haa?naga") }));
    m.setSortKeys(1, 1, Descending);
    m.Sort();
    EXPECT_EQ(column(m, 1), (QStringList { s("haa?naga"), s("haa3"), s("ab"), s("aB"), QString() }));
}

TEST(SheetSort, SeveralKeysAreStableAndCarryRows)
{
    SheetModel m;
    m.AddColumn(s("lop"), s("Lớp"));
    m.AddColumn(s("so"), s("Số"), HeaderCentre, AlignRight, -1, 60, true, QString(), SortNumeric);
    m.AddColumn(s("ten"), s("Tên"));
    addRow(m, { "B", "1", "b1" }, "k1");
    addRow(m, { "A", "2", "a2" }, "k2");
    addRow(m, { "B", "3", "b3" }, "k3");
    addRow(m, { "A", "2", "a2bis" }, "k4");
    m.setRowChecked(3, true);
    m.setRowBackColor(3, 255);
    m.setCellSelected(3, 3, true);
    m.setCellKey(3, 1, s("KEY3"));

    // Rank 1 puts the A rows before the B rows, rank 2 orders within them: 3 before 1 for B. Both
    // A rows hold 2, so a2 stays ahead of a2bis, as added.
    m.setSortKeys(1, s("lop"), Ascending);
    m.setSortKeys(2, s("so"), Descending);
    m.Sort();
    EXPECT_EQ(column(m, 3), (QStringList { s("a2"), s("a2bis"), s("b3"), s("b1") }));
    // Everything of a row moves with it.
    EXPECT_EQ(m.RowKey(3), s("k3"));
    EXPECT_TRUE(m.RowChecked(3));
    EXPECT_EQ(m.RowBackColor(3), 255);
    EXPECT_TRUE(m.CellSelected(3, 3));
    EXPECT_FALSE(m.CellSelected(4, 3));
    EXPECT_EQ(m.CellKey(3, 1), s("KEY3"));
    EXPECT_EQ(m.SortKeys(2).column, 2);
    EXPECT_EQ(m.SortKeys(2).order, Descending);

    // Without keys Sort changes nothing.
    m.ClearSortKeys();
    m.Sort();
    EXPECT_EQ(column(m, 3), (QStringList { s("a2"), s("a2bis"), s("b3"), s("b1") }));
}

TEST(SheetSort, TotalRowStaysLastAndGroupsKeepTheirDetails)
{
    SheetModel m;
    m.AddColumn(s("ten"), s("Tên"));
    m.AddColumn(s("so"), s("Số"), HeaderCentre, AlignRight, -1, 60, true, QString(), SortNumeric);
    struct R
    {
        const char *name;
        const char *amount;
        int level;
    };
    // Level 16 rows are details of the nearest level 0 row above. The heads are ordered 100, 200,
    // 300 and take their details along: "dòng 3a" with 200 stays before "dòng 3b" with 100 despite
    // the ascending order.
    const R rows[] = { { "PT3", "300", 0 }, { "  dòng 3a", "200", 16 }, { "  dòng 3b", "100", 16 }, { "PT1", "100", 0 },
        { "  dòng 1a", "100", 16 }, { "PT2", "200", 0 }, { "Tổng cộng", "600", 0 } };
    for (const R &r : rows) {
        const int row = addRow(m, { r.name, r.amount });
        m.setCellLevel(row, 1, r.level);
    }
    m.setSummary(true);
    m.setSortKeys(1, 2, Ascending);
    m.Sort();
    EXPECT_EQ(column(m, 1),
        (QStringList { s("PT1"), s("  dòng 1a"), s("PT2"), s("PT3"), s("  dòng 3a"), s("  dòng 3b"), s("Tổng cộng") }));
}

TEST(SheetSort, ViewIndexesFollowTheRows)
{
    SheetModel m;
    fill(m, { "C", "A", "B" }, SortText);
    // Created after the filling, so the spies count only what Sort emits. A reset would invalidate
    // the persistent index. Qt indexes count from 0, the model's own rows and columns from 1.
    QSignalSpy layout(&m, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    const QPersistentModelIndex onC(m.index(0, 0));
    m.setSortKeys(1, 1);
    m.Sort();
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(onC.row(), 2);
    EXPECT_EQ(onC.data().toString(), s("C"));
}
