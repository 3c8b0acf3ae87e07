#pragma once

#include <QString>

#include "core/result.h"
#include "fees/receiptentry.h"
#include "fees/receiptsave.h"

namespace core {
class ActivityLog;
class Database;
} // namespace core

namespace fees {

// What a receipt carries beside its money, as the window's boxes hold it: the book and number, the day, the
// notes, the payment kind and the names for the log line.
struct ReceiptHeader
{
    QString hoten;
    QString masv;
    QDate ngayct;
    QString ghichu;
    QString ctukem;
    QString hinhthuc;
    BookRange book;
    qint64 so = 0;
    bool proposed = false;
};

// One tuition receipt being made: the student's month as loaded, edited through its functions, saved by itself
// under its locks (Savehocphi), and kept as stored. Its draft key is made when a receipt is begun or another
// student's month is loaded, and kept while the same draft is saved again. The receipt window shows it and hands
// it the cashier's edits; it holds no money of its own.
class ReceiptDocument
{
public:
    ReceiptDocument();
    // A new draft holding the entry as loaded.
    explicit ReceiptDocument(ReceiptEntry entry);

    // A new receipt: a new key, no kept receipt, nothing loaded.
    void begin();
    // Nothing of a student loaded (the key and the kept receipt stay).
    void clear();
    // The student's month as stored now (the kept receipt's own collection left out); another student or month
    // than the draft held is another draft. On a failure the document is as before.
    core::Status load(core::Database &db, const QString &staffCode, const QString &mahs, int thang, int nam,
                      bool tickAll);

    // The cashier's edits of line index (from 0); an index outside the lines changes nothing.
    void tick(int index, bool ticked);
    void setAmount(int index, double amount);   // in whole đồng
    void setHospital(int index, const QString &code, const QString &name);
    // The select-all button (toggleAllItems).
    void toggleAll();
    // The further amount and the discount.
    void setExtra(double amount);
    void setDiscount(double amount);

    const ReceiptEntry &entry() const { return m_entry; }
    bool loaded() const { return m_entry.thang != 0; }
    double total() const { return receiptTotal(m_entry); }
    double itemsTotal() const { return fees::itemsTotal(m_entry); }
    // The months of old debt the receipt collects, oldest first: as the load found them still due, and as the
    // last save that wrote the receipt derived them again under the student's lock.
    const QList<DueMonth> &debtMonths() const { return m_entry.debtMonths; }
    // The old debt with the months above, as the window shows it.
    OldDebtShown oldDebtShown() const { return fees::oldDebtShown(m_entry); }
    qint64 keptId() const { return m_keptId; }
    const QString &draftKey() const { return m_draftKey; }
    bool hospitalChooserOpens(int index) const { return fees::hospitalChooserOpens(m_entry, index); }

    // Savehocphi of this document with the header, the total shown to the cashier and the paid-since question he
    // answered "Có" (if any). A receipt stored now is kept (its number the header's next rewrite); one found
    // under the key is kept too unless it holds other money (differs): then nothing changes here and the window
    // lets the cashier choose keepStored or takeDifference. A receipt written takes the months of old debt the save
    // derived.
    core::Result<SavedReceipt> save(core::Database &db, core::ActivityLog *log, const QString &account,
                                    const ReceiptHeader &header, double shownTotal,
                                    const QString &collectAgain = QString());

    // The stored receipt found under the key kept: the document shows it (its lines ticked, its amount).
    core::Status keepStored(core::Database &db, const QString &staffCode, const SavedReceipt &found);
    // What the stored receipt has not collected, as a new draft (a new key, nothing kept), read again after it.
    // False when nothing is left to collect (the document is then as before).
    core::Result<bool> takeDifference(core::Database &db, const QString &staffCode, const SavedReceipt &found);

private:
    void newKey();

    ReceiptEntry m_entry;
    qint64 m_keptId = 0;
    QString m_draftKey;
    QString m_draftOf;   // the student and month whose items the draft holds
};

} // namespace fees
