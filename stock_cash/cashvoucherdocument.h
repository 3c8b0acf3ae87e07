#pragma once

#include <QDate>
#include <QString>

#include "core/result.h"
#include "core/rowguard.h"
#include "fees/receiptnumber.h"
#include "stock_cash/cashvoucher.h"

namespace core {
class ActivityLog;
class Database;
} // namespace core

namespace stock_cash {

// One cash voucher being made or changed: begun as a new draft or loaded by its id, edited through its
// functions, saved by itself (LuuThuChi, its book lock and transaction) and kept as stored: its id, stamp and
// number. Its draft key is made when it is begun, loaded or saved, and kept while the same draft is saved again.
// The cash voucher dialog shows it and hands it the user's edits; it holds no voucher of its own.
class CashVoucherDocument
{
public:
    CashVoucherDocument();

    // A new voucher of the kind by creator: a new key, dated today, no id, nothing proposed. The book and the
    // reason stay as they were: the dialog keeps them for the next voucher.
    void begin(CashKind kind, const QString &creator);
    // The voucher as stored now, under a new key; false when no row has the id (the id is kept, nothing else
    // changes). On a failure the document is as before.
    core::Result<bool> load(core::Database &db, qint64 id);

    // The edits, as the boxes hold them.
    void setBook(const QString &book);
    void setNumber(const QString &text);
    // The number typed over the proposal is the user's own: refused when in use, never moved on.
    void dropProposal();
    // The number proposed in range (GetsoCTuMax): the book and the number box's text; proposed while usable.
    void propose(const fees::BookRange &range, const fees::NumberProposal &proposal);
    void setDate(const QDate &date);
    // The picked person's code (empty for a name typed) and the person box's text.
    void setPerson(const QString &key, const QString &text);
    void setRepresentative(const QString &text);
    void setDescription(const QString &text);
    void setItem(const QString &key);
    void setAmountText(const QString &text);
    void setAmount(double amount);
    // The amount as the save reads it, written in the amount format; a text that is no amount stays as typed.
    void tidyAmount();
    // Made for the stock voucher (InitThuChi): its id, the reason left out.
    void linkStockVoucher(qint64 stockVoucherId);

    const CashVoucherForm &form() const { return m_form; }
    qint64 id() const { return m_form.id; }
    CashKind kind() const { return m_form.kind; }
    const QString &book() const { return m_form.book; }
    const QString &number() const { return m_form.number; }
    const QDate &date() const { return m_form.date; }
    const QString &personKey() const { return m_form.personKey; }
    const QString &personText() const { return m_form.personText; }
    const QString &representative() const { return m_form.representative; }
    const QString &description() const { return m_form.description; }
    const QString &itemKey() const { return m_form.itemKey; }
    const QString &amountText() const { return m_form.amountText; }
    double amount() const;
    qint64 stockVoucherId() const { return m_form.stockVoucherId; }
    bool proposed() const { return m_form.proposed; }
    const fees::BookRange &range() const { return m_form.range; }
    const core::RowStamp &stamp() const { return m_form.read; }
    const QString &draftKey() const { return m_form.draftKey; }
    const QString &creator() const { return m_creator; }
    // The creator's name as loaded; empty for a voucher begun here.
    const QString &creatorName() const { return m_creatorName; }

    // LuuThuChi of the document as staffCode's. Saved: the document keeps the id, stamp and number stored, its
    // creator is staffCode and it takes a new key. An earlier save of the draft found stored: holding what the
    // document holds, the document becomes it as loaded; holding anything else (storedDiffers), nothing changes
    // here and the user chooses keepStored or takeDifference. A refusal or failure changes nothing.
    core::Result<CashSaveResult> save(core::Database &db, const QString &staffCode, core::ActivityLog *log = nullptr);
    // The stored voucher of the draft kept: the document loads it.
    core::Result<bool> keepStored(core::Database &db, const CashSaveResult &found);
    // The document's difference becomes a change of the stored voucher: its id, stamp and (a proposed) number,
    // staffCode's, under a new key. Saved again, it stores the difference.
    void takeDifference(const CashSaveResult &found, const QString &staffCode);

private:
    void newKey();

    CashVoucherForm m_form;
    QString m_creator;
    QString m_creatorName;
};

} // namespace stock_cash
