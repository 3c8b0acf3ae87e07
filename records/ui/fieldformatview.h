#pragma once

#include <optional>

#include <QList>

#include "records/fieldmetadata.h"

namespace grid {
class SheetModel;
}

namespace records {

// The field metadata laid out in the metadata window's grid: a row per title, group and field, the depth of each
// in the level of its first cell, the table of a field as its row's key; and the rows read back as values.
class FieldFormatView
{
public:
    enum Column : int {
        ColTenField = 1,
        ColTenGoi,
        ColBoSung,
        ColViewList,
        ColTuyenSinh,
        ColHocPhi,
        ColKiemTra,
        ColKieu,
        ColNhom,
        ColSTT,
        ColumnCount = ColSTT
    };
    static constexpr int kTitleColor = 15329760;
    static constexpr int kUpdateColumnColor = 8454016;

    explicit FieldFormatView(grid::SheetModel &grid);

    // The columns (rights bit 2 editable, bit 8 copyable; numberColor paints the group and order columns).
    void setupGrid(int rights, int numberColor);
    // The rows (rows replaced): titles bold on their colour, groups on groupColor. Staff rows show no student-list
    // flags unless updateMode.
    void layRows(const QList<fieldmeta::FormatRow> &rows, fieldmeta::Table table, bool updateMode, int groupColor);
    // The grid's rows as values, in order.
    QList<fieldmeta::FormatRow> rows() const;
    // The setting a column edits; none for the others.
    static std::optional<fieldmeta::Setting> settingOf(int column);
    // The setting of rows[first .. first + count - 1] put back into their cells.
    void showSetting(const QList<fieldmeta::FormatRow> &rows, int first, int count, fieldmeta::Setting setting);

private:
    grid::SheetModel &m_grid;
};

} // namespace records
