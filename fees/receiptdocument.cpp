/*
 * Holds one receipt draft between loading, editing and saving. The draft key goes with each save,
 * and m_keptId is passed to later loads and saves so that they concern the receipt already stored.
 * The functions that read the database change the members only after the read has succeeded.
 */
#include "fees/receiptdocument.h"

#include <QUuid>

namespace fees {

ReceiptDocument::ReceiptDocument()
{
    newKey();
}

ReceiptDocument::ReceiptDocument(ReceiptEntry entry)
    : m_entry(std::move(entry))
{
    newKey();
}

// Forgetting m_draftOf makes the next load count as another draft and take a fresh key.
void ReceiptDocument::newKey()
{
    m_draftKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_draftOf.clear();
}

void ReceiptDocument::begin()
{
    newKey();
    m_keptId = 0;
    m_entry = ReceiptEntry();
}

// m_draftOf stays too, so loading the same student and month again keeps the key.
void ReceiptDocument::clear()
{
    m_entry = ReceiptEntry();
}

core::Status ReceiptDocument::load(core::Database &db, const QString &staffCode, const QString &mahs, int thang,
                                   int nam, bool tickAll)
{
    auto loaded = loadReceiptEntry(db, staffCode, mahs, thang, nam, m_keptId, tickAll);
    if (!loaded.ok())
        return loaded.error();
    m_entry = loaded.value();
    // Other items are another receipt; the same read again is the same draft.
    const QString draftOf = mahs + QLatin1Char('/') + QString::number(thang) + QLatin1Char('/') + QString::number(nam);
    // The kept id is not reset here; begin is what starts a receipt with none kept.
    if (draftOf != m_draftOf) {
        newKey();
        m_draftOf = draftOf;
    }
    return {};
}

void ReceiptDocument::tick(int index, bool ticked)
{
    if (index >= 0 && index < m_entry.lines.size())
        m_entry.lines[index].ticked = ticked;
}

void ReceiptDocument::setAmount(int index, double amount)
{
    if (index >= 0 && index < m_entry.lines.size())
        m_entry.lines[index].sotien = wholeDong(amount);
}

void ReceiptDocument::setHospital(int index, const QString &code, const QString &name)
{
    if (index < 0 || index >= m_entry.lines.size())
        return;
    m_entry.lines[index].benhvien = code;
    m_entry.lines[index].benhvienTen = name;
}

void ReceiptDocument::toggleAll()
{
    toggleAllItems(m_entry);
}

void ReceiptDocument::setExtra(double amount)
{
    m_entry.extra = amount;
}

void ReceiptDocument::setDiscount(double amount)
{
    m_entry.discount = amount;
}

core::Result<SavedReceipt> ReceiptDocument::save(core::Database &db, core::ActivityLog *log, const QString &account,
                                                 const ReceiptHeader &header, double shownTotal,
                                                 const QString &collectAgain)
{
    ReceiptDraft draft;
    draft.keptId = m_keptId;
    draft.entry = m_entry;
    draft.shownTotal = shownTotal;
    draft.hoten = header.hoten;
    draft.masv = header.masv;
    draft.ngayct = header.ngayct;
    draft.ghichu = header.ghichu;
    draft.ctukem = header.ctukem;
    draft.hinhthuc = header.hinhthuc;
    draft.book = header.book;
    draft.so = header.so;
    draft.proposed = header.proposed;
    draft.draftKey = m_draftKey;
    draft.collectAgain = collectAgain;
    auto saved = Savehocphi(db, log, account, draft);
    // When the stored receipt holds other money its id is not taken, leaving the draft intact for
    // keepStored or takeDifference.
    if (saved.ok() && !saved.value().differs)
        m_keptId = saved.value().id;
    if (saved.ok() && saved.value().debtMonths)
        m_entry.debtMonths = *saved.value().debtMonths;
    return saved;
}

core::Status ReceiptDocument::keepStored(core::Database &db, const QString &staffCode, const SavedReceipt &found)
{
    // Passing the found id leaves that receipt's own collection out of the month.
    auto loaded = loadReceiptEntry(db, staffCode, found.stored.mahs, found.stored.thang, found.stored.nam, found.id,
                                   false);
    if (!loaded.ok())
        return loaded.error();
    m_keptId = found.id;
    m_entry = entryOfStored(loaded.value(), found.stored);
    return {};
}

core::Result<bool> ReceiptDocument::takeDifference(core::Database &db, const QString &staffCode,
                                                   const SavedReceipt &found)
{
    // Here the kept id is 0, so the stored receipt counts as already collected.
    auto reloaded = loadReceiptEntry(db, staffCode, m_entry.mahs, m_entry.thang, m_entry.nam, 0, false);
    if (!reloaded.ok())
        return reloaded.error();
    const ReceiptEntry difference = differenceEntry(reloaded.value(), m_entry, found.stored);
    if (receiptTotal(difference) <= 0)
        return false;
    // newKey clears m_draftOf. Without putting it back, loading the same month again would replace
    // the key of this draft.
    const QString draftOf = m_draftOf;
    newKey();
    m_draftOf = draftOf;
    m_keptId = 0;
    m_entry = difference;
    return true;
}

} // namespace fees
