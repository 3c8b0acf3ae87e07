// The receipt window's arrangement for its width: the filter strip wraps its boxes, and the entry panel puts its
// notes and options below the items when they do not fit beside them.

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/HP_udeThuHocPhi_p.h"

namespace fees {

namespace {

// Rearranges two grids of the receipt window when its width changes. resizeEvent hands the new
// width to arrangeForWidth, which asks columnsThatFit how many columns the filter strip can hold
// and lets placeCells lay them out, then decides whether the right part of the entry panel stays
// beside the other two or moves under them. Both steps compare with the arrangement in force, so a
// resize that changes nothing moves no widget.
const char kCaption[] = "cellCaption";

int neededWidth(const QWidget *cell)
{
    return std::max(cell->minimumSizeHint().width(), cell->minimumWidth());
}

// The width the cells need in n columns, each as wide as its widest cell, with the grid's spacing and margins.
int cellsWidth(const QGridLayout &grid, const QList<QWidget *> &cells, int n)
{
    const QMargins margins = grid.contentsMargins();
    // A negative spacing counts as zero, so it cannot make the columns look narrower than they
    // are.
    int needed = margins.left() + margins.right() + std::max(0, grid.horizontalSpacing()) * (n - 1);
    // Cells 100, 80, 120 and 60 wide in two columns need 120 for the first and 80 for the second;
    // with spacing 6 and no margins that is 206.
    for (int c = 0; c < n; ++c) {
        int widest = 0;
        for (int i = c; i < int(cells.size()); i += n)
            widest = std::max(widest, neededWidth(cells.at(i)));
        needed += widest;
    }
    return needed;
}

} // namespace

QWidget *labelledCell(QWidget *parent, const QString &caption, const QList<QWidget *> &boxes)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, cell);
    label->setObjectName(QString::fromLatin1(kCaption));
    row->addWidget(label);
    for (QWidget *box : boxes) {
        // The boxes become children of the cell, so they move and are destroyed with it.
        box->setParent(cell);
        row->addWidget(box, box == boxes.first() ? 1 : 0);
    }
    return cell;
}

void placeCells(QGridLayout &grid, const QList<QWidget *> &cells, int columns, bool fill)
{
    columns = std::max(1, columns);
    for (QWidget *cell : cells)
        grid.removeWidget(cell);
    // The range includes the index one past the last cell, because with all cells in one row the
    // unfilled case stretches that empty column.
    for (int c = 0; c <= int(cells.size()); ++c)
        grid.setColumnStretch(c, 0);
    // With three columns, the cell at index 4 lands in row 1, column 1.
    for (int i = 0; i < int(cells.size()); ++i)
        grid.addWidget(cells.at(i), i / columns, i % columns);
    if (fill) {
        for (int c = 0; c < columns; ++c)
            grid.setColumnStretch(c, 1);
    } else {
        grid.setColumnStretch(columns, 1);
    }
    // arrangeForWidth reads this to skip needless work; before the first placement it reads as 0,
    // which columnsThatFit never returns.
    grid.setProperty("columns", columns);
}

int columnsThatFit(const QGridLayout &grid, const QList<QWidget *> &cells, int width)
{
    for (int n = int(cells.size()); n > 1; --n) {
        if (cellsWidth(grid, cells, n) <= width)
            return n;
    }
    return 1;
}

void alignCaptions(const QList<QWidget *> &cells)
{
    int widest = 0;
    for (QWidget *cell : cells)
        if (auto *caption = cell->findChild<QLabel *>(QString::fromLatin1(kCaption), Qt::FindDirectChildrenOnly))
            widest = std::max(widest, caption->sizeHint().width());
    for (QWidget *cell : cells)
        if (auto *caption = cell->findChild<QLabel *>(QString::fromLatin1(kCaption), Qt::FindDirectChildrenOnly))
            caption->setMinimumWidth(widest);
}

void HP_udeThuHocPhi::resizeEvent(QResizeEvent *event)
{
    ChildWindow::resizeEvent(event);
    arrangeForWidth(event->size().width());
}

void HP_udeThuHocPhi::arrangeForWidth(int width)
{
    if (!m_stripGrid || !m_panelGrid)
        return;
    // The room inside the window's own margins and the frames of the strip and the panel.
    const QMargins outer = layout() ? layout()->contentsMargins() : QMargins();
    const int room = width - outer.left() - outer.right() - 2 * m_panel->frameWidth();
    const int stripColumns = columnsThatFit(*m_stripGrid, m_stripCells, room);
    if (m_stripGrid->property("columns").toInt() != stripColumns)
        placeCells(*m_stripGrid, m_stripCells, stripColumns, false);

    const QMargins panel = m_panelGrid->contentsMargins();
    const int spacing = std::max(0, m_panelGrid->horizontalSpacing());
    // The right part is measured as one column even while it lies below in two, so the decision
    // depends on the width and not on the present arrangement.
    const int besideNeeds = panel.left() + panel.right() + 2 * spacing + neededWidth(m_leftPart)
        + neededWidth(m_middlePart) + cellsWidth(*m_rightGrid, m_rightCells, 1);
    const bool below = besideNeeds > room;
    if (below == m_notesBelow)
        return;
    m_notesBelow = below;
    m_panelGrid->removeWidget(m_rightPart);
    if (below)
        m_panelGrid->addWidget(m_rightPart, 1, 0, 1, 2);
    else
        m_panelGrid->addWidget(m_rightPart, 0, 2);
    placeCells(*m_rightGrid, m_rightCells, below ? 2 : 1, true);
}

} // namespace fees
