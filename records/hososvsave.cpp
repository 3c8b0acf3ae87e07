/*
 * Saves the edited rows of the student register to udeHosoSV in one transaction. Rows without a
 * name or code are set aside first; the rest must pass the required-field and text checks before
 * anything is written. Each row then becomes a map of column values, filled from its cells and
 * completed with derived and default values, and goes out as an insert or as an update guarded by
 * the stamp it was read with. One failing row ends the whole save. The caller's loaded stamps
 * change only after the commit, so they keep matching the database when a save fails.
 */
#include "records/hososvsave.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVariant>

#include "core/clock.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/passwords.h"
#include "core/rowguard.h"
#include "core/tenviet.h"
#include "core/textcheck.h"
#include "core/numberformat.h"
#include "core/fieldkind.h"
#include "records/fieldmetadata.h"
#include "records/hososv.h"
#include "records/registerrows.h"

namespace records::hososv {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A stored 0 is not blank, so a default does not replace it.
bool blank(const QVariant &v)
{
    return v.isNull() || v.toString().isEmpty();
}

// Points into the rows given to SaveHoso, which must outlive the plan; code is the trimmed one.
struct RowPlan
{
    const EditedRow *edited = nullptr;
    int row = 0;
    QString code;
};

// Declared sizes of udeHosoSV's character columns, by upper-cased name; a field's metadata size applies too.
struct ColumnSize
{
    const char *column;
    int size;
};
// Names must be in upper case, as textRule compares them with an upper-cased key.
const ColumnSize kColumnSizes[] = {
    {"MAHS", 12},   {"MASV", 20},     {"NOISINH", 6},   {"MADIACHI", 6}, {"MALIENLAC", 6}, {"TNPTTH", 6},
    {"DANTOC", 20}, {"QUOCTICH", 20}, {"DOITUONG", 20}, {"CHUCVU", 20},  {"MACHUCVU", 20}, {"MANGANH", 5},
    {"NAMVT", 4},   {"LYDOLUU", 20},  {"ACCOUNT", 50},  {"NGUOITAO", 7}, {"NGUOISUA", 7},
};

core::TextField textRule(const QHash<QString, core::TextField> &fields, const QString &key, const QString &caption)
{
    const QString upper = key.toUpper();
    core::TextField rule = fields.value(upper, core::TextField {caption, 0, false});
    for (const ColumnSize &c : kColumnSizes) {
        // The smaller limit wins, and 0 means the metadata sets none: MASV with 50 or 0 in the
        // metadata gets 20, with 10 it stays 10.
        if (upper == QLatin1String(c.column) && (rule.maxLength == 0 || c.size < rule.maxLength))
            rule.maxLength = c.size;
    }
    return rule;
}

// Cells written as the text typed (not numbers, dates, ticks, list keys or passwords).
bool writtenAsText(const QString &kind, const QString &key)
{
    static const QStringList other {core::fieldkind::YesNo, core::fieldkind::Real, core::fieldkind::Date, core::fieldkind::Integer};
    return !other.contains(kind) && !core::fieldkind::isLookup(kind) && !isPasswordColumn(key);
}

// The text a cell stores: an account without the blanks around it, so that it can log in.
QString storedText(const QString &key, const QString &text)
{
    return key.compare(QStringLiteral("ACCOUNT"), Qt::CaseInsensitive) == 0 ? text.trimmed() : text;
}

// Columns the cell loop must leave alone: the creation columns are filled only when a row is
// inserted, and NOPHS has its own step after the loop because its old value matters.
bool skippedColumn(const RegisterColumn &column)
{
    const QString upper = column.key.toUpper();
    return upper == QStringLiteral("NGUOITAO") || upper == QStringLiteral("NGAYTAO") || upper == QStringLiteral("NOPHS")
        || column.readOnly;
}

const RegisterCell &cellOf(const EditedRow &row, int field)
{
    // Static, because a reference to it is returned. A column that is absent (-1) or beyond the
    // row's cells thus reads as an empty cell, and callers need no check of their own.
    static const RegisterCell none;
    return field >= 0 && field < row.cells.size() ? row.cells.at(field) : none;
}

// The typed texts of a row to be written: no refused characters, none longer than its column.
core::Status checkTypedTexts(const QList<RegisterColumn> &columns, const RowPlan &p,
                             const QHash<QString, core::TextField> &fields, const QHash<QString, QString> &real)
{
    // The code is a fixed column and not among the fields, so it is checked apart, before them.
    const core::TextField code = textRule(fields, QStringLiteral("MaHS"), s("Mã HS"));
    if (core::Status st = core::CheckInputText(p.code, code, p.row); !st.ok())
        return st;
    for (int c = 0; c < columns.size(); ++c) {
        const QString &key = columns.at(c).key;
        // Fields the table does not have are not written, so their texts are not checked either.
        if (skippedColumn(columns.at(c)) || !real.contains(key.toUpper()) || !writtenAsText(columns.at(c).kind, key))
            continue;
        // Goes through storedText as the write does, so the length checked is the length stored.
        const QString text = storedText(key, cellOf(*p.edited, c).text);
        if (core::Status st = core::CheckInputText(text, textRule(fields, key, key), p.row); !st.ok())
            return st;
    }
    return {};
}

} // namespace

core::Result<QList<std::pair<QString, QString>>> defaultCodes(core::Database &db)
{
    auto items = db.query(QStringLiteral("SELECT ma FROM udeTieuthuc WHERE Defa = 1 ORDER BY ma"));
    if (!items.ok())
        return items.error();
    auto fields = db.query(QStringLiteral("SELECT TenField, Kieu FROM udeSysFields WHERE lower(Tab) = 'udehososv'"
                                          " ORDER BY STT"));
    if (!fields.ok())
        return fields.error();
    QList<std::pair<QString, QString>> out;
    for (int i = 0; i < items.value().size(); ++i) {
        const QString code = items.value().text(i, QStringLiteral("ma"));
        // The first two characters name the field kind, so a code of two or fewer has nothing left
        // after them.
        if (code.size() <= 2)
            continue;
        for (int f = 0; f < fields.value().size(); ++f) {
            // A code goes to the first field of its kind in STT order: "DT01" belongs to the first
            // field whose Kieu is "DT", and later fields of that kind get nothing from it.
            if (fields.value().text(f, QStringLiteral("Kieu")).compare(code.left(2), Qt::CaseInsensitive) == 0) {
                out.append({fields.value().text(f, QStringLiteral("TenField")), code});
                break;
            }
        }
    }
    return out;
}

SaveOutcome SaveHoso(core::Database &db, core::Lookups &lookups, const QList<RegisterColumn> &fields,
                     const QList<EditedRow> &rows, const SaveContext &context, LoadedRows &loaded)
{
    SaveOutcome outcome;
    // For errors that belong to no row, such as a failed read: they go into status and end the
    // save. The refuse helper below only records a message for a row and leaves it to the caller
    // to go on or stop.
    auto failed = [&outcome](const core::Error &error) {
        outcome.status = error;
        return outcome;
    };
    auto refuse = [&outcome](int row, const QString &message) { outcome.refused.append({row, message}); };
    if (context.groupCode.isEmpty()) {
        outcome.noGroup = true;
        return outcome;
    }
    const int nameField = fieldIndex(fields, QStringLiteral("HOTEN"));
    if (nameField < 0) {
        // Row 0 marks a message about the whole list. The name column is needed because rows are
        // accepted by it and tenViet is made from it.
        refuse(0, s("Yêu cầu phải có cột <<Họ và tên>>. Không thể lưu được dữ liệu."));
        outcome.stopped = true;
        return outcome;
    }

    // Rows to write: marked, named and coded. The others are reported and stay marked.
    QList<RowPlan> plan;
    // A row set aside here does not hold up the others; its number goes into unsavedRows.
    for (const EditedRow &edited : rows) {
        const int r = edited.row;
        if (cellOf(edited, nameField).text.trimmed().isEmpty()) {
            refuse(r, s("Chưa có thông tin Họ và tên tại dòng: ") + QString::number(r));
            outcome.unsavedRows.append(r);
            continue;
        }
        const QString code = edited.code.trimmed();
        if (code.isEmpty()) {
            refuse(r, s("Chưa có mã học sinh tại dòng: ") + QString::number(r));
            outcome.unsavedRows.append(r);
            continue;
        }
        plan.append({&edited, r, code});
    }
    if (plan.isEmpty())
        return outcome;

    auto required = fieldmeta::requiredFields(db, QStringLiteral("udehososv"));
    if (!required.ok())
        return failed(required.error());
    for (const RowPlan &p : plan) {
        for (const fieldmeta::RequiredField &f : required.value()) {
            const int col = fieldIndex(fields, f.field);
            // The code was already checked when the plan was made and is not a field, so it is
            // passed over, as are required fields the list does not show.
            if (col < 0 || f.field.compare(QStringLiteral("MAHS"), Qt::CaseInsensitive) == 0)
                continue;
            // A cell counts as filled with either a text or a key.
            if (cellOf(*p.edited, col).text.trimmed().isEmpty() && cellOf(*p.edited, col).key.isEmpty()) {
                refuse(p.row, s("Chưa có thông tin ") + f.caption + s(" tại dòng: ") + QString::number(p.row));
                outcome.stopped = true;
                outcome.unsavedRows.clear();
                return outcome;
            }
        }
    }

    auto columns = tableColumns(db, QStringLiteral("udeHosoSV"));
    if (!columns.ok())
        return failed(columns.error());
    auto textFields = fieldmeta::textFields(db, QStringLiteral("udehososv"));
    if (!textFields.ok())
        return failed(textFields.error());
    for (const RowPlan &p : plan) {
        if (core::Status st = checkTypedTexts(fields, p, textFields.value(), columns.value()); !st.ok()) {
            refuse(p.row, st.error().message);
            outcome.stopped = true;
            outcome.unsavedRows.clear();
            return outcome;
        }
    }
    auto defaults = defaultCodes(db);
    if (!defaults.ok())
        return failed(defaults.error());
    const QString khoa = lookups.GetKhoaLop(context.groupCode);
    // GetKhoaLop returns only a text, so a failed look-up is asked for here; otherwise it would be
    // stored as if it were the class's Khoa.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return failed(looked.error());
    const int nopCol = fieldIndex(fields, QStringLiteral("NOPHS"));
    // Read once, so that all rows of one save carry the same time.
    const QDateTime now = core::now();
    const auto &real = columns.value();
    // The column in the table's own spelling, or "" when the table lacks it. Some inserts below do
    // not check for "", and the clean-up before the write drops that entry.
    auto name = [&real](const QString &field) { return real.value(field.toUpper()); };

    const core::StampColumns stampColumns = registerStampColumns();
    // One transaction for all rows: the loop breaks at the first failure and the commit is then
    // not reached.
    core::Transaction tx(db);
    if (!tx.started().ok())
        return failed(tx.started().error());
    // What loaded and the outcome need about a row, held back until the commit has succeeded.
    struct Written
    {
        int row;
        QString code;
        qint64 id;
        core::RowStamp stamp;
    };
    QList<Written> written;
    QString defaultPassword;   // hashed once per save: hashing is slow by design
    // 0 means that nothing failed, so the row numbers passed in must not be 0.
    int failedRow = 0;
    core::Error failure;
    for (const RowPlan &p : plan) {
        // A row the list read is written by its record ID while it is as read; a row added here is new.
        const qint64 readId = p.edited->id;
        const bool isNew = readId == 0;
        // For a new row this normally finds nothing, and the values before the edit read as null.
        // A hit is not refused here: a Unique error from the write is reported as a repeated code
        // further down.
        auto found = isNew ? db.query(QStringLiteral("SELECT * FROM udeHosoSV WHERE MaHS = :mahs"),
                                      {{QStringLiteral(":mahs"), p.code}})
                           : db.query(QStringLiteral("SELECT * FROM udeHosoSV WHERE ID = :id"),
                                      {{QStringLiteral(":id"), readId}});
        if (!found.ok()) {
            failedRow = p.row;
            failure = found.error();
            break;
        }
        auto stored = [&](const QString &field) {
            return found.value().isEmpty() ? QVariant() : found.value().value(0, field);
        };
        // Keyed by the table's spelling, so a later step replaces what an earlier one put in the
        // same column. The order of the steps below therefore matters.
        QVariantMap values;
        for (int c = 0; c < fields.size(); ++c) {
            const QString &key = fields.at(c).key;
            const QString upper = key.toUpper();
            const QString &kind = fields.at(c).kind;
            const RegisterCell &cell = cellOf(*p.edited, c);
            if (skippedColumn(fields.at(c)))
                continue;
            // With fixed addresses the place code is stored beside the text: DIACHI puts its cell
            // key in MADIACHI, LIENLAC in MALIENLAC. The text itself is still written by the code
            // below.
            if (context.fixedAddress && (upper == QStringLiteral("DIACHI") || upper == QStringLiteral("LIENLAC"))) {
                const QString placeColumn = name(QStringLiteral("MA") + key);
                if (!placeColumn.isEmpty())
                    values.insert(placeColumn, cell.key);
            }
            const QString column = name(key);
            if (column.isEmpty())
                continue;
            const QString &text = cell.text;
            if (kind == core::fieldkind::YesNo || kind == core::fieldkind::Real) {
                const double value = core::numberValue(text);
                values.insert(column, kind == core::fieldkind::YesNo ? QVariant(int(value)) : QVariant(value));
            } else if (kind == core::fieldkind::Date) {
                // Only a valid date is written; with any other text the column is left out of
                // values.
                const QDate d = core::fieldkind::cellDate(text);
                if (d.isValid())
                    values.insert(column, d);
            } else if (isPasswordColumn(key)) {
                // The mask stands for a password already set. Hashing it would replace that
                // password with the mask's text, so the mask and an empty cell both leave the
                // column out.
                if (!text.isEmpty() && text != passwordMask())
                    values.insert(column, core::hashPassword(text));
            } else if (!core::fieldkind::isLookup(kind)) {
                // An empty integer cell is stored as NULL, not as 0.
                if (kind == core::fieldkind::Integer)
                    values.insert(column, text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed().toInt()));
                else
                    values.insert(column, storedText(key, text));
            } else {
                // Look-up cells store the key, not the text shown. A Code cell without a key is
                // stored as "1", other kinds with an empty key.
                const QString &cellKey = cell.key;
                values.insert(column, kind == core::fieldkind::Code && cellKey.isEmpty() ? QStringLiteral("1") : cellKey);
            }
        }
        if (isNew) {
            // A new student without a password of his own gets the default one, so that every student can log in.
            const QString passColumn = name(QStringLiteral("pass"));
            if (!passColumn.isEmpty() && blank(values.value(passColumn))) {
                if (defaultPassword.isEmpty())
                    defaultPassword = core::hashPassword(core::defaultStudentPassword());
                values.insert(passColumn, defaultPassword);
            }
            values.insert(name(QStringLiteral("Ngaytao")), now);
            values.insert(name(QStringLiteral("Nguoitao")), context.staffCode);
        }
        if (nopCol >= 0) {
            const int ticked = int(core::numberValue(cellOf(*p.edited, nopCol).text));
            const QVariant before = stored(QStringLiteral("NopHS"));
            // ngaynopHS changes only while the stored NopHS is null or 0. With 0 stored and the
            // cell at 1 it gets the present time; when 1 is stored already, a further save keeps
            // the first date.
            if (before.isNull() || before.toInt() == 0)
                values.insert(name(QStringLiteral("ngaynopHS")), ticked == 1 ? QVariant(now) : QVariant());
            values.insert(name(QStringLiteral("NopHS")), ticked);
        }
        // Existing rows keep their stored stt unless allStatuses is set, so a save without that
        // flag does not renumber them.
        if (isNew || context.allStatuses)
            values.insert(name(QStringLiteral("stt")), p.row);
        // These three follow from the group and the name, and overwrite whatever a cell put in the
        // same column. The five characters fit the size of MANGANH above.
        values.insert(name(QStringLiteral("manganh")), context.groupCode.left(5));
        values.insert(name(QStringLiteral("Khoa")), khoa);
        values.insert(name(QStringLiteral("tenViet")), core::TenVietKey(cellOf(*p.edited, nameField).text));
        for (const auto &[field, code] : defaults.value()) {
            const QString column = name(field);
            if (column.isEmpty())
                continue;
            // The value about to be written counts before the stored one, so an emptied cell gets
            // the default again. When several default codes belong to one field, the first in ma
            // order fills it and the rest find it filled.
            const QVariant current = values.contains(column) ? values.value(column) : stored(column);
            if (blank(current))
                values.insert(column, code);
        }
        // Students who log in by their student number have it as their account.
        if (lookups.showStudentNumber()) {
            const QString masvColumn = name(QStringLiteral("masv"));
            const QString accountColumn = name(QStringLiteral("Account"));
            // Falls back to the stored number when the list has no such column or may not update
            // it. This comes after the cell loop, so the number replaces an account typed in the
            // row; without a number the account stays as typed.
            const QVariant masv = values.contains(masvColumn) ? values.value(masvColumn) : stored(masvColumn);
            if (!masvColumn.isEmpty() && !accountColumn.isEmpty() && !blank(masv))
                values.insert(accountColumn, masv);
        }
        // The code is the key, and the stamp is the guard's to write.
        for (const QString &column : values.keys()) {
            if (column.isEmpty() || isStampColumn(column)
                || column.compare(QLatin1String("MaHS"), Qt::CaseInsensitive) == 0)
                values.remove(column);
        }

        if (isNew) {
            qint64 version = -1;
            auto id = addRegisterRow(db, QStringLiteral("udeHosoSV"), QStringLiteral("MaHS"), p.code, values,
                                     context.staffCode, stampColumns, &version);
            if (!id.ok()) {
                failedRow = p.row;
                failure = id.error();
                break;
            }
            written.append({p.row, p.code, id.value(), core::RowStamp {version, context.staffCode, now}});
            continue;
        }
        const core::RowKey key {{QStringLiteral("ID"), readId}};
        // The stamp the record had when it was read; the update goes through only if the record
        // still carries it.
        const core::RowStamp read = loaded.contains(readId) ? loaded.value(readId).stamp : core::RowStamp {};
        auto updated = core::updateIfUnchanged(db, QStringLiteral("udeHosoSV"), key, values, read, context.staffCode,
                                               stampColumns);
        // Success with the value false means the record no longer matches the stamp read. That is
        // turned into an error naming the student, or his code when no name is shown, so that the
        // check below ends the save.
        if (updated.ok() && !updated.value()) {
            auto current = core::currentStamp(db, QStringLiteral("udeHosoSV"), key, stampColumns);
            const QString shown = cellOf(*p.edited, nameField).text.trimmed();
            updated = current.ok() ? core::Result<bool>(core::changedSince(
                                         db, s("Hồ sơ ") + (shown.isEmpty() ? p.code : shown), current.value()))
                                   : core::Result<bool>(current.error());
        }
        if (!updated.ok()) {
            failedRow = p.row;
            failure = updated.error();
            break;
        }
        // Must agree with the step updateIfUnchanged makes: a record read at version 4 is kept as
        // 5, so the next save without a new read still matches.
        written.append({p.row, p.code, readId, core::RowStamp {read.version + 1, context.staffCode, now}});
    }
    if (failedRow == 0) {
        const core::Status committed = tx.commit();
        if (!committed.ok()) {
            // A failed commit belongs to no single row, so it is reported at the first one
            // planned.
            failedRow = plan.first().row;
            failure = committed.error();
        }
    }
    if (failedRow != 0) {
        // The refusal of a changed row is the window's to show, with its offer to read again.
        if (failure.kind == core::ErrorKind::Changed)
            return failed(failure);
        if (failure.kind == core::ErrorKind::Unique)
            refuse(failedRow, s("Trùng mã học sinh tại dòng số:  ") + QString::number(failedRow));
        else
            refuse(failedRow, failure.message);
        outcome.stopped = true;
        return outcome;
    }
    // Reached only after the commit. The new stamps let the same rows be saved again, and a row
    // just inserted gets its first entry under its new ID.
    for (const Written &w : written) {
        outcome.written.append({w.row, w.id, w.code});
        loaded.insert(w.id, LoadedRow {w.stamp, loaded.value(w.id).stt});
    }
    outcome.saved = int(written.size());
    return outcome;
}

} // namespace records::hososv
