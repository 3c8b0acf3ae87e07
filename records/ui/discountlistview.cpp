/*
 * Shows students' discounts in a grid with one tick column per discount group, and reads the rows
 * back. SetupGrid must run before show, because the number of groups fixes where the amount and
 * note columns lie; both are found by counting back from the last column. show puts a totals row
 * below the students, and lastStudentRow keeps that row out of what is read or updated in bulk.
 * Indexes passed in count students from 0, while grid rows count from 1.
 */
#include "records/ui/discountlistview.h"

#include <QFont>

#include "core/fieldkind.h"
#include "grid/sheetmodel.h"
#include "records/uutien.h"

namespace records::uutien {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kAmountKey = QStringLiteral("sotien");
const QString kNoteKey = QStringLiteral("GhiChu");

} // namespace

void DiscountListView::SetupGrid(const QList<Group> &groups, int amountBackColor)
{
    grid::SheetModel &grid = m_grid;
    // The earlier state is restored at the end, so a caller that had drawing switched off keeps it
    // off.
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setTag(QStringLiteral("udemiengiam"));
    grid.setHeaderHeight(85);
    grid.setAutoNumber(false);
    grid.setRowCheckBoxes(true); // the ticked rows are what "clipsel" takes
    const int tt = grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre,
                                  -1, 30, true, {}, grid::SortText, grid::ReadOnlyText);
    grid.setColumnBackColor(tt, kNumberColor);
    struct Fixed
    {
        const char *key;
        const char *caption;
        int align;
        QLatin1String kind;
        int width;
    };
    // Wide enough for a 12-character code, a full name, a date and a group's name.
    const Fixed fixed[] = {
        {"mahs", "Mã", grid::AlignLeft, core::fieldkind::Text, 95},
        {"Hoten", "Họ Tên", grid::AlignLeft, core::fieldkind::Text, 160},
        {"ngaysinh", "Ngày sinh", grid::AlignRight, core::fieldkind::Date, 75},
        {"NoiSinh", "Nơi sinh", grid::AlignLeft, core::fieldkind::Text, 160},
        {"DoiTuong", "Đối tượng", grid::AlignLeft, core::fieldkind::YesNo, 110},
    };
    for (const Fixed &f : fixed) {
        const int c = grid.AddColumn(QString::fromLatin1(f.key), s(f.caption), grid::HeaderCentre, f.align, -1,
                                     f.width, true, {}, grid::SortText, grid::ReadOnlyText);
        grid.setColumnKind(c, QString(f.kind));
    }
    // The number column and five fixed ones come first, so groups start at column 7; with 4 groups
    // the amount is column 11 and the note column 12. The group's code becomes the column key,
    // which layRow, rowAt and groupOf use to name the group.
    for (const Group &g : groups)
        grid.AddColumn(g.ma, g.ten, grid::HeaderCentre, grid::AlignCentre, -1, 60, true, {}, grid::SortText,
                       grid::EditCheck);
    const int amount = grid.AddColumn(kAmountKey, s("Số tiền Miễn giảm"), grid::HeaderCentre, grid::AlignRight, -1,
                                      60, true, QStringLiteral("### ### ### ###"), grid::SortText,
                                      grid::ReadOnlyNumber);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setColumnFont(amount, bold);
    // A negative colour means none is given, and the column keeps its own.
    if (amountBackColor >= 0)
        grid.setColumnBackColor(amount, amountBackColor);
    const int note = grid.AddColumn(kNoteKey, s("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1, 120, true, {},
                                    grid::SortText, grid::EditText);
    grid.setColumnKind(note, core::fieldkind::Text);
    grid.setLayoutName(QStringLiteral("udeHPHosomg"));
    grid.setRedraw(redraw);
}

int DiscountListView::amountColumn() const
{
    // Holds only while SetupGrid adds the amount second to last and the note last.
    return m_grid.Columns() - 1;
}

int DiscountListView::noteColumn() const
{
    return m_grid.Columns();
}

QString DiscountListView::groupOf(int col) const
{
    // Columns outside the groups give an empty text.
    return col >= ColFirstGroup && col < amountColumn() ? m_grid.ColumnKey(col) : QString();
}

int DiscountListView::lastStudentRow() const
{
    const int rows = m_grid.Rows();
    // The totals row is known by its key, not by its place: 20 students and a total make 21 rows
    // and give 20. Without a totals row, as after a sheet that was not loaded, the plain row count
    // is returned.
    return rows > 0 && m_grid.RowKey(rows) == kTotalRowKey ? rows - 1 : rows;
}

int DiscountListView::studentIndex(int row) const
{
    // The totals row and rows outside the grid give -1, so callers can tell that no student is
    // meant.
    return row >= 1 && row <= lastStudentRow() ? row - 1 : -1;
}

void DiscountListView::show(const DiscountSheet &sheet)
{
    grid::SheetModel &grid = m_grid;
    grid::FillScope fill(grid);
    grid.Clear();
    grid.setCaption(sheet.caption);
    // A sheet that is not loaded leaves an empty grid with its caption and no totals row.
    if (!sheet.loaded)
        return;
    grid.setEditable(sheet.editable);
    grid.setEnableCopy(sheet.copyable);
    for (int i = 0; i < sheet.rows.size(); ++i) {
        // The row key is the student's mahs, while the code column shows shownCode. Look-ups by
        // student have to use the key.
        const int row = grid.AddRow(-1, sheet.rows.at(i).mahs);
        grid.setCellText(row, ColTT, QString::number(row));
        layRow(row, sheet.rows.at(i), true);
    }
    const int sum = grid.AddRow(-1, kTotalRowKey);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setRowFont(sum, bold);
    grid.setRowBackColor(sum, kTotalRowColor);
    grid.setCellText(sum, ColHoten, s("Tổng cộng"));
    grid.setCellValue(sum, amountColumn(), sheet.total());
    // Done after the last write, so that neither the students nor the totals row start out as
    // changed.
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
}

void DiscountListView::layRow(int row, const StudentRow &value, bool fresh)
{
    grid::SheetModel &grid = m_grid;
    const int amount = amountColumn();
    // A fresh row's cells are empty: only what shows is written.
    auto put = [&](int col, const QString &text) {
        // When an existing row is laid again, empty texts are written too, or values that have
        // since gone would remain on screen.
        if (!fresh || !text.isEmpty())
            grid.setCellText(row, col, text);
    };
    put(ColMa, value.shownCode);
    put(ColHoten, value.name);
    put(ColNgaySinh, value.born.isValid() ? value.born.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    put(ColNoiSinh, value.placeName);
    put(ColDoiTuong, value.ownGroupName);
    // A student with neither amount nor group has blank group cells. With group B out of A, B and
    // C they read 0, 1, 0; with an amount but no group they are all 0.
    const bool shown = value.amount.has_value() || !value.group.isEmpty();
    for (int c = ColFirstGroup; c < amount; ++c)
        put(c, !shown ? QString() : grid.ColumnKey(c) == value.group ? QStringLiteral("1") : QStringLiteral("0"));
    // An amount of 0 is still written as a value, while a missing one leaves the cell blank; rowAt
    // tells them apart by whether the cell has text.
    if (value.amount.has_value())
        grid.setCellValue(row, amount, *value.amount);
    else
        put(amount, QString());
    put(noteColumn(), value.note);
}

void DiscountListView::showRow(int index, const StudentRow &value)
{
    const int row = index + 1;
    {
        grid::FillScope fill(m_grid);
        layRow(row, value, false);
    }
    // The mark follows the student's own flag, not the fact that cells were just written, so it is
    // set after the writing.
    m_grid.setRowChanged(row, value.changed);
}

void DiscountListView::showRows(const QList<StudentRow> &rows)
{
    {
        grid::FillScope fill(m_grid);
        // Rows beyond the last student are not touched, so a list that is too long cannot
        // overwrite the totals row.
        for (int i = 0; i < rows.size() && i + 1 <= lastStudentRow(); ++i)
            layRow(i + 1, rows.at(i), false);
    }
    for (int i = 0; i < rows.size() && i + 1 <= lastStudentRow(); ++i)
        m_grid.setRowChanged(i + 1, rows.at(i).changed);
}

StudentRow DiscountListView::rowAt(int index) const
{
    const grid::SheetModel &grid = m_grid;
    // The index is not checked here; rows keeps to the student rows, and other callers can get a
    // valid index from studentIndex.
    const int row = index + 1;
    StudentRow value;
    value.mahs = grid.RowKey(row);
    value.shownCode = grid.CellText(row, ColMa);
    value.name = grid.CellText(row, ColHoten);
    // The format has to match the one in layRow; blank or other text gives an invalid date.
    value.born = QDate::fromString(grid.CellText(row, ColNgaySinh), QStringLiteral("dd/MM/yyyy"));
    value.placeName = grid.CellText(row, ColNoiSinh);
    value.ownGroupName = grid.CellText(row, ColDoiTuong);
    for (int c = ColFirstGroup; c < amountColumn(); ++c) {
        // The leftmost ticked group wins, and the group stays empty if none is ticked.
        if (grid.CellText(row, c) == QLatin1String("1")) {
            value.group = grid.ColumnKey(c);
            break;
        }
    }
    if (!grid.CellText(row, amountColumn()).isEmpty())
        value.amount = grid.CellValue(row, amountColumn());
    value.note = grid.CellText(row, noteColumn());
    value.changed = grid.RowChanged(row);
    value.ticked = grid.RowChecked(row);
    return value;
}

QList<StudentRow> DiscountListView::rows() const
{
    QList<StudentRow> out;
    const int last = lastStudentRow();
    for (int row = 1; row <= last; ++row)
        out.append(rowAt(row - 1));
    return out;
}

QStringList DiscountListView::studentCodes() const
{
    QStringList out;
    // Takes the row keys, so the codes are mahs and not the shown ones.
    for (int row = 1; row <= lastStudentRow(); ++row)
        out << m_grid.RowKey(row);
    return out;
}

} // namespace records::uutien
