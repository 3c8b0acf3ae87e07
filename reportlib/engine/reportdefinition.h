#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "tamivorpt_export.h"

// A banded report: sections of items positioned in twips (1/1440 inch). The definition is plain data; the
// layout step (reportlayout.h) turns it into pages and the renderer (reportrenderer.h) paints those pages.
namespace report {

constexpr double kTwipsPerMm = 56.7;
constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerInch = 1440.0;
// Twips per screen pixel: grid widths are pixels at 96 dots per inch.
constexpr double kTwipsPerPixel = 15.0;

struct ReportFont
{
    QString family = QStringLiteral("Times New Roman");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont &) const = default;
};

enum class ItemKind
{
    Label,    // fixed text
    Field,    // text bound from data or code
    Picture,
    Line,     // from rect.topLeft() to rect.bottomRight()
    Box,
    Barcode   // text as a barcode symbol (ReportItem::symbology) filling the rect, bars aligned to the device's pixels
};

enum class BarcodeSymbology
{
    Code128,
    Ean13     // the text is 12 digits (the check digit is added) or 13 digits with a right check digit
};

enum class HAlign
{
    Left,
    Center,
    Right
};

enum class VAlign
{
    Top,
    Middle,
    Bottom
};

struct Borders
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;

    static Borders all() { return {true, true, true, true}; }
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Borders &) const = default;
};

// Texts the layout fills in per page.
enum class PageToken
{
    None,
    PageNumber,
    PageCount
};

// Legacy 8-bit font encodings: a font named "VNI-..." takes VNI-Windows text, one named ".…" takes TCVN3.
enum class LegacyEncoding
{
    None,
    Vni,
    Tcvn3
};
TAMIVORPT_EXPORT LegacyEncoding legacyEncodingOf(const QString &fontFamily);

struct ReportItem
{
    ItemKind kind = ItemKind::Label;
    QString name;
    QRectF rect;  // twips; x from the left margin, y from the top of the section
    QString text;
    ReportFont font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wordWrap = true;
    bool canGrow = false;  // the height grows to fit the wrapped text
    double insetRight = 0; // twips kept free of text at the right (room for an item laid over this one)
    int rotation = 0;      // 0, or 90: the text turned to read upwards
    Borders borders;
    QColor backColor;      // invalid: transparent
    QColor foreColor = QColor(Qt::black);
    double lineWidth = 10;  // twips; lines, boxes and borders
    QImage image;
    PageToken token = PageToken::None;
    BarcodeSymbology symbology = BarcodeSymbology::Code128;
    bool visible = true;
    int tag = 0;
};

enum class SectionKind
{
    ReportHeader,
    PageHeader,
    ColumnHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};

struct Section
{
    double height = 0;            // twips
    bool visible = true;
    bool growToFit = true;        // the height grows to the bottom of the visible items
    bool equalHeights = false;    // every item takes the height of the tallest one (after growing)
    bool repeatOnEveryPage = false;  // column header: printed again above the detail rows of each page
    std::vector<ReportItem> items;

    ReportItem &add(ReportItem item)
    {
        items.push_back(std::move(item));
        return items.back();
    }
};

// Paper as oriented (width × height) and margins, all in twips.
struct PageSetup
{
    QString paperCode;  // "90" A4 portrait, "91" A4 landscape, "80" A3 portrait, "81" A3 landscape, "" custom
    QSizeF paperSize = QSizeF(210 * kTwipsPerMm, 297 * kTwipsPerMm);
    bool landscape = false;
    QMarginsF margins = QMarginsF(10 * kTwipsPerMm, 10 * kTwipsPerMm, 10 * kTwipsPerMm, 10 * kTwipsPerMm);

    double printWidth() const { return paperSize.width() - margins.left() - margins.right(); }
    double printHeight() const { return paperSize.height() - margins.top() - margins.bottom(); }
};

// Applies a paper code: "90" A4 portrait, "91" A4 landscape, "80" A3 portrait, "81" A3 landscape. Any other
// code leaves paper and orientation as they are and returns false.
TAMIVORPT_EXPORT bool applyPaperCode(PageSetup &page, const QString &code);

// Detail rows made as they are laid out: a long list holds its rows' texts, and each row's items exist only while
// its page is laid out.
class TAMIVORPT_EXPORT DetailRows
{
public:
    virtual ~DetailRows();
    virtual size_t count() const = 0;
    virtual Section row(size_t index) const = 0;
};

// A whole report. Detail rows are bound already: one section per printed row, in print order, either held in
// detailRows or made by rowSource (which then stands for them).
struct TAMIVORPT_EXPORT ReportDefinition
{
    QString documentName;
    PageSetup page;
    Section reportHeader;
    Section pageHeader;
    Section columnHeader;
    std::vector<Section> detailRows;
    std::shared_ptr<const DetailRows> rowSource;
    Section groupFooter;
    Section pageFooter;
    Section reportFooter;

    size_t detailRowCount() const;
    // The row as it prints before the layout grows it; a copy.
    Section detailRow(size_t index) const;
};

} // namespace report
