/*
 * Builds the printable fee notice report. Notices are taken two at a time, and each pair becomes
 * one detail band of fixed height. addNotice places a notice's texts, barcode and table through a
 * HalfBuilder, which adds the half's horizontal shift, so both halves share one set of coordinates
 * and differ only in shift and in the item names from HalfNames. Positions are twips measured from
 * the band's corner.
 */
#include "fees/ui/feenoticedesign.h"

#include "fees/monthlist.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/textmeasurer.h"

namespace fees {

namespace {

using report::HAlign;
using report::ItemKind;
using report::ReportItem;
using report::Section;
using report::VAlign;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The right notice repeats the left one this far to the right.
constexpr double kRightShift = 5625;
// A notice spans 45 to 5355; shifted by 5625, the right one spans 5670 to 10980. The parting line
// at 5490 falls in the gap between them.
constexpr double kLeft = 45;
constexpr double kWidth = 5310;
// Item table: columns item, debt, month's fee, note; its heading from kHeadingTop, rows from kFirstLine,
// kLineHeight apart: the old debt's line, then the item lines, down to the totals.
constexpr double kColX[] = {45, 2475, 3330, 4230, 5220};
constexpr double kHeadingTop = 1710;
constexpr double kFirstLine = 2010;
constexpr double kTotalTop = 6390;
// The extra 1 is the old debt's line. With 20 item lines the height is (6390 - 2010) / 21, about
// 208.6, so the last line ends exactly where the totals begin.
constexpr double kLineHeight = (kTotalTop - kFirstLine) / (kNoticeLines + 1);
constexpr double kTotalHeight = 255;
// A text too wide for its box is printed smaller, down to this size, rather than cut.
constexpr double kSmallestFont = 6;

// The names a half gives its items.
struct HalfNames
{
    // In order: school name, address, telephone.
    const char *header[3];
    const char *barcode;
    const char *title;
    const char *name;
    const char *className;
    const char *month;
    const char *classLabel;
    const char *monthLabel;
    const char *heading[4];
    const char *debt[2];  // the old debt's months and amount
    const char *line[4];  // prefixes of item, debt, month's fee and days, numbered 1…20
    // In order: the label, the old debt, the month's total and the grand total, one per table
    // column.
    const char *total[4];
    const char *closing;
    const char *dateLine;
    const char *bank[3];
};

// The strings are matched to the fields of HalfNames by position alone. Two swapped names still
// compile but end up on the wrong items.
const HalfNames kLeftNames {{"Label10", "Label11", "Label12"}, "Barcode1", "tt", "HOTEN1", "LOP1", "lThang",
                            "Label13", "Label14", {"Label15", "Label16", "Label17", "Label18"},
                            {"NoCu", "SoNoCu"}, {"K", "N", "H", "G"}, {"F2", "F3", "F4", "F5"}, "lblCuoi", "lCuoi",
                            {"TK1", "TK2", "TK3"}};
const HalfNames kRightNames {{"Label40", "Label41", "Label42"}, "Barcode2", "tt1", "HOTEN2", "LOP2", "lThang2",
                             "Label43", "Label44", {"Label45", "Label46", "Label47", "Label48"},
                             {"NoCu1", "SoNoCu1"}, {"X", "Y", "Z", "C"}, {"S2", "S3", "S4", "S5"}, "lblcuoi1", "lCuoi2",
                             {"TK12", "TK22", "TK32"}};

// Adds the items of one notice to a band. It keeps only a reference, so the band has to outlive
// it.
class HalfBuilder
{
public:
    HalfBuilder(Section &band, double shift)
        : m_band(band)
        , m_shift(shift)
    {
    }

    // Returns the item as stored in the band, so a caller can still set borders, colour or
    // italics. Callers finish with the reference before adding the next item, and so do not rely
    // on older references staying valid.
    ReportItem &text(const QString &name, double left, double top, double width, double height, const QString &value,
                     double size = 8, bool bold = false, HAlign align = HAlign::Left)
    {
        ReportItem item;
        item.kind = ItemKind::Field;
        item.name = name;
        item.rect = QRectF(left + m_shift, top, width, height);
        item.text = value;
        item.font.size = size;
        item.font.bold = bold;
        item.align = align;
        item.wordWrap = false;
        // Fitting needs the text, box and font, so it comes after they are set. Changes made
        // through the returned reference are not measured again.
        report::shrinkToFit(item, kSmallestFont);
        return m_band.add(std::move(item));
    }

    void barcode(const QString &name, double left, double top, double width, double height, const QString &value)
    {
        ReportItem item;
        item.kind = ItemKind::Barcode;
        item.name = name;
        item.rect = QRectF(left + m_shift, top, width, height);
        item.text = value;
        m_band.add(std::move(item));
    }

private:
    Section &m_band;
    double m_shift;
};

QString n(const char *name)
{
    return QString::fromLatin1(name);
}

QString numbered(const char *prefix, int line)
{
    return QString::fromLatin1(prefix) + QString::number(line);
}

void addNotice(Section &band, const FeeNotice &notice, const HalfNames &names, double shift)
{
    HalfBuilder b(band, shift);
    ReportItem &school = b.text(n(names.header[0]), kLeft, 135, 3150, 225, notice.schoolName, 9, true, HAlign::Center);
    // The size asked for was 9, so a smaller one means shrinkToFit had to reduce it. Below 7 the
    // name goes back to 7 and wraps instead.
    if (school.font.size < 7) {
        // A long name takes two lines in the room above the address.
        school.font.size = 7;
        school.wordWrap = true;
        // setTop moves only the upper edge: the box grows from 225 to 360 high and its bottom
        // stays at 360, above the address at 405.
        school.rect.setTop(0);
        school.valign = VAlign::Bottom;
    }
    // The address and the telephone run the notice's width below the barcode: beside it an address is cut.
    b.text(n(names.header[1]), kLeft, 405, kWidth, 210, notice.address, 8, false, HAlign::Center);
    b.text(n(names.header[2]), kLeft, 615, kWidth, 210, notice.phone, 8, false, HAlign::Center);
    // Starts at 3285, just right of the school name's box, which ends at 3195, and ends at 405,
    // where the address begins.
    b.barcode(n(names.barcode), 3285, 45, 1800, 360, notice.mahs);
    b.text(n(names.title), kLeft, 840, kWidth, 420, notice.title, 14, true, HAlign::Center);

    // The name and the month on one line, the class on its own line with the notice's width.
    b.text(n(names.name), kLeft, 1260, 3960, 225, notice.name, 9, true);
    // The three boxes of this line meet edge to edge: the name ends at 4005, the label at 4635 and
    // the month at 5355, the notice's right edge.
    b.text(n(names.monthLabel), 4005, 1260, 630, 225, s("Tháng:"), 9, false, HAlign::Right);
    b.text(n(names.month), 4635, 1260, 720, 225, notice.month, 9, true);
    b.text(n(names.classLabel), kLeft, 1485, 405, 225, s("Lớp:"), 9);
    b.text(n(names.className), kLeft + 405, 1485, kWidth - 405, 225, notice.className, 9, true);

    const QString headings[4] = {s(" Khoản thu"), s("HP còn nợ"), s("HP tháng"), s("Ghi chú")};
    for (int c = 0; c < 4; ++c) {
        const HAlign align = c == 0 ? HAlign::Left : HAlign::Center;
        // kColX holds five edges for four columns, so a width is the difference of neighbours:
        // column 1 runs from 2475 to 3330 and is 855 wide.
        ReportItem &head = b.text(n(names.heading[c]), kColX[c], kHeadingTop, kColX[c + 1] - kColX[c],
                                  kFirstLine - kHeadingTop, headings[c], 8, true, align);
        head.borders = report::Borders::all();
        head.backColor = QColor(235, 235, 235);
    }
    // The old debt first: which months it counts (or that none are chosen) and its amount.
    b.text(n(names.debt[0]), kColX[0], kFirstLine, kColX[1] - kColX[0], kLineHeight, notice.debtMonths, 8, false)
        .borders.left = true;
    // The amount stays empty when no months are chosen, so no figure stands beside that message.
    ReportItem &debt = b.text(n(names.debt[1]), kColX[1], kFirstLine, kColX[2] - kColX[1], kLineHeight,
                              noDebtMonths(notice.debtMonths) ? QString() : notice.priorDebtText, 8, false, HAlign::Right);
    debt.borders.left = true;
    debt.borders.right = true;
    // These two items have no text and exist only to carry the borders down the old debt's line.
    // Their names add the column number, as in "NoCu2" and "NoCu3" on the left half.
    for (int c = 2; c < 4; ++c)
        b.text(n(names.debt[0]) + QString::number(c), kColX[c], kFirstLine, kColX[c + 1] - kColX[c], kLineHeight,
               QString()).borders.right = true;
    for (int line = 1; line <= kNoticeLines; ++line) {
        // Lines past the end of the notice's list are still added, empty, so the table's vertical
        // borders reach the totals. Entries beyond kNoticeLines are not read.
        const NoticeLine shown = line <= notice.lines.size() ? notice.lines.at(line - 1) : NoticeLine();
        // The debt column stays blank on item lines; the old debt appears only on its own line and
        // in the totals.
        const QString values[4] = {shown.item, QString(), shown.amount, shown.days};
        const HAlign aligns[4] = {HAlign::Left, HAlign::Right, HAlign::Right, HAlign::Center};
        for (int c = 0; c < 4; ++c) {
            ReportItem &cell = b.text(numbered(names.line[c], line), kColX[c], kFirstLine + line * kLineHeight,
                                      kColX[c + 1] - kColX[c], kLineHeight, values[c], 8, false, aligns[c]);
            cell.borders.left = true;
            cell.borders.right = true;
        }
    }
    const QString totals[4] = {notice.grandTotalLabel, notice.priorDebtText, notice.monthTotalText,
                               notice.grandTotalText};
    for (int c = 0; c < 4; ++c) {
        ReportItem &total = b.text(n(names.total[c]), kColX[c], kTotalTop, kColX[c + 1] - kColX[c], kTotalHeight,
                                   totals[c], 8, true, HAlign::Right);
        total.borders = report::Borders::all();
    }

    // Footer entry 0 is the closing text and entries 1 to 3 are the lines below the date. value()
    // gives an empty string past the end, so a short footer leaves blank boxes.
    b.text(n(names.closing), kLeft, 6660, kWidth, 270, notice.footer.value(0), 8).font.italic = true;
    b.text(n(names.dateLine), kLeft, 6930, kWidth, 270, notice.dateLine, 8, false, HAlign::Right).font.italic = true;
    for (int i = 0; i < 3; ++i)
        b.text(n(names.bank[i]), kLeft, 7200 + i * 225, kWidth, 225, notice.footer.value(i + 1), 8);
}

// The rectangle's corners are the line's two end points, so an upright or level line has a
// rectangle of zero width or height.
void line(Section &band, const char *name, double x1, double y1, double x2, double y2)
{
    ReportItem item;
    item.kind = ItemKind::Line;
    item.name = n(name);
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    band.add(std::move(item));
}

} // namespace

report::ReportDefinition feeNoticeReportDefinition(const QList<FeeNotice> &notices)
{
    report::ReportDefinition def;
    def.documentName = s("In phiếu thông báo");
    def.page.paperCode = QStringLiteral("90");
    // QMarginsF takes left, top, right, bottom, in that order.
    def.page.margins = QMarginsF(400, 300, 180, 0);
    def.reportHeader.visible = false;
    def.pageHeader.visible = false;
    def.columnHeader.visible = false;
    def.groupFooter.visible = false;
    def.pageFooter.visible = false;
    def.reportFooter.visible = false;
    // Five notices give bands starting at 0, 2 and 4, the last with its left half only. An empty
    // list gives no bands.
    for (qsizetype first = 0; first < notices.size(); first += 2) {
        Section band;
        // The height must stay fixed: two bands take 16050 twips, which fits an A4 page's 16838
        // less the top margin of 300, and a third does not.
        band.height = kNoticeBandHeight;
        band.growToFit = false;
        addNotice(band, notices.at(first), kLeftNames, 0);
        const bool withRight = first + 1 < notices.size();
        if (withRight) {
            addNotice(band, notices.at(first + 1), kRightNames, kRightShift);
            line(band, "Line3", 5490, 45, 5490, 7875);
        }
        // The cut between the two bands of a page.
        const int bandNumber = int(first / 2) + 1;
        // Odd bands are the upper ones of their page, so bands 1 and 3 get the cut and band 2 does
        // not. It sits at 7920, inside the band's 8025.
        if (bandNumber % 2 == 1)
            line(band, "Line2", 45, 7920, 10935, 7920);
        def.detailRows.push_back(std::move(band));
    }
    return def;
}

std::unique_ptr<report::Report> feeNoticeReport(const QList<FeeNotice> &notices)
{
    return std::make_unique<report::Report>(feeNoticeReportDefinition(notices));
}

} // namespace fees
