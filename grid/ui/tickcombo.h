#pragma once

#include "grid/ui/txcombo.h"

namespace grid {

// A TxCombo in multi-select mode from the start: items carry tick boxes and the closed box lists the ticked
// items. Ticking the first item or a group heading (an item without a key) ticks or clears what it heads
// (ToggleComboChecks) unless group ticking is switched off.
class TickCombo final : public TxCombo
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TickCombo)

public:
    explicit TickCombo(QWidget *parent = nullptr);

    bool groupTicking() const { return m_groupTicking; }
    void setGroupTicking(bool on) { m_groupTicking = on; }

private:
    void onItemTicked(int index);

    bool m_groupTicking = true;
};

// Called with the index of an item whose tick the user has just changed. Index 0: every later item takes
// item 0's tick. An item with an empty key (a group heading): the items after it, up to the next item of
// the same or a lower level, take its tick. Any other item: nothing.
void ToggleComboChecks(TxCombo &combo, int index);

} // namespace grid
