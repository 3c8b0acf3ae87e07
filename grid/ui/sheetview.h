#pragma once

#include <QSortFilterProxyModel>
#include <QTableView>

namespace grid {

class Sheet;
class SheetModel;

// The rows of a SheetModel that the view shows (RowShown): hidden rows and rows under a folded group drop out.
class SheetProxy final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetProxy)

public:
    explicit SheetProxy(SheetModel *model, QObject *parent = nullptr);
    void refilter();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    SheetModel *m_model;
};

// The table view inside a Sheet: routes edits, keys and mouse releases to the Sheet's events.
class SheetView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetView)

public:
    SheetView(Sheet *sheet, QWidget *parent);
    // Opens the in-cell editor of an edit the Sheet has already allowed.
    void openEditor(const QModelIndex &index);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    Sheet *m_sheet;
};

// The system's number of a key (13 Enter, 27 Escape, 65 "A"...), 0 for keys it has no number for.
int systemKeyCode(int qtKey);
// 1 Shift, 2 Ctrl, 4 Alt.
int systemShift(Qt::KeyboardModifiers modifiers);

} // namespace grid
