/*
 * Builds the organisation tree as one flat list of nodes, linked by parent keys. All three tables
 * are read first, and the first failed read ends the load with its error, so a partial tree is
 * never returned. Majors and classes are then indexed by the leading characters of their codes.
 * One pass over the units appends the nodes and takes the children from those indexes.
 */
#include "shell/ui/orgtreeloader.h"

#include <QHash>

#include "core/database.h"

namespace shell {

namespace {

const QString kRootKey = QStringLiteral("ro1");

} // namespace

OrgTreeLoader::OrgTreeLoader(core::Database &db)
    : m_db(db)
{
}

bool OrgTreeLoader::majorInScope(const QString &majorCode, const QString &scopeUnit)
{
    // A major's code starts with its unit's code. Matching the scope anywhere inside the code would let
    // unit "101" see the major "21010" of unit "210".
    return scopeUnit.isEmpty() || majorCode.startsWith(scopeUnit, Qt::CaseInsensitive);
}

core::Result<QList<OrgNode>> OrgTreeLoader::load(const QString &orgName, const QString &scopeUnit) const
{
    auto units = m_db.query(QStringLiteral("SELECT madv, tendv, isdaotao FROM udeDonVi ORDER BY stt, madv"));
    if (!units.ok())
        return units.error();
    auto majors = m_db.query(QStringLiteral("SELECT manganh, tennganh FROM udeNganh ORDER BY stt, manganh"));
    if (!majors.ok())
        return majors.error();
    auto classes = m_db.query(QStringLiteral("SELECT malop, tenlop FROM udeLop"
                                             " WHERE ketthuc = 0 OR ketthuc IS NULL ORDER BY malop, tenlop"));
    if (!classes.ok())
        return classes.error();

    // Majors by unit and classes by major, each list keeping the order read.
    QHash<QString, QList<int>> majorsOfUnit;
    // Both indexes are keyed by an upper-case code prefix, and the lookups below use upper case
    // too, so letter case does not matter. Major "21010" goes under "210", and a class
    // "2101012345" under "21010". A unit therefore finds majors only by a three-character code,
    // and a major finds classes only by a five-character one.
    const core::QueryResult &m = majors.value();
    for (int i = 0; i < m.size(); ++i)
        majorsOfUnit[m.text(i, QStringLiteral("manganh")).left(3).toUpper()].append(i);
    QHash<QString, QList<int>> classesOfMajor;
    const core::QueryResult &c = classes.value();
    for (int i = 0; i < c.size(); ++i)
        classesOfMajor[c.text(i, QStringLiteral("malop")).left(5).toUpper()].append(i);

    const core::QueryResult &u = units.value();
    // Gathered before the main pass, because a sub-unit may be ordered after the staff unit that
    // has to list it.
    QList<int> subUnits;
    for (int i = 0; i < u.size(); ++i) {
        if (u.value(i, QStringLiteral("isdaotao")).toInt() == 4)
            subUnits.append(i);
    }

    QList<OrgNode> nodes;
    nodes.append({kRootKey, orgName, QString(), OrgNodeKind::Root});
    for (int i = 0; i < u.size(); ++i) {
        const QString code = u.text(i, QStringLiteral("madv"));
        const QString name = u.text(i, QStringLiteral("tendv"));
        switch (u.value(i, QStringLiteral("isdaotao")).toInt()) {
        case 1:
            for (int mi : majorsOfUnit.value(code.toUpper())) {
                const QString majorCode = m.text(mi, QStringLiteral("manganh"));
                // The majors of one list share their first three characters, so with a
                // three-character scope the first one outside it means that all are outside.
                if (!majorInScope(majorCode, scopeUnit))
                    break;
                const QString majorKey = QStringLiteral("ko") + majorCode;
                nodes.append({majorKey, m.text(mi, QStringLiteral("tennganh")), kRootKey, OrgNodeKind::Major});
                for (int ci : classesOfMajor.value(majorCode.toUpper())) {
                    nodes.append({QStringLiteral("lo") + c.text(ci, QStringLiteral("malop")),
                                  c.text(ci, QStringLiteral("tenlop")), majorKey, OrgNodeKind::OpenClass});
                }
            }
            break;
        case 2: {
            const QString unitKey = QStringLiteral("gv") + code;
            nodes.append({unitKey, name, kRootKey, OrgNodeKind::StaffUnit});
            for (int si : subUnits) {
                nodes.append({QStringLiteral("gv") + u.text(si, QStringLiteral("madv")),
                              u.text(si, QStringLiteral("tendv")), unitKey, OrgNodeKind::StaffSubUnit});
            }
            break;
        }
        case 3:
            nodes.append({QStringLiteral("dt") + code, name, kRootKey, OrgNodeKind::Partner});
            break;
        // Sub-units (4) end up here and add nothing of their own, since case 2 has placed them
        // under the staff units.
        default:
            break;
        }
    }
    return nodes;
}

} // namespace shell
