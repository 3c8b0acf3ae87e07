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
    grid::fillClipPreview(preview, grid::parseClipboardText(s(text)));
    int c = 1;
    for (const char *key : keys)
        preview.setCellKey(1, c++, s(key));
}

// A destination of columns mahs, ten and rows r1..rn with those codes.
void prepareDest(grid::SheetModel &dest, int rows)
{
    addColumns(dest, {"mahs", "ten"});
    for (int r = 1; r <= rows; ++r)
        addRow(dest, {QStringLiteral("r%1").arg(r).toUtf8().constData(), "old"});
}

TEST(ClipPaste, PreviewFromClipboardText)
{
    grid::SheetModel preview;
    // The final line break makes no row; the extra field of line 2 is dropped, line 3 misses one.
    grid::fillClipPreview(preview, grid::parseClipboardText(s("a\tb\r\nc\td\te\r\nf\r\n")));
    ASSERT_EQ(preview.Columns(), 2);
    EXPECT_EQ(preview.ColumnKey(2), s("c"));
    EXPECT_EQ(preview.ColumnHeader(2), s("Cột 2"));
    EXPECT_EQ(preview.ColumnWidth(1), grid::ClipPreviewColumnWidth);
    EXPECT_EQ(column(preview, 1), (QStringList {s("<<Chọn cột>>"), s("a"), s("c"), s("f")}));
    EXPECT_EQ(column(preview, 2), (QStringList {s("<<Chọn cột>>"), s("b"), s("d"), s("")}));
    EXPECT_TRUE(preview.CellKey(1, 1).isEmpty());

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
    EXPECT_EQ(pairs, (QList<grid::ClipPair> {{1, 2, s("TEN")}, {3, 0, s("gone")}}));
    EXPECT_TRUE(grid::hasClipDestination(pairs));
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
    dest.setSummary(true);
    preparePreview(preview, "x1\nx2\nx3\n", {"ten"});
    grid::pasteClipByRow(preview, dest, grid::clipPairs(preview, dest), 2);
    EXPECT_EQ(column(dest, 2), (QStringList {s("old"), s("x1"), s("x2"), s("x3"), s("total")}));
}

TEST(ClipPaste, ByCodeColoursMissesAndWritesNothingForThem)
{
    grid::SheetModel preview, dest;
    prepareDest(dest, 3);
    dest.setColumnKey(1, s("MaHS"));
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
    EXPECT_EQ(grid::findClipRowByMa(noCode, s("r1")), 0);
    EXPECT_EQ(grid::findClipRowByMa(dest, s("r2")), 2);
}

TEST(ClipPaste, ValueByKind)
{
    using Mode = grid::ClipPasteMode;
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
    source.setColumnHeader(2, s("Ghi \"chú\"\tthêm"));

    grid::SheetModel preview;
    grid::fillClipPreview(preview, grid::parseClipboardText(source.ClipboardText()));
    ASSERT_EQ(preview.Columns(), 2);
    ASSERT_EQ(preview.Rows(), 1 + 1 + n);
    EXPECT_EQ(preview.CellText(2, 2), s("Ghi \"chú\"\tthêm"));

    grid::SheetModel dest;
    prepareDest(dest, n);
    preview.setCellKey(1, 1, s("mahs"));
    preview.setCellKey(1, 2, s("ten"));
    preview.RemoveRow(2); // the copied header line
    grid::pasteClipByRow(preview, dest, grid::clipPairs(preview, dest), 1);
    for (int r = 1; r <= n; ++r) {
        EXPECT_EQ(dest.CellText(r, 1), QStringLiteral("HS%1").arg(r));
        EXPECT_EQ(dest.CellText(r, 2), s(texts[r - 1])) << r;
    }
}

TEST(ClipPaste, ReplaceAndTcvn3)
{
    grid::SheetModel preview;
    preparePreview(preview, "Tr\xC2\xAD\xC3\xAAng\tx\nABC\tx\nx\txy\n", {});
    EXPECT_EQ(grid::replaceInClipColumn(preview, 2, s("x"), s("y")), 2);
    EXPECT_EQ(column(preview, 2), (QStringList {s("<<Chọn cột>>"), s("y"), s("y"), s("xy")}));
    // The mapping row takes part in a replace.
    EXPECT_EQ(grid::replaceInClipColumn(preview, 2, s("<<Chọn cột>>"), s("")), 1);
    EXPECT_EQ(grid::replaceInClipColumn(preview, 9, s("x"), s("y")), 0);

    grid::clipColumnTcvn3ToUnicode(preview, 1);
    EXPECT_EQ(column(preview, 1), (QStringList {s("<<Chọn cột>>"), s("Trường"), s("ABC"), s("x")}));
}

} // namespace
