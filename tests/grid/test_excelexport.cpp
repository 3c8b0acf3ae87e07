#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <QDir>
#include <QFont>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "grid/excelexport.h"
#include "grid/headinglabels.h"
#include "grid/sheetmodel.h"
#include "sheetfixture.h"
#include "tests/support/filesizelimit.h"
#include "xlsxreader.h"

using grid_testing::s;

namespace {

constexpr int Red = 0x0000FF;    // grid colours are 0xBBGGRR
constexpr int Green = 0x00FF00;
constexpr int Blue = 0xFF0000;

// Eight visible columns, one hidden between them; grid row 2 hidden.
struct ClassList
{
    grid::SheetModel g;

    ClassList()
    {
        g.AddColumn(s("STT"), s("STT"), grid::HeaderCentre, grid::AlignCentre);
        g.setColumnType(1, grid::ReadOnlyNumber);
        g.setColumnWidth(1, 45);
        g.AddColumn(s("HoTen"), s("Họ và tên"), grid::HeaderVertical);
        g.setColumnWidth(2, 180);
        g.AddColumn(s("GIOITINH"), s("Giới tính"));
        g.AddColumn(s("CMND"), s("CMND"));
        g.AddColumn(s("NgaySinh"), s("Ngày sinh"));
        g.AddColumn(s("GHICHU"), s("Ghi chú"));
        g.AddColumn(s("AN"), s("Ẩn"));
        g.setColumnVisible(7, false);
        g.AddColumn(s("SOTIEN"), s("Số tiền"), grid::HeaderCentre, grid::AlignRight);
        g.setColumnType(8, grid::EditNumber);
        g.setColumnBackColor(8, Blue);
        g.setHeaderHeight(40);
        g.setCaption(s("Lớp 10A1"));
        grid_testing::addRow(g, {"1", "Nguyễn Văn An", "1", "001234567", "05/09/2010", "=1+1", "x", "1500000"});
        grid_testing::addRow(g, {"2", "Lê Hidden", "1", "", "", "", "", ""});
        g.setRowVisible(2, false);
        grid_testing::addRow(g, {"3", "Trần Thị Bình", "0", "", "", "", "", "2500000"});
        g.setRowBackColor(1, Red);
        g.setCellBackColor(1, 6, Green);
        g.setCellBackColor(1, 8, Green);  // the column colour still wins
    }
};

grid::ExcelExportSettings defaults()
{
    grid::ExcelExportSettings settings;
    settings.superiorBody = s("SỞ GIÁO DỤC");
    settings.orgName = s("TRƯỜNG THPT A");
    settings.dateLine = s("Hà Nội, ngày 1 tháng 9 năm 2024");
    settings.options.Rep_tenBC = s("DANH SÁCH HỌC SINH");
    return settings;
}

xlsxtest::Workbook exportAndRead(const grid::SheetModel &g, const grid::ExcelExportSettings &settings,
                                 const QString &path)
{
    const core::Status done = grid::GridToExcel(g, path, settings);
    EXPECT_TRUE(done.ok()) << done.error().message.toStdString();
    xlsxtest::Workbook wb = xlsxtest::readWorkbook(path);
    EXPECT_TRUE(wb.ok);
    return wb;
}

TEST(ExcelExport, HeadingMergesRowsAndWidths)
{
    QTemporaryDir dir;
    ClassList list;
    const auto wb = exportAndRead(list.g, defaults(), dir.filePath(s("a.xlsx")));

    // N = 7 visible columns + 1 = 8, half = 4.
    for (const char *range : {"A1:D1", "E1:H1", "A2:D2", "E2:H2", "E3:H3", "A4:H4", "A5:H5", "A6:H6"})
        EXPECT_TRUE(wb.merged(s(range))) << range;
    EXPECT_EQ(wb.text(s("A1")), s("SỞ GIÁO DỤC"));
    EXPECT_EQ(wb.text(s("A2")), s("TRƯỜNG THPT A"));
    EXPECT_EQ(wb.text(s("E1")), s("CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM"));
    EXPECT_EQ(wb.text(s("E2")), s("Độc lập - Tự do - Hạnh phúc"));
    EXPECT_EQ(wb.text(s("E3")), s("Hà Nội, ngày 1 tháng 9 năm 2024"));
    EXPECT_TRUE(wb.format(s("E3")).font.italic);
    EXPECT_EQ(wb.text(s("A4")), s("DANH SÁCH HỌC SINH"));
    EXPECT_EQ(wb.format(s("A4")).font.size, 18);
    EXPECT_EQ(wb.text(s("A5")), s("Lớp 10A1"));
    // The right-hand heading takes the alignment of column E (the CMND column: left).
    EXPECT_EQ(wb.format(s("E1")).horizontal, s("left"));

    // Row 6 hidden (no line above the table), caption row height from the grid.
    EXPECT_TRUE(wb.rows.at(6).hidden);
    EXPECT_EQ(wb.rows.at(7).height.value_or(-1), 40);
    EXPECT_EQ(wb.rows.at(4).height.value_or(-1), 25);
    EXPECT_EQ(wb.rows.at(5).height.value_or(-1), 35);

    // Widths are ColumnWidth \ 9 characters (the file adds the cell padding); the given-name column keeps
    // the default.
    ASSERT_NE(wb.column(1), nullptr);
    EXPECT_EQ(int(wb.column(1)->width), 5);
    ASSERT_NE(wb.column(2), nullptr);
    EXPECT_EQ(int(wb.column(2)->width), 20);
    EXPECT_TRUE(wb.column(3) == nullptr || int(wb.column(3)->width) == 8);
    EXPECT_EQ(wb.format(s("A8")).horizontal, s("center"));
    EXPECT_EQ(wb.format(s("H8")).horizontal, s("right"));
}

TEST(ExcelExport, CellsAsTextNumbersNamesAndHiddenParts)
{
    QTemporaryDir dir;
    ClassList list;
    const auto wb = exportAndRead(list.g, defaults(), dir.filePath(s("a.xlsx")));

    // Captions: "Họ và tên" split over two columns, turned 90 degrees only on the first.
    EXPECT_EQ(wb.text(s("B7")), s("Họ và"));
    EXPECT_EQ(wb.text(s("C7")), s("tên"));
    EXPECT_EQ(wb.format(s("B7")).rotation, 90);
    EXPECT_EQ(wb.format(s("C7")).rotation, 0);
    EXPECT_EQ(wb.format(s("A7")).fill, s("FFE0E0E0"));
    EXPECT_TRUE(wb.format(s("A7")).font.bold);
    EXPECT_EQ(wb.text(s("H7")), s("Số tiền"));  // the hidden column is left out

    // Grid row 1 on sheet row 8; hidden grid row 2 absent; grid row 3 on row 9.
    EXPECT_EQ(wb.text(s("B8")), s("Nguyễn Văn"));
    EXPECT_EQ(wb.text(s("C8")), s("An"));
    EXPECT_EQ(wb.text(s("D8")), s("Nam"));
    EXPECT_EQ(wb.text(s("D9")), s("Nữ"));
    EXPECT_EQ(wb.text(s("B9")), s("Trần Thị"));

    const xlsxtest::Cell *cmnd = wb.cell(s("E8"));
    ASSERT_NE(cmnd, nullptr);
    EXPECT_EQ(cmnd->type, s("s"));
    EXPECT_EQ(cmnd->text, s("001234567"));
    EXPECT_EQ(wb.text(s("F8")), s("05/09/2010"));
    EXPECT_EQ(wb.cell(s("F8"))->type, s("s"));

    const xlsxtest::Cell *formula = wb.cell(s("G8"));
    ASSERT_NE(formula, nullptr);
    EXPECT_FALSE(formula->hasFormula);
    EXPECT_EQ(formula->type, s("s"));
    EXPECT_EQ(formula->text, s("=1+1"));

    const xlsxtest::Cell *amount = wb.cell(s("H8"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->type, QString());
    EXPECT_EQ(amount->text.toDouble(), 1500000);
    EXPECT_EQ(wb.text(s("A9")), s("3"));
    EXPECT_EQ(wb.cell(s("A9"))->type, QString());

    for (const auto &[ref, cell] : wb.cells)
        EXPECT_NE(cell.text, s("Lê Hidden")) << ref.toStdString();
    EXPECT_EQ(wb.cell(s("A10")) == nullptr || wb.text(s("A10")).isEmpty(), true);
}

// Only a record's name is split into family and given name: a caption row (no record key among keyed rows) and
// the total row keep their text whole; a list without keys splits every row but the total.
TEST(ExcelExport, NamesSplitOnRecordRowsAlone)
{
    struct Case
    {
        const char *key;
        const char *name;
        const char *keyedB, *keyedC; // columns B and C, rows keyed
        const char *bareB, *bareC;   // the same list without keys
    };
    const Case cases[] = {
        {"0100101000101", "Nguyễn Văn An", "Nguyễn Văn", "An", "Nguyễn Văn", "An"},
        {"", "Lớp Công nghệ K26A", "Lớp Công nghệ K26A", "", "Lớp Công nghệ", "K26A"},
        {"0100101000102", "Trần Thị Bình", "Trần Thị", "Bình", "Trần Thị", "Bình"},
        {"", "Tổng cộng", "Tổng cộng", "", "Tổng cộng", ""}, // the total row
    };
    for (const bool withKeys : {true, false}) {
        SCOPED_TRACE(withKeys ? "keyed" : "no keys");
        QTemporaryDir dir;
        grid::SheetModel g;
        g.AddColumn(s("STT"), s("STT"));
        g.AddColumn(s("HoTen"), s("Họ và tên"));
        for (const Case &c : cases)
            grid_testing::addRow(g, {"", c.name}, withKeys ? c.key : "");
        g.setSummary(true);
        const auto wb = exportAndRead(g, defaults(), dir.filePath(s("a.xlsx")));
        int row = 8;
        for (const Case &c : cases) {
            const QString r = QString::number(row++);
            EXPECT_EQ(wb.text(s("B") + r), s(withKeys ? c.keyedB : c.bareB)) << c.name;
            EXPECT_EQ(wb.text(s("C") + r), s(withKeys ? c.keyedC : c.bareC)) << c.name;
        }
    }
}

// A number column's texts: whole numbers are written as numbers with their value, anything else as the text.
TEST(ExcelExport, NumberColumnTexts)
{
    struct Case
    {
        const char *text;
        const char *written;  // the number as the file has it; null: written as the text
    } cases[] = {
        {"1500000", "1500000"},
        {"007", "7"},
        {"-25", "-25"},
        {"-0", "-0"},
        {"123456789012345", "123456789012345"},
        {"1234567890123456", "1234567890123456"},
        {"-999999999999999", "-999999999999999"},
        {" 12 ", "12"},
        {"1 913 000", "1913000"},
        {"1\u00a0500\u00a0000", "1500000"},
        {"- 7", "-7"},
        {"+5", "5"},
        {"5-", nullptr},
        {"+-5", nullptr},
        {"-7.25", "-7.25"},
        {"1e3", "1000"},
        {"1,5", nullptr},
        {"1.5.", nullptr},
        {"-", nullptr},
        {"12a", nullptr},
        {"٣", nullptr},
    };
    grid::SheetModel g;
    g.AddColumn(s("SOTIEN"), s("Số tiền"));
    g.setColumnType(1, grid::EditNumber);
    for (const Case &c : cases)
        grid_testing::addRow(g, {c.text});
    QTemporaryDir dir;
    const auto wb = exportAndRead(g, defaults(), dir.filePath(s("n.xlsx")));
    int row = 8;  // the first row under the captions
    for (const Case &c : cases) {
        const xlsxtest::Cell *cell = wb.cell(QStringLiteral("A%1").arg(row++));
        ASSERT_NE(cell, nullptr) << c.text;
        if (c.written) {
            EXPECT_EQ(cell->type, QString()) << c.text;
            EXPECT_EQ(cell->text, s(c.written)) << c.text;
        } else {
            EXPECT_EQ(cell->type, s("s")) << c.text;
            EXPECT_EQ(cell->text, s(c.text)) << c.text;
        }
    }
}

TEST(ExcelExport, ColourPrecedenceAndFrame)
{
    QTemporaryDir dir;
    ClassList list;
    const auto wb = exportAndRead(list.g, defaults(), dir.filePath(s("a.xlsx")));

    struct Case
    {
        const char *ref;
        const char *fill;
    } cases[] = {
        {"A8", "FFFF0000"},  // row colour
        {"G8", "FF00FF00"},  // cell colour over row colour
        {"H8", "FF0000FF"},  // column colour over cell and row colours
        {"H9", "FF0000FF"},  // column colour alone
        {"A9", ""},          // nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(wb.format(s(c.ref)).fill, s(c.fill)) << c.ref;
    for (const char *ref : {"A7", "H7", "A8", "C9", "H9"}) {
        EXPECT_TRUE(wb.format(s(ref)).border) << ref;
        EXPECT_EQ(wb.format(s(ref)).font.name, s("Times New Roman")) << ref;
    }
    EXPECT_FALSE(wb.format(s("A4")).border);
    EXPECT_TRUE(wb.horizontalCentered);
}

TEST(ExcelExport, SignerRowUnderDefaults)
{
    QTemporaryDir dir;
    ClassList list;
    grid::ExcelExportSettings settings = defaults();
    const auto wb = exportAndRead(list.g, settings, dir.filePath(s("a.xlsx")));
    // F = 7 + 2 + 1 = 10 stays empty; the signer row is merged over A..H and carries the preparer.
    EXPECT_TRUE(wb.merged(s("A11:H11")));
    EXPECT_EQ(wb.text(s("A11")), s("Người lập"));
    EXPECT_TRUE(wb.format(s("A11")).font.bold);
    EXPECT_EQ(wb.format(s("A11")).horizontal, s("center"));

    settings.options.Rep_Giamdoc = true;
    settings.options.Rep_SauBC = s("Tổng số: 2|");
    const auto two = exportAndRead(list.g, settings, dir.filePath(s("b.xlsx")));
    EXPECT_EQ(two.text(s("B11")), s("Tổng số: 2"));
    EXPECT_TRUE(two.rows.at(12).hidden);  // the empty second line hides its row
    EXPECT_EQ(two.text(s("A13")), s("Người lập") + QString(24, u' ') + s("Hiệu trưởng"));
}

TEST(ExcelExport, SignersFromChosenTitles)
{
    const QString gap(24, u' ');
    struct Case
    {
        bool nguoiLap, truongPhong, truongKhoa, giamDoc;
        QString main, second;
    } cases[] = {
        {true, false, false, false, s("Người lập"), {}},
        {false, false, false, false, {}, {}},
        {true, true, false, false, s("Trưởng phòng"), s("Người lập")},
        {true, true, true, false, s("Trưởng khoa"), s("Người lập") + gap + s("Trưởng phòng")},
        {true, true, true, true, s("Hiệu trưởng"), s("Người lập") + gap + s("Trưởng phòng") + gap + s("Trưởng khoa")},
        {false, true, false, true, s("Hiệu trưởng"), gap + s("Trưởng phòng")},
    };
    for (const Case &c : cases) {
        grid::ReportLayoutOptions o;
        o.Rep_NguoiLap = c.nguoiLap;
        o.Rep_TruongPhong = c.truongPhong;
        o.Rep_TruongKhoa = c.truongKhoa;
        o.Rep_Giamdoc = c.giamDoc;
        const grid::ExcelSigners signers = grid::excelSigners(o);
        EXPECT_EQ(signers.main, c.main);
        EXPECT_EQ(signers.second, c.second);
    }
}

TEST(ExcelExport, FooterMarkupWithFacultyLayout)
{
    QTemporaryDir dir;
    ClassList list;
    grid::ExcelExportSettings settings = defaults();
    settings.options.layRep_InTenKhoa = true;
    settings.options.Rep_Giamdoc = true;
    settings.options.Rep_SauBC = s("[14,U]Gạch chân|[E]Thường|Dòng ba");
    settings.options.Giay_loai = s("91");
    const auto wb = exportAndRead(list.g, settings, dir.filePath(s("a.xlsx")));

    // Lines from F = 10 in B..I; date line on 13 in J..J; second and main on 14.
    EXPECT_EQ(wb.text(s("B10")), s("Gạch chân"));
    const auto underlined = wb.format(s("B10")).font;
    EXPECT_EQ(underlined.size, 14);
    EXPECT_TRUE(underlined.underline);
    EXPECT_TRUE(underlined.bold);
    EXPECT_FALSE(underlined.italic);
    EXPECT_TRUE(wb.merged(s("B10:I10")));
    EXPECT_EQ(wb.text(s("B11")), s("Thường"));
    EXPECT_FALSE(wb.format(s("B11")).font.bold);
    EXPECT_EQ(wb.format(s("B11")).font.size, 12);
    EXPECT_EQ(wb.text(s("B12")), s("Dòng ba"));
    EXPECT_TRUE(wb.format(s("B12")).font.italic);  // a line without markup keeps its own format
    EXPECT_EQ(wb.text(s("J13")), s("Hà Nội, ngày 1 tháng 9 năm 2024"));
    EXPECT_EQ(wb.text(s("B14")), s("Người lập"));
    EXPECT_EQ(wb.text(s("J14")), s("Hiệu trưởng"));
    EXPECT_FALSE(wb.rows.count(14) && wb.rows.at(14).hidden);
    EXPECT_EQ(wb.orientation, s("landscape"));
}

TEST(ExcelExport, TitleMarkupTable)
{
    struct Case
    {
        const char *line;
        const char *text;
        double size;
        bool bold, italic, underline;
    } cases[] = {
        {"[14,U]Tổng", "Tổng", 14, true, false, true},
        {"[E]Ghi chú", "Ghi chú", 12, false, false, false},
        {"[B]Ký", "Ký", 12, true, false, false},
        {"[I]Nghiêng", "Nghiêng", 12, true, true, false},
        {"[14]Không đổi cỡ", "Không đổi cỡ", 12, true, false, false},
        {"[I]Một]bỏ đi", "Một", 12, true, true, false},
        {"Không đánh dấu", "Không đánh dấu", 12, false, true, false},
    };
    for (const Case &c : cases) {
        grid::XlsSheet sheet;
        grid::WriteTitleLine(sheet, 2, 3, 9, 3, s(c.line), 15, 12, false, false, true);
        const grid::XlsCell *cell = sheet.findCell(3, 2);
        ASSERT_NE(cell, nullptr) << c.line;
        EXPECT_EQ(cell->text, s(c.text)) << c.line;
        EXPECT_EQ(cell->style.size.value_or(0), c.size) << c.line;
        EXPECT_EQ(cell->style.bold.value_or(false), c.bold) << c.line;
        EXPECT_EQ(cell->style.italic.value_or(false), c.italic) << c.line;
        EXPECT_EQ(cell->style.underline.value_or(false), c.underline) << c.line;
    }
    grid::XlsSheet sheet;
    grid::WriteTitleLine(sheet, 2, 3, 9, 3, QString(), 15, 12, false, false, true);
    EXPECT_TRUE(sheet.rowHidden(3));
    EXPECT_TRUE(sheet.merges().empty());
}

TEST(ExcelExport, OrientationFromPaper)
{
    ClassList list;
    for (const auto &[paper, landscape] : {std::pair {"91", true}, {"81", true}, {"90", false}, {"80", false}}) {
        grid::ExcelExportSettings settings = defaults();
        settings.options.Giay_loai = s(paper);
        QTemporaryDir dir;
        EXPECT_EQ(exportAndRead(list.g, settings, dir.filePath(s("p.xlsx"))).orientation,
                  s(landscape ? "landscape" : "portrait"))
            << paper;
    }
}

TEST(ExcelExport, ColumnLimitCountsHiddenColumns)
{
    QTemporaryDir dir;
    grid::SheetModel g;
    for (int c = 1; c <= grid::MaxExcelColumns; ++c)
        g.AddColumn(QStringLiteral("C%1").arg(c), QStringLiteral("C%1").arg(c));
    g.setColumnVisible(3, false);
    grid_testing::addRow(g, {"a"});
    const QString ok = dir.filePath(s("265.xlsx"));
    ASSERT_TRUE(grid::GridToExcel(g, ok, defaults()).ok());
    EXPECT_EQ(xlsxtest::readWorkbook(ok).text(s("JD7")), s("C265"));  // 264 visible columns

    g.AddColumn(s("C266"), s("C266"));
    g.setColumnVisible(266, false);
    const QString refused = dir.filePath(s("266.xlsx"));
    const core::Status done = grid::GridToExcel(g, refused, defaults());
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().message, s("Số cột > 265 cột nên không chuyển được sang excel."));
    EXPECT_FALSE(QFile::exists(refused));
}

TEST(ExcelExport, FailedWriteLeavesNothing)
{
    QTemporaryDir dir;
    ClassList list;
    // The target is a folder: the rename fails after the workbook was written.
    const QString blocked = dir.filePath(s("blocked.xlsx"));
    ASSERT_TRUE(QDir().mkpath(blocked + s("/inside")));
    const core::Status done = grid::GridToExcel(list.g, blocked, defaults());
    EXPECT_FALSE(done.ok());
    EXPECT_FALSE(done.error().message.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    const core::Status missing = grid::GridToExcel(list.g, dir.filePath(s("no/such/a.xlsx")), defaults());
    EXPECT_FALSE(missing.ok());

    // A good export over an existing file replaces it.
    const QString path = dir.filePath(s("a.xlsx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_TRUE(grid::GridToExcel(list.g, path, defaults()).ok());
    EXPECT_TRUE(xlsxtest::readWorkbook(path).ok);
}

// A list of many rows, written row by row as it is read: every cell comes back from the file with its value, the
// coloured and bold rows with their formats, and the footer after the last row.
// A row's own colour and bold, from the cell, the row or the column, reach that row alone: the next row is back in
// its columns' styles; the column's colour wins over every other on every row, and a bold grid font makes every
// cell bold.
TEST(ExcelExport, RowLooksDoNotReachTheNextRow)
{
    struct Case
    {
        const char *look;  // what the grid row is given
        const char *fills;  // the fill of columns A..D, "-" none, "R" red, "G" green, "B" blue
        const char *bolds;  // columns A..D bold, "1" or "0"
    };
    const Case cases[] = {
        {"cell colour and bold on B", "-G-B", "0101"},
        {"nothing", "---B", "0001"},
        {"row colour", "RRRB", "0001"},
        {"nothing", "---B", "0001"},
        {"row font bold", "---B", "1111"},
        {"cell colour on D, under the column's", "---B", "0001"},
        {"nothing", "---B", "0001"},
    };
    for (const bool boldGrid : {false, true}) {
        SCOPED_TRACE(boldGrid ? "bold grid font" : "plain grid font");
        grid::SheetModel g;
        if (boldGrid) {
            QFont font = g.Font();
            font.setBold(true);
            g.setFont(font);
        }
        for (const char *key : {"A", "B", "C", "D"})
            g.AddColumn(s(key), s(key));
        QFont bold = g.Font();
        bold.setBold(true);
        g.setColumnFont(4, bold);
        g.setColumnBackColor(4, Blue);
        for (size_t i = 0; i < std::size(cases); ++i)
            grid_testing::addRow(g, {"a", "b", "c", "d"});
        g.setCellBackColor(1, 2, Green);
        g.setCellFont(1, 2, bold);
        g.setRowBackColor(3, Red);
        g.setRowFont(5, bold);
        g.setCellBackColor(6, 4, Green);
        QTemporaryDir dir;
        const auto wb = exportAndRead(g, defaults(), dir.filePath(s("looks.xlsx")));
        int row = 8;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.look);
            for (int col = 0; col < 4; ++col) {
                const QString ref = QString(QChar(u'A' + col)) + QString::number(row);
                const char fill = c.fills[col];
                const QString expected = fill == 'R' ? s("FFFF0000") : fill == 'G' ? s("FF00FF00")
                                         : fill == 'B'   ? s("FF0000FF")
                                                         : QString();
                EXPECT_EQ(wb.format(ref).fill, expected) << ref.toStdString();
                EXPECT_EQ(wb.format(ref).font.bold, boldGrid || c.bolds[col] == '1') << ref.toStdString();
                EXPECT_TRUE(wb.format(ref).border) << ref.toStdString();
            }
            ++row;
        }
    }
}

// The texts of a row go to the file whole, whatever the texts before them: a long Vietnamese text, then shorter
// ones, empty cells between (left blank in the frame), numbers among texts in a number column.
TEST(ExcelExport, TextsAfterLongerOnesAndEmptyCellsBetween)
{
    QString longText;
    while (longText.size() < 20000)
        longText += s("Trường Đại học Sư phạm Kỹ thuật — học phí kỳ Ⅱ ");
    longText = longText.trimmed();  // no blank at either end, which the file would mark to be kept
    struct Case
    {
        QString note;    // a text column
        QString amount;  // a number column
    };
    const Case cases[] = {
        {longText, s("1500000")}, {s("Ấn"), s("")},      {s(""), s("ba")},           {s("a"), s("-7")},
        {s(""), s("")},           {longText.left(9999), s("1 913 000")}, {s("ờ"), s("12a")},
    };
    grid::SheetModel g;
    g.AddColumn(s("GHICHU"), s("Ghi chú"));
    g.AddColumn(s("SOTIEN"), s("Số tiền"));
    g.setColumnType(2, grid::EditNumber);
    g.AddColumn(s("TEN"), s("Tên"));
    for (const Case &c : cases) {
        const int row = g.AddRow(-1, QString());
        g.setCellText(row, 1, c.note);
        g.setCellText(row, 2, c.amount);
        g.setCellText(row, 3, s("x"));
    }
    QTemporaryDir dir;
    const auto wb = exportAndRead(g, defaults(), dir.filePath(s("texts.xlsx")));
    int row = 8;
    for (const Case &c : cases) {
        const QString r = QString::number(row++);
        SCOPED_TRACE(r.toStdString());
        // A text column's text as it stands; a number column's number as a number.
        auto check = [&wb](const QString &ref, const QString &text, bool numberColumn) {
            SCOPED_TRACE(ref.toStdString());
            const xlsxtest::Cell *cell = wb.cell(ref);
            ASSERT_NE(cell, nullptr) << "an empty cell is still framed";
            EXPECT_TRUE(wb.format(ref).border);
            bool isNumber = false;
            const double value = QString(text).remove(QLatin1Char(' ')).toDouble(&isNumber);
            if (text.isEmpty()) {
                EXPECT_TRUE(cell->text.isEmpty());
            } else if (numberColumn && isNumber) {
                EXPECT_EQ(cell->type, QString());
                EXPECT_EQ(cell->text.toDouble(), value);
            } else {
                EXPECT_EQ(cell->type, s("s"));
                EXPECT_EQ(cell->text, text);
            }
        };
        check(s("A") + r, c.note, false);
        check(s("B") + r, c.amount, true);
        EXPECT_EQ(wb.text(s("C") + r), s("x"));
    }
}

TEST(ExcelExport, LongListReadsBackWhole)
{
    constexpr int Rows = 30000;
    grid::SheetModel g;
    g.AddColumn(s("MAHS"), s("Mã"));
    g.AddColumn(s("HoTen"), s("Họ và tên"));
    g.AddColumn(s("SOTIEN"), s("Số tiền"), grid::HeaderCentre, grid::AlignRight);
    g.setColumnType(3, grid::ReadOnlyNumber);
    g.AddColumn(s("NGAYCT"), s("Ngày"));
    {
        grid::FillScope fill(g);
        for (int r = 1; r <= Rows; ++r) {
            g.AddRow(-1, QStringLiteral("k%1").arg(r));
            g.setCellText(r, 1, QStringLiteral("%1").arg(r, 13, 10, QLatin1Char('0')));
            g.setCellText(r, 2, QStringLiteral("Nguyễn Văn %1").arg(r));
            g.setCellText(r, 3, QString::number(qint64(r) * 1000));
            g.setCellText(r, 4, QStringLiteral("%1/08/2026").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
        }
    }
    g.setRowBackColor(Rows / 2, Red);
    g.setCellFont(Rows, 3, [] {
        QFont bold;
        bold.setBold(true);
        return bold;
    }());
    QTemporaryDir dir;
    grid::ExcelExportSettings settings = defaults();
    std::vector<std::pair<int, int>> told;
    settings.progress = [&told](int done, int total) { told.emplace_back(done, total); };
    const auto wb = exportAndRead(g, settings, dir.filePath(s("long.xlsx")));
    // The progress goes forward to the end, told a few hundred times rather than once a row.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), std::make_pair(Rows + 4, Rows + 4));
    EXPECT_LE(told.size(), size_t(300));
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    for (int r = 1; r <= Rows; ++r) {
        const QString row = QString::number(r + 7);
        SCOPED_TRACE(row.toStdString());
        ASSERT_EQ(wb.text(s("A") + row), QStringLiteral("%1").arg(r, 13, 10, QLatin1Char('0')));
        ASSERT_EQ(wb.cell(s("A") + row)->type, s("s"));
        ASSERT_EQ(wb.text(s("B") + row), s("Nguyễn Văn"));
        ASSERT_EQ(wb.text(s("C") + row), QString::number(r));
        ASSERT_EQ(wb.cell(s("D") + row)->type, QString());
        ASSERT_EQ(wb.text(s("D") + row).toDouble(), double(r) * 1000);
        ASSERT_EQ(wb.text(s("E") + row), QStringLiteral("%1/08/2026").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(wb.format(s("E") + row).border);
    }
    const QString coloured = QString::number(Rows / 2 + 7);
    EXPECT_EQ(wb.format(s("A") + coloured).fill, s("FFFF0000"));
    EXPECT_EQ(wb.format(s("D") + coloured).horizontal, s("right"));
    EXPECT_EQ(wb.format(s("A") + QString::number(Rows / 2 + 8)).fill, QString());
    EXPECT_TRUE(wb.format(s("D") + QString::number(Rows + 7)).font.bold);
    EXPECT_FALSE(wb.format(s("D") + QString::number(Rows + 6)).font.bold);
    // The signer row two rows under the table: F = 7 + Rows + 1 stays empty.
    const QString signer = QString::number(Rows + 9);
    EXPECT_TRUE(wb.merged(s("A") + signer + s(":E") + signer));
    EXPECT_EQ(wb.text(s("A") + signer), s("Người lập"));
    // One format per distinct style, however many cells share it.
    EXPECT_LT(wb.formats.size(), size_t(40));
}

// A write that fails on the way (the disk full) leaves the file already there as it was and says so; nothing
// else is left in the folder.
TEST(ExcelExport, FailedWriteKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    grid::SheetModel g;
    g.AddColumn(s("GHICHU"), s("Ghi chú"));
    for (int r = 1; r <= 3000; ++r)
        grid_testing::addRow(g, {QStringLiteral("Dòng %1 của danh sách dài").arg(r).toUtf8().constData()});
    const QString path = dir.filePath(s("a.xlsx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old workbook");
    old.close();

    core::Status done;
    {
        testing_support::FileSizeLimit full(16 * 1024);
        done = grid::GridToExcel(g, path, defaults());
    }
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().message,
              s("Không ghi được tệp ") + QDir::toNativeSeparators(path)
                  + s(". Tệp cũ cùng tên (nếu có) vẫn được giữ nguyên."));
    EXPECT_FALSE(done.error().detail.isEmpty());  // the writer's own words, for the log
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old workbook"));
    old.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {s("a.xlsx")});

    // With room again the same export replaces it.
    ASSERT_TRUE(grid::GridToExcel(g, path, defaults()).ok());
    EXPECT_EQ(xlsxtest::readWorkbook(path).text(s("A3007")), s("Dòng 3000 của danh sách dài"));
}

class FakeLookups final : public grid::ExcelVariantLookups
{
public:
    std::optional<int> term;
    std::optional<int> termOf(const QString &, const QString &) override { return term; }
    QString facultyName(const QString &classCode) override { return s("Khoa ") + classCode.left(5); }
    QStringList headerLabels(const QString &, const QString &) override
    {
        return {s("Lớp:"), s("10A1"), s("Môn:"), s("Toán"), s("Số TC:"), s("3"), s("GV:"), s("Cô Hoa"),
                s("Phòng:"), s("A1"), s("Ca:"), QString()};
    }
};

TEST(ExcelExport, GradeSheetVariant)
{
    QTemporaryDir dir;
    ClassList list;
    list.g.setColumnFormula(1, s("1010120101||1234567||Bảng điểm"));
    FakeLookups lookups;
    grid::ExcelExportSettings settings = defaults();
    settings.lookups = &lookups;
    settings.options.leftAlignedInfo = true;
    settings.options.layRep_InTenKhoa = true;

    // No term (the scholarship table is absent): the text of the formula stays.
    const auto wb = exportAndRead(list.g, settings, dir.filePath(s("a.xlsx")));
    EXPECT_EQ(wb.text(s("A1")), s("TRƯỜNG THPT A"));
    EXPECT_EQ(wb.text(s("A2")), s("Khoa 10101"));
    EXPECT_EQ(wb.text(s("E1")), QString());
    EXPECT_EQ(wb.text(s("A5")), s("BẢNG ĐIỂM"));
    EXPECT_EQ(wb.format(s("A5")).font.size, 16);
    EXPECT_EQ(wb.text(s("B6")), s("Lớp:"));
    EXPECT_EQ(wb.text(s("C6")), s("10A1"));
    EXPECT_TRUE(wb.format(s("C6")).font.bold);
    EXPECT_EQ(wb.text(s("I7")), s("Cô Hoa"));
    EXPECT_TRUE(wb.rows.at(8).hidden);  // fourth text of row 8 empty
    EXPECT_TRUE(wb.rows.at(9).hidden);
    EXPECT_EQ(wb.text(s("A12")), s("STT"));  // caption row 12
    EXPECT_EQ(wb.text(s("B13")), s("Nguyễn Văn"));

    lookups.term = 1;
    const auto termed = exportAndRead(list.g, settings, dir.filePath(s("b.xlsx")));
    EXPECT_EQ(termed.text(s("A5")), grid::GetHocKyText(1, s("1010120101")).toUpper());
}

TEST(ExcelExport, WithoutHeadingAndNames)
{
    EXPECT_EQ(grid::ColumnLetter(1), s("A"));
    EXPECT_EQ(grid::ColumnLetter(26), s("Z"));
    EXPECT_EQ(grid::ColumnLetter(27), s("AA"));
    EXPECT_EQ(grid::ColumnLetter(52), s("AZ"));
    EXPECT_EQ(grid::ColumnLetter(702), s("ZZ"));
    EXPECT_EQ(grid::ColumnNumber(s("J")), 10);
    EXPECT_EQ(grid::excelFileProposal(QDateTime(QDate(2024, 9, 5), QTime(14, 3, 7))),
              s("Book_05.09.24_14.03.07.xlsx"));

    ClassList list;
    grid::ExcelExportSettings settings = defaults();
    settings.superiorBody.clear();
    settings.splitNames = false;
    QTemporaryDir dir;
    const QString bare = dir.filePath(s("bare.xlsx"));
    ASSERT_TRUE(grid::GridToExcel(list.g, bare, settings, false, false).ok());
    const auto sheet = xlsxtest::readWorkbook(bare);
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(sheet.rows.at(row).hidden) << row;
    EXPECT_TRUE(sheet.text(s("A1")).isEmpty());
    EXPECT_EQ(sheet.text(s("B8")), s("Nguyễn Văn An"));
    EXPECT_TRUE(sheet.text(s("C8")).isEmpty());
    EXPECT_FALSE(sheet.format(s("A8")).border);

    const auto headed = exportAndRead(list.g, settings, dir.filePath(s("headed.xlsx")));
    EXPECT_EQ(headed.text(s("A1")), s("TRƯỜNG THPT A"));
    EXPECT_TRUE(headed.text(s("A2")).isEmpty());
}

TEST(ExcelExport, ConvertsWithLibreOfficeWhereInstalled)
{
    const QString office = QStandardPaths::findExecutable(s("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed: the PDF conversion step is skipped";
    QTemporaryDir dir;
    ClassList list;
    const QString path = dir.filePath(s("a.xlsx"));
    ASSERT_TRUE(grid::GridToExcel(list.g, path, defaults()).ok());
    QProcess p;
    p.start(office, {s("--headless"), s("--convert-to"), s("pdf"), s("--outdir"), dir.path(), path});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_TRUE(QFile::exists(dir.filePath(s("a.pdf"))));
}

} // namespace

// The export's progress is passed on at most once in its pace, by the elapsed time, and its last step always: the
// progress neither falls silent nor is left short of its end.
TEST(ExcelExport, ProgressIsPacedAndAlwaysReachesItsEnd)
{
    struct Step
    {
        int done;
        qint64 atMs;
        bool told;
    };
    struct Case
    {
        const char *name;
        int total;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the first step goes", 10, {{1, 0, true}, {2, 10, false}, {3, 99, false}, {4, 100, true}}},
        {"the pace counts from the last told", 10, {{1, 0, true}, {2, 150, true}, {3, 200, false}, {4, 250, true}}},
        {"the last step goes however soon", 3, {{1, 0, true}, {2, 1, false}, {3, 2, true}}},
        {"a clock that stands still", 4, {{1, 5, true}, {2, 5, false}, {3, 5, false}, {4, 5, true}}},
        {"slow steps all go", 3, {{1, 0, true}, {2, 500, true}, {3, 1000, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qint64 now = 0;
        std::vector<int> told;
        const auto paced = grid::pacedProgress(
            [&told, &c](int done, int total) {
                EXPECT_EQ(total, c.total);
                told.push_back(done);
            },
            [&now] { return now; }, 100);
        std::vector<int> expected;
        for (const Step &step : c.steps) {
            now = step.atMs;
            paced(step.done, c.total);
            if (step.told)
                expected.push_back(step.done);
        }
        EXPECT_EQ(told, expected);
    }
}
