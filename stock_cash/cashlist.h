#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/database.h"
#include "core/result.h"
#include "core/rowguard.h"
#include "stock_cash/period.h"
#include "stock_cash/voucherkinds.h"

namespace core {
class Database;
}

// The list of cash vouchers of one kind over a period, with its filters.
namespace stock_cash {

struct CashListFilter
{
    CashKind kind = CashKind::Receipt;
    Period period;
    QString itemKey;        // empty: every item, none included
    QString staffKey;       // the creator's staff code; empty: everybody
    QString personKey;      // empty: every person
};

struct CashListRow
{
    qint64 id = 0;
    QString soct;
    QDate date;
    double amount = 0;
    QString personKey;
    QString personName;     // the student's (12-character code) or the staff member's name
    QString representative;
    QString itemName;
    QString description;
    QString className;      // students only
    QString creator;
    QString creatorName;
    core::RowStamp stamp;   // as read: what a delete from the list is checked against
};

// The vouchers of the filter by date, then number; names read with them in the same query.
core::Result<QList<CashListRow>> loadCashList(core::Database &db, const CashListFilter &filter);

struct StaffChoice
{
    QString code;
    QString name;
};

// LoadNhanVien: every creator of a cash voucher by code, then the current user when not among them.
core::Result<QList<StaffChoice>> loadCashStaff(core::Database &db, const QString &currentStaffCode,
                                               const QString &currentName);
// The same over the creators of stock vouchers.
core::Result<QList<StaffChoice>> loadStockStaff(core::Database &db, const QString &currentStaffCode,
                                                const QString &currentName);

} // namespace stock_cash
