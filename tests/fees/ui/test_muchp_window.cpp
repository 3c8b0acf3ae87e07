// The fee levels window over the main window: the tree's block, the student view, rights, the year change,
// the proposed amount of an empty month, copy and paste; on a host of its own, the host's selected unit.

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "fees/muchp.h"
#include "fees/ui/HP_udeMucHP.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/commandregistry.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/fakehost.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/fees/ui/feehooks.h"

using namespace shell_ui_test;
using fees::HP_udeMucHP;
namespace muchp = fees::muchp;
namespace school = testing_support::school;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const int thisYear = testing_support::school::schoolDay.year();   // the year of the day the windows open on
// The one refusal text expected both from the read-only student view and from a user without the
// right to edit.
const QString noRights = u("Bạn không có quyền thực hiện chức năng này");

// The main window over the small school with the fee windows registered.
class Session
{
public:
    // With cashierRights left at -1 the environment's default user stays; 0 or more signs in the
    // cashier with exactly those rights. A constructor cannot use ASSERT, so a failed environment
    // just returns early and each test asserts env.ok() before using main.
    explicit Session(core::Engine engine, int cashierRights = -1)
        : env(engine)
    {
        if (!env.ok())
            return;
        if (cashierRights >= 0) {
            // The rights row is stored before the main window and the fee window exist, so both
            // start with the rights under test.
            env.asCashier();
            (void)env.db().exec(QStringLiteral("INSERT INTO udeRights (mahs, menukey, quyen) VALUES (:m, 'sys_hocphi', :q)"),
                                {{QStringLiteral(":m"), school::staffCashier}, {QStringLiteral(":q"), cashierRights}});
        }
        // The copy source is static and outlives a window, so one left by an earlier test would
        // otherwise still be there to paste.
        HP_udeMucHP::setCopySource({});
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        fees::FeeWindowHooks hooks;
        // Registering puts the sys_hocphi handler into the registry, where open() looks it up.
        EXPECT_TRUE(fees::registerFeeWindows(env.registry(), *main, feetest::completeHooks(hooks)).ok());
    }
    // Destroys the main window and then everything waiting for a deferred delete while env is
    // still alive, so the next session starts without the old fee window.
    ~Session()
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The main dispatch's "sys_hocphi", then the year.
    HP_udeMucHP *open(int year = thisYear)
    {
        const shell::CommandHandler *handler = env.registry().find(QStringLiteral("sys_hocphi"));
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = QStringLiteral("sys_hocphi");
        if (!(*handler)(context).ok())
            return nullptr;
        HP_udeMucHP *w = HP_udeMucHP::instance();
        if (w && year > 0)
            w->yearCombo().SelectByText(QString::number(year), false);
        return w;
    }
    // Selects a tree node ("ko10101") and clicks "Xem theo cây tổ chức".
    void loadNode(HP_udeMucHP &w, const QString &nodeKey)
    {
        main->tree()->SelectNodeBoPhan(nodeKey);
        w.Cmd_Click(HP_udeMucHP::Load);
    }

    // A failed query gives -1, so it cannot be mistaken for a table with no rows.
    qlonglong count(const QString &sql, const core::Params &params = {})
    {
        auto r = env.db().scalar(sql, params);
        return r.ok() ? r.value().toLongLong() : -1;
    }
    // Reads one stored amount straight from the table, past the window. A missing row, a null
    // amount and a failed query all give -1, which no test stores as an amount.
    double level(const QString &node, int year, int month, const QString &item)
    {
        auto r = env.db().scalar(QStringLiteral("SELECT sotien FROM udeMucHP WHERE manganh = :n AND nam = :y"
                                                " AND mahocky = :m AND loai = :l"),
                                 {{QStringLiteral(":n"), node},
                                  {QStringLiteral(":y"), year},
                                  {QStringLiteral(":m"), month},
                                  {QStringLiteral(":l"), item}});
        return r.ok() && !r.value().isNull() ? r.value().toDouble() : -1;
    }
    // A failed ASSERT in here only leaves this helper: the test is marked as failed but carries
    // on.
    void addLevel(const QString &node, int year, int month, const QString &item, double amount)
    {
        ASSERT_TRUE(env.db()
                        .insert(QStringLiteral("udeMucHP"), {{QStringLiteral("manganh"), node},
                                                             {QStringLiteral("nam"), year},
                                                             {QStringLiteral("mahocky"), month},
                                                             {QStringLiteral("loai"), item},
                                                             {QStringLiteral("sotien"), amount}})
                        .ok());
    }

    // Must come before main, since members are destroyed in reverse order and the window works on
    // this environment.
    ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

// Rows are found by key, an item code such as TO01 or the key of a total. The number of rows
// changes once a node is loaded, so a row number should not be kept across a load.
int rowOf(HP_udeMucHP &w, const QString &key)
{
    return w.grid().FindRow(key);
}

// An empty month reads as 0 here. Where empty and zero must be told apart, the tests compare
// CellText instead.
double cell(HP_udeMucHP &w, const QString &key, int month)
{
    return w.grid().CellValue(rowOf(w, key), muchp::monthColumn(month));
}

// Lets pending events run first, so that an editor just opened or closed is in its final state.
// Only a visible editor counts, as a closed one may still exist for a while. Returns nullptr when
// nothing is being edited, which is a wanted result for the totals.
QLineEdit *openEditor(HP_udeMucHP &w)
{
    QCoreApplication::processEvents();
    for (QLineEdit *e : w.grid().view()->findChildren<QLineEdit *>()) {
        if (e->isVisible())
            return e;
    }
    return nullptr;
}

class FeeLevelsWindow : public ::testing::TestWithParam<core::Engine>
{
};

// Follows one edit from the empty window to the database: a year alone, then a node, a typed
// amount, the totals and the save.
TEST_P(FeeLevelsWindow, TheTreesBlockIsLoadedEditedAndSaved)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // Year 0 keeps the year box as the window opened it, so choosing the year below is a real
    // change.
    HP_udeMucHP *w = s.open(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Định mức học phí"));
    EXPECT_EQ(w->grid().Rows(), 0);

    // A year chosen before any node lists the items, without levels, totals or editing; nothing is saved.
    w->yearCombo().SelectByText(QString::number(thisYear), true);
    // Four items without totals; once a block is loaded there are six rows, the same four and the
    // two totals.
    EXPECT_EQ(w->grid().Rows(), 4);
    EXPECT_FALSE(w->grid().Editable());
    w->Cmd_Click(HP_udeMucHP::Save);
    EXPECT_EQ(s.env.messages().lastText(), muchp::chooseBlockText());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP")), 0);

    s.loadNode(*w, QStringLiteral("ko") + school::majorIT);
    EXPECT_EQ(w->loadedNode(), school::majorIT);
    EXPECT_EQ(w->nodeLabel()->text(), s.main->tree()->selection().name);
    ASSERT_EQ(w->grid().Rows(), 6);
    EXPECT_TRUE(w->grid().Editable());
    // The level table was just seen to be empty, so this amount is proposed by the window and not
    // read from a stored level.
    EXPECT_EQ(cell(*w, QStringLiteral("TO01"), 1), 1500000);

    ASSERT_TRUE(w->grid().commitEdit(rowOf(*w, QStringLiteral("TO02")), muchp::monthColumn(2), QStringLiteral("650000")));
    EXPECT_TRUE(w->changed());
    // TO02 is the only item with an amount in month 2, so the total equals what was typed.
    EXPECT_EQ(cell(*w, muchp::boardersTotalKey(), 2), 650000);
    // The totals are computed, never typed.
    w->grid().EditCell(rowOf(*w, muchp::boardersTotalKey()), muchp::monthColumn(2));
    EXPECT_EQ(openEditor(*w), nullptr);

    w->Cmd_Click(HP_udeMucHP::Save);
    EXPECT_FALSE(w->changed());
    // One row is stored for each amount, not for each cell. The amounts the window proposed are
    // saved along with the typed one, as the 31000 for TOAN below shows.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE manganh = :n AND nam = :y"),
                      {{QStringLiteral(":n"), school::majorIT}, {QStringLiteral(":y"), thisYear}}),
              4);
    EXPECT_EQ(s.level(school::majorIT, thisYear, 2, QStringLiteral("TO02")), 650000);
    EXPECT_EQ(s.level(school::majorIT, thisYear, 1, QStringLiteral("TOAN")), 31000);
    // Save was clicked twice in this test, once refused and once writing, and the log holds two
    // lines.
    EXPECT_EQ(s.env.logLines(u("Định mức học phí -> Lưu")), 2);

    // Without a folder the test ends here, so checks added later belong above this point.
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->grab().save(folder + QStringLiteral("/fee-levels.png")));
}

// A class and the root are tried in turn. Either one must give the message and leave the window
// with no rows and no loaded node.
TEST_P(FeeLevelsWindow, ANodeThatIsNoBlockIsRefused)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    HP_udeMucHP *w = s.open();
    ASSERT_NE(w, nullptr);
    for (const QString &key : QStringList {QStringLiteral("lo") + school::classRunning, QStringLiteral("ro1")}) {
        SCOPED_TRACE(key.toStdString());
        // Cleared for each key, so the message checked below belongs to this node and not to the
        // one before.
        s.env.messages().clear();
        s.loadNode(*w, key);
        EXPECT_EQ(s.env.messages().lastText(), muchp::chooseBlockText());
        EXPECT_EQ(w->grid().Rows(), 0);
        EXPECT_TRUE(w->loadedNode().isEmpty());
    }
}

// Opened with a student's code, the window finds the block through the student and ignores the
// tree. It then shows the levels without any way to change them.
TEST_P(FeeLevelsWindow, TheStudentViewShowsTheLevelsOfTheStudentsBlockReadOnly)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // Month 3 with an amount of its own proves that stored levels are read, since 1700000 is not
    // an amount the window proposes.
    s.addLevel(school::majorIT, thisYear, 3, QStringLiteral("TO01"), 1700000);
    // The tree's selection plays no part in the student view.
    s.main->tree()->SelectNodeBoPhan(QStringLiteral("lo") + school::classRunning);
    HP_udeMucHP *w = HP_udeMucHP::open(*s.main, s.main.get(), school::studentAnh);
    ASSERT_NE(w, nullptr);
    w->yearCombo().SelectByText(QString::number(thisYear), false);
    w->Cmd_Click(HP_udeMucHP::Load);

    EXPECT_EQ(w->loadedNode(), school::majorIT);
    EXPECT_EQ(cell(*w, QStringLiteral("TO01"), 3), 1700000);
    EXPECT_FALSE(w->grid().Editable());
    // Load was called through Cmd_Click above although its button is hidden. isHidden looks at the
    // button's own state and holds even while the window is not shown.
    EXPECT_TRUE(w->button(HP_udeMucHP::Load)->isHidden());
    EXPECT_TRUE(w->button(HP_udeMucHP::Save)->isHidden());
    EXPECT_TRUE(w->button(HP_udeMucHP::Paste)->isHidden());
    EXPECT_FALSE(w->button(HP_udeMucHP::Copy)->isHidden());
    EXPECT_TRUE(w->nodeLabel()->isHidden());

    // Nothing is written from the student view, whatever reaches it.
    HP_udeMucHP::setCopySource(muchp::copySource(school::majorNetwork, thisYear));
    // The copy source set above is a real one, so the refusal of Paste must come from the
    // read-only view and not from having nothing to paste.
    for (int b : {HP_udeMucHP::Save, HP_udeMucHP::Paste}) {
        s.env.messages().clear();
        w->Cmd_Click(b);
        EXPECT_EQ(s.env.messages().lastText(), noRights);
    }
    // The one row is the level added at the start of the test.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP")), 1);
}

TEST_P(FeeLevelsWindow, TheUsersRightsDecideButtonsEditingAndTheGridMenu)
{
    // The rights add up as bits: 2 allows editing, 8 allows printing, and 10 is 8 + 2, so both.
    const struct
    {
        int rights;
        bool edit;
        bool print;
    } cases[] = {{2, true, false}, {8, false, true}, {10, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rights);
        // Each case gets a session of its own, because the rights row is written while the session
        // is being built. The previous one is gone by then, its window included.
        Session s(GetParam(), c.rights);
        ASSERT_TRUE(s.env.ok());
        // An amount of 1 marks the source block, so finding it under the other block later proves
        // that a paste took place.
        s.addLevel(school::majorNetwork, thisYear, 1, QStringLiteral("TO01"), 1);
        HP_udeMucHP *w = s.open();
        ASSERT_NE(w, nullptr);
        s.loadNode(*w, QStringLiteral("ko") + school::majorIT);
        for (int b : {HP_udeMucHP::Save, HP_udeMucHP::Copy, HP_udeMucHP::Paste})
            EXPECT_EQ(w->button(b)->isEnabled(), c.edit) << b;
        EXPECT_EQ(w->button(HP_udeMucHP::Print)->isEnabled(), c.print);
        EXPECT_EQ(w->grid().Editable(), c.edit);

        // The signal is emitted directly in place of a click on the header; it hands the user's
        // rights to the main window's grid menu.
        emit w->grid().HeaderClick(muchp::monthColumn(1));
        EXPECT_EQ(s.main->gridMenu().rights(), c.rights);

        // Pasting rewrites levels: it takes the right to edit, not the right to print.
        HP_udeMucHP::setCopySource(muchp::copySource(school::majorNetwork, thisYear));
        s.env.messages().clear();
        // Yes is waiting even where pasting is not allowed. If the rights were not checked, the
        // paste would go through and the next check would find 1 instead of -1.
        s.env.messages().answerNext(true);
        w->Cmd_Click(HP_udeMucHP::Paste);
        EXPECT_EQ(s.level(school::majorIT, thisYear, 1, QStringLiteral("TO01")), c.edit ? 1 : -1);
        if (!c.edit) {
            EXPECT_EQ(s.env.messages().lastText(), noRights);
        }
    }
}

// An amount is typed three times, and the question is answered with Yes on a year change, No on a
// year change and Yes on closing. Each time the database shows which year, if any, received it.
TEST_P(FeeLevelsWindow, UnsavedLevelsAreOfferedForTheYearTheyWereTypedIn)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    HP_udeMucHP *w = s.open();
    ASSERT_NE(w, nullptr);
    s.loadNode(*w, QStringLiteral("ko") + school::majorIT);
    const QString question = u("Dữ liệu có thay đổi, Lưu lại không?");

    // Yes: saved into the year shown, then the new year is loaded.
    ASSERT_TRUE(w->grid().commitEdit(rowOf(*w, QStringLiteral("TO01")), muchp::monthColumn(4), QStringLiteral("1234")));
    // The question is asked inside the year change itself, so the answer must be queued before the
    // year is selected.
    s.env.messages().answerNext(true);
    w->yearCombo().SelectByText(QString::number(thisYear + 1), true);
    EXPECT_EQ(s.env.messages().lastText(), question);
    EXPECT_EQ(s.level(school::majorIT, thisYear, 4, QStringLiteral("TO01")), 1234);
    // Showing the new year stores nothing in it, and the levels of the old year must not end up
    // there either.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE nam = :y"), {{QStringLiteral(":y"), thisYear + 1}}),
              0);
    // The 1234 belongs to the year that was left, so month 4 is empty in the new one.
    EXPECT_EQ(cell(*w, QStringLiteral("TO01"), 4), 0);
    EXPECT_FALSE(w->changed());

    // No: dropped.
    ASSERT_TRUE(w->grid().commitEdit(rowOf(*w, QStringLiteral("TO01")), muchp::monthColumn(5), QStringLiteral("99")));
    s.env.messages().answerNext(false);
    w->yearCombo().SelectByText(QString::number(thisYear), true);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP WHERE nam = :y"), {{QStringLiteral(":y"), thisYear + 1}}),
              0);
    // Back in the first year, the 1234 saved by the earlier Yes is read from the database again.
    EXPECT_EQ(cell(*w, QStringLiteral("TO01"), 4), 1234);

    // Closing asks too.
    ASSERT_TRUE(w->grid().commitEdit(rowOf(*w, QStringLiteral("TO01")), muchp::monthColumn(6), QStringLiteral("77")));
    s.env.messages().clear();
    s.env.messages().answerNext(true);
    // close() returns true only if the window accepts it, so saving must not hold the window open.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(s.env.messages().lastText(), question);
    EXPECT_EQ(s.level(school::majorIT, thisYear, 6, QStringLiteral("TO01")), 77);
}

TEST_P(FeeLevelsWindow, AnEmptyMonthsEditorProposesTheLastAmountAndEscapeLeavesItEmpty)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    HP_udeMucHP *w = s.open();
    ASSERT_NE(w, nullptr);
    s.loadNode(*w, QStringLiteral("ko") + school::majorIT);
    // The window has to be on screen, since openEditor accepts visible editors only.
    w->show();
    const int row = rowOf(*w, QStringLiteral("TO01"));

    w->grid().EditCell(row, muchp::monthColumn(2));
    QLineEdit *editor = openEditor(*w);
    ASSERT_NE(editor, nullptr);
    // Month 2 is empty and month 1 holds 1500000, so that last amount is what the editor offers.
    EXPECT_EQ(editor->text(), QStringLiteral("1500000"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // The text is compared, not the value, because a cell holding 0 would read the same as an
    // empty one through CellValue.
    EXPECT_EQ(w->grid().CellText(row, muchp::monthColumn(2)), QString());
    EXPECT_FALSE(w->changed());
    EXPECT_FALSE(w->grid().RowChanged(row));

    // The proposal taken as it stands is an edit like any other.
    w->grid().EditCell(row, muchp::monthColumn(2));
    // Looked up again, as the editor closed with Escape is not the one now open.
    editor = openEditor(*w);
    ASSERT_NE(editor, nullptr);
    // Return without typing leaves the editor's text as it was proposed. It must still count as a
    // change, because the cell was empty before.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(*w, QStringLiteral("TO01"), 2), 1500000);
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->grid().RowChanged(row));
    EXPECT_EQ(cell(*w, muchp::semiBoardersTotalKey(), 2), 1500000);
}

// The copy source names only a block and a year. Pasting replaces the target's levels instead of
// merging them, and leaves the source as it was.
TEST_P(FeeLevelsWindow, PasteAsksThenReplacesAndKeepsTheCopiedLevels)
{
    Session s(GetParam());
    ASSERT_TRUE(s.env.ok());
    s.addLevel(school::majorIT, thisYear, 5, QStringLiteral("TO01"), 5555);
    s.addLevel(school::majorAccounting, thisYear, 1, QStringLiteral("TO02"), 1);
    HP_udeMucHP *w = s.open();
    ASSERT_NE(w, nullptr);
    s.loadNode(*w, QStringLiteral("ko") + school::majorIT);
    w->Cmd_Click(HP_udeMucHP::Copy);
    EXPECT_EQ(HP_udeMucHP::copySource(), muchp::copySource(school::majorIT, thisYear));

    // Onto the copied block and year: no question, the levels stay.
    s.env.messages().clear();
    w->Cmd_Click(HP_udeMucHP::Paste);
    // No message of any kind is expected, so it is neither a question nor a refusal that keeps the
    // levels.
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
    EXPECT_EQ(s.level(school::majorIT, thisYear, 5, QStringLiteral("TO01")), 5555);

    s.loadNode(*w, QStringLiteral("ko") + school::majorAccounting);
    s.env.messages().answerNext(true);
    w->Cmd_Click(HP_udeMucHP::Paste);
    EXPECT_EQ(s.env.messages().lastText(),
              u("Chắc chắn Copy định mức học phí lớp <<Khoa Công nghệ thông tin>> cho lớp <<Khoa Kinh tế>>?"));
    EXPECT_EQ(s.level(school::majorAccounting, thisYear, 5, QStringLiteral("TO01")), 5555);
    // The target's own level in month 1 has no counterpart in the source, so it is gone after the
    // paste.
    EXPECT_EQ(s.level(school::majorAccounting, thisYear, 1, QStringLiteral("TO02")), -1);
    EXPECT_EQ(cell(*w, QStringLiteral("TO01"), 5), 5555);
    EXPECT_EQ(s.level(school::majorIT, thisYear, 5, QStringLiteral("TO01")), 5555);

    // Nothing copied: the question names no source and Yes writes nothing.
    HP_udeMucHP::setCopySource({});
    s.env.messages().answerNext(true);
    w->Cmd_Click(HP_udeMucHP::Paste);
    EXPECT_EQ(s.env.messages().lastText(), u("Chắc chắn Copy định mức học phí lớp <<>> cho lớp <<Khoa Kinh tế>>?"));
    // Two rows remain, the 5555 of the source and its pasted copy. An empty source must not clear
    // the target, even when the question is answered with Yes.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM udeMucHP")), 2);
}

// On a host of its own the window loads the unit the host has selected when "Xem theo cây tổ chức" is
// clicked, saves on the host's progress bar, and refuses a unit that is no block.
TEST_P(FeeLevelsWindow, TheHostsSelectedUnitIsLoadedAndSavedOnTheHostsProgressBar)
{
    ShellEnv env(GetParam());
    ASSERT_TRUE(env.ok());
    HP_udeMucHP::setCopySource({});
    // Created after env, so it is destroyed before it.
    FakeHost host(env);
    host.selectUnit(QStringLiteral("ko"), school::majorIT, u("Khối tin học"));
    HP_udeMucHP *w = HP_udeMucHP::open(host, nullptr);
    ASSERT_NE(w, nullptr);
    // Typed keys and focus only work in the active window, and activation arrives from the window
    // system some time after opening, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 30000));
    w->yearCombo().setFocus();
    QTest::keyClicks(&w->yearCombo(), QString::number(thisYear));
    ASSERT_EQ(w->yearCombo().currentText(), QString::number(thisYear));

    QPushButton *load = w->button(HP_udeMucHP::Load);
    QTest::mouseClick(load, Qt::LeftButton, Qt::NoModifier, load->rect().center());
    EXPECT_EQ(w->loadedNode(), school::majorIT);
    EXPECT_EQ(w->nodeLabel()->text(), u("Khối tin học"));
    EXPECT_EQ(w->grid().Rows(), 6);

    // A level typed into its cell and saved with the button draws the host's progress bar and ends it.
    grid::Sheet &sheet = w->grid();
    const QPoint centre = sheet.CellRect(rowOf(*w, QStringLiteral("TO02")), muchp::monthColumn(2)).center();
    // The mouse event has to go to the widget actually lying under the cell, and mapFrom turns the
    // sheet's coordinates into that widget's own.
    QWidget *cellAt = sheet.childAt(centre);
    ASSERT_NE(cellAt, nullptr);
    QTest::mouseClick(cellAt, Qt::LeftButton, Qt::NoModifier, cellAt->mapFrom(&sheet, centre));
    QTest::keyClick(sheet.view(), Qt::Key_F2);
    QLineEdit *editor = nullptr;
    // The editor may open a little after F2, so the condition is polled and stores the editor it
    // finds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = openEditor(*w)) != nullptr; }, 30000));
    // An empty month's editor can open with a proposed amount, so its text is selected first and
    // the typed digits replace it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("650000"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->changed(); }, 30000));
    QPushButton *save = w->button(HP_udeMucHP::Save);
    QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
    EXPECT_FALSE(w->changed());
    auto stored = env.db().scalar(QStringLiteral("SELECT sotien FROM udeMucHP WHERE manganh = :n AND nam = :y"
                                                 " AND mahocky = 2 AND loai = 'TO02'"),
                                  {{QStringLiteral(":n"), school::majorIT}, {QStringLiteral(":y"), thisYear}});
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().toDouble(), 650000);
    EXPECT_GE(host.progressSeen().started, 1);
    // Every run started on the host's progress bar must also have been ended, however many there
    // were.
    EXPECT_EQ(host.progressSeen().ended, host.progressSeen().started);

    host.selectUnit(QStringLiteral("lo"), school::classRunning, u("Lớp đang học"));
    env.messages().clear();
    QTest::mouseClick(load, Qt::LeftButton, Qt::NoModifier, load->rect().center());
    EXPECT_EQ(env.messages().lastText(), muchp::chooseBlockText());
    // A refused unit leaves the block loaded before it in place, instead of emptying the window.
    EXPECT_EQ(w->loadedNode(), school::majorIT);
    // Opened without a parent, so the test deletes it itself, while host and env still exist.
    delete w;
}

INSTANTIATE_TEST_SUITE_P(Engines, FeeLevelsWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
