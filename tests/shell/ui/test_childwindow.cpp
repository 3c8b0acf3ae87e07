/*
 * Exercises child windows inside a real main window: how rights filter their tools, how clicks are
 * routed and logged, and how windows are listed, brought forward and closed. A Session prepares
 * the environment, registers ql_loplist and then builds the main window; open() clicks that
 * command and returns the SampleForm it produced. The form records the commands that reach it, and
 * the tests compare this record with the messages and log lines of the environment. Closed windows
 * are destroyed through deferred deletion, so flushDeletes() has to run before a test checks that
 * a form is gone. The last test uses a second form, whose reload writes to the table it listens
 * to.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "shell/childform.h"
#include "shell/rights.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/formmenus.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;
using shell::ToolSpec;

namespace {

const QString kNoRight = QStringLiteral("Bạn không có quyền thực hiện chức năng này");
const QString kCaption = QStringLiteral("Danh sách mẫu");

// The smallest complete child window: one tool per kind of need, a grid and a button that needs bit 4.
class SampleForm final : public shell::ChildWindow
{
public:
    explicit SampleForm(shell::FormHost &host)
        : ChildWindow(host, QStringLiteral("sample"))
    {
        setWindowTitle(kCaption);
        grid = new QTableWidget(3, 2, this);
        remove = new QPushButton(QStringLiteral("Xóa"), this);
        // The needed right travels with the button as a property. Opened with rights 15 the button
        // stays enabled, and with rights 2 it is disabled, because 2 & 4 is 0.
        remove->setProperty("itemRight", 4);
        formLayout()->addWidget(grid);
        formLayout()->addWidget(remove);
    }

    using ChildWindow::CheckFormRight;

    // Commands that reached DoToolBar, in order. A refused tool leaves no entry, which is how the
    // tests tell refusal from execution.
    QStringList done;
    QTableWidget *grid;
    QPushButton *remove;
    // Becomes null by itself when the form is destroyed. Being static it outlives a Session, so a
    // form left undeleted would be taken for the open window by the next one.
    static inline QPointer<SampleForm> single;

protected:
    // Adds the menu first and then the five tools. Their needs run from none, through single bits,
    // to a combination, so one form covers the whole filter.
    void onLoad() override
    {
        AddFormMenu(kCaption);
        auto tool = [](const char *command, const char *caption, int needs) {
            ToolSpec spec;
            spec.command = QString::fromLatin1(command);
            spec.caption = QString::fromUtf8(caption);
            spec.rightsNeeded = needs;
            spec.captionShown = true;
            return spec;
        };
        AddFormTool(tool("refresh", "Làm mới", 0));
        AddFormTool(tool("save", "Lưu", shell::RightBit::Edit));
        AddFormTool(tool("del", "Xóa", shell::RightBit::Delete));
        // Needs both bits at once: a user who holds Edit without Delete must not get this tool.
        AddFormTool(tool("both", "Sửa và xóa", shell::RightBit::Edit | shell::RightBit::Delete));
        AddFormTool(tool("print", "In", shell::RightBit::Print));
    }

    // Ends up in the log line of a tool run from the form's own bar, as in "Danh sách mẫu -> In:
    // Lưới mẫu".
    QString gridCaption() const override { return QStringLiteral("Lưới mẫu"); }

    // Notes the key and reports success, so whatever is refused in these tests was stopped before
    // this point.
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override
    {
        Q_UNUSED(bCheck)
        Q_UNUSED(btnCap)
        done << vKey;
        return {};
    }
};

// Delivers the pending deferred deletions at once, for all objects. The tests run no event loop
// that would do it, so without this call a closed form would still exist and its QPointer would
// still be set.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A main window over its own environment, with ql_loplist opening the sample form as a single instance.
class Session
{
public:
    // If the environment fails, main stays null, so a test has to check env.ok() before it uses
    // the window. The cashier is signed in before the window is built, so that the window starts
    // with that user's rights.
    Session(core::Engine engine, bool cashier)
        : env(engine)
    {
        if (!env.ok())
            return;
        if (cashier)
            env.asCashier();
        // The handler is registered before main exists, which works because it dereferences main
        // only when the command is clicked.
        env.registry().add(QStringLiteral("ql_loplist"), [this](const shell::CommandContext &context) {
            shell::ChildWindow::showSingle(SampleForm::single, context, QString(),
                                           [this] { return new SampleForm(*main); });
            return core::Status();
        });
        main = std::make_unique<shell::udeMain>(env.context());
        main->show();
    }

    // Closes down in order: the window goes first, then the deletions it posted are carried out
    // while env is still alive. This also clears SampleForm::single for the next Session.
    ~Session()
    {
        main.reset();
        flushDeletes();
    }

    // Goes through the command bar as a user would, so the form gets the rights the user holds for
    // ql_loplist. Returns null if no form was opened.
    SampleForm *open()
    {
        main->commandBar().click(QStringLiteral("ql_loplist"));
        return SampleForm::single;
    }

    // Lists the form's commands as the bar holds them, without separators. The underscore closing
    // the prefix keeps a longer menu key that merely begins the same way from matching.
    QStringList barTools(const SampleForm *form) const
    {
        QStringList commands;
        const QString prefix = shell::formMenuKey(form->windowId(), form->formKey()) + QLatin1Char('_');
        for (const QString &key : main->commandBar().toolKeysWithPrefix(prefix)) {
            if (!key.endsWith(QStringLiteral(":separator")))
                commands << shell::GetToolCmd(key);
        }
        return commands;
    }

    // Builds the click by hand from the window id, the form key and the command, without asking
    // the bar. That makes it possible to send a tool that was never added, or one whose window has
    // closed.
    shell::ToolClick toolClick(const SampleForm *form, const QString &command, const QString &caption) const
    {
        return {shell::formToolKey(shell::formMenuKey(form->windowId(), form->formKey()), command), caption, false, 0};
    }

    // Declared before main, as the window is built from its context and must be destroyed first.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

class ChildWindowTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(ChildWindowTest, ToolsButtonsAndGridsFollowTheRightsOfTheOpeningCommand)
{
    struct Case
    {
        bool cashier;
        QStringList tools;
        int rights;
    };
    // The tools are in the order in which onLoad adds them, and the comparisons below are
    // sensitive to that order.
    const Case cases[] = {
        // The administrator holds everything.
        {false,
         {QStringLiteral("refresh"), QStringLiteral("save"), QStringLiteral("del"), QStringLiteral("both"),
          QStringLiteral("print")},
         15},
        // The cashier holds 2 for ql_loplist: a tool that needs 6 needs bit 4 as well.
        {true, {QStringLiteral("refresh"), QStringLiteral("save")}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cashier ? "cashier" : "admin");
        Session s(GetParam(), c.cashier);
        ASSERT_TRUE(s.env.ok());
        SampleForm *form = s.open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->formRights(), c.rights);
        EXPECT_EQ(s.barTools(form), c.tools);
        // The same filtered list must appear in three places: the command bar, the form's own
        // toolbar and its pop-up.
        QStringList shown;
        for (QAction *a : form->toolBar()->actions()) {
            if (!a->isSeparator())
                shown << a->objectName();
        }
        EXPECT_EQ(shown, c.tools);
        QStringList inPopup;
        for (QAction *a : s.main->commandBar().popupTools(form->formMenuKey())) {
            if (!a->isSeparator())
                inPopup << shell::GetToolCmd(shell::CommandBar::keyOf(a));
        }
        EXPECT_EQ(inPopup, c.tools);

        EXPECT_EQ(form->CheckFormRight(QStringLiteral("ql_loplist")), c.rights);
        // For the cashier 2 & 4 is 0, so the button is disabled, while 2 & 2 is 2, so the grid on
        // the next line stays editable.
        EXPECT_EQ(form->remove->isEnabled(), (c.rights & 4) == 4);
        EXPECT_EQ(form->grid->editTriggers() != QAbstractItemView::NoEditTriggers, (c.rights & 2) == 2);
    }
}

TEST_P(ChildWindowTest, AToolTheRightsLeftOutIsRefusedWhereItRuns)
{
    Session s(GetParam(), true);
    ASSERT_TRUE(s.env.ok());
    SampleForm *form = s.open();
    ASSERT_NE(form, nullptr);

    // The keys exist nowhere in the bar, yet they reach the window (a stale pop-up, a script): refused.
    for (const char *command : {"del", "both", "print"}) {
        SCOPED_TRACE(command);
        s.env.messages().clear();
        // Emitting the signal skips the bar's own lookup, so the rights check under test is the
        // one made where the tool runs.
        emit s.main->commandBar().toolClicked(s.toolClick(form, QString::fromLatin1(command), QStringLiteral("X")));
        EXPECT_EQ(s.env.messages().lastText(), kNoRight);
        EXPECT_EQ(s.env.messages().shown().size(), 1);   // once, by the window, not again by the main window
    }
    EXPECT_TRUE(form->done.isEmpty());

    // The counterpart: Edit is within the cashier's rights, so the same route runs the command and
    // logs the window caption with the tool caption.
    emit s.main->commandBar().toolClicked(s.toolClick(form, QStringLiteral("save"), QStringLiteral("Lưu")));
    EXPECT_EQ(form->done, QStringList {QStringLiteral("save")});
    EXPECT_EQ(s.env.logLines(kCaption + QStringLiteral(" -> Lưu")), 1);
}

TEST_P(ChildWindowTest, OwnToolBarRunsTheCommandAndLogsTheGridCaption)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    SampleForm *form = s.open();
    ASSERT_NE(form, nullptr);
    QAction *print = nullptr;
    for (QAction *a : form->toolBar()->actions()) {
        if (a->objectName() == QStringLiteral("print"))
            print = a;
    }
    ASSERT_NE(print, nullptr);
    // Triggers the action on the form's own toolbar, which adds the grid caption to the log line;
    // the route through the command bar further down logs the line without it.
    print->trigger();
    EXPECT_EQ(form->done, QStringList {QStringLiteral("print")});
    EXPECT_EQ(s.env.logLines(QStringLiteral("Danh sách mẫu -> In: Lưới mẫu")), 1);

    // The same tool through the bar (the form's pop-up or its shortcut) goes through the router.
    s.main->commandBar().click(shell::formToolKey(form->formMenuKey(), QStringLiteral("print")));
    EXPECT_EQ(form->done, (QStringList {QStringLiteral("print"), QStringLiteral("print")}));
    EXPECT_EQ(s.env.logLines(QStringLiteral("Danh sách mẫu -> In")), 1);
}

TEST_P(ChildWindowTest, ASecondCommandBringsTheSameWindowForward)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    SampleForm *first = s.open();
    SampleForm *second = s.open();
    // The second click must hand back the existing form, leaving one subwindow and one entry in
    // the window list.
    EXPECT_EQ(first, second);
    EXPECT_EQ(s.main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(s.main->formMenus().windowList().entries().size(), 1);
    EXPECT_EQ(s.main->activeChild(), static_cast<shell::ChildForm *>(first));
    EXPECT_EQ(s.main->childByFormKey(QStringLiteral("sample")), static_cast<shell::ChildForm *>(first));
    // Showing it again by code does not list it twice either.
    s.main->ShowChild(first, QStringLiteral("Lớp"));
    // ShowChild takes the caption it is given as the new title, even for a window already open.
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Lớp"));
    EXPECT_EQ(s.main->formMenus().windowList().entries().size(), 1);
}

TEST_P(ChildWindowTest, ClosingWithdrawsTheToolsAndLogs)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    SampleForm *form = s.open();
    ASSERT_NE(form, nullptr);
    // The key, the click and the id are copied while the form is alive, since the form pointer
    // dangles once flushDeletes() has run.
    const QString popup = form->formMenuKey();
    const shell::ToolClick stale = s.toolClick(form, QStringLiteral("save"), QStringLiteral("Lưu"));
    const int id = form->windowId();
    ASSERT_TRUE(s.main->commandBar().hasPopup(popup));

    form->subWindow()->close();
    flushDeletes();
    EXPECT_FALSE(SampleForm::single);
    EXPECT_EQ(s.env.logLines(QStringLiteral("Danh sách mẫu -> Đóng cửa sổ")), 1);
    EXPECT_TRUE(s.main->commandBar().toolKeysWithPrefix(popup).isEmpty());
    EXPECT_FALSE(s.main->commandBar().hasPopup(popup));
    EXPECT_FALSE(s.main->formMenus().windowList().contains(id));
    EXPECT_EQ(s.main->childByWindowId(id), nullptr);

    // A click that still names the closed window finds nothing to run.
    emit s.main->commandBar().toolClicked(stale);
    EXPECT_EQ(s.env.messages().lastText(),
              QStringLiteral("Cửa sổ làm việc hiện thời trong chương trình không dùng được với chức năng này"));

    // A new window gets a new id and its own tools.
    SampleForm *again = s.open();
    ASSERT_NE(again, nullptr);
    // Ids are not reused here; otherwise the stale click kept from the closed window could reach
    // the new one.
    EXPECT_NE(again->windowId(), id);
    EXPECT_EQ(s.barTools(again).size(), 5);
}

TEST_P(ChildWindowTest, AFormThatClosesItselfTakesItsFrameAlong)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    SampleForm *form = s.open();
    ASSERT_NE(form, nullptr);
    // Closes the form itself and not its subwindow, the reverse of the previous test. The frame
    // must go as well, and the closing must be logged once, not once for each of the two.
    form->close();
    flushDeletes();
    EXPECT_FALSE(SampleForm::single);
    EXPECT_TRUE(s.main->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(s.env.logLines(QStringLiteral("Danh sách mẫu -> Đóng cửa sổ")), 1);
}

TEST_P(ChildWindowTest, TheWindowListBringsAWindowForwardAndForgetsItWhenItCloses)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    SampleForm *form = s.open();
    ASSERT_NE(form, nullptr);
    // The window list names its entries "mnu" followed by the window id, so window 3 would have
    // the key "mnu3".
    const QString key = QStringLiteral("mnu") + QString::number(form->windowId());
    QAction *entry = s.main->commandBar().tool(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), kCaption);
    EXPECT_TRUE(s.main->statusStrip()->actions().contains(entry));
    // The entry follows the title live, with no need to show the window again.
    form->setWindowTitle(QStringLiteral("Lớp 10A"));
    EXPECT_EQ(entry->text(), QStringLiteral("Lớp 10A"));

    // Another window in front; the list brings the first back without a log line.
    auto *other = new QWidget;
    // A plain widget, not a child form, takes the front, so activeChild() no longer returns the
    // form and the click on the list entry has something to change.
    s.main->mdiArea()->addSubWindow(other)->show();
    s.main->mdiArea()->setActiveSubWindow(s.main->mdiArea()->subWindowList().last());
    ASSERT_NE(s.main->activeChild(), static_cast<shell::ChildForm *>(form));
    s.main->commandBar().click(key);
    EXPECT_EQ(s.main->activeChild(), static_cast<shell::ChildForm *>(form));
    EXPECT_EQ(s.env.logLines(QStringLiteral("Chương trình chính -> Trường Cao đẳng Tamivo -> Lớp 10A")), 0);

    form->close();
    flushDeletes();
    EXPECT_FALSE(s.main->commandBar().hasTool(key));
    // Hidden actions are skipped to find what the user sees at the end of the strip. It must be
    // "nguoidung", so the removed entry leaves nothing visible behind it.
    QAction *lastShown = nullptr;
    for (QAction *a : s.main->statusStrip()->actions()) {
        if (a->isVisible())
            lastShown = a;
    }
    ASSERT_NE(lastShown, nullptr);
    EXPECT_EQ(shell::CommandBar::keyOf(lastShown), QStringLiteral("nguoidung"));
}

TEST_P(ChildWindowTest, ExitClosesTheChildWindowsFirst)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    ASSERT_NE(s.open(), nullptr);
    // Closing the main window does not destroy it, since Session still owns it. The child logs its
    // closing once, and the end of the program is logged once too.
    s.main->close();
    flushDeletes();
    EXPECT_FALSE(SampleForm::single);
    EXPECT_EQ(s.env.logLines(QStringLiteral("Danh sách mẫu -> Đóng cửa sổ")), 1);
    EXPECT_EQ(s.env.logLines(QStringLiteral("Kết thúc chương trình")), 1);
}

TEST_P(ChildWindowTest, PopupAndWindowTool)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    SampleForm *form = s.open();
    ASSERT_NE(form, nullptr);
    form->showFormPopup();
    EXPECT_EQ(s.main->lastPopupKey(), form->formMenuKey());
    // The pop-up is put away before the next steps, as an open one would stay over the window.
    s.main->commandBar().popup(form->formMenuKey())->hide();

    EXPECT_FALSE(s.main->commandBar().isToolVisible(QStringLiteral("mychild")));
    // The "mychild" tool is shown for a particular window, and CurrentFormMenuKey() then has to
    // give that window's menu. HideMyChild() takes the tool away again.
    s.main->ShowMyChild(form->formKey(), form->windowId());
    EXPECT_TRUE(s.main->commandBar().isToolVisible(QStringLiteral("mychild")));
    EXPECT_EQ(s.main->formMenus().CurrentFormMenuKey(), form->formMenuKey());
    s.main->HideMyChild();
    EXPECT_FALSE(s.main->commandBar().isToolVisible(QStringLiteral("mychild")));
}

TEST_P(ChildWindowTest, TabModeKeepsTheCaptionWithItsMarks)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    // Set before the form opens, so the subwindow is created in tabbed mode and its title must
    // still equal the caption exactly.
    s.main->setMdiTabMode(true);
    SampleForm *form = s.open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(s.main->mdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_EQ(form->subWindow()->windowTitle(), kCaption);
}

TEST_P(ChildWindowTest, CloseFormClosesTheActiveWindowFromTheMenuAndTheKeyboard)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    ASSERT_NE(s.open(), nullptr);
    s.main->commandBar().click(QStringLiteral("closeform"));
    flushDeletes();
    EXPECT_FALSE(SampleForm::single);

    SampleForm *form = s.open();
    ASSERT_NE(form, nullptr);
    s.main->activateWindow();
    // Key shortcuts are delivered only to an active window, so the test waits for activation
    // before pressing Ctrl+F4.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    // Focus sits inside the child, on its grid, to show that the shortcut works from there and is
    // not swallowed by the table.
    form->grid->setFocus();
    QTest::keyClick(form->grid, Qt::Key_F4, Qt::ControlModifier);
    flushDeletes();
    EXPECT_FALSE(SampleForm::single);
    // Two closings in this session, one from the menu and one from the keyboard, give two lines.
    EXPECT_EQ(s.env.logLines(QStringLiteral("Danh sách mẫu -> Đóng cửa sổ")), 2);
}

// A list whose reading writes rows of what it lists (a sheet adding its month's missing rows) reads itself once for
// a change saved elsewhere, not again and again for what its own reading wrote.
class ReadingForm final : public shell::ChildWindow
{
public:
    explicit ReadingForm(shell::FormHost &host)
        : ChildWindow(host, QStringLiteral("reading"))
    {
        // Subscribes to student changes and answers one by writing to the student table. Setting
        // HoTen to itself alters no value but still counts as a write. The call is spelled
        // this->host() because the constructor parameter of the same name hides the method.
        reloadOnChanges({core::ChangeKind::Student}, [this] {
            ++reloads;
            (void)this->host().database().exec(QStringLiteral("UPDATE udeHosoSV SET HoTen = HoTen"));
        });
    }

    // Counts how often the reload callback ran, which is the whole result the test looks at.
    int reloads = 0;
    static inline QPointer<ReadingForm> single;

protected:
    core::Status DoToolBar(const QString &, bool, const QString &) override { return {}; }
};

TEST_P(ChildWindowTest, WhatAListsReadingWritesDoesNotReadItAgain)
{
    Session s(GetParam(), false);
    ASSERT_TRUE(s.env.ok());
    shell::CommandContext context;
    // The context is filled in by hand because "reading" is not a registered command; 15 is the
    // value the administrator has in the earlier cases.
    context.key = QStringLiteral("reading");
    context.rights = 15;
    shell::ChildWindow::showSingle(ReadingForm::single, context, QString(), [&s] { return new ReadingForm(*s.main); });
    ASSERT_TRUE(ReadingForm::single);
    ASSERT_TRUE(s.env.db().exec(QStringLiteral("UPDATE udeHosoSV SET HoTen = HoTen")).ok());
    // Change notices arrive as posted events, possibly after several rounds, so up to 20 are
    // allowed and the loop stops at the first reload. If none comes, the ASSERT fails instead of
    // the test hanging.
    for (int round = 0; round < 20 && ReadingForm::single->reloads == 0; ++round)
        QCoreApplication::sendPostedEvents();
    ASSERT_EQ(ReadingForm::single->reloads, 1);
    // What the reading wrote is announced, and the window does not read itself for it.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::sendPostedEvents();
    // Still 1 after 20 more rounds. If the form answered its own write, each reload would cause
    // the next and the count would keep growing.
    EXPECT_EQ(ReadingForm::single->reloads, 1);
}

// Runs the suite against the same list of engines, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, ChildWindowTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
