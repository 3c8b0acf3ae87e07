// The annual debt sheet and the monthly balance windows over the main window: the month boxes and the saved month
// list, the year labels, loads without a year or month, the print commands' checks and rights, and screenshots
// of both windows loaded from the demo school.

#include <optional>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QDir>
#include <QLabel>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "fees/ui/HP_Thang_Nam.h"
#include "fees/ui/HP_Thang_Thang.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/childform.h"
#include "shell/commandregistry.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tools/demoschool.h"
#include "tests/fees/ui/feehooks.h"
#include "tests/records/ui/inputs.h"

using namespace shell_ui_test;
namespace school = testing_support::school;

namespace {

// Opens the annual debt sheet and the monthly balance as the shell does: through the handlers in
// the command registry, over a real main window with a class selected in its tree. DebtWindows
// ties this together: it prepares the environment, builds the main window, registers the fee
// commands and hands back the window a command opened. The tests then work the combos, boxes and
// commands, and check the grid, the saved month list and the recorded messages. Saved settings
// link one window to the next, so a list or year must be stored before the window that should read
// it opens. Messages are cleared just before a command whose messages are checked.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class DebtWindows
{
public:
    // The user is switched before start(), because the main window is built from env.context() and
    // has to see the cashier from the beginning.
    explicit DebtWindows(core::Engine engine, bool asCashier = false) : env(engine)
    {
        if (asCashier && env.ok())
            env.asCashier();
        start();
    }
    // The fill goes to the environment's constructor, so it is handed over before the main window
    // is built. A failing fill is expected to show as env.ok() being false.
    DebtWindows(core::Engine engine, const std::function<core::Status(core::Database &)> &fill) : env(engine, fill)
    {
        start();
    }
    // The main window goes while env is still alive. Objects left to deleteLater() would otherwise
    // wait for an event loop that no longer runs, so their deferred deletes are delivered here by
    // hand.
    ~DebtWindows()
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the registered handler with a context made from the key, the given rights and the unit
    // selected in the tree. Null means an unknown key, a refused command or no window of that
    // type. Rights 0 is how the tests open a window without the print right.
    template<typename Form>
    Form *open(const char *key, int rights = 15)
    {
        const shell::CommandHandler *handler = env.registry().find(QString::fromLatin1(key));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QString::fromLatin1(key);
        context.rights = rights;
        context.unitCode = main->selectedUnitCode();
        context.unitName = main->selectedUnitName();
        if (!(*handler)(context).ok())
            return nullptr;
        // Earlier windows of the same type may still be open, so the last one found is taken as
        // the new one. A handler that succeeded without opening anything would give back an older
        // window here.
        QList<Form *> all = main->findChildren<Form *>();
        return all.isEmpty() ? nullptr : all.last();
    }
    // Neither marker text can equal a month list, so a missing or failed read shows up by name in
    // the failing comparison.
    QString monthList()
    {
        return core::Config(env.db(), school::staffAdmin)
            .GetConfig(QStringLiteral("danhsachThang"), QStringLiteral("<none>"), true)
            .valueOr(QStringLiteral("<error>"));
    }
    // Each entry is the month followed by a four-digit year and a comma: "92023," is 9/2023 and
    // "12024," is 1/2024. The ASSERT leaves this helper alone, so after a failed save the calling
    // test still goes on.
    void setMonthList(const QString &list)
    {
        ASSERT_TRUE(core::Config(env.db(), school::staffAdmin)
                        .SaveConfig(QStringLiteral("danhsachThang"), list, QString(), true)
                        .ok());
    }
    // Does nothing unless the artifact folder is set. Pending events run first, so that layout and
    // painting have caught up before the main window is grabbed.
    void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        EXPECT_TRUE(main->grab().save(folder + QLatin1Char('/') + name));
    }

    // Declared before main, because the window uses env.context() and members are destroyed in
    // reverse order.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;

private:
    void start()
    {
        // With a failed environment main stays null, which is why the tests assert env.ok() before
        // they call open().
        if (!env.ok())
            return;
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1400, 820);
        main->show();
        // Registration takes the main window itself, so it has to come after the window is built
        // and before the first open().
        EXPECT_TRUE(fees::registerFeeWindows(env.registry(), *main, feetest::completeHooks({})).ok());
        // A class node's key is "lo" and the class code. This selection supplies the unit code and
        // name that open() puts in the context.
        main->tree()->SelectNodeBoPhan(QStringLiteral("lo") + school::classRunning);
    }
};

// Carries just the engine. Each test builds its own DebtWindows, so no window passes from one test
// to the next.
class DebtWindowsTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(DebtWindowsTest, YearSheetBoxesFollowTheMonthListAndRewriteIt)
{
    DebtWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.setMonthList(QStringLiteral("92023,102023,112023,122023,12024,22024,32024,42024,52024,"));
    auto *w = s.open<fees::HP_Thang_Nam>("ql_thang_nam");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Công nợ năm"));
    // No saved year: nothing loaded, the list untouched.
    EXPECT_EQ(w->grid().Rows(), 0);
    EXPECT_TRUE(w->dueBox().isChecked());
    EXPECT_TRUE(w->paidBox().isChecked());

    // Choosing the school year is enough to load: labels, boxes and rows follow without a refresh
    // command. A result below 0 would mean the key is not in the combo.
    ASSERT_GE(w->yearCombo().SelectByKey(QStringLiteral("23"), true), 0);
    EXPECT_EQ(w->firstYearLabel().text(), QStringLiteral("2023"));
    EXPECT_EQ(w->secondYearLabel().text(), QStringLiteral("2024"));
    // Boxes 0 to 11 are the months of the first year and 12 to 23 those of the second. 9/2023 is
    // box 8 and 5/2024 is box 12 + 4 = 16, so the nine saved months tick boxes 8 to 16.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(w->monthBox(i).isChecked(), i >= 8 && i <= 16) << "box " << i;
    // The class's five students and the total row.
    EXPECT_EQ(w->grid().Rows(), 6);
    EXPECT_GT(w->grid().model().ColumnIndex(QStringLiteral("T92023")), 0);

    // A click on a box rewrites the list at once; the grid waits for a load.
    w->monthBox(16).click();
    // Box 16 stood for 5/2024, so "52024," is the one entry that goes.
    EXPECT_EQ(s.monthList(), QStringLiteral("92023,102023,112023,122023,12024,22024,32024,42024,"));
    EXPECT_GT(w->grid().model().ColumnIndex(QStringLiteral("T52024")), 0);

    // Another school year: its boxes from the list, then the load keeps only them.
    ASSERT_GE(w->yearCombo().SelectByKey(QStringLiteral("24"), true), 0);
    // The same saved months now sit elsewhere: 1/2024 to 4/2024 were boxes 12 to 15 under 2023 and
    // are boxes 0 to 3 under 2024.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(w->monthBox(i).isChecked(), i <= 3) << "box " << i;
    // The months of 2023 have no box in the school year 2024, so the load drops them from the
    // saved list.
    EXPECT_EQ(s.monthList(), QStringLiteral("12024,22024,32024,42024,"));

    // An unticked view box hides its columns and is remembered for the next window.
    w->paidBox().click();
    EXPECT_FALSE(w->grid().model().ColumnVisible(QStringLiteral("DT12024")));
    // With one kind of column left the caption loses its "(Phải nộp)". The blank at the end
    // belongs to the expected text, which is 8 characters long.
    EXPECT_EQ(w->grid().model().ColumnHeader(QStringLiteral("T12024")), QStringLiteral("T1/2024 "));
    // The first window stays open. The second takes the year and the unticked box from the saved
    // settings and loads by itself.
    auto *second = s.open<fees::HP_Thang_Nam>("ql_thang_nam");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->paidBox().isChecked());
    EXPECT_EQ(second->firstYearLabel().text(), QStringLiteral("2024"));
    EXPECT_EQ(second->grid().Rows(), 6);
}

TEST_P(DebtWindowsTest, YearSheetPrintNeedsAMonthColumnAndThePrintRight)
{
    DebtWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.setMonthList(QStringLiteral("92024,"));
    auto *w = s.open<fees::HP_Thang_Nam>("ql_thang_nam");
    ASSERT_NE(w, nullptr);
    // Clearing here makes the count below that of the print command alone.
    s.env.messages().clear();
    (void)w->runCommand(QStringLiteral("inall"));
    ASSERT_EQ(s.env.messages().shown().size(), 1);
    EXPECT_EQ(s.env.messages().lastText(), u("Chọn năm...."));

    ASSERT_GE(w->yearCombo().SelectByKey(QStringLiteral("24"), true), 0);
    w->grid().setRow(1);
    // The current cell is on a student but in the name column, so each print command gets as far
    // as the month check and stops there.
    w->grid().setCol(w->grid().model().ColumnIndex(QStringLiteral("Hoten")));
    for (const char *command : {"in", "inall", "inclip"}) {
        SCOPED_TRACE(command);
        s.env.messages().clear();
        (void)w->runCommand(QString::fromLatin1(command));
        ASSERT_EQ(s.env.messages().shown().size(), 1);
        EXPECT_EQ(s.env.messages().lastText(), u("Chưa xác định THÁNG để in.\nChọn Cột THÁNG"));
    }

    // A cashier without the print right.
    DebtWindows cashier(GetParam(), true);
    ASSERT_TRUE(cashier.env.ok());
    // The window still opens with rights 0. The refusal comes later, as the status the print
    // command returns.
    auto *reader = cashier.open<fees::HP_Thang_Nam>("ql_thang_nam", 0);
    ASSERT_NE(reader, nullptr);
    const core::Status refused = reader->runCommand(QStringLiteral("inall"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, shell::kErrorNoRight);
}

TEST_P(DebtWindowsTest, BalanceLoadsOnlyWithAMonthAndPrintsOnlyWithTheRight)
{
    DebtWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.setMonthList(QStringLiteral("92024,"));
    (void)s.env.db().insert(QStringLiteral("udeHocPhiThang"),
                            {{QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("Thang"), 9},
                             {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("TO01")},
                             {QStringLiteral("SoTien"), 200000.0}});
    // A saved year without a saved month: the window opens empty, no load without a month.
    ASSERT_TRUE(core::Config(s.env.db(), QString()).SaveConfig(QStringLiteral("namhocphicboNam"), QStringLiteral("24")).ok());
    auto *w = s.open<fees::HP_Thang_Thang>("ql_thang_thang");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Cân đối công nợ"));
    // The setting holds the key "24", while the combo shows the full year.
    EXPECT_EQ(w->yearCombo().currentText(), QStringLiteral("2024"));
    EXPECT_EQ(w->grid().Rows(), 0);
    // The year is known but no month is, so a refresh asks for the month instead of loading.
    s.env.messages().clear();
    (void)w->runCommand(QStringLiteral("refresh"));
    ASSERT_EQ(s.env.messages().shown().size(), 1);
    EXPECT_EQ(s.env.messages().lastText(), u("Chọn tháng...."));

    ASSERT_GE(w->monthCombo().SelectByData(10, true), 0);
    EXPECT_EQ(w->grid().Rows(), 6);
    // The charge of 9/2024 lies before the chosen month 10, and 9/2024 is in the month list, so
    // its 200000 appears as prior debt. The result of the insert is not checked above; a failed
    // one would first show here.
    const int anh = w->grid().model().FindRow(school::studentAnh);
    EXPECT_DOUBLE_EQ(w->grid().model().CellValue(anh, QStringLiteral("notruoc")), 200000);
    // Columns of single fee items are loaded but stay hidden until the detail box is ticked, so
    // the click needs no new load.
    EXPECT_FALSE(w->grid().model().ColumnVisible(QStringLiteral("TO01")));
    w->detailBox().click();
    EXPECT_TRUE(w->grid().model().ColumnVisible(QStringLiteral("TO01")));

    // Both combos are remembered: the next window loads the month at once.
    auto *next = s.open<fees::HP_Thang_Thang>("ql_thang_thang");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->grid().Rows(), 6);

    // "inall" prints like "in": without the print right it is refused where it runs.
    DebtWindows cashier(GetParam(), true);
    ASSERT_TRUE(cashier.env.ok());
    auto *reader = cashier.open<fees::HP_Thang_Thang>("ql_thang_thang", 0);
    ASSERT_NE(reader, nullptr);
    for (const char *command : {"in", "inall", "inclip"}) {
        SCOPED_TRACE(command);
        const core::Status refused = reader->runCommand(QString::fromLatin1(command));
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, shell::kErrorNoRight);
    }
    // Reading does not depend on the print right, so the same window still refreshes.
    EXPECT_TRUE(reader->runCommand(QStringLiteral("refresh")).ok());
}

// A year's debt the user stops: while a read waits (another desk holds the charges' table), the box shows the load's
// progress; a click on its "Hủy" cancels the running statement and the window keeps what it showed, with no
// message; the next load shows the school as it is.
TEST_P(DebtWindowsTest, YearSheetStoppedWithHuyKeepsWhatItShowed)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "another connection cannot hold a read of the file: its readers never wait";
    DebtWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.setMonthList(QStringLiteral("92024,"));
    // Another desk writes the charges (this program is not told) and then holds their table.
    core::Database other(QStringLiteral("charges_holder"));
    // A second connection to the same database, so that its lock can block the window's own
    // connection.
    ASSERT_TRUE(other.open(s.env.db().settings()).ok());
    ASSERT_TRUE(other
                    .insert(QStringLiteral("udeHocPhiThang"),
                            {{QStringLiteral("MaHS"), school::studentAnh}, {QStringLiteral("Thang"), 9},
                             {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QStringLiteral("TO01")},
                             {QStringLiteral("SoTien"), 200000.0}})
                    .ok());
    auto *w = s.open<fees::HP_Thang_Nam>("ql_thang_nam");
    ASSERT_NE(w, nullptr);
    ASSERT_GE(w->yearCombo().SelectByKey(QStringLiteral("24"), true), 0);
    const grid::SheetModel &model = w->grid().model();
    const int rows = model.Rows();
    // The row is looked up at each call, because a load may lay the rows out anew.
    const auto anhDue = [&] { return model.CellValue(model.FindRow(school::studentAnh), QStringLiteral("T92024")); };
    ASSERT_DOUBLE_EQ(anhDue(), 200000);
    // Written before the transaction below begins, so it is already committed. The window still
    // shows 200000; 350000 can appear after a completed load and not after a stopped one, which
    // tells the two apart.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE udeHocPhiThang SET SoTien = 350000 WHERE MaHS = :m"),
                           {{QStringLiteral(":m"), school::studentAnh}})
                    .ok());
    // Optional, so that reset() can end the transaction, and with it the lock, at a chosen moment.
    std::optional<core::Transaction> held;
    held.emplace(other);
    ASSERT_TRUE(held->started().ok());
    // In PostgreSQL this mode conflicts even with a plain SELECT, so the window's read waits until
    // the transaction ends.
    ASSERT_TRUE(other.exec(QStringLiteral("LOCK TABLE udeHocPhiThang IN ACCESS EXCLUSIVE MODE")).ok());
    s.env.messages().clear();
    // The hand: once the box shows, a click on its "Hủy". Should it never show, the other desk lets go in the end.
    QString cancelText;
    QElapsedTimer waiting;
    waiting.start();
    // The refresh below does not return while the load waits, so the click has to come from a
    // timer that fires in the events handled meanwhile.
    QTimer hand;
    hand.setInterval(20);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (box && box->objectName() == QStringLiteral("loadProgress") && box->isVisible()) {
            // Stopped before the click, so that a later tick cannot press the button again.
            hand.stop();
            auto *cancel = box->findChild<QPushButton *>();
            ASSERT_NE(cancel, nullptr);
            cancelText = cancel->text();
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (waiting.elapsed() > 60000) {
            hand.stop();
            held.reset();
        }
    });
    hand.start();
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("refresh")));
    hand.stop();
    EXPECT_EQ(cancelText, u("Hủy"));
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
    EXPECT_EQ(model.Rows(), rows);
    EXPECT_DOUBLE_EQ(anhDue(), 200000);

    // The other desk done, the window reads again.
    held.reset();
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("refresh")));
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
    EXPECT_EQ(model.Rows(), rows);
    EXPECT_DOUBLE_EQ(anhDue(), 350000);
}

TEST_P(DebtWindowsTest, ScreenshotsFromTheDemoSchool)
{
    if (qEnvironmentVariable("TAMIVO_ARTIFACTS").isEmpty())
        GTEST_SKIP() << "no artifact folder";
    demo::DemoOptions options;
    options.students = 160;
    options.firstYear = 2024;
    // The options are copied into the lambda. An error from the demo school goes back to the
    // environment as its status.
    DebtWindows s(GetParam(), [options](core::Database &db) -> core::Status {
        auto built = demo::buildDemoSchool(db, options);
        if (!built.ok())
            return built.error();
        return {};
    });
    ASSERT_TRUE(s.env.ok());
    // start() selected the fixture's class. The demo school has its own classes, so the lowest
    // class code found in the database is selected instead.
    auto cls = s.env.db().scalar(QStringLiteral("SELECT MIN(malop) FROM udeLop"));
    ASSERT_TRUE(cls.ok());
    s.main->tree()->SelectNodeBoPhan(QStringLiteral("lo") + cls.value().toString());
    s.setMonthList(QStringLiteral("92024,102024,112024,122024,12025,"));
    auto *year = s.open<fees::HP_Thang_Nam>("ql_thang_nam");
    ASSERT_NE(year, nullptr);
    ASSERT_GE(year->yearCombo().SelectByKey(QStringLiteral("24"), true), 0);
    EXPECT_GT(year->grid().Rows(), 10);
    year->subWindow()->showMaximized();
    s.screenshot(QStringLiteral("debt_year_%1.png").arg(QString::fromStdString(testing_support::engineName(GetParam()))));
    year->close();

    auto *month = s.open<fees::HP_Thang_Thang>("ql_thang_thang");
    ASSERT_NE(month, nullptr);
    month->detailBox().setChecked(true);
    // The balance works by calendar year, so January 2025 is year 2025 and month 1, while the
    // annual sheet reaches it through school year "24".
    ASSERT_GE(month->yearCombo().SelectByText(QStringLiteral("2025"), true), 0);
    ASSERT_GE(month->monthCombo().SelectByData(1, true), 0);
    EXPECT_GT(month->grid().Rows(), 10);
    month->subWindow()->showMaximized();
    // The engine's name in the file name keeps one engine's picture from replacing another's.
    s.screenshot(QStringLiteral("debt_month_%1.png").arg(QString::fromStdString(testing_support::engineName(GetParam()))));
}

// Runs each test once per available engine and puts the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, DebtWindowsTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
