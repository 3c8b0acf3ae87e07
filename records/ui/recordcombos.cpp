/*
 * Adapts the helpers of gridrows.h to live controls: a combo is copied into plain items first, and
 * a grid control hands over its model and then has its cursor moved.
 */
#include "records/ui/recordcombos.h"

#include "core/displayoptions.h"
#include "core/ui/dialogs.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/ui/gridrows.h"

namespace records {

QString GetCheckedKeys(const grid::TxCombo &combo)
{
    QList<ComboChoice> items;
    for (int i = 0; i < combo.ListCount(); ++i)
        items << ComboChoice {combo.ItemKey(i), combo.ItemLevel(i), combo.ItemChecked(i)};
    return records::GetCheckedKeys(items, combo.MultiSelect(), combo.ListIndex());
}

int HighlightGridRow(grid::Sheet &grid, const QString &key, int col)
{
    const int row = records::HighlightGridRow(grid.model(), key, col, core::toQFont(core::displayOptions().font2));
    // When no row matches, the cursor stays where it was.
    if (row > 0) {
        grid.setRow(row);
        grid.setCol(3);
    }
    return row;
}

} // namespace records
