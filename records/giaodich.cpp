/*
 * Collects one person's stock and cash vouchers into a single list with a total per movement. Both
 * queries run before any line is built; then each voucher becomes a Line and goes through add,
 * which keeps list and totals in step. Names come from the shared lookups object, whose failures
 * are checked once at the end.
 */
#include "records/giaodich.h"

#include <QHash>
#include <QVariant>

#include "core/database.h"
#include "core/lookups.h"

namespace records::giaodich {

namespace {

// Goes through the cell text, so a time of day is dropped; text that does not parse gives an
// invalid QDate.
QDate dateOf(const QVariant &value)
{
    return QDate::fromString(core::dateCellText(value), QStringLiteral("dd/MM/yyyy"));
}

// Keeps a missing amount apart from a stored 0.
std::optional<double> amountOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// A line without an amount adds 0 to its total but is still listed.
void add(Transactions &out, const Line &line)
{
    const double amount = line.amount.value_or(0);
    switch (line.movement) {
    case Movement::GoodsIn:
        out.goodsIn += amount;
        break;
    case Movement::GoodsOut:
        out.goodsOut += amount;
        break;
    case Movement::CashIn:
        out.cashIn += amount;
        break;
    case Movement::CashOut:
        out.cashOut += amount;
        break;
    }
    out.lines << line;
}

} // namespace

core::Result<Transactions> LoadGiaoDich(core::Database &db, core::Lookups &lookups, const QString &maKH)
{
    const core::Params code {{QStringLiteral(":m"), maKH}};
    auto stock = db.query(QStringLiteral("SELECT * FROM v_nhapXuat WHERE maKH = :m ORDER BY ngayCT, soct, ID"), code);
    if (!stock.ok())
        return stock.error();
    auto cash = db.query(QStringLiteral("SELECT * FROM kvPhieuThuChi WHERE maKH = :m ORDER BY ngayCT, soct, ID"), code);
    if (!cash.ok())
        return cash.error();

    QHash<QString, QString> staffNames;
    // Asks for each account once and keeps even an empty answer; an empty account needs no
    // look-up.
    auto staffName = [&](const QString &account) {
        auto it = staffNames.constFind(account);
        if (it != staffNames.constEnd())
            return *it;
        return *staffNames.insert(account, account.isEmpty() ? QString() : lookups.GetHoTenGV(account));
    };

    Transactions out;
    out.caption = lookups.GetHoTenGV(maKH).toUpper();
    const core::QueryResult &s = stock.value();
    for (int i = 0; i < s.size(); ++i) {
        Line line;
        line.date = dateOf(s.value(i, QStringLiteral("ngayCT")));
        line.soct = s.text(i, QStringLiteral("soct"));
        line.movement = s.value(i, QStringLiteral("loai")).toInt() == kStockReceipt ? Movement::GoodsIn
                                                                                      : Movement::GoodsOut;
        line.amount = amountOf(s.value(i, QStringLiteral("SoTien")));
        line.note = s.text(i, QStringLiteral("diengiai"));
        line.staffName = staffName(s.text(i, QStringLiteral("NhanVien")));
        add(out, line);
    }
    const core::QueryResult &c = cash.value();
    for (int i = 0; i < c.size(); ++i) {
        Line line;
        line.date = dateOf(c.value(i, QStringLiteral("ngayCT")));
        line.soct = c.text(i, QStringLiteral("soct"));
        line.movement = c.value(i, QStringLiteral("Thu")).toBool() ? Movement::CashIn : Movement::CashOut;
        line.amount = amountOf(c.value(i, QStringLiteral("SoTien")));
        line.note = lookups.GetTenTieuThuc(c.text(i, QStringLiteral("Khoan")));
        const QString extra = c.text(i, QStringLiteral("diengiai"));
        // Item A with the text B gives "A,B"; without a text the item stands alone.
        if (!extra.isEmpty())
            line.note += QLatin1Char(',') + extra;
        line.staffName = staffName(c.text(i, QStringLiteral("NhanVien")));
        add(out, line);
    }
    // A failed name look-up rejects the whole result, since the names would otherwise just be
    // blank.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return out;
}

} // namespace records::giaodich
