#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/databasefwd.h"
#include "core/result.h"

namespace fees {

// One charge of the receipt: item khoan of month dot of year nam.
struct ReceiptLine
{
    QString khoan;
    double sotien = 0;
    int dot = 0;
    int nam = 0;
    QString benhvien;         // the hospital's code
    // The entry showed the item unpaid when it loaded it: a receipt line for it stored since stops the save.
    // Otherwise it was shown paid (isPaidItem).
    bool unpaidWhenLoaded = false;
    bool ticked = true;       // collected on this receipt
    QString ten;              // the item's name
    QDate paidOn;             // shown paid: the day of the receipt line that paid it
    QString benhvienTen;      // the hospital's name
};

// A month whose old debt is still due, and how much of it.
struct DueMonth
{
    int thang = 0;
    int nam = 0;
    double amount = 0;
};

// What the cashier collects from one student for one month: built by loadReceiptEntry, ticked and edited in
// the receipt window, and saved by Savehocphi, which computes its total again.
struct ReceiptEntry
{
    QString mahs;
    int thang = 0;
    int nam = 0;
    double oldDebt = 0;        // the old debt still due (oldDebtStillDue), collected whole
    QList<DueMonth> debtMonths;   // the months that old debt is for, oldest first
    QString monthList;         // the month list (danhsachThang) the old debt was counted over
    qint64 seenUpTo = 0;       // the student's last receipt (ID) when loaded: later ones were stored since
    QList<ReceiptLine> lines;  // the month's charges, in catalogue order
    double extra = 0;          // a further amount typed by the cashier
    double discount = 0;       // the discount amount
};

// The old debt still to collect of a month: the debt before it (GetNoCu over the user's month list) less the
// old debt its receipts already collected (GetNoCuDaThu), the collected part taken only as far as the debt
// goes, so that neither a debt nor a credit changes its sign by it.
double oldDebtStillDue(double debt, double collected);

struct OldDebtByMonth;

// The months the old debt still due is for: the listed months' debts, the old debt collected on receipts of
// unlisted months and of the chosen month (collectedThisMonth) and the credits taken from the oldest first.
QList<DueMonth> debtMonthsStillDue(const OldDebtByMonth &debt, double collectedThisMonth);

// The months of the debt due (oldest first) that an old debt collected covers: the oldest ones, each taken while
// some of the amount is left.
QList<DueMonth> debtMonthsCollected(const QList<DueMonth> &due, double oldDebt);

// The months as a reader names them, years once: "9, 10, 11/2026", "12/2025, 1/2026".
QString debtMonthsText(const QList<DueMonth> &months);

// What the receipt window shows beside "Nợ cũ:": the old debt still due with the months it is for, or that the
// user's month list counts no month before the receipt's; the tip names the months counted.
struct OldDebtShown
{
    QString text;
    QString tip;
};
OldDebtShown oldDebtShown(const ReceiptEntry &entry);

// A stored day as the engines hand it back: a date on PostgreSQL, an ISO text on SQLite (with or without a
// time); null when there is none.
QDate storedDay(const QVariant &value);

// An amount in whole đồng, halves to even.
double wholeDong(double amount);

// The ticked lines' amounts (the items total "HP tháng").
double itemsTotal(const ReceiptEntry &entry);

// What the receipt collects: old debt still due + ticked items + the further amount - the discount, each in
// whole đồng. Negative when a credit or the discount outweighs the rest.
double receiptTotal(const ReceiptEntry &entry);

// The lines a receipt stores: the ticked ones with an amount, in whole đồng.
QList<ReceiptLine> collectedLines(const ReceiptEntry &entry);

// Whether the line was shown paid when it was loaded.
bool isPaidItem(const ReceiptLine &line);

// The select-all button: the lines not yet paid take the opposite of the first such line's tick; unticking
// takes the paid lines' ticks off too, ticking leaves them as they are, so that nothing is collected twice by it.
void toggleAllItems(ReceiptEntry &entry);

// Whether the hospital chooser opens on line index (from 0): a ticked line.
bool hospitalChooserOpens(const ReceiptEntry &entry, int index);

// LoadKhoanThang: the student's non-zero charges of the month in catalogue order; an item with a receipt line
// for the same item, student, month and year is paid (unticked, paidOn the day of the first such line). Unpaid
// lines start ticked when tickAll is set.
core::Result<QList<ReceiptLine>> LoadKhoanThang(core::Database &db, const QString &mahs, int thang, int nam,
                                                bool tickAll);

// The entry of a student's month: the old debt still due (GetNoCu over the month list of staffCode, less the
// old debt the month's receipts other than keptId collected) with its months, and the month's charges.
core::Result<ReceiptEntry> loadReceiptEntry(core::Database &db, const QString &staffCode, const QString &mahs,
                                            int thang, int nam, qint64 keptId, bool tickAll);

// The old debt still due of the student's month over monthList, as loadReceiptEntry counts it, leaving out the
// receipt exceptReceipt (the kept one, or the one being saved), with its months.
struct OldDebtDue
{
    double amount = 0;
    QList<DueMonth> months;
};
core::Result<OldDebtDue> oldDebtDue(core::Database &db, const QString &monthList, const QString &mahs, int thang,
                                    int nam, qint64 exceptReceipt);

} // namespace fees
