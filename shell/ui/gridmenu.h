#pragma once

#include <QPointer>
#include <QString>

#include "grid/ui/sheet.h"
#include "reportlib/clsReport.h"
#include "shell/ui/childwindow.h"

namespace shell {

// What the grid menu acts on: the grid whose header was clicked last, the clicked column and the window that
// owns the grid. Set by one header click and kept until the next; once the grid or its window has closed there
// is nothing to act on.
class GridMenuTarget
{
public:
    // owner may be null (a grid outside the child windows); rights then come from the caller alone.
    void remember(grid::Sheet *grid, int column, int rights, const QString &windowName, ChildWindow *owner);
    void forget();

    // nullptr when no header was clicked, or the grid or its window has closed.
    grid::Sheet *grid() const;
    ChildWindow *owner() const { return m_owner.data(); }
    int column() const { return m_column; }
    const QString &windowName() const { return m_windowName; }
    // The rights word the commands are checked against: the bits the window handed in, narrowed to the owning
    // window's own rights as they stand now; -1 when there is no grid.
    int rights() const;
    // The current column lies within the grid (1 .. Columns).
    bool columnValid() const;

private:
    QPointer<grid::Sheet> m_grid;
    QPointer<ChildWindow> m_owner;
    bool m_hasOwner = false;
    int m_column = 0;
    int m_rights = 0;
    QString m_windowName;
};

// The child window that holds the widget, or nullptr.
ChildWindow *owningChildWindow(QWidget *widget);

// A header click on the sheet opens the grid menu for it with the window's rights (CheckGridMenu).
void wireGridMenu(ChildWindow &owner, grid::Sheet &sheet, const QString &formName = {});

// ---- The grid commands that change the grid in place.

// "g_an": a column stays visible when a visible data row (not the total row) has text in it, else it is hidden;
// a hidden column with text is shown again.
void hideEmptyColumns(grid::SheetModel &grid);
// "g_dong": every visible ticked row is hidden; hidden rows stay hidden.
void hideTickedRows(grid::SheetModel &grid);
// Unless the grid numbers itself (AutoNumber), asks "Cập nhật lại STT tăng dần tại cột đầu tiên?" and on Yes
// writes 1, 2, 3... into column 1 of the visible top-level rows (the lowest level of column 1: detail lines under
// a row keep their cell), total row excepted. Returns whether it wrote.
bool renumberRows(grid::SheetModel &grid);
// "g_az" / "g_za": sort key 1 becomes the column (grid::Ascending or grid::Descending, the column's sort type);
// the grid is sorted. No renumbering here.
void sortByColumn(grid::SheetModel &grid, int column, int order);
// "g_aup" / "g_adown": the font grows or shrinks by one point (never below 1) and, when the grid has rows,
// every row takes the default row height changed by 2 pixels (never below 1).
void stepFontSize(grid::SheetModel &grid, int step);

// "<program folder><LayoutName><extension>" (extension with its dot).
QString gridLayoutFile(const grid::SheetModel &grid, const QString &extension);

// What printing a grid hands to ShowReport: the layout key, the texts and the total-row flag. The texts above
// and below the table come from the grid's own layout options file, never from another list's; a grid tagged
// "NOHEADER" prints without caption and without those texts.
struct ListPrint
{
    QString rptKey;
    report::TemplateReportTexts texts;
    bool coSum = false;
};
ListPrint listPrintOf(const grid::SheetModel &grid);

} // namespace shell
