/*
 * Drives the Sheet widget through its own calls, simulated mouse and key input and its signals,
 * and checks that the view and the model behind it stay in step. Most tests start from a fixture
 * that fills five columns and three rows and waits until the window is exposed, because cell
 * rectangles and clicks need a laid-out widget. Sheet's calls count rows and columns from 1 while
 * the QTableView, its header and its model count from 0, so cell (2,3) here is index (1,2) there.
 * The program has its own main, which prepares the platform and the clock before the tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "core/clock.h"
#include "grid/ui/sheet.h"

using namespace grid;

namespace {

// Decoding as UTF-8 whatever the locale lets the Vietnamese literals compare equal to cell texts.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// An in-cell editor is open.
bool editing(QTableView *view)
{
    // Qt hides a closed editor and deletes it later, so a line edit that merely exists proves
    // nothing; it has to be visible.
    for (QLineEdit *editor : view->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return true;
    return false;
}

// A small register: number, code (unique), name, a list column, a check column.
class SheetUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The columns take 30 + 80 + 150 + 100 + 40 = 400 pixels, so they fit without scrolling
        // and a click can reach any of them.
        sheet.resize(600, 300);
        // The order of these calls fixes the numbers the tests use: 1 is "~tt", 2 "mahs", 3
        // "hoten", 4 "noisinh" and 5 "luu".
        sheet.AddColumn(
            s("~tt"), s("TT"), HeaderCentre, AlignCentre, -1, 30, true, QString(), SortNumeric, ReadOnlyText);
        sheet.AddColumn(
            s("mahs"), s("Mã HS"), HeaderCentre, AlignLeft, -1, 80, true, QString(), SortText, EditText, 12, true);
        sheet.AddColumn(s("hoten"), s("Họ tên"), HeaderCentre, AlignLeft, -1, 150);
        sheet.AddColumn(
            s("noisinh"), s("Nơi sinh"), HeaderCentre, AlignLeft, -1, 100, true, QString(), SortText, EditList);
        sheet.AddColumn(s("luu"), s("Lưu"), HeaderCentre, AlignCentre, -1, 40, true, QString(), SortText, EditCheck);
        {
            // Rows written while this scope lives count as loaded and not as edited, which is why
            // RowChanged(2) is false at the start of a test. The inner braces end the scope before
            // the sheet is shown.
            FillScope fill(sheet.model());
            const char *names[] = { "An", "Bình", "Chi" };
            for (int i = 0; i < 3; ++i) {
                // The rows get the keys A0101, A0102 and A0103; AddRow returns the new row's
                // number, counted from 1.
                const int r = sheet.AddRow(-1, QStringLiteral("A010%1").arg(i + 1));
                sheet.setCellText(r, 1, QString::number(r));
                // The code column repeats the row key, so typing "a0101" in another row collides
                // with row 1.
                sheet.setCellText(r, 2, sheet.RowKey(r));
                sheet.setCellText(r, 3, s(names[i]));
                sheet.setCellText(r, 5, s("0"));
            }
        }
        sheet.show();
        // A fatal failure in SetUp keeps the test body from running, so no test clicks on a window
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    }

    // GoogleTest builds a new fixture for each test, so handlers connected in one test are gone in
    // the next.
    Sheet sheet;
};

TEST_F(SheetUiTest, ForwardsTheModelApi)
{
    EXPECT_EQ(sheet.Rows(), 3);
    // The key was added as "hoten": columns are found by key without regard to case.
    EXPECT_EQ(sheet.CellText(2, s("HOTEN")), s("Bình"));
    EXPECT_FALSE(sheet.RowChanged(2));
    // Reading through a const reference makes sure that lookups need no writable sheet.
    const Sheet &constSheet = sheet;
    EXPECT_EQ(constSheet.ColumnKey(4), s("noisinh"));
    EXPECT_EQ(sheet.view()->model()->rowCount(), 3);
}

TEST_F(SheetUiTest, UserEditRaisesTheEventsInOrder)
{
    QStringList events;
    // The handler gets the text by reference and may rewrite it: what it leaves is what gets
    // stored and passed on to AfterEditText, so "  Bình An " arrives there trimmed.
    QObject::connect(&sheet, &Sheet::ValidateText, &sheet, [&](int, int, QString &text, bool &) {
        events << s("validate");
        text = text.trimmed();
    });
    QObject::connect(
        &sheet, &Sheet::AfterEditText, &sheet, [&](int, int, const QString &text) { events << s("text:") + text; });
    QObject::connect(&sheet, &Sheet::AfterEdit, &sheet,
        [&](int row, int col) { events << QStringLiteral("after:%1,%2").arg(row).arg(col); });
    EXPECT_TRUE(sheet.commitEdit(2, 3, s("  Bình An ")));
    EXPECT_EQ(events, (QStringList { s("validate"), s("text:Bình An"), s("after:2,3") }));
    EXPECT_TRUE(sheet.RowChanged(2));

    // The same text again is no edit.
    events.clear();
    // An unchanged text still goes through ValidateText and still reports success, but neither
    // AfterEditText nor AfterEdit follows and the cell is not written.
    EXPECT_TRUE(sheet.commitEdit(2, 3, s("Bình An")));
    EXPECT_EQ(events, QStringList { s("validate") });

    // A duplicate code is refused and reported, without AfterEdit.
    events.clear();
    QSignalSpy duplicates(&sheet, &Sheet::DuplicateValue);
    // Row 1 holds "A0101", so the comparison for duplicates ignores case. It comes after
    // ValidateText, as the recorded event shows.
    EXPECT_FALSE(sheet.commitEdit(3, 2, s("a0101")));
    EXPECT_EQ(duplicates.count(), 1);
    EXPECT_EQ(events, QStringList { s("validate") });

    // ValidateText may cancel.
    QObject::connect(
        &sheet, &Sheet::ValidateText, &sheet, [](int, int col, QString &, bool &cancel) { cancel = col == 3; });
    // Both ValidateText handlers are connected now. Qt calls them in the order of connection, so
    // the later one has the last word on the cancel flag.
    EXPECT_FALSE(sheet.commitEdit(1, 3, s("X")));
    EXPECT_EQ(sheet.CellText(1, 3), s("An"));
}

TEST_F(SheetUiTest, EditCellOpensTheEditorOrAsksTheWindow)
{
    QTableView *view = sheet.view();
    sheet.EditCell(1, 3);
    EXPECT_TRUE(editing(view));
    QLineEdit *editor = nullptr;
    // The view may own other line edits that are hidden, so the visible one is taken.
    for (QLineEdit *line : view->findChildren<QLineEdit *>())
        if (line->isVisible())
            editor = line;
    // This has to be fatal, since the next lines dereference the pointer.
    ASSERT_NE(editor, nullptr);
    editor->setText(s("An Nhiên"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_EQ(sheet.CellText(1, 3), s("An Nhiên"));
    // Opening the editor through EditCell also moves the cursor to the edited cell.
    EXPECT_EQ(sheet.Row(), 1);
    EXPECT_EQ(sheet.Col(), 3);

    // BeforeEdit can refuse: the code of a saved student may not be typed over.
    QObject::connect(&sheet, &Sheet::BeforeEdit, &sheet,
        [&](int row, int col, bool &cancel, const QString &) { cancel = col == 2 && !sheet.RowKey(row).isEmpty(); });
    // Row 2 has the key A0102 and column 2 is the code, so the handler sets cancel and no editor
    // appears.
    sheet.EditCell(2, 2);
    EXPECT_FALSE(editing(view));

    // A list column never opens an inline editor: the window gets EditorRequest with the cell's place.
    QSignalSpy requests(&sheet, &Sheet::EditorRequest);
    sheet.EditCell(3, 4);
    EXPECT_FALSE(editing(view));
    // Fatal, because the checks below read the first recorded signal and at(0) needs one to exist.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toInt(), 3);
    EXPECT_EQ(requests.at(0).at(1).toInt(), 4);
    // The third and fourth arguments are the cell's left and top in pixels, relative to the sheet
    // and not to the view's viewport.
    const QRect cell = sheet.CellRect(3, 4);
    EXPECT_EQ(requests.at(0).at(2).toInt(), cell.x());
    EXPECT_EQ(requests.at(0).at(3).toInt(), cell.y());
}

TEST_F(SheetUiTest, AKeyThatOpensTheWindowsOwnEditorIsThatEditorsAlone)
{
    // The window answers a list cell with a box of its own over the cell, which takes the focus.
    QLineEdit own(sheet.view()->viewport());
    // The box is a local object with the viewport as its parent. It is destroyed at the end of the
    // test, before the fixture's sheet, and takes itself off the parent's list, so it is not
    // deleted twice.
    own.hide();
    QObject::connect(&sheet, &Sheet::EditorRequest, &sheet, [&](int, int, int x, int y) {
        // The signal gives sheet coordinates, but the box is a child of the viewport; without the
        // mapping it would be off by the headers.
        own.move(sheet.view()->viewport()->mapFrom(&sheet, QPoint(x, y)));
        own.show();
        own.setFocus();
    });
    sheet.setCellText(2, 4, s("Bến Tre")); // what the view's own search by typed letter would move to
    sheet.activateWindow();
    // Keyboard focus can be given only within an active window, so the test waits for that before
    // it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QWidget *port = sheet.view()->viewport();
    // The click makes (1,4) the current cell. It may also bring up the box, so the box is hidden
    // and the focus handed back to the view before the key is tried.
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, port->mapFrom(&sheet, sheet.CellRect(1, 4).center()));
    own.hide();
    sheet.view()->setFocus();
    ASSERT_EQ(sheet.Row(), 1);
    ASSERT_EQ(sheet.Col(), 4);

    // Key_B without Shift gives a small "b". It must reach the box once, and the cursor must stay
    // on row 1 although row 2 begins with that letter.
    QTest::keyClick(sheet.view(), Qt::Key_B);
    EXPECT_TRUE(own.isVisible());
    EXPECT_EQ(own.text(), s("b"));
    EXPECT_EQ(sheet.Row(), 1);
    EXPECT_EQ(sheet.Col(), 4);
}

TEST_F(SheetUiTest, CheckCellsTickOnClick)
{
    QSignalSpy after(&sheet, &Sheet::AfterEdit);
    const QRect cell = sheet.CellRect(2, 5);
    ASSERT_TRUE(cell.isValid());
    QWidget *viewport = sheet.view()->viewport();
    // CellRect is relative to the sheet while mouse events go to the viewport, so the point is
    // mapped first.
    const QPoint at = viewport->mapFrom(&sheet, cell.center());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(sheet.CellText(2, 5), s("1"));
    EXPECT_EQ(after.count(), 1);
    // With editing off the same click must leave "1" standing; a tick would have turned it back to
    // "0".
    sheet.setEditable(false);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(sheet.CellText(2, 5), s("1"));
}

TEST_F(SheetUiTest, BeforeCellChangeKeepsTheCursor)
{
    // The cursor is placed at (1,3) before the handler is connected and the spy is made, so these
    // moves are neither refused nor counted.
    sheet.setRow(1);
    sheet.setCol(3);
    QObject::connect(
        &sheet, &Sheet::BeforeCellChange, &sheet, [](int, int col, int, int, bool &cancel) { cancel = col == 2; });
    QSignalSpy enter(&sheet, &Sheet::CellEnter);
    // The handler looks at the column being entered. A refused move leaves the cursor where it was
    // and raises no CellEnter.
    sheet.setCol(2);
    EXPECT_EQ(sheet.Col(), 3);
    EXPECT_EQ(enter.count(), 0);
    // The column stays 3 in this move, so the handler lets it pass and CellEnter is raised once.
    sheet.setRow(3);
    EXPECT_EQ(sheet.Row(), 3);
    EXPECT_EQ(enter.count(), 1);
}

TEST_F(SheetUiTest, HeaderClickAndCellRectangles)
{
    QSignalSpy headers(&sheet, &Sheet::HeaderClick);
    QHeaderView *header = sheet.view()->horizontalHeader();
    // Section 2 of the header is column 3 of the sheet, the number HeaderClick must report. The
    // click lands five pixels inside the section's left edge.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    ASSERT_EQ(headers.count(), 1);
    EXPECT_EQ(headers.at(0).at(0).toInt(), 3);

    const QRect px = sheet.CellRect(2, 3);
    // The same rectangle in twips, each side multiplied by the factor for its direction and
    // rounded: at 15 twips to the pixel, 149 pixels become 2235.
    const QRect twips = sheet.GetCellRect(2, 3);
    EXPECT_NEAR(px.width(), 150, 1); // the grid line takes the last pixel
    EXPECT_EQ(twips.width(), qRound(px.width() * sheet.twipsPerPixelX()));
    EXPECT_EQ(twips.top(), qRound(px.top() * sheet.twipsPerPixelY()));
    // There is no row 9; a cell without a place gives a null rectangle, and so does a hidden
    // column below.
    EXPECT_TRUE(sheet.GetCellRect(9, 3).isNull());
    sheet.setColumnVisible(3, false);
    EXPECT_TRUE(sheet.CellRect(2, 3).isNull());
    EXPECT_TRUE(sheet.view()->isColumnHidden(2));
}

TEST_F(SheetUiTest, HiddenAndFoldedRowsLeaveTheView)
{
    QAbstractItemModel *shown = sheet.view()->model();
    sheet.setCellLevel(2, 1, LevelDetail);
    sheet.setCellLevel(3, 1, LevelDetail);
    // Rows 2 and 3 are details under row 1, so folding it leaves one row in the view.
    sheet.setRowFolded(1, true);
    EXPECT_EQ(shown->rowCount(), 1);
    EXPECT_TRUE(sheet.CellRect(2, 3).isNull());
    sheet.setRowFolded(1, false);
    // The view now shows rows 1 and 3, so row 3 stands at view index 1. Reading that index
    // directly as a row number would report row 2.
    sheet.setRowVisible(2, false);
    EXPECT_EQ(shown->rowCount(), 2);
    // Indexes of the view still name the model's rows.
    sheet.setRow(3);
    EXPECT_EQ(sheet.Row(), 3);
}

TEST_F(SheetUiTest, LooksFollowTheModel)
{
    sheet.setColumnWidth(3, 222);
    EXPECT_EQ(sheet.view()->columnWidth(2), 222);
    sheet.setHeaderHeight(65);
    EXPECT_EQ(sheet.view()->horizontalHeader()->height(), 65);
    sheet.setDefaultRowHeight(30);
    sheet.setRowHeight(2, 45);
    EXPECT_EQ(sheet.view()->rowHeight(0), 30);
    EXPECT_EQ(sheet.view()->rowHeight(1), 45);
    // A reload keeps the looks.
    {
        // Clearing and refilling replaces the rows, but the column width set above has to outlast
        // it.
        FillScope fill(sheet.model());
        sheet.Clear();
        for (int i = 0; i < 5; ++i)
            sheet.AddRow();
    }
    EXPECT_EQ(sheet.view()->columnWidth(2), 222);
    EXPECT_EQ(sheet.view()->model()->rowCount(), 5);
    // The user's resizing goes back into the model.
    sheet.view()->horizontalHeader()->resizeSection(1, 99);
    EXPECT_EQ(sheet.ColumnWidth(2), 99);
    // Moving a column changes its visual place alone: column 5 is still logical section 4, now
    // shown first.
    sheet.setColumnPosition(5, 1);
    EXPECT_EQ(sheet.view()->horizontalHeader()->visualIndex(4), 0);
    // Freezing and releasing must also go through when the columns are out of their original
    // order.
    sheet.setFrozenColumns(1);
    sheet.setFrozenColumns(0);
}

TEST_F(SheetUiTest, CopyToClipboardHonoursEnableCopy)
{
    // A known text beforehand tells a refused copy from one that emptied the clipboard.
    QGuiApplication::clipboard()->setText(s("before"));
    sheet.setEnableCopy(false);
    sheet.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s("before"));
    sheet.setEnableCopy(true);
    sheet.CopyToClipboard();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(s("TT\tMã HS\tHọ tên")));
}

TEST_F(SheetUiTest, AHeaderClickDoesNotNarrowTheCopyToItsColumn)
{
    sheet.show();
    QHeaderView *header = sheet.view()->horizontalHeader();
    // The middle of the section keeps the click away from the edges, where a header takes it for
    // resizing.
    const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    sheet.CopyToClipboard();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(s("TT\tMã HS\tHọ tên")))
        << QGuiApplication::clipboard()->text().toStdString();
    // Cells chosen by hand still copy alone.
    sheet.view()->selectionModel()->clearSelection();
    // Two cells of one column are chosen after whatever the header click selected was cleared.
    sheet.setCellSelected(1, 2, true);
    sheet.setCellSelected(2, 2, true);
    sheet.CopyToClipboard();
    // A copy of the whole grid, with its header line and three rows, would hold more than two line
    // breaks.
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')), 2);
}

TEST_F(SheetUiTest, SelectionIsSharedWithTheModel)
{
    sheet.setCellSelected(2, 3, true);
    // Index (1,2) of the view is cell (2,3) of the sheet; clearing the view's selection must reach
    // the sheet as well.
    EXPECT_TRUE(sheet.view()->selectionModel()->isSelected(sheet.view()->model()->index(1, 2)));
    sheet.view()->selectionModel()->clearSelection();
    EXPECT_FALSE(sheet.CellSelected(2, 3));
}

// Every look at once: two header rows with merges, a caption, levels with a folded group, row check boxes,
// check cells, a sub-text, a total row and a frozen first column scrolled past. The picture goes to the
// artifacts folder when the test script gives one.
TEST(SheetPicture, AllLooksTogether)
{
    Sheet sheet;
    sheet.resize(700, 330);
    sheet.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    sheet.setCaption(QStringLiteral("Lớp: 10A1"));
    sheet.setHeaderRows(2);
    sheet.setHeaderHeight(50);
    sheet.AddColumn(QStringLiteral("tt"), QStringLiteral("TT"), HeaderCentre, AlignCentre, -1, 60);
    sheet.AddColumn(QStringLiteral("ten"), QStringLiteral("Họ tên"), HeaderCentre, AlignLeft, -1, 150);
    sheet.AddColumn(QStringLiteral("t1"), QStringLiteral("Tháng 1"), HeaderCentre, AlignRight, -1, 90, true,
        QStringLiteral("### ### ###"), SortNumeric, EditNumber);
    sheet.AddColumn(QStringLiteral("t2"), QStringLiteral("Tháng 2"), HeaderCentre, AlignRight, -1, 90, true,
        QStringLiteral("### ### ###"), SortNumeric, EditNumber);
    sheet.AddColumn(QStringLiteral("luu"), QStringLiteral("Lưu"), HeaderVertical, AlignCentre, -1, 40, true, QString(),
        SortText, EditCheck);
    sheet.setHeaderText(1, 3, QStringLiteral("Học kỳ I"));
    // The arguments are row, column, row span and column span: one caption lies over columns 3 and
    // 4, while columns 1, 2 and 5 get a single caption two rows high.
    sheet.MergeHeader(1, 3, 1, 2);
    sheet.MergeHeader(1, 1, 2, 1);
    sheet.MergeHeader(1, 2, 2, 1);
    sheet.MergeHeader(1, 5, 2, 1);
    sheet.setRowCheckBoxes(true);
    const char *names[] = { "Nhóm A", "Nguyễn Văn An", "Trần Thị Bình", "Nhóm B", "Lê Chi", "Tổng cộng" };
    // Level 0 marks a group row and 16 its details: rows 2 and 3 belong to row 1, row 5 belongs to
    // row 4, and row 6 is the total.
    const int levels[] = { 0, 16, 16, 0, 16, 0 };
    for (int i = 0; i < 6; ++i) {
        const int r = sheet.AddRow();
        sheet.setCellLevel(r, 1, levels[i]);
        sheet.setCellText(r, 2, QString::fromUtf8(names[i]));
        sheet.setCellText(r, 3, QString::number((i + 1) * 1234567));
        sheet.setCellText(r, 4, QString::number(i * 500000));
        sheet.setCellText(r, 5, i % 2 ? QStringLiteral("1") : QStringLiteral("0"));
        // The total is also at level 0, so i < 5 keeps it from being coloured like a group.
        if (levels[i] == 0 && i < 5)
            sheet.setRowBackColor(r, 12640511);
    }
    sheet.setCellSubText(2, 2, QStringLiteral("ghi chú"));
    sheet.setRowHeight(2, 36);
    sheet.setSummary(true);
    sheet.setRowFolded(4, true);
    sheet.setFrozenColumns(1);
    // The columns add up to 430 pixels and no longer fit, which gives the scroll bar below a range
    // to move in.
    sheet.resize(330, 250);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    sheet.view()->horizontalScrollBar()->setValue(120);

    EXPECT_EQ(sheet.view()->model()->rowCount(), 5); // "Lê Chi" is folded away
    EXPECT_EQ(sheet.HeaderText(1, 1), QStringLiteral("TT"));
    // The sheet's own model still counts the folded row, so index 5 is the total row. It offers no
    // check box although the other rows have them switched on.
    EXPECT_FALSE(sheet.model().data(sheet.model().index(5, 0), Qt::CheckStateRole).isValid());
    // One table is the main view, the other shows the frozen column.
    EXPECT_EQ(sheet.findChildren<QTableView *>().size(), 2);
    const QPixmap picture = sheet.grab();
    EXPECT_FALSE(picture.isNull());
    if (qEnvironmentVariableIsSet("TAMIVO_ARTIFACTS"))
        picture.save(qEnvironmentVariable("TAMIVO_ARTIFACTS") + QStringLiteral("/grid_sheet.png"));
}

} // namespace

int main(int argc, char **argv)
{
    // Test discovery runs the program without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform name while the application object is built, so the variable has to be
    // set before this line. A value that is already there is kept.
    QApplication app(argc, argv);
    // A test reads one day however long it runs: the clock stands at the moment the tests started.
    core::setClock(core::now(), core::ClockMode::Stands);
    ::testing::InitGoogleTest(&argc, argv);
    // The application object outlives the tests, as widgets may exist only while it does.
    return RUN_ALL_TESTS();
}

// A column fitted over a long list shows its widest text whole in the screen's font, wherever the text stands and
// though longer texts of narrower letters surround it.
TEST_F(SheetUiTest, FittedColumnShowsTheWidestTextWhole)
{
    // Twelve wide characters against nineteen narrow ones in the filler: a fit by character count
    // would choose the wrong text.
    const QString widest = QStringLiteral("MMMMWWWW ĐỨC");
    {
        FillScope fill(sheet.model());
        sheet.Clear();
        for (int r = 1; r <= 5000; ++r) {
            const int row = sheet.AddRow();
            // One row in 5000 holds the wide text, far from both ends, so measuring just the first
            // or last rows would miss it.
            sheet.setCellText(row, 3, r == 2718 ? widest : QStringLiteral("lili tiịi lili tiịi"));
        }
    }
    sheet.AutoFitColumn(3);
    const QFontMetrics metrics(sheet.view()->font());
    // The test means something only if the font in use really draws the shorter text wider, so
    // that is established first.
    ASSERT_GT(metrics.horizontalAdvance(widest), metrics.horizontalAdvance(QStringLiteral("lili tiịi lili tiịi")));
    EXPECT_GE(sheet.view()->columnWidth(2), metrics.horizontalAdvance(widest));
    // The upper bound allows fewer than 20 pixels of padding, so a column that is simply made very
    // wide does not pass.
    EXPECT_LT(sheet.view()->columnWidth(2), metrics.horizontalAdvance(widest) + 20);
}

// Rows of the default height take the view's one default size; a row given a height of its own has it, and has the
// default again once its own height is taken back, also after a reload.
TEST_F(SheetUiTest, RowHeightsFollowTheModelThroughReloads)
{
    sheet.setDefaultRowHeight(28);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(sheet.view()->rowHeight(r), 28);
    sheet.setRowHeight(2, 44);
    EXPECT_EQ(sheet.view()->rowHeight(1), 44);
    // A height of -1 takes the row's own height back.
    sheet.setRowHeight(2, -1);
    EXPECT_EQ(sheet.view()->rowHeight(1), 28);
    // This height belongs to a row about to be cleared. The new row 3 must not inherit it and
    // shows 28 like its neighbours.
    sheet.setRowHeight(3, 50);
    {
        FillScope fill(sheet.model());
        sheet.Clear();
        for (int i = 0; i < 4; ++i)
            sheet.AddRow();
    }
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(sheet.view()->rowHeight(r), 28) << r;
}
