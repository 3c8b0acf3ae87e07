/*
 * Carries the staff register between a sheet grid and its load and save routines. layColumns sets
 * up the columns, loadRows fills them, listedRows reads the rows back for the save, and showSaved
 * applies the outcome to the row keys, record IDs and change marks. The fixed columns are reached
 * by position and the layout's fields by key, so layColumns must have run before rows are loaded
 * or read.
 */
#include "records/ui/staffregisterview.h"

#include "core/fieldkind.h"
#include "grid/sheetmodel.h"
#include "records/registerrows.h"
#include "records/ui/gridrows.h"

namespace records::hosogv {

namespace {

// Keeps numbers and dates from being sorted as text, where "10" would come before "9". Kinds other
// than integer, real and date sort as text.
int sortType(const QString &kind)
{
    if (kind == core::fieldkind::Integer || kind == core::fieldkind::Real)
        return grid::SortNumeric;
    if (kind == core::fieldkind::Date)
        return grid::SortDate;
    return grid::SortText;
}

} // namespace

void layColumns(grid::SheetModel &grid, const RegisterLayout &layout, const QFont &font)
{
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
    grid.AddColumn(QStringLiteral("Hoten"), layout.nameCaption, grid::HeaderCentre, grid::AlignLeft, -1, 60, true, {},
                   grid::SortText, grid::EditText);
    for (int c = ColMa; c <= ColHoten; ++c)
        grid.setColumnKind(c, core::fieldkind::Text);
    for (const RegisterColumn &field : layout.fields) {
        // The editor is settled before the column is added: first the layout's choice, then its
        // read-only twin if the field may not be edited.
        int edit = gridEditType(field.edit);
        if (field.readOnly)
            edit = readOnlyTwin(edit);
        const int col = grid.AddColumn(field.key, field.caption, grid::HeaderCentre, gridAlignment(field.align), -1,
                                       grid::DefaultColumnWidth, true, {}, sortType(field.kind), edit);
        grid.setColumnKind(col, field.kind);
    }
    // Runs after the fields are added because it reaches up to the last column; the TT column
    // keeps its own font.
    for (int c = ColMa; c <= grid.Columns(); ++c)
        grid.setColumnFont(c, font);
    grid.setEditable(layout.editable);
    grid.setEnableCopy(layout.copyable);
}

void readCaptions(const grid::SheetModel &grid, RegisterLayout &layout)
{
    layout.nameCaption = grid.ColumnHeader(ColHoten);
    for (RegisterColumn &field : layout.fields) {
        // A field the grid has no column for keeps the caption it had.
        if (const int col = grid.ColumnIndex(field.key); col > 0)
            field.caption = grid.ColumnHeader(col);
    }
}

core::Result<int> loadRows(grid::SheetModel &grid, core::Database &db, core::Lookups &lookups,
                           const QList<RegisterColumn> &fields, const QString &unitCode,
                           const core::RecordCondition &status, LoadedRows *loaded)
{
    grid::FillScope fill(grid);
    grid.Clear();
    // One entry per field, in the same order as person.cells; 0 stands for a field without a
    // column, which is skipped below.
    const QList<int> cols = fieldColumns(grid, fields);
    auto read = LoadHoSo(db, lookups, fields, unitCode, status, [&](const StaffRow &person) {
        const int row = grid.AddRow(-1, person.code, person.id);
        grid.setCellText(row, ColTT, QString::number(row));
        grid.setCellText(row, ColMa, person.code);
        grid.setCellText(row, ColHoten, person.name);
        for (qsizetype i = 0; i < cols.size(); ++i) {
            if (cols.at(i) == 0)
                continue;
            const StaffCell &cell = person.cells.at(i);
            grid.setCellText(row, cols.at(i), cell.text);
            if (!cell.key.isEmpty())
                grid.setCellKey(row, cols.at(i), cell.key);
        }
    }, loaded);
    // Clears the marks that filling may have set, whether or not the read succeeded; the result is
    // then passed on unchanged.
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    return read;
}

// Takes unchanged rows as well and carries the mark along in changed. key is the code stored with
// the row at load or save, code the text in the cell now, so a changed code shows as a difference
// between them.
QList<ListedRow> listedRows(const grid::SheetModel &grid, const QList<RegisterColumn> &fields)
{
    const QList<int> cols = fieldColumns(grid, fields);
    QList<ListedRow> out;
    out.reserve(grid.Rows());
    for (int r = 1; r <= grid.Rows(); ++r) {
        ListedRow row;
        row.row = r;
        row.id = grid.RowData(r);
        row.key = grid.RowKey(r);
        row.changed = grid.RowChanged(r);
        row.code = grid.CellText(r, ColMa);
        row.name = grid.CellText(r, ColHoten);
        row.cells.reserve(cols.size());
        // An empty cell stands in for a missing column, so that cell i still belongs to field i.
        for (const int c : cols)
            row.cells.append(c == 0 ? StaffCell {} : StaffCell {grid.CellText(r, c), grid.CellKey(r, c)});
        out.append(std::move(row));
    }
    return out;
}

void showSaved(grid::SheetModel &grid, const SaveOutcome &outcome)
{
    // Done even when the save stopped or failed later on, since these rows were written and must
    // not count as edited.
    for (const SavedRow &w : outcome.written) {
        grid.setRowKey(w.row, w.code);
        grid.setRowData(w.row, w.id);
        grid.setRowChanged(w.row, false);
    }
    // After a stop or an error the marks of the other rows are left as they are; only a completed
    // save marks the unsaved rows.
    if (outcome.stopped || !outcome.status.ok())
        return;
    for (const int r : outcome.unsavedRows)
        grid.setRowChanged(r, true);
}

} // namespace records::hosogv
