// The monthly pay sheet window over the main window: loading the tree's unit, typing with the tax and the
// formulas, saving, the carry-over question and the month lock.

#include <QCheckBox>
#include <QDate>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/paysheet.h"
#include "payroll/ui/Luong_Thang.h"
#include "payroll/ui/Luong_congthuc.h"
#include "payroll/ui/paysheetview.h"
#include "tests/payroll/ui/payrollwindowtest.h"
#include "tests/records/ui/inputs.h"
#include "tests/support/cutrelay.h"

using namespace payroll_ui_test;
using payroll::Luong_Thang;

namespace {

// Exercises the pay sheet from the grid down to the stored rows, entering amounts either through
// commitEdit() or as real keystrokes, and checking them with s.stored(). The tests about lost
// answers rest on the window's draft key: a save records it in udeDraftSave, so saving again under
// the same key is recognised as a repeat. The window must keep that key while it does not know the
// outcome and take a new one once it has read the month again. typedByHand() prepares such a sheet
// from kTyping, and expectSavedOnce() checks the plain repeat.
const QString kAdmin = QStringLiteral("2010001");
const QString kCashier = QStringLiteral("2010002");
const int kYear = testing_support::school::schoolDay.year();   // the year of the day the windows open on

// Runs each test once per engine. The helpers work on March of kYear with template LM01, and the
// literal month 3 in the tests depends on that.
class PaySheetWindow : public ::testing::TestWithParam<core::Engine>
{
protected:
    // Opens the sheet on LM01 and loads March of this year.
    Luong_Thang *open(PayrollWindows &s)
    {
        Luong_Thang *w = s.open<Luong_Thang>(QStringLiteral("luong_thang"));
        if (!w)
            return nullptr;
        w->templateCombo().SelectByKey(QStringLiteral("LM01"), true);
        w->yearCombo().SelectByText(QString::number(kYear), true);
        w->monthCombo().SelectByData(3, true);
        return w;
    }
    // Finds the column by item code, so the tests do not depend on the order in which the template
    // lays out its columns.
    int col(Luong_Thang *w, const char *key) { return w->grid().ColumnIndex(QString::fromLatin1(key)); }

    // March opened and typed by hand (kTyping).
    Luong_Thang *typedByHand(PayrollWindows &s);
    // The sheet saved again after its first save was stored unheard: told so, nothing written, the month read
    // again; the next typing saves over what is stored.
    void expectSavedOnce(PayrollWindows &s, Luong_Thang &w, const QString &key);
};

TEST_P(PaySheetWindow, TypingComputesTaxAndFormulasAndSaveStoresThem)
{
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    // A cash voucher dated inside March, which the sheet picks up as the cashier's CH02 without
    // anyone typing it. It has to exist before the month is loaded.
    ASSERT_TRUE(payroll_test::cashVoucher(s.env.db(), QStringLiteral("CH02"), kCashier, QDate(kYear, 3, 15), 500000).ok());
    Luong_Thang *w = open(s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Bảng lương tháng"));
    // Four rows: the formula row on top, the two staff members, and the total row, which is last
    // and so has the index Rows().
    EXPECT_EQ(w->grid().Rows(), 4) << w->grid().CaptionText().toStdString() << " " << s.env.messages().lastText().toStdString()
                                   << " " << s.main->selectedUnitCode().toStdString();
    EXPECT_EQ(w->grid().CellText(1, col(w, "LL15")), QStringLiteral("12=[9]-[10]+[11]"));
    const int admin = w->grid().FindRow(kAdmin);
    const int cashier = w->grid().FindRow(kCashier);
    ASSERT_TRUE(w->grid().commitEdit(admin, col(w, "LL11"), QStringLiteral("10000000")));
    ASSERT_TRUE(w->grid().commitEdit(admin, col(w, "LL12"), QStringLiteral("2000000")));
    ASSERT_TRUE(w->grid().commitEdit(cashier, col(w, "LL11"), QStringLiteral("6000000")));
    ASSERT_TRUE(w->grid().commitEdit(cashier, w->view().columns().note, u("Chuyển khoản")));
    // The two taxes show that no single flat rate applies: 1,050,000 on 10,000,000 plus 2,000,000
    // is less than a tenth, while the cashier's 600,000 is exactly a tenth of 6,000,000.
    EXPECT_EQ(w->grid().CellFormattedText(admin, col(w, "LL14")), QStringLiteral("1 050 000"));
    // The formula [9]-[10]+[11] with the cashier's numbers: 6,000,000 less 600,000 tax plus the
    // 500,000 voucher is 5,900,000.
    EXPECT_EQ(w->grid().CellFormattedText(cashier, col(w, "LL15")), QStringLiteral("5 900 000"));
    EXPECT_FALSE(w->grid().commitEdit(admin, col(w, "LL13"), QStringLiteral("5"))); // a formula column
    EXPECT_FALSE(w->grid().commitEdit(w->grid().Rows(), col(w, "LL11"), QStringLiteral("5"))); // the total row
    // Scrolled to the right end: the formula, tax, cash and net columns in view.
    s.screenshot(QStringLiteral("luong_thang.png"), w, [w] {
        QScrollBar *bar = w->grid().view()->horizontalScrollBar();
        bar->setValue(bar->maximum());
    });
    ASSERT_TRUE(w->runCommand(QStringLiteral("save")).ok());
    // Computed tax and the voucher amount are stored like typed amounts, not only shown.
    EXPECT_DOUBLE_EQ(s.stored(kAdmin, 3, kYear, QStringLiteral("LL14")), 1050000);
    EXPECT_DOUBLE_EQ(s.stored(kCashier, 3, kYear, QStringLiteral("LL14")), 600000);
    EXPECT_DOUBLE_EQ(s.stored(kCashier, 3, kYear, QStringLiteral("CH02")), 500000);

    // Another month is empty; the carry-over brings March over after the question.
    w->monthCombo().SelectByData(4, true);
    // QString() compares equal to any empty string, so this asks for a blank cell and not for a
    // zero.
    EXPECT_EQ(w->grid().CellText(w->grid().FindRow(kAdmin), col(w, "LL11")), QString());
    s.env.messages().clear();
    // Must be set before the command runs, because the question is asked and answered inside
    // runCommand().
    s.env.messages().answerNext(true);
    ASSERT_TRUE(w->runCommand(QStringLiteral("update")).ok());
    // arg() replaces both %1 markers with the year; the months are fixed at 3 and 4.
    EXPECT_EQ(s.env.messages().lastText(), u("Chắc chắn chuyển lương từ tháng 3/%1 sang tháng 4/%1").arg(kYear));
    // CellText() gives the amount without digit grouping, unlike CellFormattedText() above.
    EXPECT_EQ(w->grid().CellText(w->grid().FindRow(kAdmin), col(w, "LL11")), QStringLiteral("10000000"));
    EXPECT_EQ(w->grid().CellText(w->grid().FindRow(kCashier), w->view().columns().note), u("Chuyển khoản"));
}

// The cells typed by hand in March's sheet.
const struct
{
    // Bound to kAdmin and kCashier above, which live as long as the table.
    const QString &mahs;
    const char *item;
    // Kept as text because it is typed as keystrokes and compared with the cell's text; a sheet
    // without a window converts it with numberValue().
    const char *typed;
} kTyping[] = {{kAdmin, "LL11", "7000000"}, {kCashier, "LL12", "200"}};

// Returns null if the window does not open, does not become active, or does not hold the first
// typed amount afterwards, so one ASSERT_NE in the caller covers all three.
Luong_Thang *PaySheetWindow::typedByHand(PayrollWindows &s)
{
    Luong_Thang *w = open(s);
    if (!w)
        return nullptr;
    s.main->activateWindow();
    // Keystrokes go to the active window, so typing before activation could be lost.
    if (!QTest::qWaitForWindowActive(s.main.get()))
        return nullptr;
    grid::Sheet &g = w->grid();
    for (const auto &t : kTyping)
        records_input::typeIntoCell(g, g.FindRow(t.mahs), col(w, t.item), QString::fromLatin1(t.typed));
    return g.CellText(g.FindRow(kAdmin), col(w, "LL11")) == QStringLiteral("7000000") ? w : nullptr;
}

void PaySheetWindow::expectSavedOnce(PayrollWindows &s, Luong_Thang &w, const QString &key)
{
    // One number that shows any added or rewritten row: each row adds 1000 plus its rowver. Two
    // rows whose rowver values sum to 2 give 2002; a third row, or a rewrite that raises a rowver,
    // changes it.
    const QString writes = QStringLiteral("SELECT COUNT(*) * 1000 + SUM(rowver) FROM kvLuongThang");
    const QString before = s.env.db().scalar(writes).value().toString();
    s.env.messages().clear();
    ASSERT_TRUE(records_input::clickTool(w, QStringLiteral("save")));
    EXPECT_EQ(s.env.messages().lastText(), payroll::payStoredBeforeText(3, kYear));
    // Exactly one message: the typing equals what is stored, so there is nothing to ask the user.
    EXPECT_EQ(s.env.messages().shown().size(), 1);
    EXPECT_EQ(s.env.db().scalar(writes).value().toString(), before);
    auto keys = s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave WHERE DraftKey = :k"),
                                  {{QStringLiteral(":k"), key}});
    // A failed query becomes -1 and so cannot pass for a count.
    EXPECT_EQ(keys.ok() ? keys.value().toInt() : -1, 1);
    EXPECT_DOUBLE_EQ(s.stored(kAdmin, 3, kYear, QStringLiteral("LL11")), 7000000);
    EXPECT_DOUBLE_EQ(s.stored(kCashier, 3, kYear, QStringLiteral("LL12")), 200);
    grid::Sheet &g = w.grid();
    EXPECT_EQ(g.CellText(g.FindRow(kAdmin), col(&w, "LL11")), QStringLiteral("7000000"));
    // The month was read again, so the row now matches the database and no longer counts as
    // changed.
    EXPECT_FALSE(g.RowChanged(g.FindRow(kAdmin)));
    // A new key is needed here, or the next save would be taken for another repeat of the stored
    // one.
    EXPECT_NE(w.draftKey(), key);

    // Proves that the window took over the current row stamps along with the new key: a further
    // change saves without a conflict or a question.
    records_input::typeIntoCell(g, g.FindRow(kAdmin), col(&w, "LL11"), QStringLiteral("7100000"));
    s.env.messages().clear();
    ASSERT_TRUE(records_input::clickTool(w, QStringLiteral("save")));
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
    EXPECT_DOUBLE_EQ(s.stored(kAdmin, 3, kYear, QStringLiteral("LL11")), 7100000);
}

TEST_P(PaySheetWindow, ASheetSavedAgainAfterTheAnswerWasLostIsStoredOnceAndReadAgain)
{
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    Luong_Thang *w = typedByHand(s);
    ASSERT_NE(w, nullptr);
    // Read before any save, since the window replaces its key after reading the month again.
    const QString key = w->draftKey();
    ASSERT_FALSE(key.isEmpty());

    // The first save was stored, but its answer never came back: the window holds its typing, stamps and key. The
    // save is made by a sheet holding the same typing under the same key.
    payroll::LuongThang lost(s.env.db());
    // The same user as the window's, so the stored save looks like the window's own.
    lost.setUser(s.env.user().staffCode);
    payroll::PaySheetRequest request;
    // Template, month and year repeat what open() selects. The unit has to contain both staff
    // members of kTyping, whose rows are looked up below.
    request.unit = QStringLiteral("201");
    request.thang = 3;
    request.nam = kYear;
    request.editable = true;
    // The template is set before the month is loaded, and valueOr(false) makes a failed load stop
    // the test just as a load answering false does.
    ASSERT_TRUE(lost.useTemplate(QStringLiteral("LM01")).ok() && lost.LoadLuongThang(request).valueOr(false));
    for (const auto &t : kTyping)
        ASSERT_TRUE(lost.setAmount(lost.sheet().rowOf(t.mahs), lost.sheet().itemOf(QString::fromLatin1(t.item)),
                                   core::numberValue(QString::fromLatin1(t.typed))));
    // Passing the window's key is what ties this save to the window: when the window saves later
    // under that key, it meets a save already recorded.
    ASSERT_TRUE(lost.SaveLuongThang(nullptr, key).ok());
    expectSavedOnce(s, *w, key);
}

TEST_P(PaySheetWindow, ASheetWhoseCommitAnswerTheNetworkCutIsStoredOnceWhenSavedAgain)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "an SQLite file answers every COMMIT";
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    testing_support::CutRelay relay;
    ASSERT_TRUE(relay.ok());
    // A copy of the settings, needed because the database is about to be reopened through the
    // relay and must return to the direct route at the end.
    const core::ConnectionSettings direct = s.env.db().settings();
    s.env.db().close();
    ASSERT_TRUE(s.env.db().open(relay.route(direct)).ok());
    // The sheet is opened and typed before the cut is armed, so that the COMMIT being cut is the
    // save's and not an earlier one.
    Luong_Thang *w = typedByHand(s);
    ASSERT_NE(w, nullptr);
    const QString key = w->draftKey();

    // The COMMIT reaches the server, its answer is lost: the user is told the connection went, the typing stays.
    relay.cutNextCommit();
    s.env.messages().clear();
    ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("save")));
    // Waits until the cut has really happened, at most 30 seconds; without it the checks could run
    // against an ordinary save.
    ASSERT_TRUE(relay.waitForCut(30000));
    EXPECT_TRUE(s.env.messages().lastText().startsWith(u("Mất kết nối tới cơ sở dữ liệu")))
        << s.env.messages().lastText().toStdString();
    // With the outcome unknown, the window must keep both the typing and the key. Losing the first
    // would lose the user's work, and a new key would hide that the next save is a repeat.
    EXPECT_TRUE(w->grid().RowChanged(w->grid().FindRow(kAdmin)));
    EXPECT_EQ(w->draftKey(), key);
    // The amount is in the database although the user was told the connection went, which is the
    // state that makes the second save a repeat.
    EXPECT_DOUBLE_EQ(s.stored(kAdmin, 3, kYear, QStringLiteral("LL11")), 7000000);

    expectSavedOnce(s, *w, key);
    // The relay is declared after s and so is destroyed before it. The window goes first, then the
    // database returns to the direct route, leaving nothing in s dependent on the relay.
    s.main.reset();
    s.env.db().close();
    ASSERT_TRUE(s.env.db().open(direct).ok());
}

// A cell typed after the user was told the connection went during a save that was stored: the save again asks,
// showing the stored amount beside the typed one, and stores what the user chose, once. On PostgreSQL the relay
// drops the answer to the first save's COMMIT; SQLite answers every COMMIT, so there the first save is a sheet's
// save of the same typing under the window's key.
TEST_P(PaySheetWindow, ACellTypedAfterALostAnswerIsAskedAboutAndStoredAsChosen)
{
    // One row per answer to the question. stored and shown are the cashier's LL11 afterwards:
    // 6,000,000 when the typed cell is saved, or -1 and a blank cell when the stored month is
    // kept, since the first save had no such amount.
    const struct
    {
        const char *name;
        bool saveForm;
        double stored;
        const char *shown;
    } cases[] = {
        {"the typed cell saved into the stored month", true, 6000000, "6000000"},
        {"the stored month kept and shown", false, -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PayrollWindows s(GetParam());
        ASSERT_TRUE(s.env.ok());
        // Stays null on SQLite, and the later tests of the pointer choose between the two ways of
        // losing the answer.
        std::unique_ptr<testing_support::CutRelay> relay;
        const core::ConnectionSettings direct = s.env.db().settings();
        if (GetParam() == core::Engine::Postgres) {
            relay = std::make_unique<testing_support::CutRelay>();
            ASSERT_TRUE(relay->ok());
            s.env.db().close();
            ASSERT_TRUE(s.env.db().open(relay->route(direct)).ok());
        }
        Luong_Thang *w = typedByHand(s);
        ASSERT_NE(w, nullptr);
        const QString key = w->draftKey();
        if (relay) {
            relay->cutNextCommit();
            ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("save")));
            ASSERT_TRUE(relay->waitForCut(30000));
            EXPECT_TRUE(s.env.messages().lastText().startsWith(u("Mất kết nối tới cơ sở dữ liệu")));
        } else {
            payroll::LuongThang lost(s.env.db());
            lost.setUser(s.env.user().staffCode);
            payroll::PaySheetRequest request;
            request.unit = QStringLiteral("201");
            request.thang = 3;
            request.nam = kYear;
            request.editable = true;
            ASSERT_TRUE(lost.useTemplate(QStringLiteral("LM01")).ok() && lost.LoadLuongThang(request).valueOr(false));
            for (const auto &t : kTyping)
                ASSERT_TRUE(lost.setAmount(lost.sheet().rowOf(t.mahs), lost.sheet().itemOf(QString::fromLatin1(t.item)),
                                           core::numberValue(QString::fromLatin1(t.typed))));
            ASSERT_TRUE(lost.SaveLuongThang(nullptr, key).ok());
        }
        // Both branches must arrive here alike: the first save is stored, and the window still has
        // its old key and its typing.
        ASSERT_DOUBLE_EQ(s.stored(kAdmin, 3, kYear, QStringLiteral("LL11")), 7000000);

        grid::Sheet &g = w->grid();
        // This cell is not part of kTyping, so the sheet now differs from what was stored under
        // its key and a silent repeat would drop the amount.
        records_input::typeIntoCell(g, g.FindRow(kCashier), col(w, "LL11"), QStringLiteral("6000000"));
        s.env.messages().clear();
        // The answer is queued before the click because the question appears while the click is
        // being handled.
        s.env.messages().answerNext(c.saveForm);
        ASSERT_TRUE(records_input::clickTool(*w, QStringLiteral("save")));

        const auto &shown = s.env.messages().shown();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first().style, core::MessageStyle::YesNo);
        EXPECT_TRUE(shown.first().text.startsWith(u("Lương tháng 3/%1 đã được lưu ở lần lưu trước").arg(kYear)))
            << shown.first().text.toStdString();
        // Only the cell that differs is listed. The administrator's 7,000,000 is equal on both
        // sides, so it must not appear.
        EXPECT_TRUE(shown.first().text.contains(u(", đang nhập 6 000 000"))) << shown.first().text.toStdString();
        EXPECT_FALSE(shown.first().text.contains(QStringLiteral("7 000 000"))) << shown.first().text.toStdString();
        // The notice for a plain repeat would be untrue here, whichever answer was given, so it
        // must not appear among the messages.
        for (const auto &m : shown)
            EXPECT_FALSE(m.text.contains(u("nên không lưu thêm"))) << m.text.toStdString();
        EXPECT_DOUBLE_EQ(s.stored(kCashier, 3, kYear, QStringLiteral("LL11")), c.stored);
        EXPECT_DOUBLE_EQ(s.stored(kAdmin, 3, kYear, QStringLiteral("LL11")), 7000000);
        EXPECT_DOUBLE_EQ(s.stored(kCashier, 3, kYear, QStringLiteral("LL12")), 200);
        auto keys = s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeDraftSave WHERE DraftKey = :k"),
                                      {{QStringLiteral(":k"), key}});
        // The old key stays recorded once for either answer; saving the extra cell does not record
        // it a second time.
        EXPECT_EQ(keys.ok() ? keys.value().toInt() : -1, 1);
        // The grid follows the database after the answer, so declining also clears the typed
        // 6,000,000.
        EXPECT_EQ(g.CellText(g.FindRow(kCashier), col(w, "LL11")), QString::fromLatin1(c.shown));
        EXPECT_FALSE(g.RowChanged(g.FindRow(kCashier)));
        EXPECT_FALSE(g.RowChanged(g.FindRow(kAdmin)));
        // Either answer settles the old save, so the window goes on under a new key.
        EXPECT_NE(w->draftKey(), key);
        s.main.reset();
        if (relay) {
            s.env.db().close();
            ASSERT_TRUE(s.env.db().open(direct).ok());
        }
    }
}

// A formula typed and saved in the template editor beside the open sheet shows in the sheet, read again by
// nobody's hand.
TEST_P(PaySheetWindow, ATemplateSavedInItsEditorIsReadAgainByTheOpenSheet)
{
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    Luong_Thang *w = open(s);
    ASSERT_NE(w, nullptr);
    // Row 1 holds the formula texts, so this cell changes once the sheet has read the template
    // again.
    const QString before = w->grid().CellText(1, col(w, "LL15"));
    ASSERT_FALSE(before.isEmpty());
    auto *editor = s.open<payroll::Luong_congthuc>(QStringLiteral("luong_congthuc"));
    ASSERT_NE(editor, nullptr);
    editor->templateCombo().SelectByKey(QStringLiteral("LM01"), true);
    s.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main.get()));
    s.env.messages().clear();
    grid::Sheet &formulas = editor->grid();
    // Rows of the editor's grid are keyed by item code and count from 1, so a result below 1 means
    // LL15 is not listed.
    const int net = formulas.FindRow(QStringLiteral("LL15"));
    ASSERT_GE(net, 1);
    records_input::typeIntoCell(formulas, net, payroll::tplcol::CongThuc, QStringLiteral("[11]-[14]"));
    ASSERT_TRUE(records_input::clickTool(*editor, QStringLiteral("luu")));
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
    auto stored = s.env.db().scalar(QStringLiteral("SELECT congthuc FROM kvCachTinhLuong WHERE MaBL = 'LM01' AND MaCot = 'LL15'"));
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored.value().toString(), QStringLiteral("[11]-[14]"));

    // The sheet refreshes on its own some time after the editor's save, so the test polls for up
    // to 30 seconds and touches nothing in the sheet.
    EXPECT_TRUE(records_input::waitFor([&] { return w->grid().CellText(1, col(w, "LL15")) != before; }, 30000))
        << w->grid().CellText(1, col(w, "LL15")).toStdString();
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
}

TEST_P(PaySheetWindow, TheLockBoxMakesTheSheetReadOnlyAndEveryToolRefuses)
{
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    Luong_Thang *w = open(s);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->lockBox().isEnabled()); // the administrator
    const int admin = w->grid().FindRow(kAdmin);
    // Typed but not saved before the lock, so the empty table at the end also shows that neither
    // locking nor a refused save wrote it.
    ASSERT_TRUE(w->grid().commitEdit(admin, col(w, "LL11"), QStringLiteral("700")));
    w->lockBox().click();
    // The lock is stored under a key made from month and year, so it holds for this month and not
    // for the whole sheet.
    EXPECT_EQ(s.env.config(payroll::payLockKey(3, kYear)), QStringLiteral("1"));
    EXPECT_FALSE(w->grid().Editable());
    EXPECT_FALSE(w->grid().commitEdit(admin, col(w, "LL11"), QStringLiteral("800")));
    const struct
    {
        const char *tool;
        const char *message;
    } tools[] = {
        {"save", "Lương tháng 3/%1 đã khóa."},   {"tinhlai", "Lương tháng 3/%1 đã khóa."},
        {"update", "Lương tháng 3/%1 đã khóa."}, {"del1", "Lương tháng 3/%1 đã khóa."},
        {"del", "Lương tháng này đã khóa. Không thể xóa được"},
    };
    for (const auto &t : tools) {
        SCOPED_TRACE(t.tool);
        // The current cell is a staff member's amount, so a refusal cannot be about a missing
        // selection.
        w->grid().setRow(admin);
        w->grid().setCol(col(w, "LL11"));
        s.env.messages().clear();
        // Any question would be answered yes, so a tool that asked instead of refusing would go
        // ahead and show up in the last message or the row count.
        s.env.messages().setDefaultAnswer(true);
        // A refusal is reported as a message; the command itself still returns ok.
        ASSERT_TRUE(w->runCommand(QString::fromLatin1(t.tool)).ok());
        const QString expected = u(t.message);
        // The "del" text has no %1, and QString::arg() warns when there is no marker to replace,
        // so arg() is applied only where one exists.
        EXPECT_EQ(s.env.messages().lastText(), expected.contains(QLatin1String("%1")) ? expected.arg(kYear) : expected);
    }
    EXPECT_EQ(s.env.db().scalar(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang")).value().toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PaySheetWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
