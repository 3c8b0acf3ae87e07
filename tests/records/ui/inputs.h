#pragma once

// Input events for the records windows' tests: what a hand does with the mouse and the keyboard.

#include <QTableView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "grid/ui/sheet.h"
#include "shell/ui/childwindow.h"

namespace records_input {

// Waits, a bounded while, for a condition that events bring about.
template<typename Condition>
inline bool waitFor(Condition condition, int ms = 3000)
{
    return QTest::qWaitFor(condition, ms);
}

// The button of a tool of the window's own tool bar.
inline QToolButton *toolButton(shell::ChildWindow &window, const QString &command)
{
    for (QAction *a : window.toolBar()->actions()) {
        if (a->objectName() == command)
            return qobject_cast<QToolButton *>(window.toolBar()->widgetForAction(a));
    }
    return nullptr;
}

inline bool clickTool(shell::ChildWindow &window, const QString &command)
{
    QToolButton *button = toolButton(window, command);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

inline QPoint cellPoint(grid::Sheet &sheet, int row, int col)
{
    return sheet.view()->viewport()->mapFrom(&sheet, sheet.CellRect(row, col).center());
}

inline void clickCell(grid::Sheet &sheet, int row, int col)
{
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, cellPoint(sheet, row, col));
}

// Ticks or unticks a row by a click on the check box at the left of its first cell.
inline void clickRowTick(grid::Sheet &sheet, int row)
{
    const QRect cell = sheet.CellRect(row, 1);
    const QPoint at = sheet.view()->viewport()->mapFrom(&sheet, QPoint(cell.left() + 10, cell.center().y()));
    QTest::mouseClick(sheet.view()->viewport(), Qt::LeftButton, {}, at);
}

// Where the keyboard goes: the open pop-up, else the focused widget.
inline QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

inline void typeKeys(const QString &text)
{
    for (const QChar ch : text) {
        QWidget *target = keyTarget();
        if (!target)
            return;
        if (ch.unicode() < 128)
            QTest::keyClick(target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), {});
    }
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    if (QWidget *target = keyTarget())
        QTest::keyClick(target, key, modifiers);
}

// Types into a cell as a user does: a click on it, the text, Return. A click on the current cell opens its
// editor once the double-click time has passed; the keys wait for it as a hand does.
inline void typeIntoCell(grid::Sheet &sheet, int row, int col, const QString &text)
{
    const bool current = sheet.Row() == row && sheet.Col() == col;
    clickCell(sheet, row, col);
    if (current) {
        QWidget *viewport = sheet.view()->viewport();
        // The editor in the cell, or the pop-up it opens (the date cell's calendar).
        EXPECT_TRUE(waitFor(
            [viewport] {
                QWidget *focus = QApplication::focusWidget();
                return focus && (viewport->isAncestorOf(focus) || focus->window() != viewport->window());
            },
            30000))
            << "no editor opened in the cell";
    }
    typeKeys(text);
    pressKey(Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace records_input
