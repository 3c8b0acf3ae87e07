#include "records/hosogv.h"

#include <QVariant>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/rightbits.h"
#include "grid/sheetmodel.h"
#include "core/fieldkind.h"
#include "records/registerrows.h"

namespace records::hosogv {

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

bool isAdminColumn(const QString &field)
{
    return field.compare(QStringLiteral("ACCOUNT"), Qt::CaseInsensitive) == 0
        || field.compare(QStringLiteral("ACCOUNTRIGHT"), Qt::CaseInsensitive) == 0;
}

core::Status SetupGrid(core::Database &db, grid::SheetModel &grid, const RegisterOptions &options)
{
    auto fields = db.query(QStringLiteral("SELECT TenField, TenGoi, Kieu FROM udeSysFields"
                                          " WHERE Hidden = 0 AND ViewList = 1 AND lower(Tab) = 'udehosogv'"
                                          " ORDER BY STT"));
    if (!fields.ok())
        return fields.error();
    auto columns = tableColumns(db, QStringLiteral("udeHosoGV"));
    if (!columns.ok())
        return columns.error();

    grid::FillScope fill(grid);
    grid.Clear(true);
    grid.setTag(QStringLiteral("udehosogv"));
    grid.setAutoNumber(true);
    grid.setEditable(true);
    grid.setRowCheckBoxes(true); // the ticked rows are what "del" and the basket tools take
    const int tt = grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre,
                                  -1, 30, true, {}, grid::SortText, grid::ReadOnlyText);
    grid.setColumnBackColor(tt, kOrdinalColor);
    grid.AddColumn(QStringLiteral("mahs"), QStringLiteral("Mã"), grid::HeaderCentre, grid::AlignLeft, -1, 60, true, {},
                   grid::SortText, grid::EditText, 7, true);
    grid.AddColumn(QStringLiteral("Hoten"), QString::fromUtf8("Họ và Tên"), grid::HeaderCentre, grid::AlignLeft, -1,
                   60, true, {}, grid::SortText, grid::EditText);
    for (int c = ColMa; c <= ColHoten; ++c)
        grid.setColumnKind(c, core::fieldkind::Text);

    const core::QueryResult &rows = fields.value();
    for (int i = 0; i < rows.size(); ++i) {
        const QString field = rows.text(i, QStringLiteral("TenField")).trimmed();
        const QString upper = field.toUpper();
        const QString kind = rows.text(i, QStringLiteral("Kieu")).trimmed().toUpper();
        if (upper == QStringLiteral("MAHS") || upper == QStringLiteral("HOTEN") || isHiddenColumn(field)
            || !columns.value().contains(upper) || !kindHasColumn(kind))
            continue;
        int editType = grid::EditList;
        int align = grid::AlignLeft;
        int sortType = grid::SortText;
        if (kind == core::fieldkind::YesNo) {
            editType = grid::EditCheck;
            align = grid::AlignCentre;
        } else if (kind == core::fieldkind::Integer || kind == core::fieldkind::Real) {
            editType = grid::EditNumber;
            align = grid::AlignRight;
            sortType = grid::SortNumeric;
        } else if (kind == core::fieldkind::Date) {
            editType = grid::EditDate;
            align = grid::AlignRight;
            sortType = grid::SortDate;
        } else if (kind == core::fieldkind::Text) {
            editType = grid::EditText;
        }
        if (isAdminColumn(field) && !options.isAdmin)
            editType = readOnlyTwin(editType);
        const int col = grid.AddColumn(field, rows.text(i, QStringLiteral("TenGoi")), grid::HeaderCentre, align, -1,
                                       grid::DefaultColumnWidth, true, {}, sortType, editType);
        grid.setColumnKind(col, kind);
    }
    for (int c = ColMa; c <= grid.Columns(); ++c)
        grid.setColumnFont(c, options.font3);
    grid.setEditable((options.rights & core::RightBit::Edit) != 0 || options.isAdmin);
    grid.setEnableCopy((options.rights & core::RightBit::Print) != 0 || options.isAdmin);
    return {};
}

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

core::Result<int> LoadHoSo(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid,
                           const QString &unitCode, const core::RecordCondition &status, LoadedRows *loaded)
{
    const core::RecordCondition sql = registerQuery(db.dialect(), status, unitCode);
    auto read = db.query(sql.sql, sql.params);
    if (!read.ok())
        return read.error();
    const core::QueryResult &rows = read.value();

    struct Source
    {
        int col;
        int field;
        QString kind;
    };
    QList<Source> sources;
    for (int c = ColHoten; c <= grid.Columns(); ++c)
        sources.append({c, rows.columnIndex(grid.ColumnKey(c)), grid.ColumnKind(c)});
    const int idField = rows.columnIndex(QStringLiteral("ID"));
    const int codeField = rows.columnIndex(QStringLiteral("mahs"));

    QHash<QString, QString> names;
    auto name = [&](const QString &kind, const QString &code) {
        const QString cacheKey = kind + QLatin1Char('\x1f') + code;
        auto it = names.constFind(cacheKey);
        if (it != names.constEnd())
            return *it;
        const QString found = kind == core::fieldkind::Place ? lookups.GetTenDiaPhuong(code)
                                                            : lookups.GetTenTieuThuc(code);
        names.insert(cacheKey, found);
        return found;
    };

    grid::FillScope fill(grid);
    grid.Clear();
    for (int i = 0; i < rows.size(); ++i) {
        const QString code = rows.value(i, codeField).toString();
        const qint64 id = rows.value(i, idField).toLongLong();
        const int row = grid.AddRow(-1, code, id);
        if (loaded)
            loaded->insert(id, loadedRow(rows, i, registerStampColumns()));
        grid.setCellText(row, ColTT, QString::number(row));
        grid.setCellText(row, ColMa, code);
        for (const Source &s : sources) {
            const QVariant value = s.field < 0 ? QVariant() : rows.value(i, s.field);
            const QString text = value.isNull() ? QString() : core::lookupText(value);
            if (s.kind == core::fieldkind::YesNo) {
                grid.setCellText(row, s.col, !value.isNull() && value.toBool() ? QStringLiteral("1")
                                                                               : QStringLiteral("0"));
            } else if (s.kind == core::fieldkind::Real) {
                grid.setCellText(row, s.col, value.isNull() || value.toDouble() == 0 ? QString() : text);
            } else if (s.kind == core::fieldkind::Date) {
                grid.setCellText(row, s.col, core::dateCellText(value));
            } else if (core::fieldkind::isLookup(s.kind)) {
                grid.setCellKey(row, s.col, text);
                grid.setCellText(row, s.col, text.trimmed().isEmpty() ? QString() : name(s.kind, text.trimmed()));
            } else {
                grid.setCellText(row, s.col, text);
            }
        }
    }
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return rows.size();
}

} // namespace records::hosogv
