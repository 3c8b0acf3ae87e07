/*
 * Keeps one cash voucher as a form in memory and carries it between the dialog's edits and the
 * database. The setters change m_form alone; nothing reaches the database until save hands a copy
 * of it to LuuThuChi. When save reports storedDiffers, keepStored or takeDifference settles which
 * side wins before the next save. The draft key ties repeated saves of one draft together, so it
 * is replaced where a draft ends and left alone when a save is refused or fails.
 */
#include "stock_cash/cashvoucherdocument.h"

#include <QUuid>

#include "core/clock.h"
#include "core/money.h"
#include "core/numberformat.h"

namespace stock_cash {

CashVoucherDocument::CashVoucherDocument()
{
    newKey();
}

void CashVoucherDocument::newKey()
{
    m_form.draftKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void CashVoucherDocument::begin(CashKind kind, const QString &creator)
{
    // Starting from a fresh form drops the old id, number, stamp and proposal without naming them.
    // The assignment to m_form also wipes the draft key, which is why newKey comes after it.
    CashVoucherForm next;
    next.kind = kind;
    next.book = m_form.book;
    next.itemKey = m_form.itemKey;
    next.date = core::today();
    m_form = next;
    m_creator = creator;
    m_creatorName.clear();
    newKey();
}

core::Result<bool> CashVoucherDocument::load(core::Database &db, qint64 id)
{
    auto loaded = LoadThuChi(db, id);
    if (!loaded.ok())
        return loaded.error();
    if (!loaded.value()) {
        m_form.id = id;
        return false;
    }
    const CashVoucher &v = *loaded.value();
    // Filled aside and assigned whole, so a proposal or range left from the previous voucher does
    // not survive the load.
    CashVoucherForm form;
    form.id = v.id;
    form.kind = v.receipt ? CashKind::Receipt : CashKind::Payment;
    form.book = v.book;
    form.number = v.number;
    form.date = v.date;
    form.personKey = v.personKey;
    form.personText = v.personName;
    form.representative = v.representative;
    form.description = v.description;
    form.itemKey = v.itemKey;
    // The form holds the amount as text, so the stored number is formatted here and parsed again
    // by amount and tidyAmount.
    form.amountText = core::formatNumber(v.amount, kCashAmountFormat);
    form.stockVoucherId = v.stockVoucherId;
    form.read = v.stamp;
    m_form = form;
    m_creator = v.creator;
    m_creatorName = v.creatorName;
    newKey();
    return true;
}

void CashVoucherDocument::setBook(const QString &book)
{
    m_form.book = book;
}

void CashVoucherDocument::setNumber(const QString &text)
{
    m_form.number = text;
}

void CashVoucherDocument::dropProposal()
{
    m_form.proposed = false;
}

void CashVoucherDocument::propose(const fees::BookRange &range, const fees::NumberProposal &proposal)
{
    m_form.book = range.book;
    m_form.number = proposal.boxText;
    // A proposal that is not ok still puts its text in the box, but save then treats the number as
    // typed and clears the range.
    m_form.proposed = proposal.ok;
    m_form.range = range;
}

void CashVoucherDocument::setDate(const QDate &date)
{
    m_form.date = date;
}

void CashVoucherDocument::setPerson(const QString &key, const QString &text)
{
    m_form.personKey = key;
    m_form.personText = text;
}

void CashVoucherDocument::setRepresentative(const QString &text)
{
    m_form.representative = text;
}

void CashVoucherDocument::setDescription(const QString &text)
{
    m_form.description = text;
}

void CashVoucherDocument::setItem(const QString &key)
{
    m_form.itemKey = key;
}

void CashVoucherDocument::setAmountText(const QString &text)
{
    m_form.amountText = text;
}

void CashVoucherDocument::setAmount(double amount)
{
    m_form.amountText = core::formatNumber(amount, kCashAmountFormat);
}

void CashVoucherDocument::tidyAmount()
{
    const core::AmountText amount = core::readAmount(m_form.amountText);
    // The second test keeps an empty box empty instead of writing a formatted number into it.
    if (amount.ok && !m_form.amountText.trimmed().isEmpty())
        m_form.amountText = core::formatNumber(amount.value, kCashAmountFormat);
}

void CashVoucherDocument::linkStockVoucher(qint64 stockVoucherId)
{
    m_form.stockVoucherId = stockVoucherId;
    m_form.itemKey.clear();
}

double CashVoucherDocument::amount() const
{
    return core::readAmount(m_form.amountText).value;
}

core::Result<CashSaveResult> CashVoucherDocument::save(core::Database &db, const QString &staffCode,
                                                       core::ActivityLog *log)
{
    // Trimming the book and clearing the range happen on this copy, so after a refusal the boxes
    // still show what the user typed.
    CashVoucherForm form = m_form;
    form.book = form.book.trimmed();
    // Only a new voucher's number is proposed; a saved one keeps its own.
    form.proposed = form.proposed && form.id == 0;
    if (!form.proposed)
        form.range = {};
    auto saved = LuuThuChi(db, form, staffCode, log);
    // These exits come before m_form is touched. The draft key therefore stays, and another try is
    // still recognised as the same draft.
    if (!saved.ok() || !saved.value().saved() || saved.value().storedDiffers())
        return saved;
    const CashSaveResult &r = saved.value();
    if (r.storedBefore) {
        // The stored voucher holds what the document holds: the document is it, as a load reads it.
        if (auto loaded = load(db, r.id); !loaded.ok())
            return loaded.error();
        return saved;
    }
    m_form.id = r.id;
    m_form.proposed = false;
    // The next save must compare with the row as this save left it; the older stamp would make the
    // document's own write look like a foreign change.
    m_form.read = r.stamp;
    // A proposal taken meanwhile moved on: the number is the one saved.
    m_form.number = QString::number(r.number);
    m_creator = staffCode;
    newKey();
    return saved;
}

core::Result<bool> CashVoucherDocument::keepStored(core::Database &db, const CashSaveResult &found)
{
    return load(db, found.id);
}

void CashVoucherDocument::takeDifference(const CashSaveResult &found, const QString &staffCode)
{
    m_form.id = found.id;
    m_form.read = found.stamp;
    // Tested before the flag is cleared below. With 12 proposed and 13 stored the box becomes 13,
    // while a typed 12 stays and is saved as a change.
    if (m_form.proposed)
        m_form.number = QString::number(found.number);
    m_form.proposed = false;
    m_creator = staffCode;
    newKey();
}

} // namespace stock_cash
