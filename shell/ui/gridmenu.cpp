/*
 * Keeps track of the grid the menu acts on and carries out the menu's commands on it. A header
 * click, wired by wireGridMenu(), passes the grid, column and window rights to the menu check;
 * GridMenuTarget holds such a click and answers null once the grid or its window is gone. The
 * commands work on the grid model alone and take rows and columns from 1. The last functions
 * derive the layout file name and the texts for printing.
 */
#include "shell/ui/gridmenu.h"

#include <algorithm>
#include <limits>

#include "core/apppaths.h"
#include "core/messages.h"
#include "grid/reportoptions.h"
#include "shell/ui/childwindow.h"

namespace shell {

void GridMenuTarget::remember(grid::Sheet *grid, int column, int rights, const QString &windowName,
                              ChildWindow *owner)
{
    m_grid = grid;
    m_owner = owner;
    // Tells a grid that never had an owner from one whose owner has closed, since m_owner is null
    // in both cases.
    m_hasOwner = owner != nullptr;
    m_column = column;
    m_rights = rights;
    m_windowName = windowName;
}

void GridMenuTarget::forget()
{
    remember(nullptr, 0, 0, QString(), nullptr);
}

grid::Sheet *GridMenuTarget::grid() const
{
    if (m_hasOwner && !m_owner)
        return nullptr;  // the window has closed
    return m_grid.data();
}

int GridMenuTarget::rights() const
{
    // Compare the result with -1 before testing bits, as -1 has all of them set.
    if (!grid())
        return -1;
    // Remembered bits 7 with present window rights 5 give 5: a right withdrawn since the click is
    // lost, and none is gained.
    return m_owner ? (m_rights & m_owner->formRights()) : m_rights;
}

bool GridMenuTarget::columnValid() const
{
    const grid::Sheet *sheet = grid();
    return sheet && m_column > 0 && m_column <= sheet->Columns();
}

ChildWindow *owningChildWindow(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<ChildWindow *>(w))
            return form;
    }
    return nullptr;
}

void wireGridMenu(ChildWindow &owner, grid::Sheet &sheet, const QString &formName)
{
    grid::Sheet *grid = &sheet;
    ChildWindow *form = &owner;
    // With the form as context the connection ends with the form, so the captured pointer is not
    // used after it. The rights are read at each click, not at wiring time.
    QObject::connect(grid, &grid::Sheet::HeaderClick, form, [form, grid, formName](int col) {
        shell::checkGridMenu(form->host(), grid, col, 0, form->formRights(), formName);
    });
}

void hideEmptyColumns(grid::SheetModel &grid)
{
    grid.setRedraw(false);
    const int rows = grid.Rows();
    for (int c = 1; c <= grid.Columns(); ++c) {
        // Stays false in a grid without visible data rows, which hides every column.
        bool hasText = false;
        for (int r = 1; r <= rows && !hasText; ++r) {
            if (grid.RowVisible(r) && !grid.IsTotalRow(r) && !grid.CellText(r, c).isEmpty())
                hasText = true;
        }
        grid.setColumnVisible(c, hasText);
    }
    grid.setRedraw(true);
}

void hideTickedRows(grid::SheetModel &grid)
{
    grid.setRedraw(false);
    for (int r = 1; r <= grid.Rows(); ++r) {
        // Hidden rows are skipped, or an unticked one would be shown again by this call.
        if (grid.RowVisible(r))
            grid.setRowVisible(r, !grid.RowChecked(r));
    }
    grid.setRedraw(true);
}

bool renumberRows(grid::SheetModel &grid)
{
    if (grid.AutoNumber())
        return false;
    if (!core::AskYesNo(QStringLiteral("Cập nhật lại STT tăng dần tại cột đầu tiên?")))
        return false;
    // The total row, when there is one, is the last row.
    const int last = grid.Summary() ? grid.Rows() - 1 : grid.Rows();
    // A row's detail lines (a receipt's items, folded under it) take no number of their own.
    int top = std::numeric_limits<int>::max();
    // Hidden rows count towards the lowest level too. With levels 1, 2, 2, 1 the top is 1, and the
    // visible rows get 1, nothing, nothing, 2.
    for (int r = 1; r <= last; ++r)
        top = std::min(top, grid.CellLevel(r, 1));
    int number = 0;
    for (int r = 1; r <= last; ++r) {
        if (grid.RowVisible(r) && grid.CellLevel(r, 1) == top)
            grid.setCellText(r, 1, QString::number(++number));
    }
    return true;
}

void sortByColumn(grid::SheetModel &grid, int column, int order)
{
    grid.setSortKeys(1, column, order, grid.ColumnSortType(column));
    grid.Sort();
}

void stepFontSize(grid::SheetModel &grid, int step)
{
    QFont font = grid.Font();
    const int size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    font.setPointSize(std::max(1, size + step));
    grid.setFont(font);
    // An empty grid changes its font only; the default row height stays.
    if (grid.Rows() == 0)
        return;
    grid.setRedraw(false);
    // A step of 1 takes a default height of 20 to 22. Each row is then set to it, replacing any
    // height of its own.
    const int height = std::max(1, grid.DefaultRowHeight() + 2 * step);
    grid.setDefaultRowHeight(height);
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowHeight(r, height);
    grid.setRedraw(true);
}

QString gridLayoutFile(const grid::SheetModel &grid, const QString &extension)
{
    return core::programFolder() + grid.LayoutName() + extension;
}

ListPrint listPrintOf(const grid::SheetModel &grid)
{
    ListPrint print;
    print.rptKey = grid.LayoutName();
    // Returns with the key alone: the layout file is not read and coSum stays false.
    if (grid.Tag() == QLatin1String("NOHEADER"))
        return print;
    // This grid's own file: the process-wide record holds whichever list was loaded last.
    const grid::ReportLayoutOptions own = grid::LoadLayoutFile(gridLayoutFile(grid, QStringLiteral(".brt")));
    print.texts.rptHeaderCenter = grid.Caption();
    print.texts.rptFieldHead = own.Rep_TruocBC;
    print.texts.rptFieldFoot = own.Rep_SauBC;
    print.coSum = grid.Summary();
    return print;
}

} // namespace shell
