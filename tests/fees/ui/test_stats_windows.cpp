// The receipt list, book statistics and fee statistics windows over the main window: the reprint right of F12,
// the book drill-down with its four-digit year, the month and year a fee load needs, and pictures of each window
// loaded from the demo school.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "fees/ui/bookstatsview.h"
#include "fees/ui/receiptstatsview.h"
#include "grid/sheetmodel.h"
#include "fees/receiptstats.h"
#include "fees/ui/HP_TKquyen.h"
#include "fees/ui/HP_udeThongKeHP.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/commandregistry.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tools/demoschool.h"
#include "tests/fees/ui/feehooks.h"
#include "tests/records/ui/inputs.h"

using namespace shell_ui_test;
namespace school = testing_support::school;

namespace {

// Decodes a UTF-8 literal, so Vietnamese titles and messages compare as characters.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The refusal text; the tests on rights compare it with the last message shown.
const QString noRights = u("Bạn không có quyền thực hiện chức năng này");

// One run of the program for a test: a database with the fixture school, the main window over it
// and the fee windows registered. Tests put in receipts first, then open a window by its menu key
// and drive it directly.
class Session
{
public:
    // rights < 0: the administrator; else the cashier with that rights word on every key opened here.
    explicit Session(core::Engine engine, int rights = -1)
        : env(engine)
    {
        // Leaves main null, so a test must check env.ok() before it opens a window.
        if (!env.ok())
            return;
        if (rights >= 0) {
            // The cashier gets the same rights word on the three keys the tests open. A test that
            // wants one key without rights deletes that row afterwards, before opening the
            // windows.
            env.asCashier();
            for (const char *key : {"ql_phieu", "ql_so", "rep_TKHP"})
                (void)env.db().exec(u("INSERT INTO udeRights (mahs, menukey, quyen) VALUES (:m, :k, :q)"),
                                    {{u(":m"), school::staffCashier}, {u(":k"), QString::fromLatin1(key)},
                                     {u(":q"), rights}});
        }
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        fees::FeeWindowHooks hooks;
        // Registration puts the handlers into the registry where open() looks them up, so it has
        // to come before the first open().
        EXPECT_TRUE(fees::registerFeeWindows(env.registry(), *main, feetest::completeHooks(hooks)).ok());
    }
    ~Session()
    {
        // The windows go while the environment they work on is still alive. Objects given to
        // deleteLater would otherwise wait for an event loop that is not running here, so their
        // deletion is carried out at once.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs the registered handler with the user's rights, then takes the window from the active
    // MDI child. The result is null when the key is unknown, the handler fails, no child is active
    // or the active one is of another type, so callers check it before use.
    template<typename Window>
    Window *open(const char *key)
    {
        const shell::CommandHandler *handler = env.registry().find(QString::fromLatin1(key));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QString::fromLatin1(key);
        auto rights = env.rights().rightsFor(context.key);
        // Rights that cannot be read count as none.
        context.rights = rights.ok() ? rights.value() : 0;
        if (!(*handler)(context).ok())
            return nullptr;
        QMdiArea *area = main->findChild<QMdiArea *>();
        if (!area || !area->activeSubWindow())
            return nullptr;
        return qobject_cast<Window *>(area->activeSubWindow()->widget());
    }
    // Puts in a receipt of 100 000 with Thu = 1 for one fixed student, dated 5 September of the
    // given year. It has no lines in udeChitietHP. The assertion leaves this helper but not the
    // calling test.
    void receipt(const QString &book, int so, int year)
    {
        ASSERT_TRUE(env.db()
                        .insert(u("udeHocPhi"), {{u("Quyen"), book}, {u("So"), so}, {u("SoTien"), 100000.0},
                                                 {u("Thu"), 1}, {u("dot"), 9}, {u("nam"), year},
                                                 {u("ngayCT"), QDate(year, 9, 5)}, {u("NhanVien"), u("THUNGAN")},
                                                 {u("mahs"), school::studentAnh}})
                        .ok());
    }
    QStringList childTitles() const
    {
        QStringList titles;
        for (QMdiSubWindow *w : main->findChild<QMdiArea *>()->subWindowList())
            titles << w->widget()->windowTitle();
        return titles;
    }

    // Declared before main, so it is built first and destroyed last.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

// Holds no state; each test builds its own Session on the engine given as parameter.
class StatsWindows : public ::testing::TestWithParam<core::Engine>
{
};

// Runs the same keystroke with two rights words, and looks for both the message and the print
// window, so a refusal that still opens the window fails.
TEST_P(StatsWindows, F12ReprintNeedsThePrintRight)
{
    struct Case
    {
        const char *name;
        int rights;
        bool refused;
    };
    for (const Case &c : {Case {"view only", 1, true}, Case {"print right", 8, false}}) {
        SCOPED_TRACE(c.name);
        Session s(GetParam(), c.rights);
        ASSERT_TRUE(s.env.ok());
        s.receipt(u("Q1"), 1, 2024);
        auto *w = s.open<fees::HP_udeThuHocPhi_TK>("ql_phieu");
        ASSERT_NE(w, nullptr);
        // The year, month and date filters are switched off, so the receipt of 2024 is listed
        // whatever today's date is.
        w->yearBox().setChecked(false);
        w->monthBox().setChecked(false);
        w->dateBox().setChecked(false);
        w->LoadPhieu();
        // The receipt and the total row; the receipt is row 1, which is then made current for F12.
        ASSERT_EQ(w->grid().Rows(), 2);
        w->grid().setRow(1);
        // Emptied so that the last text read below comes from the key press.
        s.env.messages().clear();
        w->handleKey(Qt::Key_F12, Qt::NoModifier);
        EXPECT_EQ(s.env.messages().lastText() == noRights, c.refused) << s.env.messages().lastText().toStdString();
        EXPECT_EQ(s.childTitles().contains(u("In phiếu thu")), !c.refused);
        // Shift+F12 does nothing.
        s.env.messages().clear();
        w->handleKey(Qt::Key_F12, Qt::ShiftModifier);
        EXPECT_TRUE(s.env.messages().shown().isEmpty());
    }
}

// Loads the books of one year, opens the receipt list from the first book, and checks that the
// list took over both the book and the year.
TEST_P(StatsWindows, BookDrillDownOpensTheListOnTheFourDigitYear)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    const int year = core::today().year();
    // Book Q1 has numbers 1 and 3 this year, with 2 left out between them, and 4 in the year
    // before. Q2 is there to show that the list keeps to the chosen book.
    s.receipt(u("Q1"), 1, year);
    s.receipt(u("Q1"), 3, year);
    s.receipt(u("Q1"), 4, year - 1);
    s.receipt(u("Q2"), 1, year);
    auto *books = s.open<fees::HP_TKquyen>("ql_so");
    ASSERT_NE(books, nullptr);
    books->yearBox().setChecked(true);
    books->yearCombo().SelectByText(QString::number(year), true);
    books->dateBox().setChecked(false);
    EXPECT_EQ(books->yearForList(), QString::number(year));
    EXPECT_EQ(books->filter().year, year);
    ASSERT_TRUE(books->runCommand(u("docso")).ok());
    ASSERT_EQ(books->grid().CellText(1, fees::tkqcol::Ma), u("Q1"));
    // Tong counts receipts 1 and 3; counting last year's receipt too would give 3.
    EXPECT_EQ(books->grid().CellText(1, fees::tkqcol::Tong), u("2"));
    EXPECT_EQ(books->grid().CellText(1, fees::tkqcol::Xoa), u("2"));
    // The drill-down works on the current row, so Q1's row is selected first.
    books->grid().setRow(1);
    ASSERT_TRUE(books->runCommand(u("docct")).ok());
    // The drill-down opens the list by itself, so the window is fetched through instance() and not
    // through open().
    fees::HP_udeThuHocPhi_TK *list = fees::HP_udeThuHocPhi_TK::instance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->yearCombo().currentText(), QString::number(year));
    EXPECT_TRUE(list->yearBox().isChecked());
    EXPECT_EQ(list->filter().year, year);
    // The book filter is a list with a comma on both sides of the name.
    EXPECT_EQ(list->filter().books, u(",Q1,"));
    // The book's receipts of that year only.
    EXPECT_EQ(list->grid().Rows(), 3);
    EXPECT_EQ(list->countLabel().text(), u("2"));
    // Two receipts of 100 000; with last year's it would be 300 000.
    EXPECT_EQ(list->totalLabel().text(), u("200 000"));
}

// The cashier may open the book statistics in both cases; what changes is the right on the receipt
// list that the drill-down leads to.
TEST_P(StatsWindows, BookDrillDownNeedsARightOnTheReceiptList)
{
    struct Case
    {
        const char *name;
        bool listRight;
    };
    for (const Case &c : {Case {"no right on the list", false}, Case {"list right", true}}) {
        SCOPED_TRACE(c.name);
        Session s(GetParam(), 1);
        ASSERT_TRUE(s.env.ok());
        if (!c.listRight) {
            // Session gave the right on all three keys, so this one is taken back before a window
            // is opened.
            ASSERT_TRUE(s.env.db().exec(u("DELETE FROM udeRights WHERE menukey = :k"), {{u(":k"), u("ql_phieu")}}).ok());
        }
        s.receipt(u("Q1"), 1, core::today().year());
        auto *books = s.open<fees::HP_TKquyen>("ql_so");
        ASSERT_NE(books, nullptr);
        books->dateBox().setChecked(false);
        ASSERT_TRUE(books->runCommand(u("docso")).ok());
        ASSERT_EQ(books->grid().CellText(1, fees::tkqcol::Ma), u("Q1"));
        books->grid().setRow(1);
        s.env.messages().clear();
        // The command reports success even when the right is missing; the refusal shows in the
        // message and in the list window not being there.
        ASSERT_TRUE(books->runCommand(u("docct")).ok());
        EXPECT_EQ(s.env.messages().lastText() == noRights, !c.listRight) << s.env.messages().lastText().toStdString();
        EXPECT_EQ(fees::HP_udeThuHocPhi_TK::instance() != nullptr, c.listRight);
    }
}

// Leaves out the year and then the month, and expects a message naming the missing one and an
// untouched grid; with both chosen the same command loads.
TEST_P(StatsWindows, FeeStatisticsNeedAMonthAndAYear)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    auto *w = s.open<fees::HP_udeThongKeHP>("rep_TKHP");
    ASSERT_NE(w, nullptr);
    struct Case
    {
        const char *name;
        bool clearYear;
        bool clearMonth;
        QString message;
    };
    for (const Case &c : {Case {"no year", true, false, u("Phải chọn năm.")},
                          Case {"no month", false, true, u("Phải chọn tháng.")}}) {
        SCOPED_TRACE(c.name);
        // Index -1 clears the choice and 0 takes the first entry, so exactly one of the two is
        // missing in each case.
        w->yearCombo().setListIndex(c.clearYear ? -1 : 0);
        w->monthCombo().setListIndex(c.clearMonth ? -1 : 0);
        // Emptied beforehand, so 0 rows afterwards proves that the refused command loaded nothing.
        w->grid().model().Clear();
        s.env.messages().clear();
        // A missing choice is not a failed command: the result is still ok and the user gets a
        // message.
        ASSERT_TRUE(w->runCommand(u("HocPhiLop")).ok());
        EXPECT_EQ(s.env.messages().lastText(), c.message);
        EXPECT_EQ(w->grid().Rows(), 0);
    }
    w->yearCombo().setListIndex(0);
    w->monthCombo().setListIndex(0);
    ASSERT_TRUE(w->runCommand(u("HocPhiLop")).ok());
    // Two training units with their classes and the total.
    EXPECT_EQ(w->grid().CellText(1, 2), u("Khoa Công nghệ thông tin"));
    // The total is the last row, wherever that falls.
    EXPECT_EQ(w->grid().CellText(w->grid().Rows(), 2), u("Tổng cộng"));
}

// What a hand sees of the receipt list: each row's key, level, shown state and texts, and the two labels.
QStringList shownList(fees::HP_udeThuHocPhi_TK &w)
{
    // Hidden rows are taken too, marked as such, so two snapshots differ when a row changes from
    // shown to hidden. The labels are the last two entries, after the rows.
    const grid::SheetModel &g = w.grid().model();
    QStringList rows;
    for (int r = 1; r <= g.Rows(); ++r) {
        QStringList cells {g.RowKey(r), QString::number(g.CellLevel(r, fees::tkcol::TT)),
                           g.RowVisible(r) ? u("shown") : u("hidden")};
        for (int c = 1; c <= fees::tkcol::Count; ++c)
            cells << g.CellText(r, c);
        rows << cells.join(u("|"));
    }
    rows << w.countLabel().text() << w.totalLabel().text();
    return rows;
}

// The list read by the tool "Xem phiếu" twice over, with the lines shown: the second reading shows the same rows,
// lines and totals as the first, in the same order (book, number), not the first's added again.
TEST_P(StatsWindows, ReadingTheReceiptListAgainShowsTheSameRowsAndTotals)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    core::Database &db = s.env.db();
    const QString dieu = school::classAccounting + u("01");
    // lines become rows of udeChitietHP, and in each receipt below they add up to amount. thu is
    // written to the receipt; the lines get thu = 1 regardless.
    struct Receipt
    {
        QString mahs;
        const char *book;
        int so;
        double amount;
        QList<double> lines;
        int thu;
    };
    // Q2/1 first in the table, a receipt of one line (no detail row) and one that is no receipt (Thu = 0).
    const Receipt receipts[] = {{dieu, "Q2", 1, 300000, {100000, 200000}, 1},
                                {school::studentAnh, "Q1", 2, 250000, {250000}, 1},
                                {school::studentAnh, "Q1", 1, 1000000, {600000, 400000}, 1},
                                {dieu, "Q2", 2, 999, {999}, 0}};
    // The table order is Q2/1, Q1/2, Q1/1, Q2/2, so a list that came out in order of insertion
    // would fail the check on the sequence.
    for (const Receipt &r : receipts) {
        const QString book = QString::fromLatin1(r.book);
        auto id = db.insert(u("udeHocPhi"), {{u("mahs"), r.mahs}, {u("Quyen"), book}, {u("So"), r.so},
                                             {u("soct"), QString(book + u("/") + QString::number(r.so))}, {u("dot"), 9},
                                             {u("nam"), 2024}, {u("ngayCT"), QDate(2024, 9, 5)},
                                             {u("NhanVien"), u("THUNGAN")}, {u("SoTien"), QVariant(r.amount)}, {u("Thu"), r.thu}});
        // The new id is needed right after this, as the lines point to their receipt through
        // idPhieu.
        ASSERT_TRUE(id.ok());
        for (double line : r.lines)
            ASSERT_TRUE(db.insert(u("udeChitietHP"), {{u("idPhieu"), QVariant(id.value())}, {u("MaHS"), r.mahs}, {u("khoan"), u("TO01")},
                                                      {u("sotien"), QVariant(line)}, {u("dot"), 9}, {u("nam"), 2024}, {u("thu"), 1}})
                            .ok());
    }
    auto *w = s.open<fees::HP_udeThuHocPhi_TK>("ql_phieu");
    ASSERT_NE(w, nullptr);
    // No year, month or dates; the lines shown.
    for (QCheckBox *box : {&w->yearBox(), &w->monthBox(), &w->dateBox(), &w->detailBox()}) {
        // The detail box is the one to be on; the three filters are to be off.
        const bool wanted = box == &w->detailBox();
        // Clicked as a user would, and only when the state is wrong, since a click toggles. The
        // point near the left edge hits the box itself; the middle of a wide check box may lie
        // beyond its text, where a click does nothing.
        if (box->isChecked() != wanted)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        ASSERT_EQ(box->isChecked(), wanted) << box->objectName().toStdString();
    }
    ASSERT_TRUE(records_input::clickTool(*w, u("Doc1")));
    // The rows may arrive after the click has returned, so the test waits for them before it takes
    // the snapshot.
    ASSERT_TRUE(records_input::waitFor([w] { return w->grid().Rows() > 1; }));
    const QStringList first = shownList(*w);
    // Three receipts, the two lines under each receipt of two, the total row; the labels count and sum them.
    const grid::SheetModel &g = w->grid().model();
    // Three receipt rows, two line rows each under Q1/1 and Q2/1, and the total: 3 + 4 + 1 = 8.
    // Q1/2 has a single line and gets no row for it.
    ASSERT_EQ(g.Rows(), 8);
    QStringList numbers;
    // Line rows and the total have neither a running number nor a receipt number, so they begin
    // with two bars, as in "||600000".
    for (int r = 1; r <= g.Rows(); ++r)
        numbers << g.CellText(r, fees::tkcol::TT) + u("|") + g.CellText(r, fees::tkcol::SoCT) + u("|")
                + g.CellText(r, fees::tkcol::SoTien);
    EXPECT_EQ(numbers.join(u(", ")).toStdString(),
              "1|Q1/1|1000000, ||600000, ||400000, 2|Q1/2|250000, 3|Q2/1|300000, ||100000, ||200000, ||1550000");
    EXPECT_EQ(g.CellText(8, fees::tkcol::HoTen), u("Tổng cộng"));
    EXPECT_EQ(w->countLabel().text(), u("3"));
    // 1 000 000 + 250 000 + 300 000 = 1 550 000. The 999 of Q2/2 is left out because its Thu is 0,
    // and the line rows are not counted a second time.
    EXPECT_EQ(w->totalLabel().text(), u("1 550 000"));

    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        ASSERT_TRUE(records_input::clickTool(*w, u("Doc1")));
        ASSERT_TRUE(records_input::waitFor([w] { return w->grid().Rows() > 1; }));
        // Joined into one text, so a failure shows both lists row by row.
        EXPECT_EQ(shownList(*w).join(u("\n")).toStdString(), first.join(u("\n")).toStdString());
    }
}

// Loads each of the three windows from generated data and saves a picture of the main window; the
// row counts make sure the pictures are not of empty grids.
TEST_P(StatsWindows, PicturesFromTheDemoSchool)
{
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "pictures are kept when TAMIVO_ARTIFACTS is set";
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // The fixture's rows are cleared out, so the pictures show the demo school alone. Receipt
    // lines go before the receipts their idPhieu points to.
    for (const char *table : {"udeChitietHP", "udeHocPhi", "udeQuyenThu", "udeHocPhiThang", "udeSoNgay", "udeMucHP",
                              "udeHosoSV", "udeLop", "udeNganh", "udeDonvi", "udeTieuthuc", "udeDiaPhuong"})
        ASSERT_TRUE(s.env.db().exec(u("DELETE FROM ") + QString::fromLatin1(table)).ok());
    ASSERT_TRUE(s.env.db().exec(u("DELETE FROM udeHosoGV")).ok());
    demo::DemoOptions options;
    // Starting a year back places the demo school's first year before the current one.
    options.firstYear = core::today().year() - 1;
    auto built = demo::buildDemoSchool(s.env.db(), options);
    ASSERT_TRUE(built.ok()) << built.error().message.toStdString();

    auto *list = s.open<fees::HP_udeThuHocPhi_TK>("ql_phieu");
    ASSERT_NE(list, nullptr);
    // With the filters off the list is not tied to today's month, and the detail box brings the
    // receipts' lines into the picture.
    list->yearBox().setChecked(false);
    list->monthBox().setChecked(false);
    list->dateBox().setChecked(false);
    list->detailBox().setChecked(true);
    list->LoadPhieu();
    EXPECT_GT(list->grid().Rows(), 10);
    // Lets pending layout and paint events run, so the grab shows the loaded grid.
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.main->grab().save(folder + u("/receipt-statistics.png")));

    auto *books = s.open<fees::HP_TKquyen>("ql_so");
    ASSERT_NE(books, nullptr);
    books->yearBox().setChecked(false);
    ASSERT_TRUE(books->runCommand(u("doc")).ok());
    EXPECT_GT(books->grid().Rows(), 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.main->grab().save(folder + u("/book-statistics.png")));

    // The variable has the same name as the namespace. That works because a name before :: is
    // looked up among namespaces, types and templates, so fees:: still means the namespace.
    auto *fees = s.open<fees::HP_udeThongKeHP>("rep_TKHP");
    ASSERT_NE(fees, nullptr);
    // Year and month come from the demo builder's own helpers, given the same options, so the
    // chosen period follows options.firstYear.
    fees->yearCombo().SelectByText(QString::number(demo::demoYear(options, 2)));
    fees->monthCombo().SelectByText(QString::number(demo::demoMonth(2)));
    ASSERT_TRUE(fees->runCommand(u("HocPhiLop")).ok());
    EXPECT_GT(fees->grid().Rows(), 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.main->grab().save(folder + u("/fee-statistics.png")));
}

// Runs the suite once per engine that testEngines() returns. The lambda puts the engine's name in
// place of an index in the test names; gtest needs these names to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, StatsWindows, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
