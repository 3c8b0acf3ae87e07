#pragma once

#include <QFont>
#include <QPointer>
#include <QStyledItemDelegate>

class QModelRoleData;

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
    // A cell of one line of text, no box, icon or sub-text, neither selected nor focused, drawn as the style would
    // draw it with a single text layout; false, having drawn nothing, when the cell is not such a cell.
    bool paintPlain(
        QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect, const QModelRoleData *roles) const;
    // The style's text margin when the style draws the widget's cells as Qt's common style does, otherwise -1;
    // kept for the style and widget of the last cell.
    int plainTextMargin(const QStyle *style, const QWidget *widget) const;
    // The model's font for a cell completed from the view's font, kept for the next cell of the same fonts.
    const QFont &resolvedFont(const QVariant &cellFont, const QFont &viewFont) const;

    // The fold button of a row with details, over its first cell.
    void paintFold(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    int indent(const QModelIndex &index) const;
    QRect foldRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    bool isCellCheck(const QModelIndex &index) const;

    Sheet *m_sheet;
    mutable QPointer<const QStyle> m_style;
    mutable QPointer<const QWidget> m_styleWidget;
    mutable int m_styleMargin = -1;
    mutable QFont m_cellFont;
    mutable QFont m_viewFont;
    mutable QFont m_resolvedFont;
    mutable bool m_fontKept = false;
};

} // namespace grid
