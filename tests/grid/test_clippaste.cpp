/*
 * Checks the paste logic on sheet models alone, without a window. fillClipPreview builds a preview
 * whose row 1 is the mapping row, with data from row 2 on; the keys of row 1 name destination
 * columns, and clipPairs turns them into column pairs. pasteClipByRow and pasteClipByCode take
 * those pairs, the first writing line after line from a start row, the second looking up each
 * line's code. What a single cell receives depends on the column's kind, its edit type and the
 * paste mode. The rows returned are destination rows for the first, missed preview rows for the
 * second.
 */
#include <gtest/gtest.h>

#include "core/colors.h"
#include "grid/clippaste.h"
#include "sheetfixture.h"

using grid_testing::addColumns;
using grid_testing::addRow;
using grid_testing::column;
using grid_testing::s;

namespace {

// A preview filled from clipboard text, with preview column n mapped to the destination key keys[n-1]
// ("" leaves it unmapped).
void preparePreview(grid::SheetModel &preview, const char *text, std::initializer_list<const char *> keys)
{
    // The preview must be filled before keys are set, because filling it creates the columns and
    // the mapping row that carry them.
    grid::fillClipPreview(preview, grid::parseClipboardText(s(text)));
    int c = 1;
    // The mapping is the cell's key; the text of the cell, the prompt, plays no part in it.
    for (const char *key : keys)
        preview.setCellKey(1, c++, s(key));
}

// A destination of columns mahs, ten and rows r1..rn with those codes.
void prepareDest(grid::SheetModel &dest, int rows)
{
    // Column 1 holds the codes. Column 2 starts as "old" in every row, which is how the tests
    // recognise a cell that was not written.
    addColumns(dest, {"mahs", "ten"});
    for (int r = 1; r <= rows; ++r)
        addRow(dest, {QStringLiteral("r%1").arg(r).toUtf8().constData(), "old"});
}

TEST(ClipPaste, PreviewFromClipboardText)
{
    grid::SheetModel preview;
    // The final line break makes no row; the extra field of line 2 is dropped, line 3 misses one.
    grid::fillClipPreview(preview, grid::parseClipboardText(s("a\tb\r\nc\td\te\r\nf\r\n")));
    // The first line sets the number of columns: two fields in "a, b" make two columns, whatever
    // the later lines hold.
    ASSERT_EQ(preview.Columns(), 2);
    EXPECT_EQ(preview.ColumnKey(2), s("c"));
    EXPECT_EQ(preview.ColumnHeader(2), s("Cột 2"));
    EXPECT_EQ(preview.ColumnWidth(1), grid::ClipPreviewColumnWidth);
    EXPECT_EQ(column(preview, 1), (QStringList {s("<<Chọn cột>>"), s("a"), s("c"), s("f")}));
    EXPECT_EQ(column(preview, 2), (QStringList {s("<<Chọn cột>>"), s("b"), s("d"), s("")}));
    EXPECT_TRUE(preview.CellKey(1, 1).isEmpty());

    // An empty table wipes what the earlier fill left, the mapping row included.
    grid::fillClipPreview(preview, {});
    EXPECT_EQ(preview.Columns(), 0);
    EXPECT_EQ(preview.Rows(), 0);
}

TEST(ClipPaste, PairsAndMappingName)
{
    grid::SheetModel preview, dest;
    prepareDest(dest, 1);
    preparePreview(preview, "1\t2\t3\n", {"TEN", "", "gone"});
    const QList<grid::ClipPair> pairs = grid::clipPairs(preview, dest);
    // "TEN" finds column "ten" whatever its case. The empty key in column 2 makes no pair, and
    // "gone", which names no destination column, is kept with column 0.
    EXPECT_EQ(pairs, (QList<grid::ClipPair> {{1, 2, s("TEN")}, {3, 0, s("gone")}}));
    EXPECT_TRUE(grid::hasClipDestination(pairs));
    // A pair with column 0 leads nowhere, so a list of only such pairs counts as having no
    // destination.
    EXPECT_FALSE(grid::hasClipDestination({{3, 0, s("gone")}}));
    EXPECT_EQ(grid::clipMappingName(s("0010001"), s("HSSV"), 3), s("clip0010001HSSV3"));
}

TEST(ClipPaste, ByRowStartHiddenAndAppendedRows)
{
    struct Case
    {
        const char *name;
        int destRows;
        QList<int> hidden;
        int start;
        QList<int> expected; // destination rows written
    } cases[] = {
        {"from row 1", 4, {}, 1, {1, 2, 3}},
        {"from the cursor row", 6, {}, 5, {5, 6, 7}},
        {"cursor on a hidden row", 6, {5}, 5, {6, 7, 8}},
        {"hidden rows in between", 6, {2, 3}, 1, {1, 4, 5}},
        // The destination ends in hidden rows: they are skipped and rows appended, no preview row is lost.
        {"hidden rows at the end", 3, {2, 3}, 2, {4, 5, 6}},
        {"empty destination", 0, {}, 1, {1, 2, 3}},
        {"start below zero", 2, {}, 0, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        grid::SheetModel preview, dest;
        prepareDest(dest, c.destRows);
        for (int r : c.hidden)
            dest.setRowVisible(r, false);
        preparePreview(preview, "x1\r\nx2\r\nx3\r\n", {"ten"});
        // The start row is a destination row, and 0 is treated as 1. Hidden rows are passed over
        // without using up a line: starting at 5 of 6 rows with row 5 hidden, x1 goes to row 6,
        // and x2 and x3 to appended rows 7 and 8.
        const QList<int> written = grid::pasteClipByRow(preview, dest, grid::clipPairs(preview, dest), c.start);
        EXPECT_EQ(written, c.expected) << c.name;
        for (int i = 0; i < written.size(); ++i)
            EXPECT_EQ(dest.CellText(written.at(i), 2), QStringLiteral("x%1").arg(i + 1)) << c.name;
        for (int r : c.hidden)
            EXPECT_EQ(dest.CellText(r, 2), s("old")) << c.name << " hidden row " << r;
    }
}

TEST(ClipPaste, ByRowKeepsTheTotalRowLast)
{
    grid::SheetModel preview, dest;
    prepareDest(dest, 2);
    addRow(dest, {"", "total"});
    // The last row now counts as the total row, so new rows have to go in above it.
    dest.setSummary(true);
    preparePreview(preview, "x1\nx2\nx3\n", {"ten"});
    // Starting at row 2, x1 replaces that row's "old"; x2 and x3 find no row left before the total
    // and are inserted in front of it.
    grid::pasteClipByRow(preview, dest, grid::clipPairs(preview, dest), 2);
    EXPECT_EQ(column(dest, 2), (QStringList {s("old"), s("x1"), s("x2"), s("x3"), s("total")}));
}

TEST(ClipPaste, ByCodeColoursMissesAndWritesNothingForThem)
{
    grid::SheetModel preview, dest;
    prepareDest(dest, 3);
    // The code column is looked up by its key without regard to case, unlike the codes in it.
    dest.setColumnKey(1, s("MaHS"));
    // Preview column 1 is left unmapped on purpose: the codes are read from it all the same.
    preparePreview(preview, "r3\tA\nR1\tB\nr1\tC\n\tD\n", {"", "ten"});
    const QList<int> missed = grid::pasteClipByCode(preview, dest, grid::clipPairs(preview, dest));
    // Codes compare exactly: "R1" and the empty code are misses.
    EXPECT_EQ(missed, (QList<int> {3, 5}));
    EXPECT_EQ(column(dest, 2), (QStringList {s("C"), s("old"), s("A")}));
    EXPECT_EQ(preview.RowBackColor(3), core::colors::ColorRose);
    EXPECT_EQ(preview.RowBackColor(5), core::colors::ColorRose);
    EXPECT_NE(preview.RowBackColor(2), core::colors::ColorRose);

    grid::SheetModel noCode;
    addColumns(noCode, {"ten"});
    addRow(noCode, {"r1"});
    // Without a code column the answer is 0, even though a cell of the sheet holds just that text.
    EXPECT_EQ(grid::findClipRowByMa(noCode, s("r1")), 0);
    EXPECT_EQ(grid::findClipRowByMa(dest, s("r2")), 2);
}

TEST(ClipPaste, ARowWithAValueItsColumnCannotReadIsRefusedWholeAndNamed)
{
    // Columns: code, name, a date column, a look-up column whose reader knows one place by name.
    const auto prepare = [](grid::SheetModel &dest) {
        prepareDest(dest, 3);
        dest.setColumnKey(1, s("MaHS"));
        dest.AddColumn(s("ngay"), s("Ngày sinh"), grid::HeaderCentre, grid::AlignLeft, -1, 80, true, {},
                       grid::SortText, grid::EditDate);
        dest.setColumnKind(3, s("135"));
        dest.AddColumn(s("noi"), s("Nơi sinh"), grid::HeaderCentre, grid::AlignLeft, -1, 80, true, {},
                       grid::SortText, grid::EditList);
        dest.setColumnKind(4, s("MDP"));
        for (int r = 1; r <= 3; ++r) {
            // Known values in the date and look-up columns, so that a row left alone can be told
            // from one written in part.
            dest.setCellText(r, 3, s("01/01/2000"));
            dest.setCellKey(r, 4, s("00"));
        }
    };
    // The reader has three answers: nothing, when the column is not its own and is read the usual
    // way; a cell with text and key; or a cell whose third member is filled, which is the reason
    // for refusing the line.
    const grid::ClipReader reader = [](int col, const QString &value) -> std::optional<grid::ClipCell> {
        if (col != 4)
            return std::nullopt;
        if (value == s("Hà Nội"))
            return grid::ClipCell {s("Hà Nội"), s("01"), {}};
        return grid::ClipCell {{}, {}, s("Nơi sinh: không có \"") + value + s("\" trong danh sách")};
    };
    const char *text = "r1\tAn\t5.9.2008\tHà Nội\n"
                       "r2\tBình\t30/02/2008\tHà Nội\n"
                       "r3\tChi\t1/1/2008\tHuế\n";

    // By row: the first line is taken; the others leave their rows (and only theirs) as they were.
    grid::SheetModel preview, dest;
    prepare(dest);
    preparePreview(preview, text, {"", "ten", "ngay", "noi"});
    core::RowErrors refused;
    const QList<int> written =
        grid::pasteClipByRow(preview, dest, grid::clipPairs(preview, dest), 1, {}, reader, &refused);
    EXPECT_EQ(written, QList<int> {1});
    EXPECT_EQ(column(dest, 2), (QStringList {s("An"), s("old"), s("old")}));
    // The date is stored in the full form: "5.9.2008" becomes "05/09/2008".
    EXPECT_EQ(column(dest, 3), (QStringList {s("05/09/2008"), s("01/01/2000"), s("01/01/2000")}));
    EXPECT_EQ(dest.CellKey(1, 4), s("01"));
    EXPECT_EQ(dest.CellText(1, 4), s("Hà Nội"));
    EXPECT_EQ(dest.CellKey(3, 4), s("00"));
    EXPECT_EQ(refused,
              (core::RowErrors {{3, s("Dòng 2 không được cập nhật: Ngày sinh: \"30/02/2008\" không phải là ngày tháng hợp lệ.")},
                                {4, s("Dòng 3 không được cập nhật: Nơi sinh: không có \"Huế\" trong danh sách.")}}));
    EXPECT_TRUE(grid::clipRefusedRowsText(refused).contains(refused.first().message));

    // Past the rows there, a refused line takes no new row.
    grid::SheetModel fewer;
    prepare(fewer);
    // Removed from the bottom up, so that taking out row 3 does not change the number of row 2.
    fewer.RemoveRow(3);
    fewer.RemoveRow(2);
    refused.clear();
    EXPECT_EQ(grid::pasteClipByRow(preview, fewer, grid::clipPairs(preview, fewer), 1, {}, reader, &refused),
              QList<int> {1});
    // A line is checked before a row is made for it, so two refused lines leave the sheet at one
    // row and no empty rows behind.
    EXPECT_EQ(fewer.Rows(), 1);
    EXPECT_EQ(refused.size(), 2);

    // By code: the same lines, the same refusals.
    grid::SheetModel byCode;
    prepare(byCode);
    grid::SheetModel codePreview;
    preparePreview(codePreview, text, {"", "ten", "ngay", "noi"});
    refused.clear();
    // The result lists codes that were not found. Both r2 and r3 are in the sheet, so their lines
    // are reported as refused and not as missed.
    EXPECT_TRUE(grid::pasteClipByCode(codePreview, byCode, grid::clipPairs(codePreview, byCode), {}, reader, &refused)
                    .isEmpty());
    EXPECT_EQ(column(byCode, 2), (QStringList {s("An"), s("old"), s("old")}));
    EXPECT_EQ(refused.size(), 2);
}

TEST(ClipPaste, ValueByKind)
{
    using Mode = grid::ClipPasteMode;
    // The same value can end differently by mode. For kind "DT" with a number editor, "01" is
    // written as text by row but as key by code. Kind "2" is trimmed by row and kept with its
    // blanks by code. Kind "4" keeps "1.500.000" as typed by row and stores the plain number
    // 1500000 by code. A date that cannot be read leaves the cell as it was in both modes.
    struct Case
    {
        const char *kind;
        int editType;
        Mode mode;
        const char *value;
        const char *text; // the cell's text afterwards ("old" = left as it was)
        const char *key;  // the cell's key afterwards
    } cases[] = {
        {"DT", grid::EditList, Mode::ByRow, "01", "old", "01"},
        {"DT", grid::EditText, Mode::ByRow, "01", "old", "01"},
        {"DT", grid::EditNumber, Mode::ByRow, "01", "01", ""},
        {"DT", grid::EditNumber, Mode::ByCode, "01", "old", "01"},
        {"DT", grid::EditText, Mode::ByCode, "01", "old", "01"},
        {"2", grid::EditText, Mode::ByRow, " a ", "a", ""},
        {"2", grid::EditText, Mode::ByCode, " a ", " a ", ""},
        {"4", grid::EditNumber, Mode::ByRow, " 1.500.000 ", "1.500.000", ""},
        {"4", grid::EditNumber, Mode::ByCode, "1.500.000", "1500000", ""},
        {"4", grid::EditNumber, Mode::ByCode, "abc", "old", ""},
        {"11", grid::EditCheck, Mode::ByRow, "1", "1", ""},
        {"11", grid::EditCheck, Mode::ByRow, "x", "old", ""},
        {"135", grid::EditDate, Mode::ByRow, "05/01/2024", "05/01/2024", ""},
        {"135", grid::EditDate, Mode::ByCode, "31/02/2024", "old", ""},
        {"135", grid::EditDate, Mode::ByRow, "soon", "old", ""},
        {"202", grid::EditText, Mode::ByRow, " b ", " b ", ""},
        // No kind: the edit type stands for it (EditText 0 writes the value as it is).
        {"", grid::EditText, Mode::ByRow, " c ", " c ", ""},
    };
    for (const Case &c : cases) {
        grid::SheetModel dest;
        dest.AddColumn(s("v"), s("v"), grid::HeaderCentre, grid::AlignLeft, -1, 80, true, {}, grid::SortText,
                       c.editType);
        dest.setColumnKind(1, s(c.kind));
        // The cell starts with a text and no key, so a case that sets only the key still shows
        // "old".
        addRow(dest, {"old"});
        grid::writeClipValue(dest, 1, 1, s(c.value), c.mode);
        const QString label = s(c.kind) + u'/' + s(c.value);
        EXPECT_EQ(dest.CellText(1, 1), s(c.text)) << label.toStdString();
        EXPECT_EQ(dest.CellKey(1, 1), s(c.key)) << label.toStdString();
    }
}

TEST(ClipPaste, CopiedListPastesBackWhole)
{
    // Texts a copied list must carry through the clipboard import unchanged.
    const char *texts[] = {"Nguyễn Văn An", "a\tb", "dòng 1\ndòng 2", "dòng 1\r\ndòng 2", "5\" đĩa",
                           "\"trích\"", "\"", "", " cách ", "x\"\ty"};
    grid::SheetModel source;
    addColumns(source, {"mahs", "ghichu"});
    int n = 0;
    for (const char *text : texts)
        addRow(source, {QStringLiteral("HS%1").arg(++n).toUtf8().constData(), text});
    // The header is copied as well, so it too has to come through with its quotes and tab.
    source.setColumnHeader(2, s("Ghi \"chú\"\tthêm"));

    grid::SheetModel preview;
    grid::fillClipPreview(preview, grid::parseClipboardText(source.ClipboardText()));
    ASSERT_EQ(preview.Columns(), 2);
    // One mapping row, one copied header line and n data rows.
    ASSERT_EQ(preview.Rows(), 1 + 1 + n);
    EXPECT_EQ(preview.CellText(2, 2), s("Ghi \"chú\"\tthêm"));

    grid::SheetModel dest;
    prepareDest(dest, n);
    preview.setCellKey(1, 1, s("mahs"));
    preview.setCellKey(1, 2, s("ten"));
    // Left in place, the header would be pasted into destination row 1 and shift each record down
    // by one. Row 1 of the preview has to stay, as clipPairs reads the mapping from it.
    preview.RemoveRow(2); // the copied header line
    grid::pasteClipByRow(preview, dest, grid::clipPairs(preview, dest), 1);
    for (int r = 1; r <= n; ++r) {
        // The code column is mapped too, so a paste by row overwrites the codes: "r1" becomes
        // "HS1".
        EXPECT_EQ(dest.CellText(r, 1), QStringLiteral("HS%1").arg(r));
        EXPECT_EQ(dest.CellText(r, 2), s(texts[r - 1])) << r;
    }
}

TEST(ClipPaste, ReplaceAndTcvn3)
{
    grid::SheetModel preview;
    // The escaped bytes are the UTF-8 form of U+00AD and U+00EA, which the conversion below turns
    // into "ư" and "ờ".
    preparePreview(preview, "Tr\xC2\xAD\xC3\xAAng\tx\nABC\tx\nx\txy\n", {});
    // A cell is replaced only when its whole text equals the search text: the two "x" cells
    // change, "xy" does not.
    EXPECT_EQ(grid::replaceInClipColumn(preview, 2, s("x"), s("y")), 2);
    EXPECT_EQ(column(preview, 2), (QStringList {s("<<Chọn cột>>"), s("y"), s("y"), s("xy")}));
    // The mapping row takes part in a replace.
    EXPECT_EQ(grid::replaceInClipColumn(preview, 2, s("<<Chọn cột>>"), s("")), 1);
    // The preview has no column 9; the call changes nothing and reports 0.
    EXPECT_EQ(grid::replaceInClipColumn(preview, 9, s("x"), s("y")), 0);

    grid::clipColumnTcvn3ToUnicode(preview, 1);
    // Plain letters such as "ABC" are the same in both encodings, and the prompt in row 1, already
    // Unicode, is not converted a second time.
    EXPECT_EQ(column(preview, 1), (QStringList {s("<<Chọn cột>>"), s("Trường"), s("ABC"), s("x")}));
}

} // namespace
