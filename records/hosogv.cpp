/*
 * Builds the columns of the staff register and streams its rows. registerLayout picks the columns
 * from the metadata; LoadHoSo takes those same columns, runs the SQL of registerQuery and formats
 * each value by its column's kind before handing the person to the sink. Cells are matched to
 * columns by position, so the list given to LoadHoSo must be the one the receiver shows. Both
 * loading functions return database failures as errors.
 */
#include "records/hosogv.h"

#include <QVariant>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/rightbits.h"
#include "core/fieldkind.h"
#include "records/registerrows.h"

namespace records::hosogv {

// registerLayout leaves out a field of any other kind, even when it is marked for the list. The
// kind must already be trimmed and in upper case, as it is there.
bool kindHasColumn(const QString &kind)
{
    static const QStringList numeric {core::fieldkind::YesNo, core::fieldkind::Integer, core::fieldkind::Real,
                                      core::fieldkind::Date, core::fieldkind::Text};
    return numeric.contains(kind) || core::fieldkind::isLookup(kind);
}

bool isHiddenColumn(const QString &field)
{
    return field.compare(QStringLiteral("MATKHAU"), Qt::CaseInsensitive) == 0;
}

// These columns are still shown to everyone; registerLayout only makes them read-only for others.
bool isAdminColumn(const QString &field)
{
    return field.compare(QStringLiteral("ACCOUNT"), Qt::CaseInsensitive) == 0
        || field.compare(QStringLiteral("ACCOUNTRIGHT"), Qt::CaseInsensitive) == 0;
}

core::Result<RegisterLayout> registerLayout(core::Database &db, const RegisterOptions &options)
{
    auto fields = db.query(QStringLiteral("SELECT TenField, TenGoi, Kieu FROM udeSysFields"
                                          " WHERE Hidden = 0 AND ViewList = 1 AND lower(Tab) = 'udehosogv'"
                                          " ORDER BY STT"));
    if (!fields.ok())
        return fields.error();
    // The metadata may name a field that the table lacks, so the real columns are read to leave
    // such fields out.
    auto columns = tableColumns(db, QStringLiteral("udeHosoGV"));
    if (!columns.ok())
        return columns.error();

    RegisterLayout layout;
    layout.nameCaption = QString::fromUtf8("Họ và Tên");
    const core::QueryResult &rows = fields.value();
    for (int i = 0; i < rows.size(); ++i) {
        const QString field = rows.text(i, QStringLiteral("TenField")).trimmed();
        const QString upper = field.toUpper();
        const QString kind = rows.text(i, QStringLiteral("Kieu")).trimmed().toUpper();
        // The code and the name have fixed columns of their own and would otherwise appear twice.
        if (upper == QStringLiteral("MAHS") || upper == QStringLiteral("HOTEN") || isHiddenColumn(field)
            || !columns.value().contains(upper) || !kindHasColumn(kind))
            continue;
        RegisterColumn column;
        column.key = field;
        column.caption = rows.text(i, QStringLiteral("TenGoi"));
        column.kind = kind;
        // The branches below replace this for the plain kinds, so it stays for the look-ups, which
        // are the only others that kindHasColumn lets through.
        column.edit = CellEdit::List;
        if (kind == core::fieldkind::YesNo) {
            column.edit = CellEdit::Check;
            column.align = CellAlign::Centre;
        } else if (kind == core::fieldkind::Integer || kind == core::fieldkind::Real) {
            column.edit = CellEdit::Number;
            column.align = CellAlign::Right;
        } else if (kind == core::fieldkind::Date) {
            column.edit = CellEdit::Date;
            column.align = CellAlign::Right;
        } else if (kind == core::fieldkind::Text) {
            column.edit = CellEdit::Text;
        }
        column.readOnly = isAdminColumn(field) && !options.isAdmin;
        layout.fields.append(column);
    }
    layout.editable = (options.rights & core::RightBit::Edit) != 0 || options.isAdmin;
    layout.copyable = (options.rights & core::RightBit::Print) != 0 || options.isAdmin;
    return layout;
}

int fieldIndex(const QList<RegisterColumn> &fields, const QString &key)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// status.sql must hold a condition, as it directly follows WHERE. The code range is joined with
// just a space, so its SQL has to bring its own connective. The name reg_unit must be the same in
// codeRangeSql and bindCodeRange, and status must not use it for its own parameters.
core::RecordCondition registerQuery(const core::Dialect &dialect, const core::RecordCondition &status,
                                    const QString &unitCode)
{
    core::RecordCondition out;
    out.sql = QStringLiteral("SELECT * FROM udeHosoGV WHERE ") + status.sql
        + QStringLiteral(" ") + core::codeRangeSql(dialect, u"udeHosoGV.mahs", u"reg_unit")
        + QStringLiteral(" ORDER BY udeHosoGV.stt, udeHosoGV.mahs");
    out.params = status.params;
    core::bindCodeRange(out.params, u"reg_unit", unitCode);
    return out;
}

core::Result<int> LoadHoSo(core::Database &db, core::Lookups &lookups, const QList<RegisterColumn> &fields,
                           const QString &unitCode, const core::RecordCondition &status, const StaffSink &sink,
                           LoadedRows *loaded)
{
    const core::RecordCondition sql = registerQuery(db.dialect(), status, unitCode);
    auto read = db.query(sql.sql, sql.params);
    if (!read.ok())
        return read.error();
    const core::QueryResult &rows = read.value();

    // Column positions are found once, not for every person. A field missing from the result has a
    // negative index and reads as null below.
    QList<int> sources;
    sources.reserve(fields.size());
    for (const RegisterColumn &field : fields)
        sources.append(rows.columnIndex(field.key));
    const int idField = rows.columnIndex(QStringLiteral("ID"));
    const int codeField = rows.columnIndex(QStringLiteral("mahs"));
    const int nameField = rows.columnIndex(QStringLiteral("Hoten"));

    QHash<QString, QString> names;
    auto name = [&](const QString &kind, const QString &code) {
        // The separator keeps pairs apart that would otherwise join to the same text, such as "A"
        // with "BC" and "AB" with "C". The kind belongs to the key because it decides which
        // look-up is asked.
        const QString cacheKey = kind + QLatin1Char('\x1f') + code;
        auto it = names.constFind(cacheKey);
        if (it != names.constEnd())
            return *it;
        const QString found = kind == core::fieldkind::Place ? lookups.GetTenDiaPhuong(code)
                                                            : lookups.GetTenTieuThuc(code);
        names.insert(cacheKey, found);
        return found;
    };

    // One row serves all people and its cells are sized once, so the sink must copy what it wants
    // to keep.
    StaffRow person;
    person.cells.resize(fields.size());
    for (int i = 0; i < rows.size(); ++i) {
        person.code = rows.value(i, codeField).toString();
        person.id = rows.value(i, idField).toLongLong();
        const QVariant fullName = nameField < 0 ? QVariant() : rows.value(i, nameField);
        person.name = fullName.isNull() ? QString() : core::lookupText(fullName);
        if (loaded)
            loaded->insert(person.id, loadedRow(rows, i, registerStampColumns()));
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const QString &kind = fields.at(f).kind;
            const QVariant value = sources.at(f) < 0 ? QVariant() : rows.value(i, sources.at(f));
            const QString text = value.isNull() ? QString() : core::lookupText(value);
            StaffCell &cell = person.cells[f];
            // Only look-ups set a key, so it is cleared first; the text is assigned in every
            // branch.
            cell.key.clear();
            if (kind == core::fieldkind::YesNo) {
                // NULL counts as not ticked.
                cell.text = !value.isNull() && value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            } else if (kind == core::fieldkind::Real) {
                cell.text = value.isNull() || value.toDouble() == 0 ? QString() : text;
            } else if (kind == core::fieldkind::Date) {
                cell.text = core::dateCellText(value);
            } else if (core::fieldkind::isLookup(kind)) {
                // The key keeps the code exactly as stored, while the name is looked up by the
                // trimmed code. A blank code shows nothing and makes no look-up.
                cell.key = text;
                cell.text = text.trimmed().isEmpty() ? QString() : name(kind, text.trimmed());
            } else {
                cell.text = text;
            }
        }
        sink(person);
    }
    // This comes after the last person, so on an error the sink and loaded may already hold every
    // row; the caller has to discard them.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return rows.size();
}

} // namespace records::hosogv
