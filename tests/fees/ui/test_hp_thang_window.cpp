// The monthly charge sheet window over the main window: reloading and closing with typed charges, the month
// lock, the rate tools, the notice prints and the commands that are not ready.

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/startup.h"
#include "fees/hocphithang.h"
#include "fees/ui/chargesheetview.h"
#include "fees/monthlock.h"
#include "fees/ui/HP_Thang.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "grid/ui/txcombo.h"
#include "reportlib/engine/report.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/commandregistry.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/fees/ui/feehooks.h"

using namespace shell_ui_test;
using fees::HP_Thang;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Appends the digits to the running class's code, so `student("01")` is that code followed by 01.
// The same string is the row key in the grid and the MaHS value in the database, which lets a test
// go from one to the other.
QString student(const char *number)
{
    return school::classRunning + QLatin1String(number);
}

// One complete desk for a single test: a shell environment with its database, two stored rates,
// the main window and the registered fee windows. `open()` then opens the sheet through its
// registered command, as the shell would. `stored()` reads charges straight from the database, so
// a test can tell what was saved from what is only shown. A failed setup leaves `main` null, so
// check `env.ok()` before using anything else.
class ChargeSheetWindow
{
public:
    // The order matters: the user is chosen and the rates are stored before the main window
    // exists, and the class is selected in the tree only after the fee windows are registered.
    explicit ChargeSheetWindow(core::Engine engine, bool asCashier = false, bool withBasket = false)
        : env(engine)
    {
        if (!env.ok())
            return;
        if (asCashier)
            env.asCashier();
        // Both rates belong to the same major, year and term. TO01 is used as it stands, while
        // TOAN is also multiplied by a day count in the daily rate test: 31000 × 20 = 620000.
        for (const auto &[loai, amount] : {std::pair {"TO01", 1500000.0}, std::pair {"TOAN", 31000.0}})
            (void)env.db().insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), school::majorIT},
                                                              {QStringLiteral("nam"), 2024},
                                                              {QStringLiteral("mahocky"), 9},
                                                              {QStringLiteral("loai"), QString::fromLatin1(loai)},
                                                              {QStringLiteral("sotien"), amount}});
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        fees::FeeWindowHooks hooks;
        // The lambdas capture `this` and hand out the address of `basketCodes`, so this object
        // must not be moved or copied once built. A test may fill `basketCodes` after
        // construction, because the hook returns the live list rather than a snapshot.
        if (withBasket) {
            hooks.addClipHS = [this](const QString &code, bool refresh) { basket.append({code, refresh}); };
            hooks.basket = [this] { return &basketCodes; };
        }
        EXPECT_TRUE(fees::registerFeeWindows(env.registry(), *main, feetest::completeHooks(hooks)).ok());
        main->tree()->SelectNodeBoPhan(QStringLiteral("lo") + school::classRunning);
    }
    ~ChargeSheetWindow()
    {
        // The main window has to go while `env`, whose context it was built from, is still alive.
        // Flushing the deferred deletions afterwards destroys objects waiting on `deleteLater`
        // before the database and message recorder disappear with `env`.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the sheet and loads September 2024 of the class.
    HP_Thang *open(int rights = 15)
    {
        // A missing handler, a refused command or no window found gives nullptr, so callers assert
        // on the result before using it.
        const shell::CommandHandler *handler = env.registry().find(QStringLiteral("ql_thang"));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QStringLiteral("ql_thang");
        // The rights reach the window only through this context. Tests pass 15 for the usual case,
        // 14 for the cashier's lock box and 7, which is 15 without the 8, for the refused prints.
        context.rights = rights;
        context.unitCode = school::classRunning;
        context.unitName = u("CNTT K24A");
        if (!(*handler)(context).ok())
            return nullptr;
        QList<HP_Thang *> all = main->findChildren<HP_Thang *>();
        if (all.isEmpty())
            return nullptr;
        // Takes the last sheet found under the main window as the one just opened.
        HP_Thang *w = all.last();
        // Year and month are chosen explicitly so that the result doesn't depend on the current
        // date. Changing either combo this way also reloads the sheet, which is what the reload
        // test relies on.
        w->yearCombo().SelectByText(QStringLiteral("2024"), true);
        w->monthCombo().SelectByData(9, true);
        return w;
    }
    QList<std::pair<QString, bool>> basket;   // AddClipHS calls: code, refresh
    QStringList basketCodes;                  // what the basket holds

    double stored(const QString &mahs, int month, const QString &loai)
    {
        auto r = env.db().scalar(QStringLiteral("SELECT SoTien FROM udeHocPhiThang WHERE MaHS = :m AND Thang = :t"
                                                " AND Nam = 2024 AND Loai = :l"),
                                 {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), month}, {QStringLiteral(":l"), loai}});
        // A missing row, a null amount and a failed query all come back as -1, which keeps them
        // apart from a stored 0. The year is fixed at 2024 in the query, so a charge saved under
        // another year also reads as -1.
        return r.ok() && !r.value().isNull() ? r.value().toDouble() : -1;
    }
    void screenshot(const QString &name)
    {
        // Pictures are taken only when this variable names a folder; otherwise the call does
        // nothing and the test runs on.
        const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // Lets pending layout and paint events run first, so the picture shows the state the test
        // has just set up.
        QCoreApplication::processEvents();
        EXPECT_TRUE(main->grab().save(folder + QLatin1Char('/') + name));
    }

    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

// The parameter is the database engine, so each test body below runs once per engine in the list
// at the end.
class ChargeSheetWindowTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(ChargeSheetWindowTest, OpensOnTheTreesClassWithItsToolsAndDailyRate)
{
    ChargeSheetWindow s(GetParam());
    ASSERT_TRUE(s.env.ok());
    HP_Thang *w = s.open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Định mức Học phí theo tháng"));
    // Five student rows plus the total row.
    EXPECT_EQ(w->grid().Rows(), 6);
    EXPECT_EQ(w->grid().CaptionText(), u("CNTT K24A"));
    const int to01 = w->sheet().itemOf(QStringLiteral("TO01"));
    // Must stop here on a negative index: cast to `size_t` below, -1 would become a huge position
    // outside `items`.
    ASSERT_GE(to01, 0);
    EXPECT_EQ(w->sheet().items[size_t(to01)].level, 1500000);
    EXPECT_EQ(w->soNgayBox().text(), QStringLiteral("21"));
    EXPECT_FALSE(w->dailyRateFrame().isHidden());
    EXPECT_TRUE(w->lockBox().isEnabled());
    EXPECT_EQ(w->grid().ColumnHeader(w->view().columns().total), u("Tổng tiền Phải nộp (Tháng 9)"));
}

TEST_P(ChargeSheetWindowTest, ReloadWithTypedChargesAsksAndSavesIntoTheLoadedMonth)
{
    // Each case types 1200 for student 01 in September and then reloads in its own way. The amount
    // must land in the month that was loaded, although the combo already shows the new choice. In
    // the year case the combo stands at 2025, yet `stored()` finds the 1200 under 2024.
    const struct
    {
        const char *name;
        bool yes;
        std::function<void(HP_Thang &)> reload;
        int shownMonth;
    } cases[] = {
        {"month, yes", true, [](HP_Thang &w) { w.monthCombo().SelectByData(10, true); }, 10},
        {"month, no", false, [](HP_Thang &w) { w.monthCombo().SelectByData(10, true); }, 10},
        {"refresh, yes", true, [](HP_Thang &w) { (void)w.runCommand(QStringLiteral("refresh")); }, 9},
        {"year, yes", true, [](HP_Thang &w) { w.yearCombo().SelectByText(QStringLiteral("2025"), true); }, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh desk per case, so that a charge saved by a "yes" case can't satisfy or spoil the
        // next one.
        ChargeSheetWindow s(GetParam());
        ASSERT_TRUE(s.env.ok());
        HP_Thang *w = s.open();
        ASSERT_NE(w, nullptr);
        const int r = w->grid().FindRow(student("01"));
        ASSERT_TRUE(w->grid().commitEdit(r, w->grid().ColumnIndex(QStringLiteral("TO01")), QStringLiteral("1200")));
        s.env.messages().clear();
        // The answer is queued beforehand because the question is asked and answered inside the
        // reload call.
        s.env.messages().answerNext(c.yes);
        c.reload(*w);
        ASSERT_EQ(s.env.messages().shown().size(), 1);
        EXPECT_EQ(s.env.messages().lastText(), u("Dữ liệu có thay đổi. Lưu lại không?"));
        EXPECT_EQ(s.stored(student("01"), 9, QStringLiteral("TO01")), c.yes ? 1200 : -1);
        // Holds for both answers: with "yes" the charge goes to month 9 and must not appear under
        // month 10 as well.
        EXPECT_EQ(s.stored(student("01"), 10, QStringLiteral("TO01")), -1);
        // Declining to save drops the typed charge but doesn't cancel the reload, so "month, no"
        // ends on month 10 too.
        EXPECT_EQ(w->sheet().month, c.shownMonth);
        EXPECT_FALSE(w->sheet().hasChanges());
        // Nothing typed since: the next reload asks nothing.
        s.env.messages().clear();
        (void)w->runCommand(QStringLiteral("refresh"));
        EXPECT_TRUE(s.env.messages().shown().isEmpty());
    }
}

TEST_P(ChargeSheetWindowTest, ClosingWithTypedChargesAsks)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        ChargeSheetWindow s(GetParam());
        ASSERT_TRUE(s.env.ok());
        HP_Thang *w = s.open();
        ASSERT_NE(w, nullptr);
        // The edit is a note rather than an amount, which shows that text alone counts as a change
        // worth asking about.
        ASSERT_TRUE(w->grid().commitEdit(w->grid().FindRow(student("02")), w->grid().ColumnIndex(QStringLiteral("GhiChu")),
                                         u("Nộp sau")));
        s.env.messages().clear();
        s.env.messages().answerNext(yes);
        w->close();
        EXPECT_EQ(s.env.messages().lastText(), u("Dữ liệu có thay đổi. Lưu lại không?"));
        // A saved note is a row with Loai GhiChu and amount 0, so 0 means stored and -1 means that
        // no row was written.
        EXPECT_EQ(s.stored(student("02"), 9, QStringLiteral("GhiChu")), yes ? 0 : -1);
    }
}

TEST_P(ChargeSheetWindowTest, RatesForAllColumnsAreShownBlueAndSaved)
{
    ChargeSheetWindow s(GetParam());
    ASSERT_TRUE(s.env.ok());
    HP_Thang *w = s.open();
    ASSERT_NE(w, nullptr);
    s.env.messages().answerNext(true);
    ASSERT_TRUE(w->runCommand(QStringLiteral("dinhmucall")).ok());
    EXPECT_EQ(s.env.messages().lastText(), u("Chắc chắn lấy định mức cho cột: "));
    grid::Sheet &g = w->grid();
    const int to01 = g.ColumnIndex(QStringLiteral("TO01"));
    EXPECT_EQ(g.CellText(1, to01), QStringLiteral("1500000"));
    EXPECT_EQ(g.CellForeColor(1, to01), fees::kHPThangRateColor);
    // The last row holds the column sums: 5 students × (1500000 + 31000) = 7655000.
    EXPECT_EQ(g.CellValue(g.Rows(), w->view().columns().total), 5 * (1500000 + 31000));
    // The button works from the day count in the box, here 20 instead of the 21 shown at opening.
    // Student 02 gets 31000 × 20 = 620000, while student 01 keeps the plain 31000, as the checks
    // after saving confirm.
    w->soNgayBox().setText(QStringLiteral("20"));
    w->dailyRateButton().click();
    EXPECT_EQ(g.CellValue(g.FindRow(student("02")), QStringLiteral("TOAN")), 620000);
    s.screenshot(QStringLiteral("charge-sheet.png"));
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    EXPECT_EQ(s.stored(student("04"), 9, QStringLiteral("TO01")), 1500000);
    EXPECT_EQ(s.stored(student("02"), 9, QStringLiteral("TOAN")), 620000);
    EXPECT_EQ(s.stored(student("01"), 9, QStringLiteral("TOAN")), 31000);
}

TEST_P(ChargeSheetWindowTest, LockedMonthIsReadOnlyRedAndRefusesEveryWriter)
{
    ChargeSheetWindow s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // Locked before the sheet opens, so the state under test is the one read while loading.
    ASSERT_TRUE(fees::setMonthLocked(s.env.db(), 9, 2024, true).ok());
    HP_Thang *w = s.open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->grid().Editable());
    EXPECT_TRUE(w->lockBox().isChecked());
    EXPECT_EQ(w->grid().ColumnForeColor(3), fees::kHPThangLockedColor);
    s.screenshot(QStringLiteral("charge-sheet-locked.png"));
    // Puts the cursor on a charge column and a student row. Elsewhere "dinhmuc" and "copy" refuse
    // because of the column, and that message would hide whether the lock was checked.
    w->grid().setCol(w->grid().ColumnIndex(QStringLiteral("TO01")));
    w->grid().setRow(1);
    for (const char *tool : {"save", "dinhmuc", "dinhmucall", "update", "copy", "del", "excel"}) {
        SCOPED_TRACE(tool);
        s.env.messages().clear();
        // Answers yes to whatever might be asked. A tool that got past the lock would then carry
        // on and write, and the row counts at the end would show it.
        s.env.messages().setDefaultAnswer(true);
        (void)w->runCommand(QString::fromLatin1(tool));
        // Exactly one message: the refusal comes without a question before or after it.
        ASSERT_EQ(s.env.messages().shown().size(), 1);
        EXPECT_EQ(s.env.messages().lastText(), u("Học phí tháng 9/2024 đã khóa."));
    }
    s.env.messages().clear();
    w->dailyRateButton().click();
    EXPECT_EQ(s.env.messages().lastText(), u("Học phí tháng 9/2024 đã khóa."));
    // Read from the database, not the grid, to prove that no refused tool left a charge or a day
    // count behind.
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang")).value().toInt(), 0);
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeSoNgay")).value().toInt(), 0);
}

TEST_P(ChargeSheetWindowTest, LockBoxIsTheAdministratorsAndStoresTheMonthsLock)
{
    {
        // The inner scope destroys the administrator's desk before the cashier's is built.
        ChargeSheetWindow s(GetParam());
        ASSERT_TRUE(s.env.ok());
        HP_Thang *w = s.open();
        ASSERT_NE(w, nullptr);
        w->lockBox().click();
        EXPECT_TRUE(fees::isMonthLocked(s.env.db(), 9, 2024).value());
        w->lockBox().click();
        EXPECT_FALSE(fees::isMonthLocked(s.env.db(), 9, 2024).value());
    }
    ChargeSheetWindow s(GetParam(), true);
    ASSERT_TRUE(s.env.ok());
    HP_Thang *w = s.open(14);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->lockBox().isEnabled());
    // A box enabled some other way is still refused where the click lands.
    w->lockBox().setEnabled(true);
    s.env.messages().clear();
    w->lockBox().click();
    EXPECT_FALSE(fees::isMonthLocked(s.env.db(), 9, 2024).value());
    // A click flips a checkbox before its handler runs, so a refusal also has to put the tick back
    // or the box would show a lock that isn't stored.
    EXPECT_FALSE(w->lockBox().isChecked());
    EXPECT_EQ(s.env.messages().lastText(), core::NoRightText());
}

TEST_P(ChargeSheetWindowTest, ToolChecksImportAndSearch)
{
    ChargeSheetWindow s(GetParam());
    ASSERT_TRUE(s.env.ok());
    HP_Thang *w = s.open();
    ASSERT_NE(w, nullptr);
    // With a student row current, only the column can be the reason for the refusals below.
    w->grid().setRow(1);
    const struct
    {
        const char *tool;
        int column;
        QString message;
    } cases[] = {
        {"dinhmuc", w->view().columns().noitru, u("Chọn một cột để lấy định mức")},
        {"dinhmuc", w->view().columns().total, u("Chọn một cột để lấy định mức")},
        {"copy", w->view().columns().thueXe, u("xác định ô (cell) để Copy")},
        {"copy", w->view().columns().note, u("xác định ô (cell) để Copy")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + std::to_string(c.column));
        w->grid().setCol(c.column);
        s.env.messages().clear();
        (void)w->runCommand(QString::fromLatin1(c.tool));
        EXPECT_EQ(s.env.messages().lastText(), c.message);
    }
    // "excel" opens the clipboard import window over the sheet.
    QApplication::clipboard()->setText(u("x\ty\r\n"));
    (void)w->runCommand(QStringLiteral("excel"));
    // Searched from the top-level window, since the import window need not be a child of the
    // sheet.
    auto *clip = w->window()->findChild<grid::tmClipImport *>();
    ASSERT_NE(clip, nullptr);
    // Compares addresses: the import must target this very grid.
    EXPECT_EQ(clip->DestinSheet(), &w->grid());
    EXPECT_EQ(clip->preview().model().Rows(), 2);
    clip->close();
    // The search box loads one student; an unknown code is refused.
    w->studentBox().setEditText(QStringLiteral("24003"));
    s.env.messages().clear();
    w->TimHocSinh();
    EXPECT_EQ(s.env.messages().lastText(), u("Không tìm thấy học viên này"));
    w->studentBox().setEditText(student("03"));
    w->TimHocSinh();
    ASSERT_EQ(w->view().studentRows(), 1);
    EXPECT_EQ(w->grid().RowKey(1), student("03"));
}

TEST_P(ChargeSheetWindowTest, BasketToolsAddTheStudentRowsAndRefreshOnce)
{
    ChargeSheetWindow s(GetParam(), false, true);
    ASSERT_TRUE(s.env.ok());
    HP_Thang *w = s.open();
    ASSERT_NE(w, nullptr);
    const int students = w->view().studentRows();
    // Row 2 is ticked below and must be a student row with another after it, so that a tool taking
    // only the first or last student would fail.
    ASSERT_GT(students, 2);
    ASSERT_GT(w->grid().Rows(), students);   // the total row follows and never goes into the basket
    w->grid().setRowChecked(2, true);
    // Ticks the total row on purpose; the tool must skip it, leaving one basket entry.
    w->grid().setRowChecked(students + 1, true);
    ASSERT_TRUE(w->runCommand(QStringLiteral("clipsel")).ok());
    ASSERT_EQ(s.basket.size(), 1);
    EXPECT_EQ(s.basket[0].first, w->grid().RowKey(2));
    // A single student is also the last one added, so the call asks for the refresh.
    EXPECT_TRUE(s.basket[0].second);

    s.basket.clear();
    ASSERT_TRUE(w->runCommand(QStringLiteral("clipselall")).ok());
    ASSERT_EQ(s.basket.size(), students);
    // Calls count from 0 and grid rows from 1. With 5 students, calls 0 to 3 carry false and call
    // 4, for row 5, carries true.
    for (int i = 0; i < students; ++i) {
        EXPECT_EQ(s.basket[i].first, w->grid().RowKey(i + 1));
        EXPECT_EQ(s.basket[i].second, i + 1 == students);   // one rebuild, after the last
    }
}

// The student codes of a notice preview, in print order (left, then right, band by band).
QStringList noticeCodes(const shell::ReportPreviewWindow *preview)
{
    QStringList codes;
    // No preview or no report gives an empty list, the same as a report without notices, so
    // callers check separately that a preview opened.
    if (!preview || !preview->viewer()->report())
        return codes;
    for (const report::LayoutPage &page : preview->viewer()->report()->pages().pages) {
        for (const report::PlacedItem &placed : page.items) {
            if (placed.item.name == QLatin1String("Barcode1") || placed.item.name == QLatin1String("Barcode2"))
                codes << placed.item.text;
        }
    }
    return codes;
}

TEST_P(ChargeSheetWindowTest, PrintToolsPreviewTheNoticesOfTheirStudents)
{
    ChargeSheetWindow s(GetParam(), false, true);
    ASSERT_TRUE(s.env.ok());
    // Covers three situations: 01 and 03 owe money, 04 has a stored charge of 0, and 02 has no
    // charge stored at all. They are inserted before the sheet opens so that loading picks them
    // up.
    for (const auto &[number, amount] :
         {std::pair {"01", 1500000.0}, std::pair {"03", 600000.0}, std::pair {"04", 0.0}})
        ASSERT_TRUE(s.env.db()
                        .insert(QStringLiteral("udeHocPhiThang"), {{QStringLiteral("MaHS"), student(number)},
                                                                   {QStringLiteral("Thang"), 9},
                                                                   {QStringLiteral("Nam"), 2024},
                                                                   {QStringLiteral("Loai"), QStringLiteral("TO01")},
                                                                   {QStringLiteral("SoTien"), amount}})
                        .ok());
    core::OrgIdentity org;
    org.schoolNameMarked = u("Trường Trung cấp Kỹ thuật");
    org.address = u("12 Lê Lợi, Quận 1");
    org.phone = QStringLiteral(": 028 3822 1234");
    ASSERT_TRUE(core::saveOrgIdentity(s.env.db(), org).ok());
    ASSERT_TRUE(core::Config(s.env.db(), QString())
                    .SaveConfigShared(QStringLiteral("tbao_tieude"), u("THÔNG BÁO HỌC PHÍ"))
                    .ok());
    HP_Thang *w = s.open();
    ASSERT_NE(w, nullptr);
    ASSERT_GE(w->view().studentRows(), 4);
    // Deliberately not in sheet order, so the "inclip" case shows that notices follow the basket's
    // order. Student 04 owes nothing and is still printed.
    s.basketCodes = {student("04"), student("01")};
    // Rows 1 to 4 are students 01 to 04. In the first case 01, 02 and 03 are ticked but 02 has no
    // charge, leaving 01 and 03. In the second, only 02 is ticked: the result is empty and the
    // current row 4 doesn't step in.
    const struct
    {
        const char *tool;
        QList<int> ticked;
        int current;
        QStringList expected;
    } cases[] = {
        {"in", {1, 2, 3}, 4, {student("01"), student("03")}},  // ticked with a total above 0
        {"in", {2}, 4, {}},                                    // ticked rows owing nothing: nobody
        {"in", {}, 4, {student("04")}},                        // none ticked: the current row alone
        {"in", {}, 2, {student("02")}},
        {"inall", {}, 1, {student("01"), student("03")}},
        {"inclip", {}, 1, {student("04"), student("01")}},   // the basket, whatever the totals
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + std::to_string(c.current));
        // Sets or clears the tick of each student row, because all the cases share one window and
        // earlier ticks would otherwise remain.
        for (int row = 1; row <= w->view().studentRows(); ++row)
            w->grid().setRowChecked(row, c.ticked.contains(row));
        w->grid().setRow(c.current);
        w->grid().setCol(1);
        // Earlier previews stay open under the main window, so a new one is recognised by the
        // count growing by one. This holds even when nobody is to be printed: an empty preview
        // still opens.
        const int before = int(s.main->findChildren<shell::ReportPreviewWindow *>().size());
        ASSERT_TRUE(w->runCommand(QString::fromLatin1(c.tool)).ok());
        const QList<shell::ReportPreviewWindow *> previews = s.main->findChildren<shell::ReportPreviewWindow *>();
        ASSERT_EQ(int(previews.size()), before + 1);
        shell::ReportPreviewWindow *preview = previews.last();
        EXPECT_EQ(preview->windowTitle(), u("In phiếu thông báo"));
        EXPECT_EQ(noticeCodes(preview), c.expected);
    }
    s.screenshot(QStringLiteral("fee_notices_preview.png"));
}

TEST_P(ChargeSheetWindowTest, PrintToolsNeedThePrintRight)
{
    ChargeSheetWindow s(GetParam(), true, true);
    ASSERT_TRUE(s.env.ok());
    HP_Thang *w = s.open(7);
    ASSERT_NE(w, nullptr);
    // The basket and the current row both offer a student to print, so a refusal can't be put down
    // to an empty selection.
    s.basketCodes = {student("01")};
    w->grid().setRow(1);
    w->grid().setCol(1);
    for (const char *tool : {"in", "inall", "inclip"}) {
        SCOPED_TRACE(tool);
        s.env.messages().clear();
        EXPECT_FALSE(w->runCommand(QString::fromLatin1(tool)).ok());
        EXPECT_EQ(s.env.messages().lastText(), core::NoRightText());
        // The refusal must come before any preview window is created, not just be reported beside
        // one.
        EXPECT_TRUE(s.main->findChildren<shell::ReportPreviewWindow *>().isEmpty());
    }
}

// Names each run after its engine, so a failure shows which database it happened on.
INSTANTIATE_TEST_SUITE_P(Engines, ChargeSheetWindowTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
