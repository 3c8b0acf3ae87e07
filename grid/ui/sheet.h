#pragma once

#include <utility>

#include <QRect>
#include <QWidget>

#include "grid/sheetmodel.h"

class QItemSelection;
class QLabel;
class QModelIndex;
class QTableView;

namespace grid {

class SheetDelegate;
class SheetHeader;
class SheetProxy;
class SheetView;

// The grid control of every list window: a caption band over a table view of a SheetModel. The model's
// member API (Rows, CellText, RowKey, Summary, SortKeys...) is available on the Sheet under the same names;
// the Sheet adds the members that belong to the screen (current cell, editing, cell rectangles, clipboard)
// and raises the grid's events as signals.
//
// Editing: a user's edit goes BeforeEdit (cancellable) -> the in-cell editor by ColumnType (text, number,
// check box; dates inline unless a window takes EditorRequest; list and long-text columns always raise
// EditorRequest instead) -> ValidateText (may change the text or cancel) -> SheetModel::UserEdit (a
// refused duplicate raises DuplicateValue) -> AfterEditText -> AfterEdit. Writes by code raise none of these.
class Sheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Sheet)

public:
    explicit Sheet(QWidget *parent = nullptr);
    ~Sheet() override;

    SheetModel &model() { return *m_model; }
    const SheetModel &model() const { return *m_model; }
    QTableView *view() const;
    // The column's width on screen: its width plus, for the first column, the room of the row box and fold button.
    int shownColumnWidth(int col) const;

    // ---- The model's member API, forwarded as it stands.
#define TAMIVO_SHEET_FORWARD(Name)                                                                                     \
    template <typename... A> decltype(auto) Name(A &&...a)                                                             \
    {                                                                                                                  \
        return m_model->Name(std::forward<A>(a)...);                                                                   \
    }                                                                                                                  \
    template <typename... A> decltype(auto) Name(A &&...a) const                                                       \
    {                                                                                                                  \
        return std::as_const(*m_model).Name(std::forward<A>(a)...);                                                    \
    }

    TAMIVO_SHEET_FORWARD(Rows)
    TAMIVO_SHEET_FORWARD(Columns)
    TAMIVO_SHEET_FORWARD(Clear)
    TAMIVO_SHEET_FORWARD(AddRow)
    TAMIVO_SHEET_FORWARD(RemoveRow)
    TAMIVO_SHEET_FORWARD(AddColumn)
    TAMIVO_SHEET_FORWARD(RemoveColumn)
    TAMIVO_SHEET_FORWARD(ColumnIndex)
    TAMIVO_SHEET_FORWARD(FindRow)

    TAMIVO_SHEET_FORWARD(ColumnKey)
    TAMIVO_SHEET_FORWARD(setColumnKey)
    TAMIVO_SHEET_FORWARD(ColumnHeader)
    TAMIVO_SHEET_FORWARD(setColumnHeader)
    TAMIVO_SHEET_FORWARD(ColumnVisible)
    TAMIVO_SHEET_FORWARD(setColumnVisible)
    TAMIVO_SHEET_FORWARD(ColumnWidth)
    TAMIVO_SHEET_FORWARD(setColumnWidth)
    TAMIVO_SHEET_FORWARD(ColumnFormat)
    TAMIVO_SHEET_FORWARD(setColumnFormat)
    TAMIVO_SHEET_FORWARD(ColumnKind)
    TAMIVO_SHEET_FORWARD(setColumnKind)
    TAMIVO_SHEET_FORWARD(ColumnTag)
    TAMIVO_SHEET_FORWARD(setColumnTag)
    TAMIVO_SHEET_FORWARD(ColumnSortType)
    TAMIVO_SHEET_FORWARD(setColumnSortType)
    TAMIVO_SHEET_FORWARD(ColumnType)
    TAMIVO_SHEET_FORWARD(setColumnType)
    TAMIVO_SHEET_FORWARD(ColumnValueAlign)
    TAMIVO_SHEET_FORWARD(setColumnValueAlign)
    TAMIVO_SHEET_FORWARD(ColumnAlign)
    TAMIVO_SHEET_FORWARD(setColumnAlign)
    TAMIVO_SHEET_FORWARD(ColumnBackColor)
    TAMIVO_SHEET_FORWARD(setColumnBackColor)
    TAMIVO_SHEET_FORWARD(ColumnForeColor)
    TAMIVO_SHEET_FORWARD(setColumnForeColor)
    TAMIVO_SHEET_FORWARD(ColumnFont)
    TAMIVO_SHEET_FORWARD(setColumnFont)
    TAMIVO_SHEET_FORWARD(ColumnField)
    TAMIVO_SHEET_FORWARD(setColumnField)
    TAMIVO_SHEET_FORWARD(ColumnUnique)
    TAMIVO_SHEET_FORWARD(setColumnUnique)
    TAMIVO_SHEET_FORWARD(ColumnMaxLength)
    TAMIVO_SHEET_FORWARD(setColumnMaxLength)
    TAMIVO_SHEET_FORWARD(ColumnPosition)
    TAMIVO_SHEET_FORWARD(setColumnPosition)
    TAMIVO_SHEET_FORWARD(ColumnAtPosition)
    TAMIVO_SHEET_FORWARD(ColumnFormula)
    TAMIVO_SHEET_FORWARD(setColumnFormula)
    TAMIVO_SHEET_FORWARD(ColumnFormulaError)
    TAMIVO_SHEET_FORWARD(RecalcRow)

    TAMIVO_SHEET_FORWARD(CellText)
    TAMIVO_SHEET_FORWARD(CellTextLength)
    TAMIVO_SHEET_FORWARD(setCellText)
    TAMIVO_SHEET_FORWARD(CellValue)
    TAMIVO_SHEET_FORWARD(setCellValue)
    TAMIVO_SHEET_FORWARD(CellKey)
    TAMIVO_SHEET_FORWARD(setCellKey)
    TAMIVO_SHEET_FORWARD(CellData)
    TAMIVO_SHEET_FORWARD(setCellData)
    TAMIVO_SHEET_FORWARD(CellCaption)
    TAMIVO_SHEET_FORWARD(setCellCaption)
    TAMIVO_SHEET_FORWARD(CellFont)
    TAMIVO_SHEET_FORWARD(setCellFont)
    TAMIVO_SHEET_FORWARD(CellBackColor)
    TAMIVO_SHEET_FORWARD(setCellBackColor)
    TAMIVO_SHEET_FORWARD(CellForeColor)
    TAMIVO_SHEET_FORWARD(setCellForeColor)
    TAMIVO_SHEET_FORWARD(CellLevel)
    TAMIVO_SHEET_FORWARD(setCellLevel)
    TAMIVO_SHEET_FORWARD(CellFormattedText)
    TAMIVO_SHEET_FORWARD(CellSubText)
    TAMIVO_SHEET_FORWARD(setCellSubText)
    TAMIVO_SHEET_FORWARD(CellExtraIcon)
    TAMIVO_SHEET_FORWARD(setCellExtraIcon)
    TAMIVO_SHEET_FORWARD(CellExtraText)
    TAMIVO_SHEET_FORWARD(setCellExtraText)
    TAMIVO_SHEET_FORWARD(CellSelected)
    TAMIVO_SHEET_FORWARD(setCellSelected)
    TAMIVO_SHEET_FORWARD(CellAlignment)
    TAMIVO_SHEET_FORWARD(setCellAlignment)
    TAMIVO_SHEET_FORWARD(SetHeaderCell)
    TAMIVO_SHEET_FORWARD(CellEditable)

    TAMIVO_SHEET_FORWARD(RowVisible)
    TAMIVO_SHEET_FORWARD(setRowVisible)
    TAMIVO_SHEET_FORWARD(RowChecked)
    TAMIVO_SHEET_FORWARD(setRowChecked)
    TAMIVO_SHEET_FORWARD(RowKey)
    TAMIVO_SHEET_FORWARD(setRowKey)
    TAMIVO_SHEET_FORWARD(RowData)
    TAMIVO_SHEET_FORWARD(setRowData)
    TAMIVO_SHEET_FORWARD(RowChanged)
    TAMIVO_SHEET_FORWARD(setRowChanged)
    TAMIVO_SHEET_FORWARD(RowBackColor)
    TAMIVO_SHEET_FORWARD(setRowBackColor)
    TAMIVO_SHEET_FORWARD(RowForeColor)
    TAMIVO_SHEET_FORWARD(setRowForeColor)
    TAMIVO_SHEET_FORWARD(RowFont)
    TAMIVO_SHEET_FORWARD(setRowFont)
    TAMIVO_SHEET_FORWARD(RowHeight)
    TAMIVO_SHEET_FORWARD(setRowHeight)
    TAMIVO_SHEET_FORWARD(RowHasCheckBox)
    TAMIVO_SHEET_FORWARD(setRowHasCheckBox)
    TAMIVO_SHEET_FORWARD(RowFolded)
    TAMIVO_SHEET_FORWARD(setRowFolded)
    TAMIVO_SHEET_FORWARD(RowHasDetails)
    TAMIVO_SHEET_FORWARD(RowShown)
    TAMIVO_SHEET_FORWARD(IsTotalRow)

    TAMIVO_SHEET_FORWARD(DefaultRowHeight)
    TAMIVO_SHEET_FORWARD(setDefaultRowHeight)
    TAMIVO_SHEET_FORWARD(Summary)
    TAMIVO_SHEET_FORWARD(setSummary)
    TAMIVO_SHEET_FORWARD(AutoNumber)
    TAMIVO_SHEET_FORWARD(setAutoNumber)
    TAMIVO_SHEET_FORWARD(RowCheckBoxes)
    TAMIVO_SHEET_FORWARD(setRowCheckBoxes)
    TAMIVO_SHEET_FORWARD(FindColumn)
    TAMIVO_SHEET_FORWARD(setFindColumn)
    TAMIVO_SHEET_FORWARD(Caption)
    TAMIVO_SHEET_FORWARD(setCaption)
    TAMIVO_SHEET_FORWARD(CaptionText)
    TAMIVO_SHEET_FORWARD(setCaptionText)
    TAMIVO_SHEET_FORWARD(CaptionHeight)
    TAMIVO_SHEET_FORWARD(setCaptionHeight)
    TAMIVO_SHEET_FORWARD(ReportTitle)
    TAMIVO_SHEET_FORWARD(setReportTitle)
    TAMIVO_SHEET_FORWARD(LayoutName)
    TAMIVO_SHEET_FORWARD(setLayoutName)
    TAMIVO_SHEET_FORWARD(Tag)
    TAMIVO_SHEET_FORWARD(setTag)
    TAMIVO_SHEET_FORWARD(Name)
    TAMIVO_SHEET_FORWARD(setName)
    TAMIVO_SHEET_FORWARD(Editable)
    TAMIVO_SHEET_FORWARD(setEditable)
    TAMIVO_SHEET_FORWARD(EnableCopy)
    TAMIVO_SHEET_FORWARD(setEnableCopy)
    TAMIVO_SHEET_FORWARD(VertMode)
    TAMIVO_SHEET_FORWARD(setVertMode)
    TAMIVO_SHEET_FORWARD(FrozenColumns)
    TAMIVO_SHEET_FORWARD(setFrozenColumns)
    TAMIVO_SHEET_FORWARD(Font)
    TAMIVO_SHEET_FORWARD(setFont)
    TAMIVO_SHEET_FORWARD(HeaderHeight)
    TAMIVO_SHEET_FORWARD(setHeaderHeight)
    TAMIVO_SHEET_FORWARD(HeaderBackColor)
    TAMIVO_SHEET_FORWARD(setHeaderBackColor)
    TAMIVO_SHEET_FORWARD(HeaderRows)
    TAMIVO_SHEET_FORWARD(setHeaderRows)
    TAMIVO_SHEET_FORWARD(HeaderText)
    TAMIVO_SHEET_FORWARD(setHeaderText)
    TAMIVO_SHEET_FORWARD(MergeHeader)
    TAMIVO_SHEET_FORWARD(HeaderSpanAt)

    TAMIVO_SHEET_FORWARD(SortKeys)
    TAMIVO_SHEET_FORWARD(setSortKeys)
    TAMIVO_SHEET_FORWARD(ClearSortKeys)
    TAMIVO_SHEET_FORWARD(SortKeyCount)
    TAMIVO_SHEET_FORWARD(Sort)
    TAMIVO_SHEET_FORWARD(Redraw)
    TAMIVO_SHEET_FORWARD(setRedraw)
    TAMIVO_SHEET_FORWARD(Loading)
    TAMIVO_SHEET_FORWARD(setLoading)
    TAMIVO_SHEET_FORWARD(SaveLayout)
    TAMIVO_SHEET_FORWARD(LoadLayout)
    TAMIVO_SHEET_FORWARD(RefreshLayout)
    TAMIVO_SHEET_FORWARD(AutoFitColumn)
    TAMIVO_SHEET_FORWARD(AutoFitColumns)
    TAMIVO_SHEET_FORWARD(ClipboardText)

#undef TAMIVO_SHEET_FORWARD

    // ---- Members of the screen
    // The current cell, 0 when there is none.
    int Row() const;
    int Col() const;
    void setRow(int row);
    void setCol(int col);
    // Makes the cell current, scrolls to it and starts the user's edit as a click would.
    void EditCell(int row, int col);
    // The cell's rectangle in pixels relative to this widget; empty when the cell is not shown.
    QRect CellRect(int row, int col) const;
    // The same in twips (the unit in which windows place their editors over a cell).
    QRect GetCellRect(int row, int col) const;
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;
    // Puts ClipboardText on the clipboard (nothing when EnableCopy is off, or the user may not copy).
    void CopyToClipboard();
    // Whether the user's rights let this grid's contents leave it (the print and export right); a window's own
    // EnableCopy cannot override a refusal here.
    void setCopyRight(bool allowed) { m_copyRight = allowed; }
    bool copyRight() const { return m_copyRight; }
    // The text an empty grid shows over its cells: what to do to fill it. Empty: nothing shows.
    void setEmptyText(const QString &text);
    const QString &emptyText() const { return m_emptyText; }
    // Repaints a cell (after a window's editor wrote into it).
    void RefreshCell(int row, int col);

    // The user's edit of a cell, as the in-cell editors commit it: ValidateText, the model's UserEdit,
    // AfterEditText and AfterEdit. Returns false when the text was refused or cancelled.
    bool commitEdit(int row, int col, const QString &text);

signals:
    void CellClick(int row, int col);
    void HeaderClick(int col);
    void CellEnter(int row, int col);
    // A list, long-text or date cell wants the window's editor; x and y are the cell's top left in pixels.
    void EditorRequest(int row, int col, int x, int y);
    void Scrolled();
    // keyCode as the system numbers keys (13 Enter, 27 Escape, 46 Delete, 65 "A"...); shift 1 Shift,
    // 2 Ctrl, 4 Alt.
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    // button 1 left, 2 right, 4 middle; x and y in pixels of this widget.
    void GridMouseUp(int button, int shift, int x, int y);
    void GridDoubleClick();
    void AfterEdit(int row, int col);
    void DuplicateValue(int row, int col);
    // Before the cursor moves to (row, col); set cancel to keep it where it is.
    void BeforeCellChange(int row, int col, int oldRow, int oldCol, bool &cancel);
    // Before an edit starts; set cancel to refuse it. text is the cell's text.
    void BeforeEdit(int row, int col, bool &cancel, const QString &text);
    void AfterEditText(int row, int col, const QString &text);
    // Before a typed text is stored; the handler may change text or set cancel.
    void ValidateText(int row, int col, QString &text, bool &cancel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SheetView;
    friend class SheetDelegate;
    QModelIndex viewIndex(int row, int col) const;
    int modelRow(const QModelIndex &viewIndex) const;
    bool startEdit(const QModelIndex &viewIndex);
    int firstColumnExtra() const;
    void applyColumns();
    void applyGrid();
    void applyRowHeights();
    void syncFrozen();
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onModelSelection(int row, int col, bool selected);

    SheetModel *m_model;
    SheetProxy *m_proxy;
    SheetView *m_view;
    SheetView *m_frozen = nullptr;
    SheetHeader *m_header;
    SheetDelegate *m_delegate;
    QLabel *m_caption;
    bool m_applying = false;
    bool m_rowsSized = false;   // some row section was given a height of its own
    bool m_copyRight = true;
    QString m_emptyText;
    int m_firstColumnExtra = 0; // room of the first column's box and fold button, on top of its width
    bool m_revertingCurrent = false;
    bool m_syncingSelection = false;
};

} // namespace grid
