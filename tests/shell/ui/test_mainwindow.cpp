/*
 * Tests the main window as a whole: menus, ribbon, status strip, rights, panes, saved position,
 * exit, backup and the record filter. A window takes its state from the menu file, the ini file,
 * the database and the account while it is constructed, so the tests prepare these first and build
 * the window afterwards. Results are read from the widgets, the recorded messages, the log and the
 * ini file, and a second window shows whether a saved value comes back. The tests after the
 * fixture check date line, lock keys, background, pop-up position and menu loading alone.
 */
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/inifile.h"
#include "shell/menufile.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/formmenus.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/mainstart.h"
#include "shell/ui/recordstatusfilter.h"
#include "shell/ui/simpleribbon.h"
#include "shell/ui/udeMain.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;
using shell::udeMain;

namespace {

const QString kNoRight = QStringLiteral("Bạn không có quyền thực hiện chức năng này");

// Turns a list of actions into keys with "-" for a separator, so that order and separators can be
// compared in one step.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList list;
    for (QAction *a : actions)
        list << (a->isSeparator() ? QStringLiteral("-") : shell::CommandBar::keyOf(a));
    return list;
}

// Holds the environment but no window: the tests change account, files or tables first and then
// call makeMain(). A window kept in a local variable is gone before the environment it uses.
class MainWindowTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        m_env = std::make_unique<ShellEnv>(GetParam());
        ASSERT_TRUE(m_env->ok());
    }

    std::unique_ptr<udeMain> makeMain()
    {
        auto main = std::make_unique<udeMain>(m_env->context());
        main->setAttribute(Qt::WA_DontShowOnScreen);
        return main;
    }

    ShellEnv &env() { return *m_env; }

    std::unique_ptr<ShellEnv> m_env;
};

TEST_P(MainWindowTest, MenusRibbonAndStatusStripComeFromTheMenuFile)
{
    auto main = makeMain();
    shell::CommandBar &bar = main->commandBar();

    auto *menuBar = main->findChild<QMenuBar *>();
    ASSERT_NE(menuBar, nullptr);
    QStringList titles;
    // The menu bar also holds pop-ups that are not meant to be seen, so hidden actions are skipped
    // before the titles are compared.
    for (QAction *a : menuBar->actions()) {
        if (a->isVisible())
            titles << a->text();
    }
    EXPECT_EQ(titles, (QStringList {QStringLiteral("&Hệ thống"), QStringLiteral("Hồ &sơ"), QStringLiteral("&Trợ giúp")}));
    EXPECT_EQ(texts(bar.popupTools(QStringLiteral("grp_hoso"))),
              (QStringList {QStringLiteral("ql_sv"), QStringLiteral("ql_canbo"), QStringLiteral("ql_loplist"),
                            QStringLiteral("ql_hocphi")}));
    EXPECT_TRUE(bar.hasPopup(QStringLiteral("grdmenu")));
    EXPECT_FALSE(bar.isToolVisible(QStringLiteral("mychild")));

    // What the program adds to the file: the close tool, the status strip, the tree's menus.
    QAction *close = bar.tool(QStringLiteral("closeform"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    EXPECT_EQ(close->text(), QStringLiteral("Đóng cửa sổ"));
    EXPECT_TRUE(bar.popupTools(QStringLiteral("help")).contains(close));
    QAction *panel = bar.tool(QStringLiteral("help_panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_TRUE(panel->isCheckable());
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Bật / Tắt hệ thống tổ chức"));
    EXPECT_EQ(bar.tool(QStringLiteral("nguoidung"))->text(), QStringLiteral("Acc: ADMIN"));
    QStringList strip;
    for (QAction *a : main->statusStrip()->actions())
        strip << (a->isSeparator() ? QStringLiteral("-") : shell::CommandBar::keyOf(a));
    EXPECT_EQ(strip, (QStringList {QStringLiteral("help_panel"), QStringLiteral("-"), QStringLiteral("clip"),
                                   QStringLiteral("-"), QStringLiteral("nguoidung")}));
    // Tree menus hold the file's tools that exist, in order; missing tools are left out.
    EXPECT_EQ(texts(bar.popupTools(QStringLiteral("qkhung"))),
              (QStringList {QStringLiteral("ql_canbo"), QStringLiteral("-"), QStringLiteral("ql_loplist"),
                            QStringLiteral("-"), QStringLiteral("ql_sv"), QStringLiteral("-"), QStringLiteral("-"),
                            QStringLiteral("-"), QStringLiteral("-")}));
    EXPECT_TRUE(bar.popupTools(QStringLiteral("hp")).isEmpty());

    shell::SimpleRibbon *ribbon = main->ribbon();
    // The ribbon has two tabs against three menu titles, as the help menu gets none, and its tab
    // texts lose the & that marks the shortcut letter.
    ASSERT_EQ(ribbon->count(), 2);
    EXPECT_EQ(ribbon->tabText(0), QStringLiteral("Hệ thống"));
    EXPECT_EQ(ribbon->tabText(1), QStringLiteral("Hồ sơ"));
    EXPECT_EQ(ribbon->currentIndex(), 0);
    // These keys stand in alphabetical order, unlike the pop-up above, which lists ql_sv before
    // ql_canbo.
    EXPECT_EQ(ribbon->itemKeys(), (QStringList {QStringLiteral("ql_canbo"), QStringLiteral("ql_sv"),
                                                QStringLiteral("sys_exit"), QStringLiteral("sys_pass"),
                                                QStringLiteral("sys_user")}));
    EXPECT_TRUE(ribbon->isItemEnabled(QStringLiteral("sys_user")));

    EXPECT_EQ(main->windowTitle(), QStringLiteral(" Quản lý học phí và các khoản thu..:: Tamivo 5.1 ::.. "));
    EXPECT_TRUE(main->statusLabel()->text().startsWith(QStringLiteral("Máy chủ: ")));
    EXPECT_TRUE(main->statusLabel()->text().contains(QStringLiteral(" || Dữ liệu: ")));
}

TEST_P(MainWindowTest, AMissingMenuFileStillLeavesTheStatusStrip)
{
    // Removed before the window is built, because that is when the file is read. help_panel is
    // added by the program and so survives; the ribbon is filled from the file and stays empty.
    ASSERT_TRUE(QFile::remove(env().menuPath()));
    auto main = makeMain();
    EXPECT_TRUE(main->commandBar().hasTool(QStringLiteral("help_panel")));
    EXPECT_EQ(main->ribbon()->count(), 0);
}

TEST_P(MainWindowTest, DisabledCommandsAreStillRefusedWhereTheyRun)
{
    // The account is switched before the window exists, as tools are enabled or disabled for the
    // account in force at that time.
    env().asCashier();
    int userAdmin = 0;
    int fees = 0;
    int students = 0;
    // Each handler just counts its runs, so a counter of 0 proves that the router stopped the
    // command before it reached the handler.
    env().registry().add(QStringLiteral("sys_user"), [&](const shell::CommandContext &) {
        ++userAdmin;
        return core::Status();
    });
    env().registry().add(QStringLiteral("ql_hocphi"), [&](const shell::CommandContext &c) {
        ++fees;
        EXPECT_EQ(c.rights, 14);
        return core::Status();
    });
    env().registry().add(QStringLiteral("ql_sv"), [&](const shell::CommandContext &) {
        ++students;
        return core::Status();
    });
    auto main = makeMain();
    shell::CommandBar &bar = main->commandBar();
    EXPECT_FALSE(bar.isToolEnabled(QStringLiteral("sys_user")));
    EXPECT_FALSE(main->ribbon()->isItemEnabled(QStringLiteral("sys_user")));
    EXPECT_TRUE(bar.isToolEnabled(QStringLiteral("sys_pass")));
    EXPECT_EQ(bar.tool(QStringLiteral("nguoidung"))->text(), QStringLiteral("Acc: THUNGAN"));

    // A disabled tool does not stop the command reaching the router another way (a ribbon click, a stale
    // menu): the router refuses it.
    emit main->ribbon()->itemClicked(QStringLiteral("sys_user"), 0);
    bar.click(QStringLiteral("sys_user"));
    EXPECT_EQ(userAdmin, 0);
    // One message for each way in: the ribbon signal and the command bar click. Both end at the
    // same check.
    EXPECT_EQ(env().messages().count(core::MessageStyle::Info), 2);
    EXPECT_EQ(env().messages().lastText(), kNoRight);

    bar.click(QStringLiteral("ql_sv"));
    EXPECT_EQ(students, 0);
    bar.click(QStringLiteral("ql_hocphi"));
    EXPECT_EQ(fees, 1);
    // The main dispatch logs the click with the current unit.
    EXPECT_EQ(env().logLines(QStringLiteral("Chương trình chính -> Trường Cao đẳng Tamivo -> Thu học phí")), 1);
}

TEST_P(MainWindowTest, HelpPanelFollowsTheToolAndTheRibbonAlwaysShowsThePane)
{
    auto main = makeMain();
    ASSERT_FALSE(main->leftPaneShown());
    QAction *panel = main->commandBar().tool(QStringLiteral("help_panel"));
    ASSERT_NE(panel, nullptr);
    // The tick works the other way round from what one might expect: ticked means that the pane is
    // hidden.
    EXPECT_TRUE(panel->isChecked());

    main->commandBar().click(QStringLiteral("help_panel"));   // unticks: the pane shows
    EXPECT_TRUE(main->leftPaneShown());
    main->commandBar().click(QStringLiteral("help_panel"));   // ticks: hidden
    EXPECT_FALSE(main->leftPaneShown());
    // The ribbon does not toggle. It shows the pane and takes the tick off, so that tool and pane
    // agree again.
    env().router().ribbonClick(QStringLiteral("help_panel"), 0);
    EXPECT_TRUE(main->leftPaneShown());
    EXPECT_FALSE(panel->isChecked());
}

TEST_P(MainWindowTest, FirstStartIsMaximisedWithBothPanesHiddenAndTheRootSelected)
{
    // No position has been saved by this test, so the window falls back to its defaults.
    auto main = makeMain();
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(main->leftPaneShown());
    EXPECT_TRUE(main->rightPane()->isHidden());
    EXPECT_EQ(main->selectedUnit().kind, QStringLiteral("ro"));
    EXPECT_EQ(main->selectedUnitCode(), QStringLiteral("1"));
    EXPECT_EQ(main->selectedUnitName(), QStringLiteral("Trường Cao đẳng Tamivo"));
}

TEST_P(MainWindowTest, PositionIsSavedAndRestored)
{
    {
        auto main = makeMain();
        // A first start is maximised, so the window is set back to normal before it gets its
        // rectangle; otherwise the state would be saved as 2.
        main->setWindowState(Qt::WindowNoState);
        main->setGeometry(40, 30, 900, 640);
        main->setLeftPaneShown(true);
        main->SavePosition(true);
    }
    core::IniFile ini(env().iniPath());
    const QString position = QStringLiteral("Position");
    // Positions are stored in twips, 15 to a pixel: 40 * 15 = 600, 30 * 15 = 450, 900 * 15 = 13500
    // and 640 * 15 = 9600.
    EXPECT_EQ(ini.read(position, QStringLiteral("left")), QStringLiteral("600"));
    EXPECT_EQ(ini.read(position, QStringLiteral("top")), QStringLiteral("450"));
    EXPECT_EQ(ini.read(position, QStringLiteral("width")), QStringLiteral("13500"));
    EXPECT_EQ(ini.read(position, QStringLiteral("height")), QStringLiteral("9600"));
    EXPECT_EQ(ini.read(position, QStringLiteral("state")), QStringLiteral("0"));
    // For the panes 0 means shown and -1 hidden, so the left pane switched on above gives 0 and
    // the untouched right pane -1.
    EXPECT_EQ(ini.read(position, QStringLiteral("leftpan")), QStringLiteral("0"));
    EXPECT_EQ(ini.read(position, QStringLiteral("Rightpan")), QStringLiteral("-1"));
    // The left pane's width was not set here, so this is the default: 4275 / 15 = 285 pixels.
    EXPECT_EQ(ini.read(position, QStringLiteral("pleft")), QStringLiteral("4275"));

    ASSERT_TRUE(ini.save(position, QStringLiteral("pleft"), QStringLiteral("3000")).ok());
    ASSERT_TRUE(ini.save(position, QStringLiteral("Rightpan"), QStringLiteral("0")).ok());
    auto again = makeMain();
    EXPECT_FALSE(again->windowState() & Qt::WindowMaximized);
    // Reading divides by 15 again and has to return the same pixels, without drift from rounding.
    EXPECT_EQ(again->geometry(), QRect(40, 30, 900, 640));
    EXPECT_TRUE(again->leftPaneShown());
    EXPECT_FALSE(again->rightPane()->isHidden());
    again->SavePosition(true);
    // Saving a window that was not resized must write back the loaded width and not the default
    // 4275.
    EXPECT_EQ(ini.read(position, QStringLiteral("pleft")), QStringLiteral("3000"));

    // A saved maximised state wins over the rectangle; any non-zero leftpan hides the pane.
    ASSERT_TRUE(ini.save(position, QStringLiteral("state"), QStringLiteral("2")).ok());
    ASSERT_TRUE(ini.save(position, QStringLiteral("leftpan"), QStringLiteral("5")).ok());
    auto third = makeMain();
    EXPECT_TRUE(third->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(third->leftPaneShown());
}

TEST_P(MainWindowTest, ExitLogsClosesChildrenSavesThePositionAndMarksTheAccountOut)
{
    // The mark starts at 1, so the 0 found after closing was written by the exit.
    ASSERT_TRUE(env().db().exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue) VALUES ('BatDauADMIN', '1')"))
                    .ok());
    auto main = makeMain();
    main->show();
    main->close();
    // Closing a second time must not repeat the exit work; the single log line below shows that it
    // ran once.
    main->close();
    EXPECT_EQ(env().logLines(QStringLiteral("Kết thúc chương trình")), 1);
    EXPECT_EQ(env().config(QStringLiteral("BatDauADMIN")), QStringLiteral("0"));
    EXPECT_EQ(env().config(QStringLiteral("Mahstim")), QString());
    // The window was never taken out of its first-start state, so 2 for maximised is saved.
    EXPECT_EQ(core::IniFile(env().iniPath()).read(QStringLiteral("Position"), QStringLiteral("state")),
              QStringLiteral("2"));
}

TEST_P(MainWindowTest, AutomaticBackupAtExit)
{
    core::IniFile ini(env().iniPath());
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("pathbackupAuto"), QStringLiteral("1")).ok());

    // Without a folder, sys_exit refuses and the program stays open.
    QStringList folders;
    shell::MainContext context = env().context();
    // Stands in for the real backup and notes the folder it is given. The list is declared before
    // the windows, so it is still there while they close.
    context.backup = [&](const QString &folder) {
        folders << folder;
        return core::Status();
    };
    {
        udeMain main(context);
        main.setAttribute(Qt::WA_DontShowOnScreen);
        main.show();
        // The exit command checks for the folder before it closes anything: the window stays
        // visible and the end of the program is not logged.
        main.commandBar().click(QStringLiteral("sys_exit"));
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(env().messages().lastText(), QStringLiteral("Phải chọn đường dẫn lưu trữ CSDL trong Tuỳ chọn hệ thống"));
        EXPECT_EQ(env().logLines(QStringLiteral("Kết thúc chương trình")), 0);

        // A close asked for another way still ends the session: the box shows and the account is marked out.
        env().messages().clear();
        main.close();
        EXPECT_EQ(env().messages().lastText(), QStringLiteral("Phải chọn đường dẫn lưu trữ CSDL trong Tuỳ chọn hệ thống"));
        EXPECT_TRUE(folders.isEmpty());
        EXPECT_EQ(env().config(QStringLiteral("BatDauADMIN")), QStringLiteral("0"));
    }

    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("pathbackup"), QStringLiteral("/srv/backup")).ok());
    udeMain main(context);
    main.setAttribute(Qt::WA_DontShowOnScreen);
    main.show();
    main.commandBar().click(QStringLiteral("sys_exit"));
    EXPECT_FALSE(main.isVisible());
    // One entry means that the backup ran once, with the folder from the ini file and after the
    // exit command was accepted.
    EXPECT_EQ(folders, QStringList {QStringLiteral("/srv/backup")});
}

TEST_P(MainWindowTest, RecordStatusFilterRestoresWholeKeysAndSavesTicks)
{
    // The codes go into the table before the window is built, because the filter takes its list
    // from there. LD1 is the beginning of LD12, which a plain search for a part of the text would
    // confuse.
    for (const char *code : {"LD1", "LD12"}) {
        ASSERT_TRUE(env().db()
                        .exec(QStringLiteral("INSERT INTO udeTieuthuc (ma, ten) VALUES (:m, :t)"),
                              {{QStringLiteral(":m"), QVariant(QString::fromLatin1(code))},
                               {QStringLiteral(":t"), QVariant(QStringLiteral("Lý do ") + QString::fromLatin1(code))}})
                        .ok());
    }
    core::IniFile ini(env().iniPath());
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("LocKetQua"), QStringLiteral("HT,LD12")).ok());
    auto main = makeMain();
    shell::RecordStatusFilter *filter = main->recordFilter();
    const QStringList keys = filter->keys();
    ASSERT_GE(keys.size(), 7);
    EXPECT_EQ(keys.mid(0, 3), (QStringList {QStringLiteral("TC"), QStringLiteral("HT"), QStringLiteral("LT")}));
    EXPECT_TRUE(keys.contains(QStringLiteral("LD01")));
    EXPECT_FALSE(keys.contains(QStringLiteral("LD")));
    // "LD12" is saved; "LD1" is only a part of it and stays unticked.
    EXPECT_EQ(filter->tickedKeys(), (QStringList {QStringLiteral("HT"), QStringLiteral("LD12")}));

    filter->setTicked(QStringLiteral("LT"), true);
    // A tick is saved at once, without any closing step. The keys are written in the order of the
    // list, not in the order of ticking: LT lands between HT and LD12.
    EXPECT_EQ(ini.read(QStringLiteral("Option"), QStringLiteral("LocKetQua")), QStringLiteral("HT,LT,LD12"));

    // A click in the open list ticks the item and leaves the list open for the next one.
    main->show();
    filter->showPopup();
    QAbstractItemView *view = filter->view();
    ASSERT_TRUE(view->isVisible());
    // Row 0 is TC, the first key of the list. A real mouse click is used because a combo box
    // normally closes its list on one, and this list must not.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_TRUE(filter->isTicked(QStringLiteral("TC")));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(ini.read(QStringLiteral("Option"), QStringLiteral("LocKetQua")), QStringLiteral("TC,HT,LT,LD12"));
    filter->hidePopup();
}

TEST_P(MainWindowTest, ReportDateLineIsHandedOverAndSavedForTheUser)
{
    ASSERT_TRUE(env().db()
                    .exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue) VALUES "
                                         "('cuoibc0000000', 'Hà Nội, ngày   tháng   năm 20...')"))
                    .ok());
    QString handed;
    shell::MainContext context = env().context();
    context.reportDateLine = [&](const QString &line) { handed = line; };
    udeMain main(context);
    // Taken from the program's own clock, so the expected line stays right in later years.
    const QString year = QString::number(core::today().year());
    EXPECT_EQ(handed, QStringLiteral("Hà Nội, ngày ... tháng ... năm ") + year);
    // The line is read from cuoibc0000000 but stored under a second name, cuoibc2010001, with the
    // same text that was handed over.
    EXPECT_EQ(env().config(QStringLiteral("cuoibc2010001")), handed);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainWindowTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(MainStart, ReportDateLine)
{
    const QDate day(2025, 3, 7);
    struct Case
    {
        const char *saved;
        bool withToday;
        const char *line;
    };
    // What stands up to the first comma is kept and the date part is written anew, so "A, B, C"
    // keeps just "A,". A text without a comma keeps nothing, and the line then starts with a
    // space. With today the day and month get two digits, 07 and 03; without it they become dots,
    // but the year is filled in either way.
    const Case cases[] = {
        {"TPHCM, ngày   tháng   năm 20...", false, "TPHCM, ngày ... tháng ... năm 2025"},
        {"TPHCM, ngày   tháng   năm 20...", true, "TPHCM, ngày 07 tháng 03 năm 2025"},
        {"Cần Thơ", false, " ngày ... tháng ... năm 2025"},
        {"", true, " ngày 07 tháng 03 năm 2025"},
        {"A, B, C", false, "A, ngày ... tháng ... năm 2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        EXPECT_EQ(shell::reportDateLine(QString::fromUtf8(c.saved), c.withToday, day), QString::fromUtf8(c.line));
    }
}

TEST(MainStart, LockKeysCompareWhole)
{
    EXPECT_TRUE(shell::lockKeyTicked(QStringLiteral("HT,LD12"), QStringLiteral("LD12")));
    EXPECT_FALSE(shell::lockKeyTicked(QStringLiteral("HT,LD12"), QStringLiteral("LD1")));
    // T is the end of HT, so it would be found by a search inside the text. Only whole keys
    // between commas count.
    EXPECT_FALSE(shell::lockKeyTicked(QStringLiteral("HT,LD12"), QStringLiteral("T")));
    // An empty key is not ticked, not even in an empty list.
    EXPECT_FALSE(shell::lockKeyTicked(QString(), QString()));
    EXPECT_EQ(shell::joinLockKeys({QStringLiteral("TC"), QStringLiteral("LD01")}), QStringLiteral("TC,LD01"));
}

TEST(MainBackground, APictureThatCannotBeReadKeepsTheOneShown)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/nen.png");
    QPixmap tile(8, 6);
    tile.fill(Qt::red);
    ASSERT_TRUE(tile.save(file));

    shell::MainBackground area;
    EXPECT_TRUE(area.picture().isNull());
    area.setPicturePath(file);
    EXPECT_EQ(area.picture().size(), QSize(8, 6));
    area.setPicturePath(dir.path() + QStringLiteral("/missing.png"));
    // The path of a missing file is not the same as no path: the first leaves the old picture in
    // place, the empty one further down removes it.
    EXPECT_EQ(area.picture().size(), QSize(8, 6));
    // The point lies far outside the 8 by 6 tile's own size and near the middle of the area, so
    // red here shows that the picture is painted there.
    EXPECT_EQ(area.renderBackground(QSize(300, 200)).toImage().pixelColor(150, 120), QColor(Qt::red));
    area.setPicturePath(QString());
    EXPECT_TRUE(area.picture().isNull());
    // Without a picture the background still comes in the size asked for.
    EXPECT_EQ(area.renderBackground(QSize(300, 200)).size(), QSize(300, 200));
}

TEST(FormMenus, PopupKeepsItsBottomInsideTheMainWindow)
{
    // 10 items of 26 pixels and 2 separators of 4 pixels, the window's bottom edge at 700.
    const int height = 10 * 26 + 2 * 4 + 4;
    EXPECT_EQ(shell::FormMenus::popupPosition(QPoint(100, 300), height, 700), QPoint(100, 300));
    EXPECT_EQ(shell::FormMenus::popupPosition(QPoint(100, 650), height, 700), QPoint(100, 700 - height));
    EXPECT_EQ(shell::FormMenus::popupPosition(QPoint(100, 700 - height), height, 700), QPoint(100, 700 - height));
}

} // namespace

TEST(CommandBarLoad, ABigMenuKeepsEveryPopupInFileOrder)
{
    // Thousands of items, pop-ups nested two deep and a key repeated: the bar is built from one index of the
    // file, and each pop-up still lists its own children in file order, the first item of a repeated key winning.
    QByteArray json = QByteArrayLiteral(R"({"format": "tamivo-menu", "items": [)");
    constexpr int groups = 60;
    constexpr int perGroup = 40;
    // Each round adds 43 items: a group, its sub pop-up, 40 commands two levels deep and one
    // command back at level 1. That makes 2580 for the 60 groups.
    for (int g = 0; g < groups; ++g) {
        json += QStringLiteral(R"({"key": "grp%1", "caption": "G%1"},)").arg(g).toUtf8();
        json += QStringLiteral(R"({"key": "sub%1", "caption": "S%1", "indent": 1},)").arg(g).toUtf8();
        for (int i = 0; i < perGroup; ++i)
            json += QStringLiteral(R"({"key": "k%1_%2", "caption": "K", "indent": 2},)").arg(g).arg(i).toUtf8();
        json += QStringLiteral(R"({"key": "last%1", "caption": "L", "indent": 1},)").arg(g).toUtf8();
    }
    // The last item closes the array, as it has no comma after it. It repeats the key k0_0 at the
    // top level with another caption.
    json += QByteArrayLiteral(R"({"key": "k0_0", "caption": "again"}]})");
    auto menu = shell::MenuFile::parse(json);
    ASSERT_TRUE(menu.ok());

    QWidget owner;
    shell::CommandBar bar(&owner);
    bar.load(menu.value());
    // The 60 groups and the repeated item, which still takes its place at the top level.
    EXPECT_EQ(bar.popupTools(QStringLiteral("MENU")).size(), groups + 1);
    // First, middle and last group, enough to notice an index that slips along the file.
    for (int g : {0, groups / 2, groups - 1}) {
        SCOPED_TRACE(g);
        const QList<QAction *> top = bar.popupTools(QStringLiteral("grp%1").arg(g));
        // The 40 commands belong to the sub pop-up, so the group itself lists two entries: the
        // pop-up and the command after it.
        ASSERT_EQ(top.size(), 2);
        EXPECT_EQ(top.at(0)->menu(), bar.popup(QStringLiteral("sub%1").arg(g)));
        EXPECT_EQ(shell::CommandBar::keyOf(top.at(1)), QStringLiteral("last%1").arg(g));
        QStringList expected;
        for (int i = 0; i < perGroup; ++i)
            expected << QStringLiteral("k%1_%2").arg(g).arg(i);
        EXPECT_EQ(texts(bar.popupTools(QStringLiteral("sub%1").arg(g))), expected);
    }
    EXPECT_EQ(bar.tool(QStringLiteral("k0_0"))->text(), QStringLiteral("K"));
}
