#pragma once

#include <vector>

#include <QHash>
#include <QString>

#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"
#include "core/rowguard.h"
#include "payroll/incometax.h"
#include "payroll/payformula.h"

namespace core {
class ProgressSink;
}

namespace grid {
class SheetModel;
}

namespace payroll {

// The pay sheet's month lock: the shared udeConfig key "LOCKLUONG<m><y>chkLock" = "1".
QString payLockKey(int thang, int nam);
core::Result<bool> isPayMonthLocked(core::Database &db, int thang, int nam);
core::Status setPayMonthLocked(core::Database &db, int thang, int nam, bool locked);
// "Lương tháng <m>/<y> đã khóa."
QString payLockedText(int thang, int nam);
// What the user reads when a save finds its draft stored by an earlier save of the month.
QString payStoredBeforeText(int thang, int nam);

// Colours of the sheet (Windows colour values).
constexpr int kPayKeyColor = 14737632;
constexpr int kPayLockedColor = 255;
constexpr int kPayFirstItemColumn = 7;
constexpr int kPayGuideRow = 1;

QString payTotalKey();   // "xxx"
QString payNoteKey();    // "GhiChu"
// The number format of the cash columns when their item names none.
QString payCashFormat(); // "### ### ###"

// GetTienChi: the month's total of a cash item (kvPhieuThuChi.Khoan, an item with Defa = 1) paid to a staff
// member (MaKH), receipts and payments alike; 0 when none.
core::Result<double> GetTienChi(core::Database &db, const QString &khoan, const QString &mahs, int thang, int nam);

// Positions of the sheet's columns; lastItem < firstItem for a template without items.
struct PaySheetColumns
{
    int firstItem = kPayFirstItemColumn;
    int lastItem = kPayFirstItemColumn - 1;
    int note = 0;
    int taxable = 0; // the item with MaDN "1"
    int tax = 0;     // the item with MaDN "2"
};

// What a load reads: the organisation unit (three characters; empty: the whole school), one staff member
// (seven characters) or the whole unit, the month and year.
struct PaySheetRequest
{
    QString unit;
    QString unitName;
    QString staffCode;
    int thang = 0;
    int nam = 0;
    bool editable = false; // rights bit 2
    bool copyable = false; // rights bit 8
};

// A formula cell that could not be computed in a row (a division by zero): the cell is left empty.
struct FormulaFault
{
    int row = 0;
    int column = 0;
};

// The monthly pay sheet Luong_Thang over its grid: row 1 the guide row, the staff rows, the total row last.
// Every writer (save, carry-over, recalculation, deleting a column or the month, copy down) refuses a locked
// month, and writes go to the unit, month and year that were loaded, whatever the boxes say meanwhile.
class LuongThang
{
public:
    LuongThang(core::Database &db, grid::SheetModel &grid);

    // The staff code every write is stamped with: the user's.
    void setUser(const QString &staffCode) { m_user = staffCode; }

    // SetupGrid: the columns of the template (kvCachTinhLuong by stt), formulas rewritten to the columns
    // (every reference, however many), the guide row. Clears the rows and what was loaded.
    core::Status SetupGrid(const QString &maBL);
    const PaySheetColumns &columns() const { return m_cols; }
    const QString &templateCode() const { return m_template; }

    // LoadLuongThang. False (and the rows kept) for a tree node of four or more characters (the caption then
    // reads "Chọn to chuc") or without a month or year.
    core::Result<bool> LoadLuongThang(const PaySheetRequest &request, core::ProgressSink *progress = nullptr);

    bool isLoaded() const { return m_loaded; }
    const QString &loadedUnit() const { return m_unit; }
    int loadedMonth() const { return m_thang; }
    int loadedYear() const { return m_nam; }
    bool locked() const { return m_locked; }
    // The staff codes of the last load, in row order.
    QStringList loadedStaff() const;

    // Staff rows: 2 to lastStaffRow() (the total row follows them).
    int lastStaffRow() const;
    bool isStaffRow(int row) const;
    bool isItemColumn(int col) const;

    // A user's edit of a staff row: the tax, the formulas, the totals; the row is marked changed.
    void AfterEdit(int row, int col);
    // TinhThueTNCN: the row's tax cell from its taxable-income cell (nothing without both columns).
    void TinhThueTNCN(int row);
    // Faults met by the last computation (AfterEdit, TinhLai, CopyDown, XoaCot).
    const std::vector<FormulaFault> &faults() const { return m_faults; }
    // Formula columns of the template that cannot be computed at all (see PayFormulas::faults): their cells
    // keep stale amounts, so the sheet refuses to save. Empty text when every column computes.
    const std::vector<ColumnFault> &columnFaults() const { return m_formulas.faults(); }
    QString columnFaultsText() const;

    // "tinhlai": the tax and the formulas of every staff row, every row marked changed.
    core::Status TinhLai();
    // SaveLuongThang, in one transaction: of each changed row, the cells the user changed (typed items and the
    // note), each written only while it is as loaded, and the computed cells (formulas, tax, cash), computed
    // again over the stored amounts the user left alone: two users' changes of one row are both kept. Zero
    // amounts and empty notes go. A cell the user changed that was changed since the load refuses the whole
    // save (ErrorKind::Changed, naming the staff member, the item, who and when). On failure nothing stays
    // written and the grid and its marks stay as typed; on success the saved rows show what is stored and
    // take its stamps. A draft key (the window's, made once per draft) is stored with the save in udeDraftSave;
    // a save whose key is stored already (an earlier save of the draft was stored, though its answer was lost)
    // writes nothing, leaves the grid as it is and succeeds with savedBefore() true: the caller reads the month
    // again.
    core::Status SaveLuongThang(core::ProgressSink *progress = nullptr, const QString &draftKey = {});
    // Whether the last SaveLuongThang found its draft stored before and wrote nothing.
    bool savedBefore() const { return m_savedBefore; }
    // ChuyenThangTruoc: the loaded staff's rows of the month are replaced by the month before's (January takes
    // December of the year before) under the loaded template; a replaced cell counts on its write count, so a
    // sheet loaded before notices. One transaction; the caller reloads.
    core::Status ChuyenThangTruoc(core::ProgressSink *progress = nullptr);
    // "del": every row of the loaded unit and month. The caller reloads.
    core::Status XoaLuongThang();
    // "copy": the cell (row, col) down to every following staff row, which are marked changed. Refused
    // outside an item cell of a staff row with "xác định ô (cell) để Copy".
    core::Status CopyDown(int row, int col);
    // "del1": empties the column's cell in every staff row holding a value; those rows are marked changed.
    core::Status XoaCot(int col);

    // Ok when the loaded month may be written; the lock's refusal otherwise.
    core::Status refuseWrite() const;

    static void previousMonth(int thang, int nam, int &prevThang, int &prevNam);

private:
    // A cell's number, read from its text only when the text changed since the last read.
    double number(int row, int col);
    // Writes a computed number unless the cell already shows it; failed: the result was not a number.
    void writeNumber(int row, int col, double value, bool failed);
    // The row's formulas over numbers (and the tax when withTax), written back where they changed.
    void compute(int row, bool withTax);
    void recompute(int row);
    // The total row's sums of the given item columns (all when null).
    void totals(const std::vector<int> *columns = nullptr);
    core::Status requireLoaded() const;

    // A stored cell of kvLuongThang as read: its stamp, its amount or note.
    struct StoredCell
    {
        core::RowStamp stamp;
        bool hasAmount = false;
        double amount = 0;
        QString note;
    };
    using StoredCells = QHash<QString, StoredCell>; // upper(mahs) + '/' + upper(loai)
    static QString cellKey(const QString &mahs, const QString &loai);
    // The unit's rows of the month as stored now.
    core::Result<StoredCells> readStored(const QString &unit, int thang, int nam) const;
    // Computed by the sheet, never typed: a formula column, a cash column, the tax beside a taxable income.
    bool isComputed(int col) const;
    // The row's formulas (and tax) over values[c] = column c; the columns whose result was no number.
    std::vector<int> evaluateRow(std::vector<double> &values, const QString &mahs, bool withTax);
    // Remembers the staff row's cells as the user's starting point (after a load or a save).
    void rememberRow(int row);
    // The save's writes of one staff row into the open transaction.
    core::Status saveRow(int row, const StoredCells &now);
    QString cellName(int row, const QString &item) const;

    core::Database &m_db;
    grid::SheetModel &m_grid;
    PaySheetColumns m_cols;
    QString m_template;
    QString m_unit;
    QString m_user;
    int m_thang = 0;
    int m_nam = 0;
    bool m_loaded = false;
    bool m_locked = false;
    bool m_savedBefore = false;
    std::vector<TaxBracket> m_brackets;
    QHash<QString, TaxMode> m_modes; // staff code -> tax mode
    std::vector<FormulaFault> m_faults;
    PayFormulas m_formulas;
    std::vector<QString> m_names; // column -> "<caption> (<code>)" of an item column
    std::vector<int> m_taxReaders; // formula columns that read the tax, computed again after it
    struct CachedNumber
    {
        QString text;
        double value = 0;    // the number the text reads as
        double computed = 0; // the result that was written as the text
        bool read = false;
    };
    std::vector<CachedNumber> m_cells; // (row * (columns + 1) + column)
    std::vector<double> m_values;      // one row while computing
    bool m_computedPass = false;       // totals may take the cached numbers of the columns summed
    StoredCells m_stored;              // the stamps the saves are checked against
    struct StartRow
    {
        std::vector<double> values;    // column -> the cell's number
        QString note;
    };
    QHash<QString, StartRow> m_start;  // upper(mahs): the row as loaded or last saved
};

} // namespace payroll
