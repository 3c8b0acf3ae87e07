/*
 * Drives the combo widgets the way callers and users do: items go in through AddItem or a whole
 * list, a choice is made by key, data, text, keyboard or mouse, and signal spies count what a
 * listener would hear. The recurring point is when the change event fires: quiet calls keep it
 * silent, a pick with the mouse fires it once. TickCombo adds ticking by group on top of the
 * multi-select mode. The engine-bound tests save a choice through core::Config and fill a combo
 * from a table.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTreeView>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/messages.h"
#include "core/ui/controlstates.h"
#include "grid/combofillers.h"
#include "grid/ui/combofill.h"
#include "grid/ui/tickcombo.h"
#include "grid/ui/txcombo.h"
#include "tests/support/testdb.h"

using grid::ComboAlign;
using grid::TxCombo;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Three catalogue-like items: name, code, weight.
void fillFees(TxCombo &combo)
{
    // Bars part the captions and a leading < asks for left alignment; Trọng số has no mark and so
    // reads as ComboAlign::General.
    combo.setHeader(u("<Tên|< Mã |Trọng số"));
    combo.AddItem(u("Học phí\tTO01\t1500000"), QStringLiteral("TO01"), 1500000);
    combo.AddItem(u("Tiền ăn\tTO02\t600000"), QStringLiteral("TO02"), 600000);
    // The key is lower case although the text says TO03, which lets a search for TO03 prove that
    // keys match without case. The data of 0 shows that zero can be searched for like another
    // value.
    combo.AddItem(u("Đồng phục\tTO03\t0"), QStringLiteral("to03"), 0);
}

// Key clicks of any text (QTest::keyClicks types Latin-1 alone).
void typeText(QWidget *target, const QString &text)
{
    // Goes by UTF-16 unit. A plain letter such as T is clicked; one such as ề (0x1EC1) is sent as
    // the text of a key event with no known key.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The fee items in an editable combo on screen.
void showEditableFees(TxCombo &combo)
{
    // Must come before a caller asks for lineEdit(), which is null while a QComboBox is not
    // editable.
    combo.setEditable(true);
    fillFees(combo);
    combo.show();
}

} // namespace

TEST(TxCombo, HeaderColumnsAndItemParts)
{
    TxCombo combo;
    fillFees(combo);
    EXPECT_EQ(combo.ColumnCount(), 3);
    EXPECT_EQ(combo.ColumnAlign(0), ComboAlign::Left);
    EXPECT_EQ(combo.ColumnAlign(2), ComboAlign::General);
    combo.setColumnAlign(2, ComboAlign::Right);
    EXPECT_EQ(combo.ColumnAlign(2), ComboAlign::Right);
    EXPECT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.ItemText(1), u("Tiền ăn\tTO02\t600000"));
    EXPECT_EQ(combo.ItemColumnText(1, 1), QStringLiteral("TO02"));
    EXPECT_EQ(combo.ItemKey(2), QStringLiteral("to03"));
    EXPECT_EQ(combo.ItemData(0), 1500000);
    EXPECT_EQ(combo.NewIndex(), 2);
    // A fourth column appears when an item brings one.
    combo.AddItem(QStringLiteral("a\tb\tc\td"));
    EXPECT_EQ(combo.ColumnCount(), 4);
    EXPECT_EQ(combo.ItemColumnText(0, 3), QString());
    // Out of range reads are empty.
    EXPECT_EQ(combo.ItemKey(9), QString());
    EXPECT_EQ(combo.ItemData(-1), 0);
}

TEST(TxCombo, FindByTextKeyAndData)
{
    TxCombo combo;
    fillFees(combo);
    // Whole text first, then column 0 without case or outer blanks.
    EXPECT_EQ(combo.FindItem(u("Tiền ăn\tTO02\t600000")), 1);
    EXPECT_EQ(combo.FindItem(u("  tiền ĂN ")), 1);
    // Codes in the second column are not searched by FindItem; here they are found as keys,
    // through FindKey.
    EXPECT_EQ(combo.FindItem(QStringLiteral("TO02")), -1);
    // Keys: exact, then without case.
    EXPECT_EQ(combo.FindKey(QStringLiteral("TO03")), 2);
    EXPECT_EQ(combo.FindKey(QStringLiteral("TO01")), 0);
    EXPECT_EQ(combo.FindKey(QString()), -1);
    EXPECT_EQ(combo.FindData(600000), 1);
    EXPECT_EQ(combo.FindData(7), -1);

    combo.setListIndex(0);
    EXPECT_EQ(combo.SelectByKey(QStringLiteral("nothing")), -1);
    EXPECT_EQ(combo.ListIndex(), 0); // a miss leaves the choice alone
    EXPECT_EQ(combo.SelectByData(0), 2);
    EXPECT_EQ(combo.SelectedKey(), QStringLiteral("to03"));
    EXPECT_EQ(combo.SelectByText(u("Học phí")), 0);
    EXPECT_EQ(combo.SelectedData(), 1500000);
}

TEST(TxCombo, ChangeEventOnlyWhenAsked)
{
    TxCombo combo;
    QSignalSpy changed(&combo, &TxCombo::changed);
    fillFees(combo);
    EXPECT_EQ(combo.ListIndex(), -1); // adding items chooses nothing
    EXPECT_EQ(changed.count(), 0);

    // The second argument decides whether changed is emitted. The choice does move to item 1 here,
    // but silently.
    combo.SelectByKey(QStringLiteral("TO02"), false);
    EXPECT_EQ(changed.count(), 0);
    combo.SelectByKey(QStringLiteral("TO01"), true);
    EXPECT_EQ(changed.count(), 1);
    // Asked to fire, the event comes even when the choice stays the same.
    combo.SelectByKey(QStringLiteral("TO01"), true);
    EXPECT_EQ(changed.count(), 2);
    // A choice made like the user's (through the combo itself) fires.
    combo.setCurrentIndex(2);
    EXPECT_EQ(changed.count(), 3);

    // The list brings a choice of its own, item 1, yet neither taking it over nor clearing the
    // combo counts as a change; the total stays at 3.
    combo.setList(grid::FillComboTinhTrang());
    combo.Clear();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.NewIndex(), -1);
}

// An editable look-up as a hand uses it: typed text and Return, into the combo or straight into its line edit,
// a name the list holds, and a pick in the drop-down with the mouse.
TEST(TxCombo, EditableComboAddsNoTypedRowAndGivesEachActionOneHandler)
{
    const struct
    {
        const char *typed;
        bool intoLineEdit;
        // The typed text must be the whole name, in upper or lower case, to choose: Tiền is merely
        // the start of Tiền ăn and gives -1, while tiền ăn gives item 1.
        int chosen;   // the item chosen afterwards, quietly
    } cases[] = {
        {"240100000101", false, -1},
        {"240100000101", true, -1},
        {"Tiền", false, -1},
        {"tiền ăn", false, 1},
        {"Tiền ăn", true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.intoLineEdit ? " into the line edit" : " into the combo"));
        TxCombo combo;
        showEditableFees(combo);
        QSignalSpy changed(&combo, &TxCombo::changed);
        QSignalSpy entered(combo.lineEdit(), &QLineEdit::returnPressed);
        // The cast gives both branches of the conditional one type. QComboBox passes the keys it
        // receives on to its line edit, so either route has to end in a single returnPressed.
        QWidget *target = c.intoLineEdit ? static_cast<QWidget *>(combo.lineEdit()) : &combo;
        typeText(target, u(c.typed));
        QTest::keyClick(target, Qt::Key_Return);
        // An editable QComboBox by default appends unknown text as a new item on Return; the count
        // of 3 shows that this combo does not.
        EXPECT_EQ(combo.ListCount(), 3);
        EXPECT_EQ(entered.count(), 1);
        // A match on Return is chosen without the change event, so one action does not run two
        // handlers.
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(combo.ListIndex(), c.chosen);
        // Reads past the items are empty, never a crash.
        EXPECT_EQ(combo.ItemText(combo.ListCount()), QString());
        EXPECT_EQ(combo.ItemText(2000), QString());
    }

    // A pick with the mouse: the change event once, no Return handler.
    TxCombo combo;
    showEditableFees(combo);
    QSignalSpy changed(&combo, &TxCombo::changed);
    QSignalSpy entered(combo.lineEdit(), &QLineEdit::returnPressed);
    combo.showPopup();
    QAbstractItemView *view = combo.view();
    ASSERT_TRUE(view->isVisible());
    const QRect cell = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(combo.ListIndex(), 2);
    EXPECT_EQ(combo.currentText(), u("Đồng phục"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(entered.count(), 0);
}

TEST(TxCombo, ItemsWithoutEveryColumnReadAndChangeSafely)
{
    TxCombo combo;
    fillFees(combo);
    // A row put in by the base class holds column 0 alone.
    combo.insertItem(3, QStringLiteral("typed"));
    ASSERT_EQ(combo.ListCount(), 4);
    EXPECT_EQ(combo.ItemText(3), QStringLiteral("typed"));
    EXPECT_EQ(combo.ItemColumnText(3, 2), QString());
    // Bold, colour and tick have to cope with a row that lacks cells for the second and third
    // columns.
    combo.setItemBold(3, true);
    combo.setItemForeColor(3, Qt::red);
    combo.setMultiSelect(true);
    combo.setItemChecked(3, true);
    EXPECT_EQ(combo.CheckedText(), QStringLiteral("typed"));
    EXPECT_EQ(combo.FindItem(QStringLiteral("TYPED")), 3);
}

TEST(TxCombo, SetListAppliesWhatTheFillerSet)
{
    TxCombo combo;
    combo.setHeader(QStringLiteral("<kept"));
    // The list from FillComboTinhTrang sets neither header nor width, so both values given here
    // must outlive setList.
    combo.setColumnWidth(0, 55);
    grid::ComboList list = grid::FillComboTinhTrang();
    combo.setList(list);
    EXPECT_EQ(combo.Header(), QStringLiteral("<kept")); // the list set no header
    EXPECT_EQ(combo.ColumnWidth(0), 55);
    EXPECT_EQ(combo.RowHeight(), 20);
    EXPECT_EQ(combo.ListIndex(), 1);
    EXPECT_EQ(combo.currentText(), u("Học tiếp"));

    grid::ComboList places;
    places.header = QStringLiteral("|<ma");
    places.headerVisible = false;
    // Pairs of column and width. A width of 0 is applied as it stands and not taken as missing.
    places.columnWidths = {{0, 330}, {1, 0}};
    grid::ComboItem province;
    province.texts = QStringList {QStringLiteral("01 - Hà Nội")};
    province.key = QStringLiteral("01");
    province.bold = true;
    grid::ComboItem district;
    district.texts = QStringList {QStringLiteral("0110 - Ba Đình")};
    district.key = QStringLiteral("0110");
    district.indent = 8;
    // Read as red, green, blue from the high byte down, so 0x0000FF is pure blue, as QColor(0, 0,
    // 255) below confirms.
    district.colour = 0x0000FF;
    places.items = {province, district};
    combo.setList(places);
    EXPECT_EQ(combo.ListCount(), 2);
    // Item 1 was chosen by the earlier list; this one names no choice, so none is left.
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_FALSE(combo.HeaderVisible());
    EXPECT_EQ(combo.ColumnWidth(1), 0);
    EXPECT_TRUE(combo.ItemBold(0));
    EXPECT_FALSE(combo.ItemBold(1));
    EXPECT_EQ(combo.ItemLevel(1), 8);
    EXPECT_EQ(combo.ItemForeColor(1), QColor(0, 0, 255));
    // No colour in the list gives an invalid QColor, which can be told apart from a real black.
    EXPECT_FALSE(combo.ItemForeColor(0).isValid());
    combo.setItemBold(1, true);
    EXPECT_TRUE(combo.ItemBold(1));
}

TEST(TxCombo, MultiSelectListsTickedItems)
{
    TxCombo combo;
    fillFees(combo);
    // A tick can be set before multi-select is switched on and still counts afterwards: item 0
    // appears in the result below.
    combo.setItemChecked(0, true);
    EXPECT_TRUE(combo.ItemChecked(0));
    combo.setMultiSelect(true);
    combo.setItemChecked(2, true);
    EXPECT_EQ(combo.CheckedIndexes(), (QList<int> {0, 2}));
    // The names of column 0 are joined, not the whole tabbed texts.
    EXPECT_EQ(combo.CheckedText(), u("Học phí, Đồng phục"));
    // Ticks survive a switch of mode.
    combo.setMultiSelect(false);
    combo.setMultiSelect(true);
    EXPECT_EQ(combo.CheckedIndexes(), (QList<int> {0, 2}));
}

TEST(TickCombo, GroupTickingFollowsTheHeading)
{
    grid::TickCombo combo;
    EXPECT_TRUE(combo.MultiSelect());
    // "Tất cả", a year heading without a key and its books, a second heading and its book.
    combo.AddItem(u("Tất cả"), QString());
    // Arguments after the text are key, data, level and bold. Headings sit at level 0, their books
    // at 8.
    combo.AddItem(QStringLiteral("2024"), QString(), 0, 0, true);
    combo.AddItem(QStringLiteral("HP24\tA"), QStringLiteral("HP24"), 0, 8);
    combo.AddItem(QStringLiteral("KH24\tB"), QStringLiteral("KH24"), 0, 8);
    combo.AddItem(QStringLiteral("2023"), QString(), 0, 0, true);
    combo.AddItem(QStringLiteral("HP23\tC"), QStringLiteral("HP23"), 0, 8);

    // The user ticks the 2024 heading: its books follow, the next group does not.
    combo.setItemChecked(1, true);
    // The tick is set as a click would set it; emitting itemTicked then starts the group logic.
    // Signals are public in Qt, so a test can emit them.
    emit combo.itemTicked(1);
    // The heading at 1 takes the items after it, up to the next heading at 4.
    EXPECT_EQ(combo.CheckedIndexes(), (QList<int> {1, 2, 3}));

    // A book is ticked by itself only.
    combo.setItemChecked(5, true);
    emit combo.itemTicked(5);
    EXPECT_EQ(combo.CheckedIndexes(), (QList<int> {1, 2, 3, 5}));

    // Ticking item 0 ticks everything; clearing it clears everything.
    combo.setItemChecked(0, true);
    emit combo.itemTicked(0);
    EXPECT_EQ(combo.CheckedIndexes().size(), 6);
    combo.setItemChecked(0, false);
    emit combo.itemTicked(0);
    EXPECT_TRUE(combo.CheckedIndexes().isEmpty());

    combo.setGroupTicking(false);
    combo.setItemChecked(4, true);
    // With grouping off the heading at 4 is ticked alone and its book at 5 stays clear.
    emit combo.itemTicked(4);
    EXPECT_EQ(combo.CheckedIndexes(), QList<int> {4});
}

TEST(TickCombo, ClickInTheDropDownTicksAndStaysOpen)
{
    grid::TickCombo combo;
    combo.AddItem(u("Tất cả"));
    combo.AddItem(QStringLiteral("HT"), QStringLiteral("HT"));
    combo.AddItem(QStringLiteral("LT"), QStringLiteral("LT"));
    combo.show();
    QSignalSpy ticked(&combo, &TxCombo::itemTicked);
    combo.showPopup();
    QAbstractItemView *view = combo.view();
    ASSERT_TRUE(view->isVisible());
    const QRect cell = view->visualRect(view->model()->index(2, 0));
    ASSERT_TRUE(cell.isValid());
    QMouseEvent press(QEvent::MouseButtonPress, cell.center(), view->viewport()->mapToGlobal(cell.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The left button causes the release but is no longer held, hence NoButton for the state of
    // the buttons.
    QMouseEvent release(QEvent::MouseButtonRelease, cell.center(), view->viewport()->mapToGlobal(cell.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &press);
    QCoreApplication::sendEvent(view->viewport(), &release);
    // Press and release together make one tick, not a tick and its undoing.
    EXPECT_EQ(ticked.count(), 1);
    EXPECT_TRUE(combo.ItemChecked(2));
    EXPECT_TRUE(view->isVisible());
    combo.hidePopup();
}

class TxComboStateTest : public ::testing::TestWithParam<core::Engine>
{
};

TEST_P(TxComboStateTest, SavedStateRestoresByKeyOrItemNumber)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    core::Config config(t.db(), QStringLiteral("2010002"));

    TxCombo years;
    years.setObjectName(QStringLiteral("cboNam"));
    for (int y = 2023; y <= 2026; ++y)
        years.AddItem(QString::number(y), QString::number(y));
    years.SelectByKey(QStringLiteral("2025"));
    ASSERT_TRUE(core::SaveComboState(config, QStringLiteral("namhocphi"), years, true).ok());

    // A second combo with the same object name and items but no choice, as if its window were
    // opened again.
    TxCombo again;
    again.setObjectName(QStringLiteral("cboNam"));
    for (int y = 2023; y <= 2026; ++y)
        again.AddItem(QString::number(y), QString::number(y));
    QSignalSpy changed(&again, &TxCombo::changed);
    EXPECT_EQ(core::LoadComboState(config, QStringLiteral("namhocphi"), again, true, true), QStringLiteral("2025"));
    EXPECT_EQ(again.SelectedKey(), QStringLiteral("2025"));
    EXPECT_EQ(changed.count(), 1);

    // Items without keys are restored by their item number.
    TxCombo layouts;
    layouts.setObjectName(QStringLiteral("CboMau"));
    layouts.AddItem(u("Mẫu số 01-TT"), QString(), 1);
    layouts.AddItem(u("Mẫu số C30-BB"), QString(), 2);
    layouts.SelectByData(2);
    ASSERT_TRUE(core::SaveComboState(config, QStringLiteral("HP_udeThuHocPhi"), layouts, false).ok());
    // Moves the choice away, so that getting index 1 back proves the restore.
    layouts.setListIndex(0);
    // Without keys the item number is stored and returned as text: "2" leads back to the item
    // whose data is 2, at index 1.
    EXPECT_EQ(core::LoadComboState(config, QStringLiteral("HP_udeThuHocPhi"), layouts, false, false),
              QStringLiteral("2"));
    EXPECT_EQ(layouts.ListIndex(), 1);
}

TEST_P(TxComboStateTest, FillersPutTheirListOrReportTheFailedRead)
{
    testing_support::TestDatabase t(GetParam());
    ASSERT_TRUE(t.ok());
    // Collects the messages shown from here on, so the test can count them and read the last.
    core::MessageRecorder messages;
    TxCombo combo;
    combo.AddItem(QStringLiteral("old"), QStringLiteral("old"));
    // Without the receipt book table the box shows and the old items go.
    ASSERT_TRUE(t.db().exec(QStringLiteral("ALTER TABLE udeQuyenThu RENAME TO udeQuyenThuCu")).ok());
    EXPECT_FALSE(grid::FillComboQuyenThu(combo, t.db()));
    EXPECT_EQ(combo.ListCount(), 0);
    ASSERT_EQ(messages.shown().size(), 1);
    // Just the start is compared; the text inside the bracket is left open, as it may differ
    // between engines.
    EXPECT_TRUE(messages.lastText().startsWith(u("Không đọc được dữ liệu  (")));

    ASSERT_TRUE(t.db().exec(QStringLiteral("ALTER TABLE udeQuyenThuCu RENAME TO udeQuyenThu")).ok());
    ASSERT_TRUE(t.db().exec(QStringLiteral("DELETE FROM udeQuyenThu")).ok());
    // This single row must come out as three items: one ahead that is chosen, a bold heading at 1
    // and the book itself at level 8.
    ASSERT_TRUE(t.db().exec(QStringLiteral("INSERT INTO udeQuyenThu (ma, ten, nam) VALUES ('HP01', 'Sổ 1', 2025)")).ok());
    QSignalSpy changed(&combo, &TxCombo::changed);
    EXPECT_TRUE(grid::FillComboQuyenThu(combo, t.db()));
    EXPECT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.ListIndex(), 0);
    EXPECT_EQ(combo.Header(), u("<Mã |< Tên"));
    EXPECT_EQ(combo.ColumnWidth(1), 200);
    EXPECT_EQ(combo.RowHeight(), 22);
    EXPECT_TRUE(combo.ItemBold(1));
    EXPECT_EQ(combo.ItemLevel(2), 8);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(messages.shown().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TxComboStateTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

// The drop-down opened by a click on a narrow box: every item whole, and a heading only where there are captions.
TEST(TxCombo, DropDownShowsItsItemsWholeAndNoBareHeading)
{
    struct Case
    {
        const char *header;
        bool headingShown;
    };
    const Case cases[] = {{"", false}, {"<Mẫu|Số", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        TxCombo combo;
        // An empty header means setHeader is not called at all, so the combo has no captions to
        // show.
        if (*c.header)
            combo.setHeader(u(c.header));
        combo.AddItem(u("Mẫu số 01-TT"), QStringLiteral("Mau"), 1);
        combo.AddItem(u("Mẫu số C30-BB (PT) của đơn vị sự nghiệp\t3"), QStringLiteral("Mau"), 3);
        // 80 is far narrower than the second text, so the drop-down has to grow beyond the box.
        combo.resize(80, combo.sizeHint().height());
        combo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
        QTest::mouseClick(&combo, Qt::LeftButton);
        auto *view = qobject_cast<QTreeView *>(combo.view());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
        EXPECT_EQ(view->header()->isVisible(), c.headingShown);
        for (int r = 0; r < combo.count(); ++r) {
            const QModelIndex index = view->model()->index(r, 0);
            // At least the width the item asks for means no shortened text; a right edge inside
            // the viewport means nothing has to be scrolled sideways.
            const int needs = view->sizeHintForIndex(index).width();
            EXPECT_GE(view->visualRect(index).width(), needs) << index.data().toString().toStdString();
            EXPECT_LE(view->visualRect(index).right(), view->viewport()->width());
        }
        combo.hidePopup();
    }
}
