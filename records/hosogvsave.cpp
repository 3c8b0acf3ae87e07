/*
 * Saves, deletes and moves staff records in udeHosoGV and keeps the other tables that hold a staff
 * code in step with them. One table of columns, staffCodeColumns(), drives the search for a free
 * code, the deletion and the move to another unit, each building its SQL from the entries. Saving
 * first sorts the list into skipped, refused and planned rows, then checks the typed texts, then
 * writes the plan in one transaction. The caller's loaded stamps change only after the commit, so
 * a save that fails leaves them as they were. Errors travel back as return values, and an early
 * return leaves its transaction uncommitted.
 */
#include "records/hosogvsave.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/rowguard.h"
#include "core/tenviet.h"
#include "core/textcheck.h"
#include "core/fieldkind.h"
#include "core/numberformat.h"
#include "records/fieldmetadata.h"
#include "records/hosogv.h"
#include "records/registerrows.h"

namespace records::hosogv {

namespace {

// The Vietnamese messages are narrow literals, so they are decoded as UTF-8 here before names and
// numbers are joined to them.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The ceiling for an account's length, applied in checkTypedTexts even where the field's own rule
// allows more or sets no limit.
constexpr int kAccountSize = 50; // udeHosoGV.account

// A person can hold a second key in udeRights: "AB0001" gives "AB0001TKB". The whole-value match
// on udeRights.mahs does not find it, so the deletion and the move each handle it with a statement
// of their own.
QString timetableCode(const QString &code)
{
    return code + QStringLiteral("TKB");
}

QString duplicateText(int row)
{
    return s("Trùng mã cán bộ tại dòng số: ") + QString::number(row);
}

// The value a cell stores, by its field's kind.
QVariant cellValue(const QString &kind, const StaffCell &cell)
{
    if (kind == core::fieldkind::YesNo)
        return int(core::numberValue(cell.text));
    if (kind == core::fieldkind::Integer || kind == core::fieldkind::Real) {
        // Whole numbers go as integers, so that a text column holds "40", not "40.0".
        const double v = core::numberValue(cell.text);
        // "40" gives 40.0, equal to its truncation, and is stored as the integer 40; "2.5" stays a
        // double. The 1e15 bound keeps the conversion well inside qlonglong and inside the range
        // where a double still holds whole numbers exactly. Infinity and NaN fail the test and
        // stay doubles.
        return std::trunc(v) == v && std::abs(v) < 1e15 ? QVariant(qlonglong(v)) : QVariant(v);
    }
    if (kind == core::fieldkind::Date) {
        const QDate d = core::fieldkind::cellDate(cell.text);
        // A text that gives no valid date becomes a null of date type, which empties the column
        // instead of storing the text.
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    // A lookup cell carries both a shown text and a key; the key is what the column stores.
    if (core::fieldkind::isLookup(kind))
        return cell.key;
    return cell.text;
}

// A row that passed the code checks of SaveHoso and waits to be written. `shown` points into the
// caller's list, so that list must stay unchanged while the plan is in use.
struct RowPlan
{
    const ListedRow *shown = nullptr;
    int row = 0;
    QString code;
    bool isNew = false;
    // 0 for a new row until its insert gives the ID; the report after the commit needs it filled.
    qint64 id = 0;
};

// The condition that picks the rows of a column holding the code :m (of :n characters).
QString codeCondition(const StaffCodeColumn &c)
{
    const QLatin1String column(c.column);
    switch (c.match) {
    case CodeMatch::Prefix:
        // A value equal to the code matches as well, not only a longer key that begins with it.
        return QStringLiteral("substr(%1, 1, :n) = :m").arg(column);
    case CodeMatch::Suffix:
        // Strictly longer than :n, so a value that is just the code does not count. For
        // "gridAB0001" and :n = 6 the cut starts at 10 - 6 + 1 = 5 and gives "AB0001".
        return QStringLiteral("length(%1) > :n AND substr(%1, length(%1) - :n + 1) = :m").arg(column);
    case CodeMatch::Whole:
        break;
    }
    return QStringLiteral("%1 = :m").arg(column);
}

// Both names are bound whatever the match, so callers need not look at it; a whole-value condition
// uses only :m.
core::Params codeParams(const QString &code)
{
    return {{QStringLiteral(":m"), code}, {QStringLiteral(":n"), int(code.size())}};
}

// The statement that gives the rows of a column holding :m the code :new, keeping the rest of a key. A row of a
// table that counts its writes counts this one, stamped with the staff code `by` (unless the column renamed is
// the stamp's own).
QString renameStatement(const StaffCodeColumn &c, core::Params &params, const QString &by)
{
    const QLatin1String column(c.column);
    QString value = QStringLiteral(":new");
    // With "AB0001" becoming "CD0007", the prefix key "AB0001grid" keeps what follows character 6
    // and becomes "CD0007grid". The suffix key "gridAB0001" keeps its first 10 - 6 = 4 characters
    // and becomes "gridCD0007".
    if (c.match == CodeMatch::Prefix)
        value = QStringLiteral(":new || substr(%1, :n + 1)").arg(column);
    else if (c.match == CodeMatch::Suffix)
        value = QStringLiteral("substr(%1, 1, length(%1) - :n) || :new").arg(column);
    // params is handed over for the counting part's own bindings, so the statement must be
    // executed with this same object, after this call.
    const QString counted
        = core::countedWrite(QString::fromLatin1(c.table), params, isStampColumn(column) ? QString() : by);
    return QStringLiteral("UPDATE %1 SET %2 = %3%4 WHERE %5")
        .arg(QLatin1String(c.table), column, value, counted, codeCondition(c));
}

bool isAccountColumn(const QString &key)
{
    return key.compare(QStringLiteral("ACCOUNT"), Qt::CaseInsensitive) == 0;
}

// The typed texts of the rows to be written against their fields, and each account against the others':
// trimmed, it must not be another person's (in this list or saved).
core::Status checkTypedTexts(core::Database &db, const RegisterLayout &layout, const QList<RowPlan> &plan,
                             const QList<std::pair<int, QString>> &targets)
{
    // The lengths and other limits come from the field metadata, keyed by upper-case field name.
    // They are read once for the whole plan.
    auto fields = fieldmeta::textFields(db, QStringLiteral("udehosogv"));
    if (!fields.ok())
        return fields.error();
    // Accounts met so far in this list, in lower case. They catch two rows of one save that share
    // an account, which the query below cannot see because neither row is written yet.
    QHash<QString, int> accounts;
    for (const RowPlan &p : plan) {
        // The name is kept beside the cells, not among them, so it gets its own check, with no
        // length limit from the metadata.
        const core::TextField name {layout.nameCaption, 0, false};
        if (core::Status st = core::CheckInputText(p.shown->name, name, p.row); !st.ok())
            return st;
        for (const auto &[f, column] : targets) {
            const RegisterColumn &field = layout.fields.at(f);
            if (!core::fieldkind::isText(field.kind))
                continue;
            const QString typed = p.shown->cells.value(f).text;
            // A field without metadata is checked under its caption alone, with length 0, which
            // stands for no limit. The caption is then taken from the layout in either case, so
            // that a message names the column as the window does.
            core::TextField rule = fields.value().value(field.key.toUpper(), core::TextField {field.caption, 0, false});
            rule.caption = field.caption;
            if (!isAccountColumn(field.key)) {
                if (core::Status st = core::CheckInputText(typed, rule, p.row); !st.ok())
                    return st;
                continue;
            }
            const QString account = typed.trimmed();
            // A rule of 30 stays 30, a rule of 80 becomes 50, and a rule of 0 becomes 50.
            rule.maxLength = rule.maxLength > 0 ? qMin(rule.maxLength, kAccountSize) : kAccountSize;
            if (core::Status st = core::CheckInputText(account, rule, p.row); !st.ok())
                return st;
            // An empty account is not compared with others, so several people can be without one.
            if (account.isEmpty())
                continue;
            // The row's own record is left out by its code; otherwise saving a person again with
            // the same account would be refused. Both sides are lowered, so "Lan" and "lan" count
            // as one account.
            auto other = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE lower(account) = lower(:a)"
                                                  " AND mahs <> :m"),
                                   {{QStringLiteral(":a"), account}, {QStringLiteral(":m"), p.code}});
            if (!other.ok())
                return other.error();
            if (other.value().toLongLong() > 0 || accounts.contains(account.toLower()))
                return core::Error {core::kErrorBadInput, s("Tài khoản '") + account + s("' đã có người sử dụng")};
            accounts.insert(account.toLower(), p.row);
        }
    }
    return {};
}

} // namespace

// A column may stand here more than once: udeConfig.VarName is searched both as a key that begins
// with the code and as one that ends with it. udeHosoGV appears for the person's own row, which is
// removed, and for its creator and editor marks, which refuse. Entries without a fourth value
// match the whole column.
const QList<StaffCodeColumn> &staffCodeColumns()
{
    static const QList<StaffCodeColumn> columns {
        {"udeHosoGV", "mahs", OnDelete::Remove},
        {"kvPhieuThuChi", "maKH", OnDelete::Refuse},
        {"kvPhieuThuChi", "NhanVien", OnDelete::Refuse},
        {"kvPhieuNhapXuat", "MaKh", OnDelete::Refuse},
        {"kvPhieuNhapXuat", "NhanVien", OnDelete::Refuse},
        {"kvCT_NhapXuat", "MaKh", OnDelete::Refuse},
        {"udeLop", "magv", OnDelete::Clear},
        {"udeRights", "mahs", OnDelete::Remove},
        {"kvLuongThang", "mahs", OnDelete::Refuse},
        {"udeHosoGV", "Nguoitao", OnDelete::Refuse},
        {"udeHosoGV", "nguoisua", OnDelete::Refuse},
        {"udeHosoSV", "Nguoitao", OnDelete::Refuse},
        {"udeHosoSV", "nguoisua", OnDelete::Refuse},
        {"udeMauLuoi", "NhanVien", OnDelete::Remove},
        {"udeConfig", "VarName", OnDelete::Remove, CodeMatch::Prefix},
        {"udeConfig", "VarName", OnDelete::Remove, CodeMatch::Suffix},
        {"udeBaocao", "Tieude", OnDelete::Remove, CodeMatch::Prefix},
    };
    return columns;
}

// For unit "AB", "AB0012" has 2 + 4 characters and passes, while "AB012" fails on length and
// "ab0012" on case. An empty unit matches nothing, so four bare digits are not taken for a code.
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

// Collects the used codes in upper case from the list, from `given` and from the database, then
// takes the lowest number not among them. Gaps are therefore filled: with 0001, 0002 and 0004
// used, the answer ends in 0003.
core::Result<QString> newStaffCode(core::Database &db, const QStringList &shown, const QString &unitCode,
                                   const QSet<QString> &given)
{
    const QString unit = unitCode.trimmed();
    QSet<QString> taken;
    for (const QString &code : given)
        taken.insert(code.toUpper());
    for (const QString &code : shown)
        taken.insert(code.trimmed().toUpper());
    QStringList parts;
    for (const StaffCodeColumn &c : staffCodeColumns()) {
        if (c.match == CodeMatch::Suffix) {
            // Cuts the last unit-plus-four characters off a longer key. With a unit of 2
            // characters, "gridAB0007" is cut from 10 - 2 - 3 = 5 and gives "AB0007"; the
            // condition then compares the first 2 of these with the unit.
            parts << QStringLiteral("SELECT substr(%1, length(%1) - :len - 3) AS code FROM %2"
                                    " WHERE length(%1) > :len + 4 AND substr(%1, length(%1) - :len - 3, :len) = :unit")
                         .arg(QLatin1String(c.column), QLatin1String(c.table));
            continue;
        }
        // A whole code and a key that begins with one both begin with the unit, so one range
        // condition serves both. Whatever follows the code is cut off after reading.
        parts << QStringLiteral("SELECT %1 AS code FROM %2 WHERE ").arg(QLatin1String(c.column), QLatin1String(c.table))
                + core::codeRangeSql(db.dialect(), QString::fromLatin1(c.column), u"unit");
    }
    core::Params params = core::codeRangeParams(u"unit", unit);
    // These two serve the suffix select; the range conditions take theirs from codeRangeParams.
    params.insert(QStringLiteral(":unit"), unit);
    params.insert(QStringLiteral(":len"), unit.size());
    auto held = db.query(parts.join(QStringLiteral(" UNION ")), params);
    if (!held.ok())
        return held.error();
    // "AB0007grid" is cut to "AB0007". A value that is no proper code does no harm in the set,
    // because no candidate equals it.
    for (int i = 0; i < held.value().size(); ++i)
        taken.insert(held.value().text(i, QStringLiteral("code")).left(unit.size() + 4).toUpper());
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = unit + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (!taken.contains(candidate.toUpper()))
            return candidate;
    }
    // A full unit is a success with an empty code, not an error, so the caller has to test for it.
    return QString();
}

// A row with a bad code is set aside and the others go on, while a bad text or a failed write ends
// the save for the whole list. The caller therefore has to read `refused` even when rows were
// saved.
SaveOutcome SaveHoso(core::Database &db, const RegisterLayout &layout, const QList<ListedRow> &rows,
                     const QString &unitCode, bool isAdmin, const QString &by, LoadedRows &loaded,
                     const QSet<QString> &deleted)
{
    SaveOutcome outcome;
    // For failures reported through status. Like `stop`, it returns a copy of the outcome so far,
    // so refusals found earlier still reach the caller.
    auto failed = [&outcome](const core::Error &error) {
        outcome.status = error;
        return outcome;
    };
    // For refusals worded for the user. Row 0 is given when the message is not tied to one row
    // here.
    auto stop = [&outcome](int row, const QString &message) {
        outcome.refused.append({row, message});
        outcome.stopped = true;
        return outcome;
    };
    if (unitCode.isEmpty())
        return outcome;

    QList<RowPlan> plan;
    for (const ListedRow &shown : rows) {
        const int r = shown.row;
        const QString code = shown.code.trimmed();
        const QString name = shown.name.trimmed();
        const QString &key = shown.key;
        // A row is blank only if it also has no key: a read record whose code and name were
        // cleared goes on and is refused for its missing code.
        if ((code.isEmpty() && name.isEmpty() && key.isEmpty()) || (!key.isEmpty() && deleted.contains(key)))
            continue;
        // A read row as it was read, at the place it was read, is not written again.
        const qint64 id = shown.id;
        // Place matters because stt stores the row number: a record read at row 3 and now at row 5
        // has to be written even if nobody edited it.
        if (!key.isEmpty() && id != 0 && !shown.changed && loaded.contains(id) && !loaded.value(id).movedTo(r))
            continue;
        if (code.isEmpty()) {
            outcome.refused.append({r, s("Chưa có mã cán bộ tại dòng: ") + QString::number(r)});
            outcome.unsavedRows.append(r);
            continue;
        }
        // Typing over the code of an existing record is refused, because other tables hold that
        // code. ChuyenBoPhan renames it together with them.
        if (!isStaffCodeOf(code, unitCode) || (!key.isEmpty() && key != code)) {
            outcome.refused.append({r, s("Mã cán bộ chưa đúng tại dòng: ") + QString::number(r)});
            outcome.unsavedRows.append(r);
            continue;
        }
        plan.append({&shown, r, code, key.isEmpty(), key.isEmpty() ? 0 : id});
    }
    std::sort(outcome.unsavedRows.begin(), outcome.unsavedRows.end());
    // With nothing to write, the refusals collected above are still returned, and the database is
    // not touched.
    if (plan.isEmpty())
        return outcome;

    // Maps an upper-case field name to the column's real spelling in the table.
    auto columns = tableColumns(db, QStringLiteral("udeHosoGV"));
    if (!columns.ok())
        return failed(columns.error());
    // Pairs a field's index in the layout, which is also the index of its cell in a row, with the
    // real column it is written to.
    QList<std::pair<int, QString>> targets;
    for (qsizetype f = 0; f < layout.fields.size(); ++f) {
        const QString &key = layout.fields.at(f).key;
        const QString column = columns.value().value(key.toUpper());
        // A shown field is left out of the write if the table has no such column, if it is hidden,
        // if it belongs to the administrator and the user is not one, or if it is part of the
        // stamp, which the write itself sets.
        if (column.isEmpty() || isHiddenColumn(key) || (isAdminColumn(key) && !isAdmin) || isStampColumn(column))
            continue;
        targets.append({int(f), column});
    }
    // Runs before the transaction opens. Bad input is the user's to correct and stops the save
    // with its message; another error code means the check itself failed and goes to status.
    if (core::Status st = checkTypedTexts(db, layout, plan, targets); !st.ok()) {
        if (st.error().code != core::kErrorBadInput)
            return failed(st.error());
        return stop(0, st.error().message);
    }
    const QHash<QString, QString> &real = columns.value();
    auto name = [&real](const char *field) { return real.value(QString::fromLatin1(field).toUpper()); };
    const core::StampColumns stampColumns = registerStampColumns();
    // Taken once, so the rows of one save get the same time in `loaded`.
    const QDateTime now = core::now();

    core::Transaction tx(db);
    if (!tx.started().ok())
        return failed(tx.started().error());
    // One entry per planned row, in plan order: a pass of the loop either appends its stamp or
    // leaves the function. The loop after the commit relies on this to pair the two lists by
    // index.
    QList<std::pair<int, core::RowStamp>> stamps;
    for (RowPlan &p : plan) {
        QVariantMap values;
        for (const auto &[f, column] : targets) {
            const RegisterColumn &field = layout.fields.at(f);
            const QVariant value = cellValue(field.kind, p.shown->cells.value(f));
            // Stored trimmed, the same form in which checkTypedTexts compared it.
            values.insert(column, isAccountColumn(field.key) ? QVariant(value.toString().trimmed()) : value);
        }
        // Set after the layout's cells, so these values win if a shown field names the same
        // column.
        values.insert(name("HoTen"), p.shown->name);
        values.insert(name("stt"), p.row);
        values.insert(name("tenViet"), core::TenVietKey(p.shown->name));
        // The code is not an ordinary value: an insert receives it separately, and an update must
        // leave it alone.
        values.remove(name("mahs"));

        if (p.isNew) {
            qint64 version = -1;
            auto id = addRegisterRow(db, QStringLiteral("udeHosoGV"), QStringLiteral("mahs"), p.code, values, by,
                                     stampColumns, &version);
            // A unique violation is reported as a duplicate code with the row's number; other
            // failures keep the database's message.
            if (!id.ok())
                return stop(p.row, id.error().kind == core::ErrorKind::Unique
                                       ? duplicateText(p.row)
                                       : id.error().message);
            p.id = id.value();
            stamps.append({p.row, core::RowStamp {version, by, now}});
            continue;
        }
        const core::RowKey key {{QStringLiteral("ID"), p.id}};
        // A row unknown to `loaded` is compared with a default stamp.
        const core::RowStamp read = loaded.contains(p.id) ? loaded.value(p.id).stamp : core::RowStamp {};
        auto written = core::updateIfUnchanged(db, QStringLiteral("udeHosoGV"), key, values, read, by, stampColumns);
        // Success with false means no record matched the stamp read. The current stamp is then
        // fetched only to word the refusal.
        if (written.ok() && !written.value()) {
            auto current = core::currentStamp(db, QStringLiteral("udeHosoGV"), key, stampColumns);
            if (!current.ok())
                return failed(current.error());
            return failed(core::changedSince(db, s("Hồ sơ ") + p.shown->name.trimmed(), current.value()));
        }
        if (!written.ok())
            return stop(p.row, written.error().message);
        // The write succeeded because the record still had the version read, and it counts one up:
        // a record read at version 7 is noted as 8 without reading it again.
        stamps.append({p.row, core::RowStamp {read.version + 1, by, now}});
    }
    if (const core::Status committed = tx.commit(); !committed.ok())
        return stop(0, committed.error().message);
    // Only now are the rows reported and `loaded` changed. Done earlier, a failed commit would
    // leave stamps for writes that do not exist.
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const RowPlan &p = plan.at(i);
        outcome.written.append({p.row, p.id, p.code});
        loaded.insert(p.id, LoadedRow {stamps.at(i).second, p.row});
        ++outcome.saved;
    }
    return outcome;
}

// Checks first and removes afterwards. The administrator, a person with records and a missing
// person are ordinary results, while a changed record is an error. The list version depends on
// that difference: it carries on after the former and gives up after the latter.
core::Result<Deletion> XoaHoSoGV(core::Database &db, const QString &mahs, const core::RowStamp &read)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    const core::StampColumns stampColumns = registerStampColumns();
    auto found = db.query(QStringLiteral("SELECT ID, HoTen, account, ") + core::stampSelect({}, stampColumns)
                              + QStringLiteral(" FROM udeHosoGV WHERE mahs = :m"),
                          {{QStringLiteral(":m"), mahs}});
    if (!found.ok())
        return found.error();
    // Ended without writing: the transaction is committed, so that a caller's transaction around it goes on.
    auto unwritten = [&tx](const Deletion &outcome) -> core::Result<Deletion> {
        if (const core::Status committed = tx.commit(); !committed.ok())
            return committed.error();
        return outcome;
    };
    if (found.value().size() == 0)
        return unwritten(Deletion {DeleteResult::Missing, {}});
    // Only the version decides; who and when serve the message.
    if (const core::RowStamp now = core::stampOf(found.value(), 0, stampColumns); now.version != read.version)
        return core::changedSince(db, s("Hồ sơ ") + found.value().text(0, QStringLiteral("HoTen")).trimmed(), now,
                                  core::Refused::Delete);
    // Trimmed and in upper case, so " admin" is recognised too.
    if (found.value().text(0, QStringLiteral("account")).trimmed().toUpper() == QStringLiteral("ADMIN"))
        return unwritten(Deletion {DeleteResult::RefusedAdmin, s("Không xóa được người dùng ADMIN")});
    for (const StaffCodeColumn &c : staffCodeColumns()) {
        // The refusing columns are all consulted before the first row is removed.
        if (c.onDelete != OnDelete::Refuse)
            continue;
        // The person's own record may name him as its creator: it goes with him.
        const QString own = qstrcmp(c.table, "udeHosoGV") == 0 ? QStringLiteral(" AND mahs <> :m") : QString();
        auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2%3")
                               .arg(QLatin1String(c.table), codeCondition(c), own),
                           codeParams(mahs));
        if (!n.ok())
            return n.error();
        if (n.value().toLongLong() > 0)
            return unwritten(Deletion {DeleteResult::RefusedRecords,
                                       s("Đã có chứng từ thu chi, nhập xuất cho hồ sơ: ")
                                           + found.value().text(0, QStringLiteral("HoTen"))
                                           + s(". Nên không thể xoá được")});
    }
    for (const StaffCodeColumn &c : staffCodeColumns()) {
        QString sql;
        core::Params params = codeParams(mahs);
        // Remove takes the whole row, the person's own record included. Clear keeps the row,
        // empties the one column and counts the write where the table counts its writes.
        if (c.onDelete == OnDelete::Remove)
            sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(c.table), codeCondition(c));
        else if (c.onDelete == OnDelete::Clear)
            sql = QStringLiteral("UPDATE %1 SET %2 = NULL%3 WHERE %4")
                      .arg(QLatin1String(c.table), QLatin1String(c.column),
                           core::countedWrite(QString::fromLatin1(c.table), params), codeCondition(c));
        else
            continue;
        if (auto r = db.exec(sql, params); !r.ok())
            return r.error();
    }
    // The timetable rights stand under their own key, which the loop above does not match.
    if (auto r = db.exec(QStringLiteral("DELETE FROM udeRights WHERE mahs = :t"), {{QStringLiteral(":t"), timetableCode(mahs)}});
        !r.ok())
        return r.error();
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return Deletion {DeleteResult::Deleted, {}};
}

// Each call opens its own transaction inside this one. A refused person only adds a result and the
// loop goes on, but an error leaves before the outer commit and so takes back the earlier
// deletions as well.
core::Result<QList<Deletion>> XoaHoSoGV(core::Database &db, const QList<QPair<QString, core::RowStamp>> &ticked)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    QList<Deletion> out;
    for (const auto &[mahs, read] : ticked) {
        auto done = XoaHoSoGV(db, mahs, read);
        if (!done.ok())
            return done.error();
        out << done.value();
    }
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return out;
}

core::Result<int> ChuyenBoPhan(core::Database &db, const QStringList &shown, const QString &unitCode,
                               const QStringList &basket, const QString &by)
{
    const QString unit = unitCode.trimmed();
    if (unit.isEmpty())
        return 0;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    // Codes handed out during this call, passed to each next search so that two people of one
    // basket cannot get the same one.
    QSet<QString> given;
    int moved = 0;
    for (const QString &old : basket) {
        // Already in this unit, compared without regard to case.
        if (old.startsWith(unit, Qt::CaseInsensitive))
            continue;
        auto exists = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoGV WHERE mahs = :m"),
                                {{QStringLiteral(":m"), old}});
        if (!exists.ok())
            return exists.error();
        if (exists.value().toLongLong() == 0)
            continue;
        auto fresh = newStaffCode(db, shown, unit, given);
        if (!fresh.ok())
            return fresh.error();
        // newStaffCode answers with an empty code when the unit is full. People moved earlier in
        // the loop are then not kept either, since the commit is not reached.
        if (fresh.value().isEmpty())
            return core::Error {-1, s("Bộ phận ") + unit + s(" không còn mã cán bộ trống.")};
        const QString code = fresh.value();
        given.insert(code);
        core::Params names = codeParams(old);
        names.insert(QStringLiteral(":new"), code);
        for (const StaffCodeColumn &c : staffCodeColumns()) {
            // A fresh copy for each column, because renameStatement may add bindings that belong
            // to that one statement.
            core::Params params = names;
            const QString sql = renameStatement(c, params, by);
            auto r = db.exec(sql, params);
            if (!r.ok())
                return r.error();
        }
        // The loop renames only the plain code, so the rights under the timetable key are moved
        // here.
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
