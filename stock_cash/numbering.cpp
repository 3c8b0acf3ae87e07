/*
 * Finds free voucher numbers and checks whether one is taken. GetSoCT picks the table and
 * condition of the kind, counts that month's vouchers and then probes upwards from the count.
 * Reading a number reserves nothing, so for stock vouchers lockStockNumbers has to run first, in
 * the same transaction that inserts the voucher.
 */
#include "stock_cash/numbering.h"

#include "core/database.h"
namespace stock_cash {

namespace {

struct KindRule
{
    const char *letter;
    const char *table;
    const char *condition;
};

KindRule ruleOf(VoucherKind kind)
{
    switch (kind) {
    case VoucherKind::CashReceipt:
        return {"T", "kvPhieuThuChi", "Thu = 1"};
    case VoucherKind::CashPayment:
        return {"C", "kvPhieuThuChi", "(Thu = 0 OR Thu IS NULL)"};
    case VoucherKind::GoodsReceipt:
        return {"N", "kvPhieuNhapXuat", "loai = 2"};
    case VoucherKind::GoodsIssue:
        return {"X", "kvPhieuNhapXuat", "loai = 3"};
    case VoucherKind::Transfer:
        break;
    }
    // Transfers are recognised by how their number begins, not by loai as receipts and issues are.
    return {"TH", "kvPhieuNhapXuat", "substr(soct, 1, 2) = 'TH'"};
}

QString monthOf(const core::Database &db, const QString &column)
{
    // The cast turns a month such as '03' into 3, so that it compares equal to the bound integer.
    return db.engine() == core::Engine::Sqlite ? QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(column)
                                               : QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(column);
}

} // namespace

core::Result<QString> GetSoCT(core::Database &db, VoucherKind kind, int month, QString &prefix)
{
    const KindRule rule = ruleOf(kind);
    // Pass a prefix without its letter: the letter is added below in either case, so handing back
    // a returned "N03/" would give "NN03/".
    if (prefix.isEmpty())
        prefix = QStringLiteral("%1/").arg(month, 2, 10, QLatin1Char('0'));
    auto count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3 = :m")
                               .arg(QLatin1String(rule.table), QLatin1String(rule.condition), monthOf(db, QStringLiteral("ngayCT"))),
                           {{QStringLiteral(":m"), month}});
    if (!count.ok())
        return count.error();
    prefix = QLatin1String(rule.letter) + prefix;
    const QString taken = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE soct = :s").arg(QLatin1String(rule.table));
    // With 4 receipts dated in March the first try is N03/5, then N03/6 if that is in use. The
    // probe looks at the whole table because a voucher's number and its date may name different
    // months.
    for (qint64 n = count.value().toLongLong() + 1;; ++n) {
        const QString number = prefix + QString::number(n);
        auto used = db.scalar(taken, {{QStringLiteral(":s"), number}});
        if (!used.ok())
            return used.error();
        if (used.value().toLongLong() == 0)
            return number;
    }
}

core::Status lockStockNumbers(core::Database &db)
{
    // A wait for another workstation's stock save is told and bounded as a lock wait.
    if (db.engine() == core::Engine::Postgres)
        return db.lock({{kStockNumbersLockKind, QStringLiteral("kvPhieuNhapXuat")}});
    // Matches no row and changes no data; running an UPDATE is enough to make SQLite take its
    // write lock inside the caller's transaction.
    auto touched = db.exec(QStringLiteral("UPDATE kvPhieuNhapXuat SET ID = ID WHERE 0 = 1"));
    return touched.ok() ? core::Status() : core::Status(touched.error());
}

core::Result<bool> KiemTraSoCT(core::Database &db, const QString &number, qint64 exceptId)
{
    auto used = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat WHERE soct = :s AND ID <> :id"),
                          {{QStringLiteral(":s"), number}, {QStringLiteral(":id"), exceptId}});
    if (!used.ok())
        return used.error();
    return used.value().toLongLong() == 0;
}

} // namespace stock_cash
