#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "core/rowguard.h"
#include "stock_cash/period.h"
#include "stock_cash/voucherkinds.h"

namespace stock_cash {

// A voucher of the list: the sum of its lines and what its cash voucher paid or collected.
struct ListedVoucher
{
    qint64 id = 0;
    QString number;
    QDate date;
    double amount = 0;
    QString partnerCode;
    QString partnerName;
    QString className;
    QString author;
    QString authorName;
    QString description;
    bool hasCash = false;
    double cash = 0;
    core::RowStamp stamp;   // the header's as read: what a delete from the list is checked against
    double remaining() const { return amount - cash; }
};

// The vouchers of the kind in the period with lines (by date, then number); filters by author and partner when
// given.
core::Result<QList<ListedVoucher>> loadStockVoucherList(core::Database &db, GoodsKind kind, const Period &period,
                                                        const QString &author = {}, const QString &partner = {});

} // namespace stock_cash
