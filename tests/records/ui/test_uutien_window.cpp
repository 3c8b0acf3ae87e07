// The discount list window opened through its key on a class in a term: group columns, ticks, fill down,
// save and reload, the previous term's groups; a screenshot under $TAMIVO_ARTIFACTS when that is set.

#include <QApplication>
#include <QDir>

#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include "core/database.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/ui/discountlistview.h"
#include "records/uutien.h"
#include "records/ui/UdeListUuTien.h"
#include "records/ui/cardwindows.h"
#include "shell/commandregistry.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/records/ui/inputs.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/records/ui/recordhooks.h"

using namespace shell_ui_test;
using records::UdeListUuTien;
namespace school = testing_support::school;
namespace uutien = records::uutien;

namespace {

// Decodes the literal's bytes as UTF-8, so the Vietnamese captions and messages compare equal to
// the text the window shows.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Student codes are the class code followed by two digits, so these belong to the class that
// open() selects.
const QString kBinh = school::classRunning + QStringLiteral("02");
const QString kDuc = school::classRunning + QStringLiteral("03");
const QString kY = school::classRunning + QStringLiteral("04");

// Holds the environment, the main window and the basket for one test. A test checks env.ok() and
// then ok, adds its rows with level() and discount(), and calls open() last, because the window
// reads the database when it is refreshed. stored() then looks past the grid at what the table
// holds.
class DiscountList
{
public:
    explicit DiscountList(core::Engine engine)
        : env(engine)
    {
        // Leaves main null and ok false, so a test must stop on env.ok() before it calls open().
        if (!env.ok())
            return;
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        records::CardWindowHooks hooks;
        // Both hooks reach into this object through the captured pointer, so the windows must not
        // outlive it.
        hooks.students.addClipHS = [this](const QString &code, bool) { basket << code; };
        hooks.students.basket = [this] { return &basket; };
        EXPECT_TRUE(
            records::registerCardWindows(env.registry(), *main, recordtest::completeHooks(hooks)).ok());
        // Two groups are added to those of the fixture, which gives the four columns that the
        // tests count on. The chain stops at the first insert that fails and leaves ok false.
        ok = add(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("DO03")},
                                                 {QStringLiteral("ten"), u("Đối tượng chính sách")}})
             && add(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QStringLiteral("DO04")},
                                                    {QStringLiteral("ten"), u("Dân tộc thiểu số")}});
    }
    ~DiscountList()
    {
        // The windows go first, then the deletions they posted are carried out while basket and
        // env still exist. Left to member destruction, those deletions could run after the objects
        // they refer to are gone.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool add(const QString &table, const QVariantMap &values) { return env.db().insert(table, values).ok(); }
    // Sets the fee amount of one group for a class key in a term. System 1 and year 2024 are fixed
    // here, so amounts appear only if the window looks up the same ones.
    bool level(const QString &key, int term, const QString &group, double amount)
    {
        return add(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), key}, {QStringLiteral("mahedt"), 1},
                                                {QStringLiteral("nam"), 2024}, {QStringLiteral("mahocky"), term},
                                                {QStringLiteral("loai"), group}, {QStringLiteral("sotien"), amount}});
    }
    bool discount(const QString &mahs, int term, const QString &group, const QString &note = {})
    {
        return add(QStringLiteral("udemiengiam"), {{QStringLiteral("mahs"), mahs}, {QStringLiteral("HocKy"), term},
                                                   {QStringLiteral("Doituong"), group}, {QStringLiteral("Ghichu"), note}});
    }
    // Returns "-" for a NULL value. The tests expect the same for a student without a row in the
    // term, so "-" does not tell the two apart. A failed query gives "<error>" and cannot pass for
    // an empty result.
    QString stored(const QString &mahs, int term, const QString &column = QStringLiteral("Doituong"))
    {
        // A column name cannot be bound as a parameter, so it is put into the text; the student
        // and the term are bound.
        auto r = env.db().scalar(QStringLiteral("SELECT %1 FROM udemiengiam WHERE mahs = :m AND HocKy = :h").arg(column),
                                 {{QStringLiteral(":m"), mahs}, {QStringLiteral(":h"), term}});
        return r.ok() ? (r.value().isNull() ? QStringLiteral("-") : r.value().toString()) : QStringLiteral("<error>");
    }

    // Opens the window on the class selected in the tree through "ql_uutien" and loads the term.
    UdeListUuTien *open(int term)
    {
        main->tree()->SelectNodeBoPhan(QStringLiteral("lo") + school::classRunning);
        // Goes through the registry as a menu command would, so a key that was not registered
        // shows up as a null window.
        const shell::CommandHandler *handler = env.registry().find(QStringLiteral("ql_uutien"));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QStringLiteral("ql_uutien");
        context.rights = 15;
        context.unitCode = school::classRunning;
        context.unitName = u("Lớp CNTT 24A");
        if (!(*handler)(context).ok())
            return nullptr;
        // QList::last() must not be called on an empty list, hence the check before it.
        QList<UdeListUuTien *> all = main->findChildren<UdeListUuTien *>();
        if (all.isEmpty())
            return nullptr;
        UdeListUuTien *w = all.last();
        // List indexes start at 0 and terms at 1, so term 2 is index 1. Turning the box does not
        // load anything by itself; the refresh below does.
        w->termBox().setListIndex(term - 1);
        return w->runCommand(QStringLiteral("refresh")).ok() ? w : nullptr;
    }

    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
    QStringList basket;
    bool ok = false;
};

// Joins the group cells of a row from left to right. With four groups "0,0,0,1" is a tick in the
// last one, "0,0,0,0" a row whose tick was taken away, and ",,," a row with no group loaded.
QString ticks(grid::Sheet &g, int row)
{
    QStringList out;
    // The group columns end where the amount column starts, so the loop follows the number of
    // groups in the database.
    for (int c = uutien::ColFirstGroup; c < uutien::DiscountListView(g.model()).amountColumn(); ++c)
        out << g.CellText(row, c);
    return out.join(QLatin1Char(','));
}

// Each test builds its own DiscountList on the stack, so its teardown also runs when an ASSERT
// leaves the test early.
class DiscountListWindow : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(DiscountListWindow, AClassInATermShowsItsGroupsAndTicksClearTheRow)
{
    DiscountList s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.ok);
    // The only fee level added here, so a tick in DO01 is worth 300000 and one in DO02 nothing.
    ASSERT_TRUE(s.level(school::classRunning, 2, QStringLiteral("DO01"), 300000));
    ASSERT_TRUE(s.discount(school::studentAnh, 2, QStringLiteral("DO01"), u("Giấy xác nhận")));
    ASSERT_TRUE(s.discount(kBinh, 1, QStringLiteral("DO02")));  // another term: not shown
    UdeListUuTien *w = s.open(2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->term(), 2);
    grid::Sheet &g = w->grid();
    QStringList captions;
    for (int c = uutien::ColFirstGroup; c < uutien::DiscountListView(g.model()).amountColumn(); ++c)
        captions << g.ColumnHeader(c);
    // The columns stand in the order of the names, not of the codes: DO01, DO04, DO03, DO02. Every
    // string expected from ticks() depends on this order.
    EXPECT_EQ(captions, QStringList({u("Con thương binh"), u("Dân tộc thiểu số"), u("Đối tượng chính sách"),
                                     u("Hộ nghèo")}));
    ASSERT_EQ(g.Rows(), 6);  // five students and the total row
    const int anh = g.FindRow(school::studentAnh);
    EXPECT_EQ(ticks(g, anh), QStringLiteral("1,0,0,0"));
    EXPECT_EQ(g.CellValue(anh, uutien::DiscountListView(g.model()).amountColumn()), 300000);
    // Bình's only row is in term 1, so his cells are empty rather than "0".
    EXPECT_EQ(ticks(g, g.FindRow(kBinh)), QStringLiteral(",,,"));
    EXPECT_EQ(g.CellText(6, uutien::ColHoten), u("Tổng cộng"));
    EXPECT_EQ(g.CellText(g.FindRow(kY), uutien::ColDoiTuong), u("Con thương binh"));
    EXPECT_TRUE(s.env.messages().shown().isEmpty());

    // The user clicks another group: the row holds it alone and its amount becomes 0.
    if (QMdiSubWindow *sub = w->subWindow())
        sub->showMaximized();
    // Lets the maximized layout settle, since the click below needs the cell's final position.
    QCoreApplication::processEvents();
    // Group columns are found by the group code, so the click does not depend on their order.
    records_input::clickCell(g, anh, g.ColumnIndex(QStringLiteral("DO02")));
    ASSERT_TRUE(records_input::waitFor([&] { return ticks(g, anh) == QStringLiteral("0,0,0,1"); })) << ticks(g, anh).toStdString();
    EXPECT_TRUE(g.RowChanged(anh));
    EXPECT_EQ(g.CellText(anh, uutien::DiscountListView(g.model()).amountColumn()), QStringLiteral("0"));

    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(s.main->grab().save(folder + QStringLiteral("/discount_list.png")));
    }
}

TEST_P(DiscountListWindow, FillDownFromTheCurrentCell)
{
    DiscountList s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.ok);
    // Rows 1..5: Ánh DO02, Bình DO01, Đức none, Ý DO03, Ơn none.
    ASSERT_TRUE(s.discount(school::studentAnh, 1, QStringLiteral("DO02")));
    ASSERT_TRUE(s.discount(kBinh, 1, QStringLiteral("DO01")));
    ASSERT_TRUE(s.discount(kY, 1, QStringLiteral("DO03")));
    UdeListUuTien *w = s.open(1);
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    const int do02 = g.ColumnIndex(QStringLiteral("DO02"));
    // No fee level is added in this test, so the fill must leave the total as it is.
    const QString totalBefore = g.CellText(g.Rows(), uutien::DiscountListView(g.model()).amountColumn());

    struct Refused
    {
        int row, col;
    };
    // A text cell, the amount cell and a tick column in the total row: none can be the source of a
    // fill.
    const Refused refused[] = {{1, uutien::ColHoten}, {1, uutien::DiscountListView(g.model()).amountColumn()}, {g.Rows(), do02}};
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.col);
        // Otherwise the message of the previous cell would satisfy the check.
        s.env.messages().clear();
        g.setRow(r.row);
        g.setCol(r.col);
        // A refused copy still returns ok; only the message tells it from one that was done.
        EXPECT_TRUE(w->runCommand(QStringLiteral("copy")).ok());
        EXPECT_EQ(s.env.messages().lastText(), u("xác định ô (cell) miễn giảm để Copy"));
    }

    // Ánh's DO02 cell reached from her name with the arrow keys (a click on a tick cell would toggle it), then
    // the copy tool.
    s.env.messages().clear();
    if (QMdiSubWindow *sub = w->subWindow())
        sub->showMaximized();
    QCoreApplication::processEvents();
    records_input::clickCell(g, 1, uutien::ColHoten);
    // The step limit ends the loop if the cursor never reaches the column; the ASSERT below then
    // fails.
    for (int step = 0; step < 20 && g.Col() != do02; ++step)
        QTest::keyClick(g.view(), Qt::Key_Right);
    ASSERT_TRUE(records_input::waitFor([&] { return g.Row() == 1 && g.Col() == do02; }));
    ASSERT_EQ(g.CellText(1, do02), QStringLiteral("1"));
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("copy")));
    // Row 5 is the last student and had no group, so its tick shows that the fill ran to the end.
    ASSERT_TRUE(records_input::waitFor([&] { return ticks(g, 5) == QStringLiteral("0,0,0,1"); }));
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
    // Rows 2 and 4 held DO01 and DO03; those ticks must be replaced, not joined by a second one.
    for (int r = 2; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ticks(g, r), QStringLiteral("0,0,0,1"));
        EXPECT_EQ(g.CellText(r, uutien::DiscountListView(g.model()).amountColumn()), QStringLiteral("0"));
    }
    // The fill stops above the total row.
    EXPECT_EQ(g.CellText(g.Rows(), do02), QString());
    EXPECT_EQ(g.CellText(g.Rows(), uutien::DiscountListView(g.model()).amountColumn()), totalBefore);

    // Saved and read again, the fill holds for every row, the rows that had a group further left too.
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("save")));
    // Ý was stored with DO03, so DO02 can only come from this save.
    ASSERT_TRUE(records_input::waitFor([&] { return s.stored(kY, 1) == QStringLiteral("DO02"); }));
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
    for (const QString &code : {school::studentAnh, kBinh, kDuc, kY})
        EXPECT_EQ(s.stored(code, 1), QStringLiteral("DO02")) << code.toStdString();
    EXPECT_TRUE(w->runCommand(QStringLiteral("refresh")).ok());
    EXPECT_EQ(ticks(g, g.FindRow(kBinh)), QStringLiteral("0,0,0,1"));
}

TEST_P(DiscountListWindow, SaveThenReload)
{
    DiscountList s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(s.discount(kBinh, 1, QStringLiteral("DO01")));
    ASSERT_TRUE(s.discount(kBinh, 2, QStringLiteral("DO01")));  // another term stays
    UdeListUuTien *w = s.open(1);
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    const int anh = g.FindRow(school::studentAnh);
    if (QMdiSubWindow *sub = w->subWindow())
        sub->showMaximized();
    QCoreApplication::processEvents();
    // Ánh's DO04 and Bình's DO01 clicked (a tick given, a tick taken away), Ánh's note typed.
    records_input::clickCell(g, anh, g.ColumnIndex(QStringLiteral("DO04")));
    // A click on a ticked cell clears it: Bình goes from "1,0,0,0" to "0,0,0,0".
    records_input::clickCell(g, g.FindRow(kBinh), g.ColumnIndex(QStringLiteral("DO01")));
    ASSERT_TRUE(records_input::waitFor([&] { return ticks(g, g.FindRow(kBinh)) == QStringLiteral("0,0,0,0"); }));
    EXPECT_EQ(ticks(g, anh), QStringLiteral("0,1,0,0"));
    ASSERT_TRUE(g.commitEdit(anh, uutien::DiscountListView(g.model()).noteColumn(), u("Sổ hộ cận nghèo")));
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("save")));
    // The row loses its changed mark once it is saved, which makes the mark a sign that the table
    // can be read.
    ASSERT_TRUE(records_input::waitFor([&] { return !g.RowChanged(anh); }));
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
    EXPECT_EQ(s.stored(school::studentAnh, 1), QStringLiteral("DO04"));
    EXPECT_EQ(s.stored(school::studentAnh, 1, QStringLiteral("Ghichu")), u("Sổ hộ cận nghèo"));
    EXPECT_EQ(s.stored(kBinh, 1), QStringLiteral("-"));
    EXPECT_EQ(s.stored(kBinh, 2), QStringLiteral("DO01"));
    // The total row is a grid row with a key of its own and must not be written as a student.
    EXPECT_EQ(s.stored(uutien::kTotalRowKey, 1), QStringLiteral("-"));

    EXPECT_TRUE(w->runCommand(QStringLiteral("refresh")).ok());
    ASSERT_EQ(g.Rows(), 6);
    EXPECT_EQ(ticks(g, g.FindRow(school::studentAnh)), QStringLiteral("0,1,0,0"));
    EXPECT_EQ(g.CellText(g.FindRow(school::studentAnh), uutien::DiscountListView(g.model()).noteColumn()), u("Sổ hộ cận nghèo"));
    // Empty cells instead of zeros: after the reload nothing is left of the cleared tick.
    EXPECT_EQ(ticks(g, g.FindRow(kBinh)), QStringLiteral(",,,"));

    // The basket tools: the ticked rows, or all students; never the total row.
    g.setRowChecked(g.FindRow(kDuc), true);
    // The total row is ticked on purpose, to show that "clipsel" passes over it.
    g.setRowChecked(g.Rows(), true);
    EXPECT_TRUE(w->runCommand(QStringLiteral("clipsel")).ok());
    EXPECT_EQ(s.basket, QStringList({kDuc}));
    // The hook appends, so Đức would otherwise be counted twice.
    s.basket.clear();
    EXPECT_TRUE(w->runCommand(QStringLiteral("clipselall")).ok());
    EXPECT_EQ(s.basket.size(), 5);
    EXPECT_FALSE(s.basket.contains(uutien::kTotalRowKey));
}

TEST_P(DiscountListWindow, ASaveWritesTheTermOnShowNotTheOneTheBoxWasTurnedTo)
{
    using namespace records_input;
    DiscountList s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.ok);
    // This row would suffer if the save used the box's term: the grid holds term 1, where Bình has
    // no group.
    ASSERT_TRUE(s.discount(kBinh, 2, QStringLiteral("DO01")));
    UdeListUuTien *w = s.open(1);
    ASSERT_NE(w, nullptr);
    // The popup and the key presses below need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    grid::Sheet &g = w->grid();
    clickCell(g, g.FindRow(school::studentAnh), g.ColumnIndex(QStringLiteral("DO04")));
    ASSERT_EQ(g.CellText(g.FindRow(school::studentAnh), g.ColumnIndex(QStringLiteral("DO04"))), QStringLiteral("1"));

    // The box turned to term 2 with the mouse and the keys, without "refresh".
    QTest::mouseClick(&w->termBox(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    // The box stands on index 0, so one step down is term 2.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    // term() follows the box at once, while the grid still holds the rows of term 1.
    ASSERT_TRUE(waitFor([w] { return w->term() == 2; }));

    ASSERT_TRUE(clickTool(*w, QStringLiteral("save")));
    EXPECT_EQ(s.stored(school::studentAnh, 1), QStringLiteral("DO04"));
    EXPECT_EQ(s.stored(school::studentAnh, 2), QStringLiteral("-"));
    EXPECT_EQ(s.stored(kBinh, 2), QStringLiteral("DO01"));
}

TEST_P(DiscountListWindow, UpdateFromThePreviousTerm)
{
    DiscountList s(GetParam());
    ASSERT_TRUE(s.env.ok());
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(s.discount(school::studentAnh, 1, QStringLiteral("DO02")));
    ASSERT_TRUE(s.discount(kBinh, 2, QStringLiteral("DO01"), u("Tự nhập")));  // none in term 1: deleted
    ASSERT_TRUE(s.discount(kDuc, 1, QStringLiteral("DO03")));
    UdeListUuTien *w = s.open(1);
    ASSERT_NE(w, nullptr);

    // Term 1 has no previous term: nothing changes.
    s.env.messages().answerNext(true);
    EXPECT_TRUE(w->runCommand(QStringLiteral("update")).ok());
    EXPECT_EQ(s.stored(kBinh, 2), QStringLiteral("DO01"));
    EXPECT_EQ(s.stored(school::studentAnh, 2), QStringLiteral("-"));

    // Term 2, the question declined: nothing changes either.
    w->termBox().setListIndex(1);
    EXPECT_TRUE(w->runCommand(QStringLiteral("refresh")).ok());
    s.env.messages().answerNext(false);
    EXPECT_TRUE(w->runCommand(QStringLiteral("update")).ok());
    EXPECT_EQ(s.env.messages().lastText(), u("Chắc chắn cập nhật ưu tiên kỳ trước cho kỳ này"));
    EXPECT_EQ(s.stored(kBinh, 2), QStringLiteral("DO01"));

    s.env.messages().answerNext(true);
    EXPECT_TRUE(w->runCommand(QStringLiteral("update")).ok());
    EXPECT_EQ(s.stored(school::studentAnh, 2), QStringLiteral("DO02"));
    // The group is carried over but the note is not: a fixed text marks the row as transferred.
    EXPECT_EQ(s.stored(school::studentAnh, 2, QStringLiteral("Ghichu")), u("Tự động chuyển"));
    EXPECT_EQ(s.stored(kDuc, 2), QStringLiteral("DO03"));
    // The update replaces the term rather than merging into it, so even a group entered by hand
    // goes when the previous term has none.
    EXPECT_EQ(s.stored(kBinh, 2), QStringLiteral("-"));
    // The term copied from keeps its rows.
    EXPECT_EQ(s.stored(kDuc, 1), QStringLiteral("DO03"));

    // The grid is read again before its ticks are compared with the updated table.
    EXPECT_TRUE(w->runCommand(QStringLiteral("refresh")).ok());
    grid::Sheet &g = w->grid();
    EXPECT_EQ(ticks(g, g.FindRow(kDuc)), QStringLiteral("0,0,1,0"));
}

// Runs every test once for each engine that testEngines() returns. GoogleTest needs the generated
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, DiscountListWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
