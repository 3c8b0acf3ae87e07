// The assembled program: the main window built and wired by the same function main() uses, over the shipped
// menu file and the small school. Nothing here installs a hook of its own.

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "shell/ui/frmthongbao.h"

#include "app/programservices.h"
#include "app/wiring.h"
#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/colors.h"
#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/ui/dialogs.h"
#include "core/utility.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/ui/cardwindows.h"
#include "records/ui/staffwindows.h"
#include "records/ui/studentwindows.h"
#include "records/ui/udeListHosoSV.h"
#include "reportlib/clsReport.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/menufile.h"
#include "shell/rights.h"
#include "shell/ui/adminwindows.h"
#include "shell/ui/basketpane.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/kivSkin.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/simpleribbon.h"
#include "shell/ui/sysGV.h"
#include "shell/ui/sysRights.h"
#include "shell/ui/udeMain.h"
#include "shell/ui/udeOption.h"
#include "tests/fees/ui/feehooks.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/recordhooks.h"
#include "tests/support/testdb.h"

namespace {

using namespace testing_support;

const QString kNotReady = QStringLiteral("Chức năng này đang phát triển");

// Keys whose windows are still to be built. A key leaves this list when its window lands; the test fails
// while a key here already reaches a real handler.
const QStringList &laterWorkKeys()
{
    static const QStringList keys {
        // courses and curriculum
        QStringLiteral("ql_hocphan"), QStringLiteral("ql_khung"),
        // payroll
    };
    return keys;
}

class RecordingShell final : public core::ShellSink
{
public:
    bool shellOpen(const QString &file, const QString &, const QString &) override
    {
        opened << file;
        return true;
    }
    QStringList opened;
};

// Runs check on the next modal dialog to open, then closes it; any other modal dialog is closed as a failure, so
// the test never blocks on one.
template <typename Dialog>
void onNextModal(std::function<void(Dialog &)> check)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check, tries] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (!modal) {
            ADD_FAILURE() << "no modal dialog opened";
            return;
        }
        if (auto *dialog = qobject_cast<Dialog *>(modal))
            check(*dialog);
        else
            ADD_FAILURE() << "unexpected dialog " << modal->metaObject()->className();
        if (auto *box = qobject_cast<QDialog *>(modal))
            box->reject();
    });
    timer->start();
}

// The program's services over a migrated database holding the small school, in a private program folder with
// the shipped menu file; the user is the administrator unless the test says otherwise.
class AssembledProgram : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        m_testDb = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(m_testDb->ok());
        ASSERT_TRUE(buildSchool(db()).ok());
        ASSERT_TRUE(m_dir.isValid());
        core::setProgramFolder(m_dir.path() + QLatin1Char('/'));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TAMIVO_MENU_FILE), m_dir.filePath(QStringLiteral("TAMIVO.bmm"))));
        // The service objects main() makes, over the test database.
        m_program = std::make_unique<app::ProgramServices>(db(), core::settingsFilePath());
        m_program->utility.setShellSink(&m_shell);
        asAdmin();
    }

    void TearDown() override
    {
        if (QWidget *tip = core::currentBalloonTip())
            tip->close();
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_program.reset();
        core::setProgramFolder(QString());
    }

    void asAdmin()
    {
        core::CurrentUser &u = m_program->state.user;
        u.account = QStringLiteral("ADMIN");
        u.isAdmin = true;
        u.staffCode = school::staffAdmin;
        u.accountRight = QStringLiteral("9999");
        u.rightScope = QStringLiteral("9999");
    }
    void asCashier()
    {
        core::CurrentUser &u = m_program->state.user;
        u.account = QStringLiteral("THUNGAN");
        u.isAdmin = false;
        u.staffCode = school::staffCashier;
        u.accountRight = QStringLiteral("9999");
        u.rightScope = QStringLiteral("9999");
    }

    shell::udeMain &build()
    {
        m_program->state.org.orgName = QStringLiteral("Trường Cao đẳng Tamivo");
        auto built = app::buildMainWindow(m_program->all);
        EXPECT_TRUE(built.ok()) << (built.ok() ? std::string() : built.error().message.toStdString());
        m_main = std::move(built).value();
        m_main->setAttribute(Qt::WA_DontShowOnScreen);
        m_main->resize(1280, 800);
        m_main->show();
        return *m_main;
    }

    // A click of a menu tool, as the user makes it.
    void click(const QString &key) { m_main->commandBar().click(key); }
    void selectNode(const QString &key)
    {
        QTreeWidgetItem *node = m_main->tree()->findNode(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        m_main->tree()->setCurrentItem(node);
    }
    shell::ChildWindow *activeChild() { return dynamic_cast<shell::ChildWindow *>(m_main->activeChild()); }
    int childCount() { return int(m_main->mdiArea()->subWindowList().size()); }
    int notReadyShown() const
    {
        int n = 0;
        for (const auto &entry : m_messages.shown())
            n += entry.text.contains(kNotReady) ? 1 : 0;
        return n;
    }

    core::Database &db() { return m_testDb->db(); }
    qlonglong count(const QString &sql)
    {
        auto r = db().scalar(sql);
        EXPECT_TRUE(r.ok()) << (r.ok() ? std::string() : r.error().message.toStdString());
        return r.ok() ? r.value().toLongLong() : -1;
    }
    // A figure that moves with every row the program writes: SQLite counts them on the connection; on PostgreSQL
    // every written row carries the id of the transaction that wrote it, in the tables the upgrade writes.
    qlonglong writes()
    {
        if (GetParam() == core::Engine::Sqlite)
            return count(QStringLiteral("SELECT total_changes()"));
        QString sql = QStringLiteral("SELECT 0");
        for (const char *table : {"udeHosoSV", "udeConfig", "udeSysFields", "udeTieuthuc", "udeHocPhiThang"})
            sql += QStringLiteral(" + (SELECT COUNT(*) + COALESCE(SUM(xmin::text::bigint), 0) FROM %1)")
                       .arg(QLatin1String(table));
        return count(sql);
    }


    std::unique_ptr<TestDatabase> m_testDb;
    QTemporaryDir m_dir;
    core::MessageRecorder m_messages;
    RecordingShell m_shell;
    std::unique_ptr<app::ProgramServices> m_program;
    std::unique_ptr<shell::udeMain> m_main;
};

TEST_P(AssembledProgram, EveryMenuAndDispatchKeyReachesAHandler)
{
    build();
    auto menu = shell::MenuFile::load(shell::MenuFile::defaultPath());
    ASSERT_TRUE(menu.ok());

    QStringList keys = shell::CommandRegistry::dispatchKeys();
    for (const shell::MenuItem &item : menu.value().items()) {
        if (!item.key.isEmpty() && item.rights >= 1 && !menu.value().isPopup(item.key) && !keys.contains(item.key))
            keys << item.key;
    }
    // Every key of the list is a command of the program; the ones no menu grants (as "thongbao") are checked too.
    for (const QString &key : laterWorkKeys()) {
        EXPECT_TRUE(menu.value().contains(key) || shell::CommandRegistry::isDispatchKey(key))
            << key.toStdString() << " is on the later-work list but no command";
        if (!keys.contains(key))
            keys << key;
    }
    for (const QString &key : app::notReadyKeys())
        EXPECT_TRUE(laterWorkKeys().contains(key)) << key.toStdString() << " answers not-ready off the list";

    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        const bool routed = shell::routeOf(key) != shell::Route::MainMenu;
        const bool handled = m_program->registry.contains(key) || shell::CommandRegistry::isNoOpKey(key) || routed;
        const bool notReady = app::notReadyKeys().contains(key)
            || (!handled && shell::CommandRegistry::isDispatchKey(key));
        if (laterWorkKeys().contains(key))
            EXPECT_TRUE(notReady || !handled) << "its window works now: take it off the later-work list";
        else
            EXPECT_TRUE(handled && !notReady) << "reaches no handler";
    }
}

TEST_P(AssembledProgram, WindowsWithoutAMenuKeyAreInstalledAndOpen)
{
    shell::udeMain &main = build();
    auto windows = [&main] {
        return int(main.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size()
                   + main.mdiArea()->subWindowList().size());
    };
    for (const QString &key : app::unlistedWindowKeys()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(m_program->registry.contains(key));
        EXPECT_FALSE(shell::CommandRegistry::isDispatchKey(key));
        m_messages.clear();
        const int before = windows();
        m_program->router.bmCmdbar1_Click({key, QString(), false, 0});
        EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.lastText().toStdString();
        EXPECT_GT(windows(), before) << "opened no window";
    }
}

TEST_P(AssembledProgram, ProgramKeysOpenCloseAndAnswer)
{
    shell::udeMain &main = build();

    // "xt_hs" opens the student register of the selected class as "ql_sv" does.
    selectNode(QStringLiteral("lo") + school::classRunning);
    for (const char *key : {"ql_sv", "xt_hs"}) {
        SCOPED_TRACE(key);
        const int before = childCount();
        click(QString::fromLatin1(key));
        EXPECT_EQ(childCount(), before + 1);
        EXPECT_NE(dynamic_cast<records::udeListHosoSV *>(activeChild()), nullptr);
    }

    // "closewin" closes the active child.
    QPointer<shell::ChildWindow> active = activeChild();
    click(QStringLiteral("closewin"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(active.isNull());
    EXPECT_EQ(childCount(), 1);

    // The help keys open their addresses in the desktop's browser.
    click(QStringLiteral("help_help"));
    click(QStringLiteral("help_site"));
    EXPECT_EQ(m_shell.opened, (QStringList {app::helpSiteAddress(), app::webSiteAddress()}));

    // Windows still to come say so instead of doing nothing.
    m_messages.clear();
    for (const char *key : {"ql_hocphan", "ql_khung"}) {
        click(QString::fromLatin1(key));
        EXPECT_TRUE(m_messages.lastText().contains(kNotReady)) << key;
    }
    EXPECT_EQ(notReadyShown(), 2);
    EXPECT_EQ(childCount(), 1);

    // "thongbao" opens one notices window, owned by the main window, however often it is asked for.
    click(QStringLiteral("thongbao"));
    click(QStringLiteral("thongbao"));
    EXPECT_EQ(main.findChildren<shell::frmthongbao *>().size(), 1);
    (void)main;
}

TEST_P(AssembledProgram, RegisterBasketToolsFillTheBasket)
{
    shell::udeMain &main = build();
    selectNode(QStringLiteral("lo") + school::classRunning);
    click(QStringLiteral("ql_sv"));
    auto *list = dynamic_cast<records::udeListHosoSV *>(activeChild());
    ASSERT_NE(list, nullptr);
    list->grid().setRowChecked(2, true);
    m_messages.clear();
    ASSERT_TRUE(list->runCommand(QStringLiteral("clipsel")).ok());
    EXPECT_EQ(main.baskets().students.codes(), (QStringList {list->grid().RowKey(2)}));
    EXPECT_FALSE(main.rightPane()->isHidden());
    ASSERT_TRUE(list->runCommand(QStringLiteral("clipselall")).ok());
    EXPECT_EQ(main.baskets().students.size(), list->grid().Rows());
    EXPECT_EQ(main.basketPane().grid().Rows(), list->grid().Rows());
    EXPECT_EQ(notReadyShown(), 0);

    // "toclipd" / "toclipall" add the basket grid's rows again: the basket keeps each code once.
    main.basketPane().grid().setRow(1);
    click(QStringLiteral("toclipd"));
    click(QStringLiteral("toclipall"));
    EXPECT_EQ(main.baskets().students.size(), list->grid().Rows());
    EXPECT_EQ(notReadyShown(), 0);
}

TEST_P(AssembledProgram, BasketOpensTheStudentWindowsWithTheirRights)
{
    shell::udeMain &main = build();
    main.basketPane().AddClipHS(school::studentArchived, false);
    main.basketPane().AddClipHS(school::studentAnh, true);
    main.basketPane().grid().setRow(2);

    // "clip_dotim": the class list of the student, the student's row marked; nothing is left in udeConfig.
    const int before = childCount();
    click(QStringLiteral("clip_dotim"));
    ASSERT_EQ(childCount(), before + 1);
    auto *list = dynamic_cast<records::udeListHosoSV *>(activeChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->boPhanma(), school::classRunning);
    const int row = list->grid().FindRow(school::studentAnh);
    ASSERT_GT(row, 0);
    EXPECT_EQ(list->grid().RowBackColor(row), core::colors::ColorLightGreen);
    EXPECT_EQ(core::Config(db(), QString()).GetConfigShared(QStringLiteral("Mahstim"), QString()).valueOr(QStringLiteral("?")),
              QString());

    // "clip_chitiet" opens the personal statement of the current student.
    click(QStringLiteral("clip_chitiet"));
    ASSERT_EQ(childCount(), before + 2);

    // "help_about": the about box, not modal.
    click(QStringLiteral("help_about"));
    QWidget *box = main.findChild<QWidget *>(QStringLiteral("about"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());
    box->close();
}

TEST_P(AssembledProgram, BasketStudentWindowsNeedTheRegistersRight)
{
    // The cashier holds no right on "ql_sv": the basket's tools that open student windows are refused.
    asCashier();
    shell::udeMain &main = build();
    main.basketPane().AddClipHS(school::studentAnh, true);
    main.basketPane().grid().setRow(1);
    const int before = childCount();
    for (const char *key : {"clip_chitiet", "clip_dotim", "clip_chuyen"}) {
        m_messages.clear();
        click(QString::fromLatin1(key));
        EXPECT_EQ(m_messages.lastText(), QStringLiteral("Bạn không có quyền thực hiện chức năng này")) << key;
    }
    EXPECT_EQ(childCount(), before);
}

TEST_P(AssembledProgram, HeaderClickOpensTheGridMenuWithTheWindowsRights)
{
    shell::udeMain &main = build();
    selectNode(QStringLiteral("gv201"));
    struct Case
    {
        const char *key;
        const char *windowName;
    };
    for (const Case &c : {Case {"sys_user", "sysGV"}, Case {"sys_gs", nullptr}, Case {"sys_format", nullptr}}) {
        SCOPED_TRACE(c.key);
        click(QString::fromLatin1(c.key));
        shell::ChildWindow *form = activeChild();
        ASSERT_NE(form, nullptr);
        auto *sheet = form->findChild<grid::Sheet *>();
        ASSERT_NE(sheet, nullptr);
        emit sheet->HeaderClick(2);
        EXPECT_EQ(main.gridMenu().grid(), sheet);
        EXPECT_EQ(main.gridMenuRights(), form->formRights());
        if (c.windowName) {
            EXPECT_EQ(main.gridMenu().windowName(), QString::fromLatin1(c.windowName));
        }
    }

    // The rights editor, a dialog of the user list, takes the list's rights.
    auto *users = main.findChild<shell::sysGV *>();
    ASSERT_NE(users, nullptr);
    users->grid()->setRow(1);
    ASSERT_TRUE(users->RunToolBar(QStringLiteral("sysaccount"), false, QString()).ok());
    ASSERT_NE(users->rightsEditor(), nullptr);
    emit users->rightsEditor()->grid()->HeaderClick(1);
    EXPECT_EQ(main.gridMenu().grid(), users->rightsEditor()->grid());
    EXPECT_EQ(main.gridMenuRights(), users->formRights());
    users->rightsEditor()->close();

    // The catalogue, a window of its own outside the child windows.
    click(QStringLiteral("sys_data"));
    QWidget *catalogue = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("udeTieuThuc") && w->isVisible())
            catalogue = w;
    }
    ASSERT_NE(catalogue, nullptr);
    auto *sheet = catalogue->findChild<grid::Sheet *>();
    ASSERT_NE(sheet, nullptr);
    emit sheet->HeaderClick(2);
    EXPECT_EQ(main.gridMenu().grid(), sheet);
    EXPECT_EQ(main.gridMenuRights(), shell::kAdminRights);
    catalogue->close();
}

TEST_P(AssembledProgram, ClassListGridMenuKeepsAUsersNarrowRights)
{
    asCashier();
    shell::udeMain &main = build();
    selectNode(QStringLiteral("ko") + school::majorIT);
    click(QStringLiteral("ql_loplist"));
    shell::ChildWindow *form = activeChild();
    ASSERT_NE(form, nullptr);
    auto *sheet = form->findChild<grid::Sheet *>();
    ASSERT_NE(sheet, nullptr);
    emit sheet->HeaderClick(3);
    EXPECT_EQ(main.gridMenu().grid(), sheet);
    // The cashier holds 2 on the class list: no printing, no copying, whatever the header click hands in.
    EXPECT_EQ(main.gridMenuRights(), 2);
    EXPECT_FALSE(main.commandBar().isToolEnabled(QStringLiteral("g_print")));
}

TEST_P(AssembledProgram, ASavedLookReachesTheRibbonAndLaterWindows)
{
    shell::udeMain &main = build();
    ASSERT_TRUE(main.appearance().DefaultLook);
    onNextModal<shell::kivSkin>([](shell::kivSkin &dialog) {
        dialog.setDefaultLook(false);
        dialog.colorCombo()->SelectByData(12, true);
        dialog.menuCombo()->SelectByData(4, true);
        EXPECT_TRUE(dialog.Luu());
    });
    click(QStringLiteral("sys_gd"));
    EXPECT_FALSE(main.appearance().DefaultLook);
    EXPECT_EQ(main.appearance().SkinColorStyle, 12);
    EXPECT_EQ(main.ribbon()->colorStyle(), 4);
    EXPECT_EQ(m_program->state.appearance.SkinColorStyle, 12);
}

// The tree bar's refresh runs a one-time step left undone, its progress on the main window's bar; run again with
// every step done, it writes nothing.
TEST_P(AssembledProgram, RefreshRunsAStepLeftUndoneWithItsProgressAndAgainWritesNothing)
{
    shell::udeMain &main = build();
    const qlonglong students = count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV"));
    ASSERT_GT(students, 0);
    // The names' sort step left undone, and the names' keys lost.
    const QString sortStep = QStringLiteral("UPDATE_28.9.17");
    core::Config shared(db(), QString());
    ASSERT_TRUE(shared.SaveConfigShared(sortStep, QStringLiteral("0")).ok());
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE udeHosoSV SET tenViet = NULL")).ok());

    auto *bar = main.findChild<QProgressBar *>(QStringLiteral("Progress"));
    auto *refresh = main.findChild<QToolButton *>(QStringLiteral("bmButton1"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(refresh, nullptr);
    QList<int> values;
    int maximum = 0;
    bool shownWhileMoving = true;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        values << value;
        maximum = bar->maximum();
        if (value > 0)   // set to 0 as it starts, then shown
            shownWhileMoving = shownWhileMoving && bar->isVisible();
    });
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last(), students);
    EXPECT_EQ(maximum, students);
    EXPECT_TRUE(shownWhileMoving);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE tenViet IS NULL OR tenViet = ''")), 0);
    EXPECT_EQ(shared.GetConfigShared(sortStep, QStringLiteral("0")).value(), QStringLiteral("1"));

    // Again, with every step done: not a row written, no progress.
    values.clear();
    const qlonglong before = writes();
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(writes(), before);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_P(AssembledProgram, ReminderNoteIsTheUsersOwn)
{
    core::Config shared(db(), QString());
    ASSERT_TRUE(shared.SaveConfigShared(QStringLiteral("nhacviec") + school::staffAdmin,
                                        QStringLiteral("Gọi phụ huynh lớp 24A")).ok());
    ASSERT_TRUE(shared.SaveConfigShared(QStringLiteral("nhacviec") + school::staffCashier,
                                        QStringLiteral("Nộp sổ quỹ")).ok());
    ASSERT_TRUE(shared.SaveConfigShared(QStringLiteral("nhacviec"), QStringLiteral("Không của ai")).ok());
    {
        shell::udeMain &main = build();
        EXPECT_EQ(main.reminderNote(), QStringLiteral("Gọi phụ huynh lớp 24A"));
        auto *tip = qobject_cast<QLabel *>(core::currentBalloonTip());
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->text().contains(QStringLiteral("Nhắc việc")));
        EXPECT_TRUE(tip->text().contains(QStringLiteral("Gọi phụ huynh lớp 24A")));
        tip->close();
        m_main.reset();
    }
    // A user without a note of his own gets no balloon and not the shared row.
    ASSERT_TRUE(shared.Remove(QStringLiteral("nhacviec") + school::staffCashier).ok());
    asCashier();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::udeMain &main = build();
    EXPECT_EQ(main.reminderNote(), QString());
    EXPECT_EQ(core::currentBalloonTip(), nullptr);
}

TEST_P(AssembledProgram, AutomaticBackupIsOfferedAndAsksForItsFolder)
{
    core::IniFile ini(core::settingsFilePath());
    ASSERT_TRUE(ini.save(QStringLiteral("Option"), QStringLiteral("pathbackupAuto"), QStringLiteral("1")).ok());
    shell::udeMain &main = build();

    onNextModal<shell::udeOption>([](shell::udeOption &dialog) {
        EXPECT_TRUE(dialog.backupAutoBox()->isEnabled());
        EXPECT_TRUE(dialog.backupAutoBox()->isChecked());
    });
    click(QStringLiteral("sys_option"));

    // The automatic backup without a folder says so and the program stays open.
    m_messages.clear();
    click(QStringLiteral("sys_exit"));
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(m_messages.lastText(), QStringLiteral("Phải chọn đường dẫn lưu trữ CSDL trong Tuỳ chọn hệ thống"));
}

TEST_P(AssembledProgram, OptionAndCaptionErrorsReachTheWindow)
{
    // A stored switch that is no truth value stops LoadOptions: the start goes on and says why.
    core::Config shared(db(), QString());
    ASSERT_TRUE(shared.SaveConfigShared(QStringLiteral("intachhoten"), QStringLiteral("có")).ok());
    build();
    ASSERT_FALSE(m_messages.shown().isEmpty());
    EXPECT_TRUE(m_messages.shown().first().text.contains(QStringLiteral("intachhoten")))
        << m_messages.shown().first().text.toStdString();
    // The routine's name goes to the program's log, not to the user.
    EXPECT_FALSE(m_messages.shown().first().text.contains(QStringLiteral("LoadOptions")));

    // Saved column captions that cannot be read are reported by the window that asked for them.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE udeConfig RENAME TO udeConfigGone")).ok());
    m_messages.clear();
    click(QStringLiteral("sys_gs"));
    EXPECT_NE(activeChild(), nullptr);
    EXPECT_TRUE(m_messages.lastText().startsWith(QStringLiteral("Không đọc được dữ liệu")))
        << m_messages.lastText().toStdString();
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE udeConfigGone RENAME TO udeConfig")).ok());
}

// The program gives every hook (build() fails otherwise); a registration given hooks with a member empty names
// the members, refuses and registers none of its keys.
TEST_P(AssembledProgram, RegistrationsRefuseHooksWithAMemberEmpty)
{
    shell::udeMain &main = build();
    auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *name : list)
            out << QLatin1String(name);
        return out;
    };
    const struct
    {
        const char *hooks;
        QStringList expectedMissing;  // of the default hooks
        std::function<QStringList()> missing;
        std::function<core::Status(shell::CommandRegistry &)> registerDefault;
        std::function<core::Status(shell::CommandRegistry &)> registerOneEmpty;  // the last member left empty
        QString key;
    } cases[] = {
        {"FeeWindowHooks",
         names({"statusChecks", "addClipHS", "basket", "showStatement"}),
         [] { return fees::FeeWindowHooks {}.missing(); },
         [&](shell::CommandRegistry &r) { return fees::registerFeeWindows(r, main, {}); },
         [&](shell::CommandRegistry &r) {
             fees::FeeWindowHooks h = feetest::completeHooks({});
             h.showStatement = nullptr;
             return fees::registerFeeWindows(r, main, h);
         },
         QStringLiteral("ql_thang")},
        {"StudentWindowHooks",
         names({"statusChecks", "addClipHS", "basket", "showBasket"}),
         [] { return records::StudentWindowHooks {}.missing(); },
         [&](shell::CommandRegistry &r) { return records::registerStudentWindows(r, main, {}); },
         [&](shell::CommandRegistry &r) {
             records::StudentWindowHooks h = recordtest::completeHooks(records::StudentWindowHooks {});
             h.showBasket = nullptr;
             return records::registerStudentWindows(r, main, h);
         },
         QStringLiteral("ql_sv")},
        {"StaffWindowHooks",
         names({"statusChecks", "addClipGV", "basket"}),
         [] { return records::StaffWindowHooks {}.missing(); },
         [&](shell::CommandRegistry &r) { return records::registerStaffWindows(r, main, {}); },
         [&](shell::CommandRegistry &r) {
             records::StaffWindowHooks h = recordtest::completeHooks(records::StaffWindowHooks {});
             h.basket = nullptr;
             return records::registerStaffWindows(r, main, h);
         },
         QStringLiteral("ql_canbo")},
        {"CardWindowHooks",
         names({"students.statusChecks", "students.addClipHS", "students.basket", "students.showBasket",
          "dateLine"}),
         [] { return records::CardWindowHooks {}.missing(); },
         [&](shell::CommandRegistry &r) { return records::registerCardWindows(r, main, {}); },
         [&](shell::CommandRegistry &r) {
             records::CardWindowHooks h = recordtest::completeHooks(records::CardWindowHooks {});
             h.dateLine = nullptr;
             return records::registerCardWindows(r, main, h);
         },
         QStringLiteral("ql_the")},
        {"AdminHooks",
         names({"appearanceChanged"}),
         [] { return shell::AdminHooks {}.missing(); },
         [&](shell::CommandRegistry &r) { return shell::registerAdminWindows(r, main, {}); },
         [&](shell::CommandRegistry &r) { return shell::registerAdminWindows(r, main, {}); },
         QStringLiteral("sys_gd")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hooks);
        EXPECT_EQ(c.missing(), c.expectedMissing);
        for (const auto &attempt : {c.registerDefault, c.registerOneEmpty}) {
            shell::CommandRegistry registry;
            const core::Status refused = attempt(registry);
            ASSERT_FALSE(refused.ok());
            EXPECT_TRUE(refused.error().message.contains(QLatin1String(c.hooks)))
                << refused.error().message.toStdString();
            EXPECT_TRUE(refused.error().message.contains(c.expectedMissing.last()));
            EXPECT_FALSE(registry.contains(c.key));
            EXPECT_TRUE(registry.keys().isEmpty());
        }
    }
    // The main window keeps the basket pane's hooks when given a set with one empty.
    shell::BasketHooks basket;
    basket.openRecord = [](const QString &) {};
    basket.findInList = [](const QString &) {};
    basket.moveGroup = [](const QStringList &) {};
    const core::Status refused = main.setBasketHooks(basket);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("studentCondition")));
    EXPECT_EQ(shell::BasketHooks {}.missing(),
              (names({"openRecord", "findInList", "moveGroup", "studentCondition", "askName",
                            "showPane", "gridMenu", "popupMenu"})));
}

INSTANTIATE_TEST_SUITE_P(Engines, AssembledProgram, ::testing::ValuesIn(testEngines()),
                         [](const auto &info) { return engineName(info.param); });

TEST(ShippedMenu, HelpFindCanBeGranted)
{
    auto menu = shell::MenuFile::load(QString::fromUtf8(TAMIVO_MENU_FILE));
    ASSERT_TRUE(menu.ok());
    QStringList listed;
    for (const shell::MenuItem &item : menu.value().rightsEditorItems())
        listed << item.key;
    EXPECT_TRUE(listed.contains(QStringLiteral("help_find")));
}

} // namespace
