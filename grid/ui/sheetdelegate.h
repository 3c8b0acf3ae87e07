#pragma once

#include <QStyledItemDelegate>

namespace grid {

class Sheet;

// Draws and edits the Sheet's cells: level indent and fold button in column 1, centred check boxes, a
// cell's sub-text under its text; text, number and date cells get a line editor whose commit goes through
// Sheet::commitEdit.
class SheetDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetDelegate)

public:
    SheetDelegate(Sheet *sheet, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The cell's size with the level indent of column 1, which the drawing shifts the content by.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    static constexpr int FoldButtonSize = 11;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    int indent(const QModelIndex &index) const;
    QRect foldRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    bool isCellCheck(const QModelIndex &index) const;

    Sheet *m_sheet;
};

} // namespace grid
