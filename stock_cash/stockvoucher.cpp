#include "stock_cash/stockvoucher.h"

#include <cmath>

#include "core/coderange.h"
#include "core/textcheck.h"
#include "fees/dichvuthang.h"
#include "stock_cash/numbering.h"

namespace stock_cash {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

core::Error checkFailed(const char *text)
{
    return core::Error {kStockCheckFailed, s(text)};
}

core::Params lineParams(const StockVoucher &v, const StockLine &line, int position)
{
    return {
        {QStringLiteral(":maphieu"), v.id},
        {QStringLiteral(":mavt"), line.itemCode},
        {QStringLiteral(":soluong"), line.quantity},
        {QStringLiteral(":dongia"), line.unitPrice},
        {QStringLiteral(":ghichu"), line.note},
        {QStringLiteral(":tt"), position},
        {QStringLiteral(":loai"), v.kind},
        {QStringLiteral(":ngayct"), v.date},
        {QStringLiteral(":makh"), v.partnerCode},
        {QStringLiteral(":gtvon"), core::lineCost(line.quantity, line.unitCost)},
        {QStringLiteral(":giavon"), line.unitCost},
        {QStringLiteral(":soct"), v.number},
    };
}

core::Status deleteRows(core::Database &db, qint64 id, LinkedCashAction cash)
{
    const core::Params p {{QStringLiteral(":id"), id}};
    const QString cashSql = cash == LinkedCashAction::Delete
        ? QStringLiteral("DELETE FROM kvPhieuThuChi WHERE idNX = :id")
        : QStringLiteral("UPDATE kvPhieuThuChi SET idNX = 0 WHERE idNX = :id");
    for (const QString &sql : {cashSql, QStringLiteral("DELETE FROM kvCT_NhapXuat WHERE maphieu = :id"),
                               QStringLiteral("DELETE FROM kvPhieuNhapXuat WHERE ID = :id")}) {
        auto r = db.exec(sql, p);
        if (!r.ok())
            return r.error();
    }
    return {};
}

// Writes the voucher into the open transaction; v gets the new ids.
core::Status writeVoucher(core::Database &db, StockVoucher &v, const QString &staffCode)
{
    const core::Params header {
        {QStringLiteral(":soct"), v.number},         {QStringLiteral(":ngayct"), v.date},
        {QStringLiteral(":diengiai"), v.description}, {QStringLiteral(":nv"), staffCode},
        {QStringLiteral(":makh"), v.partnerCode},    {QStringLiteral(":loai"), v.kind},
    };
    int updated = 0;
    if (v.id > 0) {
        core::Params p = header;
        p.insert(QStringLiteral(":id"), v.id);
        auto r = db.exec(QStringLiteral("UPDATE kvPhieuNhapXuat SET soct = :soct, ngayCT = :ngayct, diengiai = :diengiai,"
                                        " NhanVien = :nv, MaKh = :makh, loai = :loai WHERE ID = :id"),
                         p);
        if (!r.ok())
            return r.error();
        updated = r.value();
    }
    if (updated == 0) {
        auto id = db.insert(QStringLiteral("kvPhieuNhapXuat"),
                            {{QStringLiteral("soct"), v.number}, {QStringLiteral("ngayCT"), v.date},
                             {QStringLiteral("diengiai"), v.description}, {QStringLiteral("NhanVien"), staffCode},
                             {QStringLiteral("MaKh"), v.partnerCode}, {QStringLiteral("loai"), v.kind}});
        if (!id.ok())
            return id.error();
        v.id = id.value();
        // The lines of a header that vanished meanwhile are written afresh.
        for (StockLine &line : v.lines)
            line.id = 0;
    }
    for (qint64 removed : std::as_const(v.removedLineIds)) {
        auto r = db.exec(QStringLiteral("DELETE FROM kvCT_NhapXuat WHERE ID = :id AND maphieu = :v"),
                         {{QStringLiteral(":id"), removed}, {QStringLiteral(":v"), v.id}});
        if (!r.ok())
            return r.error();
    }
    v.removedLineIds.clear();
    int position = 0;
    for (StockLine &line : v.lines) {
        ++position;
        const core::Params p = lineParams(v, line, position);
        int written = 0;
        if (line.id > 0) {
            core::Params up = p;
            up.insert(QStringLiteral(":id"), line.id);
            auto r = db.exec(QStringLiteral("UPDATE kvCT_NhapXuat SET mavt = :mavt, soluong = :soluong, dongia = :dongia,"
                                            " ghichu = :ghichu, tt = :tt, loai = :loai, ngayct = :ngayct, MaKh = :makh,"
                                            " GTVON = :gtvon, GiaVon = :giavon, soct = :soct WHERE ID = :id AND maphieu = :maphieu"),
                             up);
            if (!r.ok())
                return r.error();
            written = r.value();
        }
        if (written == 0) {
            QVariantMap values;
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                values.insert(it.key().mid(1), it.value());
            auto id = db.insert(QStringLiteral("kvCT_NhapXuat"), values);
            if (!id.ok())
                return id.error();
            line.id = id.value();
        }
    }
    return {};
}

// The texts against their columns and the numbers against what a money column holds: the first refusal.
core::Status checkInput(const StockVoucher &v)
{
    const core::TextField number {QStringLiteral("Số CT"), 50};
    const core::TextField description {QStringLiteral("Ghi chú"), 0, true};
    const core::TextField partner {QStringLiteral("Đối tác"), 12};
    const core::TextField note {QStringLiteral("Ghi chú"), 255};
    for (const auto &[text, field] : {std::pair {v.number, number}, std::pair {v.description, description},
                                      std::pair {v.partnerCode, partner}}) {
        if (core::Status st = core::CheckInputText(text, field); !st.ok())
            return core::Error {kStockCheckFailed, st.error().message};
    }
    constexpr double kLargest = 1e15;
    int row = 0;
    for (const StockLine &line : v.lines) {
        ++row;
        if (core::Status st = core::CheckInputText(line.note, note, row); !st.ok())
            return core::Error {kStockCheckFailed, st.error().message};
        const double amount = line.amount();
        if (!std::isfinite(amount) || std::abs(line.quantity) >= kLargest || std::abs(line.unitPrice) >= kLargest
            || std::abs(amount) >= kLargest)
            return core::Error {kStockCheckFailed, s("Số lượng hoặc đơn giá tại dòng: %1 không hợp lệ.").arg(row)};
    }
    return {};
}

// The number the voucher is saved under, decided with the numbering locked.
core::Status takeNumber(core::Database &db, StockVoucher &v)
{
    if (core::Status locked = lockStockNumbers(db); !locked.ok())
        return locked;
    auto free = KiemTraSoCT(db, v.number, v.id);
    if (!free.ok())
        return free.error();
    if (free.value())
        return {};
    if (!v.proposed || v.id > 0)
        return checkFailed("Số chứng từ này đã có");
    QString prefix;
    auto next = GetSoCT(db, v.kind == kGoodsIssue ? VoucherKind::GoodsIssue : VoucherKind::GoodsReceipt,
                        v.date.month(), prefix);
    if (!next.ok())
        return next.error();
    v.number = next.value();
    return {};
}

} // namespace

double StockVoucher::total() const
{
    double sum = 0;
    for (const StockLine &line : lines)
        sum += line.amount();
    return sum;
}

core::Status LuuCT(core::Database &db, StockVoucher &voucher, const QString &staffCode)
{
    if (voucher.lines.isEmpty() && !(voucher.id > 0 && !voucher.removedLineIds.isEmpty()))
        return checkFailed("Chưa có hàng hóa, không lưu được");
    if (voucher.lines.isEmpty()) {
        // Every line of a saved voucher went: the voucher goes with them.
        core::Status gone = deleteStockVoucher(db, voucher.id, LinkedCashAction::Unlink);
        if (!gone.ok())
            return gone;
        voucher.id = 0;
        voucher.removedLineIds.clear();
        return {};
    }
    if (voucher.number.trimmed().isEmpty())
        return checkFailed("Thiếu số chứng từ nhập kho");
    if (!voucher.proposed || voucher.id > 0) {
        auto free = KiemTraSoCT(db, voucher.number, voucher.id);
        if (!free.ok())
            return free.error();
        if (!free.value())
            return checkFailed("Số chứng từ này đã có");
    }
    if (!voucher.date.isValid())
        return checkFailed("Nhập sai ngày chứng từ");
    if (core::Status input = checkInput(voucher); !input.ok())
        return input;

    StockVoucher work = voucher;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    if (core::Status numbered = takeNumber(db, work); !numbered.ok())
        return numbered;
    work.proposed = false;
    core::Status written = writeVoucher(db, work, staffCode);
    if (!written.ok())
        return written;
    core::Status committed = tx.commit();
    if (!committed.ok())
        return committed;
    voucher = std::move(work);
    return {};
}

core::Result<StockVoucher> loadStockVoucher(core::Database &db, qint64 id)
{
    StockVoucher v;
    auto head = db.query(QStringLiteral("SELECT ID, soct, ngayCT, diengiai, MaKh, loai FROM kvPhieuNhapXuat WHERE ID = :id"),
                         {{QStringLiteral(":id"), id}});
    if (!head.ok())
        return head.error();
    if (head.value().isEmpty())
        return v;
    const core::QueryResult &h = head.value();
    v.id = id;
    v.number = h.text(0, QStringLiteral("soct"));
    v.date = h.value(0, QStringLiteral("ngayCT")).toDate();
    v.description = h.text(0, QStringLiteral("diengiai"));
    v.partnerCode = h.text(0, QStringLiteral("MaKh"));
    v.kind = h.value(0, QStringLiteral("loai")).toInt();
    auto averages = averageReceiptPrices(db);
    if (!averages.ok())
        return averages.error();
    auto lines = db.query(QStringLiteral("SELECT l.ID, l.mavt, l.soluong, l.dongia, l.GTVON, l.GiaVon, l.ghichu, t.ten, t.tenE"
                                         " FROM kvCT_NhapXuat l INNER JOIN udeTieuthuc t ON t.ma = l.mavt"
                                         " WHERE l.maphieu = :id ORDER BY l.tt, l.ID"),
                          {{QStringLiteral(":id"), id}});
    if (!lines.ok())
        return lines.error();
    const core::QueryResult &r = lines.value();
    for (int i = 0; i < r.size(); ++i) {
        StockLine line;
        line.id = r.value(i, QStringLiteral("ID")).toLongLong();
        line.itemCode = r.text(i, QStringLiteral("mavt"));
        line.itemName = r.text(i, QStringLiteral("ten"));
        line.shortName = r.text(i, QStringLiteral("tenE"));
        line.quantity = r.value(i, QStringLiteral("soluong")).toDouble();
        line.unitPrice = r.value(i, QStringLiteral("dongia")).toDouble();
        const QVariant kept = r.value(i, QStringLiteral("GiaVon"));
        const double cost = r.value(i, QStringLiteral("GTVON")).toDouble();
        if (!kept.isNull())
            line.unitCost = kept.toDouble();
        else if (line.quantity != 0)
            line.unitCost = cost / line.quantity;
        else
            line.unitCost = unitCostOf(averages.value(), line.itemCode, line.unitPrice);
        line.note = r.text(i, QStringLiteral("ghichu"));
        v.lines << line;
    }
    return v;
}

core::Result<LinkedCash> linkedCashVoucher(core::Database &db, qint64 stockVoucherId)
{
    LinkedCash cash;
    if (stockVoucherId <= 0)
        return cash;
    auto r = db.query(QStringLiteral("SELECT ID, SoTien FROM kvPhieuThuChi WHERE idNX = :id ORDER BY ID"),
                      {{QStringLiteral(":id"), stockVoucherId}});
    if (!r.ok())
        return r.error();
    if (!r.value().isEmpty()) {
        cash.id = r.value().value(0, 0).toLongLong();
        cash.amount = r.value().value(0, 1).toDouble();
    }
    return cash;
}

core::Status deleteStockVoucher(core::Database &db, qint64 id, LinkedCashAction cash)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    core::Status done = deleteRows(db, id, cash);
    if (!done.ok())
        return done;
    return tx.commit();
}

core::Result<QList<StockItem>> loadStockItems(core::Database &db, StockItemOrder order)
{
    const QString orderBy = order == StockItemOrder::ByName ? QStringLiteral("ten") : QStringLiteral("tenE");
    auto r = db.query(QStringLiteral("SELECT ma, ten, tenE, trongso, MaDN FROM udeTieuthuc WHERE ")
                          + core::codeRangeSql(db.dialect(), u"ma", u"vu")
                          + QStringLiteral(" AND length(ma) > 2 ORDER BY ") + orderBy + db.dialect().collateVi()
                          + QStringLiteral(", ma"),
                      core::codeRangeParams(u"vu", fees::dichvu::kKindUniform));
    if (!r.ok())
        return r.error();
    QList<StockItem> items;
    for (int i = 0; i < r.value().size(); ++i) {
        const core::QueryResult &q = r.value();
        items.append({q.text(i, QStringLiteral("ma")), q.text(i, QStringLiteral("ten")), q.text(i, QStringLiteral("tenE")),
                      q.value(i, QStringLiteral("trongso")).toDouble(), q.text(i, QStringLiteral("MaDN"))});
    }
    return items;
}

} // namespace stock_cash
