// The basket pane of the main window: the basket grid, its commands, the quick search, the side panels and
// the about box.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBox>

#include <gtest/gtest.h>

#include "core/inifile.h"
#include "core/colors.h"
#include "grid/ui/sheet.h"
#include "shell/commandregistry.h"
#include "shell/ui/about.h"
#include "shell/ui/basketpane.h"
#include "shell/ui/rightpane.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;
namespace school = testing_support::school;

namespace {

// Decodes the literal as UTF-8, so that accented Vietnamese text compares as whole characters;
// read as Latin-1, one accented letter would become two or three.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class BasketWindow : public ::testing::TestWithParam<core::Engine>
{
protected:
    // Prepares the environment but leaves the window out, so a test can still write settings or
    // data before calling build(). A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        m_env = std::make_unique<ShellEnv>(GetParam());
        ASSERT_TRUE(m_env->ok());
    }

    // Has to come first in a test, as pane(), grid() and basket() all go through main. The right
    // pane is hidden on purpose: a later check that it is visible then shows that a command
    // brought it up.
    void build()
    {
        main = std::make_unique<shell::udeMain>(m_env->context());
        main->setAttribute(Qt::WA_DontShowOnScreen);
        main->rightPane()->hide();
    }

    // Runs a menu command the short way, with nothing but the key filled in; the other fields of
    // the context keep their defaults.
    core::Status clip(const char *key)
    {
        shell::CommandContext context;
        context.key = QString::fromLatin1(key);
        return main->DoClipMenu(context);
    }

    shell::BasketPane &pane() { return main->basketPane(); }
    grid::Sheet &grid() { return pane().grid(); }
    // Sheet rows count from 1, hence the loop bounds. The keys come in display order, which may
    // differ from the order of basket() after a sort.
    QStringList rowKeys()
    {
        QStringList keys;
        for (int r = 1; r <= grid().Rows(); ++r)
            keys << grid().RowKey(r);
        return keys;
    }
    // Reads the stored codes, not the grid. The two can differ: a code added without a refresh, or
    // one that no student has, is here without having a row.
    QStringList basket() { return main->baskets().students.codes(); }
    // Saves a picture when TAMIVO_ARTIFACTS names a folder, and for the Sqlite engine alone, since
    // the runs on other engines would write to the same file names. Pending events are processed
    // first so that layout changes are in the picture.
    void shoot(QWidget &widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        if (folder.isEmpty() || GetParam() != core::Engine::Sqlite)
            return;
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name));
    }

    // Declared before main so that it is destroyed after it: the window works on the context this
    // environment hands out.
    std::unique_ptr<ShellEnv> m_env;
    std::unique_ptr<shell::udeMain> main;
};

TEST_P(BasketWindow, AddingWithRefreshRebuildsTheGridAndShowsThePane)
{
    build();
    const QString anh = school::studentAnh;
    pane().AddClipHS(school::studentArchived, false);
    EXPECT_EQ(grid().Rows(), 0);   // no refresh: the grid waits for the next rebuild
    EXPECT_TRUE(main->rightPane()->isHidden());

    pane().AddClipHS(anh, true);
    EXPECT_FALSE(main->rightPane()->isHidden());
    EXPECT_EQ(rowKeys(), (QStringList {school::studentArchived, anh}));
    EXPECT_EQ(grid().RowBackColor(1), core::colors::Yellow); // archived
    EXPECT_EQ(grid().CellText(2, QStringLiteral("a2")), u("Nguyễn Thị Ánh"));
    EXPECT_EQ(grid().CellText(2, QStringLiteral("a1")), u("CNTT K24A"));
    EXPECT_EQ(grid().CellText(2, QStringLiteral("a3")), u("24001"));
    EXPECT_EQ(grid().CellText(2, QStringLiteral("a4")), anh);

    // A code already there: the basket is unchanged, yet the grid is rebuilt and the pane shown.
    main->rightPane()->hide();
    // The name is changed behind the window's back, directly in the table, so the new text can
    // reach the grid only if the rebuild reads the database again.
    m_env->db().exec(u("UPDATE udeHosoSV SET HoTen = 'Nguyễn Thị Ánh Mới' WHERE MaHS = :m"), {{u(":m"), anh}}).value();
    pane().AddClipHS(anh, true);
    EXPECT_EQ(basket(), (QStringList {school::studentArchived, anh}));
    EXPECT_EQ(grid().CellText(2, QStringLiteral("a2")), u("Nguyễn Thị Ánh Mới"));
    EXPECT_FALSE(main->rightPane()->isHidden());
}

TEST_P(BasketWindow, MissingCodesAreReportedAtEachRebuildAndKept)
{
    build();
    const QString ghost = u("1010124A1199");
    pane().AddClipHS(ghost, false);
    pane().AddClipHS(school::studentAnh, true);
    EXPECT_EQ(m_env->messages().lastText(), u("Không có mã học sinh: ") + ghost);
    EXPECT_EQ(rowKeys(), (QStringList {school::studentAnh}));
    EXPECT_EQ(basket(), (QStringList {ghost, school::studentAnh}));
    // Cleared so that the count below covers the second rebuild alone: one unknown code gives one
    // message again, because the code was kept in the basket.
    m_env->messages().clear();
    ASSERT_TRUE(clip("clip_dsclip").ok());
    EXPECT_EQ(m_env->messages().shown().size(), 1);
}

TEST_P(BasketWindow, DeleteSortAndToggleCommands)
{
    build();
    const QString running = school::classRunning;
    for (const QString &code : QStringList {school::studentArchived, running + u("02"), school::studentAnh, running + u("04")})
        pane().AddClipHS(code, false);
    // Four codes were added without a refresh, so this one call builds all four rows, still in the
    // order of adding.
    pane().LoadClip();

    // clip_sx: by the Vietnamese sort key of the names (Nguyễn < Phạm < Trần < Võ).
    ASSERT_TRUE(clip("clip_sx").ok());
    // The rows added as 1 to 4 now stand in the order 3, 4, 2, 1.
    EXPECT_EQ(rowKeys(), (QStringList {school::studentAnh, running + u("04"), running + u("02"), school::studentArchived}));
    EXPECT_EQ(grid().CellText(4, QStringLiteral("a")), u("4"));   // numbered anew

    // clip_del removes the ticked rows; a command without its own meaning does nothing.
    grid().setRowChecked(1, true);
    grid().setRowChecked(3, true);
    ASSERT_TRUE(clip("clip_del").ok());
    EXPECT_EQ(basket(), (QStringList {school::studentArchived, running + u("04")}));
    ASSERT_TRUE(clip("clip_in").ok());
    ASSERT_TRUE(clip("ql_sv").ok());
    EXPECT_EQ(basket().size(), 2);

    // "clip" toggles the pane and rebuilds when it appears.
    main->rightPane()->hide();
    // Added straight to the basket, past the pane, so three rows instead of two can come only from
    // the rebuild that "clip" makes on showing the pane.
    main->baskets().students.add(school::studentAnh);
    ASSERT_TRUE(clip("clip").ok());
    EXPECT_FALSE(main->rightPane()->isHidden());
    EXPECT_EQ(grid().Rows(), 3);
    ASSERT_TRUE(clip("clip_dong").ok());
    EXPECT_TRUE(main->rightPane()->isHidden());

    // The pane is hidden at this point; the command still has to empty both the basket and the
    // grid.
    ASSERT_TRUE(clip("clip_delall").ok());
    EXPECT_TRUE(basket().isEmpty());
    EXPECT_EQ(grid().Rows(), 0);
}

TEST_P(BasketWindow, SortLeavesAGridWithoutNamesAlone)
{
    build();
    ASSERT_TRUE(clip("clip_sx").ok());   // empty grid
    // Blanks every name, so the sort has nothing to compare and the two rows must keep the order
    // in which they were added.
    m_env->db().exec(u("UPDATE udeHosoSV SET HoTen = ''")).value();
    pane().AddClipHS(school::studentArchived, false);
    pane().AddClipHS(school::studentAnh, true);
    ASSERT_TRUE(clip("clip_sx").ok());
    EXPECT_EQ(rowKeys(), (QStringList {school::studentArchived, school::studentAnh}));
}

TEST_P(BasketWindow, SaveAsListAsksTheNameFirst)
{
    build();
    QStringList asked;
    QString answer;
    shell::BasketHooks hooks;
    // Captures by reference: changing answer later changes the reply without installing the hooks
    // again, and asked collects title and prompt as "title|prompt".
    hooks.askName = [&](const QString &title, const QString &prompt) {
        asked << title + u("|") + prompt;
        return answer;
    };
    hooks.openRecord = [](const QString &) {};
    hooks.findInList = [](const QString &) {};
    hooks.moveGroup = [](const QStringList &) {};
    hooks.studentCondition = [] { return shell::StudentCondition {}; };
    ASSERT_TRUE(main->setBasketHooks(hooks).ok());
    // Queries the table at every call, so the same lambda serves before and after a save.
    auto saved = [&] { return m_env->db().scalar(u("SELECT COUNT(*) FROM udeBaocao")).value().toInt(); };

    // An empty grid: the name is asked, then the list is refused.
    answer = u("Danh sách 1");
    ASSERT_TRUE(clip("clip_luu").ok());
    EXPECT_EQ(asked, (QStringList {u("Tamivo|Tên báo cáo")}));
    EXPECT_EQ(m_env->messages().lastText(), u("Không có nội dung báo cáo"));
    EXPECT_EQ(saved(), 0);

    pane().AddClipHS(school::studentArchived, false);
    pane().AddClipHS(school::studentAnh, true);
    answer.clear();   // cancelled
    ASSERT_TRUE(clip("clip_luu").ok());
    EXPECT_EQ(saved(), 0);

    // The quotes belong to the name. Pasted into an SQL string as they are, they would end the
    // literal early and the insert would fail.
    answer = u("Nhóm 'đặc biệt'");
    ASSERT_TRUE(clip("clip_luu").ok());
    EXPECT_EQ(saved(), 1);
    // The content is the codes in row order with a comma after each one, the last included: two
    // codes, two commas.
    EXPECT_EQ(m_env->db().scalar(u("SELECT NoiDung FROM udeBaocao")).value().toString(),
              school::studentArchived + u(",") + school::studentAnh + u(","));
}

TEST_P(BasketWindow, QuickSearchFillsTheBasket)
{
    build();
    EXPECT_EQ(pane().cboFind().currentData().toString(), u("HoTen"));   // the default field
    EXPECT_FALSE(pane().bmCheck1().isChecked());
    pane().AddClipHS(school::studentArchived, false);

    // The capitals must still find "Nguyễn Thị Ánh", so the search has to ignore case for accented
    // letters too. With the box unticked the match is appended after the archived code, giving two
    // rows.
    pane().txtTim().setText(u("NGUYỄN"));
    pane().btnTim().click();
    EXPECT_EQ(basket(), (QStringList {school::studentArchived, school::studentAnh}));
    EXPECT_EQ(grid().Rows(), 2);

    // Ticked, the basket is emptied first.
    pane().bmCheck1().setChecked(true);
    pane().cboFind().setCurrentIndex(pane().cboFind().findData(u("MaSV")));
    pane().txtTim().setText(u("24002"));
    // Emits the line edit's signal as the Enter key would, covering the second way to start a
    // search.
    QMetaObject::invokeMethod(&pane().txtTim(), "returnPressed");
    EXPECT_EQ(basket(), (QStringList {school::classRunning + u("02")}));

    pane().txtTim().setText(u("không có"));
    pane().btnTim().click();
    EXPECT_EQ(m_env->messages().lastText(), u("Không tìm thấy hồ sơ phù hợp."));
    pane().txtTim().clear();
    pane().btnTim().click();
    EXPECT_EQ(m_env->messages().lastText(), u("Chưa đủ điều kiện tìm kiếm."));
}

TEST_P(BasketWindow, QuickFindSettingsChooseFieldAndTick)
{
    {
        core::IniFile ini(m_env->iniPath());
        // The inner block ends the IniFile before build(), so the settings are written by the time
        // the window reads them.
        ASSERT_TRUE(ini.save(u("options"), u("CotTimNhanh"), u("Lop")).ok());   // not one of the three fields
        ASSERT_TRUE(ini.save(u("options"), u("XoaBoNhoTam"), u("1")).ok());
    }
    build();
    EXPECT_EQ(pane().cboFind().currentIndex(), -1);
    EXPECT_TRUE(pane().bmCheck1().isChecked());
    // A text is given, so the refusal comes from the missing field: with index -1 there is no
    // column to search.
    pane().txtTim().setText(u("An"));
    pane().btnTim().click();
    EXPECT_EQ(m_env->messages().lastText(), u("Chưa đủ điều kiện tìm kiếm."));
    EXPECT_TRUE(basket().isEmpty());
}

TEST_P(BasketWindow, PanelsCountOnEveryOpeningAndTheNoteIsKept)
{
    build();
    shell::RightPane &panel = main->rightPanel();
    main->resize(1280, 800);
    main->rightPane()->show();
    EXPECT_EQ(panel.menu1().currentIndex(), 1);   // the basket
    EXPECT_EQ(panel.menu2().currentIndex(), 2);   // the note
    pane().AddClipHS(school::studentAnh, false);
    pane().AddClipHS(school::studentArchived, true);
    shoot(*main->rightPane(), u("right_pane_basket.png"));

    // Switching the page is what fills a panel, so both boxes are moved away from the pages they
    // opened on.
    panel.menu1().setCurrentIndex(0);
    panel.menu2().setCurrentIndex(0);
    grid::Sheet &totals = panel.TreeTK();
    ASSERT_GE(totals.Rows(), 4);
    EXPECT_EQ(totals.CellText(1, 2), u("Đang học"));
    EXPECT_EQ(totals.CellText(2, 1), u("Công nghệ thông tin"));
    // Row 1 holds the headings and row 2 the first faculty, with 5 students under "Đang học".
    EXPECT_EQ(totals.CellText(2, 2), u("5"));
    EXPECT_EQ(totals.CellText(2, 3), u("1"));
    shoot(*main->rightPane(), u("right_pane_counts.png"));

    // Inserted after the window was built, so the second user appears only if the panel counts
    // again on opening. The listed name is the variable name without its "BatDau" prefix.
    ASSERT_TRUE(m_env->db().exec(u("INSERT INTO udeConfig (VarName, VarValue, VarCaption) VALUES "
                                   "('BatDauTHUNGAN', '1', '14/12/2026 07:45:10')")).ok());
    panel.menu2().setCurrentIndex(1);
    grid::Sheet &users = panel.TreeUser();
    ASSERT_GE(users.Rows(), 1);
    EXPECT_EQ(users.CellText(1, 2), u("Người dùng:"));
    EXPECT_EQ(users.CellText(1, 3), u("2"));
    EXPECT_EQ(users.CellText(users.Rows(), 1), u("THUNGAN"));
    EXPECT_EQ(users.CellText(users.Rows(), 2), u("Lý Thị Thu"));
    shoot(*main->rightPane(), u("right_pane_users.png"));

    panel.menu2().setCurrentIndex(2);
    panel.TreeTT().setPlainText(u("Nhắc thu học phí lớp K24A"));
    shoot(*main->rightPane(), u("right_pane_note.png"));
    main->close();   // the note is saved at exit even without losing the focus
    // The staff code is part of the key, so one user's note does not overwrite another's.
    EXPECT_EQ(m_env->config(u("nhacviec") + m_env->user().staffCode), u("Nhắc thu học phí lớp K24A"));
}

TEST_P(BasketWindow, AboutBoxShowsTheProgramAndOpensTheSite)
{
    build();
    int opened = 0;
    // Owned by the main window through the parent argument. Nothing touches box after close(), so
    // it does not matter here whether closing deletes it.
    auto *box = new shell::about(u("Debian 12"), [&] { ++opened; }, main.get());
    box->setAttribute(Qt::WA_DontShowOnScreen);
    box->show();
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle(), u("Liên hệ và Tác giả"));
    EXPECT_TRUE(box->bmLabel4().text().endsWith(u("                       -Ver win: Debian 12")));
    EXPECT_FALSE(box->bmLabel3().text().isEmpty());
    box->Image1().click();
    emit box->bmLabel12().linkActivated(u("#"));
    // The picture and the link run the same callback, one call for each.
    EXPECT_EQ(opened, 2);
    shoot(*box, u("about_box.png"));
    box->close();
}

// Repeats the tests for each engine that testEngines() returns and puts the engine's name into the
// test name, so a failure shows which database it concerns.
INSTANTIATE_TEST_SUITE_P(Engines, BasketWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
