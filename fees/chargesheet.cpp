/*
 * Edits and sums an in-memory grid of charges, one row per student and one cell per fee item, and
 * picks the students who get notices. Amount edits go through setCell and note edits through
 * typeNote; both flag the row as changed, which hasChanges reads and clearMarks resets. Rows and
 * items are addressed by index, so an item's place must equal its position in items, and each row
 * needs a cell for every item.
 */
#include "fees/chargesheet.h"

#include <cmath>

namespace fees {

// Only the last character decides: a text ending in 2 gives DayStudents, while an empty text or
// another ending gives Everyone.
Audience audienceOf(const QString &tenE)
{
    const QChar last = tenE.isEmpty() ? QChar() : tenE.back();
    if (last == QLatin1Char('1'))
        return Audience::Boarders;
    if (last == QLatin1Char('2'))
        return Audience::DayStudents;
    if (last == QLatin1Char('5'))
        return Audience::Bus;
    return Audience::Everyone;
}

double ChargeRow::total() const
{
    double sum = 0;
    for (const ChargeCell &cell : cells)
        sum += cell.amount;
    return sum;
}

bool ChargeRow::hasMarks() const
{
    if (noteTyped)
        return true;
    for (const ChargeCell &cell : cells) {
        if (cell.mark != CellMark::None)
            return true;
    }
    return false;
}

bool ChargeSheet::hasChanges() const
{
    // A row counts only with both its changed flag and a mark on a cell or the note; the edits
    // below set the two together.
    for (const ChargeRow &row : rows) {
        if (row.changed && row.hasMarks())
            return true;
    }
    return false;
}

int ChargeSheet::itemOf(const QString &code) const
{
    for (const ChargeItem &item : items) {
        if (item.code.compare(code, Qt::CaseInsensitive) == 0)
            return item.place;
    }
    return -1;
}

int ChargeSheet::dailyMealItem() const
{
    for (const ChargeItem &item : items) {
        if (item.dailyMeal)
            return item.place;
    }
    return -1;
}

// The item must be a real cell index; the -1 that itemOf returns for an unknown code is not one.
double ChargeSheet::itemTotal(int item) const
{
    double sum = 0;
    for (const ChargeRow &row : rows)
        sum += row.cells.at(size_t(item)).amount;
    return sum;
}

double ChargeSheet::total() const
{
    double sum = 0;
    for (const ChargeRow &row : rows)
        sum += row.total();
    return sum;
}

double monthlyCharge(const ChargeItem &item, const ChargeRow &row)
{
    if (item.place < 0 || size_t(item.place) >= row.cells.size())
        return 0;
    return row.cells[size_t(item.place)].amount;
}

// Bus is independent of boarding: a boarder who takes the bus is concerned by Boarders, Bus and
// Everyone items, but not by DayStudents ones.
bool concerns(const ChargeItem &item, const ChargeRow &row)
{
    switch (item.audience) {
    case Audience::Boarders:
        return row.boarder;
    case Audience::DayStudents:
        return !row.boarder;
    case Audience::Bus:
        return row.bus;
    case Audience::Everyone:
        break;
    }
    return true;
}

namespace {

bool validCell(const ChargeSheet &sheet, int row, int item)
{
    return row >= 0 && size_t(row) < sheet.rows.size() && item >= 0 && size_t(item) < sheet.items.size();
}

// Does no bounds check, so callers validate or loop within range first. The row becomes changed
// even when the amount stays the same.
void setCell(ChargeSheet &sheet, int row, int item, double amount, bool shown, CellMark mark)
{
    ChargeRow &r = sheet.rows[size_t(row)];
    ChargeCell &cell = r.cells[size_t(item)];
    cell.amount = amount;
    cell.shown = shown;
    cell.mark = mark;
    r.changed = true;
}

} // namespace

void typeAmount(ChargeSheet &sheet, int row, int item, double amount)
{
    if (validCell(sheet, row, item))
        setCell(sheet, row, item, amount, true, CellMark::Typed);
}

void typeNote(ChargeSheet &sheet, int row, const QString &note)
{
    if (row < 0 || size_t(row) >= sheet.rows.size())
        return;
    ChargeRow &r = sheet.rows[size_t(row)];
    r.note = note;
    r.noteTyped = true;
    r.changed = true;
}

// A negative item applies the rates of all items, otherwise just the one given. Returns the cells
// it wrote.
ChargeCells applyLevels(ChargeSheet &sheet, int item)
{
    ChargeCells set;
    const int first = item < 0 ? 0 : item;
    const int last = item < 0 ? int(sheet.items.size()) - 1 : item;
    for (int i = std::max(first, 0); i <= last && size_t(i) < sheet.items.size(); ++i) {
        const ChargeItem &it = sheet.items[size_t(i)];
        const double rate = it.rate();
        // An item with a zero rate is skipped, so amounts already entered for it are not wiped.
        if (rate == 0)
            continue;
        for (int row = 0; row < int(sheet.rows.size()); ++row) {
            const ChargeRow &r = sheet.rows[size_t(row)];
            // A cell already at the rate keeps its mark and is not returned; a different amount,
            // typed ones included, is overwritten.
            if (r.cells[size_t(i)].amount == rate || !concerns(it, r))
                continue;
            setCell(sheet, row, i, rate, true, CellMark::Level);
            sheet.rateItems.insert(i);
            set.push_back({row, i});
        }
    }
    return set;
}

ChargeCells applyDailyRate(ChargeSheet &sheet, double schoolDays)
{
    ChargeCells set;
    const int meal = sheet.dailyMealItem();
    if (meal < 0)
        return set;
    // The days are rounded before multiplying: a rate of 30000 and 21.5 days give 30000 × 22 =
    // 660000. Unlike in applyLevels, a zero rate is written too, setting the boarders' cells to 0.
    const double amount = sheet.items[size_t(meal)].rate() * wholeNumber(schoolDays);
    for (int row = 0; row < int(sheet.rows.size()); ++row) {
        if (!sheet.rows[size_t(row)].boarder)
            continue;
        setCell(sheet, row, meal, amount, true, CellMark::Typed);
        sheet.rateItems.insert(meal);
        set.push_back({row, meal});
    }
    return set;
}

// Overwrites every row below, whether or not the item concerns that student; from the last row
// nothing is copied.
ChargeCells copyDown(ChargeSheet &sheet, int row, int item)
{
    ChargeCells set;
    if (!validCell(sheet, row, item))
        return set;
    const ChargeCell from = sheet.rows[size_t(row)].cells[size_t(item)];
    for (int r = row + 1; r < int(sheet.rows.size()); ++r) {
        setCell(sheet, r, item, from.amount, from.shown, CellMark::Typed);
        set.push_back({r, item});
    }
    return set;
}

// Amounts and notes stay; only the record of what was edited is dropped, so hasChanges is false
// afterwards.
void clearMarks(ChargeSheet &sheet)
{
    for (ChargeRow &row : sheet.rows) {
        for (ChargeCell &cell : row.cells)
            cell.mark = CellMark::None;
        row.noteTyped = false;
        row.changed = false;
    }
    sheet.rateItems.clear();
}

QStringList noticeStudents(const ChargeSheet &sheet, const std::vector<int> &tickedRows, int currentRow)
{
    QStringList out;
    for (const int row : tickedRows) {
        if (row >= 0 && size_t(row) < sheet.rows.size() && sheet.rows[size_t(row)].total() > 0)
            out << sheet.rows[size_t(row)].student;
    }
    // The current row stands in only when nothing is ticked, and then even with a zero total.
    // Ticked rows that all total zero give an empty list.
    if (tickedRows.empty() && currentRow >= 0 && size_t(currentRow) < sheet.rows.size())
        out << sheet.rows[size_t(currentRow)].student;
    return out;
}

QStringList allNoticeStudents(const ChargeSheet &sheet)
{
    QStringList out;
    for (const ChargeRow &row : sheet.rows) {
        if (row.total() > 0)
            out << row.student;
    }
    return out;
}

// 1/2024 gives 12/2023, and 7/2024 gives 6/2024.
void previousMonth(int thang, int nam, int &prevThang, int &prevNam)
{
    prevThang = thang == 1 ? 12 : thang - 1;
    prevNam = thang == 1 ? nam - 1 : nam;
}

int wholeNumber(double value)
{
    // The default rounding mode rounds halves to even.
    return int(std::nearbyint(value));
}

} // namespace fees
