#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "grid/reportoptions.h"
#include "reportlib/engine/reportdefinition.h"
#include "reportlib/gridsnapshot.h"

namespace report {

class TextMeasurer;

// What the design reads besides the layout file: the letterhead texts the program handed over and the settings of
// the settings table at the time the report is built.
struct TemplateContext
{
    QString parentName;   // letterhead line 1 when set
    QString unitName;
    QString addressLine;  // letterhead line 2 when no parent body is held
    QString dateLine;     // CuoiBC
    QString logoPath;
    bool printLogo = false;          // inlogo is "1"
    double letterSpacing = 150;      // KhoanCachTenTruong as the report starts
    double letterSpacingHeader = 140;  // KhoanCachTenTruong read again before the header prints
    bool splitNames = true;          // intachhoten
    QString statisticsPicture;       // hinhthongke.jpg in the program folder; read and deleted when present
};

// The list report design: the letterhead and title lines above the table, the table built from a grid, the footer
// lines and the signature block. Operations run in the order the report library's class calls them; finish()
// applies what the running report would apply and hands the definition over. Positions are twips.
class rptTemplate
{
public:
    rptTemplate(TemplateContext context, const TextMeasurer &measurer);

    // The layout options file: loads it and applies paper, margins, print width and the signer set.
    void set_maBaocao(const QString &path);
    void set_InSub(bool on) { m_inSub = on; }
    void addLetterhead();
    // The table: header cells and note column. Keeps the snapshot; its cells are read from cells when given (which
    // must stay as they are until finish()), else from the snapshot's rows.
    void set_myGrid(GridSnapshot grid, const GridCells *cells = nullptr);

    void AddTieude(const QString &caption, int fontIndex, int pos, double width = -1, double extra = -1,
                   double left = -1);
    void AddTieudeMulti(const QString &caption, int fontIndex, int pos, double width = -1, double extra = -1,
                        double left = -1);
    void PrintTenBaocao(const QString &title);
    void PrintHeader(const QString &texts, const QString &widths);
    void AddFooterMulti(const QString &caption, int pos, const QString &block = {});
    void PrintFooter(bool mNhap, const QString &texts, const QString &widths, bool coSum);

    ReportDefinition finish();

    const grid::ReportLayoutOptions &options() const { return m_options; }
    const GridSnapshot &grid() const { return m_grid; }
    // The grid's cells until finish(), else nullptr.
    const GridCells *cells() const { return m_cells; }
    double printWidth() const { return m_pw; }
    bool noHeader() const { return m_noHeader; }

private:
    ReportFont fontByIndex(int fontIndex, bool multi) const;
    double textBoxHeight(const QString &text, const ReportFont &font, double width) const;
    ReportFont cachedCellFont() const;
    void buildHeaderCell(int column, int span, double &x, int &visibleCounter);
    // The printed rows a column's width is measured on: its longest texts and the total row (found once).
    const std::vector<int> &measuredRows(int column) const;
    std::vector<int> longestRows(int column) const;
    // Twips a column's header words and cells need on one line; longestWord gets its longest word's.
    double contentWidth(int column, double *longestWord = nullptr) const;
    // Twips a column's cells need wrapped in at most 1, 2, 3 … lines (index: lines − 1), up to the lines that
    // put each word of its texts on a line of its own.
    std::vector<double> wrappedWidths(int column) const;
    // What a printed row shows in a column (check boxes as their marks, the second line under INSUB).
    QString printedText(int printed, int column) const;
    double givenNameWidth(const QString &given, const ReportFont &font, QHash<QString, double> &cache) const;
    void fitColumnWidths();
    // Turns a portrait page the layout left to the program landscape when only that holds every column's text
    // on one line (widths in twips, per column).
    void turnPageForOneLine(const std::vector<double> &oneLine, double note);
    void buildDetailRows();
    void applyNationalTitle();
    void fitLetterheadToPaper();
    void settleHeading(size_t fixedStart);
    void applyStatisticsPicture();
    void applyFaces();

    TemplateContext m_context;
    const TextMeasurer &m_measurer;
    grid::ReportLayoutOptions m_options;
    ReportDefinition m_def;
    double m_pw = 0;        // print width
    double m_y = 0;         // running top of the report header
    double m_z = 0;         // running top of the report footer
    double m_letterheadBottom = -1;
    double m_letterheadWidth = 0;
    size_t m_letterheadEnd = 0;  // report-header items before this index are the letterhead lines
    int m_signers = 1;      // bits 1, 2, 4, 8
    bool m_inSub = false;
    bool m_noHeader = false;
    bool m_coSum = false;
    bool m_showDate = false;
    bool m_hasGrid = false;
    GridSnapshot m_grid;
    std::vector<double> m_colWidth;  // printed width of each grid column, twips (0 when hidden)
    std::vector<double> m_colFontScale;  // of each column of codes, dates or amounts printed smaller, else 1
    double m_noteWidth = 0;          // the note column's
    int m_visibleColumns = 0;
    double m_headerHeight = 0;
    std::unique_ptr<GridCells> m_snapshotCells;  // the snapshot's rows, when no other cells were given
    const GridCells *m_cells = nullptr;  // the grid's cells until finish()
    std::vector<int> m_printedRows;  // grid rows that print, in order
    mutable std::vector<std::optional<std::vector<int>>> m_measuredRows;  // per column, while the widths are fitted
};

} // namespace report
