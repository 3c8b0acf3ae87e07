#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/draftcheck.h"
#include "core/result.h"
#include "payroll/paysheet.h"

namespace core {
class ProgressSink;
}

namespace payroll {

// What a save of the month did.
struct PayMonthSaved
{
    // The staff whose rows were written, in row order: they hold what is stored now.
    QStringList staff;
    // An earlier save of the draft was stored though its answer was lost: nothing was written now.
    bool storedBefore = false;
    // With storedBefore: the cells typed in the draft that the month holds otherwise (empty: it holds the typing).
    core::DraftDifferences differences;
    // The month as stored differs from the typing: the caller loads it again (kept as stored) or takes the
    // difference.
    bool differs() const { return storedBefore && !differences.isEmpty(); }
};

// The month pay sheet of a unit being edited: loaded for a unit and month, edited through its functions (a typed
// amount or note, the formulas computed again, a column copied down or emptied), saved by itself under the month's
// lock in one transaction (LuongThang::SaveLuongThang), and kept as stored with the stamps its next save is
// checked against. Its draft key is made by each load and each save that stored something, kept by a save that
// failed or found the draft stored before. The pay sheet window shows it and hands it the user's edits; it holds
// no pay, stamp or key of its own.
class PayMonthDocument
{
public:
    explicit PayMonthDocument(core::Database &db);

    // The staff code every write is stamped with: the user's.
    void setUser(const QString &staffCode);
    // The template's items (LuongThang::useTemplate); nothing loaded after it.
    core::Status useTemplate(const QString &maBL);
    // The unit's (or one staff member's) month as stored now, a new draft. False (rows kept) for a node that holds
    // no sheet or without a month or year.
    core::Result<bool> load(const PaySheetRequest &request, core::ProgressSink *progress = nullptr);

    const PaySheet &sheet() const { return m_rules.sheet(); }
    const QString &templateCode() const { return m_rules.templateCode(); }
    bool isLoaded() const { return m_rules.isLoaded(); }
    const QString &loadedUnit() const { return m_rules.loadedUnit(); }
    int loadedMonth() const { return m_rules.loadedMonth(); }
    int loadedYear() const { return m_rules.loadedYear(); }
    // The staff code of the last load, empty for the whole unit.
    const QString &loadedStaff() const { return m_staffCode; }
    bool locked() const { return m_rules.locked(); }
    bool hasChanges() const { return m_rules.sheet().hasChanges(); }
    const QString &draftKey() const { return m_draftKey; }

    // A typed amount (none: emptied) or note of row and item (from 0): the tax, the formulas and the totals follow.
    // A computed item or a place outside the sheet is refused (false, nothing changed).
    bool setAmount(int row, int item, std::optional<double> amount);
    bool setNote(int row, const QString &note);
    // The staff rows in the order a sort of the grid left them (LuongThang::orderRows).
    bool orderRows(const std::vector<int> &order);
    // The tax and the formulas of every row again ("tinhlai").
    core::Status recompute();
    // The row's amount of the item down to every following row ("copy").
    core::Status copyDown(int row, int item);
    // The item emptied in every row ("del1").
    core::Status clearItem(int item);
    // Faults met by the last computation, and formula items that cannot be computed at all.
    const std::vector<FormulaFault> &faults() const { return m_rules.faults(); }
    const std::vector<ColumnFault> &columnFaults() const { return m_rules.columnFaults(); }
    QString columnFaultsText() const { return m_rules.columnFaultsText(); }

    // Ok when the loaded month may be written; the lock's refusal otherwise.
    core::Status refuseWrite() const { return m_rules.refuseWrite(); }
    // The month before carried over the loaded staff's rows ("update"), and the loaded month deleted ("del"): the
    // caller loads again.
    core::Status carryOver(core::ProgressSink *progress = nullptr);
    core::Status deleteMonth();

    // The typed rows saved under the draft key. On success the saved rows hold what is stored and a new draft
    // begins. A draft stored before writes nothing: with differences() a new key is made for the choice (load
    // again, or takeDifference), without them the caller loads again. On failure the document stays as typed
    // under its key.
    core::Result<PayMonthSaved> save(core::ProgressSink *progress = nullptr);
    // After a save that differs: the typing as a change of the month as stored, saved under the new key.
    core::Result<PayMonthSaved> takeDifference(core::ProgressSink *progress = nullptr);

private:
    void newKey();

    LuongThang m_rules;
    QString m_draftKey;
    QString m_staffCode;
};

} // namespace payroll
