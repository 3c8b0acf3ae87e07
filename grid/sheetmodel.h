#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractTableModel>
#include <QFont>
#include <QString>

#include "core/result.h"
#include "grid/sheettypes.h"

namespace grid {

struct Cell;
struct CellExtra;
struct SheetData;

// The data of the one grid control: rows, columns, cells and the grid's own properties, with the member
// names the windows use. Rows and columns count from 1; a column is given by number or by key (any case).
// Out-of-range rows or columns read as empty and writes to them are ignored.
//
// Texts and values: a cell stores its text as written (CellText). CellValue reads the number in it
// (core::numberValue), CellFormattedText is what the cell shows (the column's number format applied to a
// numeric text, the caption of a cell without text, the row number under AutoNumber). Sorting and totals use
// the stored texts and values, never the formatted ones.
//
// Changed rows: every write of a cell's text, value, key, item data, sub-text or second text by code marks
// its row changed (RowChanged), except while the grid is loading (setLoading / FillScope). Colours, fonts,
// levels and other looks never mark a row, nor does writing the text a cell already holds. Clearing a row's
// mark is up to the window (setRowChanged false).
//
// Unique columns refuse a non-empty text that another row already holds (trimmed, any case): the write is
// dropped, the setter returns false and DuplicateValue(row, column) is emitted.
//
// Notifications: while Redraw is on every change is signalled at once (cells by dataChanged, rows and
// columns by insert/remove signals, sorting by layoutChanged). While it is off nothing is signalled: a
// structural change opens one model reset that ends when Redraw comes back on, cell writes collect into one
// dataChanged. Filling thousands of rows between setRedraw(false) and setRedraw(true) is one reset.
class SheetModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetModel)

public:
    explicit SheetModel(QObject *parent = nullptr);
    ~SheetModel() override;

    // ---- Size and structure
    int Rows() const;
    int Columns() const;
    // Removes every row; with withColumns the columns too (and the header cells, sort keys and formulas).
    void Clear(bool withColumns = false);
    // Inserts a row that becomes row `position` (-1, 0 or past the end: appended) and returns its number.
    int AddRow(int position = -1, const QString &key = {}, qint64 recordId = 0, bool visible = true);
    // Makes room for `more` rows beyond those held: a long fill then appends them without moving the rows before
    // (a grown row list stands twice in memory while it moves, and keeps up to twice the room it needs).
    void reserveRows(int more);
    bool RemoveRow(int row);
    // Adds a column at `position` (-1 or past the end: last) and returns its number. A key that another
    // column has already is accepted; look-ups by key find the first.
    int AddColumn(const QString &key, const QString &header, int headerAlign = HeaderCentre, int valueAlign = AlignLeft,
        int position = -1, int width = DefaultColumnWidth, bool visible = true, const QString &format = {},
        int sortType = SortText, int editType = EditText, int maxLength = 0, bool unique = false);
    bool RemoveColumn(ColumnRef col);
    // The number of the column with the key (any case), 0 when none.
    int ColumnIndex(const QString &key) const;
    // The first row whose RowKey (col 0) or CellKey in col equals key (any case), 0 when none.
    int FindRow(const QString &key, ColumnRef col = 0) const;

    // ---- Columns
    QString ColumnKey(ColumnRef col) const;
    void setColumnKey(ColumnRef col, const QString &key);
    QString ColumnHeader(ColumnRef col) const;
    void setColumnHeader(ColumnRef col, const QString &header);
    bool ColumnVisible(ColumnRef col) const;
    void setColumnVisible(ColumnRef col, bool visible);
    int ColumnWidth(ColumnRef col) const; // pixels
    void setColumnWidth(ColumnRef col, int width);
    QString ColumnFormat(ColumnRef col) const; // number format, core::formatNumber
    void setColumnFormat(ColumnRef col, const QString &format);
    QString ColumnKind(ColumnRef col) const; // free text of the window (a kind tag, a rate)
    void setColumnKind(ColumnRef col, const QString &kind);
    QString ColumnTag(ColumnRef col) const;
    void setColumnTag(ColumnRef col, const QString &tag);
    int ColumnSortType(ColumnRef col) const;
    void setColumnSortType(ColumnRef col, int sortType);
    int ColumnType(ColumnRef col) const; // EditType
    void setColumnType(ColumnRef col, int editType);
    int ColumnValueAlign(ColumnRef col) const;
    void setColumnValueAlign(ColumnRef col, int flags);
    int ColumnAlign(ColumnRef col) const; // HeaderAlign
    void setColumnAlign(ColumnRef col, int headerAlign);
    int ColumnBackColor(ColumnRef col) const; // -1 none
    void setColumnBackColor(ColumnRef col, int color);
    int ColumnForeColor(ColumnRef col) const;
    void setColumnForeColor(ColumnRef col, int color);
    QFont ColumnFont(ColumnRef col) const; // the grid's font unless the column has its own
    void setColumnFont(ColumnRef col, const QFont &font);
    QString ColumnField(ColumnRef col) const; // "CELL<n>": the printed header spans n columns
    void setColumnField(ColumnRef col, const QString &field);
    bool ColumnUnique(ColumnRef col) const;
    // Turning uniqueness on does not check the rows already there.
    void setColumnUnique(ColumnRef col, bool unique);
    int ColumnMaxLength(ColumnRef col) const; // typed texts are cut to it; 0 no limit
    void setColumnMaxLength(ColumnRef col, int length);
    // Display position from 1 (the user may reorder columns); column numbers never change with it.
    int ColumnPosition(ColumnRef col) const;
    void setColumnPosition(ColumnRef col, int position);
    int ColumnAtPosition(int position) const;

    // Formula of a computed column: arithmetic over "[C<n>]" (column n of the same row) with + - * / ^,
    // parentheses, numbers and the usual functions (min, max, abs, rint...). RecalcRow writes the results.
    QString ColumnFormula(ColumnRef col) const;
    void setColumnFormula(ColumnRef col, const QString &formula);
    // Why the column's formula cannot be computed, empty when it can (or has none).
    QString ColumnFormulaError(ColumnRef col) const;
    // Computes every formula column of the row in dependency order and writes the results as texts in the
    // general number form. A result that is not a finite number (division by zero) writes an empty text;
    // a formula that cannot be computed leaves its cell as it was.
    void RecalcRow(int row);

    // ---- Cells
    QString CellText(int row, ColumnRef col) const;
    qsizetype CellTextLength(int row, ColumnRef col) const;   // CellText(row, col).size(), without a copy
    bool setCellText(int row, ColumnRef col, const QString &text);
    double CellValue(int row, ColumnRef col) const;
    bool setCellValue(int row, ColumnRef col, double value); // writes the general number form
    QString CellKey(int row, ColumnRef col) const;
    void setCellKey(int row, ColumnRef col, const QString &key);
    int CellData(int row, ColumnRef col) const;
    void setCellData(int row, ColumnRef col, int data);
    QString CellCaption(int row, ColumnRef col) const; // a label shown when the cell has no text
    void setCellCaption(int row, ColumnRef col, const QString &caption);
    QFont CellFont(int row, ColumnRef col) const; // own font, else the row's, the column's, the grid's
    bool CellBold(int row, ColumnRef col) const;  // CellFont(row, col).bold(), without a copy of the font
    void setCellFont(int row, ColumnRef col, const QFont &font);
    int CellBackColor(int row, ColumnRef col) const; // own colour only, -1 none
    void setCellBackColor(int row, ColumnRef col, int color);
    int CellForeColor(int row, ColumnRef col) const;
    void setCellForeColor(int row, ColumnRef col, int color);
    int CellLevel(int row, ColumnRef col) const; // column 1: LevelGroup 0, LevelDetail 16
    void setCellLevel(int row, ColumnRef col, int level);
    QString CellFormattedText(int row, ColumnRef col) const;
    QString CellSubText(int row, ColumnRef col) const; // a second line under the text
    void setCellSubText(int row, ColumnRef col, const QString &text);
    int CellExtraIcon(int row, ColumnRef col) const; // above 1000: the printed cell spans (value - 1000) columns
    void setCellExtraIcon(int row, ColumnRef col, int value);
    QString CellExtraText(int row, ColumnRef col) const;
    void setCellExtraText(int row, ColumnRef col, const QString &text);
    bool CellSelected(int row, ColumnRef col) const;
    void setCellSelected(int row, ColumnRef col, bool selected);
    int CellAlignment(int row, ColumnRef col) const; // own flags, else the column's ColumnValueAlign
    void setCellAlignment(int row, ColumnRef col, int flags);
    // Gives a cell a style of its own: text, alignment flags, colours (-1 keeps the row's or column's) and
    // font. The text is written like CellText.
    void SetHeaderCell(int row, ColumnRef col, const QString &text, int alignment = AlignPlain, int backColor = -1,
        int foreColor = -1, const std::optional<QFont> &font = std::nullopt);

    // A user's edit of a cell, as the view commits it: read-only columns and a grid that is not Editable
    // refuse it, the text is cut to ColumnMaxLength, number columns keep the number's general form (a text
    // that is not a number is refused), check-box columns keep "1" or "0". Marks the row changed even while
    // loading. Returns false when the text was not stored (a duplicate also emits DuplicateValue).
    bool UserEdit(int row, ColumnRef col, const QString &text);
    bool CellEditable(int row, ColumnRef col) const;

    // ---- Rows
    bool RowVisible(int row) const;
    void setRowVisible(int row, bool visible);
    bool RowChecked(int row) const;
    void setRowChecked(int row, bool checked);
    QString RowKey(int row) const; // record code
    void setRowKey(int row, const QString &key);
    qint64 RowData(int row) const; // record ID
    void setRowData(int row, qint64 id);
    bool RowChanged(int row) const;
    void setRowChanged(int row, bool changed);
    int RowBackColor(int row) const;
    void setRowBackColor(int row, int color);
    int RowForeColor(int row) const;
    void setRowForeColor(int row, int color);
    QFont RowFont(int row) const;
    void setRowFont(int row, const QFont &font);
    int RowHeight(int row) const; // pixels; DefaultRowHeight unless set
    void setRowHeight(int row, int height);
    // Whether some row has a height other than DefaultRowHeight.
    bool hasOwnRowHeights() const;
    bool RowHasCheckBox(int row) const;
    void setRowHasCheckBox(int row, bool has);
    // Folding: a row followed by rows of a greater level (column 1) is a group; folding it hides those rows
    // in the view. Folding does not change RowVisible, which stays the filter flag that printing follows.
    bool RowFolded(int row) const;
    void setRowFolded(int row, bool folded);
    bool RowHasDetails(int row) const;
    // Shown in the view: visible and under no folded group.
    bool RowShown(int row) const;
    // The total row: the last row while Summary is on.
    bool IsTotalRow(int row) const;

    // ---- Grid
    int DefaultRowHeight() const;
    void setDefaultRowHeight(int height);
    bool Summary() const;
    void setSummary(bool on);
    // Column 1 shows 1, 2, 3... on the shown rows (not the total row); CellText of column 1 reads the number.
    bool AutoNumber() const;
    void setAutoNumber(bool on);
    bool RowCheckBoxes() const;
    void setRowCheckBoxes(bool on);
    int FindColumn() const;
    void setFindColumn(int col);
    QString Caption() const; // the caption band's text
    void setCaption(const QString &caption);
    QString CaptionText() const { return Caption(); }
    void setCaptionText(const QString &caption) { setCaption(caption); }
    int CaptionHeight() const; // pixels; 0 hides the band, -1 (the default) fits it to a non-empty caption
    void setCaptionHeight(int height);
    QString ReportTitle() const;
    void setReportTitle(const QString &title);
    // Key of "<program folder>/<LayoutName>.bml" and ".brt".
    QString LayoutName() const;
    void setLayoutName(const QString &name);
    QString Tag() const; // "NOHEADER": printed without heading
    void setTag(const QString &tag);
    // The grid control's name (saved column captions are keyed by window name + this name).
    QString Name() const;
    void setName(const QString &name);
    bool Editable() const;
    void setEditable(bool on);
    bool EnableCopy() const;
    void setEnableCopy(bool on);
    // 1: every header text is drawn upright.
    int VertMode() const;
    void setVertMode(int mode);
    // Columns kept in place at the left while scrolling (0 or 1).
    int FrozenColumns() const;
    void setFrozenColumns(int count);
    QFont Font() const;
    void setFont(const QFont &font);
    int HeaderHeight() const; // pixels, all header rows together; 0 hides the header
    void setHeaderHeight(int height);
    int HeaderBackColor() const;
    void setHeaderBackColor(int color);

    // ---- Header rows: row 1 is the top. A header cell without text of its own that reaches the bottom row
    // (itself or merged down to it) shows ColumnHeader.
    int HeaderRows() const;
    void setHeaderRows(int rows);
    QString HeaderText(int headerRow, ColumnRef col) const;
    void setHeaderText(int headerRow, ColumnRef col, const QString &text);
    // Merges a header area; its text is the text of its top-left cell.
    void MergeHeader(int headerRow, ColumnRef col, int rowSpan, int columnSpan);
    // The merged area that covers a header cell (1 x 1 when none does).
    HeaderSpan HeaderSpanAt(int headerRow, int col) const;

    // ---- Sorting: key n (from 1) of SortKeys; Sort orders the rows by keys 1, 2, ... whose column is set.
    // The total row stays last; a row followed by deeper rows (levels) moves with them. Stable.
    SortKey SortKeys(int n) const;
    void setSortKeys(int n, ColumnRef col, int order = Ascending, int sortType = -1);
    void ClearSortKeys();
    int SortKeyCount() const;
    void Sort();
    // Sorts only the rows firstRow..lastRow (clamped to the grid, the total row excluded); the rows outside
    // keep their places and everything they hold.
    void Sort(int firstRow, int lastRow);

    // ---- Drawing and loading
    bool Redraw() const;
    void setRedraw(bool on);
    bool Loading() const;
    // Nested: each true needs a false.
    void setLoading(bool on);

    // ---- Layout file (.bml, JSON): column order, widths, visibility, captions, formats, alignments,
    // colours, fonts, sort keys, header rows, caption, report title and the grid's looks. Columns are matched
    // by key; keys the grid does not have are skipped. LoadLayout applies what it reads at once; a missing
    // or unreadable file leaves the grid as it is and returns the error.
    core::Status SaveLayout(const QString &fileName) const;
    core::Status LoadLayout(const QString &fileName);
    QByteArray layoutJson() const;
    core::Status applyLayoutJson(const QByteArray &json);
    // Tells the view to take every look again (after LoadLayout and caption changes).
    void RefreshLayout();

    // ---- Widths
    // Fits the column to its header and the formatted texts of the shown rows (plus 8 pixels of padding); with
    // lastRow above 0 only rows up to it are measured (a caller that knows the rows below are empty).
    void AutoFitColumn(ColumnRef col, int lastRow = 0);
    // AutoFitColumn of the columns first to last, their rows read once for all of them.
    void AutoFitColumns(int first, int last, int lastRow = 0);
    // The width in pixels of a text in a font; the view installs one that measures with the screen's font.
    using TextMeasure = std::function<int(const QString &, const QFont &)>;
    void setTextMeasure(TextMeasure measure);

    // Tab-separated text of the visible columns and shown rows, with a header line; the form the
    // clipboard copy uses. Empty when EnableCopy is off.
    QString ClipboardText() const;

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // EditRole goes through UserEdit; CheckStateRole ticks a check-box cell or the row check box.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void DuplicateValue(int row, int col);
    // Rows shown or hidden (RowVisible, folding, levels).
    void rowsShownChanged();
    // Column looks changed (widths, visibility, order, fonts, header rows and texts); col 0 = all.
    void columnsLookChanged(int col);
    // Grid looks changed (caption, header height, fonts, row heights, frozen columns...).
    void gridLookChanged();
    void cellSelectionChanged(int row, int col, bool selected);
    // Redraw turned off or on; the view stops painting while it is off.
    void redrawChanged(bool on);

private:
    friend class FillScope;
    int col(const ColumnRef &ref) const;
    bool valid(int row, int col) const;
    Cell *cell(int row, int col);
    const Cell *cell(int row, int col) const;
    const CellExtra *extra(int row, int col) const; // null when the cell has none or is outside
    CellExtra *more(int row, int col);              // made on first use; null outside
    bool writeText(int row, int col, const QString &text, bool byUser);
    void storeText(int row, int col, const QString &text);
    void markChanged(int row);
    void unindexRow(int row);
    void touchCells(int top, int left, int bottom, int right);
    void touchColumns(int col);
    void touchGrid();
    void touchShown();
    void beginStructure();
    void endStructure();
    void rebuildKeyIndex() const;
    void rebuildShown() const;
    void rebuildAutoNumbers() const;
    QString displayText(int row, int col) const;
    void applyPermutation(const std::vector<int> &order);
    QVariant decoration(int row, int col, int role) const;

    std::unique_ptr<SheetData> d;
};

// Holds the grid in the loading state with drawing off for one fill: nothing is signalled per row and no
// row is marked changed; the view is reset once when the scope ends.
class FillScope
{
public:
    explicit FillScope(SheetModel &model);
    ~FillScope();
    FillScope(const FillScope &) = delete;
    FillScope &operator=(const FillScope &) = delete;

private:
    SheetModel &m_model;
    bool m_redraw;
};

} // namespace grid
