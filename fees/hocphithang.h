#pragma once

#include <vector>

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/chargesheet.h"

namespace core {
class ProgressSink;
}

namespace fees {

// The key of the note rows (udeHocPhiThang.Loai).
QString hpThangNoteKey();
// "Tổng tiền Phải nộp (Tháng <m>)"
QString hpThangTotalCaption(int thang);

// What a load reads: the tree node (a block of five characters or a class of ten), the month, one student
// (12 characters) or the whole node, and the record-status condition of the record lists (put straight
// after "where ", empty or ending in " and ") with its values.
struct HPThangRequest
{
    QString node;
    QString nodeName;
    QString studentCode;
    int thang = 0;
    int nam = 0;
    bool editable = false;   // rights bit 2
    bool copyable = false;   // rights bit 8
    QString condition;
    core::Params conditionParams;
};

// The month charge sheet's reads and writes over a ChargeSheet value. Every writer refuses a locked month and
// writes to the month and year that were loaded. The sheet keeps the stamp of every charge and note it loaded
// and of the block's levels its rates came from: a save writes a cell only while its row is as loaded, and
// posts rates only while their levels are.

// The fee items (codes "TO" + at least one character, by stt then name), without levels.
core::Result<std::vector<ChargeItem>> loadChargeItems(core::Database &db);

// The node's students with the month's charges and notes, the block's levels of the month for the sheet's items,
// the school days and the month's lock. False (and the sheet kept) for a node of four characters or fewer or
// without a month or year.
core::Result<bool> loadChargeSheet(core::Database &db, const HPThangRequest &request, ChargeSheet &sheet,
                                   core::ProgressSink *progress = nullptr);

// Ok when the loaded month may be written (or nothing is loaded); the lock's refusal otherwise.
core::Status refuseWrite(core::Database &db, const ChargeSheet &sheet);

// Ok while the block's level of the item (every item's when item < 0) in the loaded month is as the load read
// it; the refusal naming the level that changed otherwise.
core::Status checkLevels(core::Database &db, const ChargeSheet &sheet, int item = -1);

// The sheet's tools over a month that may still be written (the lock's refusal otherwise): the levels of item
// (every item when item < 0), the daily meal rate x the school days, the cell (row, item) copied down (refused
// outside a student's item cell with "xác định ô (cell) để Copy"). They hand back the cells they set.
core::Result<ChargeCells> putLevels(core::Database &db, ChargeSheet &sheet, int item = -1);
core::Result<ChargeCells> putDailyRate(core::Database &db, ChargeSheet &sheet, double schoolDays);
core::Result<ChargeCells> putCopyDown(core::Database &db, ChargeSheet &sheet, int row, int item);

// The school days (a whole number, halves to even) and the marked cells of the changed rows, in one transaction,
// stamped with the staff code `by`; then the empty rows go. A cell of 0 or an empty note is no row. A marked cell
// whose row another workstation changed since the load, or rates set from a level changed since, refuse the whole
// save (ErrorKind::Changed, naming the charge or the level, who and when). On failure nothing stays written and
// the marks stay; saved, the marks are cleared and the versions are those written. Nothing happens without rows.
core::Status saveChargeSheet(core::Database &db, ChargeSheet &sheet, double schoolDays, const QString &by,
                             core::ProgressSink *progress = nullptr);

// The carry-over: the sheet's students' charges of the loaded month become those of the month before (items
// not carried left out); each student's note of the loaded month stays. One transaction; a charge kept counts
// its write, stamped with `by`. The caller reloads.
core::Status carryOver(core::Database &db, const ChargeSheet &sheet, const QString &by,
                       core::ProgressSink *progress = nullptr);

// Every charge and note of the loaded node for the loaded month, in one transaction, each while it is as loaded:
// one changed or added since refuses the whole delete (ErrorKind::Changed, naming the charge, who and when) and
// nothing is deleted. The caller reloads.
core::Status deleteChargeMonth(core::Database &db, const ChargeSheet &sheet);

} // namespace fees
