#pragma once

#include <QList>
#include <QString>

namespace grid {
class SheetModel;
}

namespace records::uutien {

struct DiscountSheet;
struct Group;
struct StudentRow;

// Columns of the discount list: the fixed ones, then one tick column per group, the amount and the note.
enum Column : int { ColTT = 1, ColMa, ColHoten, ColNgaySinh, ColNoiSinh, ColDoiTuong, ColFirstGroup };

inline const QString kTotalRowKey = QStringLiteral("xxx");
constexpr int kTotalRowColor = 12632081;
constexpr int kNumberColor = 15329760;

// The discount list laid out in the window's grid; an edited row is read back as a value.
class DiscountListView
{
public:
    explicit DiscountListView(grid::SheetModel &grid)
        : m_grid(grid)
    {
    }

    // The columns for the groups; amountBackColor is the user's appearance back colour (-1 none).
    void SetupGrid(const QList<Group> &groups, int amountBackColor = -1);

    int amountColumn() const;
    int noteColumn() const;
    // The group of a tick column, "" for any other column.
    QString groupOf(int col) const;
    // The index in rows() of a student's grid row, -1 for the total row or no row.
    int studentIndex(int row) const;

    // The sheet: a row per student (ticks "1"/"0" over the groups for a student with a row of the term, empty
    // otherwise), then the bold total row keyed kTotalRowKey. The caption, editing and copying as the sheet says.
    // No row is left marked changed.
    void show(const DiscountSheet &sheet);
    // One student's row again from its value, marked changed as the value is.
    void showRow(int index, const StudentRow &row);
    void showRows(const QList<StudentRow> &rows);
    // The students' rows as they stand: the leftmost ticked group, the amount shown, the note, the changed and
    // basket marks.
    QList<StudentRow> rows() const;
    StudentRow rowAt(int index) const;
    QStringList studentCodes() const;

private:
    int lastStudentRow() const;
    void layRow(int row, const StudentRow &value, bool fresh);

    grid::SheetModel &m_grid;
};

} // namespace records::uutien
