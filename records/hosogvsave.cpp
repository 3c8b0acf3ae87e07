#include "records/hosogvsave.h"

#include <QDate>
#include <QVariant>

#include "core/coderange.h"
#include "core/database.h"
#include "core/messages.h"
#include "grid/sheetmodel.h"
#include <algorithm>
#include <cmath>
#include "records/hosogv.h"
#include "records/tenviet.h"

namespace records::hosogv {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString timetableCode(const QString &code)
{
    return code + QStringLiteral("TKB");
}

QDate cellDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"d/M/yyyy", "dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

bool isUniqueViolation(const core::Error &error)
{
    const QString m = error.message.toLower();
    return m.contains(QStringLiteral("unique")) || m.contains(QStringLiteral("duplicate"));
}

QString duplicateText(int row)
{
    return s("Trùng mã cán bộ tại dòng số: ") + QString::number(row);
}

// The value a cell stores, by the column's kind.
QVariant cellValue(const grid::SheetModel &grid, int row, int col)
{
    const QString kind = grid.ColumnKind(col);
    if (kind == QStringLiteral("11"))
        return int(grid.CellValue(row, col));
    if (kind == QStringLiteral("3") || kind == QStringLiteral("4")) {
        // Whole numbers go as integers, so that a text column holds "40", not "40.0".
        const double v = grid.CellValue(row, col);
        return std::trunc(v) == v && std::abs(v) < 1e15 ? QVariant(qlonglong(v)) : QVariant(v);
    }
    if (kind == QStringLiteral("135")) {
        const QDate d = cellDate(grid.CellText(row, col));
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    if (isLookupKind(kind))
        return grid.CellKey(row, col);
    return grid.CellText(row, col);
}

struct RowPlan
{
    int row = 0;
    QString code;
    bool isNew = false;
    qint64 id = 0;
};

} // namespace

const QList<StaffCodeColumn> &staffCodeColumns()
{
    static const QList<StaffCodeColumn> columns {
        {"udeHosoGV", "mahs", false},
        {"kvPhieuThuChi", "maKH", true},
        {"kvPhieuNhapXuat", "MaKh", true},
        {"kvCT_NhapXuat", "MaKh", true},
        {"udeLop", "magv", false},
        {"udeRights", "mahs", false},
        {"kvLuongThang", "mahs", true},
    };
    return columns;
}

bool isStaffCodeOf(const QString &code, const QString &unitCode)
{
    if (unitCode.isEmpty() || code.size() != unitCode.size() + 4 || !code.startsWith(unitCode))
        return false;
    for (int i = int(unitCode.size()); i < code.size(); ++i) {
        if (!code.at(i).isDigit())
            return false;
    }
    return true;
}

core::Result<QString> newStaffCode(core::Database &db, const grid::SheetModel &grid, const QString &unitCode,
                                   const QSet<QString> &given)
{
    const QString unit = unitCode.trimmed();
    QSet<QString> taken;
    for (const QString &code : given)
        taken.insert(code.toUpper());
    for (int r = 1; r <= grid.Rows(); ++r)
        taken.insert(grid.CellText(r, ColMa).trimmed().toUpper());
    QStringList parts;
    for (const StaffCodeColumn &c : staffCodeColumns()) {
        parts << QStringLiteral("SELECT %1 AS code FROM %2 WHERE ").arg(QLatin1String(c.column), QLatin1String(c.table))
                + core::codeRangeSql(db.dialect(), QString::fromLatin1(c.column), u"unit");
    }
    auto held = db.query(parts.join(QStringLiteral(" UNION ")),
                         core::codeRangeParams(u"unit", unit));
    if (!held.ok())
        return held.error();
    for (int i = 0; i < held.value().size(); ++i)
        taken.insert(held.value().text(i, QStringLiteral("code")).left(unit.size() + 4).toUpper());
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = unit + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (!taken.contains(candidate.toUpper()))
            return candidate;
    }
    return QString();
}

core::Result<SaveOutcome> SaveHoso(core::Database &db, grid::SheetModel &grid, const QString &unitCode,
                                   bool isAdmin)
{
    SaveOutcome outcome;
    if (unitCode.isEmpty())
        return outcome;

    QList<RowPlan> plan;
    for (int r = 1; r <= grid.Rows(); ++r) {
        const QString code = grid.CellText(r, ColMa).trimmed();
        const QString name = grid.CellText(r, ColHoten).trimmed();
        const QString key = grid.RowKey(r);
        if (code.isEmpty() && name.isEmpty() && key.isEmpty())
            continue;
        if (code.isEmpty()) {
            core::ShowError(s("Chưa có mã cán bộ tại dòng: ") + QString::number(r));
            outcome.unsavedRows.append(r);
            continue;
        }
        if (!isStaffCodeOf(code, unitCode) || (!key.isEmpty() && key != code)) {
            core::ShowError(s("Mã cán bộ chưa đúng tại dòng: ") + QString::number(r));
            outcome.unsavedRows.append(r);
            continue;
        }
        plan.append({r, code, key.isEmpty(), 0});
    }
    if (plan.isEmpty())
        return outcome;

    auto columns = tableColumns(db);
    if (!columns.ok())
        return columns.error();
    struct Target
    {
        int col;
        QString column;
    };
    QList<Target> targets;
    for (int c = kFixedColumns + 1; c <= grid.Columns(); ++c) {
        const QString key = grid.ColumnKey(c);
        const QString column = columns.value().value(key.toUpper());
        if (column.isEmpty() || isHiddenColumn(key) || (isAdminColumn(key) && !isAdmin))
            continue;
        targets.append({c, column});
    }
    const QHash<QString, QString> &real = columns.value();
    auto name = [&real](const char *field) { return real.value(QString::fromLatin1(field).toUpper()); };

    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    QList<int> vanished;
    for (RowPlan &p : plan) {
        QVariantMap values;
        for (const Target &t : targets)
            values.insert(t.column, cellValue(grid, p.row, t.col));
        values.insert(name("HoTen"), grid.CellText(p.row, ColHoten));
        values.insert(name("stt"), p.row);
        values.insert(name("tenViet"), TenVietKey(grid.CellText(p.row, ColHoten)));

        auto found = db.query(QStringLiteral("SELECT ID FROM udeHosoGV WHERE mahs = :m"), {{QStringLiteral(":m"), p.code}});
        if (!found.ok()) {
            core::ShowError(found.error().message + QStringLiteral("-SaveHoso"));
            outcome.stopped = true;
            return outcome;
        }
        if (p.isNew) {
            if (found.value().size() > 0) {
                core::ShowError(duplicateText(p.row));
                outcome.stopped = true;
                return outcome;
            }
            values.insert(name("mahs"), p.code);
            auto id = db.insert(QStringLiteral("udeHosoGV"), values);
            if (!id.ok()) {
                core::ShowError(isUniqueViolation(id.error()) ? duplicateText(p.row)
                                                              : id.error().message + QStringLiteral("-SaveHoso"));
                outcome.stopped = true;
                return outcome;
            }
            p.id = id.value();
            continue;
        }
        if (found.value().size() == 0) {
            core::ShowError(s("Không tìm thấy hồ sơ ") + p.code + s(" tại dòng: ") + QString::number(p.row));
            vanished.append(p.row);
            continue;
        }
        p.id = found.value().value(0, QStringLiteral("ID")).toLongLong();
        QString sql = QStringLiteral("UPDATE udeHosoGV SET ");
        core::Params params;
        int i = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
            const QString param = QStringLiteral(":v%1").arg(i);
            sql += (i ? QStringLiteral(", ") : QString()) + it.key() + QStringLiteral(" = ") + param;
            params.insert(param, it.value());
        }
        sql += QStringLiteral(" WHERE ID = :id");
        params.insert(QStringLiteral(":id"), p.id);
        auto written = db.exec(sql, params);
        if (!written.ok()) {
            core::ShowError(written.error().message + QStringLiteral("-SaveHoso"));
            outcome.stopped = true;
            return outcome;
        }
    }
    if (const core::Status committed = tx.commit(); !committed.ok()) {
        core::ShowError(committed.error().message + QStringLiteral("-SaveHoso"));
        outcome.stopped = true;
        return outcome;
    }
    for (const RowPlan &p : plan) {
        if (vanished.contains(p.row))
            continue;
        grid.setRowKey(p.row, p.code);
        grid.setRowData(p.row, p.id);
        grid.setRowChanged(p.row, false);
        ++outcome.saved;
    }
    outcome.unsavedRows += vanished;
    std::sort(outcome.unsavedRows.begin(), outcome.unsavedRows.end());
    for (int r : outcome.unsavedRows)
        grid.setRowChanged(r, true);
    return outcome;
}

core::Result<DeleteResult> XoaHoSoGV(core::Database &db, const QString &mahs)
{
    auto found = db.query(QStringLiteral("SELECT ID, HoTen, account FROM udeHosoGV WHERE mahs = :m"),
                          {{QStringLiteral(":m"), mahs}});
    if (!found.ok())
        return found.error();
    if (found.value().size() == 0)
        return DeleteResult::Missing;
    if (found.value().text(0, QStringLiteral("account")).trimmed().toUpper() == QStringLiteral("ADMIN")) {
        core::ShowError(s("Không xóa được người dùng ADMIN"));
        return DeleteResult::RefusedAdmin;
    }
    for (const StaffCodeColumn &c : staffCodeColumns()) {
        if (!c.moneyRows)
            continue;
        auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :m")
                               .arg(QLatin1String(c.table), QLatin1String(c.column)),
                           {{QStringLiteral(":m"), mahs}});
        if (!n.ok())
            return n.error();
        if (n.value().toLongLong() > 0) {
            core::ShowError(s("Đã có chứng từ thu chi, nhập xuất cho hồ sơ: ")
                            + found.value().text(0, QStringLiteral("HoTen")) + s(". Nên không thể xoá được"));
            return DeleteResult::RefusedRecords;
        }
    }
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    const core::Params code {{QStringLiteral(":m"), mahs}};
    for (const QString &sql : {QStringLiteral("DELETE FROM udeHosoGV WHERE mahs = :m"),
                               QStringLiteral("UPDATE udeLop SET magv = NULL WHERE magv = :m")}) {
        if (auto r = db.exec(sql, code); !r.ok())
            return r.error();
    }
    if (auto r = db.exec(QStringLiteral("DELETE FROM udeRights WHERE mahs = :m OR mahs = :t"),
                         {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), timetableCode(mahs)}});
        !r.ok())
        return r.error();
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return DeleteResult::Deleted;
}

core::Result<int> ChuyenBoPhan(core::Database &db, const grid::SheetModel &grid, const QString &unitCode,
                               const QStringList &basket)
{
    const QString unit = unitCode.trimmed();
    if (unit.isEmpty())
        return 0;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    QSet<QString> given;
    int moved = 0;
    for (const QString &old : basket) {
        if (old.startsWith(unit, Qt::CaseInsensitive))
            continue;
        auto exists = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE mahs = :m"),
                                {{QStringLiteral(":m"), old}});
        if (!exists.ok())
            return exists.error();
        if (exists.value().toLongLong() == 0)
            continue;
        auto fresh = newStaffCode(db, grid, unit, given);
        if (!fresh.ok())
            return fresh.error();
        if (fresh.value().isEmpty())
            return core::Error {-1, s("Bộ phận ") + unit + s(" không còn mã cán bộ trống.")};
        const QString code = fresh.value();
        given.insert(code);
        const core::Params names {{QStringLiteral(":new"), code}, {QStringLiteral(":old"), old}};
        for (const StaffCodeColumn &c : staffCodeColumns()) {
            auto r = db.exec(QStringLiteral("UPDATE %1 SET %2 = :new WHERE %2 = :old")
                                 .arg(QLatin1String(c.table), QLatin1String(c.column)),
                             names);
            if (!r.ok())
                return r.error();
        }
        auto r = db.exec(QStringLiteral("UPDATE udeRights SET mahs = :new WHERE mahs = :old"),
                         {{QStringLiteral(":new"), timetableCode(code)}, {QStringLiteral(":old"), timetableCode(old)}});
        if (!r.ok())
            return r.error();
        ++moved;
    }
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return moved;
}

} // namespace records::hosogv
