// The options dialog and the preview window, driven offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "grid/reportoptions.h"
#include "grid/ui/udeRptOption.h"
#include "reportlib/ui/pageview.h"
#include "reportlib/ui/udeRptPrev.h"
#include "tests/reportlib/gridbuilder.h"
#include "tests/support/testdb.h"

using grid::udeRptOption;

namespace {

// Looks through the whole widget tree for an object with this name that is also a T. The check is
// EXPECT because ASSERT cannot be used in a function that returns a value.
template<typename T>
T *child(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST(udeRptOption, NewListShowsDefaultsAndTheGridTitle)
{
    QTemporaryDir dir;
    udeRptOption form;
    form.set_tenBaocao(QStringLiteral("DANH SÁCH HỌC SINH"));
    // No file exists at this path, so the form shows a default record, and the empty title is
    // replaced by the grid title given just before.
    form.set_maBaocao(dir.filePath(QStringLiteral("DSHS.brt")));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tùy chọn báo cáo"));
    EXPECT_EQ(child<QLineEdit>(form, "txtTenBC")->text(), QStringLiteral("DANH SÁCH HỌC SINH"));
    EXPECT_EQ(child<QComboBox>(form, "cboGiay")->currentText(), QStringLiteral("A4 đứng"));
    EXPECT_TRUE(child<QCheckBox>(form, "chkNguoiLap")->isChecked());
    EXPECT_EQ(child<QLineEdit>(form, "txtNguoiLap1")->text(), QStringLiteral("Người lập"));
    EXPECT_EQ(child<QDoubleSpinBox>(form, "txtTrai")->value(), 10);
    EXPECT_EQ(child<QLineEdit>(form, "txtRowHight")->text(), QStringLiteral("5"));
    EXPECT_EQ(child<QLineEdit>(form, "txtTDeHight")->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QLineEdit>(form, "txtRowTen")->text(), QStringLiteral("700"));
    EXPECT_EQ(child<QLineEdit>(form, "txtTyle")->text(), QStringLiteral("7"));
    EXPECT_FALSE(child<QLineEdit>(form, "txtGhiChuText")->isEnabled());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("DSHS.brt"))));
}

TEST(udeRptOption, ConfirmWritesTheFileAndCloseDoesNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DSHS.brt"));
    grid::ReportLayoutOptions before;
    // No control edits Font_noidung, so this value can reach the saved file only if the form keeps
    // the loaded record and changes just the fields it has controls for.
    before.Font_noidung = grid::FontSpec {QStringLiteral("Arial"), 9, false, false, false};
    ASSERT_TRUE(grid::SaveLayoutFile(path, before, grid::LayoutWriter::Dialog).ok());
    {
        udeRptOption form;
        form.set_maBaocao(path);
        child<QLineEdit>(form, "txtTenBC")->clear();
        child<QCheckBox>(form, "chkNguoiLap")->setChecked(false);
        child<QCheckBox>(form, "chkGiamdoc")->setChecked(true);
        child<QLineEdit>(form, "txtSauBC")->setText(QStringLiteral("Ghi chú cuối"));
        // Index 0 stands for code "90", the default paper, and index 1 for "91", which is what the
        // file holds afterwards.
        child<QComboBox>(form, "cboGiay")->setCurrentIndex(1);
        child<QDoubleSpinBox>(form, "txtTren")->setValue(15);
        child<QCheckBox>(form, "chkBold0")->setChecked(false);
        EXPECT_TRUE(form.save());
    }
    grid::ReportLayoutOptions o = grid::LoadLayoutFile(path);
    EXPECT_EQ(o.Rep_tenBC, QString());
    EXPECT_FALSE(o.Rep_NguoiLap);
    EXPECT_EQ(o.Rep_NguoiLap1, QStringLiteral("Người lập"));  // the block's texts stay
    EXPECT_TRUE(o.Rep_Giamdoc);
    EXPECT_EQ(o.Rep_SauBC, QStringLiteral("Ghi chú cuối"));
    EXPECT_EQ(o.Giay_loai, QStringLiteral("91"));
    EXPECT_EQ(o.Giay_Tren, 15);
    EXPECT_FALSE(o.Font_tenBC.bold);
    EXPECT_EQ(o.Font_noidung, before.Font_noidung);  // no control: written as loaded
    // The print command reads the confirmed texts from the process-wide record.
    EXPECT_EQ(grid::currentLayoutOptions().Rep_SauBC, QStringLiteral("Ghi chú cuối"));

    // An empty title shows the grid's title again.
    udeRptOption again;
    again.set_tenBaocao(QStringLiteral("Tên lưới"));
    again.set_maBaocao(path);
    EXPECT_EQ(child<QLineEdit>(again, "txtTenBC")->text(), QStringLiteral("Tên lưới"));
    // cmdXong closes without saving, so this edit has to vanish and the file must still hold the
    // text from the earlier save.
    child<QLineEdit>(again, "txtSauBC")->setText(QStringLiteral("không lưu"));
    child<QPushButton>(again, "cmdXong")->click();
    EXPECT_EQ(grid::LoadLayoutFile(path).Rep_SauBC, QStringLiteral("Ghi chú cuối"));
}

TEST(udeRptOption, UnknownPaperAndFailedSaveKeepTheFormOpen)
{
    core::MessageRecorder messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.brt"));
    grid::ReportLayoutOptions odd;
    // The box has no entry for "85", so it is left with nothing selected. save then refuses
    // instead of writing some other code, and the file keeps "85".
    odd.Giay_loai = QStringLiteral("85");
    ASSERT_TRUE(grid::SaveLayoutFile(path, odd, grid::LayoutWriter::Dialog).ok());
    udeRptOption form;
    form.set_maBaocao(path);
    EXPECT_EQ(child<QComboBox>(form, "cboGiay")->currentIndex(), -1);
    EXPECT_FALSE(form.save());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Phải chọn loại giấy in"));
    EXPECT_EQ(grid::LoadLayoutFile(path).Giay_loai, QStringLiteral("85"));

    // A file that cannot be written is reported; nothing claims success.
    child<QComboBox>(form, "cboGiay")->setCurrentIndex(0);
    // This second form has its own path below folders that do not exist, so its save gets past the
    // paper check and fails at the write.
    udeRptOption blocked;
    blocked.set_maBaocao(dir.filePath(QStringLiteral("no/such/folder.brt")));
    EXPECT_FALSE(blocked.save());
    // One error came from the missing paper choice and one from the failed write, 1 + 1 = 2.
    EXPECT_EQ(messages.count(core::MessageStyle::Error), 2);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("folder.brt")));
    // The refused form is still usable: with index 0 now chosen, the same object saves.
    EXPECT_TRUE(form.save());
}

class udeRptOptionDb : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(udeRptOptionDb, NameWidthAndScaleArePerUserSettings)
{
    testing_support::TestDatabase tdb(GetParam());
    ASSERT_TRUE(tdb.ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.brt"));
    {
        udeRptOption form;
        // The database and user go in before the path, so the form can already look up that user's
        // settings when it loads.
        form.setDatabase(&tdb.db(), QStringLiteral("GV01"));
        form.set_maBaocao(path);
        child<QLineEdit>(form, "txtRowTen")->setText(QStringLiteral("900"));
        child<QLineEdit>(form, "txtTyle")->setText(QStringLiteral("8"));
        ASSERT_TRUE(form.save());
    }
    core::Config config(tdb.db(), QStringLiteral("GV01"));
    // valueOr({}) turns a failed lookup into an empty string, which then fails the comparison. The
    // scale is compared as a number so that it does not matter how 8 was written as text.
    EXPECT_EQ(config.GetConfig(QStringLiteral("OptionsTen"), {}, true).valueOr({}), QStringLiteral("900"));
    EXPECT_EQ(config.GetConfig(QStringLiteral("Optionstylein"), {}, true).valueOr({}).toDouble(), 8);
    udeRptOption other;
    other.setDatabase(&tdb.db(), QStringLiteral("GV02"));
    // This is the file GV01 just saved, yet the width shown is 700: it follows the user's
    // configuration, not the width stored in the file.
    other.set_maBaocao(path);
    EXPECT_EQ(child<QLineEdit>(other, "txtRowTen")->text(), QStringLiteral("700"));
}

INSTANTIATE_TEST_SUITE_P(Engines, udeRptOptionDb, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(udeRptPrev, ShowsPagesAndSavesPdf)
{
    using namespace reporttest;
    std::vector<QStringList> rows;
    for (int i = 1; i <= 120; ++i)
        rows.push_back({QString::number(i), QStringLiteral("Dòng %1").arg(i)});
    // The snapshot goes in by address and is declared before the report and the preview, so it
    // outlives both.
    const report::GridSnapshot grid = makeGrid({{QStringLiteral("STT"), QStringLiteral("TT"), 40},
                                                {QStringLiteral("TEN"), QStringLiteral("Tên"), 200}},
                                               rows);
    QTemporaryDir dir;
    report::clsReport cls;
    bool coSum = false;
    auto report = cls.GetTemplateReport(writeOptions(dir, nullptr), &grid, {}, coSum);
    // The count is taken now because the report is moved into the preview below and cannot be used
    // here afterwards.
    const int pages = report->pages().pageCount();
    ASSERT_GE(pages, 3);

    report::udeRptPrev preview;
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Xem trang in"));
    preview.resize(800, 600);
    preview.setReport(std::move(report));
    preview.show();
    EXPECT_EQ(preview.pageCount(), pages);
    preview.goToPage(pages);
    EXPECT_EQ(preview.currentPage(), pages);
    // A page past the end leaves the view on the last one.
    preview.goToPage(99);
    EXPECT_EQ(preview.currentPage(), pages);
    preview.goToPage(1);
    EXPECT_EQ(preview.currentPage(), 1);
    const qreal zoom = preview.zoomFactor();
    preview.zoomIn();
    EXPECT_GT(preview.zoomFactor(), zoom);

    const QString pdf = dir.filePath(QStringLiteral("xem.pdf"));
    ASSERT_TRUE(preview.saveAsPdf(pdf).ok());
    // The size is only a floor that rules out an empty or stub file; the exact length depends on
    // fonts and the PDF writer.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_FALSE(preview.saveAsPdf(dir.filePath(QStringLiteral("none/xem.pdf"))).ok());
}

// The pages by hand: the tools move between pages and the page box follows them; going through every page keeps
// the pictures of the last few pages painted only, not one per page.
TEST(udeRptPrev, ItsToolsGoThroughThePagesKeepingOnlyAFewPagesPainted)
{
    using namespace reporttest;
    std::vector<QStringList> rows;
    // With too few pages the limit on painted pages would never be reached; the ASSERT_GT after
    // show guards against that.
    for (int i = 1; i <= 600; ++i)
        rows.push_back({QString::number(i), QStringLiteral("Dòng %1").arg(i)});
    const report::GridSnapshot grid = makeGrid({{QStringLiteral("STT"), QStringLiteral("TT"), 40},
                                                {QStringLiteral("TEN"), QStringLiteral("Tên"), 200}},
                                               rows);
    QTemporaryDir dir;
    report::clsReport cls;
    bool coSum = false;
    report::udeRptPrev preview;
    preview.resize(800, 600);
    preview.setReport(cls.GetTemplateReport(writeOptions(dir, nullptr), &grid, {}, coSum));
    preview.show();
    const int pages = preview.pageCount();
    ASSERT_GT(pages, report::PageView::kKeptPages * 2);

    auto *tools = preview.findChild<QToolBar *>();
    auto *pageBox = preview.findChild<QSpinBox *>();
    ASSERT_TRUE(tools && pageBox);
    // Finds the action by its tip and clicks the button that stands for it, so the toolbar wiring
    // is tested and not just the action. It returns false when no tip matches, which the
    // ASSERT_TRUE around each call turns into a failure.
    const auto click = [tools](const char *tip) {
        for (QAction *action : tools->actions()) {
            if (action->toolTip() == QString::fromUtf8(tip)) {
                QTest::mouseClick(tools->widgetForAction(action), Qt::LeftButton);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(click("Trang cuối"));
    EXPECT_EQ(preview.currentPage(), pages);
    EXPECT_EQ(pageBox->value(), pages);
    ASSERT_TRUE(click("Trang đầu"));
    EXPECT_EQ(preview.currentPage(), 1);
    (void)preview.grab();
    for (int page = 2; page <= pages; ++page) {
        ASSERT_TRUE(click("Trang sau"));
        // Each step starts from the page before, so a wrong page ends the test rather than failing
        // on all later ones.
        ASSERT_EQ(preview.currentPage(), page);
        EXPECT_EQ(pageBox->value(), page);
        (void)preview.grab();  // painted as the screen would
        // keptPages must be above 0 as well, since a view that painted nothing would meet the
        // upper limit trivially.
        EXPECT_GT(preview.pageView()->keptPages(), 0);
        EXPECT_LE(preview.pageView()->keptPages(), report::PageView::kKeptPages);
    }
    ASSERT_TRUE(click("Trang trước"));
    EXPECT_EQ(preview.currentPage(), pages - 1);
}
