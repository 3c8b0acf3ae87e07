#pragma once

#include <QHeaderView>

namespace grid {

class SheetModel;

// The column header of a Sheet: HeaderRows rows of equal height in HeaderHeight pixels, merged areas drawn
// as one cell, upright text for ColumnAlign 6 (or VertMode 1), HeaderBackColor behind.
class SheetHeader final : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetHeader)

public:
    SheetHeader(SheetModel *model, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int viewX(int column) const; // left of a column in viewport pixels
    SheetModel *m_model;
};

} // namespace grid
