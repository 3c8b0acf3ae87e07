#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace fees {

// Who a fee item is for: the last character of its catalogue entry's tenE ("1" boarders, "2" day students,
// "5" students who take the bus, anything else everyone).
enum class Audience { Everyone, Boarders, DayStudents, Bus };

Audience audienceOf(const QString &tenE);

// One fee item of the month charge sheet (udeTieuthuc kind "TO"): its code, name and the block's level for the
// loaded month (none when the block has no level of it), with the level's row version as the load read it.
struct ChargeItem
{
    int place = 0;          // its index among the sheet's items
    QString code;           // udeHocPhiThang.Loai
    QString name;
    QString tenE;
    Audience audience = Audience::Everyone;
    bool carried = true;    // an = 0: the carry-over takes it from the month before
    bool dailyMeal = false; // TOAN: the boarders' meals at a rate per school day
    std::optional<double> level;
    qint64 levelVersion = -1;

    double rate() const { return level.value_or(0); }
};

// How a cell came by its amount since the load or the last save.
enum class CellMark : char { None, Typed, Level };

// One student's amount of one item: as stored (stored false: no row) or as set since.
struct ChargeCell
{
    double amount = 0;
    bool shown = false;      // the cell holds an amount (a stored row, or one set since)
    qint64 version = -1;     // the row version as loaded, -1: no row
    CellMark mark = CellMark::None;
};

// One student's row: who, and the month's amounts by item place, and the note.
struct ChargeRow
{
    QString student;        // MaHS
    QString shownCode;      // the student number in a class's sheet, the class otherwise
    QString name;
    QDate born;
    bool boarder = false;
    bool bus = false;
    std::vector<ChargeCell> cells;
    QString note;
    qint64 noteVersion = -1;
    bool noteTyped = false;
    bool changed = false;

    double total() const;
    bool hasMarks() const;
};

// The month charge sheet of a node (a block of five characters or a class of ten) as values.
struct ChargeSheet
{
    QString node;           // empty: nothing loaded
    QString nodeName;
    int month = 0;
    int year = 0;
    int schoolDays = 0;     // as the last load read them
    bool locked = false;
    std::vector<ChargeItem> items;
    std::vector<ChargeRow> rows;
    // The versions of the loaded month's rows under no item of the sheet (upper(mahs) + '|' + upper(loai)).
    QHash<QString, qint64> otherVersions;
    // Items whose cells took a rate from the levels since the load or the last save.
    QSet<int> rateItems;

    bool isLoaded() const { return !node.isEmpty(); }
    bool hasChanges() const;
    // The place of the item of that code (any case), -1 when the sheet has none.
    int itemOf(const QString &code) const;
    // The place of the daily meal item, -1 without one.
    int dailyMealItem() const;
    double itemTotal(int item) const;
    double total() const;
};

// What this student owes for this item this month: the amount on the row (0 when none).
double monthlyCharge(const ChargeItem &item, const ChargeRow &row);

// Whether the item's level applies to the student.
bool concerns(const ChargeItem &item, const ChargeRow &row);

// An amount typed into (row, item), or a note.
void typeAmount(ChargeSheet &sheet, int row, int item, double amount);
void typeNote(ChargeSheet &sheet, int row, const QString &note);

// The cells a change set, as (row, item).
struct ChargeCellRef
{
    int row;
    int item;
};
using ChargeCells = std::vector<ChargeCellRef>;

// The level of item (every item when item < 0) to the students it concerns, over cells not already at it. An
// item without a level, or of level 0, sets nothing.
ChargeCells applyLevels(ChargeSheet &sheet, int item = -1);
// The daily meal item of every boarder = its rate x the school days (a whole number, halves to even). Nothing
// without a daily meal item.
ChargeCells applyDailyRate(ChargeSheet &sheet, double schoolDays);
// The cell (row, item) down to every following row.
ChargeCells copyDown(ChargeSheet &sheet, int row, int item);

// Marks cleared and rows unchanged, as after a save.
void clearMarks(ChargeSheet &sheet);

// Students of the "in" tool: the ticked rows whose total is above 0; the current row's when no row is ticked
// (ticked rows that all owe nothing give none).
QStringList noticeStudents(const ChargeSheet &sheet, const std::vector<int> &tickedRows, int currentRow);
// Students of the "inall" tool: every row whose total is above 0.
QStringList allNoticeStudents(const ChargeSheet &sheet);

// The month before (January gives December of the year before).
void previousMonth(int thang, int nam, int &prevThang, int &prevNam);

// A whole number taken from a value: halves to even.
int wholeNumber(double value);

} // namespace fees
