#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
struct CurrentUser;
} // namespace core

namespace shell {

class MenuFile;
struct MenuItem;

// Levels of the rights editor's rows (the level of column 1).
namespace RightsLevel {
constexpr int Group = 0; // a menu group heading (menu "rights" 1)
constexpr int Command = 16; // a command that offers rights (menu "rights" 2 and above)
constexpr int Right = 32; // one right of the command above it
} // namespace RightsLevel

// One row of the rights editor sysRights.
struct RightsRow
{
    QString key; // the command key; a right row: the command key and "|n" (bit 2), "|d" (4) or "|p" (8)
    QString caption; // as shown
    int level = RightsLevel::Group;
    bool ticked = false;
    bool visible = true;
};

// An item of the scope combo: its text and item data (0 "Không phân quyền", 9999 "Phân quyền", a training
// unit's code number).
struct ScopeItem
{
    QString text;
    int data = 0;
};

// The key of a right row of a command, and the bit a right row's key stands for (0 when none).
QString rightRowKey(const QString &commandKey, int bit);
int rightBitOfKey(const QString &rowKey, const QString &commandKey);
// The captions of the right rows: eight blanks and "Cập nhật thông tin", "Xóa thông tin", "In thông tin".
QString rightCaption(int bit);

// LoadRights without the grid: for every item the editor lists (MenuFile::rightsEditorItems) a group heading
// or a command row ("&" dropped from the caption; a command's caption followed by four blanks), and under a
// command one right row for each of the bits 2, 4, 8 it offers, ticked when stored holds that bit, shown only
// when stored holds anything for the command. stored maps command keys to their rights word.
QList<RightsRow> buildRightsRows(const QList<MenuItem> &items, const QHash<QString, int> &stored);

// The stored rights of one staff code, by command key.
core::Result<QHash<QString, int>> storedRights(core::Database &db, const QString &staffCode);

// Ticking or unticking a row copies the tick to every following row of a deeper level, up to the next row
// of the same or a higher level (hidden rows too).
void setRowTick(QList<RightsRow> &rows, int index, bool ticked);

// What SaveRights stores: per command, the sum of the bits of the ticked right rows directly under it.
// Commands that sum to 0 are left out; a command listed twice keeps the union of its bits.
QMap<QString, int> rightsToStore(const QList<RightsRow> &rows);

// The scope stored for a staff code (accountRight): none when NULL or when there is no such row.
core::Result<std::optional<int>> storedScope(core::Database &db, const QString &staffCode);

// The scope combo: the two fixed items, then the training units (IsDaotao 1, three-character codes) in order.
core::Result<QList<ScopeItem>> scopeItems(core::Database &db);

// SaveRights: the staff member's scope and his rights rows, replaced in one transaction; on any failure the
// previous scope and rights stay. Only the administrator may save (kErrorNotAdmin otherwise). The result says
// whether any rights row was written (the editor's Phamvi event).
core::Result<bool> SaveRights(core::Database &db, const core::CurrentUser &user, const QString &staffCode, int scope,
    const QList<RightsRow> &rows);

} // namespace shell
