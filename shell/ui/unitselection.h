#pragma once

#include <QString>

namespace shell {

// The tree's published selection: the current unit of the whole program.
struct UnitSelection
{
    QString kind;   // m_Key: "ro", "ko", "lo", "gv", "dt"
    QString code;   // SelectedUnitCode: the node key without its kind ("1" for the root)
    QString name;   // SelectedUnitName
    QString code2;  // SelectedUnitCode2: only for nodes of kind "no"
};

} // namespace shell
