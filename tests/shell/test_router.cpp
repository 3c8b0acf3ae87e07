/*
 * Follows a tool key through the command router, from the click to the status and notices that
 * come back. routeOf picks the route from the key's form; the router then writes the log line
 * where the route has one, checks the rights, and calls a registered handler, a child window or
 * the host. The fakes record what reaches them, so a test can show that a refused command went
 * nowhere. RouterTest also fails if anything is put on the screen, since messages are left to the
 * caller.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QTimer>

#include "core/activitylog.h"
#include "core/identity.h"
#include "core/messages.h"
#include "shell/childform.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
using namespace shell;

namespace {

ToolSpec tool(const QString &command, int needed)
{
    ToolSpec spec;
    spec.command = command;
    spec.caption = command;
    spec.rightsNeeded = needed;
    return spec;
}

// The exact texts the user gets; the tests compare the whole notice, so a change of wording in the
// program has to be made here too.
const QString kRefused = QStringLiteral("Bạn không có quyền thực hiện chức năng này");
const QString kNotUsable = QStringLiteral("Cửa sổ làm việc hiện thời trong chương trình không dùng được với chức năng này");

// A window that performs nothing and records the commands passed on to it. An entry in calls means
// that the command got through the window's own rights check.
class FakeForm final : public ChildForm
{
public:
    FakeForm(int id, const QString &formKey, const QString &caption, int rights)
        : m_caption(caption)
    {
        setWindowId(id);
        setFormKey(formKey);
        setFormRights(rights, false);
    }
    QString formCaption() const override { return m_caption; }
    QStringList calls;

protected:
    // Notes a ticked tool with a "+", so "save+" differs from "save". The third argument is not
    // recorded.
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &) override
    {
        calls << vKey + (bCheck ? QStringLiteral("+") : QString());
        return {};
    }

private:
    QString m_caption;
};

// Stands in for the main window: fixed unit, settable windows and grid rights, and a list for each
// kind of call the router makes.
class FakeHost final : public RouterHost
{
public:
    ChildForm *activeChild() override { return active; }
    ChildForm *childByWindowId(int id) override { return windows.value(id, nullptr); }
    ChildForm *childByFormKey(const QString &key) override
    {
        // The constant view keeps the loop from detaching the shared map. Windows are visited in
        // the order of their ids, so the lowest id wins if two share a form key.
        for (ChildForm *f : std::as_const(windows)) {
            if (f->formKey() == key)
                return f;
        }
        return nullptr;
    }
    bool bringToFront(int id) override
    {
        // Records the request even when no such window exists, so the tests can read the parsed id
        // without opening one.
        raised << id;
        return windows.contains(id);
    }
    QString selectedUnitCode() const override { return QStringLiteral("101"); }
    QString selectedUnitName() const override { return QStringLiteral("Khoa Kinh tế"); }
    int gridMenuRights() const override { return gridRights; }
    QString gridMenuWindowCaption() const override { return QStringLiteral("udeMain"); }
    core::Status DoGridMenu(const QString &key) override
    {
        gridCalls << key;
        return {};
    }
    core::Status DoClipMenu(const CommandContext &context) override
    {
        clipCalls << context.key;
        return {};
    }

    // The forms are not owned: tests put their own local objects in here, and nothing is deleted.
    QMap<int, ChildForm *> windows;
    ChildForm *active = nullptr;
    // -1 stands for no grid header clicked yet, which is different from 0, a grid window without
    // rights.
    int gridRights = -1;
    QList<int> raised;
    QStringList gridCalls;
    QStringList clipCalls;
};

} // namespace

class RouterTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        // The user is filled before Rights and the log are built from it. grant() needs the staff
        // code as well, since the rows are stored under it.
        user.account = QStringLiteral("THUNGAN");
        user.staffCode = QStringLiteral("A010001");
        user.accountRight = QStringLiteral("9999");
        log = std::make_unique<core::ActivityLog>(t->db());
        log->setAccount(user.account);
        rights = std::make_unique<Rights>(t->db(), user);
        router = std::make_unique<CommandRouter>(registry, *rights, *log);
        router->setHost(&host);
        grant(QStringLiteral("ql_hocphi"), 14);
        grant(QStringLiteral("nb_quy"), 8);
        grant(QStringLiteral("sys_user"), 15);
    }
    void grant(const QString &key, int quyen)
    {
        // A failure here ends the helper, not the test that called it.
        ASSERT_TRUE(t->db()
                        .insert(QStringLiteral("udeRights"), {{QStringLiteral("mahs"), user.staffCode},
                                                              {QStringLiteral("menukey"), key},
                                                              {QStringLiteral("quyen"), quyen}})
                        .ok());
    }
    QStringList logLines()
    {
        QStringList lines;
        // The ID order is the order in which the lines were written. A failed query gives an empty
        // list, so a check for no lines cannot tell the two apart.
        auto r = t->db().query(QStringLiteral("SELECT NoiDung FROM udeGiamSat ORDER BY ID"));
        for (int i = 0; r.ok() && i < r.value().size(); ++i)
            lines << r.value().text(i, QStringLiteral("NoiDung"));
        return lines;
    }
    // Registers a handler that records every context it is given.
    void record(const QString &key)
    {
        // The handler stores a copy of the context and reports success, so ran shows both that a
        // command ran and what it was given.
        registry.add(key, [this](const CommandContext &c) {
            ran << c;
            return core::Status();
        });
    }

    // Members are destroyed in reverse order: the router goes before the registry, rights and log
    // it was built on, and the database goes last.
    std::unique_ptr<TestDatabase> t;
    core::CurrentUser user;
    std::unique_ptr<core::ActivityLog> log;
    std::unique_ptr<Rights> rights;
    CommandRegistry registry;
    // The router shows nothing itself: what there is to say comes back for the main window.
    void TearDown() override { EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString(); }

    std::unique_ptr<CommandRouter> router;
    FakeHost host;
    QList<CommandContext> ran;
    // Records messages that would otherwise be shown; TearDown requires the list to be empty after
    // each test.
    core::MessageRecorder messages;
};

namespace {

// Built from kRefused and so defined after it: within one source file such constants are
// initialised from top to bottom.
const core::Notice kRefusedNotice = core::Notice::info(kRefused);

} // namespace

TEST_P(RouterTest, MainCommandRunsWithItsOwnRightsAndIsLogged)
{
    record(QStringLiteral("ql_hocphi"));
    // The fields are the key, the caption, the tick and the icon number. The rights and the unit
    // are not passed in; the router adds them from udeRights and the host.
    const RouteOutcome out
        = router->bmCmdbar1_Click({QStringLiteral("ql_hocphi"), QStringLiteral("Lập Phiếu thu"), false, 77});
    EXPECT_EQ(out.route, Route::MainMenu);
    EXPECT_TRUE(out.status.ok());
    EXPECT_TRUE(out.notices.isEmpty());
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran.first().key, QStringLiteral("ql_hocphi"));
    EXPECT_EQ(ran.first().rights, 14);
    EXPECT_EQ(ran.first().icon, 77);
    EXPECT_EQ(ran.first().unitCode, QStringLiteral("101"));
    EXPECT_EQ(router->LastCommandKey(), QStringLiteral("ql_hocphi"));
    EXPECT_EQ(router->LastCommandIcon(), 77);
    // The line joins a fixed start, the name of the selected unit and the tool's caption. The
    // handler gets the unit's code, 101, instead of the name.
    EXPECT_EQ(logLines(), QStringList {QStringLiteral("Chương trình chính -> Khoa Kinh tế -> Lập Phiếu thu")});
    // The basket saw the key first.
    EXPECT_EQ(host.clipCalls, QStringList {QStringLiteral("ql_hocphi")});
}

TEST_P(RouterTest, RefusedCommandGivesTheRefusalAndRunsNothing)
{
    // A handler is registered so that the missing row in udeRights is the one reason why nothing
    // runs.
    record(QStringLiteral("dp_nxt"));
    const RouteOutcome out = router->bmCmdbar1_Click({QStringLiteral("dp_nxt"), QStringLiteral("Cân đối"), false, 0});
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(out.notices, core::Notices {kRefusedNotice});
    ASSERT_FALSE(out.status.ok());
    EXPECT_EQ(out.status.error().code, kErrorNoRight);
    // The attempt is logged although it is refused.
    EXPECT_EQ(logLines().size(), 1);  // the router's line only
}

TEST_P(RouterTest, UserAdministrationIsRefusedInTheDispatchItself)
{
    // A granted row does not open it: the disabled tool is not the only guard (shortcut, ribbon, stale menu).
    record(QStringLiteral("sys_user"));
    // The fixture grants sys_user with 15, and both ways in still refuse it.
    EXPECT_EQ(router->ribbonClick(QStringLiteral("sys_user"), 0).notices, core::Notices {kRefusedNotice});
    EXPECT_EQ(router->bmCmdbar1_Click({QStringLiteral("sys_user"), QStringLiteral("Quản trị người dùng"), false, 0})
                  .notices,
              core::Notices {kRefusedNotice});
    EXPECT_TRUE(ran.isEmpty());

    core::CurrentUser boss;
    boss.account = QStringLiteral("ADMIN");
    boss.isAdmin = true;
    boss.accountRight = QStringLiteral("9999");
    // A second router shares the registry and the log but has other rights and no host set. Its 15
    // comes from isAdmin, not from a row.
    Rights adminRights(t->db(), boss);
    CommandRouter adminRouter(registry, adminRights, *log);
    adminRouter.bmCmdbar1_Click({QStringLiteral("sys_user"), QString(), false, 0});
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran.first().rights, 15);
}

TEST_P(RouterTest, EmptyScopeKeepsOnlyTheAlwaysAllowedKeys)
{
    // Cleared after Rights was built in SetUp. The refusal below depends on Rights looking at this
    // same user object and not at an earlier copy.
    user.accountRight.clear();
    for (const char *key : {"ql_hocphi", "help_panel", "sys_pass", "clip_the"})
        record(QString::fromLatin1(key));
    core::Notices said;
    for (const char *key : {"ql_hocphi", "help_panel", "sys_pass", "clip_the"})
        said << router->bmCmdbar1_Click({QString::fromLatin1(key), QString(), false, 0}).notices;
    // Four keys are clicked and three run. ql_hocphi is refused in spite of its row of 14 and
    // gives the single notice; the others pass without a row.
    ASSERT_EQ(ran.size(), 3);
    EXPECT_EQ(ran.at(0).key, QStringLiteral("help_panel"));
    EXPECT_EQ(said, core::Notices {kRefusedNotice});
}

TEST_P(RouterTest, KeysWithoutAWindowYet)
{
    // A dispatch key nobody registered says the feature is not ready; an unknown key does nothing.
    const core::Notices notReady = router->bmCmdbar1_Click({QStringLiteral("nb_quy"), QString(), false, 0}).notices;
    // nb_quy has its row from SetUp, so the notice is about the missing handler and not about a
    // missing right.
    ASSERT_EQ(notReady.size(), 1);
    EXPECT_EQ(notReady.first().kind, core::Notice::Kind::Info);
    EXPECT_TRUE(notReady.first().text.contains(QStringLiteral("Chức năng này đang phát triển")));
    // Both keys need a row first. Without it they would be refused with a notice, and the silence
    // checked below could not be seen.
    grant(QStringLiteral("rep_tim"), 8);
    grant(QStringLiteral("whatever"), 8);
    EXPECT_TRUE(router->bmCmdbar1_Click({QStringLiteral("rep_tim"), QString(), false, 0}).notices.isEmpty());
    EXPECT_TRUE(router->bmCmdbar1_Click({QStringLiteral("whatever"), QString(), false, 0}).notices.isEmpty());
}

TEST_P(RouterTest, HandlerErrorsComeBackOnce)
{
    registry.add(QStringLiteral("ql_hocphi"),
                 [](const CommandContext &) { return core::Status(core::Error {7, QStringLiteral("hỏng")}); });
    const RouteOutcome out = router->bmCmdbar1_Click({QStringLiteral("ql_hocphi"), QString(), false, 0});
    // The handler's error reaches the caller twice over, as a notice to show and as the status
    // with its code 7, but the notice is there only once.
    EXPECT_EQ(out.notices, core::Notices {core::Notice::error(QStringLiteral("hỏng"))});
    ASSERT_FALSE(out.status.ok());
    EXPECT_EQ(out.status.error().code, 7);
    // A handler that refused has said so itself: the refusal is not repeated.
    registry.add(QStringLiteral("nb_quy"), [](const CommandContext &) {
        // The code kErrorNoRight marks an error already told to the user, so the router adds no
        // notice for it.
        return core::Status(core::Error {kErrorNoRight, core::NoRightText()});
    });
    EXPECT_TRUE(router->bmCmdbar1_Click({QStringLiteral("nb_quy"), QString(), false, 0}).notices.isEmpty());
}

TEST_P(RouterTest, AWindowRunsAKeyOfItsOwnWithItsContextAlone)
{
    // The key is granted to nobody and the last command stays: the calling window holds the rights, and
    // nothing is logged.
    record(QStringLiteral("ql_dmso_chon"));
    // Sets a known value beforehand, so the check below can show that a window's key does not
    // replace it.
    router->setLastCommandKey(QStringLiteral("nb_chi"));
    CommandContext chooser;
    chooser.key = QStringLiteral("ql_dmso_chon");
    chooser.argument = 1;
    // The context goes to the handler as the window filled it in: no rights lookup, no log line
    // and no call to the basket.
    EXPECT_TRUE(router->runWindowKey(chooser).status.ok());
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran.first().argument, 1);
    EXPECT_EQ(router->LastCommandKey(), QStringLiteral("nb_chi"));
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(host.clipCalls.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());

    // A key nobody registered is an error, given back for the window to show.
    chooser.key = QStringLiteral("khong_co");
    // Unlike a main menu key without a handler, which gives a friendly notice or nothing, this is
    // an error whose text names the key.
    const RouteOutcome missing = router->runWindowKey(chooser);
    ASSERT_FALSE(missing.status.ok());
    EXPECT_TRUE(missing.status.error().message.contains(QStringLiteral("khong_co")));
    ASSERT_EQ(missing.notices.size(), 1);
    EXPECT_EQ(missing.notices.first().kind, core::Notice::Kind::Error);
    EXPECT_EQ(missing.notices.first().text, missing.status.error().message);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(ran.size(), 1);
}

TEST_P(RouterTest, NoYieldBetweenNotingTheKeyAndOpening)
{
    // A second click already queued must not reach the router before the first command has its window.
    QString keyWhileOpening;
    // Reads the last key from inside the handler, the moment at which a window would open, and not
    // after the click has returned.
    registry.add(QStringLiteral("ql_hocphi"), [&](const CommandContext &c) {
        keyWhileOpening = router->LastCommandKey();
        EXPECT_EQ(c.rights, 14);
        return core::Status();
    });
    record(QStringLiteral("nb_quy"));
    // The second click waits in the event queue. If the router let events run during the first
    // one, nb_quy would be handled in between: ran would no longer be empty, and the last key
    // could already be the wrong one.
    QTimer::singleShot(0, qApp, [&] { router->bmCmdbar1_Click({QStringLiteral("nb_quy"), QString(), false, 0}); });
    router->bmCmdbar1_Click({QStringLiteral("ql_hocphi"), QString(), false, 0});
    EXPECT_EQ(keyWhileOpening, QStringLiteral("ql_hocphi"));
    EXPECT_TRUE(ran.isEmpty());
    // Only now is the queued click delivered; it gets its own rights, 8, and not the 14 of the
    // command before.
    QCoreApplication::processEvents();
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran.first().rights, 8);
}

TEST_P(RouterTest, ChildToolsGoToTheirWindowAndAreCheckedThere)
{
    // This window holds just the right to edit, so its "save" passes and its "del" does not. The
    // user's rows in udeRights play no part here.
    FakeForm list(12, QStringLiteral("hososv"), QStringLiteral("Danh sách sinh viên"), RightBit::Edit);
    FakeForm other(13, QStringLiteral("soquy"), QStringLiteral("Sổ quỹ tiền mặt"), 14);
    list.declareTool(tool(QStringLiteral("save"), RightBit::Edit));
    list.declareTool(tool(QStringLiteral("del"), RightBit::Delete));
    host.windows = {{12, &list}, {13, &other}};
    // The other window is the active one, so a router that sent tools to the active window instead
    // of the one in the key would be caught.
    host.active = &other;

    // "form:12hososv_save" is taken apart into window 12, form key hososv and command save.
    EXPECT_EQ(router->bmCmdbar1_Click({QStringLiteral("form:12hososv_save"), QStringLiteral("Lưu"), true, 0}).route,
              Route::ChildTool);
    // The window refuses its own tool (and a window shows it, shell::ChildWindow): the router adds nothing.
    const RouteOutcome refused
        = router->bmCmdbar1_Click({QStringLiteral("form:12hososv_del"), QStringLiteral("Xóa"), false, 0});
    EXPECT_EQ(list.calls, QStringList {QStringLiteral("save+")});
    EXPECT_TRUE(other.calls.isEmpty());
    ASSERT_FALSE(refused.status.ok());
    EXPECT_EQ(refused.status.error().code, kErrorNoRight);
    EXPECT_EQ(refused.status.error().message, kRefused);
    EXPECT_TRUE(refused.notices.isEmpty());
    // Both clicks are logged under the window's caption, the refused one included.
    EXPECT_EQ(logLines(), (QStringList {QStringLiteral("Danh sách sinh viên -> Lưu"),
                                        QStringLiteral("Danh sách sinh viên -> Xóa")}));

    // A closed window's tool reaches nobody else.
    EXPECT_EQ(router->bmCmdbar1_Click({QStringLiteral("form:99hososv_save"), QStringLiteral("Lưu"), false, 0}).notices,
              core::Notices {core::Notice::error(kNotUsable)});
    EXPECT_TRUE(other.calls.isEmpty());
}

// A tool key is "<the form's pop-up key>_<command>": a form key that holds "_" itself ("Luong_Thang") still hands
// its window the whole command, from a pop-up tool or a shortcut alike.
TEST_P(RouterTest, AFormKeyWithUnderscoresKeepsItsToolsCommandsWhole)
{
    // Neither the first nor the last underscore is a reliable place to cut. The first would turn
    // Luong_Thang_save into Thang_save, the last would shorten hososv_del_all to all. The form key
    // of the window itself has to be taken off the front. The third key has no colon after "form",
    // as a shortcut sends it.
    const struct
    {
        const char *formKey;
        const char *toolKey;
        const char *command;
    } cases[] = {
        {"Luong_Thang", "form:5Luong_Thang_save", "save"},
        {"HP_udeThuHocPhi_TK", "form:5HP_udeThuHocPhi_TK_Doc1", "Doc1"},
        {"Luong_congthuc", "form5Luong_congthuc_luu", "luu"},
        {"hososv", "form:5hososv_del_all", "del_all"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.toolKey);
        FakeForm form(5, QString::fromLatin1(c.formKey), QStringLiteral("Bảng lương tháng"), 15);
        // Set anew on each pass, because the form lives for one pass only.
        host.windows = {{5, &form}};
        EXPECT_EQ(router->bmCmdbar1_Click({QString::fromLatin1(c.toolKey), QStringLiteral("Lưu"), false, 0}).route,
                  Route::ChildTool);
        EXPECT_EQ(form.calls, QStringList {QString::fromLatin1(c.command)});
    }
}

TEST_P(RouterTest, InvoiceDesignerAndIgnoredKeys)
{
    FakeForm designer(30, QStringLiteral("mauinhoadon"), QStringLiteral("Thiết kế mẫu in hóa đơn"), 14);
    host.windows = {{30, &designer}};
    // The key starts like any window tool, but "mauinhoadon" in it selects the designer's route.
    // The command still arrives at the window with its tick.
    EXPECT_EQ(router->bmCmdbar1_Click({QStringLiteral("form:30mauinhoadon_Khongin"), QStringLiteral("Không in"),
                                       true, 0})
                  .route,
              Route::InvoiceDesigner);
    EXPECT_EQ(designer.calls, QStringList {QStringLiteral("Khongin+")});
    EXPECT_EQ(router->bmCmdbar1_Click({QStringLiteral("formTaoKhoaThi_x"), QString(), false, 0}).route,
              Route::Ignored);
    // One line for two clicks: the ignored key leaves no trace in the log.
    EXPECT_EQ(logLines(), QStringList {QStringLiteral("Thiết kế mẫu in hóa đơn -> Không in")});
}

TEST_P(RouterTest, WindowListKeysBringTheirWindowForwardUnlogged)
{
    // No window is open in the host, yet the ids are recorded. Spaces around the number are
    // accepted, and "mnuabc" holds no number, so the host is not asked at all.
    router->bmCmdbar1_Click({QStringLiteral("mnu12"), QString(), false, 0});
    router->bmCmdbar1_Click({QStringLiteral("mnu 40 "), QString(), false, 0});
    router->bmCmdbar1_Click({QStringLiteral("mnuabc"), QString(), false, 0});
    EXPECT_EQ(host.raised, (QList<int> {12, 40}));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_P(RouterTest, GridCommandsNeedTheGridWindowsRights)
{
    router->bmCmdbar1_Click({QStringLiteral("g_print"), QStringLiteral("In"), false, 0});
    EXPECT_TRUE(host.gridCalls.isEmpty());  // no header clicked yet

    // With the right to edit alone, 2, g_az passes because it needs nothing, while g_excel needs 8
    // and is refused.
    host.gridRights = RightBit::Edit;
    EXPECT_TRUE(router->bmCmdbar1_Click({QStringLiteral("g_az"), QStringLiteral("A-Z"), false, 0}).notices.isEmpty());
    EXPECT_EQ(router->bmCmdbar1_Click({QStringLiteral("g_excel"), QStringLiteral("Excel"), false, 0}).notices,
              core::Notices {kRefusedNotice});
    EXPECT_EQ(host.gridCalls, QStringList {QStringLiteral("g_az")});

    // 14 contains the 8 that g_print needs, so the same command that did nothing at the start now
    // reaches the host.
    host.gridRights = 14;
    router->bmCmdbar1_Click({QStringLiteral("g_print"), QStringLiteral("In"), false, 0});
    EXPECT_EQ(host.gridCalls.last(), QStringLiteral("g_print"));
    EXPECT_EQ(logLines().first(), QStringLiteral("udeMain -> In"));
}

TEST_P(RouterTest, RibbonRunsTheMainDispatchUnlogged)
{
    record(QStringLiteral("help_panel"));
    // A second argument of 1 notes the key as the last command without running it; 0 runs it.
    router->ribbonClick(QStringLiteral("help_panel"), 1);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(router->LastCommandKey(), QStringLiteral("help_panel"));
    router->ribbonClick(QStringLiteral("help_panel"), 0);
    ASSERT_EQ(ran.size(), 1);
    EXPECT_FALSE(ran.first().checked);  // the ribbon always passes the tool as not ticked
    EXPECT_TRUE(logLines().isEmpty());
}

// Runs each RouterTest case once for each engine the test set-up offers, with the engine in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, RouterTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(RouteOrder, FirstMatchFirst)
{
    // Several keys fit more than one rule, and the order decides. "g_mauinhoadon" is a grid
    // command because of its start, "form:3mauinhoadon_font" goes to the designer before the
    // general window rule, and "formTaoKhoaThi" is ignored although it starts with "form". What
    // matches nothing, even an empty key, falls to the main menu.
    const struct
    {
        const char *key;
        Route route;
    } cases[] = {
        {"g_excel", Route::GridMenu},
        {"g_mauinhoadon", Route::GridMenu},
        {"form:3mauinhoadon_font", Route::InvoiceDesigner},
        {"xTaoKhoaThi", Route::Ignored},
        {"formTaoKhoaThi", Route::Ignored},
        {"form:3hososv_save", Route::ChildTool},
        {"formx", Route::ChildTool},
        {"mnu123", Route::WindowList},
        {"ql_hocphi", Route::MainMenu},
        {"clip_del", Route::MainMenu},
        {"", Route::MainMenu},
    };
    for (const auto &c : cases)
        EXPECT_EQ(routeOf(QString::fromLatin1(c.key)), c.route) << c.key;
}

TEST(RouteOrder, WindowIdOfAWindowListKey)
{
    // Digits are read up to the first other character, so "mnu12abc" gives 12, and -1 means no
    // number. No more than ten digits count: 123456789012 is cut to 1234567890, which fits an int
    // where the full number would not.
    const struct
    {
        const char *key;
        int id;
    } cases[] = {{"mnu123", 123}, {"mnu 45 ", 45}, {"mnu12abc", 12}, {"mnuabc", -1}, {"mnu", -1},
                 {"mnu123456789012", 1234567890}};
    for (const auto &c : cases)
        EXPECT_EQ(windowIdFromMenuKey(QString::fromLatin1(c.key)), c.id) << c.key;
}

TEST(RouteLog, MainMenuLine)
{
    // The text is built by a static function from the unit and the caption, so its form can be
    // checked without a router or a database.
    EXPECT_EQ(CommandRouter::mainMenuLogText(QStringLiteral("Toàn trường"), QStringLiteral("Sổ quỹ")),
              QStringLiteral("Chương trình chính -> Toàn trường -> Sổ quỹ"));
}
