/*
 * Drives the statistics window and the options window of a grid through their models and handlers,
 * once per database engine, and checks what they count, save and do when the grid is deleted. A
 * statistics test fills a Sheet, gives the window its services and then the sheet, and ticks cells
 * of the chooser; the counts appear in the result model, one block per chosen column. The ticked
 * columns are also saved under the sheet's layout name, so a second window on the same database
 * starts from them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QPointer>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "grid/sheetstatsresult.h"
#include "grid/ui/SheetOption.h"
#include "grid/ui/Sheet_TK.h"
#include "tests/grid/sheetfixture.h"
#include "tests/support/testdb.h"

using namespace grid;
using namespace grid_testing;

namespace {

// A class list: name, sex, class, grade, place, fee, note; row keys are student codes.
void classList(Sheet &g)
{
    SheetModel &m = g.model();
    m.setLayoutName(s("dslop"));
    m.setCaption(s("Danh sách lớp"));
    addColumns(m, {"HOTEN", "GIOITINH", "LOP", "XEPLOAI", "NOISINH", "SOTIEN", "GHICHU"});
    // The checks lean on these values: six rows, with "Nam" twice and "Nữ" four times. Changing a
    // row changes the expected percentages and totals.
    const char *rows[][7] = {
        {"An", "Nam", "6A", "Giỏi", "Huế", "100", ""},     {"Bình", "Nữ", "6A", "Khá", "Huế", "200", ""},
        {"Cúc", "Nữ", "6B", "Giỏi", "Đà Nẵng", "100", ""}, {"Dũng", "Nam", "6B", "Yếu", "Huế", "300", ""},
        {"Hà", "Nữ", "6A", "Khá", "Vinh", "100", ""},      {"Lan", "Nữ", "6C", "Khá", "Huế", "200", ""},
    };
    int n = 0;
    for (const auto &row : rows) {
        const int r = m.AddRow(-1, QStringLiteral("01001010000%1").arg(++n));
        // Model columns count from 1, so field c of a row goes to column c + 1.
        for (int c = 0; c < 7; ++c)
            m.setCellText(r, c + 1, s(row[c]));
    }
}

// Stands in for a click on a chooser cell: the text is written first, so that ColumnChosen finds
// the new state in the model when it runs.
void tick(Sheet_TK &w, int row, int col, bool on)
{
    w.chooser().model().setCellText(row, col, on ? s("1") : QString());
    w.ColumnChosen(row, col);
}

// Saves a picture of the widget only when the environment names a folder; otherwise it returns
// before the widget is even shown. Pending events are run between show and grab so that layout and
// painting are done when the picture is taken.
void keep(QWidget &w, const char *name)
{
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
}

class GridToolsTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    // One recorder per test, so lastText cannot return a message left by an earlier test.
    core::MessageRecorder messages;
};

} // namespace

TEST_P(GridToolsTest, StatisticsBlocksSixthTickAndSavedLists)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    Sheet source;
    classList(source);
    Sheet_TK w;
    w.setServices(&t.db(), s("A010001"), nullptr);
    w.set_Customgrid(&source);
    EXPECT_EQ(w.fromRow().value(), 1);
    EXPECT_EQ(w.toRow().value(), 6);

    // "Cột Xếp loại" on an unchosen row counts nothing.
    tick(w, 4, 4, true);
    EXPECT_TRUE(sheetstats::BlockKey(w.result().model(), 0).isEmpty());

    // Chooser row n stands for sheet column n, and its column 3 is the tick that asks for a count.
    // Rows 1 to 5 therefore fill blocks 0 to 4, and GIOITINH, the second column, is found in block
    // 1.
    for (int row = 1; row <= 5; ++row)
        tick(w, row, 3, true);
    EXPECT_EQ(sheetstats::BlockKey(w.result().model(), 1), s("GIOITINH"));
    EXPECT_EQ(w.result().model().CellText(2, sheetstats::BlockColumn(1, 1)), s("Nam   "));
    // Two "Nam" in six rows give 2 / 6 = 33,33%.
    EXPECT_EQ(w.result().model().CellText(2, sheetstats::BlockColumn(1, 3)), s("33,33% "));
    EXPECT_EQ(w.sentence().text(), s("  Tổng số danh sách: 6; "));

    // The sixth tick is refused and the saved list holds the five that stay.
    tick(w, 6, 3, true);
    EXPECT_EQ(messages.lastText(), s("Thống kê tối đa 05 thông tin"));
    EXPECT_TRUE(w.chooser().model().CellText(6, 3).isEmpty());
    core::Config config(t.db(), s("A010001"));
    // The config key is the layout name "dslop" followed by "inthongke". Each saved column key
    // ends with a comma, the last one included.
    EXPECT_EQ(config.GetConfigShared(s("dslopinthongke"), QString()).value(), s("HOTEN,GIOITINH,LOP,XEPLOAI,NOISINH,"));
    EXPECT_EQ(sheetstats::BlockKey(w.result().model(), 0), s("HOTEN"));

    // Unticking frees the block; the next chosen column takes it.
    tick(w, 3, 3, false);
    EXPECT_TRUE(sheetstats::BlockKey(w.result().model(), 2).isEmpty());
    tick(w, 6, 3, true);
    EXPECT_EQ(sheetstats::BlockKey(w.result().model(), 2), s("SOTIEN"));

    // A new window ticks the saved columns (whole keys) and counts them again.
    Sheet_TK again;
    again.setServices(&t.db(), s("A010001"), nullptr);
    again.set_Customgrid(&source);
    // In the first window SOTIEN had taken the freed block 2. Here the five saved columns fill
    // blocks 0 to 4 from left to right, so it comes last.
    EXPECT_EQ(sheetstats::BlockKey(again.result().model(), 4), s("SOTIEN")); // filled in column order
    EXPECT_TRUE(again.chooser().model().CellText(3, 3).isEmpty());
}

// A long list's statistics hold the rows their blocks write, not a row per row of the list: a list's worth of
// empty rows cost the result's view a row each at every count.
TEST_P(GridToolsTest, StatisticsOfALongListHoldOnlyTheRowsTheirBlocksWrite)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    Sheet source;
    SheetModel &m = source.model();
    m.setLayoutName(s("dsdai"));
    addColumns(m, {"GIOITINH", "LOP"});
    // Odd rows are "Nam" and even rows "Nữ", 1500 of each; r % 4 gives four class names with 750
    // rows each.
    for (int r = 1; r <= 3000; ++r) {
        m.AddRow(-1, QStringLiteral("0100101%1").arg(r, 5, 10, QLatin1Char('0')));
        m.setCellText(r, 1, r % 2 ? s("Nam") : s("Nữ"));
        m.setCellText(r, 2, QStringLiteral("Lớp %1").arg(r % 4));
    }
    // Saved before the window exists, so block 0 is filled on opening without a tick.
    ASSERT_TRUE(core::Config(t.db(), QString()).SaveConfigShared(s("dsdaiinthongke"), s("GIOITINH,")).ok());
    Sheet_TK w;
    w.setServices(&t.db(), QString(), nullptr);
    w.set_Customgrid(&source);
    // A reference, not a copy: the checks after the second tick read the same model as it has
    // grown by then.
    const SheetModel &result = w.result().model();
    EXPECT_EQ(sheetstats::BlockKey(result, 0), s("GIOITINH"));
    EXPECT_EQ(result.Rows(), 3);   // the heading, "Nam" and "Nữ"
    EXPECT_EQ(result.CellText(3, sheetstats::BlockColumn(0, 2)), s("1 500"));

    // A second column of four values grows the result to its rows; the first block keeps its own.
    tick(w, 2, 3, true);
    // The heading plus the four class names make 5 rows. Block 0 still ends at row 3, so its cell
    // in row 4 is empty.
    EXPECT_EQ(result.Rows(), 5);
    EXPECT_EQ(result.CellText(5, sheetstats::BlockColumn(1, 2)), s("750"));
    EXPECT_EQ(result.CellText(3, sheetstats::BlockColumn(0, 1)), s("Nữ   "));
    EXPECT_TRUE(result.CellText(4, sheetstats::BlockColumn(0, 1)).isEmpty());
}

TEST_P(GridToolsTest, ToolWindowsCloseWhenTheirGridGoes)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    // On the heap so that the test can delete the grid while both windows are still open on it.
    auto *source = new Sheet;
    classList(*source);
    QPointer<Sheet_TK> stats = new Sheet_TK;
    QPointer<SheetOption> options = new SheetOption;
    stats->setAttribute(Qt::WA_DeleteOnClose);
    options->setAttribute(Qt::WA_DeleteOnClose);
    stats->setServices(&t.db(), s("A010001"), nullptr);
    stats->set_Customgrid(source);
    options->set_Customgrid(source);
    stats->show();
    options->show();
    delete source;
    // Closing a WA_DeleteOnClose window only posts its deletion. No event loop runs here, so the
    // deferred deletes are delivered by hand before the QPointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stats.isNull());
    EXPECT_TRUE(options.isNull());
}

TEST_P(GridToolsTest, Screenshots)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "pictures are kept once";
    Sheet source;
    classList(source);
    SheetOption options;
    options.set_Customgrid(&source);
    options.optionGrid().model().setCellText(3, 4, s("1"));
    options.optionGrid().model().setCellText(3, 5, s("Tăng dần"));
    options.optionGrid().model().setCellText(2, 6, s("n"));
    keep(options, "SheetOption.png");

    Sheet_TK w;
    w.setServices(&t.db(), s("A010001"), nullptr);
    w.set_Customgrid(&source);
    w.printChart().setChecked(true);
    tick(w, 4, 3, true);
    tick(w, 2, 3, true);
    keep(w, "Sheet_TK-bar.png");
    // Leaves XEPLOAI, chooser row 4, as the one counted column for the second picture.
    tick(w, 2, 3, false);
    w.chartType().setCurrentIndex(w.chartType().findData(14));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is raised by name.
    QMetaObject::invokeMethod(&w.chartType(), "activated", Q_ARG(int, w.chartType().currentIndex()));
    keep(w, "Sheet_TK-pie.png");
}

INSTANTIATE_TEST_SUITE_P(Engines, GridToolsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
