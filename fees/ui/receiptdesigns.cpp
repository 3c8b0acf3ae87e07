/*
 * Builds the printed receipt, two copies of one of three layouts, from the receipt data and the
 * print settings. receiptReportDefinition sets up the page, makes a section for each copy and
 * passes it, wrapped in a CopyBuilder, to the fill function of the chosen design. The fill
 * functions place named items at fixed positions in twips; both C30 layouts take their head from
 * fillC30Head and differ below it. receiptReport wraps the finished definition in a Report.
 */
#include "fees/ui/receiptdesigns.h"

#include <algorithm>

#include <QImageReader>

#include "core/numberformat.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/textmeasurer.h"

namespace fees {

namespace {

using report::HAlign;
using report::ItemKind;
using report::ReportItem;
using report::Section;

// The captions are Vietnamese text in UTF-8, which fromLatin1 would garble; item names are plain
// ASCII and do use fromLatin1.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QColor kBlue(0, 0, 255);  // Windows colour 16711680
// Height of a one-line label: room for the descenders of an 11-point line.
constexpr double kLine = 300;
// The smallest size a one-line value shrinks to.
constexpr double kSmallestFont = 6;

// Places the items of one copy; positions in twips from the top left of the copy.
class CopyBuilder
{
public:
    explicit CopyBuilder(Section &section)
        : m_section(section)
    {
    }

    // The text helpers all go through here. The returned reference is to the item already in the
    // section, so callers can adjust what has no parameter (italic, wrapping, visibility). The
    // callers here do so before adding the next item; keep to that, as a later add may move the
    // items.
    ReportItem &label(const char *name, double left, double top, double width, double height, const QString &text,
                      double size = 11, bool bold = false, HAlign align = HAlign::Left)
    {
        ReportItem item;
        item.kind = ItemKind::Label;
        item.name = QString::fromLatin1(name);
        item.rect = QRectF(left, top, width, height);
        item.text = text;
        item.font.size = size;
        item.font.bold = bold;
        item.align = align;
        return m_section.add(std::move(item));
    }

    // A value that prints on one line, smaller when it is too long for its box (a class or place name).
    ReportItem &oneLine(const char *name, double left, double top, double width, const QString &text,
                        double size = 11)
    {
        // Text, box and starting size are set before shrinkToFit, which works on the item as it
        // stands. Wrapping is turned off first because the value has to fit on a single line.
        ReportItem &item = label(name, left, top, width, kLine, text, size);
        item.wordWrap = false;
        report::shrinkToFit(item, kSmallestFont);
        return item;
    }

    ReportItem &centered(const char *name, double left, double top, double width, const QString &text,
                         bool bold = false, double size = 11)
    {
        return label(name, left, top, width, kLine, text, size, bold, HAlign::Center);
    }

    // Centres as well as slants, at a fixed 10 points. fill01TT clears the slant again on its form
    // number, where it wants the rest.
    ReportItem &italic(const char *name, double left, double top, double width, const QString &text)
    {
        ReportItem &item = label(name, left, top, width, kLine, text, 10, false, HAlign::Center);
        item.font.italic = true;
        return item;
    }

    void box(const char *name, double left, double top, double width, double height)
    {
        ReportItem item;
        item.kind = ItemKind::Box;
        item.name = QString::fromLatin1(name);
        item.rect = QRectF(left, top, width, height);
        m_section.add(std::move(item));
    }

    void line(const char *name, double x1, double y1, double x2, double y2)
    {
        ReportItem item;
        item.kind = ItemKind::Line;
        item.name = QString::fromLatin1(name);
        // The rectangle carries the two end points, not an area: Line1 from 1935 to 4140 at 990
        // has width 2205 and height 0.
        item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        m_section.add(std::move(item));
    }

    void picture(const char *name, double left, double top, double width, double height, const QImage &image)
    {
        ReportItem item;
        item.kind = ItemKind::Picture;
        item.name = QString::fromLatin1(name);
        item.rect = QRectF(left, top, width, height);
        // QImage shares its pixels between copies, so the logo is not duplicated for the second
        // copy of the receipt.
        item.image = image;
        m_section.add(std::move(item));
    }

    void barcode(const char *name, double left, double top, double width, double height, const QString &text)
    {
        ReportItem item;
        item.kind = ItemKind::Barcode;
        item.name = QString::fromLatin1(name);
        item.rect = QRectF(left, top, width, height);
        item.text = text;
        m_section.add(std::move(item));
    }

private:
    // A reference: the section must outlive the builder, and all items must be placed before the
    // section is moved into the report.
    Section &m_section;
};

QString amountText(double amount)
{
    // The pattern has twelve digit places in groups of three, parted by spaces.
    return core::formatNumber(amount, QStringLiteral("### ### ### ###"));
}

// Gives a null image when the logo is switched off, has no path or cannot be read. fill01TT takes
// null as the layout without a logo, so an unreadable file does not stop the receipt.
QImage readableLogo(const ReceiptPrintSettings &settings)
{
    if (!settings.inlogo || settings.logoPath.isEmpty())
        return {};
    QImageReader reader(settings.logoPath);
    return reader.read();
}

// Fills the 01 TT form. The logo decides more than the picture: with one, the names start further
// right, and they and the title turn blue.
void fill01TT(CopyBuilder &b, int copy, const ReceiptPrintData &data, const ReceiptPrintSettings &settings,
              const QImage &logo)
{
    b.box("Shape2", 135, 90, 10665, 7020);
    // The longer name sets the width for both, so they centre on the same axis: 40 characters give
    // 4800 twips.
    const double headerWidth = 120.0 * double(std::max(settings.parentName.size(), settings.schoolName.size()));
    const bool withLogo = !logo.isNull();
    // The logo ends at 150 + 1200 = 1350, so the names must not start before that; without it they
    // move left to 200.
    const double headerLeft = withLogo ? 1400 : 200;
    const QColor headColor = withLogo ? kBlue : QColor(Qt::black);
    // 120 twips a character: 9-point capitals, one line each.
    for (const auto &[name, top, height, text, bold] :
         {std::tuple {"Label10", 132.0, 324.0, settings.parentName, false},
          std::tuple {"Label11", 408.0, 312.0, settings.schoolName, true}}) {
        ReportItem &head = b.label(name, headerLeft, top, headerWidth, height, text, 9, bold, HAlign::Center);
        head.foreColor = headColor;
        head.wordWrap = false;
    }
    // The rule under the names is a row of underscores, one for each 330 twips and at least five:
    // a width of 4800 gives 14. Its box overlaps that of the school name (408 to 720), so only the
    // bottom alignment, at 852, brings the line out beneath the name.
    ReportItem &rule = b.label("Gach", headerLeft, 456, headerWidth, 396,
                               QString(std::max(5, int(headerWidth / 330)), QLatin1Char('_')), 11, false,
                               HAlign::Center);
    rule.valign = report::VAlign::Bottom;
    rule.wordWrap = false;
    // Left of the names, which start at 1400.
    if (withLogo)
        b.picture("Image1", 150, 200, 1200, 1215, logo);
    b.italic("Label144", 7200, 135, 3465, s("Mẫu số: 01 TT")).font.italic = false;
    b.italic("Label145", 7200, 360, 3465, s("(Ban hành theo QĐ số 15/2006/QĐ- BTC"));
    b.italic("Label146", 7200, 585, 3465, s("ngày 20/3/2006 của Bộ trưởng BTC):"));
    b.label("Label132", 8505, 945, 855, 315, s("LIÊN %1").arg(copy), 11, true);
    b.label("Label16", 4140, 1170, 3555, 585, s("PHIẾU THU"), 18, true, HAlign::Center).foreColor = headColor;
    b.label("Label60", 7245, 1395, 3420, 315, s("Số: ") + data.soct);
    b.italic("Label61", 3150, 1755, 5130, receiptDateLine(data.ngayct));
    b.label("Label17", 6255, 1890, 1300, kLine, s("Mã SV:")).visible = false;
    b.label("Label25", 7560, 1890, 2000, kLine, data.studentNumber).visible = false;
    b.label("Label71", 315, 1485, 810, 315, s("LẦN 0")).visible = false;
    b.label("Label18", 1215, 2250, 1300, kLine, s("Họ và Tên:"));
    b.label("Label26", 2520, 2250, 5000, kLine, data.hoten, 11, true);
    b.label("Label21", 7605, 2250, 760, kLine, s("Lớp:"));
    b.oneLine("Label29", 8370, 2250, 2350, data.tenlop);
    b.label("Label133", 1215, 2610, 1300, kLine, s("Ngày sinh:"));
    b.label("Label135", 2520, 2610, 5000, kLine, data.ngaysinh);
    b.label("Label134", 7605, 2610, 795, kLine, s("Nơi sinh:"), 10).wordWrap = false;
    b.oneLine("Label136", 8400, 2610, 2350, data.noisinh);
    b.label("Label22", 1215, 2970, 1300, kLine, s("Lý do thu:"));
    // Bold up to 67 characters, regular from 68 on, as bold text runs wider. The box has nearly
    // the height of two kLine lines, and the top alignment below keeps the first one beside its
    // caption.
    ReportItem &reason = b.label("Label30", 2520, 3015, 8010, 585, data.reason, 11, data.reason.size() <= 67);
    reason.valign = report::VAlign::Top;
    b.label("Label68", 1215, 3600, 2500, 315, s("Số tiền thực thu:"));
    // 14.5 points are 290 twips, which is why this row is 315 high instead of kLine.
    b.label("Field1", 3735, 3600, 4000, 315, amountText(data.amount), 14.5, true);
    b.label("Label69", 1215, 3960, 2500, kLine, s("Số tiền thực thu bằng chữ:"));
    b.label("Label70", 3735, 3960, 6840, kLine, data.amountWords).font.italic = true;
    b.label("Label147", 1215, 4320, 1900, kLine, s("Chứng từ kèm theo:"));
    b.label("Label148", 3150, 4320, 7400, kLine, data.ctukem);
    b.label("Label142", 1215, 4680, 950, kLine, s("Ghi chú: "));
    b.label("Label143", 2205, 4680, 8400, kLine, data.ghichu);
    b.centered("Label72", 270, 5040, 3000, s("Người nộp tiền"), true);
    b.italic("Label73", 585, 5310, 2370, s("(Ký và ghi rõ họ tên)"));
    b.centered("Label74", 3870, 5040, 3000, s("Người thu tiền"), true);
    b.italic("Label75", 4185, 5310, 2370, s("(Ký và ghi rõ họ tên)"));
    b.centered("Label76", 7245, 5040, 3000, s("Thủ quỹ"), true);
    b.italic("Label77", 7470, 5310, 2550, s("(Ký và ghi rõ họ tên)"));
    // Ends at 6885 + 225 = 7110, exactly the lower edge of Shape2 (90 + 7020); change the two
    // together.
    b.label("Label141", 180, 6885, 10395, 225, settings.ghiNho, 9).font.italic = true;
}

// Head of both C30-BB designs: names, references, book lines and barcode; sTop are the tops of s1…s4.
void fillC30Head(CopyBuilder &b, int copy, const ReceiptPrintData &data, const ReceiptPrintSettings &settings,
                 double sLeft, const double (&sTop)[4])
{
    b.centered("Label10", 45, 180, 6075, settings.parentName);
    b.centered("Label11", 45, 450, 6075, settings.schoolName, true);
    b.centered("MST", 45, 720, 6075, settings.hpmst);
    b.centered("Label144", 6930, 180, 3555, s("Mẫu số: C30-BB"), true);
    b.italic("Label145", 6930, 450, 3555, s("Ban hành theo QĐ số: 19/2006/QĐBTC"));
    b.italic("Label146", 6930, 720, 3555, s("Ngày 30/03/2006 của Bộ trưởng BTC"));
    // 10620 is the right edge of Shape2 in both C30 layouts (45 + 10575). The lines end there
    // whatever their start: 8100 leaves 2520 twips, 8325 leaves 2295.
    const double sWidth = 10620 - sLeft;
    const QString book = s("Quyển số: ") + data.quyen;
    // The caption counts towards the 22 characters: it takes 10, so a book name of 12 still prints
    // at 10 points and one of 13 drops to 9.
    b.label("s1", sLeft, sTop[0], sWidth, 225, book, book.size() > 22 ? 9 : 10);
    b.label("s2", sLeft, sTop[1], sWidth, 225, s("Số: ") + data.so, 10);
    b.label("s3", sLeft, sTop[2], sWidth, 225, s("Nợ: ") + settings.hpno, 10);
    b.label("s4", sLeft, sTop[3], sWidth, 225, s("Có:") + settings.hpco, 10);
    b.label("Label16", 3285, 1170, 5040, 540, s("PHIẾU THU"), 18, true, HAlign::Center);
    b.label("Label71", 315, 1485, 810, 315, s("LẦN 0")).visible = false;
    b.italic("Label61", 3285, 1665, 5040, receiptDateLine(data.ngayct));
    b.label("Label132", 135, 2115, 1000, 315, s("LIÊN %1").arg(copy), 11, true);
}

// Fills the C30 form with a free-text reason and the names of the signing officers.
void fillC30(CopyBuilder &b, int copy, const ReceiptPrintData &data, const ReceiptPrintSettings &settings)
{
    b.box("Shape2", 45, 135, 10575, 7200);
    // The tops are 225 apart, the height of a line, so the four lines touch. The last ends at
    // 1890, where the barcode starts; moving them means moving the barcode.
    fillC30Head(b, copy, data, settings, 8100, {990, 1215, 1440, 1665});
    b.line("Line1", 1935, 990, 4140, 990);
    // Carries mahs, whereas fillC30Items puts the student number in its barcode.
    b.barcode("Barcode1", 8145, 1890, 2340, 540, data.mahs);
    b.label("Label18", 1215, 2115, 1260, kLine, s("Họ và tên:"));
    b.label("Label26", 2475, 2115, 5600, kLine, data.hoten, 11, true);
    b.label("Label21", 1215, 2430, 1260, kLine, s("Địa chỉ:"));
    b.oneLine("Label29", 2475, 2430, 2000, data.tenlop);
    b.label("Label142", 4500, 2430, 1035, kLine, s("Ghi chú:"));
    b.label("Label143", 5535, 2475, 5050, kLine, data.ghichu);
    b.label("Label133", 1215, 2745, 1260, kLine, s("Ngày sinh:"));
    b.label("Label135", 2475, 2745, 2000, kLine, data.ngaysinh);
    b.label("Label134", 4500, 2745, 1035, kLine, s("Nơi sinh:"));
    b.oneLine("Label136", 5535, 2745, 5050, data.noisinh);
    b.label("Label22", 1215, 3060, 1260, kLine, s("Lý do nộp:"));
    // The box is one line high, so a long reason gets smaller print: 70 characters stay at 11
    // points, 71 take 9 and 101 take 8. The next line makes it bold only at 11.
    const int reasonSize = data.reason.size() > 100 ? 8 : data.reason.size() > 70 ? 9 : 11;
    b.label("Label30", 2475, 3060, 8055, kLine, data.reason, reasonSize, reasonSize > 10);
    b.label("Label68", 1215, 3375, 1260, kLine, s("Số tiền:"));
    b.label("Field1", 2475, 3375, 1300, kLine, amountText(data.amount), 11, true);
    b.label("Label69", 3780, 3375, 1395, kLine, s("Viết bằng chữ:"));
    b.label("Label70", 5175, 3375, 5400, kLine, data.amountWords).font.italic = true;
    b.label("Label147", 1215, 3690, 1935, kLine, s("Chứng từ kèm theo:"));
    b.label("Label148", 3150, 3690, 7400, kLine, data.ctukem);
    b.centered("Label72", 90, 4005, 3400, s("Thủ trưởng đơn vị"), true);
    b.italic("Label73", 90, 4320, 3400, s("(Ký, họ tên, đóng dấu)"));
    b.centered("Label74", 3600, 4005, 3400, s("Kế toán trưởng"), true);
    b.italic("Label75", 3600, 4320, 3400, s("(Ký, họ tên)"));
    b.centered("Label76", 7110, 4005, 3400, s("Người lập"), true);
    b.italic("Label77", 7110, 4320, 3400, s("(Ký, họ tên)"));
    b.centered("lTT", 90, 4860, 3400, settings.hptt, true);
    b.centered("lKT", 3600, 4860, 3400, settings.hpktt, true);
    b.centered("lNlap", 7110, 4860, 3400, settings.preparedBy, true);
    b.label("Label162", 1215, 5175, 3690, kLine, s("Đã nhận đủ số tiền (Viết bằng chữ):"));
    // Sixty dots, to be filled in by hand.
    b.label("Label163", 4905, 5175, 5600, kLine, QString(60, QLatin1Char('.')));
    b.centered("Label153", 90, 5490, 3400, s("Người nộp"), true);
    b.italic("Label154", 90, 5760, 3400, s("(Ký, họ tên)"));
    b.italic("Label164", 5445, 5490, 5100, s(".... Ngày...... tháng...... năm......"));
    b.centered("Label157", 6300, 5760, 3400, s("Thủ qủy"), true);
    b.italic("Label158", 6300, 6030, 3400, s("(Ký, họ tên)"));
    // The printed names stand at 6795. The payer's hint line ends at 5760 + 300 = 6060, which
    // leaves 735 twips for the signature.
    b.centered("lNnop", 90, 6795, 3400, data.hoten, true);
    b.centered("lTQ", 6165, 6795, 3400, settings.hptq, true);
    b.label("Label141", 180, 7065, 10395, 225, settings.ghiNho, 9).font.italic = true;
}

// Fills the C30 form that lists what was paid, item by item, in two columns in place of the
// officers' signature row.
void fillC30Items(CopyBuilder &b, int copy, const ReceiptPrintData &data, const ReceiptPrintSettings &settings)
{
    b.box("Shape2", 45, 135, 10575, 7425);
    // These tops are 270 apart, wider than in fillC30. The last line ends at 1845 + 225 = 2070,
    // just above the barcode at 2115.
    fillC30Head(b, copy, data, settings, 8325, {1035, 1305, 1575, 1845});
    b.label("Label25", 8685, 1800, 1800, kLine, data.studentNumber).visible = false;
    b.barcode("Barcode1", 8595, 2115, 1890, 315, data.studentNumber);
    b.label("Label18", 1215, 2115, 1080, kLine, s("Họ và tên:"));
    b.label("Label26", 2295, 2115, 4380, kLine, data.hoten, 11, true);
    // The class name starts closer to its caption than on the paper form, so that it fits before the barcode.
    b.label("Label21", 6705, 2115, 450, kLine, s("Lớp:"));
    b.oneLine("Label29", 7155, 2115, 1420, data.tenlop, 10);
    b.label("Label165", 1215, 2430, 1080, kLine, s("Lý do thu:"));
    b.label("lblLydo", 2295, 2430, 3915, kLine, data.reason, 11, true);
    b.label("Label142", 6705, 2430, 800, kLine, s("Ghi chú:"), 10).wordWrap = false;
    b.label("Label143", 7505, 2430, 3070, kLine, data.ghichu);
    // Places kReceiptItemRows pairs whatever the data holds: missing entries become blank labels,
    // and entries past that count are not printed.
    for (int i = 0; i < kReceiptItemRows; ++i) {
        // The first half goes to the left column, the second to the right, and the remainder
        // starts the right one again at 2790. The count must be even: with an odd one the last
        // index would wrap once more and land on the first right row.
        const bool right = i >= kReceiptItemRows / 2;
        const double top = 2790 + 270 * (i % (kReceiptItemRows / 2));
        // The index is tested before the list is read, so a short or empty list gives default
        // rows.
        const ReceiptItemRow row = i < data.items.size() ? data.items[i] : ReceiptItemRow {};
        // Numbered from 1: the first pair is L1 and T1. label copies the name into a QString, so
        // the byte arrays need to last only for the call.
        const QByteArray nameL = "L" + QByteArray::number(i + 1);
        const QByteArray nameT = "T" + QByteArray::number(i + 1);
        b.label(nameL.constData(), right ? 6120 : 1485, top, 3105, 270, row.name, 10);
        b.label(nameT.constData(), right ? 9180 : 4590, top, 1170, 270, row.amount, 10, false, HAlign::Right);
    }
    // Runs between the columns: the left amounts end at 4590 + 1170 = 5760 and the right names
    // start at 6120.
    b.line("Line3", 5940, 2790, 5940, 4905);
    b.label("Label68", 1215, 5085, 810, kLine, s("Số tiền:"));
    b.label("Field1", 2025, 5085, 1700, kLine, amountText(data.amount), 11, true);
    b.label("Label69", 3780, 5085, 1395, kLine, s("Viết bằng chữ:"));
    b.label("Label70", 5175, 5085, 5400, kLine, data.amountWords).font.italic = true;
    b.centered("Label153", 90, 5580, 3400, s("Người nộp"), true);
    b.italic("Label154", 90, 5850, 3400, s("(Ký, họ tên)"));
    b.centered("Label157", 6300, 5850, 3400, s("Người thu"), true);
    b.italic("Label158", 6300, 6120, 3400, s("(Ký, họ tên)"));
    b.centered("lNnop", 90, 6795, 3400, data.hoten, true);
    b.centered("lTQ", 6300, 6795, 3400, settings.hptq, true);
    b.label("Label141", 180, 7155, 10395, 225, settings.ghiNho, 9).font.italic = true;
}

} // namespace

report::ReportDefinition receiptReportDefinition(ReceiptDesign design, const ReceiptPrintData &data,
                                                 const ReceiptPrintSettings &settings)
{
    report::ReportDefinition definition;
    definition.documentName = s("In phiếu thu");
    report::applyPaperCode(definition.page, QStringLiteral("90"));
    // In the order left, top, right, bottom. Paper and margins both have to be set before the loop
    // asks for printHeight.
    definition.page.margins = QMarginsF(600, 600, 480, 0);
    // Read once for both copies, and only for the design that shows it; the others never touch the
    // file.
    const QImage logo = design == ReceiptDesign::Form01TT ? readableLogo(settings) : QImage();
    // The copy number is printed on the form, as LIÊN 1 and LIÊN 2.
    for (int copy = 1; copy <= 2; ++copy) {
        Section section;
        // A copy fills its page: the next one starts on a page of its own.
        section.height = definition.page.printHeight() - 1;
        // The height was worked out from the page, so the content must not stretch it.
        section.growToFit = false;
        CopyBuilder builder(section);
        // There is no default: a new design without a case of its own would print two empty pages.
        switch (design) {
        case ReceiptDesign::Form01TT: fill01TT(builder, copy, data, settings, logo); break;
        case ReceiptDesign::FormC30: fillC30(builder, copy, data, settings); break;
        case ReceiptDesign::FormC30Items: fillC30Items(builder, copy, data, settings); break;
        }
        // The section is moved away here, so nothing may be placed through the builder after this.
        definition.detailRows.push_back(std::move(section));
    }
    return definition;
}

// The caller owns the returned report.
std::unique_ptr<report::Report> receiptReport(ReceiptDesign design, const ReceiptPrintData &data,
                                              const ReceiptPrintSettings &settings)
{
    return std::make_unique<report::Report>(receiptReportDefinition(design, data, settings));
}

} // namespace fees
