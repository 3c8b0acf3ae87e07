#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "core/result.h"
#include "core/rowguard.h"

namespace core {
class Database;
class ProgressSink;
} // namespace core

namespace fees {

// The fee levels udeMucHP of one block (a five-character node) and year, as the levels window edits them: one
// row per fee item of kind "TO", an amount per month.
namespace muchp {

// "Chọn một Khoi trên cây tổ chức.": the answer to a node that is no block.
QString chooseBlockText();
// "Chon nam...": the answer when no year is chosen.
QString chooseYearText();

// Levels are kept per block: a node of exactly five characters.
bool isBlock(const QString &node);
// The block whose levels apply to a student (its code's first five characters); empty for a code that is
// not a student's twelve characters.
QString studentBlock(const QString &studentCode);

// A stored level as Loaddata read it: its amount and its row's stamp (none: no row, amount 0).
struct StoredLevel
{
    double amount = 0;
    core::RowStamp stamp;
};

// What Loaddata read of a block's stored levels of a year, which Savedata saves against: each stored cell by
// item and month, and the items' names (as the refusal of a changed level names them).
class LoadedLevels
{
public:
    StoredLevel stored(const QString &item, int thang) const;
    void setStored(const QString &item, int thang, const StoredLevel &level);
    // The item's default amount the load showed in a cell that had no stored level (0 when none was shown).
    double shownDefault(const QString &item, int thang) const;
    void setShownDefault(const QString &item, int thang, double amount);
    QString itemName(const QString &item) const { return m_names.value(item, item); }
    void setItemName(const QString &item, const QString &name) { m_names.insert(item, name); }
    void clear();

private:
    QHash<QString, StoredLevel> m_cells;
    QHash<QString, double> m_defaults;
    QHash<QString, QString> m_names;
};

// One fee item of the levels: its code, name, audience mark (tenE: "1" boarders, "2" semi-boarders), whether
// it is the daily meal rate, and its default amount (trongso, a whole number of đồng: halves to even).
struct LevelItem
{
    QString code;
    QString name;
    QString tenE;
    bool dailyMeal = false;
    double defaultAmount = 0;
};

// The levels of a block's year as values: per item, an amount per month (none: an empty month).
struct LevelSheet
{
    std::vector<LevelItem> items;
    std::vector<std::array<std::optional<double>, 12>> months;   // by item, month 1 at 0
    bool withTotals = false;   // a node of more than four characters: the totals belong to the sheet
    LoadedLevels loaded;

    int itemOf(const QString &code) const;
    // The amount of item in month 1..12 (0 when empty).
    double amount(int item, int thang) const;
    void setAmount(int item, int thang, std::optional<double> amount);
};

// Loaddata: the fee items (codes "TO" + at least one character, by stt then name); for a node of more than four
// characters the node's levels of the year, or, when the node has none for that year, each item's default amount
// in month 1. The stored levels and their stamps go to sheet.loaded. On failure the sheet keeps what was read.
core::Status Loaddata(core::Database &db, LevelSheet &sheet, const QString &node, int nam);

// TinhTong: per month, items whose tenE is "1" count in the boarders' total only, "2" in the semi-boarders' only,
// any other in both.
struct LevelTotals
{
    std::array<double, 12> boarders {};
    std::array<double, 12> semiBoarders {};
};
LevelTotals TinhTong(const LevelSheet &sheet);

// The amount an edit of (item, month) starts with instead of the month's own: for a month after January whose
// value is 0, the previous month's amount when that is not 0, else the item's default amount. None otherwise.
std::optional<double> prefillAmount(const LevelSheet &sheet, int item, int thang);

// The table udeMucHP also holds the discount levels of the groups (loai a group code), which Savedata and
// Copydata never delete nor copy: they replace the levels of the fee items only.

// Savedata: brings the block's levels of the year to the sheet's months (a month of 0 or empty is no row) and records the fee period mode ThuHocPhiTheoKy = "2", all in one
// transaction: on failure nothing is changed. Only the months that differ from what the load read are written,
// each while its row is still as read, stamped with the staff code `by`; a cell whose row another workstation
// changed since refuses the whole save (ErrorKind::Changed, naming the level, who and when). A default amount
// the load showed and the user left as it was is no edit: it is stored while the cell has no level, and a level
// another workstation stored there meanwhile stands. A node that is
// no block is refused with chooseBlockText(), a year of 0 with chooseYearText().
core::Status Savedata(core::Database &db, const LevelSheet &sheet, const QString &node, int nam, const QString &by,
                      core::ProgressSink *progress = nullptr);

// The copy source: node followed by the four-digit year.
QString copySource(const QString &node, int nam);

enum class PasteOutcome {
    Pasted,
    NoSource,     // nothing copied (or too short to name a node and a year): nothing written
    SameLevels,   // the source is the target's own node and year: kept as they are
};

// Copydata: replaces the target block's levels of year nam with the levels of the source's node and year,
// each with its mahedt, in one transaction; a level kept or replaced counts its write, stamped with `by`. A
// target that is no block is refused with chooseBlockText().
core::Result<PasteOutcome> Copydata(core::Database &db, const QString &target, int nam, const QString &source,
                                    const QString &by, core::ProgressSink *progress = nullptr);

} // namespace muchp
} // namespace fees
