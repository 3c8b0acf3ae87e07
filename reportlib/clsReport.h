#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "reportlib/engine/report.h"
#include "reportlib/gridsnapshot.h"
#include "tamivorpt_export.h"

namespace core {
class Database;
}
namespace grid {
class SheetModel;
}

namespace report {

class TextMeasurer;

// The texts of a list report besides the layout file and the grid; "|" separates printed lines.
struct TemplateReportTexts
{
    QString rptHeaderCenter;  // heading lines under the title, centred
    QString rptHeaderLeft;    // accepted and not used
    QString rptFieldHead;     // lines under the headings (the text above the table)
    QString rptFieldFoot;     // lines after the table
    QString rptFooter;        // accepted and not used
    bool mNhap = false;       // accepted and not used
    QString Ntext;            // a preformatted block after the footer lines
    QString TenBaoCao;        // title lines; empty: the layout's title
    QString s_arrH;           // information table above the column headers: texts...
    QString s_arrWidthH;      // ...and widths in twips after a leading "|" (no table when empty)
    QString s_arrF;           // table after the footer lines: texts...
    QString s_arrWidthF;      // ...and widths in millimetres
};

// The report library's one public class. The program creates one instance at start and, after log-in, hands it
// the open connection (never a password), the letterhead texts, the staff code and the logo; from then on it
// builds list reports from grids. Values are write-only, as the program hands them over.
class TAMIVORPT_EXPORT clsReport
{
public:
    clsReport();
    ~clsReport();
    clsReport(const clsReport &) = delete;
    clsReport &operator=(const clsReport &) = delete;

    void set_bmAppName(const QString &v);
    void set_bmAppkey(const QString &v);
    // Stored as 1 on an old platform version (below 10), else as given.
    void set_vtyle(double v);
    void set_magv(const QString &v);
    void set_adminMode(bool v);
    // The program's open connection, used for the library's settings reads. Not owned.
    void setDatabase(core::Database *db);
    void set_DonVi(const QString &v);
    void set_TruongXD(const QString &v);
    void set_TruongDaydu(const QString &v);
    void set_Address(const QString &v);
    // Address rule: with a parent body held, v is the second letterhead line; without one, the unit name
    // moves up to the parent line and v becomes the unit line.
    void set_DiaChi(const QString &v);
    void set_DonViCapTren(const QString &v);
    void set_CuoiBC(const QString &v);
    // Stored only when the shared setting inlogo reads "1"; otherwise an empty path is stored.
    void set_GetLoGo(const QString &path);

    // Builds a list report from a grid: letterhead, title and heading lines, the grid's visible rows and columns
    // as a table, the statistics and footer lines, the footer table and the signature block, laid out by the
    // options in the layout file rptKey (the defaults when it is missing). What the report prints is copied from
    // the grid here, so the grid may change or go away afterwards. coSum (the last row is a total row) is taken
    // from the grid's Summary when it comes in false, and the value used is written back. The caller owns the
    // report. Without a grid the report has no table.
    std::unique_ptr<Report> GetTemplateReport(const QString &rptKey, const grid::SheetModel *Grid,
                                              const QString &rptHeaderCenter = {}, const QString &rptHeaderLeft = {},
                                              const QString &rptFieldHead = {}, const QString &rptFieldFoot = {},
                                              const QString &rptFooter = {}, bool mNhap = false,
                                              const QString &Ntext = {}, const QString &TenBaoCao = {},
                                              const QString &s_arrH = {}, const QString &s_arrWidthH = {},
                                              const QString &s_arrF = {}, const QString &s_arrWidthF = {},
                                              bool *coSum = nullptr) const;
    // The same from a copy of a grid already taken.
    std::unique_ptr<Report> GetTemplateReport(const QString &rptKey, const GridSnapshot *Grid,
                                              const TemplateReportTexts &texts, bool &coSum) const;

    // Measures report texts; nullptr (the default) uses Qt's font metrics. Not owned.
    void setTextMeasurer(const TextMeasurer *measurer);

    struct State
    {
        QString appName, appKey, staffCode, unitName, parentName, addressLine, address, addressUpper;
        QString schoolShortUpper, schoolFullUpper, dateLine, logoPath;
        double scale = 0;
        bool adminMode = false;
        core::Database *db = nullptr;
        const TextMeasurer *measurer = nullptr;
    };
    // What the library holds, for the report designs inside the library and for tests.
    const State &state() const;

private:
    // The list report over a copy of the grid that it takes over, its cells read from cells when given (which
    // stay as they are while the report is built), else from the copy's rows.
    std::unique_ptr<Report> templateReport(const QString &rptKey, std::optional<GridSnapshot> snapshot,
                                           const GridCells *cells, const TemplateReportTexts &texts,
                                           bool &coSum) const;

    std::unique_ptr<State> d;
};

// The rows a statistics line counts: those whose column 1 holds a text, shown or hidden by their visibility. On
// an auto-numbered grid (whose hidden rows read no number) every row counts except the total row, which is the
// last row when the grid's Summary or the caller's totalRow says so.
TAMIVORPT_EXPORT RowCount countRows(const GridSnapshot &grid, bool totalRow);

// The statistics line of a list: in the template, "[H]+[A]" and "[A]+[H]" become the number of rows, then "[A]"
// the hidden and "[H]" the shown ones (case-sensitive, numbers without separators).
TAMIVORPT_EXPORT QString statisticsLine(const QString &statisticsTemplate, int shown, int hidden);

} // namespace report
