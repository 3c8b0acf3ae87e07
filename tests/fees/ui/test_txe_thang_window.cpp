// The monthly services window over the main window: kinds and columns, the immediate write of edits and of
// values the program sets (copy, item scan), the delete tool's refusals, the month lock and the posting.

#include <functional>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "fees/dichvuthang.h"
#include "fees/monthlock.h"
#include "fees/ui/TXe_Thang.h"
#include "fees/ui/feeswindows.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/commandregistry.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/fees/ui/feehooks.h"

using namespace shell_ui_test;
using fees::TXe_Thang;
using namespace fees::dichvu;
namespace school = testing_support::school;

namespace {

// Builds a QString from a UTF-8 literal. The Vietnamese captions and messages go through this,
// because QString::fromLatin1, which the tests use for plain ASCII codes, would garble their
// accented letters.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Student codes of the class the tests open. The same string is the MaHS stored in the database
// and the row key of the sheet, so it serves both FindRow and stored().
const QString binh = QStringLiteral("1010124A1102");
const QString duc = QStringLiteral("1010124A1103");

// One running program per test: the environment with its database, the seeded item prices, the
// main window and the registered fee commands. A test opens a window with open(), loads a month
// with choose(), then compares the sheet with what stored() and rows() read straight from the
// database.
class Services
{
public:
    explicit Services(core::Engine engine, bool asCashier = false)
        : env(engine)
    {
        // A failed environment leaves main null, and open() uses main without a check. That is why
        // each test asserts env.ok() before anything else.
        if (!env.ok())
            return;
        // The user is switched before the main window is built from env.context().
        if (asCashier)
            env.asCashier();
        // These prices are behind the totals expected below: 20 of AN01 and 1.5 of AN02 make 20 ×
        // 25000 + 1.5 × 10000 = 515000. The first entry fixes the element type of the list, so it
        // has to name std::tuple and the later ones need not.
        for (const auto &[ma, ten, price, stt] : {std::tuple {"AN01", "Bữa trưa", 25000.0, 1},
                                                  {"AN02", "Bữa phụ", 10000.0, 2}, {"TX01", "Tuyến 1", 200000.0, 1}}) {
            (void)env.db().insert(QStringLiteral("udeTieuthuc"), {{QStringLiteral("ma"), QString::fromLatin1(ma)},
                                                                  {QStringLiteral("ten"), u(ten)},
                                                                  {QStringLiteral("trongso"), price},
                                                                  {QStringLiteral("stt"), stt}});
        }
        // The window is really shown, since typeQuantity() clicks on its widgets and waits for the
        // keyboard focus to reach a cell editor.
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 800);
        main->show();
        fees::FeeWindowHooks hooks;
        // Puts the commands into the registry of the environment, where open() looks them up by
        // key.
        EXPECT_TRUE(fees::registerFeeWindows(env.registry(), *main, feetest::completeHooks(hooks)).ok());
    }
    ~Services()
    {
        // The main window goes while the environment it was built on still exists. Objects that
        // were handed to deleteLater() are then destroyed by the explicit DeferredDelete pass,
        // which takes a null receiver to mean every object; a plain processEvents() would leave
        // them for later.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Selects the node in the organisation tree (a class, or the root for none) and runs the command.
    TXe_Thang *open(const QString &key, const QString &node, int rights = 15)
    {
        const shell::CommandHandler *handler = env.registry().find(key);
        if (!handler)
            return nullptr;
        // Tree keys are a prefix and a code: "lo" plus the class code for a class, "ro1" for the
        // root. The node has to be selected before the context is filled, because the unit code
        // and name are read from the main window's selection.
        main->tree()->setCurrentItem(main->tree()->findNode(node.isEmpty() ? QStringLiteral("ro1")
                                                                            : QStringLiteral("lo") + node));
        shell::CommandContext context;
        context.key = key;
        // The default 15 sets all four low bits. A test that needs a user with fewer rights passes
        // its own mask, such as 2.
        context.rights = rights;
        context.unitCode = main->selectedUnitCode();
        context.unitName = main->selectedUnitName();
        if (!(*handler)(context).ok())
            return nullptr;
        // Windows opened earlier in the same test are still children of the main window, so the
        // last one found is taken as the one this command has just created.
        QList<TXe_Thang *> all = main->findChildren<TXe_Thang *>();
        return all.isEmpty() ? nullptr : all.last();
    }
    // Chooses the year and month as the user does (the sheet loads).
    static void choose(TXe_Thang &w, int thang)
    {
        w.yearCombo().SelectByData(year, true);
        w.monthCombo().SelectByData(thang, true);
    }
    // Quantity stored for a student and item, or -1 when there is no row, the value is NULL or the
    // query fails. So 0 means a row that holds zero, and -1 stands for nothing stored. Month and
    // year are not part of the query: a test using it should keep one month per student and item.
    double stored(const QString &mahs, const QString &loai)
    {
        auto r = env.db().scalar(QStringLiteral("SELECT SoLuong FROM kivThueXeThang WHERE MaHS = :m AND Loai = :l"),
                                 {{QStringLiteral(":m"), mahs}, {QStringLiteral(":l"), loai}});
        return r.ok() && !r.value().isNull() ? r.value().toDouble() : -1;
    }
    // Result of a counting query. A failed query gives -1, so a test expecting a count of 0 cannot
    // pass on broken SQL.
    int rows(const QString &sql)
    {
        auto r = env.db().scalar(sql);
        return r.ok() ? r.value().toInt() : -1;
    }

    static inline const int year = testing_support::school::schoolDay.year();   // the year of the day the windows open on
    ShellEnv env;
    // Declared after env, so it is also destroyed before it; null if the environment failed to
    // start.
    std::unique_ptr<shell::udeMain> main;
};

// The parameter is the database engine, so every test below runs once for each engine under test.
class ServicesWindow : public ::testing::TestWithParam<core::Engine>
{
};

// Polls the condition while events keep being processed and returns as soon as it holds. The 30
// seconds are therefore spent in full only when the condition never comes true.
bool waitLong(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 30000);
}

// A click on the cell, F2, the quantity typed over what the cell held and Return, each key where the keyboard
// goes (the cell's editor), as a hand does.
void typeQuantity(TXe_Thang &w, int row, int col, const QString &text)
{
    grid::Sheet &sheet = w.grid();
    const QPoint centre = sheet.CellRect(row, col).center();
    // CellRect answers in the sheet's coordinates, but the click must go to the child widget under
    // that point, in that widget's own coordinates; hence childAt here and mapFrom in the click.
    QWidget *cellAt = sheet.childAt(centre);
    ASSERT_NE(cellAt, nullptr);
    QTest::mouseClick(cellAt, Qt::LeftButton, Qt::NoModifier, cellAt->mapFrom(&sheet, centre));
    // Checks that the click reached the intended cell before any key is sent; otherwise the
    // quantity would be typed, and written, somewhere else.
    ASSERT_EQ(sheet.Row(), row);
    ASSERT_EQ(sheet.Col(), col);
    QTest::keyClick(sheet.view(), Qt::Key_F2);
    QWidget *viewport = sheet.view()->viewport();
    QWidget *editor = nullptr;
    // The editor is recognised as a focused widget inside the viewport. isAncestorOf is false for
    // the viewport itself, so focus resting on the sheet does not end the wait. On a timeout the
    // ASSERT leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(waitLong([&] {
        QCoreApplication::processEvents();
        editor = QApplication::focusWidget();
        return editor && viewport->isAncestorOf(editor);
    }));
    // Selects the old content, so that the typed text replaces it instead of being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

TEST_P(ServicesWindow, EachCommandOpensItsKindWithItsColumnsAndPostingItem)
{
    Services s(GetParam());
    ASSERT_TRUE(s.env.ok());
    struct Case
    {
        const char *key;
        QString kind;
        const char *caption;
        const char *khoan;
        QString firstColumn;
        bool itemBox;
    };
    // Only the uniform window shows the item box, and the bus window has a posting label with no
    // item name after the colon.
    const Case cases[] = {
        {"ql_xe", kKindBus, "Quản lý xe đưa rước", "Khoản: ", QStringLiteral("TX01"), false},
        {"ql_an", kKindMeal, "Quản lý tiền ăn", "Khoản: Tiền ăn bán trú", QStringLiteral("AN01"), false},
        {"ql_dplop", kKindUniform, "Quản lý đồng phục", "Khoản: Đồng phục", QStringLiteral("VU01"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        TXe_Thang *w = s.open(QString::fromLatin1(c.key), school::classRunning);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->kind(), c.kind);
        EXPECT_EQ(w->windowTitle(), u(c.caption));
        EXPECT_EQ(w->khoanLabel().text(), u(c.khoan));
        EXPECT_EQ(w->grid().ColumnKey(ColFirstItem), c.firstColumn);
        EXPECT_EQ(w->itemBox().isVisibleTo(w), c.itemBox);
        // The first window opens empty; the month's choice loads it. It is remembered: the next windows open
        // on it, loaded.
        EXPECT_EQ(w->grid().Rows(), c.kind == kKindBus ? 0 : 7);
        Services::choose(*w, 9);
        // Seven rows: the price row, five students in rows 2 to 6, and the total row.
        EXPECT_EQ(w->grid().Rows(), 7);
        EXPECT_EQ(w->grid().CaptionText(), u("CNTT K24A"));
        // The price row shows each item's price; the total row closes the sheet and counts the bus users.
        const grid::Sheet &g = w->grid();
        // The expected prices are read through the same loader, in its order: item i belongs in
        // column ColFirstItem + i.
        const auto items = fees::loadServiceItems(s.env.db(), c.kind);
        ASSERT_TRUE(items.ok());
        EXPECT_EQ(g.RowBackColor(kPriceRow), kPriceRowColor);
        EXPECT_EQ(g.CellText(kPriceRow, ColHoten), u("Gía bán"));
        for (int i = 0; i < items.value().size(); ++i)
            EXPECT_DOUBLE_EQ(g.CellValue(kPriceRow, ColFirstItem + i), items.value().at(i).price) << i;
        // The total row has no student, so it carries the fixed key "xxx" where the other rows
        // carry a student code.
        EXPECT_EQ(g.RowKey(7), QStringLiteral("xxx"));
        EXPECT_EQ(g.CellText(7, ColHoten), u("Tổng cộng"));
        EXPECT_EQ(g.RowBackColor(7), kTotalRowColor);
        // Counts the flags again from the student rows. The loop stops before row 7, or the total
        // would be compared with a sum that includes itself.
        int busUsers = 0;
        for (int r = kFirstStudentRow; r < 7; ++r)
            busUsers += g.CellText(r, ColThueXe) == QStringLiteral("1") ? 1 : 0;
        EXPECT_DOUBLE_EQ(g.CellValue(7, ColThueXe), busUsers);

        // Every tool shows its caption beside its picture.
        for (QAction *tool : w->toolBar()->actions()) {
            // Separators are actions of the tool bar too, but have neither caption nor picture to
            // check.
            if (tool->isSeparator())
                continue;
            SCOPED_TRACE(tool->text().toStdString());
            // A tool bar shows the caption of a tool of normal priority beside its picture, not of a low one.
            EXPECT_EQ(tool->priority(), QAction::NormalPriority);
            EXPECT_FALSE(tool->icon().isNull());
        }
    }
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
}

TEST_P(ServicesWindow, AnEditIsWrittenAtOnceWithTheTotals)
{
    Services s(GetParam());
    ASSERT_TRUE(s.env.ok());
    TXe_Thang *w = s.open(QStringLiteral("ql_an"), school::classRunning);
    ASSERT_NE(w, nullptr);
    Services::choose(*w, 9);
    grid::Sheet &g = w->grid();
    const int row = g.FindRow(binh);
    // The total column is asked from the model instead of being written as a number here, as is
    // the note column further down.
    const int total = fees::totalColumn(g.model());
    ASSERT_TRUE(g.commitEdit(row, ColFirstItem, QStringLiteral("20")));
    ASSERT_TRUE(g.commitEdit(row, ColFirstItem + 1, QStringLiteral("1.5")));
    EXPECT_DOUBLE_EQ(s.stored(binh, QStringLiteral("AN01")), 20);
    EXPECT_DOUBLE_EQ(s.stored(binh, QStringLiteral("AN02")), 1.5);
    // 20 × 25000 + 1.5 × 10000 = 515000. The total row, at index g.Rows(), shows the same sum
    // because no other student has a quantity yet.
    EXPECT_DOUBLE_EQ(g.CellValue(row, total), 515000);
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), total), 515000);
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), ColFirstItem), 20);
    // The note's number is no quantity.
    ASSERT_TRUE(g.commitEdit(row, fees::noteColumn(g.model()), QStringLiteral("3 ngày nghỉ")));
    // The note has a row of its own under Loai 'GhiChu'. Its quantity is 0, neither the 3 that
    // starts the text nor the -1 of a missing row.
    EXPECT_DOUBLE_EQ(s.stored(binh, QStringLiteral("GhiChu")), 0);
    // The price row and the total row cannot be edited.
    bool cancel = false;
    emit g.BeforeEdit(kPriceRow, ColFirstItem, cancel, QString());
    EXPECT_TRUE(cancel);
    // Reset between the two signals: the handler answers through this reference, and a leftover
    // true would let the second check pass unasked.
    cancel = false;
    emit g.BeforeEdit(g.Rows(), ColFirstItem, cancel, QString());
    EXPECT_TRUE(cancel);
    EXPECT_GT(s.env.logLines(u("Luu: Quản lý tiền ăn -> Trần Văn Bình")), 0);

    // A reload shows what was written.
    ASSERT_TRUE(w->runCommand(QStringLiteral("refresh")).ok());
    // The row is looked up again after the reload instead of reusing the earlier index.
    EXPECT_DOUBLE_EQ(g.CellValue(g.FindRow(binh), ColFirstItem + 1), 1.5);
    EXPECT_EQ(g.CellText(g.FindRow(binh), fees::noteColumn(g.model())), u("3 ngày nghỉ"));

    // Names a folder for a screenshot of the filled sheet. Without it the test ends here; the
    // edits that follow only fill the picture and come after all the value checks.
    const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
    if (folder.isEmpty())
        return;
    ASSERT_TRUE(g.commitEdit(g.FindRow(duc), ColFirstItem, QStringLiteral("18")));
    ASSERT_TRUE(g.commitEdit(g.FindRow(school::studentAnh), ColFirstItem, QStringLiteral("22")));
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.main->grab().save(folder + QStringLiteral("/meal-sheet.png")));
}

TEST_P(ServicesWindow, CopyDownMarksTotalsAndWritesEveryCopiedCell)
{
    Services s(GetParam());
    ASSERT_TRUE(s.env.ok());
    TXe_Thang *w = s.open(QStringLiteral("ql_an"), school::classRunning);
    ASSERT_NE(w, nullptr);
    Services::choose(*w, 9);
    grid::Sheet &g = w->grid();
    // Outside an item cell the copy is refused.
    g.setRow(2);
    g.setCol(ColHoten);
    // The refusal is not an error of the command: it returns ok, and the message is what tells it
    // apart from a copy that was made.
    ASSERT_TRUE(w->runCommand(QStringLiteral("copy")).ok());
    EXPECT_EQ(s.env.messages().lastText(), u("xác định ô (cell) để Copy"));

    ASSERT_TRUE(g.commitEdit(2, ColFirstItem, QStringLiteral("20")));
    g.setRow(2);
    g.setCol(ColFirstItem);
    ASSERT_TRUE(w->runCommand(QStringLiteral("copy")).ok());
    // Every student from the current row down gets 20, and each row total becomes 20 × 25000 =
    // 500000.
    for (int r = 2; r <= 6; ++r) {
        EXPECT_DOUBLE_EQ(g.CellValue(r, ColFirstItem), 20) << r;
        EXPECT_DOUBLE_EQ(g.CellValue(r, fees::totalColumn(g.model())), 500000) << r;
    }
    // The copy must stop above the total row. Its key is intact and its column adds up to 5 × 20 =
    // 100, which would not hold if 20 had been copied into it.
    EXPECT_EQ(g.RowKey(g.Rows()), QStringLiteral("xxx"));
    EXPECT_DOUBLE_EQ(g.CellValue(g.Rows(), ColFirstItem), 100);
    // Five rows in the database: the cell typed by hand and the four filled by the copy.
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang WHERE Loai = 'AN01' AND SoLuong = 20")), 5);
}

TEST_P(ServicesWindow, DeleteNeedsALoadedNodeAndAnOpenMonth)
{
    Services s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // One quantity for a student of the class to be opened and one for a student outside it, so
    // that the test can show that a deletion stays within the loaded class.
    for (const QString &mahs : {binh, QStringLiteral("1020124A1101")}) {
        ASSERT_TRUE(s.env.db().insert(QStringLiteral("kivThueXeThang"), {{QStringLiteral("MaHS"), mahs},
                                                                         {QStringLiteral("Thang"), 9},
                                                                         {QStringLiteral("Nam"), Services::year},
                                                                         {QStringLiteral("Loai"), QStringLiteral("AN01")},
                                                                         {QStringLiteral("SoLuong"), 3.0}})
                        .ok());
    }
    // Opened on no node: the month's choice loads nothing and "del" reaches nobody.
    TXe_Thang *none = s.open(QStringLiteral("ql_an"), QString());
    ASSERT_NE(none, nullptr);
    Services::choose(*none, 9);
    // Every question is answered yes from here on. A row that survives was therefore kept by the
    // window's own rules and not by an unconfirmed question.
    s.env.messages().setDefaultAnswer(true);
    ASSERT_TRUE(none->runCommand(QStringLiteral("del")).ok());
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), 2);

    TXe_Thang *w = s.open(QStringLiteral("ql_an"), school::classRunning);
    ASSERT_NE(w, nullptr);
    Services::choose(*w, 9);
    // The month is locked after the sheet was loaded open, so the delete tool has to look at the
    // lock when it runs and cannot rely on the state at loading.
    ASSERT_TRUE(fees::setMonthLocked(s.env.db(), 9, Services::year, true).ok());
    ASSERT_TRUE(w->runCommand(QStringLiteral("del")).ok());
    EXPECT_EQ(s.env.messages().lastText(), QStringLiteral("Học phí tháng 9/%1 đã khóa.").arg(Services::year));
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), 2);

    ASSERT_TRUE(fees::setMonthLocked(s.env.db(), 9, Services::year, false).ok());
    ASSERT_TRUE(w->runCommand(QStringLiteral("del")).ok());
    EXPECT_EQ(s.env.messages().lastText(), u("Chắc chắn xoá định múc học phí tháng này?"));
    // -1 shows that the row is gone, not set to zero, while the student outside the class keeps
    // the quantity of 3.
    EXPECT_DOUBLE_EQ(s.stored(binh, QStringLiteral("AN01")), -1);
    EXPECT_DOUBLE_EQ(s.stored(QStringLiteral("1020124A1101"), QStringLiteral("AN01")), 3);
    EXPECT_EQ(w->grid().CellText(w->grid().FindRow(binh), ColFirstItem), QString());

    // Without the delete bit the tool is refused where it runs.
    Services c(GetParam(), true);
    ASSERT_TRUE(c.env.ok());
    TXe_Thang *cashier = c.open(QStringLiteral("ql_an"), school::classRunning, 2);
    ASSERT_NE(cashier, nullptr);
    Services::choose(*cashier, 9);
    // Here the command itself fails, unlike the refusal for a locked month, which returns ok and
    // shows a message.
    EXPECT_FALSE(cashier->runCommand(QStringLiteral("del")).ok());
}

TEST_P(ServicesWindow, ALockedMonthLoadsReadOnlyAndRed)
{
    Services s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // Locked before the month is chosen, so the sheet meets the lock while loading.
    ASSERT_TRUE(fees::setMonthLocked(s.env.db(), 9, Services::year, true).ok());
    TXe_Thang *w = s.open(QStringLiteral("ql_xe"), school::classRunning);
    ASSERT_NE(w, nullptr);
    Services::choose(*w, 9);
    grid::Sheet &g = w->grid();
    EXPECT_FALSE(g.Editable());
    EXPECT_EQ(g.ColumnForeColor(ColHoten), kLockedTextColor);
    // A direct commitEdit is turned down as well, and the count below proves that nothing reached
    // the database.
    EXPECT_FALSE(g.commitEdit(2, ColFirstItem, QStringLiteral("4")));
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM kivThueXeThang")), 0);
    // October is open.
    Services::choose(*w, 10);
    // The same window goes from a locked month to an open one, so loading must also undo the
    // read-only state and the text colour; 0 is what the column reports once the colour is gone.
    EXPECT_TRUE(g.Editable());
    EXPECT_EQ(g.ColumnForeColor(ColHoten), 0);
}

TEST_P(ServicesWindow, TheItemScanCountsForOneStudentAndOnlyPointsAtTheColumnForAClass)
{
    Services s(GetParam());
    ASSERT_TRUE(s.env.ok());
    TXe_Thang *w = s.open(QStringLiteral("ql_dplop"), school::classRunning);
    ASSERT_NE(w, nullptr);
    Services::choose(*w, 9);
    grid::Sheet &g = w->grid();
    // Gives the first student 2 of VU02, so a scan that wrongly counted for the whole class would
    // show as 3.
    ASSERT_TRUE(g.commitEdit(2, ColFirstItem + 1, QStringLiteral("2")));

    // A whole class: the first student's cell keeps its value.
    w->itemBox().setEditText(QStringLiteral("vu02"));
    // The code was entered in lower case and still finds the VU02 column, the second item column.
    w->scanItem();
    EXPECT_EQ(g.Col(), ColFirstItem + 1);
    EXPECT_DOUBLE_EQ(g.CellValue(2, ColFirstItem + 1), 2);
    EXPECT_DOUBLE_EQ(s.stored(school::studentAnh, QStringLiteral("VU02")), 2);

    // One student found by the search box: each scan adds one unit, written at once.
    w->studentBox().setEditText(binh);
    w->TimHocSinh();
    // The sheet is down to the price row, the student found and the total row, which is now row 3.
    ASSERT_EQ(g.Rows(), 3);
    ASSERT_EQ(g.RowKey(2), binh);
    // The expected quantity follows the number of scans: 1 after the first, 2 after the second,
    // both in the cell and in the database.
    for (int n = 1; n <= 2; ++n) {
        w->itemBox().setEditText(QStringLiteral("VU01"));
        w->scanItem();
        EXPECT_DOUBLE_EQ(g.CellValue(2, ColFirstItem), n);
        EXPECT_DOUBLE_EQ(s.stored(binh, QStringLiteral("VU01")), n);
    }
    // Two scanned units at 100000 each. The total row agrees, since this student is the only one
    // in the sheet.
    EXPECT_DOUBLE_EQ(g.CellValue(2, fees::totalColumn(g.model())), 200000);
    EXPECT_DOUBLE_EQ(g.CellValue(3, fees::totalColumn(g.model())), 200000);
    EXPECT_EQ(g.CellBackColor(2, ColFirstItem), kScannedCellColor);
    // A code no column has does nothing.
    w->itemBox().setEditText(QStringLiteral("VU99"));
    w->scanItem();
    // An unknown code must not leave a row behind, hence -1 and not 0.
    EXPECT_DOUBLE_EQ(s.stored(binh, QStringLiteral("VU99")), -1);

    w->studentBox().setEditText(QStringLiteral("nobody"));
    // No list entry stays chosen, which leaves the typed text as the thing to search for.
    w->studentBox().setListIndex(-1);
    w->TimHocSinh();
    EXPECT_EQ(s.env.messages().lastText(), u("Không tìm thấy học viên này"));
}

TEST_P(ServicesWindow, PostingAsksThenWritesTheNextMonthsCharges)
{
    Services s(GetParam());
    ASSERT_TRUE(s.env.ok());
    TXe_Thang *w = s.open(QStringLiteral("ql_an"), school::classRunning);
    ASSERT_NE(w, nullptr);
    // December is chosen on purpose: the next month is January of the following year, so the
    // posting has to carry over the year as well as the month.
    Services::choose(*w, 12);
    ASSERT_TRUE(w->grid().commitEdit(w->grid().FindRow(duc), ColFirstItem, QStringLiteral("10")));
    // Answering no must leave the charges table empty; the same command is then repeated with yes.
    s.env.messages().answerNext(false);
    ASSERT_TRUE(w->runCommand(QStringLiteral("chuyen")).ok());
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang")), 0);
    s.env.messages().answerNext(true);
    ASSERT_TRUE(w->runCommand(QStringLiteral("chuyen")).ok());
    // One charge, for the one student with a quantity, under the posting item TO02 and in month 1.
    EXPECT_EQ(s.rows(QStringLiteral("SELECT COUNT(*) FROM udeHocPhiThang WHERE Loai = 'TO02' AND Thang = 1")), 1);
    // Looked up under the following year: 10 × 25000 = 250000.
    auto amount = s.env.db().scalar(QStringLiteral("SELECT SoTien FROM udeHocPhiThang WHERE MaHS = :m AND Nam = :n"),
                                    {{QStringLiteral(":m"), duc}, {QStringLiteral(":n"), Services::year + 1}});
    ASSERT_TRUE(amount.ok());
    EXPECT_DOUBLE_EQ(amount.value().toDouble(), 250000);

    // Uniforms from a class are refused.
    TXe_Thang *uniforms = s.open(QStringLiteral("ql_dplop"), school::classRunning);
    ASSERT_NE(uniforms, nullptr);
    Services::choose(*uniforms, 9);
    // The refusal comes as a message asking for a grade to be chosen in the tree; the command
    // still returns ok.
    ASSERT_TRUE(uniforms->runCommand(QStringLiteral("chuyen")).ok());
    EXPECT_EQ(s.env.messages().lastText(),
              u("Chỉ cho phép kết xuất một khối.\nChọn một khối trên cây tổ chức để xem và kết chuyển"));
}

TEST_P(ServicesWindow, ServicesTypedInAnotherSheetAreReadAgainOwnWritesAreNot)
{
    Services s(GetParam());
    ASSERT_TRUE(s.env.ok());
    TXe_Thang *mine = s.open(QStringLiteral("ql_an"), school::classRunning);
    ASSERT_NE(mine, nullptr);
    Services::choose(*mine, 9);
    TXe_Thang *theirs = s.open(QStringLiteral("ql_an"), school::classRunning);
    ASSERT_NE(theirs, nullptr);
    // Opening the command again must give a second window, or the test would compare a sheet with
    // itself.
    ASSERT_NE(theirs, mine);
    Services::choose(*theirs, 9);
    grid::Sheet &mg = mine->grid();
    grid::Sheet &tg = theirs->grid();
    ASSERT_GT(mg.FindRow(binh), 0);
    // A quantity stored behind both sheets' backs, announced by nobody (another workstation's write): only a sheet
    // that reads again shows it.
    s.env.db().setChangeListener({});
    ASSERT_TRUE(s.env.db()
                    .insert(QStringLiteral("kivThueXeThang"), {{QStringLiteral("MaHS"), duc},
                                                               {QStringLiteral("Thang"), 9},
                                                               {QStringLiteral("Nam"), Services::year},
                                                               {QStringLiteral("Loai"), QStringLiteral("AN01")},
                                                               {QStringLiteral("SoLuong"), 7.0}})
                    .ok());
    // Listening is switched on again after the silent insert, so the edits typed from here on are
    // announced to the other sheet.
    s.main->savedChanges().listenTo(s.env.db());

    // Typed in my sheet: the other one reads the month again and shows it, with the quantity stored meanwhile.
    ASSERT_NO_FATAL_FAILURE(typeQuantity(*mine, mg.FindRow(binh), ColFirstItem, QStringLiteral("20")));
    EXPECT_DOUBLE_EQ(s.stored(binh, QStringLiteral("AN01")), 20);
    // The other sheet catches up while events are processed, so the test waits for the value
    // instead of reading it at once.
    ASSERT_TRUE(waitLong([&] { return tg.CellValue(tg.FindRow(binh), ColFirstItem) == 20; }));
    // The 7 was never announced. Seeing it proves that the sheet read the month again, and did not
    // just take over the one cell that was typed.
    EXPECT_DOUBLE_EQ(tg.CellValue(tg.FindRow(duc), ColFirstItem), 7);
    EXPECT_DOUBLE_EQ(tg.CellValue(tg.FindRow(binh), fees::totalColumn(tg.model())), 500000);
    // My own write did not read my sheet again.
    EXPECT_EQ(mg.CellText(mg.FindRow(duc), ColFirstItem), QString());
    // The typing sheet keeps its own 20, and the unannounced 7 is still absent from it: had it
    // read again after its own write, that quantity would have appeared.
    EXPECT_DOUBLE_EQ(mg.CellValue(mg.FindRow(binh), ColFirstItem), 20);

    // Typed in the other sheet: mine reads again.
    ASSERT_NO_FATAL_FAILURE(typeQuantity(*theirs, tg.FindRow(duc), ColFirstItem + 1, QStringLiteral("3")));
    ASSERT_TRUE(waitLong([&] { return mg.CellValue(mg.FindRow(duc), ColFirstItem + 1) == 3; }));
    EXPECT_DOUBLE_EQ(mg.CellValue(mg.FindRow(duc), ColFirstItem), 7);
    // 7 × 25000 + 3 × 10000 = 205000: the quantity stored silently and the one typed in the other
    // sheet, both picked up by one reading.
    EXPECT_DOUBLE_EQ(mg.CellValue(mg.FindRow(duc), fees::totalColumn(mg.model())), 205000);
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
}

// Names each run after its engine, so that a failure report tells which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, ServicesWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
