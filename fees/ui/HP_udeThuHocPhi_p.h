#pragma once

#include <QList>
#include <QString>

class QGridLayout;
class QWidget;

namespace fees {

// The receipt window's cells that move as its width changes: a caption and its boxes kept together.
QWidget *labelledCell(QWidget *parent, const QString &caption, const QList<QWidget *> &boxes);
// The cells in rows of columns, in order; fill: the columns share the room left, else it stays empty after them.
void placeCells(QGridLayout &grid, const QList<QWidget *> &cells, int columns, bool fill);
// How many columns of the cells fit in width (at least 1): each column as wide as its widest cell needs.
int columnsThatFit(const QGridLayout &grid, const QList<QWidget *> &cells, int width);
// The captions of the labelled cells given one width, so that their boxes line up in a column.
void alignCaptions(const QList<QWidget *> &cells);

} // namespace fees
