// The pay formula template editor over the main window: loading a template, picking items, the formula check
// before a save, moving rows, copy and paste of a template.

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/messages.h"
#include "core/colors.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/paytemplates.h"
#include "payroll/ui/Luong_congthuc.h"
#include "tests/payroll/ui/payrollwindowtest.h"

using namespace payroll_ui_test;
using payroll::Luong_congthuc;
namespace tplcol = payroll::tplcol;

namespace {

// Drives the editor through its toolbar commands and grid cells, then compares the grid with what
// the database holds, since a save can be refused while the typed text stays on screen.
class TemplateEditorWindow : public ::testing::TestWithParam<core::Engine>
{
protected:
    // Reads the stored template past the window, so unsaved edits in the grid never show up here.
    QStringList codes(PayrollWindows &s, const char *maBL)
    {
        QStringList list;
        auto rows = payroll::loadTemplate(s.env.db(), QString::fromLatin1(maBL));
        EXPECT_TRUE(rows.ok());
        if (rows.ok())
            for (const payroll::TemplateRow &r : rows.value())
                list << r.maCot;
        return list;
    }
    // Selects LM01 and then drops the messages so far, so that later checks see only what the test
    // itself caused. The window may be null, which callers assert.
    Luong_congthuc *open(PayrollWindows &s)
    {
        Luong_congthuc *w = s.open<Luong_congthuc>(QStringLiteral("luong_congthuc"));
        if (w)
            w->templateCombo().SelectByKey(QStringLiteral("LM01"), true);
        s.env.messages().clear();
        return w;
    }
};

// The seeded items of LM01 in stored order. Grid rows count from 1, so LL12 is row 2 and LL13 is
// row 3.
QStringList lm01()
{
    return {QStringLiteral("LL11"), QStringLiteral("LL12"), QStringLiteral("LL13"),
            QStringLiteral("LL14"), QStringLiteral("CH02"), QStringLiteral("LL15")};
}

TEST_P(TemplateEditorWindow, LoadsTheTemplateAndRefusesABadFormulaBeforeWritingAnything)
{
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    Luong_congthuc *w = open(s);
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    ASSERT_EQ(g.Rows(), 6);
    // The cell shows the short code and keeps the full one as its key; formulas refer to items by
    // the short code, as in [11].
    EXPECT_EQ(g.CellText(3, tplcol::MaSo), QStringLiteral("13"));
    EXPECT_EQ(g.CellKey(3, tplcol::MaSo), QStringLiteral("LL13"));
    EXPECT_EQ(g.CellText(3, tplcol::Ten), u("Thu nhập chịu thuế"));
    EXPECT_EQ(g.CellText(3, tplcol::CongThuc), QStringLiteral("[11]+[12]"));
    EXPECT_EQ(g.CellBackColor(3, tplcol::Mau), core::colors::ColorLightOrange);
    s.screenshot(QStringLiteral("luong_congthuc.png"), w);

    // The check tries a formula with every item at 5: [11]/([12]-[12]) becomes 5/0 and is refused,
    // while [11]/([12]-4) becomes 5/1 and passes. The tab in the last case is accepted and stored
    // as typed.
    const struct
    {
        const char *formula;
        bool valid;
    } cases[] = {
        {"[11]+[99]", false}, // no such code in the template
        {"[11]*(", false},    // syntax
        {"[11]/([12]-[12])", false}, // no number with every item at 5
        {"[11]/([12]-4)", true},
        {"[13]\t*2", true},
    };
    // All cases share one window and overwrite the same cell. The refused ones come first, so the
    // database still holds the seeded formula while they run.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.formula);
        ASSERT_TRUE(g.commitEdit(2, tplcol::CongThuc, QString::fromLatin1(c.formula)));
        s.env.messages().clear();
        // The command returns ok even when the formula is refused, so only the message and the
        // stored value tell the outcome.
        ASSERT_TRUE(w->DoToolBar(QStringLiteral("luu"), false, QString()).ok());
        auto stored = s.env.db().scalar(QStringLiteral("SELECT congthuc FROM kvCachTinhLuong WHERE MaBL = 'LM01' AND MaCot = 'LL12'"));
        ASSERT_TRUE(stored.ok());
        if (c.valid) {
            EXPECT_TRUE(s.env.messages().shown().isEmpty());
            EXPECT_EQ(stored.value().toString(), QString::fromLatin1(c.formula));
        } else {
            EXPECT_EQ(s.env.messages().lastText(), u("Công thức dòng 2 chưa hợp lệ"));
            // A refusal moves the cursor to the faulty formula.
            EXPECT_EQ(g.Row(), 2);
            EXPECT_EQ(g.Col(), tplcol::CongThuc);
            EXPECT_NE(stored.value().toString(), QString::fromLatin1(c.formula));
        }
    }
}

TEST_P(TemplateEditorWindow, PickingAnItemAndMovingRowsThenSavingRewritesTheTemplate)
{
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    Luong_congthuc *w = open(s);
    ASSERT_NE(w, nullptr);
    grid::Sheet &g = w->grid();
    // LL12 replaced by LL16 on row 2: no ghost row of LL12 afterwards. Row 3's formula must follow.
    w->setRowItem(2, QStringLiteral("LL16"));
    EXPECT_EQ(g.CellText(2, tplcol::MaSo), QStringLiteral("16"));
    // Row 3 held [11]+[12]. With LL12 gone from the template, code 12 no longer exists and the
    // save would be refused.
    ASSERT_TRUE(g.commitEdit(3, tplcol::CongThuc, QStringLiteral("[11]+[16]")));
    // The first row moves down below the second.
    g.setRow(1);
    ASSERT_TRUE(w->DoToolBar(QStringLiteral("xuong"), false, QString()).ok());
    // The selection follows the moved row, so pressing the button again would move the same item
    // further.
    EXPECT_EQ(g.Row(), 2);
    ASSERT_TRUE(w->DoToolBar(QStringLiteral("luu"), false, QString()).ok());
    EXPECT_TRUE(s.env.messages().shown().isEmpty()) << s.env.messages().lastText().toStdString();
    // LL11 and LL16 have changed places and LL12 is gone; the other four items keep their order.
    EXPECT_EQ(codes(s, "LM01"), QStringList({QStringLiteral("LL16"), QStringLiteral("LL11"), QStringLiteral("LL13"),
                                             QStringLiteral("LL14"), QStringLiteral("CH02"), QStringLiteral("LL15")}));
    // Loaded again, the grid shows the stored order.
    ASSERT_TRUE(w->DoToolBar(QStringLiteral("xem"), false, QString()).ok());
    // These cells come from the database after the reload, so they prove that order and formula
    // were both stored.
    EXPECT_EQ(g.CellKey(1, tplcol::MaSo), QStringLiteral("LL16"));
    EXPECT_EQ(g.CellText(3, tplcol::CongThuc), QStringLiteral("[11]+[16]"));
}

TEST_P(TemplateEditorWindow, CopyThenPasteReplacesTheTargetAndPasteOntoItselfChangesNothing)
{
    PayrollWindows s(GetParam());
    ASSERT_TRUE(s.env.ok());
    Luong_congthuc *w = open(s);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->DoToolBar(QStringLiteral("copy"), false, QString()).ok());
    // The source is read from the class and not from the window, and it still holds after another
    // template is selected below.
    EXPECT_EQ(Luong_congthuc::copySource(), QStringLiteral("LM01"));
    // Onto itself: no question, nothing changes.
    s.env.messages().clear();
    ASSERT_TRUE(w->DoToolBar(QStringLiteral("paste"), false, QString()).ok());
    EXPECT_TRUE(s.env.messages().shown().isEmpty());
    EXPECT_EQ(codes(s, "LM01"), lm01());

    w->templateCombo().SelectByKey(QStringLiteral("LM02"), true);
    EXPECT_EQ(w->grid().Rows(), 3);
    // The answer must be queued before the command, because the question is asked while the paste
    // runs.
    s.env.messages().answerNext(true);
    ASSERT_TRUE(w->DoToolBar(QStringLiteral("paste"), false, QString()).ok());
    // The question names the source template, not the target whose rows are about to be replaced.
    EXPECT_EQ(s.env.messages().lastText(),
              u("Xóa bảng lương hiện tại và Copy cách tính của bảng lương <<LƯƠNG CƠ HƯU>>.\nChắc chắn copy?"));
    EXPECT_EQ(codes(s, "LM02"), lm01());
    // The grid grows from 3 rows to 6 without a separate reload command, so the paste refreshes
    // it.
    EXPECT_EQ(w->grid().Rows(), 6);
    // The source must come out of the paste unchanged.
    EXPECT_EQ(codes(s, "LM01"), lm01());
}

// Runs each test once per available engine and puts the engine's name into the test name, so a
// failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Engines, TemplateEditorWindow, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
