#include "payroll/paytemplates.h"

#include <algorithm>

#include "payroll/payformula.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

core::Params rowParams(const QString &maBL, const TemplateRow &r, int position)
{
    return {{QStringLiteral(":bl"), maBL},       {QStringLiteral(":cot"), r.maCot},
            {QStringLiteral(":stt"), position},  {QStringLiteral(":ct"), r.congthuc},
            {QStringLiteral(":nhom"), r.nhom},   {QStringLiteral(":mau"), r.mau},
            {QStringLiteral(":dam"), r.dam ? 1 : 0}, {QStringLiteral(":ng"), r.nghien ? 1 : 0},
            {QStringLiteral(":nc"), r.noChuyen ? 1 : 0}, {QStringLiteral(":gc"), r.ghichu}};
}

} // namespace

core::Status usedItemRefusal(core::Database &db, const QString &maCot)
{
    auto used = savedMonthUsing(db, maCot);
    if (!used.ok())
        return used.error();
    if (!used.value().isEmpty())
        return core::Error {0, s("Cột này đã định nghĩa lương tháng ") + used.value() + s("\nnên không xóa được")};
    return {};
}

core::Result<QList<TemplateRow>> loadTemplate(core::Database &db, const QString &maBL)
{
    auto rows = db.query(QStringLiteral("SELECT ID, MaCot, congthuc, Nhom, mau, dam, Nghien, noChuyen, Ghichu"
                                        " FROM kvCachTinhLuong WHERE MaBL = :bl ORDER BY stt, ID"),
                         {{QStringLiteral(":bl"), maBL}});
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &q = rows.value();
    QList<TemplateRow> list;
    for (int r = 0; r < q.size(); ++r) {
        TemplateRow row;
        row.id = q.value(r, QStringLiteral("ID")).toLongLong();
        row.maCot = q.text(r, QStringLiteral("MaCot"));
        row.congthuc = q.text(r, QStringLiteral("congthuc"));
        row.nhom = q.text(r, QStringLiteral("Nhom"));
        const QVariant colour = q.value(r, QStringLiteral("mau"));
        row.mau = colour.isNull() ? -1 : colour.toInt();
        row.dam = q.value(r, QStringLiteral("dam")).toInt() != 0;
        row.nghien = q.value(r, QStringLiteral("Nghien")).toInt() != 0;
        row.noChuyen = q.value(r, QStringLiteral("noChuyen")).toInt() != 0;
        row.ghichu = q.text(r, QStringLiteral("Ghichu"));
        list << row;
    }
    return list;
}

core::Result<QString> savedMonthUsing(core::Database &db, const QString &maCot)
{
    auto rows = db.query(QStringLiteral("SELECT thang, nam FROM kvLuongThang WHERE loai = :l ORDER BY nam, thang")
                             + db.dialect().limit(1),
                         {{QStringLiteral(":l"), maCot}});
    if (!rows.ok())
        return rows.error();
    if (rows.value().size() == 0)
        return QString();
    return QString(rows.value().text(0, QStringLiteral("thang")) + QLatin1Char('/') + rows.value().text(0, QStringLiteral("nam")));
}

core::Result<QList<qint64>> SaveBangLuongCT(core::Database &db, const QString &maBL, const QList<TemplateRow> &rows)
{
    if (rows.size() > kMaxTemplateRows)
        return core::Error {0, s("Một bảng lương có tối đa %1 cột").arg(kMaxTemplateRows)};
    QStringList codeParts;
    for (const TemplateRow &r : rows)
        if (!r.maCot.isEmpty())
            codeParts << r.maCot.mid(2);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!KiemTraCongThuc(rows.at(i).congthuc, codeParts).ok)
            return core::Error {int(i + 1), s("Công thức dòng ") + QString::number(i + 1) + s(" chưa hợp lệ")};
        for (qsizetype j = 0; j < i; ++j)
            if (!rows.at(i).maCot.isEmpty() && rows.at(i).maCot.compare(rows.at(j).maCot, Qt::CaseInsensitive) == 0)
                return core::Error {int(i + 1), s("Cột ") + rows.at(i).maCot + s(" đã có trong bảng lương")};
    }

    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    // Rows that go or change their item first, so that an item moved to another row finds its key free. An item
    // that leaves the template is refused while a saved month uses it, whether its row is cleared or given
    // another item: its amounts would vanish from the sheet and the payslips.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TemplateRow &r = rows.at(i);
        if (r.id <= 0)
            continue;
        auto stored = db.scalar(QStringLiteral("SELECT MaCot FROM kvCachTinhLuong WHERE ID = :id"), {{QStringLiteral(":id"), r.id}});
        if (!stored.ok())
            return stored.error();
        const QString old = stored.value().toString();
        if (old.isEmpty() || old == r.maCot)
            continue;
        const bool kept = std::any_of(rows.cbegin(), rows.cend(), [&old](const TemplateRow &other) {
            return other.maCot.compare(old, Qt::CaseInsensitive) == 0;
        });
        if (!kept) {
            if (const core::Status used = usedItemRefusal(db, old); !used.ok())
                return core::Error {int(i + 1), used.error().message};
        }
        auto gone = db.exec(QStringLiteral("DELETE FROM kvCachTinhLuong WHERE ID = :id"), {{QStringLiteral(":id"), r.id}});
        if (!gone.ok())
            return gone.error();
    }
    QList<qint64> ids;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TemplateRow &r = rows.at(i);
        if (r.maCot.isEmpty()) {
            ids << 0;
            continue;
        }
        const core::Params params = rowParams(maBL, r, int(i + 1));
        auto updated = db.exec(QStringLiteral("UPDATE kvCachTinhLuong SET stt = :stt, congthuc = :ct, Nhom = :nhom,"
                                              " mau = :mau, dam = :dam, Nghien = :ng, noChuyen = :nc, Ghichu = :gc"
                                              " WHERE MaBL = :bl AND MaCot = :cot"),
                               params);
        if (!updated.ok())
            return updated.error();
        if (updated.value() == 0) {
            auto added = db.exec(QStringLiteral("INSERT INTO kvCachTinhLuong (MaBL, MaCot, stt, congthuc, Nhom, mau,"
                                                " dam, Nghien, noChuyen, Ghichu) VALUES (:bl, :cot, :stt, :ct, :nhom,"
                                                " :mau, :dam, :ng, :nc, :gc)"),
                                 params);
            if (!added.ok())
                return added.error();
        }
        auto id = db.scalar(QStringLiteral("SELECT ID FROM kvCachTinhLuong WHERE MaBL = :bl AND MaCot = :cot"),
                            {{QStringLiteral(":bl"), maBL}, {QStringLiteral(":cot"), r.maCot}});
        if (!id.ok())
            return id.error();
        ids << id.value().toLongLong();
    }
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return ids;
}

core::Status deleteTemplateItem(core::Database &db, const QString &maBL, const QString &maCot)
{
    if (const core::Status used = usedItemRefusal(db, maCot); !used.ok())
        return used;
    auto gone = db.exec(QStringLiteral("DELETE FROM kvCachTinhLuong WHERE MaBL = :bl AND MaCot = :cot"),
                        {{QStringLiteral(":bl"), maBL}, {QStringLiteral(":cot"), maCot}});
    if (!gone.ok())
        return gone.error();
    return {};
}

core::Result<bool> XoaCongThucTinhluong(core::Database &db, const QString &maBL)
{
    auto used = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE maBL = :bl"), {{QStringLiteral(":bl"), maBL}});
    if (!used.ok())
        return used.error();
    if (used.value().toLongLong() > 0)
        return false;
    auto gone = db.exec(QStringLiteral("DELETE FROM kvCachTinhLuong WHERE MaBL = :bl"), {{QStringLiteral(":bl"), maBL}});
    if (!gone.ok())
        return gone.error();
    return true;
}

core::Result<bool> pasteTemplate(core::Database &db, const QString &source, const QString &target)
{
    if (source.isEmpty() || target.isEmpty() || source == target)
        return false;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    auto cleared = XoaCongThucTinhluong(db, target);
    if (!cleared.ok())
        return cleared.error();
    if (!cleared.value())
        return false;
    auto copied = db.exec(QStringLiteral("INSERT INTO kvCachTinhLuong (MaBL, MaCot, stt, congthuc, Nhom, mau, dam, Nghien,"
                                         " noChuyen, Ghichu) SELECT :t, MaCot, stt, congthuc, Nhom, mau, dam, Nghien,"
                                         " noChuyen, Ghichu FROM kvCachTinhLuong WHERE MaBL = :s"),
                          {{QStringLiteral(":t"), target}, {QStringLiteral(":s"), source}});
    if (!copied.ok())
        return copied.error();
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return true;
}

} // namespace payroll
