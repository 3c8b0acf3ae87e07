// The cashier's receipt window over the main window: loading a student, the amount collected through every
// change of the items, saving and listing, the keys' rights, deletion, and a picture of the window.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "fees/thuhocphi.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/feeswindows.h"
#include "fees/ui/receiptentryview.h"
#include "fees/ui/receiptprinting.h"
#include "fees/ui/udeThuHocPhi_tuychon.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/commandregistry.h"
#include "shell/ui/reportpreview.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/fees/ui/feehooks.h"

using namespace shell_ui_test;
using fees::HP_udeQuyenThu;
using fees::HP_udeThuHocPhi;
namespace school = testing_support::school;
namespace listcol = fees::listcol;

namespace {

// The sources hold Vietnamese text as UTF-8 literals, so expected texts are decoded explicitly
// before they are compared with what the widgets show.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A student's code is the running class's code followed by his two-digit number, so student("02")
// is classRunning + "02".
QString student(const char *number)
{
    return school::classRunning + QLatin1String(number);
}

// The exact refusal text that the rights test compares, one text for every key it tries.
const QString kNoRight = QStringLiteral("Bạn không có quyền thực hiện chức năng này");

// One test's world: an environment on the chosen engine, a main window over it with the fee
// commands registered, and three October 2024 charges. Each test builds its own, so receipts saved
// in one are not counted in another. The tests check env.ok() before anything else, because main
// stays null when the environment failed.
class ReceiptWindow
{
public:
    explicit ReceiptWindow(core::Engine engine, bool asCashier = true)
        : env(engine)
    {
        // A constructor cannot fail a test by returning a value, so it stops here with main unset
        // and leaves the verdict to the caller's ASSERT on env.ok().
        if (!env.ok())
            return;
        if (asCashier)
            env.asCashier();
        // The workstation's book is HP01, starting at number 1 with a count of 50. It is written
        // before the main window exists, and a fresh receipt is then expected to propose book HP01
        // and number 1.
        core::IniFile ini(env.iniPath());
        (void)ini.save(QStringLiteral("HocPhi"), QStringLiteral("Dau_soct"), QStringLiteral("HP01"));
        (void)ini.save(QStringLiteral("HocPhi"), QStringLiteral("HocPhiSobatdau"), QStringLiteral("1"));
        (void)ini.save(QStringLiteral("HocPhi"), QStringLiteral("HocPhiSoCT"), QStringLiteral("50"));
        // October's items: studentAnh owes 1 500 000 (TO01) and 600 000 (TO02), together 2 100
        // 000, and student 02 owes 900 000. Most expected amounts below are built from these three
        // figures.
        for (const auto &[mahs, loai, amount] :
             {std::tuple {school::studentAnh, "TO01", 1500000.0}, std::tuple {school::studentAnh, "TO02", 600000.0},
              std::tuple {student("02"), "TO01", 900000.0}})
            charge(mahs, 10, loai, amount);
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1400, 900);
        main->show();
        EXPECT_TRUE(fees::registerFeeWindows(env.registry(), *main, feetest::completeHooks({})).ok());
        // Selects the running class in the tree, which is the class whose students F3 later loads.
        main->tree()->SelectNodeBoPhan(QStringLiteral("lo") + school::classRunning);
    }
    ~ReceiptWindow()
    {
        // The windows go first and the deletions they posted are run at once, while env is still
        // alive. Left to the members' own destruction, deleteLater() calls would still be waiting
        // after the database and settings had gone.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Adds one item due for a month of 2024. The result of the insert is dropped, so a charge that
    // failed shows up as a wrong amount in the test that relies on it.
    void charge(const QString &mahs, int month, const char *loai, double amount)
    {
        (void)env.db().insert(QStringLiteral("udeHocPhiThang"),
                              {{QStringLiteral("MaHS"), mahs}, {QStringLiteral("Thang"), month},
                               {QStringLiteral("Nam"), 2024}, {QStringLiteral("Loai"), QString::fromLatin1(loai)},
                               {QStringLiteral("SoTien"), amount}});
    }

    // Opens the window on October 2024, the day 07/10/2024, and begins a receipt.
    HP_udeThuHocPhi *open(int rights = 14)
    {
        // The window is opened through its registered command, as the main window would do it, so
        // the rights in the context reach it the same way. Each failure on the path returns null,
        // which the callers check with ASSERT_NE.
        const shell::CommandHandler *handler = env.registry().find(QStringLiteral("ql_hocphi"));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QStringLiteral("ql_hocphi");
        context.rights = rights;
        if (!(*handler)(context).ok())
            return nullptr;
        auto all = main->findChildren<HP_udeThuHocPhi *>();
        if (all.isEmpty())
            return nullptr;
        // The last child of this type is taken as the window to work on. Day, year and month are
        // set before TaoMoi, so the new receipt begins with the period already chosen.
        HP_udeThuHocPhi *w = all.last();
        w->dayBox().setDate(QDate(2024, 10, 7));
        w->yearBox().SelectByText(QStringLiteral("2024"));
        w->monthBox().SelectByData(10);
        w->TaoMoi();
        return w;
    }
    // The short way to load a student: the text is set and the search called directly, without key
    // or focus events. typeStudent goes through the real keys where those matter.
    void pick(HP_udeThuHocPhi &w, const QString &code)
    {
        w.studentBox().setEditText(code);
        w.TimSinhVien();
    }
    qlonglong count(const QString &sql)
    {
        // A failed query gives -1, a value no COUNT(*) can return, so it cannot pass for an
        // expected count of 0.
        auto r = env.db().scalar(sql);
        return r.ok() ? r.value().toLongLong() : -1;
    }

    // env is declared before main and so outlives it, as the main window works on the context env
    // gives.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

// The parameter is the database engine. There is no set-up here: each test makes its own
// ReceiptWindow, and one test makes several.
class ReceiptWindowTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(ReceiptWindowTest, AmountCollectedFollowsLoadTicksEditsSelectAllAndNewReceipt)
{
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    // Old debt of September for Ánh: 500 000 due, the month listed; Bình owes nothing.
    r.charge(school::studentAnh, 9, "TO01", 500000);
    // The months counted as old debt are kept per cashier, under the cashier's code followed by
    // danhsachThang. The entry "92024," stands for September 2024, shown below as 9/2024.
    ASSERT_TRUE(r.env.db().exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue) VALUES (:n, '92024,')"),
                                {{QStringLiteral(":n"), QString(school::staffCashier + QStringLiteral("danhsachThang"))}}).ok());
    HP_udeThuHocPhi *w = r.open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("1"));
    EXPECT_EQ(w->bookBox().text(), QStringLiteral("HP01"));

    // Ticked before the student is loaded, so that his items come in already ticked and count
    // towards the amount.
    w->tickAllBox().setChecked(true);
    r.pick(*w, school::studentAnh);
    EXPECT_EQ(w->nameLabel().text(), u(": Nguyễn Thị Ánh"));
    EXPECT_EQ(w->oldDebt(), 500000);
    EXPECT_FALSE(w->oldDebtButton().isHidden());
    EXPECT_EQ(w->oldDebtButton().text(), u("500 000 (tháng 9/2024)"));
    // Old debt and ticked items together: 500 000 + 1 500 000 + 600 000 = 2 600 000.
    EXPECT_EQ(w->amountCollected(), 2600000);

    // The steps build on one another, so their order matters. Unticking row 2 takes off 600 000,
    // and cutting row 1 from 1 500 000 to 1 000 000 takes off 500 000 more. With all items off the
    // 500 000 of old debt remains. Ticking all again gives 500 000 + 1 000 000 + 600 000 = 2 100
    // 000, so the edited price survives the unticking.
    const struct
    {
        const char *step;
        std::function<void(HP_udeThuHocPhi &)> act;
        double amount;
    } steps[] = {
        {"untick meals", [](HP_udeThuHocPhi &x) { x.itemGrid().commitEdit(2, fees::itemcol::Tick, QStringLiteral("0")); }, 2000000},
        {"edit tuition", [](HP_udeThuHocPhi &x) { x.itemGrid().commitEdit(1, fees::itemcol::Amount, QStringLiteral("1000000")); }, 1500000},
        {"select all: row 1 ticked, all off", [](HP_udeThuHocPhi &x) { x.selectAllButton().click(); }, 500000},
        {"select all again", [](HP_udeThuHocPhi &x) { x.selectAllButton().click(); }, 2100000},
    };
    // Each amount is read straight after its step, so a change that did not recalculate the total
    // is reported under the step that caused it.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act(*w);
        EXPECT_EQ(w->amountCollected(), s.amount);
    }

    // Another student: his own items, no debt; the amount is not the previous student's.
    r.pick(*w, student("02"));
    EXPECT_EQ(w->oldDebt(), 0);
    // No debt: the months counted are still named.
    EXPECT_FALSE(w->oldDebtButton().isHidden());
    EXPECT_EQ(w->oldDebtButton().text(), u("0 (tính các tháng 9/2024)"));
    // The tick-all box still applies to the next student, hence his whole 900 000 without another
    // click.
    EXPECT_EQ(w->amountCollected(), 900000);

    // A student without a record: the previous labels go.
    w->GetThongTin(student("77"));
    EXPECT_EQ(w->nameLabel().text(), QStringLiteral(":"));
    EXPECT_EQ(w->classLabel().text(), QStringLiteral(":"));

    // A new receipt empties the grid and the amounts; F2 then saves nothing.
    w->TaoMoi();
    EXPECT_EQ(w->itemGrid().Rows(), 0);
    EXPECT_TRUE(w->amountBox().text().isEmpty());
    w->handleKey(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(r.count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi")), 0);
    // An empty receipt is passed over silently: F2 neither writes a row nor shows a message.
    EXPECT_TRUE(r.env.messages().shown().isEmpty()) << r.env.messages().lastText().toStdString();
}

// The code typed into the student box and Return, then F2 where the cashier's focus is.
void typeStudent(HP_udeThuHocPhi &w, const QString &code)
{
    // Events go to the line edit inside the combo box, since that is the widget that receives a
    // cashier's typing.
    QLineEdit *typed = w.studentBox().lineEdit();
    QTest::mouseClick(typed, Qt::LeftButton);
    // Selects the text left from the previous student, so that the typed code replaces it instead
    // of being added to it.
    QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typed, code);
    QTest::keyClick(typed, Qt::Key_Return);
}

// Sends F2 to whichever widget has the focus, to prove the key reaches the receipt window from
// there. The window must be active first, because without an active window focusWidget() is null.
// A failed ASSERT leaves this helper alone and the calling test goes on.
void pressF2(QWidget &main)
{
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
}

TEST_P(ReceiptWindowTest, OldDebtCollectedElsewhereIsTakenOffOnlyAsFarAsTheDebtGoesAndANegativeTotalIsRefused)
{
    // Old debt is what the listed months still owe, less what other receipts collected beyond
    // their own lines. That second part may bring a debt down to zero but not below: 500 000 - 300
    // 000 leaves 200 000, while 500 000 - 800 000 leaves 0. An overpaid listed month does go
    // negative: 500 000 - 2 000 000 = -1 500 000.
    const struct
    {
        const char *name;
        const char *months;         // the cashier's month list
        double septemberPaid;       // against 500 000 due in September
        double octoberOldDebt;      // collected beyond its lines by an October receipt of another cashier
        double oldDebt;
    } cases[] = {
        {"no month listed", "", 500000, 300000, 0},
        {"September listed and owed", "92024,", 0, 300000, 200000},
        {"September listed, more collected than owed", "92024,", 0, 800000, 0},
        {"September overpaid: a credit", "92024,", 2000000, 0, -1500000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each case, so that the receipts and month list of one case do not
        // count in the next.
        ReceiptWindow r(GetParam());
        ASSERT_TRUE(r.env.ok());
        r.charge(school::studentAnh, 9, "TO01", 500000);
        ASSERT_TRUE(r.env.db().exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue) VALUES (:n, :v)"),
                                    {{QStringLiteral(":n"), QString(school::staffCashier + QStringLiteral("danhsachThang"))},
                                     {QStringLiteral(":v"), QString::fromLatin1(c.months)}})
                        .ok());
        // Receipt 1 belongs to September and receipt 2 to October. Both are headers without lines,
        // so the whole of the October amount counts as collected beyond its lines.
        for (const auto &[so, dot, amount] : {std::tuple {1, 9, c.septemberPaid}, std::tuple {2, 10, c.octoberOldDebt}}) {
            // An amount of 0 means the case has no such receipt. The count of rows at the end of
            // the loop relies on none being written.
            if (amount == 0)
                continue;
            ASSERT_TRUE(r.env.db().insert(QStringLiteral("udeHocPhi"),
                                          {{QStringLiteral("soct"), QStringLiteral("HP00/%1").arg(so)},
                                           {QStringLiteral("Quyen"), QStringLiteral("HP00")}, {QStringLiteral("So"), so},
                                           {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), QStringLiteral("ADMIN")},
                                           {QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("dot"), dot},
                                           {QStringLiteral("nam"), 2024}, {QStringLiteral("SoTien"), amount},
                                           {QStringLiteral("ngayCT"), QDate(2024, 10, 1)}})
                            .ok());
        }
        HP_udeThuHocPhi *w = r.open();
        ASSERT_NE(w, nullptr);
        typeStudent(*w, school::studentAnh);
        EXPECT_EQ(w->nameLabel().text(), u(": Nguyễn Thị Ánh"));
        EXPECT_EQ(w->oldDebt(), c.oldDebt);
        // The tick-all box is left off here, so the amount collected is the old debt alone and may
        // be zero or negative.
        EXPECT_EQ(w->amountCollected(), c.oldDebt);   // nothing ticked
        r.env.messages().clear();
        pressF2(*r.main);
        if (c.oldDebt < 0)
            EXPECT_EQ(r.env.messages().lastText(), u("Số tiền nộp không được âm"));
        // The receipts written by the case itself, 0 to 2. F2 adds one when there is a debt to
        // collect: the second case goes from 1 to 2, while a zero or negative total leaves the
        // count as it was.
        const qlonglong before = (c.septemberPaid != 0) + (c.octoberOldDebt != 0);
        EXPECT_EQ(r.count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi")), before + (c.oldDebt > 0 ? 1 : 0))
            << r.env.messages().lastText().toStdString();
    }
}

TEST_P(ReceiptWindowTest, WithStudentNumbersATypedNumberAndAPickEachLoadTheirStudentOnce)
{
    ReceiptWindow r(GetParam());
    // The setting is changed after the main window is built, because building it loads the display
    // options and would overwrite the change. It comes before open(), so the receipt window starts
    // with it.
    ASSERT_TRUE(r.env.ok());
    // The student-number setting, over what the main window loaded.
    const core::DisplayOptions before = core::displayOptions();
    core::DisplayOptions numbers = before;
    numbers.ma58 = true;
    core::setDisplayOptions(numbers);
    // Puts the old options back on every way out of the test, a failed ASSERT included, because
    // the setting outlives this test and would reach the next one.
    struct Restore
    {
        core::DisplayOptions options;
        ~Restore() { core::setDisplayOptions(options); }
    } restore {before};
    HP_udeThuHocPhi *w = r.open();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(&w->tickAllBox(), Qt::LeftButton);
    ASSERT_TRUE(w->tickAllBox().isChecked());
    // F3: the students of the class chosen in the tree.
    r.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r.main.get()));
    w->studentBox().setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    // FindKey gives a negative index when the key is not in the list. Student 02 must be there
    // before he can be picked with the arrow keys.
    ASSERT_GE(w->studentBox().FindKey(student("02")), 0);

    r.env.messages().clear();
    // What is typed is the student number, not the code. The box must find the student by it and
    // then show the name.
    typeStudent(*w, QStringLiteral("24001"));
    EXPECT_TRUE(r.env.messages().shown().isEmpty()) << r.env.messages().lastText().toStdString();
    EXPECT_EQ(w->nameLabel().text(), u(": Nguyễn Thị Ánh"));
    EXPECT_EQ(w->studentBox().currentText(), u("Nguyễn Thị Ánh"));
    EXPECT_EQ(w->amountCollected(), 2100000);

    // Bình picked from the list with the keys: his labels, items and total, no message.
    QTest::keyClick(&w->studentBox(), Qt::Key_F4);
    QAbstractItemView *view = w->studentBox().view();
    ASSERT_TRUE(view->isVisible());
    const int from = w->studentBox().ListIndex();
    const int to = w->studentBox().FindKey(student("02"));
    // Walks from the current row to student 02 one key press at a time, downwards or upwards
    // according to which index is larger. If both are equal no key is sent and Return confirms the
    // row as it stands.
    for (int i = from; i != to; i += to > from ? 1 : -1)
        QTest::keyClick(view, to > from ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(r.env.messages().shown().isEmpty()) << r.env.messages().lastText().toStdString();
    // The pick must replace the whole of the previous student: code, label, box text and total.
    // The total is now his 900 000, with nothing left of the earlier 2 100 000.
    EXPECT_EQ(w->studentCode(), student("02"));
    EXPECT_EQ(w->nameLabel().text(), u(": Trần Văn Bình"));
    EXPECT_EQ(w->studentBox().currentText(), u("Trần Văn Bình"));
    EXPECT_EQ(w->amountCollected(), 900000);
}

TEST_P(ReceiptWindowTest, AStudentLoadedWithoutAYearLeavesNothingOfTheOneBefore)
{
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    HP_udeThuHocPhi *w = r.open();
    ASSERT_NE(w, nullptr);
    w->tickAllBox().setChecked(true);
    typeStudent(*w, school::studentAnh);
    ASSERT_EQ(w->amountCollected(), 2100000);
    // No year chosen (as a workstation that never chose one): Bình cannot load, and Ánh's items go.
    w->yearBox().setListIndex(-1);
    r.env.messages().clear();
    typeStudent(*w, student("02"));
    EXPECT_EQ(r.env.messages().lastText(), u("Phải chọn nam"));
    EXPECT_EQ(w->nameLabel().text(), QStringLiteral(":"));
    EXPECT_EQ(w->itemGrid().Rows(), 0);
    EXPECT_TRUE(w->amountBox().text().isEmpty());
    pressF2(*r.main);
    EXPECT_EQ(r.count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi")), 0);
}

TEST_P(ReceiptWindowTest, SaveWritesHeaderAndTickedLinesThenListsAndStartsAgain)
{
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    HP_udeThuHocPhi *w = r.open();
    ASSERT_NE(w, nullptr);
    r.pick(*w, school::studentAnh);
    // Ticks row 1 alone. The 600 000 item stays unticked and must appear neither in the header's
    // amount nor as a line.
    w->itemGrid().commitEdit(1, fees::itemcol::Tick, QStringLiteral("1"));
    EXPECT_EQ(w->amountCollected(), 1500000);
    w->handleKey(Qt::Key_F2, Qt::NoModifier);
    // One header with the amount, the first number of the book and the month in dot, and one line
    // for the single ticked item.
    EXPECT_EQ(r.count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE SoTien = 1500000 AND So = 1 AND dot = 10")), 1);
    EXPECT_EQ(r.count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP")), 1);
    // The list shows the day's receipt; a new receipt is ready with the next number.
    grid::Sheet &list = w->receiptList();
    // Two rows for one receipt: the receipt itself and the total under it.
    ASSERT_EQ(list.Rows(), 2);
    EXPECT_EQ(list.CellText(1, listcol::SoCT), QStringLiteral("HP01/1"));
    EXPECT_EQ(list.CellValue(2, listcol::ConLai), 1500000);
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("2"));
    // After F2 the window no longer holds the saved receipt: the kept id is 0, the grid is empty
    // and the number has moved on from 1 to 2.
    EXPECT_EQ(w->keptId(), 0);
    EXPECT_EQ(w->itemGrid().Rows(), 0);

    // The paid item shows as paid when the student comes back.
    r.pick(*w, school::studentAnh);
    // The column named Hospital carries the payment remark here, with the day set in open().
    EXPECT_EQ(w->itemGrid().CellText(1, fees::itemcol::Hospital), u("Đã thu: 07/10/2024"));
}

TEST_P(ReceiptWindowTest, TheBookButtonChoosesABookAndTheBookBoxProposesAgain)
{
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    // The book gets the current year from core::today(), unlike the fixed 2024 of the other data.
    // Its numbers start at 101, which is the number expected once it is chosen.
    ASSERT_TRUE(r.env.db().insert(QStringLiteral("udeQuyenThu"),
                                  {{QStringLiteral("ma"), QStringLiteral("HP07")}, {QStringLiteral("ten"), QStringLiteral("HP07")},
                                   {QStringLiteral("SoBatdau"), 101}, {QStringLiteral("soPhieu"), 50},
                                   {QStringLiteral("nam"), core::today().year()}, {QStringLiteral("loai"), QStringLiteral("HP")}})
                    .ok());
    HP_udeThuHocPhi *w = r.open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->bookBox().text(), QStringLiteral("HP01"));
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("1"));

    // The button opens the chooser of tuition books; the chosen book is proposed from its first number.
    QAction *button = w->bookBox().findChild<QAction *>(QStringLiteral("chooseBook"));
    ASSERT_NE(button, nullptr);
    // The chooser is modal and trigger() does not return until it closes. The timer is therefore
    // set first and fires inside the chooser's own event loop, where it picks the row and presses
    // Choose.
    QTimer::singleShot(0, r.main.get(), [] {
        HP_udeQuyenThu *chooser = HP_udeQuyenThu::instance();
        if (chooser) {
            for (int row = 1; row <= chooser->grid().Rows(); ++row)
                if (chooser->grid().CellText(row, HP_udeQuyenThu::ColMa) == QStringLiteral("HP07"))
                    chooser->grid().setRow(row);
            chooser->Cmd_Click(HP_udeQuyenThu::Choose);
        }
        // A chooser that did not open, or did not close on its choice, fails the test instead of holding it.
        if (QWidget *left = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "still open: " << left->windowTitle().toStdString();
            left->close();
        }
        EXPECT_NE(chooser, nullptr);
    });
    button->trigger();
    EXPECT_EQ(w->bookBox().text(), QStringLiteral("HP07"));
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("101"));

    // The book box taking the focus proposes again and remembers the number for its book.
    w->numberBox().setText(QStringLiteral("120"));
    // The focus event is sent directly and handled before sendEvent returns, so the result can be
    // read on the next line and does not depend on which window is active.
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(&w->bookBox(), &focus);
    // The 120 typed by hand was never saved, so the proposal falls back to 101. The number is
    // remembered in a section named after the book, HocPhi followed by HP07.
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("101"));
    core::IniFile ini(r.env.iniPath());
    EXPECT_EQ(ini.read(QStringLiteral("HocPhiHP07"), QStringLiteral("Sau_soct")), QStringLiteral("101"));
}

TEST_P(ReceiptWindowTest, KeysAreCheckedAgainstTheirToolsRights)
{
    // Keys that act on data or print. F11 is left out and tested at the end, as it must work
    // without a right.
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"F2 save", Qt::Key_F2, {}},
        {"F3 students", Qt::Key_F3, {}},
        {"F6 new receipt", Qt::Key_F6, {}},
        {"F12 print", Qt::Key_F12, {}},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
    };
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    HP_udeThuHocPhi *w = r.open(0);   // the right to open, nothing else
    ASSERT_NE(w, nullptr);
    // A student with a ticked item is loaded first, so F2 has something to save and the refusal
    // can come from the rights alone.
    r.pick(*w, school::studentAnh);
    w->itemGrid().commitEdit(1, fees::itemcol::Tick, QStringLiteral("1"));
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        r.env.messages().clear();
        // Any question would be answered with yes, so a key cannot pass this test because a
        // confirmation was declined. Clearing the messages first ties the refusal to the key just
        // pressed.
        r.env.messages().setDefaultAnswer(true);
        w->handleKey(k.key, k.modifiers);
        EXPECT_EQ(r.env.messages().lastText(), kNoRight);
    }
    EXPECT_EQ(r.count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi")), 0);
    // F11 needs no right: the day's list.
    r.env.messages().clear();
    w->handleKey(Qt::Key_F11, {});
    EXPECT_TRUE(r.env.messages().shown().isEmpty());
}

TEST_P(ReceiptWindowTest, CashierFilterAndDeletionOfOwnReceiptsOnly)
{
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    // One receipt of the logged-in cashier for 100 000 and one of ADMIN for 200 000, both on the
    // day the window opens on.
    for (const auto &[so, cashier, mahs] : {std::tuple {1, "THUNGAN", school::studentAnh},
                                            std::tuple {2, "ADMIN", student("02")}}) {
        auto id = r.env.db().insert(QStringLiteral("udeHocPhi"),
                                    {{QStringLiteral("soct"), QStringLiteral("HP01/%1").arg(so)},
                                     {QStringLiteral("Quyen"), QStringLiteral("HP01")}, {QStringLiteral("So"), so},
                                     {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), QString::fromLatin1(cashier)},
                                     {QStringLiteral("mahs"), mahs}, {QStringLiteral("dot"), 10}, {QStringLiteral("nam"), 2024},
                                     {QStringLiteral("SoTien"), 100000.0 * so}, {QStringLiteral("ngayCT"), QDate(2024, 10, 7)}});
        ASSERT_TRUE(id.ok());
    }
    HP_udeThuHocPhi *w = r.open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cashierBox().SelectedKey(), QStringLiteral("THUNGAN"));
    w->handleKey(Qt::Key_F11, {});
    grid::Sheet &list = w->receiptList();
    // With the cashier's own filter the list has his one receipt and the total. With index 0 it
    // has both receipts and a total of 300 000.
    ASSERT_EQ(list.Rows(), 2);
    w->cashierBox().setListIndex(0);   // "Tất cả"
    w->handleKey(Qt::Key_F11, {});
    ASSERT_EQ(list.Rows(), 3);
    EXPECT_EQ(list.CellValue(3, listcol::ConLai), 300000);

    // Both receipts are ticked, but each is judged by itself: the cashier's own is deleted and the
    // other is refused by name. One refusal does not stop the rest, and the list is left with one
    // receipt and a total of 200 000.
    list.setRowChecked(1, true);
    list.setRowChecked(2, true);
    r.env.messages().setDefaultAnswer(true);
    w->handleKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(r.env.messages().lastText(), u("Phiếu <<Trần Văn Bình>> được tạo bơi người dùng khác, bạn không có quyền xoá."));
    EXPECT_EQ(r.count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi")), 1);
    ASSERT_EQ(list.Rows(), 2);
    EXPECT_EQ(list.CellText(1, listcol::HoTen), u("Trần Văn Bình"));
    EXPECT_EQ(list.CellValue(2, listcol::ConLai), 200000);
}

TEST_P(ReceiptWindowTest, AdministratorStartsOnEveryCashier)
{
    // Without asCashier the window opens under the administrator, whose filter starts on all
    // cashiers instead of on one.
    ReceiptWindow r(GetParam(), false);
    ASSERT_TRUE(r.env.ok());
    HP_udeThuHocPhi *w = r.open(15);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cashierBox().ListIndex(), 0);
    EXPECT_EQ(w->cashierBox().currentText(), u("Tất cả"));
}

TEST_P(ReceiptWindowTest, PictureWithALoadedStudent)
{
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    // Runs on SQLite alone, so the engines do not overwrite one another's picture under the same
    // file name.
    if (folder.isEmpty() || GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "pictures are kept when TAMIVO_ARTIFACTS is set";
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    r.charge(school::studentAnh, 9, "TO01", 500000);
    (void)r.env.db().exec(QStringLiteral("INSERT INTO udeConfig (VarName, VarValue) VALUES (:n, '92024,')"),
                          {{QStringLiteral(":n"), QString(school::staffCashier + QStringLiteral("danhsachThang"))}});
    // Ánh's October tuition is paid; September's debt is not.
    auto paid = r.env.db().insert(QStringLiteral("udeHocPhi"),
                                  {{QStringLiteral("soct"), QStringLiteral("HP00/1")}, {QStringLiteral("Quyen"), QStringLiteral("HP00")},
                                   {QStringLiteral("So"), 1}, {QStringLiteral("Thu"), 1}, {QStringLiteral("NhanVien"), QStringLiteral("THUNGAN")},
                                   {QStringLiteral("mahs"), school::studentAnh}, {QStringLiteral("dot"), 10},
                                   {QStringLiteral("nam"), 2024}, {QStringLiteral("SoTien"), 1500000.0},
                                   {QStringLiteral("ngayCT"), QDate(2024, 10, 7)}});
    ASSERT_TRUE(paid.ok());
    (void)r.env.db().insert(QStringLiteral("udeChitietHP"),
                            {{QStringLiteral("idPhieu"), paid.value()}, {QStringLiteral("MaHS"), school::studentAnh},
                             {QStringLiteral("khoan"), QStringLiteral("TO01")}, {QStringLiteral("sotien"), 1500000.0},
                             {QStringLiteral("dot"), 10}, {QStringLiteral("nam"), 2024},
                             {QStringLiteral("ngayCT"), QDate(2024, 10, 7)}});
    r.charge(student("03"), 10, "TO01", 1200000);
    r.charge(student("04"), 10, "TO02", 450000);
    HP_udeThuHocPhi *w = r.open();
    ASSERT_NE(w, nullptr);
    const QStringList others {student("02"), student("03"), student("04")};
    // Ten receipts, the three students taking turns: n % 3 gives student 02 four and the other two
    // three each. Together with the receipt inserted above that makes the 11 counted below.
    for (int n = 0; n < 10; ++n) {
        r.pick(*w, others[n % 3]);
        for (int row = 1; row <= w->itemGrid().Rows(); ++row)
            w->itemGrid().commitEdit(row, fees::itemcol::Tick, QStringLiteral("1"));
        w->handleKey(Qt::Key_F2, {});
    }
    EXPECT_EQ(r.count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi")), 11);
    r.pick(*w, school::studentAnh);
    // Row 1 is the tuition already paid, so row 2 is the item still open. September's 500 000
    // stays due, since the paid receipt was for October.
    w->itemGrid().commitEdit(2, fees::itemcol::Tick, QStringLiteral("1"));
    EXPECT_EQ(w->oldDebt(), 500000);
    QDir().mkpath(folder);
    // Lets waiting layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.main->grab().save(folder + QStringLiteral("/receipt-window.png")));
}

// Runs the whole suite once per available engine, with the engine's name in the test name.
// GoogleTest expands the suite when it starts, so the tests defined further down are included too.
INSTANTIATE_TEST_SUITE_P(Engines, ReceiptWindowTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace

namespace {

// Replaces the source of the receipt printer for one scope. The destructor sets an empty source
// rather than the earlier one, so scopes must not be nested. Copying is barred because the copy's
// end would clear the source while the first scope is still in use.
class PrinterSourceScope
{
public:
    explicit PrinterSourceScope(fees::ReceiptPrinterSource source) { fees::setReceiptPrinterSource(std::move(source)); }
    ~PrinterSourceScope() { fees::setReceiptPrinterSource({}); }
    PrinterSourceScope(const PrinterSourceScope &) = delete;
    PrinterSourceScope &operator=(const PrinterSourceScope &) = delete;
};

} // namespace

TEST_P(ReceiptWindowTest, F12PrintsTheSavedReceiptOrSaysWhyNot)
{
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    HP_udeThuHocPhi *w = r.open();
    ASSERT_NE(w, nullptr);
    core::IniFile ini(r.env.iniPath());
    r.pick(*w, school::studentAnh);
    w->itemGrid().commitEdit(1, fees::itemcol::Tick, QStringLiteral("1"));
    // Not saved yet.
    r.env.messages().clear();
    w->handleKey(Qt::Key_F12, {});
    EXPECT_EQ(r.env.messages().lastText(), u("Phải lưu phiếu trước khi in"));

    // Saved directly rather than with F2, because F2 goes on to a new receipt and F12 would have
    // nothing saved to print.
    ASSERT_TRUE(w->Savehocphi());
    for (const char *mauIn : {"1", "2", "3"}) {
        SCOPED_TRACE(mauIn);
        (void)ini.save(QStringLiteral("Option"), QStringLiteral("MauIn"), QString::fromLatin1(mauIn));
        // Previews from earlier rounds may still be open, so the test counts the increase by one
        // rather than a fixed number.
        const auto before = r.main->findChildren<shell::ReportPreviewWindow *>().size();
        r.env.messages().clear();
        w->handleKey(Qt::Key_F12, {});
        EXPECT_TRUE(r.env.messages().shown().isEmpty()) << r.env.messages().lastText().toStdString();
        const auto previews = r.main->findChildren<shell::ReportPreviewWindow *>();
        ASSERT_EQ(previews.size(), before + 1);
        EXPECT_EQ(previews.last()->windowTitle(), u("In phiếu thu"));
        EXPECT_EQ(previews.last()->viewer()->pageCount(), 2);
    }
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!folder.isEmpty() && GetParam() == core::Engine::Sqlite) {
        r.main->resize(1280, 900);
        QApplication::processEvents();
        EXPECT_TRUE(r.main->grab().save(folder + QStringLiteral("/receipt-preview.png")));
    }

    // Straight to the printer: without a printer that is an error, not silence.
    PrinterSourceScope noPrinter([] { return std::unique_ptr<QPrinter>(); });
    // With bmCheck1 ticked F12 skips the preview and prints at once, which is how the missing
    // printer comes to light.
    w->findChild<QCheckBox *>(QStringLiteral("bmCheck1"))->setChecked(true);
    r.env.messages().clear();
    w->handleKey(Qt::Key_F12, {});
    EXPECT_EQ(r.env.messages().lastText(), u("Không tìm thấy máy in mặc định. Phiếu thu chưa được in."));

    // A designed layout is not ready yet.
    (void)ini.save(QStringLiteral("Option"), QStringLiteral("MauIn"), QStringLiteral("5"));
    r.env.messages().clear();
    w->handleKey(Qt::Key_F12, {});
    EXPECT_FALSE(r.env.messages().shown().isEmpty());

    // The receipt deleted elsewhere: nothing printed, the reason said.
    (void)ini.save(QStringLiteral("Option"), QStringLiteral("MauIn"), QStringLiteral("1"));
    // Back to the preview path, so that the deleted receipt and not the missing printer is the
    // reason F12 gives.
    w->findChild<QCheckBox *>(QStringLiteral("bmCheck1"))->setChecked(false);
    // The rows go behind the window's back while it still holds the receipt. F12 must read them
    // again and find nothing, instead of printing from what is on screen.
    ASSERT_TRUE(r.env.db().exec(QStringLiteral("DELETE FROM udeChitietHP")).ok());
    ASSERT_TRUE(r.env.db().exec(QStringLiteral("DELETE FROM udeHocPhi")).ok());
    const auto before = r.main->findChildren<shell::ReportPreviewWindow *>().size();
    r.env.messages().clear();
    w->handleKey(Qt::Key_F12, {});
    EXPECT_EQ(r.env.messages().lastText(), u("Chưa xác định được phiếu in."));
    EXPECT_EQ(r.main->findChildren<shell::ReportPreviewWindow *>().size(), before);
}

TEST_P(ReceiptWindowTest, PrintOptionsSaveSevenSharedKeysAndXongDiscards)
{
    ReceiptWindow r(GetParam());
    ASSERT_TRUE(r.env.ok());
    const shell::CommandHandler *handler = r.env.registry().find(QStringLiteral("sys_tt"));
    ASSERT_NE(handler, nullptr);
    shell::CommandContext context;
    context.key = QStringLiteral("sys_tt");
    ASSERT_TRUE((*handler)(context).ok());
    auto dialogs = QApplication::topLevelWidgets();
    fees::udeThuHocPhi_tuychon *d = nullptr;
    // The command does not hand back the dialog it opened, so it is looked for by type among the
    // application's top-level widgets.
    for (QWidget *widget : dialogs)
        if (auto *found = qobject_cast<fees::udeThuHocPhi_tuychon *>(widget))
            d = found;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u("Tùy biến thông tin phiếu thu"));
    const QStringList values {u("Trần Văn Hùng"), u("Lê Thị Mai"), u("Phạm Thu Hà"), QStringLiteral("0301234567"),
                              QString(), QStringLiteral("111"), QStringLiteral("3388")};
    // Box i belongs to keys()[i], and the values are compared in that same order after saving. The
    // fifth is left empty on purpose.
    for (int i = 0; i < 7; ++i)
        d->box(i).setText(values[i]);
    d->Cmd_Click(0);
    auto value = [&](const char *key) {
        auto v = r.env.db().scalar(QStringLiteral("SELECT VarValue FROM udeConfig WHERE VarName = :k"),
                                   {{QStringLiteral("k"), QString::fromLatin1(key)}});
        return v.ok() && !v.value().isNull() ? v.value().toString() : QStringLiteral("<none>");
    };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(value(fees::udeThuHocPhi_tuychon::keys()[size_t(i)]), values[i]) << i;  // HPQ stored empty
    // Counts log lines by their full text. The space after "Lưu" is part of the line, and -1 marks
    // a failed query.
    auto logged = [&](const QString &line) {
        auto v = r.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeGiamSat WHERE NoiDung = :t"),
                                   {{QStringLiteral("t"), line}});
        return v.ok() ? v.value().toLongLong() : -1;
    };
    EXPECT_EQ(logged(u("Tùy biến thông tin phiếu thu -> Lưu ")), 1);
    // Edited then closed: nothing saved.
    d->box(0).setText(u("Người khác"));
    // Button 1 closes without saving, so HPTT keeps the value that button 0 wrote and the closing
    // is logged as a line of its own.
    d->Cmd_Click(1);
    EXPECT_EQ(value("HPTT"), u("Trần Văn Hùng"));
    EXPECT_EQ(logged(u("Tùy biến thông tin phiếu thu -> Đóng")), 1);
    // Runs the deletion the closed dialog may have posted while the environment still exists, so
    // the dialog is not carried into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
