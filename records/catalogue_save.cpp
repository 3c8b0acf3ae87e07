/*
 * Gives catalogue items their codes, checks them, and writes or deletes them in udeTieuthuc
 * without overwriting a row that has changed since it was read. savedata runs TaoMaTuDong before
 * validate, because validate passes over rows without a code, and then writes inside one
 * transaction. deleteTicked also uses one transaction and asks isInUse about a code before
 * removing its row. Both depend on the LoadedRows filled at reading, which holds version and place
 * by record ID; savedata brings it up to date after the commit, so that the next save compares
 * with current values.
 */
#include <QDateTime>
#include <QHash>

#include "core/clock.h"
#include "core/database.h"
#include "core/rowguard.h"
#include "core/schemaprobe.h"
#include "core/textcheck.h"
#include "records/catalogue.h"

namespace records::catalogue {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One entry can serve several kinds that share a column, as "VU,TX,AN" does. usedFor splits on the
// bare comma, so a space after it would leave the next kind unmatched.
struct Usage
{
    const char *kinds;      // comma list of the kinds whose codes the column holds
    const char *table;
    const char *column;
};

// Where codes of a kind are used. Tables that do not exist in the schema yet are not listed.
const Usage kUsages[] = {
    {"TO", "udeChitietHP", "khoan"},
    {"TO", "udeHocPhiThang", "Loai"},
    {"TO,DO", "udeMucHP", "loai"},
    {"TO", "udeHocPhi", "Khoan"},
    {"TH,CH", "kvPhieuThuChi", "Khoan"},
    {"VU", "kvCT_NhapXuat", "mavt"},
    {"VU,TX,AN", "kivThueXeThang", "Loai"},
    {"VU", "kivDongPhucThang", "Loai"},
    {"H1", "udeHocPhi", "hinhthuc"},
    {"H1", "udeChitietHP", "hinhthuc"},
    {"BV", "udeChitietHP", "BenhVien"},
    {"DO", "udemiengiam", "Doituong"},
    {"DO", "udeHosoSV", "Doituong"},
    {"LD", "udeHosoSV", "lydoluu"},
    {"LD", "udeHosoGV", "lydo"},
    {"TK", "udeHosoGV", "LoaiTinhTNCN"},
    {"CV", "udeHosoSV", "ChucVu"},
    {"CV", "udeHosoSV", "machucVu"},
    {"CV", "udeHosoGV", "machucvu"},
    {"VT", "udeLop", "diadiemhoc"},
};

bool usedFor(const Usage &u, const QString &kind)
{
    return QString::fromLatin1(u.kinds).split(QLatin1Char(',')).contains(kind);
}

struct UsedColumn
{
    QString table;
    QString column;
};

// Table and column names cannot be bound as parameters and go into the SQL text, so callers may
// pass only names from kUsages or names that metadataColumns has let through. The code itself is
// bound.
core::Result<bool> holds(core::Database &db, const UsedColumn &c, const QString &code)
{
    auto found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + c.table + QStringLiteral(" WHERE ") + c.column
                               + QStringLiteral(" = :code"),
                           {{QStringLiteral(":code"), code}});
    if (!found.ok())
        return found.error();
    return found.value().toLongLong() > 0;
}

// The record fields whose metadata names the kind as their data kind, in a person table or a detail table
// of udeSysTabs. Names come from data, so only plain identifiers of tables and columns that exist are
// kept; anything else in the metadata is passed over.
core::Result<QList<UsedColumn>> metadataColumns(core::Database &db, const QString &kind)
{
    auto fields = db.query(QStringLiteral("SELECT f.Tab, f.TenField FROM udeSysFields f WHERE upper(f.Kieu) = :kind "
                                          "AND (lower(f.Tab) IN ('udehososv', 'udehosogv') OR EXISTS "
                                          "(SELECT 1 FROM udeSysTabs t WHERE lower(t.TabName) = lower(f.Tab)))"),
                           {{QStringLiteral(":kind"), kind.toUpper()}});
    if (!fields.ok())
        return fields.error();
    QList<UsedColumn> out;
    for (int i = 0; i < fields.value().size(); ++i) {
        const UsedColumn c {fields.value().text(i, QStringLiteral("Tab")),
                            fields.value().text(i, QStringLiteral("TenField"))};
        // The identifier test comes first, so columnExists is asked only about names of plain
        // form. A column that the metadata names but the schema lacks is dropped, since counting
        // in it would fail and take the whole use test with it.
        if (!core::isPlainIdentifier(c.table) || !core::isPlainIdentifier(c.column))
            continue;
        auto exists = core::columnExists(db, c.table, c.column);
        if (!exists.ok())
            return exists.error();
        if (exists.value())
            out << c;
    }
    return out;
}

int maxCodeLength(const QString &kind)
{
    return kind == QLatin1String("H9") ? 7 : 6;
}

} // namespace

// The search starts again at 1 for each uncoded item and takes the first gap; it does not go on
// from the highest number. With HB01, HB02 and HB04 in the list, two named items without a code
// get HB03 and HB05.
int TaoMaTuDong(QList<Item> &items, const QString &kind)
{
    if (items.isEmpty())
        return 0;
    // The 2 is the length of a kind code, so a first item HB01 gives width 2. A first item without
    // a code gives -2, which qMax lifts to 1, and the codes run HB1, HB2. The width is a minimum:
    // number 100 at width 2 comes out as HB100.
    const int width = qMax(1, int(items.first().ma.size()) - 2);
    // Keys are trimmed and put in upper case because validate upper-cases codes later. A typed
    // hb01 must block HB01 here, or the save would be refused as a duplicate.
    QHash<QString, int> held;
    for (int i = 0; i < items.size(); ++i)
        held.insert(items.at(i).ma.trimmed().toUpper(), i);
    int coded = 0;
    for (int i = 0; i < items.size(); ++i) {
        Item &item = items[i];
        if (item.ten.isEmpty() || !item.ma.isEmpty())
            continue;
        // Codes held anywhere in the list are passed over, so a generated code never repeats one further down.
        for (int n = 1;; ++n) {
            const QString candidate = kind + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
            if (held.contains(candidate.toUpper()))
                continue;
            item.ma = candidate;
            item.changed = true;
            // Must be recorded at once, or the next uncoded item would be given the same code.
            held.insert(candidate.toUpper(), i);
            ++coded;
            break;
        }
    }
    return coded;
}

// Stops at the first failing row, by which time the codes of the earlier rows are already in upper
// case in the caller's list. Rows without a code are passed over but still counted, so the row
// number agrees with the place in the list.
std::optional<Refusal> validate(QList<Item> &items, const QString &kind)
{
    QHash<QString, int> seen;
    for (int i = 0; i < items.size(); ++i) {
        Item &item = items[i];
        const int row = i + 1;
        if (item.ma.isEmpty())
            continue;
        if (item.ten.isEmpty())
            return Refusal {s("Thiếu nội dung thông tin"), row};
        // Holds pointers into the item and not copies, so the check sees the texts as typed,
        // before the code is put in upper case.
        const std::pair<Field, const QString *> texts[] = {
            {Field::Ma, &item.ma}, {Field::Ten, &item.ten}, {Field::TenE, &item.tenE}, {Field::MaDN, &item.maDN}};
        for (const auto &[field, text] : texts) {
            const core::TextField checked {fieldCaption(kind, field), 0, false};
            if (const core::Status st = core::CheckInputText(*text, checked, row); !st.ok())
                return Refusal {st.error().message, row};
        }
        // The remaining tests use the upper-case code, so hb01 passes for kind HB and clashes with
        // an HB01 further up the list.
        const QString code = item.ma.toUpper();
        item.ma = code;
        // A code of two characters would be read by loadKinds as a kind of its own, so an item
        // needs at least one character after the kind.
        if (code.size() < 3)
            return Refusal {s("Mã thông tin phải từ 3 đến 5 ký tự. Không luu được."), row};
        if (!code.startsWith(kind))
            return Refusal {s("Sai mã nhóm thông tin' ") + code + s("' .mã nhóm phải bắt đầu bằng '") + kind
                                + QLatin1Char('\''),
                            row};
        if (code.size() > maxCodeLength(kind))
            return Refusal {s("Mã dòng ") + QString::number(row) + s(" > 6 ký tự."), row};
        if (seen.contains(code))
            return Refusal {s("Trùng dữ liệu với dòng thứ ") + QString::number(seen.value(code)), row};
        seen.insert(code, row);
    }
    return std::nullopt;
}

core::Result<SaveOutcome> savedata(core::Database &db, QList<Item> &items, const QString &kind, const QString &by,
                                   LoadedRows &loaded)
{
    TaoMaTuDong(items, kind);
    // A refusal is an ordinary result and not an error, and it leaves before the transaction
    // opens. Codes generated or upper-cased up to then stay in items.
    if (auto refusal = validate(items, kind))
        return SaveOutcome {std::move(refusal)};
    const QDateTime now = core::now();
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    // Keeps what has to go back into items and loaded once the commit has succeeded. The index
    // stays valid because the loop neither adds nor removes items.
    struct Written
    {
        int index;
        qint64 id;
        core::RowStamp stamp;
    };
    QList<Written> written;
    for (int i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        // The place is stored as stt and compared with the one read. An item read at place 3 and
        // now in row 2 is written even if no field was edited, so taking out an early row rewrites
        // the ones after it.
        const int row = i + 1;
        const QString &code = item.ma;
        if (code.isEmpty())
            continue;
        const qint64 id = item.id;
        // An item as it was read, at the place it was read, is not written again.
        if (id != 0 && !item.changed && loaded.contains(id) && !loaded.value(id).movedTo(row))
            continue;
        // The code is not among the values: for a new item it travels in the key, and for a stored
        // one the code in the table stays as it is.
        const QVariantMap values {
            {QStringLiteral("ten"), item.ten},
            {QStringLiteral("tenE"), item.tenE},
            {QStringLiteral("trongso"), item.trongso},
            {QStringLiteral("Defa"), item.defa ? 1 : 0},
            {QStringLiteral("an"), item.an ? 1 : 0},
            {QStringLiteral("MaDN"), item.maDN},
            {QStringLiteral("stt"), row},
        };
        const core::RowKey key = id != 0 ? core::RowKey {{QStringLiteral("ID"), id}}
                                         : core::RowKey {{QStringLiteral("ma"), code}};
        const core::RowStamp read = loaded.contains(id) ? loaded.value(id).stamp : core::RowStamp {};
        qint64 added = -1;
        // A false result is not a database error. It means the row was not in the expected state:
        // changed or gone for an update, already present for an insert.
        auto done = id != 0 ? core::updateIfUnchanged(db, QStringLiteral("udeTieuthuc"), key, values, read, by)
                            : core::insertIfAbsent(db, QStringLiteral("udeTieuthuc"), key, values, by, {}, &added);
        if (!done.ok())
            return done.error();
        // The same key, ID or code, finds the row that stood in the way, so the refusal can tell
        // who wrote it and when. Returning here leaves tx uncommitted, so rows written earlier in
        // the loop are not kept.
        if (!done.value()) {
            auto current = core::currentStamp(db, QStringLiteral("udeTieuthuc"), key);
            if (!current.ok())
                return current.error();
            return core::changedSince(db, s("Mã ") + code + s(" (") + item.ten.trimmed() + QLatin1Char(')'),
                                      current.value());
        }
        qint64 newId = id;
        // The new record ID is read back by code before the commit. Without it the item would keep
        // ID 0 and the next save would try to insert it again.
        if (id == 0) {
            auto added = db.scalar(QStringLiteral("SELECT ID FROM udeTieuthuc WHERE ma = :ma"),
                                   {{QStringLiteral(":ma"), code}});
            if (!added.ok())
                return added.error();
            newId = added.value().toLongLong();
        }
        // A row read at version 4 is noted as version 5, in step with the update. For a new row,
        // added is the number insertIfAbsent filled in, not the query result of the same name in
        // the block above.
        written << Written {i, newId, core::RowStamp {id != 0 ? read.version + 1 : added, by, now}};
    }
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    // Record IDs and stamps only after the commit, so that a failed save leaves the items as they were.
    for (const Written &w : written) {
        items[w.index].id = w.id;
        items[w.index].changed = false;
        // The place just written becomes the known one, so a second save straight after finds this
        // item unmoved and skips it.
        loaded.insert(w.id, LoadedRow {w.stamp, w.index + 1});
    }
    return SaveOutcome {};
}

// Reads the same table as isInUse, so an entry added to kUsages reaches both. For VU it gives
// kvCT_NhapXuat.mavt, kivThueXeThang.Loai and kivDongPhucThang.Loai.
QStringList usageColumns(const QString &kind)
{
    QStringList out;
    for (const Usage &u : kUsages) {
        if (usedFor(u, kind))
            out << QString::fromLatin1(u.table) + QLatin1Char('.') + QString::fromLatin1(u.column);
    }
    return out;
}

// The fixed columns are tried before the metadata ones, and the first hit ends the search. A
// failed query is returned as an error and not as false, so that it cannot be taken for an unused
// code.
core::Result<bool> isInUse(core::Database &db, const QString &kind, const QString &code)
{
    for (const Usage &u : kUsages) {
        if (!usedFor(u, kind))
            continue;
        auto used = holds(db, {QString::fromLatin1(u.table), QString::fromLatin1(u.column)}, code);
        if (!used.ok() || used.value())
            return used;
    }
    auto fields = metadataColumns(db, kind);
    if (!fields.ok())
        return fields.error();
    for (const UsedColumn &c : fields.value()) {
        auto used = holds(db, c, code);
        if (!used.ok() || used.value())
            return used;
    }
    return false;
}

DeleteOutcome deleteTicked(core::Database &db, const QList<Item> &items, const QString &kind, const LoadedRows &loaded)
{
    DeleteOutcome out;
    // Clears the count and the refusals gathered so far, because the transaction is left
    // uncommitted and none of the counted deletes takes effect.
    auto failed = [&out](const core::Error &error) {
        out.status = error;
        out.deleted = 0;
        out.refused.clear();
        return out;
    };
    core::Transaction tx(db);
    if (!tx.started().ok())
        return failed(tx.started().error());
    for (int i = 0; i < items.size(); ++i) {
        const int row = i + 1;
        const qint64 id = items.at(i).id;
        if (!items.at(i).ticked || id == 0)
            continue;
        const core::RowKey key {{QStringLiteral("ID"), id}};
        auto stored = db.query(QStringLiteral("SELECT ma, ") + core::stampSelect()
                                   + QStringLiteral(" FROM udeTieuthuc WHERE ID = :id"),
                               {{QStringLiteral(":id"), id}});
        if (!stored.ok())
            return failed(stored.error());
        if (stored.value().isEmpty())
            continue;
        const QString code = stored.value().text(0, QStringLiteral("ma"));
        const QString what = s("Mã ") + code + s(" (") + items.at(i).ten.trimmed() + QLatin1Char(')');
        // An item the window never read, or one changed since it did, is not deleted unseen.
        const auto read = loaded.constFind(id);
        const core::RowStamp now = core::stampOf(stored.value(), 0);
        // The constEnd test has to come first: for an ID missing from loaded there is no entry
        // whose stamp could be read.
        if (read == loaded.constEnd() || read->stamp.version != now.version)
            return failed(core::changedSince(db, what, now, core::Refused::Delete));
        auto used = isInUse(db, kind, code);
        if (!used.ok())
            return failed(used.error());
        // Unlike a changed row, a used code does not stop the run. With three items ticked and the
        // second in use, two are deleted and one is reported by its row.
        if (used.value()) {
            out.refused.append({row, s("Đã phát sinh dữ liệu, không xoá được.")});
            continue;
        }
        // The version is tested again as part of the delete, since another session may write to
        // the row after the select above.
        auto done = core::deleteIfUnchanged(db, QStringLiteral("udeTieuthuc"), key, read->stamp);
        if (!done.ok())
            return failed(done.error());
        if (!done.value()) {
            auto current = core::currentStamp(db, QStringLiteral("udeTieuthuc"), key);
            if (!current.ok())
                return failed(current.error());
            return failed(core::changedSince(db, what, current.value(), core::Refused::Delete));
        }
        ++out.deleted;
    }
    if (core::Status committed = tx.commit(); !committed.ok())
        return failed(committed.error());
    return out;
}

} // namespace records::catalogue
