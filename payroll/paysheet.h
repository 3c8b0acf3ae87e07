#pragma once

#include <optional>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/draftcheck.h"
#include "core/result.h"
#include "core/rowguard.h"
#include "payroll/incometax.h"
#include "payroll/payformula.h"

namespace core {
class ProgressSink;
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

QString payTotalKey();   // "xxx"
QString payNoteKey();    // "GhiChu"
// The number format of the cash columns when their item names none.
QString payCashFormat(); // "### ### ###"

// GetTienChi: the month's total of a cash item (kvPhieuThuChi.Khoan, an item with Defa = 1) paid to a staff
// member (MaKH), receipts and payments alike; 0 when none.
core::Result<double> GetTienChi(core::Database &db, const QString &khoan, const QString &mahs, int thang, int nam);

// An item of the pay sheet's template (kvCachTinhLuong by stt, with its catalogue entry).
struct PayItem
{
    QString code;         // "LL01", "CH02"
    QString caption;      // the catalogue's name
    QString format;       // the number format (tenE; a cash item without one: payCashFormat())
    QString group;        // Nhom, a code of kind "LT"
    int colour = -1;      // the template's colour value, -1 none
    bool bold = false;
    bool italic = false;
    bool cash = false;    // "CH…": the month's cash payments, never typed
    QString formula;      // over the sheet's items, "[C<n>]" item n counted from 1; empty: typed
    QString name;         // "<caption> (<code>)", as faults name the item
    bool computed() const { return cash || !formula.isEmpty(); }
};

// One staff member's row: who, the amounts by item (none: nothing there) and the note.
struct PayRow
{
    QString mahs;
    QString hoTen;
    QString chucVu;       // the position's name
    QString taiKhoan;
    QString nganHang;
    std::vector<std::optional<double>> amounts; // by item
    QString note;
    bool changed = false; // typed, copied, computed again or emptied since the load or the last save
    double amount(int item) const;
};

// The month pay sheet of a unit as values: the template's items, a row per active staff member, the totals.
struct PaySheet
{
    QString templateCode;
    std::vector<PayItem> items;
    int taxable = -1;     // the item with MaDN "1", -1 none
    int tax = -1;         // the item with MaDN "2", -1 none
    QString caption;      // the unit's name, or why nothing was loaded
    std::vector<PayRow> rows;
    std::vector<double> totals; // by item, over every row
    bool loaded = false;
    bool locked = false;
    bool editable = false;
    bool copyable = false;
    int itemOf(const QString &code) const; // -1 when the template has no such item
    int rowOf(const QString &mahs) const;  // -1 when not loaded
    bool hasChanges() const;
    // Whether the item's amount is computed by the sheet: a formula, a cash item, the tax beside a taxable income.
    bool isComputed(int item) const;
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

// A formula that could not be computed in a row (a division by zero): the amount is left empty.
struct FormulaFault
{
    int row = 0;  // the row's index
    int item = 0; // the item's index
};

// The monthly pay sheet Luong_Thang: the PaySheet value and what is done to it. Rows and items count from 0.
// Every writer (save, carry-over, recalculation, deleting a column or the month, copy down) refuses a locked
// month, and writes go to the unit, month and year that were loaded, whatever the boxes say meanwhile.
class LuongThang
{
public:
    explicit LuongThang(core::Database &db);

    // The staff code every write is stamped with: the user's.
    void setUser(const QString &staffCode) { m_user = staffCode; }

    const PaySheet &sheet() const { return m_sheet; }

    // The items of the template (kvCachTinhLuong by stt), formulas rewritten to the items (every reference,
    // however many). Clears the rows and what was loaded.
    core::Status useTemplate(const QString &maBL);
    const QString &templateCode() const { return m_sheet.templateCode; }

    // LoadLuongThang. False (and the rows kept) for a tree node of four or more characters (the caption then
    // reads "Chọn to chuc") or without a month or year.
    core::Result<bool> LoadLuongThang(const PaySheetRequest &request, core::ProgressSink *progress = nullptr);

    bool isLoaded() const { return m_sheet.loaded; }
    const QString &loadedUnit() const { return m_unit; }
    int loadedMonth() const { return m_thang; }
    int loadedYear() const { return m_nam; }
    bool locked() const { return m_sheet.locked; }
    // The staff codes of the last load, in row order.
    QStringList loadedStaff() const;

    // A user's entry of a typed item (none: emptied): the tax, the formulas, the totals; the row is marked
    // changed. A computed item, a row or an item out of range is refused (false, nothing changed).
    bool setAmount(int row, int item, std::optional<double> amount);
    // The row's note as typed; the row is marked changed when it differs.
    bool setNote(int row, const QString &note);
    // The rows in a new order: order names each row's index as it was, once each; otherwise nothing changes and
    // false is returned.
    bool orderRows(const std::vector<int> &order);
    // Faults met by the last computation (setAmount, TinhLai, CopyDown, XoaCot).
    const std::vector<FormulaFault> &faults() const { return m_faults; }
    // Formula items of the template that cannot be computed at all (see PayFormulas::faults; a fault's column is
    // the item's index + 1): their amounts stay stale, so the sheet refuses to save. Empty text when every item
    // computes.
    const std::vector<ColumnFault> &columnFaults() const { return m_formulas.faults(); }
    QString columnFaultsText() const;

    // "tinhlai": the tax and the formulas of every row, every row marked changed.
    core::Status TinhLai();
    // SaveLuongThang, in one transaction: of each changed row, the amounts the user changed (typed items and the
    // note), each written only while it is as loaded, and the computed amounts (formulas, tax, cash), computed
    // again over the stored amounts the user left alone: two users' changes of one row are both kept. Zero
    // amounts and empty notes go. An amount the user changed that was changed since the load refuses the whole
    // save (ErrorKind::Changed, naming the staff member, the item, who and when). On failure nothing stays
    // written and the sheet stays as typed; on success the saved rows hold what is stored and take its stamps.
    // A draft key (PayMonthDocument's, made once per draft) is stored with the save in udeDraftSave; a save whose key
    // is stored already (an earlier save of the draft was stored, though its answer was lost) writes nothing,
    // leaves the sheet as it is and succeeds with savedBefore() true: the caller reads the month again.
    core::Status SaveLuongThang(core::ProgressSink *progress = nullptr, const QString &draftKey = {});
    // Whether the last SaveLuongThang found its draft stored before and wrote nothing.
    bool savedBefore() const { return m_savedBefore; }
    // With savedBefore(): the cells typed in this draft (in any of its saves) that the month as stored holds
    // otherwise than the sheet, by staff member and item; empty when it holds what the sheet holds.
    const core::DraftDifferences &storedDifferences() const { return m_differences; }
    // After a save that found its draft stored with differences: the sheet becomes a change of the month as that
    // save read it. The cells of the changed rows typed in this draft keep the typing, the others take the stored
    // amounts, and the stored amounts and stamps are what the next save is checked against: SaveLuongThang under a
    // new key stores the sheet's difference, refused like any save when a cell changed since.
    void takeStoredAsLoaded();
    // ChuyenThangTruoc: the loaded staff's rows of the month are replaced by the month before's (January takes
    // December of the year before) under the loaded template; a replaced row counts on its write count, so a
    // sheet loaded before notices. One transaction; the caller reloads.
    core::Status ChuyenThangTruoc(core::ProgressSink *progress = nullptr);
    // "del": every row of the loaded unit and month. The caller reloads.
    core::Status XoaLuongThang();
    // "copy": the row's amount of the item down to every following row, which are marked changed. Refused
    // outside an item of a row with "xác định ô (cell) để Copy".
    core::Status CopyDown(int row, int item);
    // "del1": empties the item in every row holding an amount; those rows are marked changed.
    core::Status XoaCot(int item);

    // Ok when the loaded month may be written; the lock's refusal otherwise.
    core::Status refuseWrite() const;

    static void previousMonth(int thang, int nam, int &prevThang, int &prevNam);

private:
    // The row's formulas over its amounts (and the tax when withTax), faults noted when noteFaults.
    void compute(int row, bool withTax, bool noteFaults);
    void totals();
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
    // The row's formulas (and tax) over values[c] = item c - 1; the columns whose result was no number.
    std::vector<int> evaluateRow(std::vector<double> &values, const QString &mahs, bool withTax);
    // Remembers the row's amounts as the user's starting point (after a load or a save).
    void rememberRow(int row);
    // The save's writes of one row into the open transaction.
    core::Status saveRow(int row, const StoredCells &now);
    QString cellName(int row, const QString &item) const;

    core::Database &m_db;
    PaySheet m_sheet;
    QString m_unit;
    QString m_user;
    int m_thang = 0;
    int m_nam = 0;
    bool m_savedBefore = false;
    std::vector<TaxBracket> m_brackets;
    QHash<QString, TaxMode> m_modes; // staff code -> tax mode
    std::vector<FormulaFault> m_faults;
    PayFormulas m_formulas;          // column c = item c - 1
    std::vector<int> m_taxReaders;   // formula columns that read the tax, computed again after it
    std::vector<double> m_values;    // one row while computing, column c = item c - 1
    StoredCells m_stored;            // the stamps the saves are checked against
    struct StartRow
    {
        std::vector<double> values;  // by item
        QString note;
    };
    QHash<QString, StartRow> m_start; // upper(mahs): the row as loaded or last saved
    QSet<QString> m_attempted;        // cellKey of every cell typed in a save of the current draft
    StoredCells m_storedAtDraft;      // the month as a save that found its draft stored read it
    core::DraftDifferences m_differences;
    // Adds the cells the user typed (amounts and notes of the changed rows) to m_attempted.
    void noteAttempt();
    core::DraftDifferences draftDifferences(const StoredCells &now) const;
};

} // namespace payroll
