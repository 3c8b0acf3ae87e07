#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <QColor>
#include <QHash>
#include <QSignalSpy>

#include "grid/sheetmodel.h"
#include "tests/grid/sheetfixture.h"

using namespace grid;
using namespace grid_testing;

TEST(SheetStructure, RowsAndColumnsByNumberAndKey)
{
    SheetModel m;
    addColumns(m, { "~tt", "mahs", "HoTen" });
    EXPECT_EQ(m.Columns(), 3);
    EXPECT_EQ(m.ColumnIndex(s("hoten")), 3);
    EXPECT_EQ(m.ColumnIndex(s("MAHS")), 2);
    EXPECT_EQ(m.ColumnIndex(s("none")), 0);

    addRow(m, { "1", "A0101", "An" }, "A0101");
    addRow(m, { "2", "A0103", "Cường" }, "A0103");
    // A row inserted at position 2 becomes row 2 and pushes the others down.
    const int inserted = m.AddRow(2, s("A0102"), 77);
    EXPECT_EQ(inserted, 2);
    m.setCellText(2, s("HOTEN"), s("Bình"));
    EXPECT_EQ(column(m, 3), (QStringList { s("An"), s("Bình"), s("Cường") }));
    EXPECT_EQ(m.RowData(2), 77);
    EXPECT_EQ(m.FindRow(s("a0103")), 3);
    EXPECT_EQ(m.FindRow(s("zzz")), 0);

    // A column inserted at position 2 moves the cells of the later columns with it.
    EXPECT_EQ(m.AddColumn(s("lop"), s("Lớp"), HeaderCentre, AlignLeft, 2), 2);
    EXPECT_EQ(m.ColumnIndex(s("mahs")), 3);
    EXPECT_EQ(m.CellText(1, s("mahs")), s("A0101"));
    EXPECT_TRUE(m.CellText(1, 2).isEmpty());

    EXPECT_TRUE(m.RemoveColumn(s("lop")));
    EXPECT_EQ(m.CellText(1, 2), s("A0101"));
    EXPECT_TRUE(m.RemoveRow(1));
    EXPECT_EQ(m.RowKey(1), s("A0102"));
    EXPECT_FALSE(m.RemoveRow(5));
    EXPECT_FALSE(m.RemoveColumn(s("nothing")));

    // Keys of cells find rows too.
    m.setCellKey(2, 2, s("K-9"));
    EXPECT_EQ(m.FindRow(s("k-9"), 2), 2);

    m.Clear();
    EXPECT_EQ(m.Rows(), 0);
    EXPECT_EQ(m.Columns(), 3);
    m.Clear(true);
    EXPECT_EQ(m.Columns(), 0);
}

TEST(SheetStructure, OutOfRangeReadsEmptyAndIgnoresWrites)
{
    SheetModel m;
    addColumns(m, { "a" });
    addRow(m, { "x" });
    EXPECT_TRUE(m.CellText(0, 1).isEmpty());
    EXPECT_TRUE(m.CellText(2, 1).isEmpty());
    EXPECT_TRUE(m.CellText(1, 2).isEmpty());
    EXPECT_TRUE(m.CellText(1, s("nokey")).isEmpty());
    EXPECT_FALSE(m.setCellText(3, 1, s("y")));
    m.setCellKey(1, 9, s("k"));
    m.setRowKey(0, s("k"));
    EXPECT_EQ(m.Rows(), 1);
    EXPECT_FALSE(m.RowChanged(0));
    EXPECT_EQ(m.CellLevel(5, 1), 0);
}

TEST(SheetCells, TextValueFormattedKeyAndData)
{
    SheetModel m;
    m.AddColumn(s("ten"), s("Tên"));
    m.AddColumn(
        s("sotien"), s("Số tiền"), HeaderCentre, AlignRight, -1, 80, true, s("### ### ###"), SortNumeric, EditNumber);
    const int r = m.AddRow();
    m.setCellText(r, 1, s("Học phí"));
    m.setCellKey(r, 1, s("TO01"));
    m.setCellData(r, 1, 2024);
    m.setCellText(r, 2, s("1234567"));
    EXPECT_EQ(m.CellText(r, 2), s("1234567"));
    EXPECT_EQ(m.CellFormattedText(r, 2), s("1 234 567"));
    EXPECT_DOUBLE_EQ(m.CellValue(r, 2), 1234567);
    EXPECT_EQ(m.CellKey(r, 1), s("TO01"));
    EXPECT_EQ(m.CellData(r, 1), 2024);

    // Zero shows blank but keeps its text; a text that is not a number is shown as it stands.
    m.setCellValue(r, 2, 0);
    EXPECT_EQ(m.CellText(r, 2), s("0"));
    EXPECT_TRUE(m.CellFormattedText(r, 2).isEmpty());
    m.setCellText(r, 2, s("n/a"));
    EXPECT_EQ(m.CellFormattedText(r, 2), s("n/a"));
    EXPECT_DOUBLE_EQ(m.CellValue(r, 2), 0);

    // A formatted text read back gives its number; the caption shows in a cell without text.
    m.setCellText(r, 2, s("1 500 000"));
    EXPECT_DOUBLE_EQ(m.CellValue(r, 2), 1500000);
    m.setCellText(r, 1, QString());
    m.setCellCaption(r, 1, s("Tổng cộng"));
    EXPECT_TRUE(m.CellText(r, 1).isEmpty());
    EXPECT_EQ(m.CellFormattedText(r, 1), s("Tổng cộng"));

    // The display role is the formatted text, the raw role the number.
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), s("1 500 000"));
    EXPECT_DOUBLE_EQ(m.data(m.index(0, 1), RawValueRole).toDouble(), 1500000);
    EXPECT_EQ(m.data(m.index(0, 1), Qt::EditRole).toString(), s("1 500 000"));
}

TEST(SheetCells, KeysAndLooksStayWithTheirCellsAsColumnsComeAndGo)
{
    SheetModel m;
    addColumns(m, { "tt", "masv", "hoten", "ghichu" });
    addRow(m, { "1", "SV01", "An", "" });
    addRow(m, { "2", "SV02", "Bình", "" });
    // Written out of column order, on one row, and on the other row only partly.
    m.setCellKey(1, 4, s("note"));
    m.setCellKey(1, 1, s("A0101"));
    m.setCellBackColor(1, 2, 255);
    m.setCellKey(1, 2, s("thu_ngan"));
    m.setCellAlignment(2, 3, AlignRight);
    m.setCellLevel(1, 3, 16);
    auto keys = [&m](int row) {
        QStringList out;
        for (int c = 1; c <= m.Columns(); ++c)
            out << m.CellKey(row, c);
        return out;
    };
    EXPECT_EQ(keys(1), (QStringList { s("A0101"), s("thu_ngan"), QString(), s("note") }));
    EXPECT_EQ(m.CellBackColor(1, 2), 255);
    EXPECT_EQ(m.CellLevel(1, 3), 16);

    // A column put in at 2 moves every look from there one to the right.
    m.AddColumn(s("lop"), s("Lớp"), HeaderCentre, AlignLeft, 2);
    EXPECT_EQ(keys(1), (QStringList { s("A0101"), QString(), s("thu_ngan"), QString(), s("note") }));
    EXPECT_EQ(m.CellBackColor(1, 3), 255);
    EXPECT_EQ(m.CellBackColor(1, 2), -1);
    EXPECT_EQ(m.CellAlignment(2, 4), AlignRight);
    EXPECT_EQ(m.CellLevel(1, 4), 16);

    // Taking a column out drops its cells' looks and moves the later ones back.
    ASSERT_TRUE(m.RemoveColumn(3));
    EXPECT_EQ(keys(1), (QStringList { s("A0101"), QString(), QString(), s("note") }));
    EXPECT_EQ(m.CellBackColor(1, 3), -1);
    EXPECT_EQ(m.CellLevel(1, 3), 16);
    EXPECT_EQ(m.CellAlignment(2, 3), AlignRight);
    EXPECT_EQ(keys(2), (QStringList { QString(), QString(), QString(), QString() }));

    // Rows sorted by a key column carry their looks with them.
    m.setCellKey(2, 1, s("A0001"));
    m.setCellKey(2, 4, s("first"));
    m.setSortKeys(1, 1, Ascending, SortCellKey);
    m.Sort();
    EXPECT_EQ(m.CellKey(1, 4), s("first"));
    EXPECT_EQ(m.CellKey(2, 4), s("note"));
    EXPECT_EQ(m.CellLevel(2, 3), 16);
}

TEST(SheetCells, TextsStayWithTheirColumnsWrittenInAnyOrder)
{
    SheetModel m;
    addColumns(m, { "tt", "masv", "hoten", "ghichu" });
    m.AddRow();
    m.AddRow();
    // Written right to left, one cell twice, the other row only in its middle.
    m.setCellText(1, 4, s("ghi"));
    m.setCellText(1, 2, s("SV01"));
    m.setCellText(1, 3, s("An"));
    m.setCellText(1, 1, s("1"));
    m.setCellText(1, 3, s("Bình"));
    m.setCellText(2, 3, s("Chi"));
    auto texts = [&m](int row) {
        QStringList out;
        for (int c = 1; c <= m.Columns(); ++c)
            out << m.CellText(row, c);
        return out;
    };
    EXPECT_EQ(texts(1), (QStringList { s("1"), s("SV01"), s("Bình"), s("ghi") }));
    EXPECT_EQ(texts(2), (QStringList { QString(), QString(), s("Chi"), QString() }));
    EXPECT_TRUE(m.CellText(2, 1).isNull());
    EXPECT_EQ(m.CellTextLength(1, 3), 4);
    EXPECT_EQ(m.CellTextLength(2, 4), 0);

    // An empty text over a cell never written is no change.
    m.setRowChanged(2, false);
    m.setCellText(2, 1, QString());
    EXPECT_FALSE(m.RowChanged(2));

    m.AddColumn(s("lop"), s("Lớp"), HeaderCentre, AlignLeft, 2);
    EXPECT_EQ(texts(1), (QStringList { s("1"), QString(), s("SV01"), s("Bình"), s("ghi") }));
    EXPECT_EQ(texts(2), (QStringList { QString(), QString(), QString(), s("Chi"), QString() }));
    m.setCellText(2, 2, s("10A"));
    ASSERT_TRUE(m.RemoveColumn(4));
    EXPECT_EQ(texts(1), (QStringList { s("1"), QString(), s("SV01"), s("ghi") }));
    EXPECT_EQ(texts(2), (QStringList { QString(), s("10A"), QString(), QString() }));
}

TEST(SheetCells, ClearingLetsGoOfTheTexts)
{
    SheetModel m;
    addColumns(m, { "tt", "hoten" });
    const QString name = QString::fromUtf8("Nguyễn Văn An");
    ASSERT_TRUE(name.isDetached());
    for (int i = 0; i < 3; ++i) {
        const int row = m.AddRow();
        m.setCellText(row, 2, name);
    }
    EXPECT_FALSE(name.isDetached());
    m.Clear(false);
    EXPECT_TRUE(name.isDetached());
    const int row = m.AddRow();
    m.setCellText(row, 2, name);
    m.RemoveColumn(2);
    EXPECT_TRUE(name.isDetached());
}

TEST(SheetCells, LooksResolveCellRowColumnGrid)
{
    SheetModel m;
    addColumns(m, { "a", "b" });
    addRow(m, { "x", "y" });
    addRow(m, { "x", "y" });
    m.setColumnBackColor(2, 12640511);
    m.setRowBackColor(1, 65535);
    m.setCellBackColor(1, 1, 255);
    auto back = [&m](int r, int c) { return m.data(m.index(r - 1, c - 1), Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(back(1, 1), QColor(255, 0, 0)); // cell
    EXPECT_EQ(back(1, 2), QColor(255, 255, 0)); // row beats column
    EXPECT_EQ(back(2, 2), QColor(255, 224, 192)); // column
    EXPECT_FALSE(m.data(m.index(1, 0), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m.CellBackColor(1, 2), -1); // the cell itself has none

    QFont grid(QStringLiteral("Times New Roman"), 10);
    m.setFont(grid);
    QFont column(QStringLiteral("Arial"), 9);
    m.setColumnFont(2, column);
    QFont bold = grid;
    bold.setBold(true);
    m.setRowFont(2, bold);
    EXPECT_EQ(m.CellFont(1, 1).family(), s("Times New Roman"));
    EXPECT_EQ(m.CellFont(1, 2).family(), s("Arial"));
    EXPECT_TRUE(m.CellFont(2, 2).bold());

    // The total row reads bold whatever its own font.
    m.setSummary(true);
    EXPECT_TRUE(m.IsTotalRow(2));
    EXPECT_FALSE(m.IsTotalRow(1));
    m.setRowFont(2, grid);
    EXPECT_TRUE(m.data(m.index(1, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::FontRole).value<QFont>().bold());
}

TEST(SheetChanges, CodeWritesMarkRowsExceptWhileLoading)
{
    SheetModel m;
    addColumns(m, { "a", "b" });
    {
        FillScope fill(m);
        addRow(m, { "1", "2" });
        m.setCellKey(1, 1, s("k"));
        m.setCellValue(1, 2, 5);
        EXPECT_TRUE(m.Loading());
        EXPECT_FALSE(m.Redraw());
    }
    EXPECT_FALSE(m.Loading());
    EXPECT_TRUE(m.Redraw());
    EXPECT_FALSE(m.RowChanged(1));

    // Looks never mark a row.
    m.setCellBackColor(1, 1, 255);
    m.setCellFont(1, 1, QFont());
    m.setCellLevel(1, 1, 16);
    m.setCellCaption(1, 2, s("x"));
    m.setRowBackColor(1, 255);
    EXPECT_FALSE(m.RowChanged(1));

    // Writing the same text changes nothing; a new text or key marks the row.
    m.setCellText(1, 1, s("1"));
    EXPECT_FALSE(m.RowChanged(1));
    m.setCellText(1, 1, s("3"));
    EXPECT_TRUE(m.RowChanged(1));
    m.setRowChanged(1, false);
    m.setCellKey(1, 2, s("TO02"));
    EXPECT_TRUE(m.RowChanged(1));
    m.setRowChanged(1, false);
    m.setCellData(1, 2, 4);
    EXPECT_TRUE(m.RowChanged(1));

    // Redraw off alone is not loading: the window's own recalculations still mark rows.
    m.setRowChanged(1, false);
    m.setRedraw(false);
    m.setCellText(1, 2, s("7"));
    m.setRedraw(true);
    EXPECT_TRUE(m.RowChanged(1));

    // A user's edit marks even while loading.
    m.setRowChanged(1, false);
    m.setLoading(true);
    EXPECT_TRUE(m.UserEdit(1, 1, s("9")));
    m.setLoading(false);
    EXPECT_TRUE(m.RowChanged(1));
}

TEST(SheetChanges, FillIsOneResetWithoutPerRowSignals)
{
    SheetModel m;
    addColumns(m, { "a", "b", "c" });
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    {
        FillScope fill(m);
        for (int i = 0; i < 500; ++i)
            addRow(m, { "x", "y", "z" });
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m.Rows(), 500);

    // Cell writes with drawing off gather into one dataChanged over the cells touched.
    resets.clear();
    m.setRedraw(false);
    m.setCellText(3, 1, s("p"));
    m.setCellText(10, 3, s("q"));
    EXPECT_EQ(changed.count(), 0);
    m.setRedraw(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), m.index(2, 0));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), m.index(9, 2));
    EXPECT_EQ(resets.count(), 0);

    // With drawing on, rows arrive as insertions.
    m.AddRow();
    EXPECT_EQ(inserted.count(), 1);
}

TEST(SheetUnique, RefusesAValueAnotherRowHolds)
{
    SheetModel m;
    m.AddColumn(s("~tt"), s("TT"));
    m.AddColumn(s("mahs"), s("Mã HS"), HeaderCentre, AlignLeft, -1, 60, true, QString(), SortText, EditText, 0, true);
    QSignalSpy duplicates(&m, &SheetModel::DuplicateValue);
    addRow(m, { "1", "A0101" });
    addRow(m, { "2", "A0102" });
    addRow(m, { "3", "" });
    addRow(m, { "4", "" });

    // Another row's value, in any case and with spaces around, is refused and reported.
    EXPECT_FALSE(m.setCellText(2, 2, s(" a0101 ")));
    EXPECT_EQ(m.CellText(2, 2), s("A0102"));
    ASSERT_EQ(duplicates.count(), 1);
    EXPECT_EQ(duplicates.at(0).at(0).toInt(), 2);
    EXPECT_EQ(duplicates.at(0).at(1).toInt(), 2);
    EXPECT_FALSE(m.UserEdit(3, 2, s("A0102")));
    EXPECT_EQ(duplicates.count(), 2);

    // Empty cells never clash; a row may keep or re-case its own value.
    EXPECT_TRUE(m.setCellText(3, 2, QString()));
    EXPECT_TRUE(m.setCellText(1, 2, s("a0101")));
    // A value freed by a change or a removed row may be used again.
    EXPECT_TRUE(m.setCellText(2, 2, s("A0199")));
    EXPECT_TRUE(m.setCellText(3, 2, s("A0102")));
    m.RemoveRow(1);
    EXPECT_TRUE(m.setCellText(3, 2, s("A0101")));

    // Switching uniqueness off for a swap and on again checks the rows as they stand afterwards.
    m.setColumnUnique(2, false);
    EXPECT_TRUE(m.setCellText(1, 2, s("A0101")));
    m.setCellText(1, 2, s("A0555"));
    m.setColumnUnique(2, true);
    EXPECT_FALSE(m.setCellText(1, 2, s("A0101")));
}

// A load writes what it reads, a value twice included; the values count for the edits after it, rows removed
// before the first edit included.
TEST(SheetUnique, ALoadKeepsWhatItReadsAndTheEditsAfterItAreChecked)
{
    SheetModel m;
    m.AddColumn(s("~tt"), s("TT"));
    m.AddColumn(s("mahs"), s("Mã HS"), HeaderCentre, AlignLeft, -1, 60, true, QString(), SortText, EditText, 0, true);
    QSignalSpy duplicates(&m, &SheetModel::DuplicateValue);
    {
        FillScope fill(m);
        for (const char *code : {"A01", "a01 ", "A02", "A03"})
            EXPECT_TRUE(m.setCellText(m.AddRow(), 2, QString::fromLatin1(code)));
    }
    EXPECT_EQ(m.CellText(2, 2), s("a01 "));
    EXPECT_EQ(duplicates.count(), 0);

    m.RemoveRow(3);   // A02 is free again
    EXPECT_FALSE(m.setCellText(3, 2, s("A01")));
    EXPECT_FALSE(m.UserEdit(3, 2, s("a01")));
    EXPECT_EQ(duplicates.count(), 2);
    EXPECT_TRUE(m.setCellText(3, 2, s("A02")));
    // One of the two rows holding A01 gives it up: the other still holds it.
    EXPECT_TRUE(m.setCellText(1, 2, s("A09")));
    EXPECT_FALSE(m.setCellText(1, 2, s("A01")));
    m.RemoveRow(2);
    EXPECT_TRUE(m.setCellText(2, 2, s("A01")));

    // A second load counts afresh.
    m.Clear();
    {
        FillScope fill(m);
        m.setCellText(m.AddRow(), 2, s("B01"));
    }
    EXPECT_TRUE(m.setCellText(m.AddRow(), 2, s("A01")));
    EXPECT_FALSE(m.setCellText(m.AddRow(), 2, s("B01")));
}

TEST(SheetUnique, PriorityLoopFindsTheFirstFreeNumber)
{
    // The column options window writes 1, 2, 3... into a unique column until the grid keeps one.
    SheetModel m;
    m.AddColumn(
        s("Sx"), s("Ưu tiên"), HeaderCentre, AlignRight, -1, 50, true, QString(), SortNumeric, EditNumber, 0, true);
    for (int i = 0; i < 4; ++i)
        m.AddRow();
    m.setCellText(1, 1, s("1"));
    m.setCellText(2, 1, s("2"));
    m.setCellText(3, 1, s("3"));
    for (int p = 1; p <= 19 && m.CellValue(4, 1) <= 0; ++p)
        m.setCellText(4, 1, QString::number(p));
    EXPECT_EQ(m.CellText(4, 1), s("4"));
}

TEST(SheetEdit, UserEditFollowsColumnTypes)
{
    SheetModel m;
    m.AddColumn(s("ten"), s("Tên"), HeaderCentre, AlignLeft, -1, 60, true, QString(), SortText, EditText, 6);
    m.AddColumn(s("so"), s("Số"), HeaderCentre, AlignRight, -1, 60, true, s("### ### ###"), SortNumeric, EditNumber);
    m.AddColumn(s("ro"), s("RO"), HeaderCentre, AlignLeft, -1, 60, true, QString(), SortText, ReadOnlyText);
    m.AddColumn(s("chk"), s("Chọn"), HeaderCentre, AlignCentre, -1, 40, true, QString(), SortText, EditCheck);
    m.AddRow();

    EXPECT_TRUE(m.UserEdit(1, 1, s("Nguyễn Văn")));
    EXPECT_EQ(m.CellText(1, 1), s("Nguyễn")); // cut to the maximum length
    EXPECT_TRUE(m.UserEdit(1, 2, s(" 1 234 ")));
    EXPECT_EQ(m.CellText(1, 2), s("1234"));
    EXPECT_FALSE(m.UserEdit(1, 2, s("abc")));
    EXPECT_EQ(m.CellText(1, 2), s("1234"));
    EXPECT_TRUE(m.UserEdit(1, 2, QString()));
    EXPECT_TRUE(m.CellText(1, 2).isEmpty());
    EXPECT_FALSE(m.UserEdit(1, 3, s("x")));
    EXPECT_TRUE(m.UserEdit(1, 4, s("1")));
    EXPECT_EQ(m.CellText(1, 4), s("1"));
    EXPECT_TRUE(m.UserEdit(1, 4, s("yes")));
    EXPECT_EQ(m.CellText(1, 4), s("0"));

    // A grid that is not editable refuses everything; the flags say so to the view.
    m.setEditable(false);
    EXPECT_FALSE(m.UserEdit(1, 1, s("x")));
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    m.setEditable(true);
    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 3)) & Qt::ItemIsUserCheckable);

    // Ticking a check-box cell through the view is an edit.
    m.setRowChanged(1, false);
    EXPECT_TRUE(m.setData(m.index(0, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(m.CellText(1, 4), s("1"));
    EXPECT_EQ(m.data(m.index(0, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(m.RowChanged(1));
}

TEST(SheetRows, CheckBoxesInColumnOne)
{
    SheetModel m;
    addColumns(m, { "a", "b" });
    addRow(m, { "1", "x" });
    addRow(m, { "2", "y" });
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::CheckStateRole).isValid());
    m.setRowCheckBoxes(true);
    m.setRowHasCheckBox(2, false);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(m.data(m.index(1, 0), Qt::CheckStateRole).isValid());

    // Ticking is not an edit: it works on a read-only grid and marks nothing changed.
    m.setRowChanged(1, false);
    m.setEditable(false);
    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m.setData(m.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(m.RowChecked(1));
    EXPECT_FALSE(m.RowChanged(1));
    EXPECT_FALSE(m.RowChecked(2));
    // "Hide the ticked rows": every visible row gets RowVisible = not RowChecked.
    for (int r = 1; r <= m.Rows(); ++r)
        if (m.RowVisible(r))
            m.setRowVisible(r, !m.RowChecked(r));
    EXPECT_FALSE(m.RowVisible(1));
    EXPECT_TRUE(m.RowVisible(2));
}

TEST(SheetRows, AutoNumberCountsVisibleRowsButNotTheTotal)
{
    SheetModel m;
    addColumns(m, { "tt", "ten" });
    for (const char *name : { "An", "Bình", "Chi", "Dũng", "Tổng cộng" })
        addRow(m, { "", name });
    m.setSummary(true);
    m.setAutoNumber(true);
    m.setRowVisible(2, false);
    EXPECT_EQ(column(m, 1), (QStringList { s("1"), QString(), s("2"), s("3"), QString() }));
    EXPECT_EQ(m.CellFormattedText(3, 1), s("2"));
    EXPECT_FALSE(m.CellEditable(1, 1));
    // The length of a cell's text is that of the text read, the running number included.
    for (int row = 0; row <= m.Rows() + 1; ++row) {
        for (int col = 0; col <= m.Columns() + 1; ++col)
            EXPECT_EQ(m.CellTextLength(row, col), m.CellText(row, col).size()) << row << ", " << col;
    }
    m.setAutoNumber(false);
    EXPECT_TRUE(m.CellText(1, 1).isEmpty());
    EXPECT_EQ(m.CellTextLength(1, 1), 0);
}

TEST(SheetLevels, FoldingHidesDetailsButNotVisibility)
{
    SheetModel m;
    addColumns(m, { "a", "so" });
    // group 1 (two details), group 2 (one detail with a sub-detail), group 3 (no details), total
    const int levels[] = { 0, 16, 16, 0, 16, 32, 0, 0 };
    for (int level : levels) {
        const int r = m.AddRow();
        m.setCellLevel(r, 1, level);
    }
    m.setSummary(true);
    EXPECT_TRUE(m.RowHasDetails(1));
    EXPECT_FALSE(m.RowHasDetails(2));
    EXPECT_TRUE(m.RowHasDetails(4));
    EXPECT_TRUE(m.RowHasDetails(5));
    EXPECT_FALSE(m.RowHasDetails(7));
    EXPECT_EQ(m.CellLevel(2, 1), LevelDetail);
    EXPECT_EQ(m.data(m.index(0, 0), HasDetailsRole).toBool(), true);

    auto shown = [&m] {
        QString out;
        for (int r = 1; r <= m.Rows(); ++r)
            out += m.RowShown(r) ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    EXPECT_EQ(shown(), s("11111111"));
    m.setRowFolded(1, true);
    EXPECT_EQ(shown(), s("10011111"));
    m.setRowFolded(4, true);
    EXPECT_EQ(shown(), s("10010011"));
    // Folding is not filtering: the rows stay visible for printing.
    EXPECT_TRUE(m.RowVisible(2));
    // Unfolding the outer group shows the inner group folded as it was left.
    m.setRowFolded(5, true);
    m.setRowFolded(4, false);
    EXPECT_EQ(shown(), s("10011011"));
    // Rows hidden by the filter stay hidden when their group opens.
    m.setRowVisible(3, false);
    m.setRowFolded(1, false);
    EXPECT_EQ(shown(), s("11011011"));
}

TEST(SheetLevels, TotalRowIsNeverFoldedAway)
{
    SheetModel m;
    addColumns(m, { "a" });
    for (int level : { 0, 16, 16 }) {
        const int r = m.AddRow();
        m.setCellLevel(r, 1, level);
    }
    m.setSummary(true);
    m.setRowFolded(1, true);
    EXPECT_FALSE(m.RowShown(2));
    EXPECT_TRUE(m.RowShown(3));
}

TEST(SheetHeader, RowsTextsAndMerges)
{
    SheetModel m;
    addColumns(m, { "tt", "t1", "t2", "t3" });
    m.setColumnHeader(2, s("Tháng 1"));
    EXPECT_EQ(m.HeaderText(1, 2), s("Tháng 1"));
    m.setHeaderRows(2);
    m.setHeaderText(1, 2, s("Học kỳ I"));
    m.MergeHeader(1, 2, 1, 3);
    m.MergeHeader(1, 1, 2, 1);
    EXPECT_EQ(m.HeaderText(2, 2), s("Tháng 1")); // the bottom row shows the column's header
    const HeaderSpan span = m.HeaderSpanAt(1, 4);
    EXPECT_EQ(span.column, 2);
    EXPECT_EQ(span.columnSpan, 3);
    EXPECT_EQ(m.HeaderSpanAt(2, 1).row, 1);
    EXPECT_EQ(m.HeaderSpanAt(2, 3).columnSpan, 1);
    // A merge never reaches past the last column or the last header row.
    m.MergeHeader(2, 3, 5, 9);
    EXPECT_EQ(m.HeaderSpanAt(2, 4).column, 3);
    EXPECT_EQ(m.HeaderSpanAt(2, 4).columnSpan, 2);
    EXPECT_EQ(m.HeaderSpanAt(2, 4).rowSpan, 1);
    // Inserting a column in front keeps the header cells on their columns.
    m.AddColumn(s("x"), s("x"), HeaderCentre, AlignLeft, 1);
    EXPECT_EQ(m.HeaderText(1, 3), s("Học kỳ I"));
}

TEST(SheetCopy, ClipboardTextOfShownRowsAndVisibleColumns)
{
    SheetModel m;
    m.AddColumn(s("ten"), s("Tên"));
    m.AddColumn(s("an"), s("Ẩn"), HeaderCentre, AlignLeft, -1, 60, false);
    m.AddColumn(s("so"), s("Số tiền"), HeaderCentre, AlignRight, -1, 60, true, s("### ### ###"));
    addRow(m, { "An\tB", "x", "1500000" });
    addRow(m, { "Chi", "y", "0" });
    m.setRowVisible(2, false);
    EXPECT_EQ(m.ClipboardText(), s("Tên\tSố tiền\n\"An\tB\"\t1500000\n"));
    m.setEnableCopy(false);
    EXPECT_TRUE(m.ClipboardText().isEmpty());
}

TEST(SheetWidths, AutoFitUsesTheMeasure)
{
    SheetModel m;
    m.setTextMeasure([](const QString &text, const QFont &) { return int(text.size()) * 7; });
    m.AddColumn(s("ten"), s("Tên"));
    addRow(m, { "Nguyễn Văn An" });
    addRow(m, { "Lê Thị Bích Ngọc" });
    m.setRowVisible(2, false);
    m.AutoFitColumn(1);
    EXPECT_EQ(m.ColumnWidth(1), 13 * 7 + 8);
}

namespace {

// "W" is four times as wide as any other letter; a bold text one pixel wider a letter.
int wideW(const QString &text, const QFont &font)
{
    int width = 0;
    for (const QChar c : text)
        width += (c == QLatin1Char('W') ? 20 : 5) + (font.bold() ? 1 : 0);
    return width;
}

} // namespace

// A long list is fitted from the texts widest by their letters' advances: the widest text is found wherever it
// stands, even where a text of more but narrower letters is longer, and hidden rows and the total row count as
// before.
TEST(SheetWidths, AutoFitFindsTheWidestTextAmongManyRows)
{
    struct Case
    {
        const char *name;
        int at;              // row of the wide text among 3 000 of "abcdefghijklmn" (70 pixels)
        const char *wide;
        bool hidden;
        bool summary;
        int width;
    };
    const Case cases[] = {
        {"fewer letters, wider, in the middle", 1700, "WWWWWW", false, false, 120 + 8},
        {"at the first row", 1, "WWWWW", false, false, 100 + 8},
        {"at the last row", 3000, "abcdefghijklmnopqrstuvwxyz", false, false, 130 + 8},
        {"hidden: the others fit", 1700, "WWWWWWWWWW", true, false, 70 + 8},
        {"the total row in bold", 3000, "abcdefghijklmnopq", false, true, 17 * 6 + 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SheetModel m;
        m.setTextMeasure(wideW);
        m.AddColumn(s("ten"), s("T"));
        {
            FillScope fill(m);
            for (int r = 1; r <= 3000; ++r)
                m.setCellText(m.AddRow(), 1, r == c.at ? QString::fromLatin1(c.wide) : s("abcdefghijklmn"));
        }
        m.setRowVisible(c.at, !c.hidden);
        m.setSummary(c.summary);
        m.AutoFitColumn(1);
        EXPECT_EQ(m.ColumnWidth(1), c.width);
    }
}

// Columns fitted together, their rows read once for all, each get their own widest text, in the font of its row;
// a column outside the range keeps its width.
TEST(SheetWidths, AutoFitColumnsFitsEachColumnOfTheRangeOnItsOwn)
{
    SheetModel m;
    m.setTextMeasure(wideW);
    for (const char *key : {"a", "b", "c", "d"})
        m.AddColumn(QString::fromLatin1(key), s("T"), HeaderCentre, AlignLeft, -1, 33);
    {
        FillScope fill(m);
        for (int r = 1; r <= 2000; ++r) {
            const int row = m.AddRow();
            m.setCellText(row, 1, r == 10 ? s("WWWW") : s("abc"));
            m.setCellText(row, 2, r == 1500 ? s("abcdefghijklmnopqrstuvwxyz") : s("abcdefgh"));
            m.setCellText(row, 3, r == 700 ? s("WW") : QString());
            m.setCellText(row, 4, s("WWWWWWWWWW"));
        }
    }
    QFont bold;
    bold.setBold(true);
    m.setRowFont(700, bold);
    m.AutoFitColumns(1, 3);
    EXPECT_EQ(m.ColumnWidth(1), 80 + 8);
    EXPECT_EQ(m.ColumnWidth(2), 130 + 8);
    EXPECT_EQ(m.ColumnWidth(3), 42 + 8);
    EXPECT_EQ(m.ColumnWidth(4), 33);
}

// A fill keeps the rows' short texts in blocks they share; every way of writing a list must still read back what
// was written, while the grid loads and after.
namespace {

struct FillCase
{
    const char *name;
    std::function<void(SheetModel &, QHash<QPair<int, int>, QString> &)> fill; // writes and records what it wrote
};

void put(SheetModel &m, QHash<QPair<int, int>, QString> &want, int row, int col, const QString &text)
{
    m.setCellText(row, col, text);
    // A copy of the characters: the string given stays held by the grid alone.
    want[{ row, col }] = text.isNull() ? QString() : QString(text.constData(), text.size());
}

void expectTexts(const SheetModel &m, const QHash<QPair<int, int>, QString> &want, const char *when)
{
    for (int r = 1; r <= m.Rows(); ++r)
        for (int c = 1; c <= m.Columns(); ++c) {
            const QString expected = want.value({ r, c });
            const QString got = m.CellText(r, c);
            EXPECT_EQ(got, expected) << when << " row " << r << " column " << c;
            EXPECT_EQ(got.isNull(), expected.isNull()) << when << " row " << r << " column " << c;
            if (!got.isNull()) {
                EXPECT_EQ(got.utf16()[got.size()], 0) << when << " row " << r << " column " << c;
            }
        }
}

QString longText(int size)
{
    QString out;
    for (int i = 0; i < size; ++i)
        out += QChar(u'a' + i % 26);
    return out;
}

} // namespace

TEST(SheetStore, EveryWayOfFillingReadsBackWhatWasWritten)
{
    const QString shared = s("Nguyễn Văn An");
    const std::vector<FillCase> cases = {
        { "left to right",
            [](SheetModel &m, auto &want) {
                for (int r = 1; r <= 3; ++r) {
                    m.AddRow();
                    for (int c = 1; c <= 4; ++c)
                        put(m, want, r, c, QString::number(r * 10 + c));
                }
            } },
        { "right to left, one cell twice",
            [](SheetModel &m, auto &want) {
                m.AddRow();
                for (int c = 4; c >= 1; --c)
                    put(m, want, 1, c, QStringLiteral("x%1").arg(c));
                put(m, want, 1, 3, s("Bình thay"));
                m.AddRow();
                put(m, want, 2, 2, s("một"));
            } },
        { "back to a row written before",
            [](SheetModel &m, auto &want) {
                m.AddRow();
                m.AddRow();
                put(m, want, 1, 1, s("đầu"));
                put(m, want, 2, 1, s("hai"));
                put(m, want, 1, 2, s("quay lại"));
                put(m, want, 2, 4, s("cuối"));
                put(m, want, 1, 1, s("đổi"));
            } },
        { "null and empty texts",
            [](SheetModel &m, auto &want) {
                m.AddRow();
                m.setCellText(1, 1, QStringLiteral("")); // over a cell never written: no change, still null
                put(m, want, 1, 2, s("có"));
                QString emptied(8, u'x');
                emptied.truncate(0); // empty, in a string of its own
                put(m, want, 1, 2, emptied);
                put(m, want, 1, 3, s("z"));
                put(m, want, 1, 3, QString());
            } },
        { "long texts beside short ones",
            [](SheetModel &m, auto &want) {
                m.AddRow();
                put(m, want, 1, 1, longText(255));
                put(m, want, 1, 2, longText(256));
                put(m, want, 1, 3, longText(257));
                put(m, want, 1, 4, longText(100000));
                m.AddRow();
                for (int c = 1; c <= 4; ++c) // past the first block's room: the row moves to a larger one
                    put(m, want, 2, c, longText(250 + c));
            } },
        { "one string given to many rows, then changed in place",
            [shared](SheetModel &m, auto &want) {
                QString name(shared.constData(), shared.size()); // held here only
                for (int r = 1; r <= 3; ++r) {
                    m.AddRow();
                    put(m, want, r, 2, name);
                }
                name[0] = u'M'; // the same string's data (the grid copied it), other characters
                m.AddRow();
                put(m, want, 4, 2, name);
                put(m, want, 4, 3, shared);
            } },
        { "numbers made and let go, one after another",
            [](SheetModel &m, auto &want) {
                for (int r = 1; r <= 50; ++r) {
                    m.AddRow();
                    put(m, want, r, 1, QString::number(r));
                    put(m, want, r, 3, QString::number(r % 7));
                }
            } },
        { "a row inserted above and one removed while filling",
            [](SheetModel &m, auto &want) {
                m.AddRow();
                m.AddRow();
                m.setCellText(1, 1, s("bỏ"));
                m.setCellText(2, 1, s("giữ"));
                m.setCellText(2, 2, s("mở"));
                ASSERT_EQ(m.AddRow(1), 1); // rows 1, 2 become 2, 3
                put(m, want, 1, 4, s("chèn"));
                m.setCellText(3, 3, s("tiếp"));
                ASSERT_TRUE(m.RemoveRow(2));
                want[{ 2, 1 }] = s("giữ");
                want[{ 2, 2 }] = s("mở");
                want[{ 2, 3 }] = s("tiếp");
            } },
        { "sorted while filling",
            [](SheetModel &m, auto &want) {
                for (int r = 1; r <= 3; ++r) {
                    m.AddRow();
                    m.setCellText(r, 1, QString::number(4 - r));
                }
                m.setCellText(3, 2, s("một"));
                m.setSortKeys(1, 1, Ascending, SortNumeric);
                m.Sort();
                m.setCellText(1, 3, s("sau"));
                want[{ 1, 1 }] = s("1");
                want[{ 1, 2 }] = s("một");
                want[{ 1, 3 }] = s("sau");
                want[{ 2, 1 }] = s("2");
                want[{ 3, 1 }] = s("3");
            } },
        { "forty rows written column by column, then one more",
            [](SheetModel &m, auto &want) {
                for (int r = 1; r <= 40; ++r)
                    m.AddRow();
                for (int c = 4; c >= 1; --c)
                    for (int r = 1; r <= 40; r += c)
                        put(m, want, r, c, QStringLiteral("%1-%2").arg(r).arg(c));
                m.AddRow();
                put(m, want, 41, 2, s("cuối"));
            } },
        { "rows of few and many cells removed across a long list, new ones written where they went",
            [](SheetModel &m, auto &want) {
                QList<QStringList> rows; // what each row holds, by column
                const auto write = [&m, &rows](int r, int c, const QString &text) {
                    m.setCellText(r, c, text);
                    rows[r - 1][c - 1] = text;
                };
                for (int r = 1; r <= 40; ++r) {
                    m.AddRow();
                    rows.append(QStringList(4));
                    for (int c = 1; c <= 1 + r % 4; ++c)
                        write(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
                }
                for (int r = 38; r >= 1; r -= 3) {
                    ASSERT_TRUE(m.RemoveRow(r));
                    rows.removeAt(r - 1);
                }
                for (int i = 0; i < 16; ++i) {
                    const int at = m.AddRow(1 + 2 * i);
                    rows.insert(at - 1, QStringList(4));
                    write(at, 4 - i % 4, QStringLiteral("mới %1").arg(i));
                }
                rows.append(QStringList(4));
                write(m.AddRow(), 4, s("cuối"));
                ASSERT_EQ(m.Rows(), int(rows.size()));
                for (int r = 1; r <= m.Rows(); ++r)
                    for (int c = 1; c <= 4; ++c)
                        if (!rows[r - 1][c - 1].isNull())
                            want[{ r, c }] = rows[r - 1][c - 1];
            } },
        { "every row of a long list removed one by one, then rows written again",
            [](SheetModel &m, auto &want) {
                for (int r = 1; r <= 40; ++r) {
                    m.AddRow();
                    m.setCellText(r, 1 + r % 4, QString::number(r));
                    m.setCellKey(r, 4, QStringLiteral("k%1").arg(r));
                }
                while (m.Rows() > 0)
                    ASSERT_TRUE(m.RemoveRow(m.Rows() > 1 ? 2 : 1));
                for (int r = 1; r <= 20; ++r) {
                    m.AddRow();
                    put(m, want, r, 4 - r % 4, QStringLiteral("lại %1").arg(r));
                    ASSERT_TRUE(m.CellKey(r, 4).isEmpty());
                }
            } },
        { "a long list sorted, then written again",
            [](SheetModel &m, auto &want) {
                for (int r = 1; r <= 40; ++r) {
                    m.AddRow();
                    const int value = r * 7 % 41; // 1 to 40, each once
                    m.setCellText(r, 1, QString::number(value));
                    m.setCellText(r, 3, QStringLiteral("t%1").arg(value));
                }
                m.setSortKeys(1, 1, Ascending, SortNumeric);
                m.Sort();
                for (int r = 1; r <= 40; ++r) {
                    want[{ r, 1 }] = QString::number(r);
                    want[{ r, 3 }] = QStringLiteral("t%1").arg(r);
                    if (r % 2 == 0)
                        put(m, want, r, 2, QStringLiteral("s%1").arg(r));
                }
            } },
    };
    for (const FillCase &fillCase : cases) {
        SCOPED_TRACE(fillCase.name);
        SheetModel m;
        addColumns(m, { "a", "b", "c", "d" });
        QHash<QPair<int, int>, QString> want;
        {
            FillScope scope(m);
            fillCase.fill(m, want);
            expectTexts(m, want, "while loading");
        }
        expectTexts(m, want, "after loading");

        // After the fill: a text replaced, a column inserted and one removed.
        m.setCellText(1, 2, s("sửa"));
        want[{ 1, 2 }] = s("sửa");
        m.AddColumn(s("moi"), s("Mới"), HeaderCentre, AlignLeft, 2);
        QHash<QPair<int, int>, QString> moved;
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            moved[{ it.key().first, it.key().second >= 2 ? it.key().second + 1 : it.key().second }] = it.value();
        expectTexts(m, moved, "column inserted");
        ASSERT_TRUE(m.RemoveColumn(4));
        QHash<QPair<int, int>, QString> removed;
        for (auto it = moved.cbegin(); it != moved.cend(); ++it)
            if (it.key().second != 4)
                removed[{ it.key().first, it.key().second > 4 ? it.key().second - 1 : it.key().second }] = it.value();
        expectTexts(m, removed, "column removed");
    }
}

// A row keeps its cells' keys among its texts: whatever order they are written in, while loading or not, a key never
// reads as a text nor a text as a key, and both follow their column as columns come and go.
TEST(SheetStore, KeysAndTextsOfARowNeverReadAsEachOther)
{
    struct Write
    {
        bool key;
        int column;
        const char *value;
    };
    const struct
    {
        const char *name;
        std::vector<Write> writes;
    } cases[] = {
        { "keys first, then texts left to right", { { true, 1, "K01" }, { true, 2, "THU" }, { false, 1, "1" },
                                                    { false, 2, "SV01" }, { false, 4, "ghi" } } },
        { "texts, then keys, then a text before the keys", { { false, 3, "An" }, { false, 4, "ghi" }, { true, 4, "k4" },
                                                             { true, 1, "k1" }, { false, 1, "1" } } },
        { "a key and a text of one column, each twice", { { true, 2, "a" }, { false, 2, "b" }, { true, 2, "c" },
                                                          { false, 2, "d" } } },
        { "a key only, in the last column", { { true, 4, "cuối" } } },
        { "an empty key over none, and over one", { { true, 1, "" }, { true, 3, "k3" }, { true, 3, "" },
                                                    { false, 3, "Bình" } } },
    };
    for (const auto &fillCase : cases) {
        for (const bool loading : { false, true }) {
            SCOPED_TRACE(std::string(fillCase.name) + (loading ? ", loading" : ""));
            SheetModel m;
            addColumns(m, { "a", "b", "c", "d" });
            QStringList texts(4), keys(4);
            {
                std::optional<FillScope> scope;
                if (loading)
                    scope.emplace(m);
                m.AddRow();
                for (const Write &w : fillCase.writes) {
                    if (w.key)
                        m.setCellKey(1, w.column, s(w.value));
                    else
                        m.setCellText(1, w.column, s(w.value));
                    (w.key ? keys : texts)[w.column - 1] = s(w.value);
                }
            }
            const auto expectRow = [&m](const QStringList &wantTexts, const QStringList &wantKeys, const char *when) {
                for (int c = 1; c <= m.Columns(); ++c) {
                    EXPECT_EQ(m.CellText(1, c), wantTexts.value(c - 1)) << when << " column " << c;
                    EXPECT_EQ(m.CellKey(1, c), wantKeys.value(c - 1)) << when << " column " << c;
                    EXPECT_EQ(m.data(m.index(0, c - 1), KeyRole).toString(), wantKeys.value(c - 1)) << when;
                }
            };
            expectRow(texts, keys, "written");
            m.AddColumn(s("moi"), s("Mới"), HeaderCentre, AlignLeft, 2);
            texts.insert(1, QString());
            keys.insert(1, QString());
            expectRow(texts, keys, "column inserted");
            ASSERT_TRUE(m.RemoveColumn(3));
            texts.removeAt(2);
            keys.removeAt(2);
            expectRow(texts, keys, "column removed");
        }
    }
}

TEST(SheetStore, TheRowsTextsShareBlocksAndTheGivenStringsGo)
{
    SheetModel m;
    addColumns(m, { "tt", "hoten", "lop", "ghichu" });
    const QString name = s("Nguyễn Văn An");
    const QString note = longText(300);
    {
        FillScope scope(m);
        for (int r = 1; r <= 3; ++r) {
            const int row = m.AddRow();
            m.setCellText(row, 1, QString::number(r));
            m.setCellText(row, 2, name);
            m.setCellText(row, 3, s("10A"));
            m.setCellText(row, 4, note);
        }
    }
    const auto block = [&m](int row, int col) { return m.CellText(row, col).data_ptr().d; };
    // Short texts: the rows' in one block, the given name no longer held once copied; a long one is shared as
    // given.
    EXPECT_EQ(block(1, 1), block(1, 3));
    EXPECT_EQ(block(1, 1), block(3, 1));
    EXPECT_TRUE(name.isDetached());
    EXPECT_EQ(block(3, 4), note.data_ptr().d);
    // A text taken from the grid and changed leaves the grid and its neighbours as they were.
    QString taken = m.CellText(2, 1);
    taken.append(s("xyz"));
    taken[0] = u'Q';
    EXPECT_EQ(m.CellText(2, 1), s("2"));
    EXPECT_EQ(m.CellText(2, 2), name);
    // Outside a fill a text is shared as given.
    m.setCellText(1, 3, name);
    EXPECT_FALSE(name.isDetached());
}

// A year's list: its rows' texts take a block for hundreds of rows, each text where it was written, whatever the
// block it fell in; the blocks go with the rows.
TEST(SheetStore, ALongListsTextsTakeFewBlocks)
{
    SheetModel m;
    addColumns(m, { "so", "ngay", "sotien" });
    const int rows = 20000;
    {
        FillScope scope(m);
        m.reserveRows(rows);
        for (int r = 1; r <= rows; ++r) {
            m.AddRow();
            m.setCellText(r, 1, QStringLiteral("PT%1").arg(r, 6, 10, QLatin1Char('0')));
            m.setCellText(r, 2, QStringLiteral("%1/08/2027").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
            m.setCellText(r, 3, QString::number(r * 1000));
        }
    }
    QSet<const void *> blocks;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 3; ++c)
            blocks.insert(m.CellText(r, c).data_ptr().d);
    }
    // About 26 characters a row, 16,384 a block at most.
    EXPECT_LT(blocks.size(), 50);
    EXPECT_EQ(m.CellText(1, 1), s("PT000001"));
    EXPECT_EQ(m.CellText(rows, 1), s("PT020000"));
    EXPECT_EQ(m.CellText(12345, 2), s("26/08/2027"));
    EXPECT_EQ(m.CellText(rows, 3), s("20000000"));
    // A row removed and a row inserted among them leave the others' texts as written.
    m.RemoveRow(2);
    m.AddRow(3);
    m.setCellText(3, 1, s("mới"));
    EXPECT_EQ(m.CellText(2, 1), s("PT000003"));
    EXPECT_EQ(m.CellText(3, 1), s("mới"));
    EXPECT_EQ(m.CellText(4, 1), s("PT000004"));
    m.Clear(false);
    EXPECT_EQ(m.Rows(), 0);
}

TEST(SheetStore, ClearAndReloadHoldTheSameTexts)
{
    SheetModel m;
    addColumns(m, { "a", "b" });
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        FillScope scope(m);
        m.Clear(false);
        m.reserveRows(1000);
        for (int r = 1; r <= 1000; ++r) {
            m.AddRow();
            m.setCellText(r, 1, QString::number(r + load));
            m.setCellText(r, 2, s("Tên %1").arg(r));
        }
        ASSERT_EQ(m.Rows(), 1000);
        EXPECT_EQ(m.CellText(1000, 1), QString::number(1000 + load));
    }
    EXPECT_EQ(m.CellText(1, 1), s("3"));
    EXPECT_EQ(m.CellText(999, 2), s("Tên 999"));
}
