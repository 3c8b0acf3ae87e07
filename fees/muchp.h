#pragma once

#include <optional>

#include <QHash>
#include <QString>

#include "core/result.h"
#include "core/rowguard.h"

namespace core {
class Database;
class ProgressSink;
} // namespace core

namespace grid {
class SheetModel;
}

namespace fees {

// The fee levels udeMucHP of one block (a five-character node) and year, as the levels window edits them:
// one row per fee item of kind "TO", one column per month, then the two total rows. The grid work lives
// here, free of widgets; the window wires it to its controls.
namespace muchp {

enum Column : int { ColStt = 1, ColKhoan = 2, ColFirstMonth = 3, ColLastMonth = 14, ColumnCount = ColLastMonth };

constexpr int monthColumn(int thang)
{
    return ColFirstMonth + thang - 1;
}

constexpr int kSttBackColor = 14737632;
constexpr int kLevelForeColor = 16711680;   // blue
constexpr int kDailyRateColor = 14724056;   // the row of the daily meal rate "TOAN"
constexpr int kSemiBoardersColor = 10460912;

// Row keys of the two total rows: boarders ("Tổng cộng Nội trú") and semi-boarders ("Tổng cộng Bán trú").
QString boardersTotalKey();
QString semiBoardersTotalKey();
bool isTotalRow(const grid::SheetModel &grid, int row);

// The grid's layout key "Muchocphi".
QString layoutName();
// "Chọn một Khoi trên cây tổ chức.": the answer to a node that is no block.
QString chooseBlockText();
// "Chon nam...": the answer when no year is chosen.
QString chooseYearText();

// Levels are kept per block: a node of exactly five characters.
bool isBlock(const QString &node);
// The block whose levels apply to a student (its code's first five characters); empty for a code that is
// not a student's twelve characters.
QString studentBlock(const QString &studentCode);

// SetupGrid's columns: "Stt", "Khoản", "Tháng 1" .. "Tháng 12"; rows removed.
void SetupGrid(grid::SheetModel &grid);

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

// Loaddata: the fee items (codes "TO" + at least one character, by stt then name) as rows; for a node of
// more than four characters the node's levels of the year, or, when the node has none for that year, each
// item's default amount (trongso rounded half to even) in month 1; then the two total rows and their sums.
// boardersColor is the back colour of the boarders' total row (-1: none). The grid holds no changed rows
// afterwards. The stored levels and their stamps go to *loaded when given. On failure the grid keeps what was
// filled so far.
core::Status Loaddata(core::Database &db, grid::SheetModel &grid, const QString &node, int nam,
                      int boardersColor = -1, LoadedLevels *loaded = nullptr);

// TinhTong: per month, items whose tenE is "1" count in the boarders' total only, "2" in the semi-boarders'
// only, any other in both. Does nothing without the total rows.
void TinhTong(grid::SheetModel &grid);

// The text an edit of (row, col) starts with instead of the cell's own: for a month after January whose value
// is 0, the previous month's text when that is not 0, else the item's default amount. None otherwise.
std::optional<QString> prefillText(const grid::SheetModel &grid, int row, int col);

// The table udeMucHP also holds the discount levels of the groups (loai a group code), which Savedata and
// Copydata never delete nor copy: they replace the levels of the fee items only.

// Savedata: brings the block's levels of the year to the month cells of the item rows (the total rows are
// never stored; a cell of 0 is no row) and records the fee period mode ThuHocPhiTheoKy = "2", all in one
// transaction: on failure nothing is changed. Only the cells that differ from what `loaded` read are written,
// each while its row is still as read, stamped with the staff code `by`; a cell whose row another workstation
// changed since refuses the whole save (ErrorKind::Changed, naming the level, who and when). A default amount
// the load showed and the user left as it was is no edit: it is stored while the cell has no level, and a level
// another workstation stored there meanwhile stands. A node that is
// no block is refused with chooseBlockText(), a year of 0 with chooseYearText().
core::Status Savedata(core::Database &db, const grid::SheetModel &grid, const QString &node, int nam,
                      const LoadedLevels &loaded, const QString &by, core::ProgressSink *progress = nullptr);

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
