#pragma once

#include <vector>

#include <QColor>
#include <QString>

#include "reportlib/engine/reportdefinition.h"

namespace report {

// The detail rows of a list report: what each printed row shows (its texts, a style per cell), with the columns
// the rows share. A row's items are made when its page is laid out, so a long list holds its texts only.
class ListRows final : public DetailRows
{
public:
    struct Column
    {
        QString name;         // "D<n>"
        double width = 0;     // twips; 0 when hidden
        double fontScale = 1; // a code, date or amount column printed smaller
        HAlign align = HAlign::Left;
        bool visible = true;
    };
    struct Style
    {
        ReportFont font;
        QColor backColor;     // invalid: none
        int extraIcon = 0;    // above 1000: the cell spans (value - 1000) columns; above 1100 without inner borders
        bool operator==(const Style &) const = default;
    };
    // A name cell split into its family part (the row's text) and its given name, which lines up in its own box at
    // the cell's right end.
    struct GivenName
    {
        int shown = 0;        // the cell's place among the shown columns
        QString text;
        double width = 0;     // of its box
        double insetRight = 0;  // kept free of the family part's text
    };
    struct Row
    {
        std::vector<QString> texts;      // per shown column
        std::vector<quint16> styles;     // per shown column, into the styles
        std::vector<GivenName> givenNames;
    };

    // What every row shares.
    std::vector<Column> columns;  // every grid column, in the order the grid shows them
    double rowHeight = 0;
    bool totalRow = false;       // the last row is a total row, printed bold
    int gridRows = 0;            // rows of the grid, hidden ones too
    bool whiteCells = false;     // the cells' colours left out
    double noteWidth = 0;        // the note column's, when there is one
    bool note = false;

    // Starts the rows; columns must be set.
    void begin(size_t rows);
    // The style's index, added when new.
    quint16 styleIndex(const Style &style);
    void add(Row row) { m_rows.push_back(std::move(row)); }
    const Style &style(quint16 index) const { return m_styles[index]; }
    // Every style's font family set to family, except legacy 8-bit fonts.
    void forceFamily(const QString &family);
    const std::vector<int> &shownColumns() const { return m_shown; }

    size_t count() const override { return m_rows.size(); }
    Section row(size_t index) const override;

private:
    std::vector<int> m_shown;  // grid column of each shown column
    std::vector<Style> m_styles;
    std::vector<Row> m_rows;
};

} // namespace report
