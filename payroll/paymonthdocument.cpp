/*
 * Holds one pay month being edited and passes the edits on to m_rules, which owns the sheet. What
 * it adds is the draft key that goes with each save, and a report of whose rows were saved. load()
 * starts a new key, and save() changes it only once the draft is settled, so a repeated save can
 * be recognised as the same draft.
 */
#include "payroll/paymonthdocument.h"

#include <QUuid>

namespace payroll {

PayMonthDocument::PayMonthDocument(core::Database &db)
    : m_rules(db)
{
}

void PayMonthDocument::newKey()
{
    m_draftKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void PayMonthDocument::setUser(const QString &staffCode)
{
    m_rules.setUser(staffCode);
}

core::Status PayMonthDocument::useTemplate(const QString &maBL)
{
    return m_rules.useTemplate(maBL);
}

core::Result<bool> PayMonthDocument::load(const PaySheetRequest &request, core::ProgressSink *progress)
{
    // Renewed even if the load then fails; the staff code changes only when a sheet was really
    // loaded.
    newKey();
    auto loaded = m_rules.LoadLuongThang(request, progress);
    if (loaded.ok() && loaded.value())
        m_staffCode = request.staffCode;
    return loaded;
}

bool PayMonthDocument::setAmount(int row, int item, std::optional<double> amount)
{
    return m_rules.setAmount(row, item, amount);
}

bool PayMonthDocument::setNote(int row, const QString &note)
{
    return m_rules.setNote(row, note);
}

bool PayMonthDocument::orderRows(const std::vector<int> &order)
{
    return m_rules.orderRows(order);
}

core::Status PayMonthDocument::recompute()
{
    return m_rules.TinhLai();
}

core::Status PayMonthDocument::copyDown(int row, int item)
{
    return m_rules.CopyDown(row, item);
}

core::Status PayMonthDocument::clearItem(int item)
{
    return m_rules.XoaCot(item);
}

core::Status PayMonthDocument::carryOver(core::ProgressSink *progress)
{
    return m_rules.ChuyenThangTruoc(progress);
}

core::Status PayMonthDocument::deleteMonth()
{
    return m_rules.XoaLuongThang();
}

core::Result<PayMonthSaved> PayMonthDocument::save(core::ProgressSink *progress)
{
    PayMonthSaved result;
    // Listed before the save runs on the same sheet, so the report rests on the changed flags as
    // they stood at the call.
    for (const PayRow &row : m_rules.sheet().rows)
        if (row.changed)
            result.staff << row.mahs;
    // On failure the key is kept, so a retry goes out as the same draft.
    if (core::Status saved = m_rules.SaveLuongThang(progress, m_draftKey); !saved.ok())
        return saved.error();
    if (m_rules.savedBefore()) {
        // This draft was already stored by an earlier call, so no staff are reported as saved by
        // this one.
        result.staff.clear();
        result.storedBefore = true;
        result.differences = m_rules.storedDifferences();
        // The choice is a draft of its own: whichever way it goes, this key stays with the earlier save.
        if (result.differs())
            newKey();
        return result;
    }
    newKey();
    return result;
}

core::Result<PayMonthSaved> PayMonthDocument::takeDifference(core::ProgressSink *progress)
{
    // Must come before save(), which then runs under the new key made when the differences were
    // reported.
    m_rules.takeStoredAsLoaded();
    return save(progress);
}

} // namespace payroll
