/*
 * Carries the student register between a sheet grid and the load, save, code-making and paste
 * routines. layColumns builds the columns and has to run first, because the other functions write
 * to fixed places for the code and class and find the layout's fields by key. loadRows stores each
 * student's code and record ID with his row, changedRows collects the rows marked since, and
 * showSaved brings keys, IDs and marks up to date. Grid rows count from 1 and a column of 0 means
 * "not there", while the lists passed in and out count from 0.
 */
#include "records/ui/registerview.h"

#include <memory>

#include "core/fieldkind.h"
#include "grid/combofillers.h"
#include "grid/sheetmodel.h"
#include "records/registerrows.h"
#include "records/ui/gridrows.h"

namespace records::hososv {

void layColumns(grid::SheetModel &grid, const RegisterLayout &layout, const QFont &codeFont)
{
    grid::FillScope fill(grid);
    // Drops the old columns along with the rows; the plain Clear() in loadRows leaves them
    // standing for the new rows.
    grid.Clear(true);
    grid.setTag(QStringLiteral("udehososv"));
    grid.setAutoNumber(false);
    grid.setEditable(true);
    grid.setRowCheckBoxes(true); // the ticked rows are what "del" and the basket tools take
    grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre, -1, 30, true,
                   {}, grid::SortText, grid::ReadOnlyText);
    grid.AddColumn(QStringLiteral("mahs"), QStringLiteral("Mã HS"), grid::HeaderCentre, grid::AlignLeft, -1, 60, true,
                   {}, grid::SortText, grid::EditText, 0, true);
    grid.AddColumn(QStringLiteral("lop"), QStringLiteral("Lớp"), grid::HeaderCentre, grid::AlignLeft, -1, 60, true, {},
                   grid::SortText, grid::ReadOnlyText);
    for (int c = ColMaHS; c <= ColLop; ++c) {
        grid.setColumnKind(c, core::fieldkind::Text);
        grid.setColumnFont(c, codeFont);
    }
    for (const RegisterColumn &field : layout.fields) {
        int col = 0;
        // A code column gets the plain text editor whatever field.edit says; the layout's editor
        // counts only in the other branch.
        if (field.codeColumn) {
            col = grid.AddColumn(field.key, field.caption, grid::HeaderCentre, gridAlignment(field.align), -1, 60, true, {},
                                 grid::SortText, grid::EditText, 0, true);
            grid.setColumnFont(col, codeFont);
        } else {
            col = grid.AddColumn(field.key, field.caption, grid::HeaderCentre, gridAlignment(field.align), -1,
                                 grid::DefaultColumnWidth, true, {}, grid::SortText, gridEditType(field.edit));
            if (field.kind == core::fieldkind::YesNo)
                grid.setColumnBackColor(col, kYesNoColumnColor);
        }
        grid.setColumnKind(col, field.kind);
        // Audit wins over readOnly: a field with both flags becomes plain read-only text. The twin
        // is worked out from the type AddColumn has just set, so this must follow the branches
        // above.
        if (field.audit) {
            grid.setColumnType(col, grid::ReadOnlyText);
            grid.setColumnForeColor(col, kAuditForeColor);
        } else if (field.readOnly) {
            grid.setColumnType(col, readOnlyTwin(grid.ColumnType(col)));
        }
    }
    grid.setEditable(layout.editable);
    grid.setEnableCopy(layout.copyable);
}

void showStudent(grid::SheetModel &grid, int row, const QList<RegisterColumn> &fields, const StudentRow &student)
{
    // Runs parallel to fields and student.cells: entry i is the grid column of field i, or 0 when
    // the grid has none.
    const QList<int> cols = fieldColumns(grid, fields);
    grid.setCellText(row, ColMaHS, student.code);
    grid.setCellText(row, ColLop, student.className);
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i) == 0)
            continue;
        grid.setCellText(row, cols.at(i), student.cells.at(i).text);
        // Written even when the cell has no key, unlike in loadRows: this row may still hold the
        // key of its earlier contents, while a row there is new.
        grid.setCellKey(row, cols.at(i), student.cells.at(i).key);
    }
}

core::Result<int> loadRows(grid::SheetModel &grid, core::Database &db, core::Lookups &lookups,
                           const QList<RegisterColumn> &fields, const QString &groupCode,
                           const core::RecordCondition &status, LoadedRows *loaded)
{
    grid::FillScope fill(grid);
    grid.Clear();
    const QList<int> cols = fieldColumns(grid, fields);
    // Each student goes from the read straight into his row.
    auto read = LoadHoSo(db, lookups, fields, groupCode, status, [&](const StudentRow &student) {
        const int row = grid.AddRow(-1, student.code, student.id);
        if (student.archived)
            grid.setRowBackColor(row, kArchivedColor);
        grid.setCellText(row, ColTT, QString::number(row));
        grid.setCellText(row, ColMaHS, student.code);
        grid.setCellText(row, ColLop, student.className);
        for (int i = 0; i < cols.size(); ++i) {
            if (cols.at(i) == 0)
                continue;
            const CellFill &cell = student.cells.at(i);
            grid.setCellText(row, cols.at(i), cell.text);
            if (cell.hasKey)
                grid.setCellKey(row, cols.at(i), cell.key);
        }
        grid.setCellBackColor(row, ColMaHS, student.discount ? kDiscountColor : kWhite);
    }, loaded);
    if (!read.ok()) {
        // A read that failed on the way leaves no part of the list.
        grid.Clear();
        return read.error();
    }
    // Filling the cells can mark the rows, and changedRows would then hand loaded students to the
    // save as edited ones.
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    return read.value();
}

QList<EditedRow> changedRows(const grid::SheetModel &grid, const QList<RegisterColumn> &fields)
{
    const QList<int> cols = fieldColumns(grid, fields);
    QList<EditedRow> out;
    for (int r = 1; r <= grid.Rows(); ++r) {
        if (!grid.RowChanged(r))
            continue;
        EditedRow row;
        row.row = r;
        row.id = grid.RowData(r);
        row.code = grid.CellText(r, ColMaHS);
        row.cells.reserve(cols.size());
        // A field without a column still adds an empty cell, so that cells stay in step with
        // fields: columns 4, 0, 5 give three cells, the second one empty.
        for (const int c : cols)
            row.cells.append(c == 0 ? RegisterCell {} : RegisterCell {grid.CellText(r, c), grid.CellKey(r, c)});
        out.append(std::move(row));
    }
    return out;
}

void showSaved(grid::SheetModel &grid, const SaveOutcome &outcome)
{
    if (outcome.noGroup) {
        for (int r = 1; r <= grid.Rows(); ++r)
            grid.setRowChanged(r, false);
        return;
    }
    // Rows that were not written are left out here, so they keep their mark and come up again in
    // the next changedRows.
    for (const SavedRow &w : outcome.written) {
        grid.setRowBackColor(w.row, kWhite);
        grid.setRowKey(w.row, w.code);
        grid.setRowData(w.row, w.id);
        grid.setRowChanged(w.row, false);
    }
}

QStringList shownCodes(const grid::SheetModel &grid)
{
    return columnTexts(grid, ColMaHS);
}

// For a loaded or saved row the key is the code as it was then, while the last value is what the
// cell shows now; the two differ after an edit. The name stays empty when the grid has no HOTEN
// column.
QList<CodeRow> codeRows(const grid::SheetModel &grid)
{
    const int nameCol = grid.ColumnIndex(QStringLiteral("HOTEN"));
    QList<CodeRow> out;
    out.reserve(grid.Rows());
    for (int r = 1; r <= grid.Rows(); ++r)
        out.append({grid.RowKey(r), nameCol > 0 ? grid.CellText(r, nameCol) : QString(), grid.CellText(r, ColMaHS)});
    return out;
}

int showCodes(grid::SheetModel &grid, const QList<CodeRow> &rows, const QStringList &codes)
{
    int given = 0;
    // Entry r belongs to grid row r + 1, so rows must come from codeRows with no sorting, adding
    // or deleting in between. The shorter list ends the loop.
    for (int r = 0; r < rows.size() && r < codes.size(); ++r) {
        if (!takesNewCode(rows.at(r)))
            continue;
        grid.setCellText(r + 1, ColMaHS, QString());
        // An empty code, or one the grid turns down, is not counted; the old code is already gone
        // from the cell by then.
        if (!codes.at(r).isEmpty() && grid.setCellText(r + 1, ColMaHS, codes.at(r)))
            ++given;
    }
    return given;
}

QStringList columnTexts(const grid::SheetModel &grid, int col)
{
    QStringList out;
    out.reserve(grid.Rows());
    for (int r = 1; r <= grid.Rows(); ++r)
        out.append(grid.CellText(r, col));
    return out;
}

void showNumbers(grid::SheetModel &grid, int col, const QStringList &numbers)
{
    // Three numbers on five rows fill rows 1 to 3 and leave the rest alone; numbers beyond the
    // last row are dropped.
    for (int r = 0; r < numbers.size() && r < grid.Rows(); ++r)
        grid.setCellText(r + 1, col, numbers.at(r));
}

// The returned reader keeps references to db and grid, so both must outlive it; groupCode and
// fixedAddress are copied.
grid::ClipReader pasteReader(core::Database &db, const grid::SheetModel &grid, const QString &groupCode,
                             bool fixedAddress)
{
    // Chooses the list by the column's kind, and a kind not named here is itself passed on as the
    // catalogue to read. Majors go by the first three characters of the group code, so "ABC12"
    // asks for "ABC".
    auto lists = [&db, groupCode, fixedAddress](const QString &kind) -> core::Result<QList<PasteItem>> {
        core::Result<grid::ComboList> list = grid::ComboList {};
        if (kind == core::fieldkind::Place)
            list = fixedAddress ? grid::FillComboTinhHuyen(db, QString()) : grid::FillComboDiaPhuong(db, false, {});
        else if (kind == core::fieldkind::School)
            list = grid::FillComboDiaPhuong(db, false, QStringLiteral("TR"));
        else if (kind == core::fieldkind::Unit)
            list = grid::FillComboDiaPhuong(db, false, QStringLiteral("DQ"));
        else if (kind == core::fieldkind::Major)
            list = grid::FillComboNganh(db, groupCode.left(3));
        else if (kind == core::fieldkind::Code)
            list = grid::FillComboTinhTrang();
        else
            list = grid::FillComboTieuThuc(db, kind, false);
        if (!list.ok())
            return list.error();
        QList<PasteItem> items;
        for (const grid::ComboItem &item : list.value().items)
            items.append({item.texts.value(0), item.key});
        return items;
    };
    // Held by a shared pointer so that copies of the reader work on one PastedValues and the lists
    // it has already fetched.
    auto values = std::make_shared<PastedValues>(lists);
    return [values, &grid](int col, const QString &value) -> std::optional<grid::ClipCell> {
        const auto cell = values->read({grid.ColumnKey(col), grid.ColumnKind(col), grid.ColumnHeader(col)}, value);
        if (!cell)
            return std::nullopt;
        return grid::ClipCell {cell->text, cell->key, cell->refusal};
    };
}

} // namespace records::hososv
