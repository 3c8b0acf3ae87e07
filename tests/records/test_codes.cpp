/*
 * Checks how codes for classes, students and staff are made, and how helpers move, highlight and
 * collect rows of a grid or combo. Most tests work on values in memory; only the student codes
 * need the database, because the next free one depends on the records stored there. The makers
 * fill gaps, so they return the first free code in their order and not the highest plus one. Grid
 * rows and columns count from 1, which leaves 0 to mean no row.
 */
#include <QFont>

#include "grid/sheetmodel.h"
#include "records/codemakers.h"
#include "records/ui/gridrows.h"
#include "tests/records/recordstest.h"

using namespace records_test;
namespace school = testing_support::school;

TEST(CodeMakers, ClassCodeFromMajorYearAndLetter)
{
    EXPECT_EQ(records::MaLopMoi(QStringLiteral("10203"), QStringLiteral("2016"), QStringLiteral("A")),
              QStringLiteral("1020316A11"));
    // A blank year or a missing letter gives an empty code instead of a shortened one. QString()
    // compares equal to any empty string, so null and empty both pass.
    EXPECT_EQ(records::MaLopMoi(QStringLiteral("10203"), QStringLiteral(" "), QStringLiteral("A")), QString());
    EXPECT_EQ(records::MaLopMoi(QStringLiteral("10203"), QStringLiteral("2016"), QString()), QString());
}

TEST(CodeMakers, StudentSuffixOrder)
{
    const QStringList all = records::studentCodeSuffixes(0);
    // 99 two-digit suffixes (00 is left out), 260 digit-letter, 260 letter-digit and 676
    // letter-letter ones add up to 1295.
    ASSERT_EQ(all.size(), 1295);
    // The indexes sit on the borders of the groups: 99 starts digit-letter, 359 = 99 + 260 starts
    // letter-digit and 619 = 359 + 260 starts the letter pairs. Within a group the second
    // character runs fastest, so B0 is ten places after A0.
    const struct
    {
        int index;
        const char *suffix;
    } cases[] = {{0, "01"}, {98, "99"}, {99, "0A"}, {100, "0B"}, {124, "0Z"}, {125, "1A"}, {358, "9Z"},
                 {359, "A0"}, {360, "A1"}, {369, "B0"}, {618, "Z9"}, {619, "AA"}, {620, "AB"}, {1294, "ZZ"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(all.at(c.index), QString::fromLatin1(c.suffix));
    }
    // From 100 students the two-digit suffixes are not tried; from 260 the digit-letter ones neither.
    EXPECT_EQ(records::studentCodeSuffixes(100).first(), QStringLiteral("0A"));
    EXPECT_EQ(records::studentCodeSuffixes(259).first(), QStringLiteral("0A"));
    EXPECT_EQ(records::studentCodeSuffixes(260).first(), QStringLiteral("A0"));
}

TEST(CodeMakers, StaffCodeFromTheShownCodes)
{
    QStringList shown;
    for (const char *n : {"0001", "0002", "0003", "0004", "0006"})
        shown << QStringLiteral("201") + QString::fromLatin1(n);
    QString prefix = QStringLiteral(" 201 ");
    // 0005 is the first gap, although 0006 is already in use.
    EXPECT_EQ(records::GetMaMoi(shown, prefix), QStringLiteral("2010005"));
    // The prefix is passed by reference and comes back trimmed, so the caller goes on with the
    // cleaned text.
    EXPECT_EQ(prefix, QStringLiteral("201"));
    QString other = QStringLiteral("102");
    // Codes with another prefix are not counted, so numbering starts at 0001.
    EXPECT_EQ(records::GetMaMoi(shown, other), QStringLiteral("1020001"));

    QStringList full;
    for (int n = 1; n <= 9999; ++n)
        full << QStringLiteral("201%1").arg(n, 4, 10, QLatin1Char('0'));
    QString unit = QStringLiteral("201");
    // All numbers from 0001 to 9999 are taken; the result is empty, not a code with five digits.
    EXPECT_EQ(records::GetMaMoi(full, unit), QString());
}

class StudentCodeTest : public RecordsTest
{
};

TEST_P(StudentCodeTest, FirstFreeCodeOfAClass)
{
    // Five students 01 to 05.
    EXPECT_EQ(records::GetMaHSMoi(db(), school::classRunning).value(), school::classRunning + QStringLiteral("06"));
    // Removing 03 opens a gap, which must be filled before 06 is offered.
    run(QStringLiteral("DELETE FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), QString(school::classRunning + QStringLiteral("03"))}});
    EXPECT_EQ(records::GetMaHSMoi(db(), school::classRunning).value(), school::classRunning + QStringLiteral("03"));
    // A class code without student records starts at 01.
    EXPECT_EQ(records::GetMaHSMoi(db(), QStringLiteral("1010199Z11")).value(), QStringLiteral("1010199Z1101"));
}

TEST_P(StudentCodeTest, AClassOfAHundredStudentsSkipsTheTwoDigitSuffixes)
{
    const QString cls = QStringLiteral("1010199Z11");
    {
        // The transaction groups the inserts, and the inner block ends it before the next code is
        // looked up.
        core::Transaction tx(db());
        // 99 of the two-digit codes and one digit-letter code: "01" stays free but is no longer offered.
        for (int n = 2; n <= 99; ++n)
            insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), QString(cls + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')))}});
        insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), QString(cls + QStringLiteral("0A"))}});
        // 02 to 99 are 98 records; 0A and 0C bring the class to 100, the size at which two-digit
        // suffixes are skipped. The gap between them makes 0B the expected answer.
        insert(QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), QString(cls + QStringLiteral("0C"))}});
        ASSERT_TRUE(tx.commit().ok());
    }
    EXPECT_EQ(records::GetMaHSMoi(db(), cls).value(), cls + QStringLiteral("0B"));
}

RECORDS_INSTANTIATE(StudentCodeTest);

// A move returns the new row number and carries texts, row keys, row data, cell keys and cell data
// along. Moving past the edge exchanges the first and last row: K1 goes to row 3 and K3 to row 1,
// while K2 is not shifted.
TEST(GridRows, MoveRowWrapsAndKeepsKeys)
{
    grid::SheetModel grid;
    grid.AddColumn(QStringLiteral("ma"), QStringLiteral("Mã"), grid::HeaderCentre, grid::AlignLeft, -1, 50, true, {},
                   grid::SortText, grid::EditText, 7, true);
    grid.AddColumn(QStringLiteral("ten"), QStringLiteral("Tên"));
    for (int i = 1; i <= 3; ++i) {
        const int row = grid.AddRow(-1, QStringLiteral("K%1").arg(i), i * 10);
        grid.setCellText(row, 1, QStringLiteral("TO0%1").arg(i));
        grid.setCellKey(row, 2, QStringLiteral("k%1").arg(i));
        grid.setCellData(row, 2, i);
    }
    grid.setRowChecked(1, true);
    // The first row up becomes the last; its check mark stays with the position.
    EXPECT_EQ(records::MoveGridRow(grid, 1, true, 0, false), 3);
    EXPECT_EQ(grid.CellText(3, 1), QStringLiteral("TO01"));
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("TO03"));
    EXPECT_EQ(grid.RowKey(3), QStringLiteral("K1"));
    EXPECT_EQ(grid.RowData(3), 10);
    EXPECT_EQ(grid.CellKey(3, 2), QStringLiteral("k1"));
    EXPECT_EQ(grid.CellData(1, 2), 3);
    EXPECT_TRUE(grid.RowChecked(1));
    // Texts were exchanged in a column marked unique, and the mark must still be set afterwards.
    EXPECT_TRUE(grid.ColumnUnique(1));
    // The last row down becomes the first.
    EXPECT_EQ(records::MoveGridRow(grid, 3, false, 0, false), 1);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("TO01"));
    // Rows of different levels stay put with sameLevel.
    grid.setCellLevel(2, 1, 16);
    // A move that is not carried out returns the row it was given.
    EXPECT_EQ(records::MoveGridRow(grid, 1, false, 0, true), 1);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("TO01"));

    grid::SheetModel one;
    one.AddColumn(QStringLiteral("ma"), QStringLiteral("Mã"));
    one.setCellText(one.AddRow(), 1, QStringLiteral("A"));
    // With a single row the wrap ends on the same row, and row 0, which does not exist, gives 0.
    EXPECT_EQ(records::MoveGridRow(one, 1, true, 0, false), 1);
    EXPECT_EQ(records::MoveGridRow(one, 0, true, 0, false), 0);
}

TEST(GridRows, HighlightMarksTheRowsOfTheKey)
{
    grid::SheetModel grid;
    for (int c = 1; c <= 3; ++c)
        grid.AddColumn(QStringLiteral("c%1").arg(c), QString());
    grid.AddRow(-1, QStringLiteral("A"));
    grid.AddRow(-1, QStringLiteral("B"));
    QFont bold;
    bold.setBold(true);
    // Returns the number of the row with the key, here 2, and 0 when no row has it, as for Z
    // below. Colour, font and selection apply to the row found.
    EXPECT_EQ(records::HighlightGridRow(grid, QStringLiteral("B"), 0, bold), 2);
    EXPECT_EQ(grid.RowBackColor(2), records::kHighlightColor);
    EXPECT_TRUE(grid.CellSelected(2, 3));
    EXPECT_TRUE(grid.RowFont(2).bold());
    EXPECT_NE(grid.RowBackColor(1), records::kHighlightColor);
    EXPECT_EQ(records::HighlightGridRow(grid, QStringLiteral("Z"), 0, bold), 0);
}

TEST(GridRows, CheckedKeysOfACombo)
{
    using records::ComboChoice;
    // The second value is the level: 0 for the headers G1 and G2, 8 for the entries beneath them.
    const QList<ComboChoice> items {{QString(), 0, false}, {QStringLiteral("G1"), 0, false},
                                    {QStringLiteral("a"), 8, true}, {QStringLiteral("b"), 8, false},
                                    {QStringLiteral("G2"), 0, true}, {QStringLiteral("c"), 8, false}};
    // With true the ticked keys are collected, headers included. Commas stand on both sides of
    // each key, so a search for one key with its commas cannot hit part of a longer one.
    EXPECT_EQ(records::GetCheckedKeys(items, true, 0), QStringLiteral(",a,G2,"));
    QList<ComboChoice> noneTicked = items;
    for (ComboChoice &c : noneTicked)
        c.checked = false;
    EXPECT_EQ(records::GetCheckedKeys(noneTicked, true, 0), QStringLiteral(","));
    // With false the item at the index decides and ticks are ignored. Header G1 yields a and b,
    // the entries up to the next header, without its own key.
    EXPECT_EQ(records::GetCheckedKeys(items, false, 1), QStringLiteral(",a,b,"));  // a group header
    EXPECT_EQ(records::GetCheckedKeys(items, false, 3), QStringLiteral(",b,"));
    EXPECT_EQ(records::GetCheckedKeys(items, false, 0), QString());               // one empty key
}
