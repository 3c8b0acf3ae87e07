#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "grid/clippaste.h"

namespace core {
class Database;
}

namespace grid {
class SheetModel;
}

namespace records {

// The student register's reading of values pasted from a spreadsheet (the clipboard import's reader): a look-up
// column takes the code of the item of its list whose name, or else whose code, the value is, and refuses a value
// its list does not hold or names twice; the birth date is read as a date typed into its cell. Other columns are
// left to the kind table. Each column's list is read once for the paste.
class PastedValues
{
public:
    PastedValues(core::Database &db, const grid::SheetModel &grid, const QString &groupCode, bool fixedAddress);

    std::optional<grid::ClipCell> read(int col, const QString &value);

private:
    struct Item
    {
        QString name;
        QString key;
    };
    const QList<Item> *listOf(const QString &kind, QString &failure);

    core::Database &m_db;
    const grid::SheetModel &m_grid;
    QString m_groupCode;
    bool m_fixedAddress = false;
    QHash<QString, QList<Item>> m_lists;
};

} // namespace records
