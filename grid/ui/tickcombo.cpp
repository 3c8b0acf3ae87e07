/*
 * Carries a user's tick over to the items it heads: while group ticking is on, itemTicked leads
 * through onItemTicked to ToggleComboChecks.
 */
#include "grid/ui/tickcombo.h"

namespace grid {

TickCombo::TickCombo(QWidget *parent)
    : TxCombo(parent)
{
    setMultiSelect(true);
    connect(this, &TxCombo::itemTicked, this, &TickCombo::onItemTicked);
}

void TickCombo::onItemTicked(int index)
{
    if (m_groupTicking)
        ToggleComboChecks(*this, index);
}

void ToggleComboChecks(TxCombo &combo, int index)
{
    const int count = combo.ListCount();
    if (index < 0 || index >= count)
        return;
    const bool ticked = combo.ItemChecked(index);
    if (index == 0) {
        for (int i = 1; i < count; ++i)
            combo.setItemChecked(i, ticked);
        return;
    }
    if (!combo.ItemKey(index).isEmpty())
        return;
    const int level = combo.ItemLevel(index);
    // With levels 0, 10, 20, 0 from a heading at index 1, items 2 and 3 change and item 4 ends the
    // loop.
    for (int i = index + 1; i < count && combo.ItemLevel(i) > level; ++i)
        combo.setItemChecked(i, ticked);
}

} // namespace grid
