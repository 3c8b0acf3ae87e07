#pragma once

#include <functional>

#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QMenu;
class QTimer;
class QToolBar;
class QWidget;

namespace grid {
class Sheet;
}

namespace shell {
class udeMain;
}

// Input as a hand gives it to the assembled program of a benchmark (bench/programwindow.h): clicks on the ribbon,
// the tree, tools, check boxes, combo pop-ups, a grid's header and menu items, and the save dialog answered by
// typing a name. Each returns false when the widget it needs is not there; none calls a window's slot.
namespace benchbase::hand {

// Lets events run until done() holds or patienceMs have gone; whether it held.
bool waitUntil(const std::function<bool()> &done, int patienceMs);

void click(QWidget *widget);
// The ribbon's item of a command key, its page brought up by a click on its tab first.
bool clickRibbon(shell::udeMain &main, const QString &key);
// The tree's node ("ro1", "ko" + a major's code, …), its closed parents opened by click and the Right key.
bool clickNode(shell::udeMain &main, const QString &nodeKey);
// The tool bar's button whose action carries the object name or text given.
bool clickToolBar(QToolBar *bar, const QString &nameOrText);
// Clicks the box when its tick is not as wanted.
void setChecked(QCheckBox *box, bool checked);
// Opens the combo's pop-up by its arrow and clicks the row.
bool pickComboRow(QComboBox *combo, int row);
// The first row holding text in any column.
bool pickComboText(QComboBox *combo, const QString &text);
// A click on the column's header (1-based); the grid menu it opens, nullptr when none did.
QMenu *clickHeader(grid::Sheet &sheet, int col);
bool clickMenuItem(QMenu *menu, const QString &text);
// Ctrl+F4 on the main window's active child window, then waits until it has gone.
bool closeActiveWindow(shell::udeMain &main);

// Answers the next save dialog that shows: shown() when it is seen, the path typed into its name box, accepting()
// just before the Return that closes it. Stops looking after patienceMs; deleting the timer it returns stops it
// sooner.
QPointer<QTimer> whenSaveDialog(const QString &path, const std::function<void()> &shown,
                    const std::function<void()> &accepting, int patienceMs);

} // namespace benchbase::hand
