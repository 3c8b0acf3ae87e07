/*
 * Saves SheetModels to disk, loads them again and compares the two, for a snapshot format and a
 * text format. buildGrid makes the source and expectSameContent checks the loaded copy. A snapshot
 * holds one grid as UTF-16 records, while the text file is UTF-8 lines and takes several grids one
 * after another. The loaders differ on failure: a missing snapshot empties the target grid, a
 * broken text file leaves it as it was. Further tests cover refused texts, the row limit, failed
 * writes and proposed file names.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "core/clock.h"
#include "grid/customreport.h"
#include "grid/reportoptions.h"
#include "grid/sheetmodel.h"
#include "grid/snapshotfile.h"
#include "tests/support/filesizelimit.h"

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Three columns (the middle one hidden), three rows (the second hidden), keys, second texts and data values.
void buildGrid(grid::SheetModel &g)
{
    g.setHeaderHeight(30);
    g.AddColumn(QStringLiteral("STT"), QStringLiteral("STT"), grid::HeaderCentre, grid::AlignRight);
    g.AddColumn(QStringLiteral("MAHS"), u("Mã"), grid::HeaderCentre, grid::AlignLeft);
    g.AddColumn(QStringLiteral("HOTEN"), u("Họ và tên"), grid::HeaderCentre, grid::AlignLeft);
    g.setColumnVisible(2, false);
    const char *names[] = {"Nguyễn Văn An", "Trần Thị Bình", "Lê Cường"};
    for (int r = 1; r <= 3; ++r) {
        g.AddRow();
        g.setCellText(r, 1, QString::number(r));
        g.setCellText(r, 2, QStringLiteral("HS%1").arg(r));
        g.setCellKey(r, 2, QStringLiteral("K%1").arg(r));
        g.setCellText(r, 3, u(names[r - 1]));
        g.setCellExtraText(r, 3, u("ghi chú ") + QString::number(r));
        // Gives 100, -7 and 300, so a lost sign would show up in the comparison.
        g.setCellData(r, 3, r == 2 ? -7 : r * 100);
    }
    // Hidden parts are still saved: a loaded copy is expected to have all three rows and all three
    // columns.
    g.setRowVisible(2, false);
}

// Takes the source as a and the loaded copy as b. Visibility is checked against true and not
// against a, which may have hidden parts. The sizes are checked with ASSERT because the loops
// index b with the bounds of a. A failed ASSERT leaves only this helper, and the calling test goes
// on.
void expectSameContent(const grid::SheetModel &a, const grid::SheetModel &b)
{
    ASSERT_EQ(b.Columns(), a.Columns());
    ASSERT_EQ(b.Rows(), a.Rows());
    for (int c = 1; c <= a.Columns(); ++c) {
        EXPECT_EQ(b.ColumnKey(c), a.ColumnKey(c));
        EXPECT_EQ(b.ColumnHeader(c), a.ColumnHeader(c));
        EXPECT_EQ(b.ColumnAlign(c), a.ColumnAlign(c));
        EXPECT_EQ(b.ColumnValueAlign(c), a.ColumnValueAlign(c));
        // Hidden columns come back visible.
        EXPECT_TRUE(b.ColumnVisible(c));
    }
    for (int r = 1; r <= a.Rows(); ++r) {
        EXPECT_TRUE(b.RowVisible(r));
        for (int c = 1; c <= a.Columns(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " col " << c);
            EXPECT_EQ(b.CellKey(r, c), a.CellKey(r, c));
            EXPECT_EQ(b.CellText(r, c), a.CellText(r, c));
            EXPECT_EQ(b.CellExtraText(r, c), a.CellExtraText(r, c));
            EXPECT_EQ(b.CellData(r, c), a.CellData(r, c));
        }
    }
}

TEST(GridSnapshot, ColumnRecordStartsWithHeaderHeightAndTenBlanks)
{
    grid::SheetModel g;
    buildGrid(g);
    const QString text = grid::snapshotText(g);
    // The header height and the ten blanks stand directly before the first column key. Each item
    // is closed by a tab and "~~", the last one too, and "$$$" separates the lists. The hidden
    // MAHS column is included.
    EXPECT_TRUE(text.startsWith(QStringLiteral("30          STT\t~~MAHS\t~~HOTEN\t~~$$$STT\t~~")))
        << text.left(60).toStdString();
    // One column record and one record per row, each closed by "%%%".
    EXPECT_EQ(text.count(QStringLiteral("%%%")), 4);
    EXPECT_TRUE(text.endsWith(QStringLiteral("%%%")));
}

TEST(GridSnapshot, FileRoundTripRestoresEverythingVisible)
{
    QTemporaryDir dir;
    grid::SheetModel g;
    buildGrid(g);
    const QString path = dir.filePath(QStringLiteral("a.kiv"));
    ASSERT_TRUE(grid::SaveGridSnapshot(g, path).ok());

    // UTF-16LE without a byte-order mark.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The explicit length keeps the zero bytes, at which a plain C string would end. The literal
    // is in two pieces because "\00" would be read as one octal escape and swallow the digit 0.
    EXPECT_EQ(bytes.left(4), QByteArray("3\0" "0\0", 4));

    grid::SheetModel back;
    // Loading has to replace what the grid held; a leftover column or row would fail the size
    // checks in expectSameContent.
    back.AddColumn(QStringLiteral("OLD"), QStringLiteral("OLD"));
    back.AddRow();
    grid::LoadGridSnapshot(back, path);
    EXPECT_EQ(back.HeaderHeight(), 30);
    expectSameContent(g, back);
    // The width is not compared with the source; any positive value will do.
    EXPECT_GT(back.ColumnWidth(3), 0);
}

TEST(GridSnapshot, UnreadableFileLeavesAnEmptyGridAndEmptyGridRoundTrips)
{
    QTemporaryDir dir;
    grid::SheetModel g;
    buildGrid(g);
    // The target is a filled grid, so the zero counts show that loading cleared it even though
    // there was no file to read.
    grid::LoadGridSnapshot(g, dir.filePath(QStringLiteral("missing.kiv")));
    EXPECT_EQ(g.Columns(), 0);
    EXPECT_EQ(g.Rows(), 0);

    grid::SheetModel empty;
    const QString path = dir.filePath(QStringLiteral("empty.kiv"));
    ASSERT_TRUE(grid::SaveGridSnapshot(empty, path).ok());
    grid::SheetModel back;
    // Filled beforehand for the same reason: the zero counts must come from loading the empty
    // snapshot.
    buildGrid(back);
    grid::LoadGridSnapshot(back, path);
    EXPECT_EQ(back.Columns(), 0);
    EXPECT_EQ(back.Rows(), 0);
}

TEST(GridSnapshot, TextsThatWouldBreakTheFileAreRefused)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QString text;
        bool snapshotOk;
        bool textFileOk;
    };
    // The snapshot is built with "$$$" and "%%%", the text file with line breaks and "^^^", and
    // both with a tab followed by "~~". A text containing a separator would be split in the wrong
    // place on reading, so that format refuses to save it while the other may accept it. A tab and
    // a tilde that do not form the full separator pass in both.
    const Case cases[] = {
        {"item separator", QStringLiteral("a\t~~b"), false, false},
        {"list separator", QStringLiteral("a$$$b"), false, true},
        {"record separator", QStringLiteral("a%%%b"), false, true},
        {"line break", QStringLiteral("a\nb"), true, false},
        {"end mark", QStringLiteral("a^^^b"), true, false},
        {"tab and tilde apart", QStringLiteral("a\t~b~"), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid::SheetModel g;
        buildGrid(g);
        // The cell lies in the hidden column, so the check has to reach cells that are not shown.
        g.setCellExtraText(3, 2, c.text);
        const QString kiv = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".kiv"));
        const QString txt = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        const core::Status s = grid::SaveGridSnapshot(g, kiv);
        EXPECT_EQ(s.ok(), c.snapshotOk);
        // A refused save must leave no file behind. Case names serve as file names, so a file from
        // an earlier case cannot be mistaken for this one.
        EXPECT_EQ(QFile::exists(kiv), c.snapshotOk);
        if (!s.ok()) {
            EXPECT_EQ(s.error().code, grid::kErrorSnapshotSeparator);
        }
        const core::Status t = grid::SaveGridText(g, txt, core::now());
        EXPECT_EQ(t.ok(), c.textFileOk);
        EXPECT_EQ(QFile::exists(txt), c.textFileOk);
        // An accepted text must also come back unchanged, which shows that the reader does not
        // split it either.
        if (c.snapshotOk) {
            grid::SheetModel back;
            grid::LoadGridSnapshot(back, kiv);
            EXPECT_EQ(back.CellExtraText(3, 2), c.text);
        }
        if (c.textFileOk) {
            grid::SheetModel back;
            ASSERT_TRUE(grid::LoadGridText(back, txt).ok());
            EXPECT_EQ(back.CellExtraText(3, 2), c.text);
        }
    }
}

TEST(GridText, RoundTripAndTwoGridsInOneFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.txt"));
    grid::SheetModel first;
    buildGrid(first);
    grid::SheetModel second;
    second.AddColumn(QStringLiteral("X"), QStringLiteral("X"));
    second.AddRow();
    second.setCellText(1, 1, QStringLiteral("second"));
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    ASSERT_TRUE(grid::SaveGridText(first, path, when).ok());
    // Saving to the same path appends, which gives the two "^^^" marks counted below, one for each
    // grid.
    ASSERT_TRUE(grid::SaveGridText(second, path, when).ok());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    EXPECT_EQ(content.count(QStringLiteral("^^^\r\n")), 2);
    EXPECT_TRUE(content.startsWith(QStringLiteral("06/05/2024 07:08:09\r\n")));

    // Only the first grid of the file is loaded: three columns and three rows, with nothing of the
    // second grid mixed in.
    grid::SheetModel back;
    ASSERT_TRUE(grid::LoadGridText(back, path).ok());
    expectSameContent(first, back);
}

TEST(GridText, BrokenFilesGiveTheFormatMessageAndKeepTheGrid)
{
    QTemporaryDir dir;
    grid::SheetModel source;
    buildGrid(source);
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    ASSERT_TRUE(grid::SaveGridText(source, good, core::now()).ok());
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));

    struct Case
    {
        const char *name;
        QString content;
    };
    const Case cases[] = {
        {"empty", QString()},
        {"date line only", lines.at(0) + QStringLiteral("\r\n")},
        {"row cut short", lines.mid(0, 7).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content.toUtf8());
        out.close();
        grid::SheetModel g;
        // The format error must be found before the target is changed, so this column has to be
        // there still after the failed load. LoadGridSnapshot behaves differently and clears its
        // target.
        g.AddColumn(QStringLiteral("KEEP"), QStringLiteral("KEEP"));
        const core::Status s = grid::LoadGridText(g, path);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().message.startsWith(u("File không đúng định dạng Thời khóa biểu. ")));
        EXPECT_EQ(g.Columns(), 1);
        EXPECT_EQ(g.ColumnKey(1), QStringLiteral("KEEP"));
    }
    grid::SheetModel g;
    EXPECT_FALSE(grid::LoadGridText(g, dir.filePath(QStringLiteral("missing.txt"))).ok());
}

TEST(GridText, LoadsAtMostFiveThousandRows)
{
    QTemporaryDir dir;
    grid::SheetModel g;
    g.AddColumn(QStringLiteral("N"), QStringLiteral("N"));
    // Saves two rows more than the loader takes. Loading still succeeds, and row 5000 holding
    // "5000" shows that the surplus is cut from the end.
    for (int r = 1; r <= 5002; ++r) {
        g.AddRow();
        g.setCellText(r, 1, QString::number(r));
    }
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    ASSERT_TRUE(grid::SaveGridText(g, path, core::now()).ok());
    grid::SheetModel back;
    ASSERT_TRUE(grid::LoadGridText(back, path).ok());
    EXPECT_EQ(back.Rows(), 5000);
    EXPECT_EQ(back.CellText(5000, 1), QStringLiteral("5000"));
}

TEST(GridFiles, AFailedWriteLeavesTheOldFileAndSaysSo)
{
    grid::SheetModel g;
    buildGrid(g);
    // These rows and the 4000-character strings below push the output past the 1024 bytes allowed
    // during the write. AddRow returns the number of the new row, which setCellText uses at once.
    for (int r = 0; r < 200; ++r)
        g.setCellText(g.AddRow(), 3, u("Một dòng khá dài để tệp vượt quá giới hạn ghi"));
    grid::CustomReport report;
    report.tenbc = u("Báo cáo");
    report.description = QString(4000, u'x');
    // Gives the save functions one common shape, so a single loop puts them through the same
    // steps. The lambdas hold g and report by reference, so both must outlive the array.
    struct Writer
    {
        const char *name;
        std::function<bool(const QString &)> save;
    } writers[] = {
        {"SaveGridSnapshot", [&](const QString &path) { return grid::SaveGridSnapshot(g, path).ok(); }},
        {"SaveGridText",
         [&](const QString &path) { return grid::SaveGridText(g, path, core::now()).ok(); }},
        {"SaveCustomReport", [&](const QString &path) { return grid::SaveCustomReport(path, report).ok(); }},
        {"SaveLayout", [&](const QString &path) { return g.SaveLayout(path).ok(); }},
        {"SaveLayoutFile",
         [&](const QString &path) {
             grid::ReportLayoutOptions options;
             options.Rep_TruocBC = QString(4000, u'x');
             return grid::SaveLayoutFile(path, options, grid::LayoutWriter::Dialog).ok();
         }},
    };
    QTemporaryDir dir;
    const QByteArray old = "old content";
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const QString path = dir.filePath(QString::fromLatin1(w.name));
        {
            // The enclosing block closes the file before the writer starts, so the old content is
            // flushed and no handle stays open on it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        {
            // A disk that fills up during the write.
            testing_support::FileSizeLimit full(1024);
            EXPECT_FALSE(w.save(path));
        }
        // The size limit ended with the block above. The old bytes must be there in full, so a
        // writer may not truncate or overwrite the target before its new content is completely
        // written.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        // A folder that cannot exist: its parent is a file.
        EXPECT_FALSE(w.save(path + QStringLiteral("/x")));
    }
}

TEST(GridSnapshotNames, ProposedFileNames)
{
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    // The title loses its accents and blanks, and the colon becomes "_": "Danh sách: lớp 10A"
    // turns into "Danhsach_lop10A". Day, month, year and then the time follow with leading zeros,
    // so 2 January 2024 is 02012024.
    EXPECT_EQ(grid::snapshotFileName(u(" Danh sách: lớp 10A "), when),
              QStringLiteral("Grid_Danhsach_lop10A_02012024_030405.kiv"));
    EXPECT_EQ(grid::gridTextFileName(when), QStringLiteral("Grid02012024_030405.txt"));
    EXPECT_EQ(grid::RemoveBlanks(QStringLiteral("  a b  c ")), QStringLiteral("abc"));
}

} // namespace
