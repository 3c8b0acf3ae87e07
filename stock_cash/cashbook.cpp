#include "stock_cash/cashbook.h"

#include <algorithm>
#include <vector>

#include <QHash>
#include <QSet>

#include "core/database.h"

namespace stock_cash {

namespace {

bool singleForm(const QString &hinhThuc)
{
    return !hinhThuc.isEmpty() && hinhThuc != QLatin1String("0");
}

struct Dated
{
    QDate date;
    CashBookEntry entry;
};

core::Result<std::vector<Dated>> readTuition(core::Database &db, const Period &period, const QString &hinhThuc,
                                             const QList<FeeItem> *feeItems)
{
    const DateCondition inside = insideCondition(period, QStringLiteral("h.ngayCT"));
    QString form;
    core::Params params = inside.params;
    if (singleForm(hinhThuc)) {
        form = QStringLiteral(" AND h.HinhThuc = :ht");
        params.insert(QStringLiteral(":ht"), hinhThuc);
    }
    // Each row goes from the driver into its entry: a year's receipts are read once, not kept as values too.
    enum { Id, Date, Soct, Amount, Name };
    const QString kind = QStringLiteral("Thu học phí");
    // A vector moves its entries as it grows; a list of this type would copy each one.
    std::vector<Dated> out;
    // A student pays several times a year: the receipts of one share the name's characters.
    QSet<QString> names;
    auto receipts = db.forEachRow(QStringLiteral("SELECT h.ID, h.ngayCT, h.soct, h.SoTien, s.HoTen FROM udeHocPhi h"
                                                 " LEFT JOIN udeHosoSV s ON s.MaHS = h.mahs WHERE ")
                                      + inside.sql + form,
                                  params, [&](const core::RowReader &r) {
                                      Dated d;
                                      d.date = dateOf(r.value(Date));
                                      d.entry.id = r.value(Id).toLongLong();
                                      d.entry.group = CashGroup::Tuition;
                                      d.entry.soct = r.text(Soct);
                                      d.entry.kindText = kind;
                                      d.entry.description = *names.insert(r.text(Name));
                                      d.entry.amount = r.value(Amount).toDouble();
                                      out.push_back(std::move(d));
                                  });
    if (!receipts.ok())
        return receipts.error();
    if (!feeItems || feeItems->isEmpty() || out.empty())
        return out;
    // Every line of an item counts: a receipt paying an item for two months shows both months' money. The lines
    // are summed here, which spares the engine a grouping sort.
    QHash<qint64, qsizetype> receiptAt;   // a receipt's ID -> its place in out
    receiptAt.reserve(qsizetype(out.size()));
    for (size_t i = 0; i < out.size(); ++i)
        receiptAt.insert(out[i].entry.id, qsizetype(i));
    // The fee items are few: a code is found among them faster than its hash is made.
    const auto placeOf = [feeItems](const QString &code) {
        for (qsizetype i = 0; i < feeItems->size(); ++i) {
            if (feeItems->at(i).code == code)
                return int(i);
        }
        return -1;
    };
    enum { Receipt, Item, Money };
    // A receipt's lines come together: its place is looked up once for them.
    qint64 lastReceipt = 0;
    qsizetype lastAt = -1;
    auto lines = db.forEachRow(QStringLiteral("SELECT c.IDphieu, c.khoan, c.sotien FROM udeChitietHP c"
                                              " JOIN udeHocPhi h ON h.ID = c.IDphieu WHERE ")
                                   + inside.sql + form,
                               params, [&](const core::RowReader &r) {
                                   const int place = placeOf(r.text(Item));
                                   const qint64 receipt = r.value(Receipt).toLongLong();
                                   if (receipt != lastReceipt || lastAt < 0) {
                                       lastReceipt = receipt;
                                       lastAt = receiptAt.value(receipt, -1);
                                   }
                                   if (place < 0 || lastAt < 0)
                                       return;
                                   QList<FeeAmount> &amounts = out[size_t(lastAt)].entry.feeAmounts;
                                   const double value = r.value(Money).toDouble();
                                   auto known = std::find_if(amounts.begin(), amounts.end(),
                                                             [&](const FeeAmount &a) { return a.item == place; });
                                   if (known != amounts.end())
                                       known->amount += value;
                                   else
                                       amounts.append(FeeAmount {place, value});
                               });
    if (!lines.ok())
        return lines.error();
    return out;
}

core::Result<std::vector<Dated>> readVouchers(core::Database &db, const Period &period)
{
    const DateCondition inside = insideCondition(period, QStringLiteral("v.ngayCT"));
    enum { Id, Date, Soct, Person, TypedName, Note, Amount, Thu, Stock, Item, StudentName, StaffName };
    std::vector<Dated> out;
    QSet<QString> shared;   // the items' and people's names, repeated from voucher to voucher
    auto vouchers = db.forEachRow(
        QStringLiteral("SELECT v.ID, v.ngayCT, v.soct, v.maKH, v.TenKH, v.diengiai, v.SoTien,"
                       " v.Thu, v.idNX, t.ten AS tenkhoan, s.HoTen AS tensv, g.HoTen AS tengv"
                       " FROM kvPhieuThuChi v"
                       " LEFT JOIN udeTieuthuc t ON t.ma = v.Khoan"
                       " LEFT JOIN udeHosoSV s ON s.MaHS = v.maKH AND length(v.maKH) = 12"
                       " LEFT JOIN udeHosoGV g ON g.mahs = v.maKH AND length(v.maKH) <> 12"
                       " WHERE ")
            + inside.sql + QStringLiteral(" AND v.Thu IN (0, 1)"),
        inside.params, [&](const core::RowReader &r) {
            Dated d;
            d.date = dateOf(r.value(Date));
            const bool receipt = r.value(Thu).toInt() == 1;
            const bool linked = r.value(Stock).toLongLong() > 0;
            d.entry.id = r.value(Id).toLongLong();
            d.entry.group = linked ? (receipt ? CashGroup::GoodsSold : CashGroup::GoodsPaid)
                                   : (receipt ? CashGroup::InternalIn : CashGroup::InternalOut);
            d.entry.soct = r.text(Soct);
            d.entry.kindText = *shared.insert(r.text(Item));
            const QString code = r.text(Person);
            const QString name = code.isEmpty() ? r.text(TypedName) : r.text(code.size() == 12 ? StudentName : StaffName);
            const QString note = r.text(Note);
            d.entry.description = note.isEmpty() ? *shared.insert(name) : name + QStringLiteral("; - ") + note;
            d.entry.amount = r.value(Amount).toDouble();
            out.push_back(std::move(d));
        });
    if (!vouchers.ok())
        return vouchers.error();
    return out;
}

} // namespace

bool isInflow(CashGroup group)
{
    return group == CashGroup::Tuition || group == CashGroup::GoodsSold || group == CashGroup::InternalIn;
}

core::Result<QList<FeeItem>> loadFeeItems(core::Database &db)
{
    auto rows = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE ma LIKE 'TO%' AND length(ma) > 2"
                                        " ORDER BY stt, ten"));
    if (!rows.ok())
        return rows.error();
    QList<FeeItem> items;
    for (int i = 0; i < rows.value().size(); ++i)
        items << FeeItem {rows.value().text(i, QStringLiteral("ma")), rows.value().text(i, QStringLiteral("ten"))};
    return items;
}

core::Result<double> GetTonDauKy(core::Database &db, const QDate &first, const QString &hinhThuc)
{
    QString sql = QStringLiteral("SELECT (SELECT COALESCE(SUM(sotien), 0) FROM udeHocPhi WHERE ngayCT < :f");
    core::Params params {{QStringLiteral(":f"), first}};
    if (singleForm(hinhThuc)) {
        sql += QStringLiteral(" AND HinhThuc = :ht");
        params.insert(QStringLiteral(":ht"), hinhThuc);
    }
    sql += QStringLiteral(") + (SELECT COALESCE(SUM(CASE WHEN Thu = 1 THEN SoTien ELSE -SoTien END), 0)"
                          " FROM kvPhieuThuChi WHERE ngayCT < :f AND Thu IN (0, 1))");
    auto sum = db.scalar(sql, params);
    if (!sum.ok())
        return sum.error();
    return sum.value().toDouble();
}

core::Result<CashBook> LoadSoQuy(core::Database &db, const Period &period, const QString &hinhThuc,
                                 bool withFeeBreakdown)
{
    CashBook book;
    if (!period.isValid())
        return book;
    auto items = loadFeeItems(db);
    if (!items.ok())
        return items.error();
    book.feeItems = items.value();
    auto opening = GetTonDauKy(db, period.first, hinhThuc);
    if (!opening.ok())
        return opening.error();
    book.opening = opening.value();
    auto tuition = readTuition(db, period, hinhThuc, withFeeBreakdown ? &book.feeItems : nullptr);
    if (!tuition.ok())
        return tuition.error();
    auto vouchers = readVouchers(db, period);
    if (!vouchers.ok())
        return vouchers.error();

    // The movements are ordered by their places: a year's entries are not moved about by a sort, nor put
    // together in one more list while the two read stand.
    std::vector<Dated> &receipts = tuition.value();
    std::vector<Dated> &others = vouchers.value();
    const auto at = [&](quint32 i) -> Dated & {
        return i < receipts.size() ? receipts[i] : others[i - receipts.size()];
    };
    std::vector<quint32> order(receipts.size() + others.size());
    for (quint32 i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](quint32 l, quint32 r) {
        const Dated &a = at(l);
        const Dated &b = at(r);
        if (a.date != b.date)
            return a.date < b.date;
        if (a.entry.group != b.entry.group)
            return int(a.entry.group) < int(b.entry.group);
        const int byNumber = QString::compare(a.entry.soct, b.entry.soct, Qt::CaseSensitive);
        return byNumber != 0 ? byNumber < 0 : l < r;   // as read when all else is equal
    });

    book.feeTotals.fill(0.0, book.feeItems.size());
    double balance = book.opening;
    size_t next = 0;
    book.days.reserve(period.first.daysTo(period.end));
    for (QDate day = period.first; day < period.end; day = day.addDays(1)) {
        CashBookDay row;
        row.date = day;
        while (next < order.size() && at(order[next]).date < day)
            ++next;  // undated rows cannot occur inside the range; skip anything before it
        size_t last = next;
        while (last < order.size() && at(order[last]).date == day)
            ++last;
        row.entries.reserve(qsizetype(last - next));   // a list of entries that grew would copy them
        for (; next < last; ++next) {
            CashBookEntry &entry = at(order[next]).entry;
            balance += isInflow(entry.group) ? entry.amount : -entry.amount;
            entry.balance = balance;
            book.totals[int(entry.group)] += entry.amount;
            for (const FeeAmount &fee : entry.feeAmounts)
                book.feeTotals[fee.item] += fee.amount;
            row.entries << std::move(entry);
        }
        book.days << std::move(row);
    }
    book.closing = balance;
    return book;
}

} // namespace stock_cash
