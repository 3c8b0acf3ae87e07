/*
 * Tests the administration windows on each test engine: the user list, rights editor, password
 * dialog, options, appearance and activity log viewer. An AdminSession builds the environment and
 * a main window for either the administrator or the cashier; a test then drives a window through
 * the command bar, its toolbar or its methods and compares the database, the settings file and the
 * recorded messages. Questions are answered in advance with answerNext, because the window asks
 * them inside the call under test. Message checks read the last text, so tests clear the recorder
 * where an older message could satisfy them.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/inifile.h"
#include "core/passwords.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/childform.h"
#include "shell/commandregistry.h"
#include "shell/rightseditor.h"
#include "shell/ui/adminwindows.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/kivSkin.h"
#include "shell/ui/mainstart.h"
#include "shell/ui/sysGV.h"
#include "shell/ui/sysPass.h"
#include "shell/ui/sysRights.h"
#include "shell/ui/udeGiamSat.h"
#include "shell/ui/udeMain.h"
#include "shell/ui/udeOption.h"
#include "shell/users.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;
using namespace testing_support::school;
using shell::sysGV;

namespace {

// The refusal text, compared whole with the last recorded message, so a different refusal does not
// pass for it.
const QString kNoRight = QStringLiteral("Bạn không có quyền thực hiện chức năng này");

// A main window with the administration windows registered, over the small school.
class AdminSession
{
public:
    enum class As
    {
        Admin,
        Cashier
    };

    // If the environment fails, main stays null and nothing is registered, so each test asserts
    // env.ok() before it touches the window.
    AdminSession(core::Engine engine, As as)
        : env(engine)
    {
        if (!env.ok())
            return;
        // The user must be switched before context() is called, since the main window takes its
        // user from that context.
        if (as == As::Cashier)
            env.asCashier();
        main = std::make_unique<shell::udeMain>(env.context());
        // show() then gives the window its layout and visible state without putting it on the
        // screen.
        main->setAttribute(Qt::WA_DontShowOnScreen);
        main->resize(1180, 720);
        main->show();
        shell::AdminHooks hooks;
        // The hook holds this session's address; the colour numbers it receives are kept in the
        // order they come.
        hooks.appearanceChanged = [this](const core::Appearance &look) { appliedLooks << look.SkinColorStyle; };
        EXPECT_TRUE(shell::registerAdminWindows(env.registry(), *main, hooks).ok());
    }

    // The main window goes first because it works on the environment's services. Child windows
    // that were closed may still wait for deletion, and that must also happen before env is
    // destroyed, so the queue is emptied here and not left to a later test.
    ~AdminSession()
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The command's click as it comes from a menu, the ribbon or a stale pop-up: through the main window, which
    // shows what the router hands back.
    void click(const QString &key) { emit main->commandBar().toolClicked({ key, key, false, 0 }); }
    // Null when no such window is open, which is how the tests see that a command was refused.
    sysGV *users() { return dynamic_cast<sysGV *>(main->childByFormKey(QStringLiteral("sysgv"))); }
    shell::udeGiamSat *logViewer()
    {
        return dynamic_cast<shell::udeGiamSat *>(main->childByFormKey(QStringLiteral("giamsat")));
    }
    // The node is selected before the click because the list opens on the tree's current unit:
    // gv201 gives a list captioned with unit 201.
    sysGV *openUsers(const QString &unitNode)
    {
        main->tree()->setCurrentItem(main->tree()->findNode(unitNode));
        click(QStringLiteral("sys_user"));
        return users();
    }
    // A column name cannot be a bound parameter, so it is put into the statement as text; pass a
    // literal column name here and nothing from data. The staff code is bound.
    QString column(const QString &mahs, const QString &name)
    {
        auto v = env.db().scalar(
            QStringLiteral("SELECT %1 FROM udeHosoGV WHERE mahs = :m").arg(name), { { QStringLiteral(":m"), mahs } });
        return v.ok() ? v.value().toString() : QStringLiteral("<error>");
    }
    // Gives the rights as one text to compare, for example "ql_hocphi=14,ql_loplist=2". The ORDER
    // BY makes the text the same on every engine, and a person without rights rows gives an empty
    // text.
    QString rightsOf(const QString &mahs)
    {
        auto r = env.db().query(QStringLiteral("SELECT menukey, quyen FROM udeRights WHERE mahs = :m ORDER BY menukey"),
            { { QStringLiteral(":m"), mahs } });
        QStringList out;
        for (int i = 0; r.ok() && i < r.value().size(); ++i)
            out << r.value().text(i, QStringLiteral("menukey")) + QLatin1Char('=')
                    + r.value().text(i, QStringLiteral("quyen"));
        return out.join(QLatin1Char(','));
    }
    // The assertion ends this helper, not the test that called it. The callers pass stt 3 and 4
    // and find these people in grid rows 3 and 4, after the two that unit 201 already has.
    void addStaff(const QString &mahs, const QString &name, int stt)
    {
        ASSERT_TRUE(env.db()
                        .insert(QStringLiteral("udeHosoGV"),
                            { { QStringLiteral("mahs"), mahs }, { QStringLiteral("HoTen"), name },
                                { QStringLiteral("stt"), stt } })
                        .ok());
    }
    // Every text the grid shows.
    static QStringList gridTexts(const grid::Sheet *g)
    {
        // Rows and columns count from 1, so both loops include the last number. The formatted text
        // is read because it is what a user would see.
        QStringList texts;
        for (int row = 1; row <= g->Rows(); ++row) {
            for (int col = 1; col <= g->Columns(); ++col)
                texts << g->CellFormattedText(row, col);
        }
        return texts;
    }

    // Declared before main, so it is constructed first and outlives the window built on it.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
    QList<int> appliedLooks;
};

class AdminWindowsTest : public ::testing::TestWithParam<core::Engine>
{
};

} // namespace

// The same refusal is tried at each way in: the router, the bar's tool, the registered handler,
// and the window's own commands. A check at one level must not be dropped because another level
// also has it.
TEST_P(AdminWindowsTest, NonAdministratorReachesNeitherTheUserListNorItsCommands)
{
    AdminSession s(GetParam(), AdminSession::As::Cashier);
    ASSERT_TRUE(s.env.ok());
    // The cashier even holds a rights row for the key: the list stays the administrator's.
    ASSERT_TRUE(
        s.env.db()
            .insert(QStringLiteral("udeRights"),
                { { QStringLiteral("mahs"), staffCashier }, { QStringLiteral("menukey"), QStringLiteral("sys_user") },
                    { QStringLiteral("quyen"), 14 } })
            .ok());
    // Kept to compare at the end, when the paste and save commands have been tried.
    const QString before = s.rightsOf(staffUnitUser);

    // The menu or the ribbon through the router.
    s.click(QStringLiteral("sys_user"));
    EXPECT_EQ(s.users(), nullptr);
    EXPECT_EQ(s.env.messages().lastText(), kNoRight);

    // The bar's tool (what a shortcut or a stale pop-up triggers), even when it is switched on.
    QAction *tool = s.main->commandBar().tool(QStringLiteral("sys_user"));
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->isEnabled());
    // Switching the tool on by hand shows that the refusal does not depend on the button being
    // greyed out.
    tool->setEnabled(true);
    // The first refusal left the same text behind; without clearing, the next check would pass
    // even if the trigger showed nothing.
    s.env.messages().clear();
    tool->trigger();
    EXPECT_EQ(s.users(), nullptr);
    EXPECT_EQ(s.env.messages().lastText(), kNoRight);

    // The handler called directly with an administrator's rights word.
    const shell::CommandHandler *handler = s.env.registry().find(QStringLiteral("sys_user"));
    ASSERT_NE(handler, nullptr);
    shell::CommandContext context;
    context.key = QStringLiteral("sys_user");
    // 15 has all four low bits set, 1 + 2 + 4 + 8. The handler must still refuse, so it cannot
    // rely on the rights that the caller claims.
    context.rights = 15;
    const core::Status opened = (*handler)(context);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(s.users(), nullptr);

    // A list made by hand: every command is refused where it runs, paste included.
    auto *list = new sysGV(
        *s.main,
        [](QString &code, QString &name) {
            code = unitFinance;
            name = QStringLiteral("Phòng Tài vụ");
        },
        s.main.get());
    list->open(context);
    list->setAttribute(Qt::WA_DeleteOnClose);
    for (const char *command : { "refresh", "init", "save", "copy", "paste", "sysaccount" }) {
        SCOPED_TRACE(command);
        s.env.messages().clear();
        const core::Status ran = list->RunToolBar(QString::fromLatin1(command), false, QString());
        EXPECT_FALSE(ran.ok());
        EXPECT_EQ(s.env.messages().lastText(), kNoRight);
    }
    // The refused sysaccount command must not have created an editor, and init with save must not
    // have given the teacher an account.
    EXPECT_EQ(list->rightsEditor(), nullptr);
    EXPECT_EQ(s.rightsOf(staffUnitUser), before);
    EXPECT_EQ(s.column(staffTeacher, QStringLiteral("account")), QString());
}

TEST_P(AdminWindowsTest, AdministratorGivesAccountsWithoutEverShowingAPassword)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    s.addStaff(QStringLiteral("2010003"), QStringLiteral("Phạm Văn Ba"), 3);
    s.addStaff(QStringLiteral("2010004"), QStringLiteral("Đỗ Thị Tư"), 4);
    sysGV *list = s.openUsers(QStringLiteral("gv201"));
    ASSERT_NE(list, nullptr);
    grid::Sheet *g = list->grid();
    // Two people from the fixture and the two added above.
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->Caption(), QStringLiteral("201: Phòng Tài vụ"));
    EXPECT_EQ(g->CellText(2, sysGV::ColAccount), QStringLiteral("THUNGAN"));
    EXPECT_EQ(g->CellText(2, sysGV::ColPassword), shell::passwordMask());
    EXPECT_EQ(g->CellText(2, sysGV::ColScope), QStringLiteral("Phân quyền"));
    EXPECT_TRUE(g->CellText(3, sysGV::ColPassword).isEmpty());

    // "init" proposes the staff code as the account, with no password: the account is locked once saved.
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("init"), false, QString()).ok());
    EXPECT_EQ(g->CellText(3, sysGV::ColAccount), QStringLiteral("2010003"));
    EXPECT_TRUE(g->CellText(3, sysGV::ColPassword).isEmpty());
    EXPECT_TRUE(g->RowChanged(3));
    // Row 2 already has an account, so init leaves it alone and save has nothing to write for it.
    EXPECT_FALSE(g->RowChanged(2));

    // A typed password goes to the masked box, never to the cell.
    list->setRowPassword(4, QStringLiteral("Tu-2025"));
    EXPECT_EQ(g->CellText(4, sysGV::ColPassword), shell::passwordMask());
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("save"), false, QString()).ok());
    EXPECT_FALSE(g->RowChanged(3));
    EXPECT_TRUE(shell::isLockedPassword(s.column(QStringLiteral("2010003"), QStringLiteral("matkhau"))));
    // The account of row 4 was proposed by init as well; the typed password was added to it, and
    // the save stored both.
    EXPECT_EQ(s.column(QStringLiteral("2010004"), QStringLiteral("account")), QStringLiteral("2010004"));
    EXPECT_TRUE(core::verifyPassword(
        s.column(QStringLiteral("2010004"), QStringLiteral("matkhau")), QStringLiteral("Tu-2025")));
    // Row 3 now shows the mask although nobody typed a password for it. The mask tells that
    // something is stored, not that the account can log in.
    EXPECT_EQ(g->CellText(3, sysGV::ColPassword), shell::passwordMask());
    // The texts of the whole grid are searched, so the typed password would be found in any
    // column.
    EXPECT_FALSE(AdminSession::gridTexts(g).join(QLatin1Char('|')).contains(QStringLiteral("Tu-2025")));

    // Accounts are upper-cased as they are typed and unique in the list.
    EXPECT_TRUE(g->commitEdit(4, sysGV::ColAccount, QStringLiteral("tu")));
    EXPECT_EQ(g->CellText(4, sysGV::ColAccount), QStringLiteral("TU"));
    s.env.messages().clear();
    // The typed text is upper-cased before it is compared, so "thungan" meets THUNGAN in row 2.
    // The edit is refused and the message names the person of the edited row.
    EXPECT_FALSE(g->commitEdit(4, sysGV::ColAccount, QStringLiteral("thungan")));
    EXPECT_EQ(s.env.messages().lastText(), QStringLiteral("Trùng Account: Đỗ Thị Tư"));
}

// Follows one person's rights from the stored numbers to ticks in the editor and back to the
// database, with the scope alongside.
TEST_P(AdminWindowsTest, RightsEditorSavesTheTickedBitsAndLeavesTheClipboardAlone)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    sysGV *list = s.openUsers(QStringLiteral("gv201"));
    ASSERT_NE(list, nullptr);
    // Row 2 is the cashier; sysaccount opens the editor for the current row.
    list->grid()->setRow(2);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("sysaccount"), false, QString()).ok());
    shell::sysRights *editor = list->rightsEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->staffCode(), staffCashier);
    EXPECT_EQ(editor->scopeCombo()->SelectedData(), 9999);

    grid::Sheet *g = editor->grid();
    // Editor rows are found by key: the command alone, or the command, a bar and a letter for one
    // right. Row numbers would move whenever the menu file changed.
    auto rowOf = [g](const QString &key) { return g->FindRow(key); };
    ASSERT_GT(rowOf(QStringLiteral("ql_hocphi|d")), 0);
    // The cashier holds 14 for ql_hocphi, which is 2 + 4 + 8 and so includes the delete right d,
    // worth 4. For ql_loplist the stored 2 ticks n.
    EXPECT_EQ(g->CellText(rowOf(QStringLiteral("ql_hocphi|d")), 2), QStringLiteral("1"));
    EXPECT_EQ(g->CellText(rowOf(QStringLiteral("ql_loplist|n")), 2), QStringLiteral("1"));
    // Nothing is granted for ql_sv, so its rows start hidden; a hidden row can still be found and
    // edited.
    EXPECT_FALSE(g->RowVisible(rowOf(QStringLiteral("ql_sv|n"))));

    // The group's tick reaches every command and right under it; then only delete of ql_sv stays.
    ASSERT_TRUE(g->commitEdit(rowOf(QStringLiteral("grp_hoso")), 2, QStringLiteral("1")));
    EXPECT_EQ(g->CellText(rowOf(QStringLiteral("ql_sv|p")), 2), QStringLiteral("1"));
    EXPECT_EQ(g->CellText(rowOf(QStringLiteral("ql_canbo")), 2), QStringLiteral("1"));
    // Unticking the group also clears the rights the cashier had before, so the tick on ql_sv|d is
    // the only one left and the save stores ql_sv=4.
    ASSERT_TRUE(g->commitEdit(rowOf(QStringLiteral("grp_hoso")), 2, QStringLiteral("0")));
    EXPECT_EQ(g->CellText(rowOf(QStringLiteral("ql_hocphi|p")), 2), QStringLiteral("0"));
    ASSERT_TRUE(g->commitEdit(rowOf(QStringLiteral("ql_sv|d")), 2, QStringLiteral("1")));

    // The clipboard is shared by the whole application. A marker put there before the save shows
    // whether the save wrote over it.
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    QPushButton *save = nullptr;
    // The button is found by its caption, ampersand included, so a changed caption leaves save
    // null and ends the test at the assertion.
    for (QPushButton *b : editor->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("&Lưu"))
            save = b;
    }
    ASSERT_NE(save, nullptr);
    editor->scopeCombo()->SelectByData(102);
    save->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("sentinel"));
    // Saving replaces the person's whole set: the old rows for ql_hocphi and ql_loplist are gone,
    // not just joined by the new one.
    EXPECT_EQ(s.rightsOf(staffCashier), QStringLiteral("ql_sv=4"));
    EXPECT_EQ(s.column(staffCashier, QStringLiteral("accountRight")), QStringLiteral("102"));
    // Phamvi: the list shows the new scope without marking the row.
    EXPECT_EQ(list->grid()->CellText(2, sysGV::ColScope), QStringLiteral("Khoa Kinh tế"));
    // The editor has already stored the scope, so the list has nothing left to save for this row.
    EXPECT_FALSE(list->grid()->RowChanged(2));
    EXPECT_EQ(s.env.logLines(QStringLiteral("Phân quyền truy cập -> Lưu")), 1);

    // "Không phân quyền": every row unticked and hidden; saved, no rights rows stay.
    editor->scopeCombo()->setListIndex(0, true);
    for (int row = 1; row <= g->Rows(); ++row)
        EXPECT_FALSE(g->RowVisible(row));
    ASSERT_TRUE(editor->saveRights());
    EXPECT_EQ(s.rightsOf(staffCashier), QString());
    EXPECT_EQ(s.column(staffCashier, QStringLiteral("accountRight")), QStringLiteral("0"));
}

// A unit's name the list cannot read shows the read-error box once, whatever the number of rows that name it,
// and the list still shows its staff.
TEST_P(AdminWindowsTest, AScopeNameThatCannotBeReadShowsTheReadErrorBox)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    auto &db = s.env.db();
    // A scope that is a unit makes the list look up that unit's name; with 9999 the cashier's row
    // shows a fixed text.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE udeHosoGV SET accountRight = 102 WHERE mahs = :m"),
                        {{QStringLiteral(":m"), staffCashier}})
                    .ok());
    // Renaming the table makes the name lookup fail while the staff table can still be read.
    ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE udeDonvi RENAME TO udeDonvi_gone")).ok());
    shell::CommandContext context;
    context.key = QStringLiteral("sys_user");
    context.rights = 15;
    auto *list = new sysGV(
        *s.main,
        [](QString &code, QString &name) {
            code = unitFinance;
            name = QStringLiteral("Phòng Tài vụ");
        },
        s.main.get());
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->open(context);
    // Cleared after open(), so that the count of one below covers the refresh alone.
    s.env.messages().clear();

    // The refresh is a real mouse click and not a RunToolBar call, so the whole path from the
    // button to the message box is tried. The wait comes first because a click sent to a hidden or
    // disabled button has no effect.
    QToolButton *refresh = nullptr;
    for (QAction *a : list->toolBar()->actions()) {
        if (a->objectName() == QLatin1String("refresh"))
            refresh = qobject_cast<QToolButton *>(list->toolBar()->widgetForAction(a));
    }
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([refresh] { return refresh->isVisible() && refresh->isEnabled(); }, 5000));
    QTest::mouseClick(refresh, Qt::LeftButton);

    ASSERT_EQ(s.env.messages().shown().size(), 1) << s.env.messages().lastText().toStdString();
    EXPECT_TRUE(s.env.messages().lastText().startsWith(QStringLiteral("Không đọc được dữ liệu")))
        << s.env.messages().lastText().toStdString();
    grid::Sheet *g = list->grid();
    ASSERT_GE(g->FindRow(staffCashier), 1);
    // The cashier's row is still listed, with an empty scope in place of the name that could not
    // be read.
    EXPECT_EQ(g->CellText(g->FindRow(staffCashier), sysGV::ColScope), QString());
}

// The editor and the paste both write a scope for a staff code. These checks keep that value from
// landing in whichever row happens to be current.
TEST_P(AdminWindowsTest, TheScopeFollowsTheStaffCode)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    s.addStaff(QStringLiteral("2010003"), QStringLiteral("Phạm Văn Ba"), 3);
    sysGV *list = s.openUsers(QStringLiteral("gv201"));
    ASSERT_NE(list, nullptr);
    grid::Sheet *g = list->grid();
    const int cashierRow = g->FindRow(staffCashier);
    const int otherRow = g->FindRow(QStringLiteral("2010003"));
    ASSERT_GT(cashierRow, 0);
    ASSERT_GT(otherRow, 0);
    // The other person's scope is remembered both as shown and as stored, since either one could
    // be overwritten by mistake.
    const QString otherScope = g->CellText(otherRow, sysGV::ColScope);
    const QString otherStored = s.column(QStringLiteral("2010003"), QStringLiteral("accountRight"));

    // The editor opened for the cashier saves while another row of the list is current.
    g->setRow(cashierRow);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("sysaccount"), false, QString()).ok());
    shell::sysRights *editor = list->rightsEditor();
    ASSERT_NE(editor, nullptr);
    // The current row moves away while the editor is still open for the cashier; the save must
    // find his row by code.
    g->setRow(otherRow);
    editor->scopeCombo()->SelectByData(102);
    ASSERT_TRUE(editor->saveRights());
    EXPECT_EQ(g->CellText(cashierRow, sysGV::ColScope), QStringLiteral("Khoa Kinh tế"));
    EXPECT_EQ(g->CellText(otherRow, sysGV::ColScope), otherScope);
    EXPECT_EQ(s.column(QStringLiteral("2010003"), QStringLiteral("accountRight")), otherStored);

    // A paste gives the target the source's scope; his row shows it, and saving the list keeps it.
    g->setRow(cashierRow);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("copy"), false, QString()).ok());
    g->setRow(otherRow);
    s.env.messages().answerNext(true);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("paste"), false, QString()).ok());
    EXPECT_EQ(s.column(QStringLiteral("2010003"), QStringLiteral("accountRight")), QStringLiteral("102"));
    EXPECT_EQ(g->CellText(otherRow, sysGV::ColScope), QStringLiteral("Khoa Kinh tế"));
    EXPECT_FALSE(g->RowChanged(otherRow));
    // The account is edited to mark the row as changed, so that save really writes it. "ba" is
    // stored as BA, and the scope must stay 102 and not fall back to the value the list loaded at
    // first.
    ASSERT_TRUE(g->commitEdit(otherRow, sysGV::ColAccount, QStringLiteral("ba")));
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("save"), false, QString()).ok());
    EXPECT_EQ(s.column(QStringLiteral("2010003"), QStringLiteral("account")), QStringLiteral("BA"));
    EXPECT_EQ(s.column(QStringLiteral("2010003"), QStringLiteral("accountRight")), QStringLiteral("102"));
}

TEST_P(AdminWindowsTest, CopyAndPasteRightsAskFirst)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    s.addStaff(QStringLiteral("2010003"), QStringLiteral("Phạm Văn Ba"), 3);
    sysGV *list = s.openUsers(QStringLiteral("gv201"));
    ASSERT_NE(list, nullptr);

    // Nothing has been copied yet, so the paste shows a hint and asks no question. It still
    // returns ok, as does a paste answered with No, so the tests look at the message and the
    // stored rights.
    list->grid()->setRow(3);
    s.env.messages().clear();
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("paste"), false, QString()).ok());
    EXPECT_EQ(s.env.messages().lastText(), QStringLiteral("Cần chọn cán bộ đã phân quyền để copy"));

    list->grid()->setRow(2);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("copy"), false, QString()).ok());
    EXPECT_EQ(list->copiedCode(), staffCashier);
    list->grid()->setRow(3);
    s.env.messages().answerNext(false);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("paste"), false, QString()).ok());
    EXPECT_EQ(s.rightsOf(QStringLiteral("2010003")), QString());
    s.env.messages().answerNext(true);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("paste"), false, QString()).ok());
    // On success no further message follows, so the last text is still the question. It names the
    // target first and the source second, both in upper case.
    EXPECT_EQ(s.env.messages().lastText(),
        QStringLiteral("Chắc chắn cập nhật quyền của <<PHẠM VĂN BA>> giống quyền của <<LÝ THỊ THU>>"));
    // A paste carries over the rights rows and the scope together.
    EXPECT_EQ(s.rightsOf(QStringLiteral("2010003")), QStringLiteral("ql_hocphi=14,ql_loplist=2"));
    EXPECT_EQ(s.column(QStringLiteral("2010003"), QStringLiteral("accountRight")), QStringLiteral("9999"));
}

TEST_P(AdminWindowsTest, PasswordChangeDialog)
{
    AdminSession s(GetParam(), AdminSession::As::Cashier);
    ASSERT_TRUE(s.env.ok());
    // The dialog is never run as a modal box; the test fills its fields and calls the accept
    // method directly.
    shell::sysPass dialog(s.env.db(), s.main->currentUser(), s.env.log(), s.main->appearance(), s.main.get());
    struct Case
    {
        const char *name;
        QString oldPassword, newPassword, repeated;
        QString message;
        bool changed;
    };
    // The order matters: the first two cases must leave the stored password alone, because the
    // third gives the same old password again and expects it to be accepted.
    const Case cases[] = {
        { "repetition differs", cashierPassword, QStringLiteral("moi-1"), QStringLiteral("moi-2"), QString(), false },
        { "wrong old password", QStringLiteral("sai"), QStringLiteral("moi-1"), QStringLiteral("moi-1"),
            QStringLiteral("Mật khẩu cũ không đúng"), false },
        { "changed", cashierPassword, QStringLiteral("moi-1"), QStringLiteral("moi-1"),
            QStringLiteral("Mật khẩu đã được thay đổi"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s.env.messages().clear();
        dialog.oldField()->setText(c.oldPassword);
        dialog.newField()->setText(c.newPassword);
        dialog.repeatField()->setText(c.repeated);
        EXPECT_EQ(dialog.ChapNhan(), c.changed);
        EXPECT_EQ(s.env.messages().lastText(), c.message);
        // A repetition that differs brings no message; the sign for the user is that both new
        // fields are emptied.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialog.newField()->text().isEmpty());
            EXPECT_TRUE(dialog.repeatField()->text().isEmpty());
        }
    }
    const QString stored = s.column(staffCashier, QStringLiteral("matkhau"));
    EXPECT_TRUE(core::verifyPassword(stored, QStringLiteral("moi-1")));
    EXPECT_FALSE(core::verifyPassword(stored, cashierPassword));
    EXPECT_EQ(dialog.oldField()->echoMode(), QLineEdit::Password);
}

TEST_P(AdminWindowsTest, OptionsDialogDateLineAndRights)
{
    AdminSession s(GetParam(), AdminSession::As::Cashier);
    ASSERT_TRUE(s.env.ok());
    // Declared before the dialogs, because the callback in their services writes to it by
    // reference.
    QStringList handedOver;
    // Makes a new bundle for each dialog, always with the same 2024 date line, so a later date in
    // the second dialog cannot have come from here.
    auto services = [&]() {
        return shell::udeOption::Services { s.env.db(), s.main->settings(), s.env.log(), s.env.rights(),
            s.main->currentUser(), s.main->context().org, s.main->appearance(),
            QStringLiteral("TPHCM, ngày 1 tháng 1 năm 2024"),
            [&handedOver](const QString &line) { handedOver << line; }, {} };
    };

    shell::udeOption dialog(services(), s.main.get());
    dialog.ReadOption();
    // The cashier holds no right for "sys_option": the shared options are out of reach.
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    EXPECT_FALSE(dialog.chooseButton()->isEnabled());
    EXPECT_EQ(dialog.pages()->count(), 3);

    struct Case
    {
        const char *name;
        QDate today;
        bool ticked;
        QString line;
    };
    // The place before the comma is kept and the date after it is rebuilt with two digits: 5
    // February 2025 becomes "ngày 05 tháng 02 năm 2025". Unticked, day and month turn into dots to
    // be filled in by hand, while the year stays.
    const Case cases[] = {
        { "February", QDate(2025, 2, 5), true, QStringLiteral("TPHCM, ngày 05 tháng 02 năm 2025") },
        { "March: every month has two digits", QDate(2025, 3, 5), true,
            QStringLiteral("TPHCM, ngày 05 tháng 03 năm 2025") },
        { "December", QDate(2025, 12, 31), true, QStringLiteral("TPHCM, ngày 31 tháng 12 năm 2025") },
        { "unticked", QDate(2025, 3, 5), false, QStringLiteral("TPHCM, ngày ... tháng ... năm 2025") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialog.setToday(c.today);
        dialog.setWithToday(c.ticked);
        EXPECT_EQ(dialog.dateLineField()->text(), c.line);
        EXPECT_EQ(dialog.reportDateLine(), c.line);
        // The callback must have received the same line that the field shows, so the reports and
        // the dialog agree.
        EXPECT_EQ(handedOver.last(), c.line);
    }
    // The line is the same routine the main window uses at start.
    EXPECT_EQ(shell::reportDateLine(QStringLiteral("Hà Nội"), true, QDate(2025, 3, 5)),
        QStringLiteral(" ngày 05 tháng 03 năm 2025"));

    // "&Lưu" is refused in code too; "&Xong" stores the own date line but not the shared switch.
    dialog.shortNameField()->setText(QStringLiteral("Tamivo"));
    dialog.splitNamesBox()->setChecked(false);
    dialog.setToday(QDate(2025, 3, 5));
    dialog.setWithToday(true);
    s.env.messages().clear();
    // The button is disabled for the cashier, so the method is called directly to reach the check
    // behind it.
    dialog.Luu();
    EXPECT_EQ(s.env.messages().lastText(), kNoRight);
    EXPECT_EQ(s.env.config(QStringLiteral("tengoitruong")), QString());
    dialog.Xong();
    EXPECT_EQ(s.env.config(QStringLiteral("intachhoten")), QString());
    // The line and its tick are stored under keys that end in the staff code, so each user has a
    // line of his own, while intachhoten is shared and stays unwritten.
    EXPECT_EQ(
        s.env.config(QStringLiteral("cuoibc") + staffCashier), QStringLiteral("TPHCM, ngày 05 tháng 03 năm 2025"));
    EXPECT_EQ(s.env.config(QStringLiteral("cuoibcHT") + staffCashier), QStringLiteral("1"));

    // Opened again with the option on, the dialog shows today's line.
    shell::udeOption again(services(), s.main.get());
    // One day later than the stored line: the stored tick makes the dialog build the line anew,
    // giving 06 and not the saved 05.
    again.setToday(QDate(2025, 3, 6));
    again.ReadOption();
    EXPECT_TRUE(again.withTodayBox()->isChecked());
    EXPECT_EQ(again.dateLineField()->text(), QStringLiteral("TPHCM, ngày 06 tháng 03 năm 2025"));
}

TEST_P(AdminWindowsTest, OptionsRoundTripForTheAdministrator)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    auto services = [&]() {
        return shell::udeOption::Services { s.env.db(), s.main->settings(), s.env.log(), s.env.rights(),
            s.main->currentUser(), s.main->context().org, s.main->appearance(), QString(), {}, {} };
    };
    {
        // The first dialog lives in a block of its own, so it is gone before the second one reads
        // the options back from storage.
        shell::udeOption dialog(services(), s.main.get());
        dialog.ReadOption();
        EXPECT_TRUE(dialog.saveButton()->isEnabled());
        dialog.shortNameField()->setText(QStringLiteral("Tamivo"));
        dialog.splitNamesBox()->setChecked(false);
        dialog.Luu();
        dialog.Xong();
    }
    EXPECT_EQ(s.env.config(QStringLiteral("tengoitruong")), QStringLiteral("Tamivo"));
    EXPECT_EQ(s.env.config(QStringLiteral("intachhoten")), QStringLiteral("0"));
    // Saving also puts the options into force for the running program, not just into the database.
    EXPECT_FALSE(core::displayOptions().inTachHoTen);
    shell::udeOption again(services(), s.main.get());
    again.ReadOption();
    EXPECT_EQ(again.shortNameField()->text(), QStringLiteral("Tamivo"));
    EXPECT_FALSE(again.splitNamesBox()->isChecked());
    // Luu writes the log line; the Xong that follows does not add a second one.
    EXPECT_EQ(s.env.logLines(QStringLiteral("Tùy chọn hệ thống -> Lưu")), 1);
    // The display options belong to the whole process, so the defaults are put back for the tests
    // that run after this one.
    core::setDisplayOptions(core::DisplayOptions {});
}

TEST_P(AdminWindowsTest, AutomaticBackupBoxFollowsWhetherTheProgramCanBackUp)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    core::IniFile &ini = s.main->settings();
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("pathbackupAuto"), QStringLiteral("1")).ok());
    // The pass without backup comes first. It saves while the box is unticked and disabled, so the
    // second pass finds the box ticked only if the stored "1" survived that save.
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available);
        shell::udeOption::Services services { s.env.db(), s.main->settings(), s.env.log(), s.env.rights(),
            s.main->currentUser(), s.main->context().org, s.main->appearance(), QString(), {}, {}, available };
        shell::udeOption dialog(std::move(services), s.main.get());
        dialog.ReadOption();
        EXPECT_EQ(dialog.backupAutoBox()->isEnabled(), available);
        EXPECT_EQ(dialog.backupAutoBox()->isChecked(), available);
        // A tooltip is present exactly when the box is disabled, so that the user is told
        // something about the greyed box.
        EXPECT_EQ(dialog.backupAutoBox()->toolTip().isEmpty(), available);
        // Saving the other options leaves the stored switch as it was.
        dialog.Luu();
        EXPECT_EQ(ini.read(QStringLiteral("Option"), QStringLiteral("pathbackupAuto")), QStringLiteral("1"));
    }
}

TEST_P(AdminWindowsTest, AppearanceDialogStoresAndAppliesTheLook)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    core::IniFile &ini = s.main->settings();
    {
        shell::kivSkin dialog(
            ini, QStringLiteral("ADMIN"), s.main->appearance(),
            [&s](const core::Appearance &look) { s.appliedLooks << look.SkinColorStyle; }, s.main.get());
        // With the default look on, the colour choice is switched off; it must be turned off
        // before a colour can be picked.
        EXPECT_TRUE(dialog.defaultLookBox()->isChecked());
        EXPECT_FALSE(dialog.colorCombo()->isEnabled());
        dialog.setDefaultLook(false);
        dialog.colorCombo()->SelectByData(12, true);
        dialog.menuCombo()->SelectByData(4, true);
        EXPECT_EQ(dialog.look().SkinColorStyle, 12);
        // Picking a colour changes the dialog's look() alone. The settings file stays untouched
        // until Luu, and its keys begin with the account name.
        EXPECT_TRUE(ini.read(QStringLiteral("Options"), QStringLiteral("ADMINskinColorX")).isEmpty());
        EXPECT_TRUE(dialog.Luu());
    }
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("ADMINskinColorX")), QStringLiteral("12"));
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("ADMINmenuX")), QStringLiteral("4"));
    // This key runs against what one expects: 1 means that the user's own look is in force, and 0,
    // as checked at the end, means the default look.
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("ADMINmatdinh")), QStringLiteral("1"));
    // One entry: the callback runs at the save, not once for each of the two combo changes.
    EXPECT_EQ(s.appliedLooks, QList<int> { 12 });
    const core::Appearance read = core::readAppearance(ini, QStringLiteral("ADMIN"));
    EXPECT_FALSE(read.DefaultLook);
    EXPECT_EQ(read.SkinColorStyle, 12);

    shell::kivSkin again(ini, QStringLiteral("ADMIN"), read, {}, s.main.get());
    EXPECT_EQ(again.colorCombo()->SelectedData(), 12);
    // Going back to the default look is not applied at once; the user is told to restart the
    // program.
    again.setDefaultLook(true);
    s.env.messages().clear();
    EXPECT_TRUE(again.Luu());
    EXPECT_EQ(s.env.messages().lastText(), QStringLiteral("Khởi động lại chương trình để giao diện mới có hiệu lực"));
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("ADMINmatdinh")), QStringLiteral("0"));
}

TEST_P(AdminWindowsTest, ActivityLogViewerFiltersAndDeletes)
{
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    const QDate day(2025, 3, 5);
    // Four entries on 5 March 2025 and one on the next day, which must stay out of every result
    // below. The day is stored as text, day first, and one entry comes from the program named
    // after the slash, kivTKB.
    const char *lines[][3] = {
        { "05/03/2025 08:00:00", "ADMIN", "MAY1/Ver: 5.1" },
        { "05/03/2025 08:10:00", "THUNGAN", "MAY2/Ver: 5.1" },
        { "05/03/2025 08:20:00", "ADMIN", "MAY3/kivTKB" },
        { "05/03/2025 08:30:00", "THUNGAN", "MAY2/Ver: 5.1" },
        { "06/03/2025 08:30:00", "THUNGAN", "MAY2/Ver: 5.1" },
    };
    for (const auto &l : lines) {
        ASSERT_TRUE(s.env.db()
                        .insert(QStringLiteral("udeGiamSat"),
                            { { QStringLiteral("ngay"), QString::fromLatin1(l[0]) },
                                { QStringLiteral("NoiDung"), QStringLiteral("Việc") },
                                { QStringLiteral("Nguoidung"), QString::fromLatin1(l[1]) },
                                { QStringLiteral("maytinh"), QString::fromLatin1(l[2]) } })
                        .ok());
    }
    s.click(QStringLiteral("sys_gs"));
    shell::udeGiamSat *viewer = s.logViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->userCombo()->ItemText(0), QStringLiteral("Tất cả"));
    // Setting the day is followed by an explicit LoadRows, whose first argument is the account; an
    // empty one takes every user.
    viewer->dayBox()->setDate(day);
    viewer->LoadRows(QString(), QString());
    grid::Sheet *g = viewer->grid();
    ASSERT_EQ(g->Rows(), 4);
    // The newest entry comes first, so the rows are 08:30, 08:20, 08:10 and 08:00.
    EXPECT_EQ(g->CellText(1, shell::udeGiamSat::ColTime), QStringLiteral("05/03/2025 08:30:00"));

    viewer->kivTkbBox()->setChecked(false);
    viewer->applyRowFilter();
    // Row 2 is the 08:20 entry from kivTKB. The filter hides it without removing it, so ticking
    // the box brings it back without reading the database again.
    EXPECT_FALSE(g->RowVisible(2));
    EXPECT_TRUE(g->RowVisible(1));
    viewer->kivTkbBox()->setChecked(true);
    viewer->applyRowFilter();
    EXPECT_TRUE(g->RowVisible(2));

    viewer->LoadRows(QStringLiteral("THUNGAN"), QString());
    // Two of that day's four entries belong to this account; its entry of 6 March is not counted.
    EXPECT_EQ(g->Rows(), 2);

    // Ticked rows go after a Yes; a No keeps them.
    viewer->LoadRows(QString(), QString());
    g->setRowChecked(1, true);
    g->setRowChecked(3, true);
    s.env.messages().answerNext(false);
    ASSERT_TRUE(viewer->RunToolBar(QStringLiteral("del"), false, QString()).ok());
    EXPECT_EQ(g->Rows(), 4);
    // The ticks on rows 1 and 3 survive the No, so the second attempt deletes the 08:30 and 08:10
    // entries without ticking them again.
    s.env.messages().answerNext(true);
    ASSERT_TRUE(viewer->RunToolBar(QStringLiteral("del"), false, QString()).ok());
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(s.env.db()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE ngay LIKE '05/03/2025%'"))
                  .value()
                  .toInt(),
        2);

    // The range of days: deleted after a Yes, and the grid read again.
    ASSERT_TRUE(viewer->RunToolBar(QStringLiteral("del1"), false, QString()).ok());
    EXPECT_FALSE(viewer->rangeFrame()->isHidden());
    // The same day at both ends covers that whole day, so the range includes its limits.
    viewer->rangeFrom()->setDate(day);
    viewer->rangeTo()->setDate(day);
    s.env.messages().answerNext(true);
    viewer->deleteRange();
    EXPECT_EQ(g->Rows(), 0);
}

TEST_P(AdminWindowsTest, ActivityLogViewerWithoutRights)
{
    AdminSession s(GetParam(), AdminSession::As::Cashier);
    ASSERT_TRUE(s.env.ok());
    // The cashier may read the log but not delete from it.
    ASSERT_TRUE(s.env.db()
                    .insert(QStringLiteral("udeRights"),
                        { { QStringLiteral("mahs"), staffCashier },
                            { QStringLiteral("menukey"), QStringLiteral("sys_gs") }, { QStringLiteral("quyen"), 8 } })
                    .ok());
    s.click(QStringLiteral("sys_gs"));
    shell::udeGiamSat *viewer = s.logViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(s.env.db()
                    .insert(QStringLiteral("udeGiamSat"),
                        { { QStringLiteral("ngay"), QStringLiteral("05/03/2025 08:00:00") },
                            { QStringLiteral("NoiDung"), QStringLiteral("Việc") } })
                    .ok());
    viewer->dayBox()->setDate(QDate(2025, 3, 5));
    viewer->LoadRows(QString(), QString());
    ASSERT_EQ(viewer->grid()->Rows(), 1);
    viewer->grid()->setRowChecked(1, true);
    s.env.messages().clear();
    EXPECT_FALSE(viewer->RunToolBar(QStringLiteral("del"), false, QString()).ok());
    EXPECT_EQ(s.env.messages().lastText(), kNoRight);
    // deleteRange is called past the toolbar and must keep the row too, so it cannot rely on its
    // button being out of reach.
    viewer->deleteRange();
    EXPECT_EQ(viewer->grid()->Rows(), 1);

    // Without any right for the key the viewer shows nothing.
    ASSERT_TRUE(s.env.db().exec(QStringLiteral("DELETE FROM udeRights WHERE menukey = 'sys_gs'")).ok());
    // Made by hand, because the router would refuse the command before the window could show its
    // own message. The context carries the key but no rights.
    auto *blind = new shell::udeGiamSat(*s.main);
    shell::CommandContext none;
    none.key = QStringLiteral("sys_gs");
    s.env.messages().clear();
    blind->open(none);
    EXPECT_EQ(s.env.messages().lastText(), QStringLiteral("Bạn không có quyền xem."));
    EXPECT_EQ(blind->grid()->Rows(), 0);
}

// Pictures of the user list and the rights editor for a look; saved under $TAMIVO_ARTIFACTS when it is set.
TEST_P(AdminWindowsTest, Screenshots)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "one engine is enough for pictures";
    AdminSession s(GetParam(), AdminSession::As::Admin);
    ASSERT_TRUE(s.env.ok());
    s.addStaff(QStringLiteral("2010003"), QStringLiteral("Phạm Văn Ba"), 3);
    s.addStaff(QStringLiteral("2010004"), QStringLiteral("Đỗ Thị Tư"), 4);
    sysGV *list = s.openUsers(QStringLiteral("gv201"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("init"), false, QString()).ok());
    list->grid()->setRow(2);
    ASSERT_TRUE(list->RunToolBar(QStringLiteral("sysaccount"), false, QString()).ok());
    shell::sysRights *editor = list->rightsEditor();
    ASSERT_NE(editor, nullptr);
    // The main window already has this attribute from the session, but the editor is a window of
    // its own and needs it as well.
    editor->setAttribute(Qt::WA_DontShowOnScreen);
    editor->showAll();
    // Pending layout and paint events are handled first, so the pictures show the finished
    // windows.
    QCoreApplication::processEvents();

    const QPixmap users = s.main->grab();
    const QPixmap rights = editor->grab();
    EXPECT_FALSE(users.isNull());
    EXPECT_FALSE(rights.isNull());
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    // Without the variable no file is written, but the checks above still prove that both windows
    // can be drawn.
    if (!folder.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(users.save(QDir(folder).filePath(QStringLiteral("admin-users.png"))));
        EXPECT_TRUE(rights.save(QDir(folder).filePath(QStringLiteral("admin-rights.png"))));
    }
}

// Each test above runs once for every engine that testEngines() returns, and the engine's name
// ends the test's name so that a failure shows where it happened.
INSTANTIATE_TEST_SUITE_P(Engines, AdminWindowsTest, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });
