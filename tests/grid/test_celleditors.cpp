/*
 * Checks the editors that are laid over a grid cell: a combo, a date box, a small button and a
 * long-text box, and the cache that narrows a combo's list while typing. The tests around a cell
 * build a Form, whose window is the parent of the grid and of the editors alike, so expected
 * places are the cell's rectangle mapped from the grid to the window. Text, key and number of cell
 * (2, 2) equal those of the combo's first entry. The long-text test runs the whole way from the
 * grid's request for an editor to the stored or dropped text.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "grid/ui/celleditors.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"

using grid::CellMatch;
using grid::Sheet;
using grid::TxCombo;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A window holding a grid of three rows (code, place, date) and the editors, as list windows hold them.
class Form
{
public:
    Form()
        : grid(new Sheet(&window))
        , combo(new TxCombo(&window))
        , date(new grid::DateBox(&window))
    {
        // The grid sits away from the window's corner, so a position left in grid coordinates
        // would not match one mapped to the window.
        window.resize(700, 400);
        grid->setGeometry(20, 30, 600, 300);
        grid->AddColumn(QStringLiteral("MA"), QStringLiteral("Mã"));
        grid->AddColumn(QStringLiteral("NOISINH"), u("Nơi sinh"));
        grid->AddColumn(QStringLiteral("NGAYSINH"), u("Ngày sinh"));
        for (int r = 1; r <= 3; ++r)
            grid->AddRow();
        // This cell carries the same text, key and number as the combo's entry 0, so each way of
        // matching has to find that entry.
        grid->setCellText(2, 2, u("Hà Nội"));
        grid->setCellKey(2, 2, QStringLiteral("01"));
        grid->setCellData(2, 2, 7);
        grid->setCellText(2, 3, QStringLiteral("14/03/2006"));
        combo->AddItem(u("Hà Nội"), QStringLiteral("01"), 7);
        combo->AddItem(u("Thành phố Hồ Chí Minh"), QStringLiteral("79"), 9);
        // Children not hidden beforehand would appear together with the window, and a later
        // isVisible() would prove nothing.
        combo->hide();
        date->hide();
        window.show();
    }

    // Declared first so that it exists before the grid and the editors take it as their parent. It
    // owns them: they are plain pointers here and go when the window goes.
    QWidget window;
    Sheet *grid;
    TxCombo *combo;
    grid::DateBox *date;
};

} // namespace

TEST(CellEditors, ComboOverTheCellChoosesTheCellsEntry)
{
    Form f;
    const QRect cell = f.grid->CellRect(2, 2);
    ASSERT_FALSE(cell.isEmpty());
    const QPoint expected = f.grid->mapTo(&f.window, cell.topLeft());

    const struct
    {
        CellMatch match;
        int wanted;
    } cases[] = {{CellMatch::Key, 0}, {CellMatch::Text, 0}, {CellMatch::ItemData, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.match));
        // Entry 1 is chosen first, so finding entry 0 afterwards shows that the call made the
        // choice. The spy comes after this line and counts only what the call emits: placing the
        // combo must not look like a choice by the user.
        f.combo->setListIndex(1);
        QSignalSpy changed(f.combo, &TxCombo::changed);
        grid::ShowCboInCell(*f.grid, 2, 2, *f.combo, c.match);
        EXPECT_EQ(f.combo->ListIndex(), c.wanted);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(f.combo->geometry(), QRect(expected, cell.size()));
        EXPECT_TRUE(f.combo->isVisible());
        f.combo->hidePopup();
    }

    // A cell whose key is not listed leaves nothing chosen.
    grid::ShowCboInCell(*f.grid, 1, 2, *f.combo);
    // Cell (1, 2) was never given a key. The combo still had entry 0 from the last round, so -1
    // shows that the old choice is dropped rather than kept.
    EXPECT_EQ(f.combo->ListIndex(), -1);
    f.combo->hidePopup();

    // Offsets in twips move the combo by whole pixels.
    grid::ShowCboInCell(*f.grid, 2, 2, *f.combo, CellMatch::Key, int(f.grid->twipsPerPixelX() * 3), 0, false);
    EXPECT_EQ(f.combo->geometry().topLeft(), expected + QPoint(3, 0));
    f.combo->hidePopup();
    // With the last argument true the offsets are pixels already: 5 moves the combo down 5 pixels.
    // With false, as above, they are twips and are divided by the twips of one pixel.
    grid::ShowCboInCell(*f.grid, 2, 2, *f.combo, CellMatch::Key, 0, 5, true);
    EXPECT_EQ(f.combo->geometry().topLeft(), expected + QPoint(0, 5));
    f.combo->hidePopup();
}

TEST(CellEditors, TickBoxColumnShiftsTheCombo)
{
    Form f;
    f.grid->setRowCheckBoxes(true);
    f.grid->setRowHasCheckBox(2, true);
    const QRect cell = f.grid->CellRect(2, 1);
    ASSERT_FALSE(cell.isEmpty());
    const QPoint at = f.grid->mapTo(&f.window, cell.topLeft());
    grid::ShowCboInCell(*f.grid, 2, 1, *f.combo);
    // The left edge moves 14 pixels and the width shrinks by the same 14, which keeps the right
    // edge on the cell's and the tick box uncovered.
    EXPECT_EQ(f.combo->geometry(), QRect(at + QPoint(14, 0), QSize(cell.width() - 14, cell.height())));
    f.combo->hidePopup();
    // A row without a tick box keeps the whole cell.
    f.grid->setRowHasCheckBox(3, false);
    const QRect plain = f.grid->CellRect(3, 1);
    grid::ShowCboInCell(*f.grid, 3, 1, *f.combo);
    EXPECT_EQ(f.combo->geometry().width(), plain.width());
    f.combo->hidePopup();
}

TEST(CellEditors, CalendarOverTheCellTakesItsDate)
{
    Form f;
    grid::ShowLichInCell(*f.grid, 2, 3, *f.date);
    // The cell's text is read day first: "14/03/2006" is 14 March.
    EXPECT_EQ(f.date->date(), QDate(2006, 3, 14));
    EXPECT_TRUE(f.date->isVisible());
    EXPECT_TRUE(f.date->isCalendarOpen());
    const QRect cell = f.grid->CellRect(2, 3);
    EXPECT_EQ(f.date->geometry(), QRect(f.grid->mapTo(&f.window, cell.topLeft()), cell.size()));
    f.date->closeCalendar();
    // An empty cell gives an empty box.
    grid::ShowLichInCell(*f.grid, 1, 3, *f.date);
    // The box still held 14 March 2006 from the call before, so a null date shows that an empty
    // cell clears it.
    EXPECT_TRUE(f.date->date().isNull());
    f.date->closeCalendar();
}

TEST(CellEditors, PutComboInCellWritesTextKeyAndData)
{
    Form f;
    f.combo->setListIndex(1);
    // PutComboInCell is given no row or column; it writes to the grid's current cell, so both must
    // be set before the call.
    f.grid->setRow(3);
    f.grid->setCol(2);
    ASSERT_EQ(f.grid->Row(), 3);
    grid::PutComboInCell(*f.grid, *f.combo);
    EXPECT_EQ(f.grid->CellText(3, 2), u("Thành phố Hồ Chí Minh"));
    EXPECT_EQ(f.grid->CellKey(3, 2), QStringLiteral("79"));
    EXPECT_EQ(f.grid->CellData(3, 2), 9);
}

TEST(CellEditors, ShowControlAtTheCellsRight)
{
    Form f;
    QToolButton button(&f.window);
    button.resize(16, 16);
    grid::ShowCtlAtCellRight(*f.grid, 2, 2, button);
    const QRect cell = f.grid->CellRect(2, 2);
    const QPoint topRight = f.grid->mapTo(&f.window, cell.topRight());
    // QRect::right() is the last pixel inside, x + width - 1. The button's right edge lies one
    // pixel inside the cell's, so a button 16 wide starts at topRight.x() - 16.
    EXPECT_EQ(button.geometry().right(), topRight.x() - 1);
    EXPECT_EQ(button.geometry().top(), topRight.y() + 1);
    EXPECT_TRUE(button.isVisible());
}

TEST(CellEditors, TypingNarrowsACachedList)
{
    TxCombo combo;
    combo.setEditable(true);
    combo.AddItem(u("Hà Nội"), QStringLiteral("01"), 1);
    combo.AddItem(u("Hà Giang"), QStringLiteral("02"), 2);
    combo.AddItem(u("Thành phố Hồ Chí Minh"), QStringLiteral("79"), 79);
    grid::ComboItemCache cache;
    // The whole list has to be cached before the first filter, since filtering takes entries out
    // of the combo itself and the cache is what brings them back.
    cache.CacheComboItems(combo);
    cache.FilterComboItems(combo, u("hà "));
    // The trailing space counts: "Thành" contains "hà" too, but not followed by a space, so only
    // the two names starting with "Hà " stay. Case is ignored.
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.ItemData(1), 2);
    EXPECT_EQ(combo.currentText(), u("hà "));
    combo.hidePopup();
    // The match may lie anywhere in the entry: "GIANG" finds "Hà Giang".
    cache.FilterComboItems(combo, u("GIANG"));
    EXPECT_EQ(combo.ListCount(), 1);
    combo.hidePopup();
    // A text that is one of the items leaves the list as it is.
    cache.FilterComboItems(combo, u("THÀNH PHỐ HỒ CHÍ MINH"));
    EXPECT_EQ(combo.ListCount(), 1);
    cache.FilterComboItems(combo, QString());
    EXPECT_EQ(combo.ListCount(), 3);
    combo.hidePopup();
}

TEST(CellEditors, LongTextBoxEditsTheCellAsTheUserWould)
{
    Form f;
    f.grid->AddColumn(QStringLiteral("GHICHU"), u("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1, 120, true, QString(),
                      grid::SortText, grid::EditLongText, 30);
    f.grid->setCellText(2, 4, u("cũ"));
    // Filling the cell may have marked the row; clearing the mark makes the later RowChanged(2)
    // the work of the edit alone.
    f.grid->setRowChanged(2, false);
    auto *box = new grid::LongTextBox(&f.window);
    // The grid only announces that it wants an editor; opening one is up to whoever listens. With
    // the box as context object the connection ends when the box is destroyed, so the lambda
    // cannot use a dead pointer.
    QObject::connect(f.grid, &Sheet::EditorRequest, box, [&f, box](int row, int col, int, int) { box->open(*f.grid, row, col); });
    QSignalSpy edits(f.grid, &Sheet::AfterEdit);
    QCoreApplication::processEvents();

    // The grid hands a long-text cell to the window's editor; the box opens over it with its text.
    f.grid->EditCell(2, 4);
    ASSERT_TRUE(box->isOpen());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->toPlainText(), u("cũ"));
    EXPECT_EQ(box->geometry().topLeft(), f.grid->mapTo(&f.window, f.grid->CellRect(2, 4).topLeft()));
    EXPECT_GT(box->height(), f.grid->CellRect(2, 4).height());

    // Enter breaks the line; Ctrl+Enter stores the text as an edit: cut to the column's length, row marked.
    box->setPlainText(u("Dòng một"));
    // setPlainText leaves the cursor at the start; without this move the break and the typed text
    // would land in front of "Dòng một".
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("Dong hai rat dai, dai hon cot"));
    EXPECT_TRUE(box->isOpen());
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(box->isVisible());
    // The column takes 30 characters: "Dòng một" is 8, the line break 1, which leaves 21 for "Dong
    // hai rat dai, dai". The rest of the typed line is cut.
    EXPECT_EQ(f.grid->CellText(2, 4), u("Dòng một\nDong hai rat dai, dai"));
    EXPECT_TRUE(f.grid->RowChanged(2));
    EXPECT_EQ(edits.count(), 1);

    // Escape leaves the cell as it was.
    f.grid->EditCell(3, 4);
    ASSERT_TRUE(box->isOpen());
    QTest::keyClicks(box, QStringLiteral("bo"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(f.grid->CellText(3, 4), QString());
    // Still the one edit from before: a cancelled box raises no AfterEdit.
    EXPECT_EQ(edits.count(), 1);

    // Leaving the box stores what was typed.
    f.grid->EditCell(3, 4);
    box->insertPlainText(u("mới"));
    // commit() is called directly instead of moving the focus; it returns true because a box was
    // open and its text was stored.
    ASSERT_TRUE(box->commit());
    EXPECT_EQ(f.grid->CellText(3, 4), u("mới"));
    EXPECT_FALSE(box->commit()); // nothing open any more
}
