/*
 * Turns menu items and a staff member's stored rights into the flat row list of the rights editor,
 * and turns the ticks back into rights words for the database. The list is a tree by order alone:
 * a row belongs to the nearest row of a lower level above it, so ticking and summing depend on the
 * rows staying in sequence. storedRights feeds buildRightsRows, setRowTick applies the user's
 * edits, and SaveRights collects the ticks through rightsToStore before it writes.
 */
#include "shell/rightseditor.h"

#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "shell/menufile.h"
#include "shell/rights.h"
#include "shell/users.h"

namespace shell {

namespace {

// The order here is the order of the right rows under a command. A bit added here also needs a
// suffix in bitSuffix: with an empty suffix its row key would equal the command key.
constexpr int kBits[] = { RightBit::Edit, RightBit::Delete, RightBit::Print };

QString withoutFirstAmpersand(QString caption)
{
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    if (at >= 0)
        caption.remove(at, 1);
    return caption;
}

QString bitSuffix(int bit)
{
    switch (bit) {
    case RightBit::Edit:
        return QStringLiteral("|n");
    case RightBit::Delete:
        return QStringLiteral("|d");
    case RightBit::Print:
        return QStringLiteral("|p");
    default:
        return {};
    }
}

} // namespace

QString rightRowKey(const QString &commandKey, int bit)
{
    return commandKey + bitSuffix(bit);
}

// Rebuilds each possible row key and compares, instead of cutting the suffix off, so a command key
// that itself contains "|" is not misread. For command "abc", "abc|d" gives 4 and "abx|d" gives 0.
int rightBitOfKey(const QString &rowKey, const QString &commandKey)
{
    for (int bit : kBits) {
        if (rowKey == rightRowKey(commandKey, bit))
            return bit;
    }
    return 0;
}

QString rightCaption(int bit)
{
    const QString indent(8, QLatin1Char(' '));
    switch (bit) {
    case RightBit::Edit:
        return indent + QStringLiteral("Cập nhật thông tin");
    case RightBit::Delete:
        return indent + QStringLiteral("Xóa thông tin");
    case RightBit::Print:
        return indent + QStringLiteral("In thông tin");
    default:
        return {};
    }
}

QList<RightsRow> buildRightsRows(const QList<MenuItem> &items, const QHash<QString, int> &stored)
{
    QList<RightsRow> rows;
    for (const MenuItem &item : items) {
        // An item without a key has nothing to store rights under, and a rights value below 1
        // keeps an item out of the editor.
        if (item.key.isEmpty() || item.rights < 1 || item.hidden || item.isSeparator())
            continue;
        const QString caption = withoutFirstAmpersand(item.caption);
        // Exactly 1 marks a heading. It gets no right rows, and rightsToStore passes over it.
        if (item.rights == 1) {
            rows.append({ item.key, caption, RightsLevel::Group, false, true });
            continue;
        }
        // Example: an item offering 6 with 2 stored gives a ticked command row, a ticked "|n" row
        // and an unticked "|d" row, all visible, and no "|p" row. With nothing stored the right
        // rows are still appended, but hidden.
        const int held = stored.value(item.key, 0);
        rows.append({ item.key, caption + QStringLiteral("    "), RightsLevel::Command, held > 0, true });
        for (int bit : kBits) {
            if (item.rights & bit)
                rows.append(
                    { rightRowKey(item.key, bit), rightCaption(bit), RightsLevel::Right, (held & bit) != 0, held > 0 });
        }
    }
    return rows;
}

core::Result<QHash<QString, int>> storedRights(core::Database &db, const QString &staffCode)
{
    auto r = db.query(QStringLiteral("SELECT menukey, quyen FROM udeRights WHERE mahs = :mahs"),
        { { QStringLiteral(":mahs"), staffCode } });
    if (!r.ok())
        return r.error();
    QHash<QString, int> held;
    // insert replaces an earlier entry, so of several rows with the same menukey the last one read
    // counts.
    for (int i = 0; i < r.value().size(); ++i)
        held.insert(
            r.value().text(i, QStringLiteral("menukey")), rightsNumber(r.value().text(i, QStringLiteral("quyen"))));
    return held;
}

void setRowTick(QList<RightsRow> &rows, int index, bool ticked)
{
    if (index < 0 || index >= rows.size())
        return;
    rows[index].ticked = ticked;
    const int level = rows.at(index).level;
    // The strict comparison stops at the next sibling. Ticking a command (16) reaches its right
    // rows (32) and ends at the next command or group; ticking a group (0) runs to the next group.
    // A right row changes only itself, and the command above it is not updated.
    for (qsizetype i = index + 1; i < rows.size() && rows.at(i).level > level; ++i)
        rows[i].ticked = ticked;
}

QMap<QString, int> rightsToStore(const QList<RightsRow> &rows)
{
    QMap<QString, int> sums;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).level != RightsLevel::Command)
            continue;
        const QString &command = rows.at(i).key;
        // The command row's own tick is not counted, only those of its right rows: "|n" and "|p"
        // ticked give 2 | 8 = 10.
        int sum = 0;
        for (qsizetype j = i + 1; j < rows.size() && rows.at(j).level == RightsLevel::Right; ++j) {
            if (rows.at(j).ticked)
                sum |= rightBitOfKey(rows.at(j).key, command);
        }
        // A new map entry starts at 0, so the same statement handles the first and a repeated
        // occurrence of a command.
        if (sum > 0)
            sums[command] |= sum;
    }
    return sums;
}

core::Result<std::optional<int>> storedScope(core::Database &db, const QString &staffCode)
{
    auto r = db.query(QStringLiteral("SELECT accountRight FROM udeHosoGV WHERE mahs = :mahs"),
        { { QStringLiteral(":mahs"), staffCode } });
    if (!r.ok())
        return r.error();
    // NULL is kept apart from 0, because 0 is itself an item of the scope combo.
    const QVariant v = r.value().value(0, 0);
    if (v.isNull())
        return std::optional<int> {};
    return std::optional<int> { v.toInt() };
}

core::Result<QList<ScopeItem>> scopeItems(core::Database &db)
{
    QList<ScopeItem> items { { QStringLiteral("Không phân quyền"), 0 },
        { QStringLiteral("Phân quyền"), kScopeGranted } };
    auto units = db.query(QStringLiteral("SELECT madv, tendv FROM udeDonvi WHERE IsDaotao = 1 AND length(madv) = 3 "
                                         "ORDER BY stt, madv"));
    if (!units.ok())
        return units.error();
    for (int i = 0; i < units.value().size(); ++i) {
        bool ok = false;
        // Item data is a number, so a unit whose code does not parse as one is left out of the
        // combo.
        const int code = units.value().text(i, QStringLiteral("madv")).toInt(&ok);
        if (ok)
            items.append({ units.value().text(i, QStringLiteral("tendv")), code });
    }
    return items;
}

core::Result<bool> SaveRights(core::Database &db, const core::CurrentUser &user, const QString &staffCode, int scope,
    const QList<RightsRow> &rows)
{
    if (!user.isAdmin)
        return core::Error { kErrorNotAdmin, core::NoRightText() };
    if (staffCode.isEmpty())
        return core::Error { -1, QStringLiteral("Chọn cán bộ để phân quyền") };
    // The sums are worked out before the transaction opens, so only database statements run inside
    // it.
    const QMap<QString, int> sums = rightsToStore(rows);

    // The update, the delete and the inserts share one transaction; otherwise a failed insert
    // could leave the staff member with the old rights already deleted.
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    auto scoped = db.exec(
        QStringLiteral("UPDATE udeHosoGV SET accountRight = :scope, rowver = rowver + 1 WHERE mahs = :mahs"),
        { { QStringLiteral(":scope"), scope }, { QStringLiteral(":mahs"), staffCode } });
    if (!scoped.ok())
        return scoped.error();
    // All rows of the staff code go first, so unticked commands vanish and the inserts meet no old
    // rows. The caller must therefore pass the full list: a command missing from it loses its
    // stored rights.
    auto removed = db.exec(
        QStringLiteral("DELETE FROM udeRights WHERE mahs = :mahs"), { { QStringLiteral(":mahs"), staffCode } });
    if (!removed.ok())
        return removed.error();
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        auto added = db.exec(QStringLiteral("INSERT INTO udeRights (mahs, menukey, quyen) VALUES (:mahs, :key, :q)"),
            { { QStringLiteral(":mahs"), staffCode }, { QStringLiteral(":key"), it.key() },
                { QStringLiteral(":q"), it.value() } });
        if (!added.ok())
            return added.error();
    }
    core::Status committed = tx.commit();
    if (!committed.ok())
        return committed.error();
    // False here still means a successful save, one that left the staff member without any rights
    // row.
    return !sums.isEmpty();
}

} // namespace shell
