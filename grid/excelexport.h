#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/result.h"
#include "grid/reportoptions.h"
#include "grid/xlsxsheet.h"

namespace grid {

class SheetModel;

// Grids with more columns (hidden ones counted) are not exported.
constexpr int MaxExcelColumns = 265;
constexpr int ExcelCaptionFill = 14737632;  // light grey

// The look-ups of the grade-sheet variant (a grid whose first column carries "<class>||<course>||<text>").
class ExcelVariantLookups
{
public:
    virtual ~ExcelVariantLookups() = default;
    virtual std::optional<int> termOf(const QString &courseCode, const QString &classCode) = 0;  // none: no term
    virtual QString facultyName(const QString &classCode) = 0;  // the managing faculty of the class's major
    virtual QStringList headerLabels(const QString &classCode, const QString &courseCode) = 0;  // label, value, …
};

struct ExcelExportSettings
{
    ReportLayoutOptions options;  // the grid's layout options file
    QString superiorBody;         // DonViCapTren
    QString orgName;              // the organisation's name
    QString dateLine;             // the place-and-date line
    bool splitNames = true;       // intachhoten
    ExcelVariantLookups *lookups = nullptr;
    std::function<void(int done, int total)> progress;
};

// The progress passed on at most once in paceMs by the elapsed time (milliseconds since any fixed moment), and
// always its last step: a modal progress runs the event loop at each value it is given, and a few values a second
// show it as well as hundreds do.
std::function<void(int done, int total)> pacedProgress(std::function<void(int done, int total)> tell,
                                                       std::function<qint64()> elapsedMs, qint64 paceMs = 100);

// Spreadsheet column names: 1 "A" .. 26 "Z", 27 "AA" .. 702 "ZZ"; and back for letters of any length.
QString ColumnLetter(int n);
int ColumnNumber(const QString &letters);

// The signer texts of the footer: main (right) and second (left, titles joined by 24 blanks).
struct ExcelSigners
{
    QString main;
    QString second;
};
ExcelSigners excelSigners(const ReportLayoutOptions &options);

// Reads "[options]text" into the cell: I italic, U underline, bold unless E, a leading number the size.
void ApplyTitleMarkup(const QString &text, XlsSheet &sheet, int row, int col);
// One merged, formatted line; an empty text hides row rowFrom and does nothing else.
void WriteTitleLine(XlsSheet &sheet, int colFrom, int rowFrom, int colTo, int rowTo, const QString &text,
                    double rowHeight, double size, bool bold, bool center, bool italic);

// The grid as a finished sheet (heading, framed table of the visible rows and columns, signers, page setup) in an
// .xlsx workbook. Refuses grids of more than MaxExcelColumns columns. The table's rows are written as they are read
// from the grid, so the memory taken does not grow with them; the progress is told now and then, by visible columns
// and rows. The workbook goes through a temporary file beside fileName: on failure nothing of that name is written
// (an older file is kept) and the error's message says so, the writer's own words in its detail.
core::Status GridToExcel(const SheetModel &grid, const QString &fileName, const ExcelExportSettings &settings,
                         bool withHeader = true, bool withBorder = true);

// The proposed file name: "Book_dd.MM.yy_hh.mm.ss.xlsx".
QString excelFileProposal(const QDateTime &now);

} // namespace grid
