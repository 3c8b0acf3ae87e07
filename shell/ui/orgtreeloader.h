#pragma once

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace shell {

// Kinds of organisation-tree nodes; the two letters in front of every node key.
enum class OrgNodeKind
{
    Root,         // "ro1"
    Major,        // "ko" + major code (5)
    OpenClass,    // "lo" + class code (10)
    StaffUnit,    // "gv" + unit code
    StaffSubUnit, // "gv" + sub-unit code, repeated under every staff unit
    Partner       // "dt" + unit code
};

struct OrgNode
{
    QString key;
    QString text;
    QString parentKey;   // empty for the root
    OrgNodeKind kind = OrgNodeKind::Root;
};

// Reads the organisation tree from udeDonVi, udeNganh and udeLop, in display order (a parent before its
// children). Training units (isdaotao 1) have no node of their own: their majors hang under the root, each
// with its open classes (ketthuc 0 or NULL). Staff units (2) carry every sub-unit (4); partner groups (3) stand
// alone. scopeUnit (shell::scopeUnitCode) limits the majors to those whose code begins with that unit code;
// empty shows them all. Three queries in all, whatever the size of the school.
class OrgTreeLoader
{
public:
    explicit OrgTreeLoader(core::Database &db);

    core::Result<QList<OrgNode>> load(const QString &orgName, const QString &scopeUnit) const;

    // Whether a major of that code is inside the scope.
    static bool majorInScope(const QString &majorCode, const QString &scopeUnit);

private:
    core::Database &m_db;
};

} // namespace shell
