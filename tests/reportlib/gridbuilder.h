/*
 * Takes a test from plain column and row lists to a finished report whose items can be looked up
 * by name. makeGrid produces the snapshot, writeOptions puts the layout on disk, and build
 * combines the two through a clsReport the caller owns. Tests then read sections from Built::def()
 * and pick items with item or itemsNamed.
 */
#pragma once

#include <functional>
#include <memory>

#include <QStringList>
#include <QTemporaryDir>

#include "grid/reportoptions.h"
#include "reportlib/clsReport.h"
#include "reportlib/engine/report.h"
#include "reportlib/gridsnapshot.h"
#include "tests/reportlib/fixedmeasurer.h"

// Small grids built in code, and list reports made from them with counted text sizes.
namespace reporttest {

// An aggregate whose trailing members have defaults, so a test can write just key, header and
// width.
struct Col
{
    QString key;
    QString header;
    double width = 100;
    bool visible = true;
    QString field = {};
    int type = 0;
    int valueAlign = 264228;
    int headerAlign = 2;
};

inline report::GridSnapshot makeGrid(const std::vector<Col> &cols, const std::vector<QStringList> &rows)
{
    report::GridSnapshot g;
    g.headerHeight = 24;
    // Numbers start at 1 and count hidden columns too; tests find the third column's items as H3
    // and D3.
    int number = 1;
    for (const Col &c : cols) {
        report::GridSnapshot::Column column;
        column.key = c.key;
        column.header = c.header;
        column.width = c.width;
        column.visible = c.visible;
        column.field = c.field;
        column.type = c.type;
        column.valueAlign = c.valueAlign;
        column.headerAlign = c.headerAlign;
        column.number = number++;
        g.columns.push_back(column);
    }
    for (const QStringList &texts : rows) {
        report::GridSnapshot::Row row;
        for (int i = 0; i < int(cols.size()); ++i) {
            report::GridSnapshot::Cell cell;
            // A short row is padded with empty cells and surplus texts are dropped, so each row
            // has one cell per column: {"x"} over three columns gives x and two blanks.
            cell.text = i < texts.size() ? texts.at(i) : QString();
            cell.formattedText = cell.text;
            row.cells.push_back(cell);
        }
        g.rows.push_back(row);
    }
    return g;
}

// Writes a layout file with the options changed by `change` and returns its path.
inline QString writeOptions(const QTemporaryDir &dir, const std::function<void(grid::ReportLayoutOptions &)> &change,
                            const QString &name = QStringLiteral("list.brt"))
{
    grid::ReportLayoutOptions o;
    // An empty function leaves the default options.
    if (change)
        change(o);
    // Calls with the same directory and name share one path, so pass another name to keep two
    // layouts side by side. The file lasts as long as the caller's QTemporaryDir.
    const QString path = dir.filePath(name);
    (void)grid::SaveLayoutFile(path, o, grid::LayoutWriter::Dialog);
    return path;
}

struct Built
{
    std::unique_ptr<report::Report> report;
    bool coSum = false;

    // Needs a non-null report, and the Built must outlive the returned reference.
    const report::ReportDefinition &def() const { return report->definition(); }
};

inline const FixedMeasurer &measurer()
{
    // Static because build hands out its address, which has to stay valid for later layout.
    static const FixedMeasurer m;
    return m;
}

inline Built build(report::clsReport &cls, const QString &layout, const report::GridSnapshot *grid,
                   const report::TemplateReportTexts &texts = {}, bool coSum = false)
{
    // Set before the report is made, so that its text is measured by counting and not with
    // installed fonts.
    cls.setTextMeasurer(&measurer());
    Built b;
    b.coSum = coSum;
    b.report = cls.GetTemplateReport(layout, grid, texts, b.coSum);
    return b;
}

// Returns matches in section order as pointers into s.items, so they hold only while that section
// lives unchanged.
inline std::vector<const report::ReportItem *> itemsNamed(const report::Section &s, const QString &name)
{
    std::vector<const report::ReportItem *> out;
    for (const report::ReportItem &item : s.items) {
        if (item.name == name)
            out.push_back(&item);
    }
    return out;
}

// Gives the first match, or null when no item has the name.
inline const report::ReportItem *item(const report::Section &s, const QString &name)
{
    const auto found = itemsNamed(s, name);
    return found.empty() ? nullptr : found.front();
}

} // namespace reporttest
