// The health insurance list window opened directly: a date range loads the insurance payments, the caption
// names the range, and the basket tools add the rows' student codes; a screenshot under $TAMIVO_ARTIFACTS.

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/database.h"
#include "fees/bhyt.h"
#include "fees/ui/HP_BHYT.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "shell/commandregistry.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/shelltestenv.h"

using namespace shell_ui_test;
using fees::HP_BHYT;
namespace school = testing_support::school;
namespace bhyt = fees::bhyt;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A student code is the class code followed by a two-digit number. The test of the unit relies on
// kDieu and kKhoi sharing one class while kBinh belongs to another.
const QString kBinh = school::classRunning + QStringLiteral("02");
const QString kDieu = school::classAccounting + QStringLiteral("01");
const QString kKhoi = school::classAccounting + QStringLiteral("02");

// Holds what one test needs: the environment, the main window, the hooks and a basket that records
// what the window adds. A test has to check env.ok() and then ok before it calls open(), because
// main stays null when the environment fails.
class InsuranceList
{
public:
    explicit InsuranceList(core::Engine engine)
        : env(engine)
    {
        // Leaves main null and ok false, so the destructor still runs without harm: resetting an
        // empty pointer does nothing.
        if (!env.ok())
            return;
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        // Both hooks capture this object, so it has to stay in place and outlive the window. The
        // status filter and the statement hook stay empty, as the window is opened directly here
        // and not through the registration.
        hooks.addClipHS = [this](const QString &code, bool) { basket << code; };
        hooks.basket = [this] { return &basket; };
        // The chain stops at the first insert that fails and leaves ok false. The days are placed
        // around the range 10 to 20 January: one payment on each end, one just outside each end,
        // and one within it whose item is not insurance.
        ok = add(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("TO09")}, {QStringLiteral("ten"), u("Bảo hiểm y tế")}})
             && add(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("BV")}, {QStringLiteral("ten"), u("Bệnh viện")}})
             && add(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("BV01")}, {QStringLiteral("ten"), u("Bệnh viện Bạch Mai")}})
             && line(school::studentAnh, QDate(2025, 1, 10), QStringLiteral("TO09"), QStringLiteral("BV01"))  // first day
             && line(kBinh, QDate(2025, 1, 20), QStringLiteral("TO09"), QString())                           // last day
             && line(kDieu, QDate(2025, 1, 21), QStringLiteral("TO09"), QStringLiteral("BV01"))              // a day after
             && line(kKhoi, QDate(2025, 1, 9), QStringLiteral("TO09"), QStringLiteral("BV01"))               // a day before
             && line(kKhoi, QDate(2025, 1, 15), QStringLiteral("TO01"), QString());                          // not insurance
    }
    ~InsuranceList()
    {
        // The window has to go while the basket and the hooks are still alive. Left to the normal
        // order of destruction, the basket would be destroyed before main, as it is declared after
        // it.
        main.reset();
        // Carries out the deletions that were put off with deleteLater. No event loop runs between
        // the tests, so they would otherwise wait while the environment is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool add(const QString &table, const QVariantMap &values) { return env.db().insert(table, values).ok(); }
    // Writes one detail line of a payment. Month and year are taken from the day, so 10 January
    // 2025 gives dot 1 and nam 2025, and the line cannot contradict its own date.
    bool line(const QString &mahs, const QDate &day, const QString &item, const QString &hospital)
    {
        return add(QStringLiteral("udeChitietHP"),
                   {{QStringLiteral("MaHS"), mahs}, {QStringLiteral("ngayCT"), day}, {QStringLiteral("khoan"), item},
                    {QStringLiteral("BenhVien"), hospital}, {QStringLiteral("sotien"), 500000.0},
                    {QStringLiteral("dot"), day.month()}, {QStringLiteral("nam"), day.year()}});
    }
    // An empty unit opens the list for all classes. The result can be null, so the tests assert it
    // before they use it.
    HP_BHYT *open(const QString &unit)
    {
        shell::CommandContext context;
        context.rights = 15;
        context.unitCode = unit;
        // The tree's key of a class is "lo" and the class code. The node is selected before the
        // window opens, so tree and command context name the same unit.
        if (!unit.isEmpty())
            main->tree()->SelectNodeBoPhan(QStringLiteral("lo") + unit);
        return HP_BHYT::open(*main, hooks, context);
    }
    // Gives the row keys in the order shown, so comparing with a list checks the order as well as
    // the content. Grid rows are numbered from 1, hence the loop up to and including Rows().
    QStringList codes(const grid::Sheet &g) const
    {
        QStringList out;
        for (int r = 1; r <= g.Rows(); ++r)
            out << g.RowKey(r);
        return out;
    }

    // Declared first and so destroyed last: the main window is built on its context and must not
    // outlive it.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
    fees::FeeWindowHooks hooks;
    QStringList basket;
    bool ok = false;
};

// Holds nothing itself. Each test builds its own InsuranceList from the engine given as its
// parameter, so no rows or basket entries carry over.
class InsuranceListWindow : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(InsuranceListWindow, ADateRangeLoadsThePaymentsWithItsCaption)
{
    InsuranceList s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.ok);
    HP_BHYT *w = s.open(QString());
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    EXPECT_EQ(g.Rows(), 0);  // nothing until "open"

    struct Case
    {
        QDate from, to;
        QStringList codes;
        QString caption;
    };
    // Both ends of a range belong to it: 10 to 20 January finds the payments of the 10th and the
    // 20th, and a range of one day finds that day. From the 11th to the 19th there is only kKhoi's
    // line of the 15th, whose item is TO01, so the list is empty but still gets its caption.
    const Case cases[] = {
        {QDate(2025, 1, 10), QDate(2025, 1, 20), {school::studentAnh, kBinh},
         u("Từ ngày 10/01/2025 đến ngày 20/01/2025")},
        {QDate(2025, 1, 9), QDate(2025, 1, 9), {kKhoi}, u("Từ ngày 09/01/2025 đến ngày 09/01/2025")},
        {QDate(2025, 1, 11), QDate(2025, 1, 19), {}, u("Từ ngày 11/01/2025 đến ngày 19/01/2025")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        w->fromBox().setDate(c.from);
        w->toBox().setDate(c.to);
        // The same window is read again for each case, so every read has to replace the rows of
        // the one before. The last case would show kKhoi still if it did not.
        ASSERT_TRUE(w->runCommand(QStringLiteral("open")).ok());
        EXPECT_EQ(s.codes(g), c.codes);
        EXPECT_EQ(g.CaptionText(), c.caption);
    }
    // An empty range is a normal result and brings up no message.
    EXPECT_TRUE(s.env.messages().shown().isEmpty());

    w->fromBox().setDate(QDate(2025, 1, 1));
    w->toBox().setDate(QDate(2025, 1, 31));
    ASSERT_TRUE(w->runCommand(QStringLiteral("open")).ok());
    // kKhoi paid on the 9th, before all the others, and yet comes last, so the rows are not in
    // order of payment date. The TO01 line is left out here too, or kKhoi would appear twice.
    ASSERT_EQ(s.codes(g), QStringList({school::studentAnh, kBinh, kDieu, kKhoi}));
    EXPECT_EQ(g.CellText(1, bhyt::ColNgayCT), QStringLiteral("10/01/2025"));
    // The hospital is stored as BV01 and shown without its kind BV; the full code still finds the
    // name for the next column.
    EXPECT_EQ(g.CellText(1, bhyt::ColBenhVien), QStringLiteral("01"));
    EXPECT_EQ(g.CellText(1, bhyt::ColTenBV), u("Bệnh viện Bạch Mai"));
    EXPECT_EQ(g.CellText(1, bhyt::ColLyDo), u("Bảo hiểm y tế"));
    // kBinh's line names no hospital. It has to stay in the list with an empty cell and not drop
    // out for want of a catalogue row.
    EXPECT_EQ(g.CellText(2, bhyt::ColBenhVien), QString());
    EXPECT_EQ(g.CellText(2, bhyt::ColNu), QString());  // male

    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    // The picture is taken only when the variable names a folder, which is created if needed. The
    // file name is fixed, so the run of a later engine replaces the picture of an earlier one.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(s.main->grab().save(folder + QStringLiteral("/insurance_list.png")));
    }
}

TEST_P(InsuranceListWindow, TheUnitAndTheBasketTools)
{
    InsuranceList s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.ok);
    HP_BHYT *w = s.open(school::classAccounting);
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    w->fromBox().setDate(QDate(2025, 1, 1));
    w->toBox().setDate(QDate(2025, 1, 31));
    ASSERT_TRUE(w->runCommand(QStringLiteral("open")).ok());
    // The same dates gave four rows without a unit; studentAnh and kBinh are now left out because
    // they are in another class.
    ASSERT_EQ(s.codes(g), QStringList({kDieu, kKhoi}));

    // Nothing ticked: the selection tool adds nothing; ticked rows and then all rows by their student codes.
    ASSERT_TRUE(w->runCommand(QStringLiteral("clipsel")).ok());
    EXPECT_TRUE(s.basket.isEmpty());
    // The row is found by its key, so the tick does not depend on where the list puts the student.
    g.setRowChecked(g.FindRow(kKhoi), true);
    ASSERT_TRUE(w->runCommand(QStringLiteral("clipsel")).ok());
    EXPECT_EQ(s.basket, QStringList({kKhoi}));
    // The test's hook appends without looking for duplicates. Without this the basket would hold
    // kKhoi, kDieu, kKhoi after the next command.
    s.basket.clear();
    ASSERT_TRUE(w->runCommand(QStringLiteral("clipselall")).ok());
    EXPECT_EQ(s.basket, QStringList({kDieu, kKhoi}));
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
}

// By hand: the dates typed into their boxes and confirmed with Return, the list read by a click on its tool. A read
// that fails leaves the list empty, not the lines of the read before under the new dates, and says why.
TEST_P(InsuranceListWindow, TypedDatesAndAClickOnTheToolListTheLinesAndAFailedReadEmptiesTheList)
{
    InsuranceList s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.ok);
    HP_BHYT *w = s.open(QString());
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    // The click gives the box the focus and Ctrl+A selects its old date, so the typed text
    // replaces it instead of being added to it. Return confirms the entry.
    const auto type = [](grid::DateBox &box, const QString &text) {
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Return);
    };
    type(w->fromBox(), QStringLiteral("10/01/2025"));
    type(w->toBox(), QStringLiteral("21/01/2025"));
    // Checked before the list is read, so a date that was not taken over is not mistaken for a
    // failure of the read.
    ASSERT_EQ(w->fromBox().date(), QDate(2025, 1, 10));
    ASSERT_EQ(w->toBox().date(), QDate(2025, 1, 21));
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("open")));
    // A click goes through the event handling, so the test waits for the rows. Three are expected:
    // the 10th, the 20th and the 21st; kKhoi's 9th is a day too early.
    ASSERT_TRUE(records_input::waitFor([&] { return g.Rows() == 3; }));
    EXPECT_EQ(s.codes(g), QStringList({school::studentAnh, kBinh, kDieu}));
    EXPECT_EQ(g.CellText(3, bhyt::ColTT), QStringLiteral("3"));
    EXPECT_EQ(g.CaptionText(), u("Từ ngày 10/01/2025 đến ngày 21/01/2025"));
    EXPECT_TRUE(s.env.messages().shown().isEmpty());

    // The lines' read fails (the classes it joins are gone).
    ASSERT_TRUE(s.env.db().exec(QStringLiteral("ALTER TABLE udeLop RENAME TO udeLop_gone")).ok());
    // With this date a working read would list four rows, and a list left as it was would keep
    // three. Only a failed read that empties the list gives 0.
    type(w->fromBox(), QStringLiteral("09/01/2025"));
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("open")));
    // No message had been shown up to here, so the first one to appear marks the end of the failed
    // read. The row count is looked at only after that.
    ASSERT_TRUE(records_input::waitFor([&] { return !s.env.messages().shown().isEmpty(); }));
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_TRUE(s.env.messages().lastText().startsWith(u("Không"))) << s.env.messages().lastText().toStdString();
    ASSERT_TRUE(s.env.db().exec(QStringLiteral("ALTER TABLE udeLop_gone RENAME TO udeLop")).ok());
}

INSTANTIATE_TEST_SUITE_P(Engines, InsuranceListWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
