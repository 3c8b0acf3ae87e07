#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include "core/result.h"

namespace records {

// The student register's reading of values pasted from a spreadsheet (the clipboard import's reader): a look-up
// column takes the code of the item of its list whose name, or else whose code, the value is, and refuses a value
// its list does not hold or names twice; the birth date is read as a date typed into its cell. Other columns are
// left to the kind table. Each column's list is read once for the paste.
//
// The lists are the ones the cells' own editors offer: the window reads them (listFor) as (shown text, key)
// pairs; a place shows as "<code> - <name>".
struct PasteColumn
{
    QString key;
    QString kind;
    QString caption;
};
// What a cell takes of a pasted value: its text and key (each only when set), or the refusal that names why the
// value cannot be read for the column.
struct PastedCell
{
    std::optional<QString> text;
    std::optional<QString> key;
    QString refusal;
};
struct PasteItem
{
    QString text;
    QString key;
};
using PasteLists = std::function<core::Result<QList<PasteItem>>(const QString &kind)>;

class PastedValues
{
public:
    explicit PastedValues(PasteLists listFor);

    // Nothing for a column left to the kind table.
    std::optional<PastedCell> read(const PasteColumn &column, const QString &value);

private:
    struct Item
    {
        QString name;
        QString key;
    };
    const QList<Item> *listOf(const QString &kind, QString &failure);

    PasteLists m_listFor;
    QHash<QString, QList<Item>> m_lists;
};

} // namespace records
