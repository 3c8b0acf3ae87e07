/*
 * Keeps the printed rows of a list as texts and small style numbers, and builds a row's items when
 * they are asked for. begin() fixes which columns are shown, and the texts and styles of the rows
 * added later follow that list, so column visibility must not change afterwards. row() places the
 * boxes from left to right, adds given names and the note cell, then passes over the fields again
 * to apply merged cells.
 */
#include "reportlib/listrows.h"

#include <algorithm>
#include <cmath>

namespace report {

void ListRows::begin(size_t rows)
{
    m_shown.clear();
    for (int c = 0; c < int(columns.size()); ++c) {
        // m_shown holds indexes into columns: with the middle one of three hidden it is {0, 2}.
        if (columns[size_t(c)].visible)
            m_shown.push_back(c);
    }
    m_rows.reserve(rows);
}

quint16 ListRows::styleIndex(const Style &style)
{
    // A list holds a few styles: the last one found is the likeliest.
    for (size_t i = m_styles.size(); i-- > 0;) {
        if (m_styles[i] == style)
            return quint16(i);
    }
    // Styles are appended or changed in place, never moved, so the indexes stored in rows stay
    // good.
    m_styles.push_back(style);
    return quint16(m_styles.size() - 1);
}

void ListRows::forceFamily(const QString &family)
{
    // The rows share these styles, so rows already added change as well; a style added later keeps
    // its own family.
    for (Style &style : m_styles) {
        if (legacyEncodingOf(style.font.family) == LegacyEncoding::None)
            style.font.family = family;
    }
}

Section ListRows::row(size_t index) const
{
    const Row &data = m_rows[index];
    const size_t printed = m_rows.size();
    const bool total = totalRow && index == printed - 1;
    // The row whose place equals the grid's row count has no top border: of 20 grid rows, all
    // printed, it is index 19. With hidden rows left out no index reaches it.
    const bool topBorder = gridRows != int(index) + 1;
    const int visibleColumns = int(m_shown.size());
    Section row;
    row.height = rowHeight;
    row.equalHeights = true;
    row.items.reserve(m_shown.size() + data.givenNames.size() + 1);
    std::vector<size_t> fieldIndex;  // items index of the data field of shown column j
    std::vector<size_t> givenIndex;  // the given-name box of the field, or 0
    fieldIndex.reserve(m_shown.size());
    givenIndex.reserve(m_shown.size());
    auto given = data.givenNames.begin();
    double x = 0;
    for (int j = 0; j < visibleColumns; ++j) {
        const int c = m_shown[size_t(j)];
        const Column &column = columns[size_t(c)];
        const Style &style = m_styles[data.styles[size_t(j)]];
        ReportItem field;
        field.kind = ItemKind::Field;
        field.name = column.name;
        // The tag counts hidden columns too, so it does not shift when a column is hidden.
        field.tag = c + 1;
        field.rect = QRectF(x, 0, column.width, rowHeight);
        field.text = data.texts[size_t(j)];
        field.font = style.font;
        // The grid shows its total row bold; so does the paper.
        if (total)
            field.font.bold = true;
        field.backColor = whiteCells ? QColor(Qt::white) : style.backColor;
        field.canGrow = true;
        // Codes, dates and amounts the fitting narrowed print smaller, neither wrapped nor cut.
        if (column.fontScale < 1)
            field.font.size = std::floor(field.font.size * column.fontScale * 4) / 4;
        // The last shown column closes the row on the right unless the note cell follows it.
        field.borders = Borders {true, topBorder, j + 1 == visibleColumns && !note, true};
        field.align = column.align;
        // Given-name boxes stand among the fields, so a column's place does not tell its item's
        // index.
        fieldIndex.push_back(row.items.size());
        // The given names must stand in column order, since the iterator moves forward only past a
        // match.
        if (given != data.givenNames.end() && given->shown == j) {
            field.insetRight = given->insetRight;
            ReportItem box;
            box.kind = ItemKind::Field;
            box.name = QStringLiteral("Ften");
            box.text = given->text;
            box.font = field.font;
            box.rect = QRectF(x + column.width - given->width, 0, given->width, rowHeight);
            box.wordWrap = false;
            row.add(std::move(field));
            givenIndex.push_back(row.items.size());
            row.add(std::move(box));
            ++given;
        } else {
            row.add(std::move(field));
            // 0 can mean "no box" because a given-name box follows its field and so has index 1 or
            // more.
            givenIndex.push_back(0);
        }
        x += column.width;
    }
    if (note) {
        ReportItem cell;
        cell.kind = ItemKind::Field;
        cell.name = QStringLiteral("D9999");
        cell.tag = 9999;
        cell.rect = QRectF(x, 0, noteWidth, rowHeight);
        cell.borders = Borders {true, topBorder, true, true};
        row.add(std::move(cell));
    }

    // Merged cells: a value above 1000 spans (value - 1000) columns, above 1100 without inner borders. The span
    // ends with its row.
    int toHide = 0;
    for (size_t m = 0; m < fieldIndex.size(); ++m) {
        ReportItem &field = row.items[fieldIndex[m]];
        const int start = m_shown[m];
        const int extra = m_styles[data.styles[m]].extraIcon;
        if (extra <= 1000) {
            if (toHide > 0) {
                field.visible = false;
                if (givenIndex[m] != 0)
                    row.items[givenIndex[m]].visible = false;
                --toHide;
            }
            continue;
        }
        // 1003 spans three columns with inner borders; 1103 gives k = 103, an open span of three.
        const int k = extra - 1000;
        const bool open = k > 100;
        const int span = open ? k - 100 : k;
        // toHide counts the shown cells still to be covered. A span of three starts with 2, and a
        // hidden column inside it lowers that to 1, as it has no field to hide.
        toHide = span - 1;
        double width = 0;
        for (int c = start; c < std::min(int(columns.size()), start + span); ++c) {
            if (columns[size_t(c)].visible)
                width = std::round(width + columns[size_t(c)].width);
            else
                --toHide;
        }
        // A span cut by the last column hides only the cells that are there.
        toHide = std::min(toHide, int(fieldIndex.size() - m - 1));
        field.rect.setWidth(width);
        // The sum is the place just past the last covered cell, so a span that reaches the last
        // shown column gets the right border.
        field.borders.right = int(m) + 1 + toHide == visibleColumns;
        // The last printed row keeps its top and bottom borders even in an open span.
        if (open && index != printed - 1) {
            field.borders.top = false;
            field.borders.bottom = false;
        }
    }
    return row;
}

} // namespace report
