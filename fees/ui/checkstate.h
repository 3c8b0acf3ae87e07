#pragma once

#include <QCheckBox>

#include "core/displayoptions.h"

namespace fees {

// A check box as the saved control states see it (its object name is the control's name).
class CheckBoxState final : public core::CheckStateTarget
{
public:
    explicit CheckBoxState(QCheckBox &box)
        : m_box(box)
    {
    }
    QString controlName() const override { return m_box.objectName(); }
    bool checked() const override { return m_box.isChecked(); }
    void setChecked(bool checked) override { m_box.setChecked(checked); }

private:
    QCheckBox &m_box;
};

} // namespace fees
