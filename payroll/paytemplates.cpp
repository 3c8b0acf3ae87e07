/*
 * Reads, checks, saves, deletes and copies the rows of pay formula templates in kvCachTinhLuong. A
 * row read carries a stamp that later guarded writes compare with the stored row, so a change made
 * elsewhere in between leads to a refusal instead of being overwritten. SaveBangLuongCT returns
 * the rows with their new stamps, which the caller passes as loaded to the next save. Removing an
 * item or a template also depends on kvLuongThang, where amounts saved under it block the
 * deletion. Pasting clears the target and fills it again inside one transaction.
 */
#include "payroll/paytemplates.h"

#include <algorithm>

#include <QHash>

#include "core/database.h"
#include "core/lookups.h"
#include "core/textcheck.h"
#include "payroll/payformula.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kTable = QStringLiteral("kvCachTinhLuong");

// The columns a save writes, but the key.
QVariantMap rowValues(const TemplateRow &r, int position)
{
    // MaBL and MaCot are not among these: an insert takes them from its key, and an update by ID
    // leaves them as they are.
    return {{QStringLiteral("stt"), position},         {QStringLiteral("congthuc"), r.congthuc},
            {QStringLiteral("Nhom"), r.nhom},          {QStringLiteral("mau"), r.mau},
            {QStringLiteral("dam"), r.dam ? 1 : 0},    {QStringLiteral("Nghien"), r.nghien ? 1 : 0},
            {QStringLiteral("noChuyen"), r.noChuyen ? 1 : 0}, {QStringLiteral("Ghichu"), r.ghichu}};
}

bool sameContent(const TemplateRow &a, const TemplateRow &b)
{
    // Position, id and stamp are left out. SaveBangLuongCT compares the position itself, so a row
    // that merely moved is still written.
    return a.maCot == b.maCot && a.congthuc == b.congthuc && a.nhom == b.nhom && a.mau == b.mau && a.dam == b.dam
        && a.nghien == b.nghien && a.noChuyen == b.noChuyen && a.ghichu == b.ghichu;
}

core::RowKey idKey(qint64 id)
{
    return {{QStringLiteral("ID"), id}};
}

// The refusal of a write that found its row changed, naming the template and the item as the editor shows them.
core::Error changedRefusal(core::Database &db, const QString &maBL, const QString &maCot, const core::RowKey &key)
{
    core::Lookups names(db);
    // A code without a name is shown as the code. When the current stamp cannot be read, an empty
    // one is passed on and the refusal still stands.
    const QString tpl = names.GetTenTieuThuc(maBL).trimmed();
    const QString item = names.GetTenTieuThuc(maCot).trimmed();
    auto now = core::currentStamp(db, kTable, key);
    const QString what = s("Bảng lương %1, cột %2").arg(tpl.isEmpty() ? maBL : tpl, item.isEmpty() ? maCot : item);
    return core::changedSince(db, what, now.ok() ? now.value() : core::RowStamp {0, {}, {}});
}

} // namespace

core::Status usedItemRefusal(core::Database &db, const QString &maCot)
{
    auto used = savedMonthUsing(db, maCot);
    if (!used.ok())
        return used.error();
    // A month such as 3/2024 turns into the refusal. Its code 0 names no row; SaveBangLuongCT puts
    // the row's number in its place.
    if (!used.value().isEmpty())
        return core::Error {0, s("Cột này đã định nghĩa lương tháng ") + used.value() + s("\nnên không xóa được")};
    return {};
}

core::Result<QList<TemplateRow>> loadTemplate(core::Database &db, const QString &maBL)
{
    // ID settles the order of rows that share one stt.
    auto rows = db.query(QStringLiteral("SELECT ID, MaCot, stt, congthuc, Nhom, mau, dam, Nghien, noChuyen, Ghichu, ")
                             + core::stampSelect()
                             + QStringLiteral(" FROM kvCachTinhLuong WHERE MaBL = :bl ORDER BY stt, ID"),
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
        // A null would convert to 0, which is a colour value of its own, so it is mapped to -1.
        row.mau = colour.isNull() ? -1 : colour.toInt();
        row.dam = q.value(r, QStringLiteral("dam")).toInt() != 0;
        row.nghien = q.value(r, QStringLiteral("Nghien")).toInt() != 0;
        row.noChuyen = q.value(r, QStringLiteral("noChuyen")).toInt() != 0;
        row.ghichu = q.text(r, QStringLiteral("Ghichu"));
        row.stt = q.value(r, QStringLiteral("stt")).toInt();
        row.stamp = core::stampOf(q, r);
        list << row;
    }
    return list;
}

core::Result<QString> savedMonthUsing(core::Database &db, const QString &maCot)
{
    // The template is not part of the condition, and ordering by year, then month, makes the
    // reported month the earliest one.
    auto rows = db.query(QStringLiteral("SELECT thang, nam FROM kvLuongThang WHERE loai = :l ORDER BY nam, thang")
                             + db.dialect().limit(1),
                         {{QStringLiteral(":l"), maCot}});
    if (!rows.ok())
        return rows.error();
    if (rows.value().size() == 0)
        return QString();
    return QString(rows.value().text(0, QStringLiteral("thang")) + QLatin1Char('/') + rows.value().text(0, QStringLiteral("nam")));
}

core::Result<QList<TemplateRow>> SaveBangLuongCT(core::Database &db, const QString &maBL,
                                                 const QList<TemplateRow> &rows, const QList<TemplateRow> &loaded,
                                                 const QString &by)
{
    if (rows.size() > kMaxTemplateRows)
        return core::Error {0, s("Một bảng lương có tối đa %1 cột").arg(kMaxTemplateRows)};
    // The first two letters are cut off: "LL01" is handed to the formula check as "01".
    QStringList codeParts;
    for (const TemplateRow &r : rows)
        if (!r.maCot.isEmpty())
            codeParts << r.maCot.mid(2);
    const core::TextField note {s("Ghi Chú"), 0, true};
    // The first row that fails a check ends the save with its number counted from 1. With "LL01"
    // in row 2 and "ll01" in row 5, i = 4 meets j = 1 and the error carries 5. A cleared row still
    // has its formula and note checked, but is left out of the duplicate search.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!KiemTraCongThuc(rows.at(i).congthuc, codeParts).ok)
            return core::Error {int(i + 1), s("Công thức dòng ") + QString::number(i + 1) + s(" chưa hợp lệ")};
        if (const core::Status typed = core::CheckInputText(rows.at(i).ghichu, note, int(i + 1)); !typed.ok())
            return core::Error {int(i + 1), typed.error().message};
        for (qsizetype j = 0; j < i; ++j)
            if (!rows.at(i).maCot.isEmpty() && rows.at(i).maCot.compare(rows.at(j).maCot, Qt::CaseInsensitive) == 0)
                return core::Error {int(i + 1), s("Cột ") + rows.at(i).maCot + s(" đã có trong bảng lương")};
    }
    // A stored row the caller did not read counts as changed since: its stamp is none.
    QHash<qint64, TemplateRow> read;
    for (const TemplateRow &r : loaded)
        if (r.id > 0)
            read.insert(r.id, r);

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
        // For an id missing from loaded this is a default row with id 0. It is not skipped below
        // and ends in the refusal after the delete.
        const TemplateRow before = read.value(r.id);
        const QString old = before.maCot;
        if (before.id > 0 && (old.isEmpty() || old == r.maCot))
            continue;
        // Swapped items show why the whole list is searched: when row 1 goes from LL01 to LL02 and
        // row 2 from LL02 to LL01, both old codes are still present and no month is asked about.
        // Both rows are deleted here and inserted again by the next loop at their new positions.
        const bool kept = std::any_of(rows.cbegin(), rows.cend(), [&old](const TemplateRow &other) {
            return other.maCot.compare(old, Qt::CaseInsensitive) == 0;
        });
        if (!old.isEmpty() && !kept) {
            if (const core::Status used = usedItemRefusal(db, old); !used.ok())
                return core::Error {int(i + 1), used.error().message};
        }
        auto gone = core::deleteIfUnchanged(db, kTable, idKey(r.id), before.stamp);
        if (!gone.ok())
            return gone.error();
        if (!gone.value() || before.id <= 0)
            return changedRefusal(db, maBL, old.isEmpty() ? r.maCot : old, idKey(r.id));
    }
    QList<TemplateRow> stored;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TemplateRow &r = rows.at(i);
        // The empty entry keeps stored in step with rows, index by index. Cleared rows still count
        // for the position: LL01, a cleared row and LL02 are stored with stt 1 and 3.
        if (r.maCot.isEmpty()) {
            stored << TemplateRow();
            continue;
        }
        const int position = int(i + 1);
        const TemplateRow before = read.value(r.id);
        const core::RowKey key {{QStringLiteral("MaBL"), maBL}, {QStringLiteral("MaCot"), r.maCot}};
        core::Result<bool> written = true;
        if (r.id > 0 && before.maCot == r.maCot) {
            // An untouched row is not written, so its stamp stays as it was.
            if (sameContent(r, before) && before.stt == position) {
                stored << before;
                continue;
            }
            written = core::updateIfUnchanged(db, kTable, idKey(r.id), rowValues(r, position), before.stamp, by);
        } else {
            // New rows and rows whose item changed both arrive here; the old row of the latter
            // went in the loop above. False means the template already holds this item.
            written = core::insertIfAbsent(db, kTable, key, rowValues(r, position), by);
        }
        if (!written.ok())
            return written.error();
        if (!written.value())
            return changedRefusal(db, maBL, r.maCot, key);
        // The write gives the row a new stamp, and an insert a new ID. Both are read back, since a
        // later save with the old stamp would take this write for someone else's change.
        auto now = db.query(QStringLiteral("SELECT ID, ") + core::stampSelect()
                                + QStringLiteral(" FROM kvCachTinhLuong WHERE MaBL = :bl AND MaCot = :cot"),
                            {{QStringLiteral(":bl"), maBL}, {QStringLiteral(":cot"), r.maCot}});
        if (!now.ok())
            return now.error();
        TemplateRow after = r;
        after.id = now.value().value(0, QStringLiteral("ID")).toLongLong();
        after.stt = position;
        after.stamp = core::stampOf(now.value(), 0);
        stored << after;
    }
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return stored;
}

core::Status deleteTemplateItem(core::Database &db, const QString &maBL, const TemplateRow &read)
{
    if (const core::Status used = usedItemRefusal(db, read.maCot); !used.ok())
        return used;
    auto gone = core::deleteIfUnchanged(db, kTable, idKey(read.id), read.stamp);
    if (!gone.ok())
        return gone.error();
    if (!gone.value())
        return changedRefusal(db, maBL, read.maCot, idKey(read.id));
    return {};
}

core::Result<bool> XoaCongThucTinhluong(core::Database &db, const QString &maBL, const QList<TemplateRow> &loaded)
{
    // What counts is whether the template itself was used; months saved with the same items under
    // another template do not block it.
    auto used = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvLuongThang WHERE maBL = :bl"), {{QStringLiteral(":bl"), maBL}});
    if (!used.ok())
        return used.error();
    if (used.value().toLongLong() > 0)
        return false;
    QHash<qint64, qint64> read;
    for (const TemplateRow &r : loaded) {
        if (r.id != 0)
            read.insert(r.id, r.stamp.version);
    }
    // A row missing from loaded gets -1 as its version, so one added since is not mistaken for a
    // row that was read. The second function supplies the name shown in the refusal.
    auto gone = core::deleteAsRead(
        db, kTable, QStringLiteral("MaCot"), QStringLiteral("MaBL = :bl"), {{QStringLiteral(":bl"), maBL}},
        [&read](const core::QueryResult &r, int i) { return read.value(r.value(i, QStringLiteral("ID")).toLongLong(), -1); },
        [&db, &maBL](const core::QueryResult &r, int i) -> QString {
            core::Lookups names(db);
            const QString tpl = names.GetTenTieuThuc(maBL).trimmed();
            const QString maCot = r.text(i, QStringLiteral("MaCot"));
            const QString item = names.GetTenTieuThuc(maCot).trimmed();
            return s("Bảng lương %1, cột %2").arg(tpl.isEmpty() ? maBL : tpl, item.isEmpty() ? maCot : item);
        });
    if (!gone.ok())
        return gone.error();
    return true;
}

core::Result<bool> pasteTemplate(core::Database &db, const QString &source, const QString &target,
                                 const QList<TemplateRow> &loaded)
{
    if (source.isEmpty() || target.isEmpty() || source == target)
        return false;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    // The clearing runs inside this transaction, so the target's old rows are not lost if the copy
    // fails. False comes back before anything was deleted.
    auto cleared = XoaCongThucTinhluong(db, target, loaded);
    if (!cleared.ok())
        return cleared.error();
    if (!cleared.value())
        return false;
    // ID is not in the column list, so the copies do not carry the source's. A source without rows
    // leaves the target empty, and the result is still true.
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
