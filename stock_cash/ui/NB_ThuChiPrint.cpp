/*
 * Turns a cash receipt or payment voucher into a printed two-copy form. InitMauIn gathers every
 * text that needs the database or the settings and stops at the first failure it must report.
 * cashVoucherReportDefinition then lays the gathered data out without touching the database,
 * reading only the logo file. printCashVoucher builds the report from that data and sends it to a
 * printer or to a preview window, so InitMauIn has to succeed first. The printer source is the one
 * piece of state kept between calls.
 */
#include "stock_cash/ui/NB_ThuChiPrint.h"

#include <QImageReader>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/amountwords.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/numberformat.h"
#include "core/startup.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"
#include "shell/ui/formhost.h"
#include "shell/ui/mainstart.h"
#include "shell/ui/reportpreview.h"
#include "stock_cash/cashvoucher.h"

namespace stock_cash {

namespace {

using report::HAlign;
using report::ItemKind;
using report::ReportItem;
using report::Section;

// The Vietnamese literals hold accented letters outside Latin-1, so they are decoded as UTF-8;
// item names are plain ASCII and go through fromLatin1 instead.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Height of one text row; the rows in the middle of the form step by it, as in 2115, 2430, 2745.
constexpr double kLine = 315;
// A Windows colour number keeps red in the low byte and blue in the high one: 16711680 is 255 *
// 65536, pure blue, while 192 is red alone.
const QColor kBlue(0, 0, 255);      // Windows colour 16711680
const QColor kDarkRed(192, 0, 0);   // Windows colour 192

// Null when the system has no default printer, which printCashVoucher turns into an error message.
std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// Returned by reference so that setCashPrinterSource can replace it. It starts as defaultPrinter
// and is never left empty, which lets printCashVoucher call it unchecked.
CashPrinterSource &printerSource()
{
    static CashPrinterSource source = defaultPrinter;
    return source;
}

// Adds items to one section. It keeps only a reference, so the section must outlive it and must
// not be moved away while items are still being added.
class Copy
{
public:
    explicit Copy(Section &section) : m_section(section) {}

    // Returns the item as stored in the section, so a caller can still change its font, colour or
    // height after adding it. Callers finish with the reference before adding the next item; do
    // not keep it longer.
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
    ReportItem &centered(const char *name, double left, double top, double width, const QString &text, bool bold)
    {
        return label(name, left, top, width, kLine, text, 11, bold, HAlign::Center);
    }
    ReportItem &italic(const char *name, double left, double top, double width, const QString &text)
    {
        ReportItem &item = label(name, left, top, width, kLine, text, 10, false, HAlign::Center);
        item.font.italic = true;
        return item;
    }
    void shape(ItemKind kind, const char *name, const QRectF &rect, const QImage &image = {})
    {
        ReportItem item;
        item.kind = kind;
        item.name = QString::fromLatin1(name);
        item.rect = rect;
        item.image = image;
        m_section.add(std::move(item));
    }

private:
    Section &m_section;
};

// Draws one copy at fixed coordinates. Any kind other than payment gets the receipt wording.
void fillCopy(Copy &b, int copy, const CashPrintData &data, const QImage &logo)
{
    const CashPrintInput &in = data.input;
    const fees::ReceiptPrintSettings &st = data.settings;
    const bool payment = in.kind == kCashPaymentKind;
    // The letterhead and the title take colours whenever a logo path is set, shown or not.
    const bool coloured = !st.logoPath.isEmpty();
    b.shape(ItemKind::Box, "Shape2", QRectF(45, 135, 10575, 7065));
    // The width is fixed and the height follows the picture's proportions in integer arithmetic: a
    // 400 x 300 logo becomes 1530 x 1147. qMax keeps the divisor from being zero.
    if (!logo.isNull())
        b.shape(ItemKind::Picture, "Image1", QRectF(45, 900, 1530, 1530 * logo.height() / qMax(1, logo.width())), logo);
    // The three tuples must have identical types for the braced list to compile, hence 180.0
    // rather than 180.
    for (const auto &[name, top, text, bold] : {std::tuple {"Label10", 180.0, st.parentName, false},
                                                std::tuple {"Label11", 450.0, st.schoolName, true},
                                                std::tuple {"MST", 720.0, st.hpmst, false}}) {
        ReportItem &head = b.centered(name, 45, top, 6075, text, bold);
        // These rows are only 270 apart, so a wrapped long name would run into the row below.
        head.wordWrap = false;
        if (coloured)
            head.foreColor = kBlue;
    }
    b.shape(ItemKind::Line, "Line1", QRectF(QPointF(1935, 990), QPointF(4140, 990)));
    b.centered("Label144", 6930, 180, 3555, s("Mẫu số: C30-BB"), true);
    b.italic("Label145", 6930, 450, 3555, s("Ban hành theo QĐ số: 19/2006/QĐBTC"));
    b.italic("Label146", 6930, 720, 3555, s("Ngày 30/03/2006 của Bộ trưởng BTC"));
    const QString book = s("Quyển số: ") + in.book;
    // The length includes the ten-character caption: a book name of 12 characters still prints at
    // size 10, one of 13 drops to 9.
    b.label("s1", 8145, 1035, 2475, 270, book, book.size() > 22 ? 9 : 10);
    ReportItem &title = b.label("Label16", 3285, 1170, 5040, 540, payment ? s("PHIẾU CHI") : s("PHIẾU THU"), 18, true,
                                HAlign::Center);
    if (coloured)
        title.foreColor = kDarkRed;
    b.label("s2", 8145, 1305, 2475, 270, s("Số CT: ") + in.number, 10);
    b.label("s3", 8145, 1575, 2475, 270, s("Nợ: ") + st.hpno, 10);
    b.italic("Label61", 3285, 1665, 5040, fees::receiptDateLine(in.date));
    b.label("s4", 8145, 1845, 2475, 270, s("Có:") + st.hpco, 10);
    // The lower half at the design's places, but for two boxes that overlap there: the description (Label143)
    // starts right of its caption and keeps to one line above the reason, and the "received" caption (Label162)
    // ends where its dotted line starts.
    b.label("Label132", 135, 2115, 855, kLine, s("LIÊN %1").arg(copy), 11, true);
    b.label("Label18", 1215, 2115, 1260, kLine, s("Họ và tên:"));
    b.label("Label26", 2475, 2115, 8055, kLine, data.personLine, 11, true);
    b.label("Label21", 1215, 2430, 1260, kLine, s("Địa chỉ:"));
    // The box ends at 4320, exactly where the next caption starts, and a long address stays on its
    // single row.
    b.label("Label29", 2475, 2430, 1845, kLine, data.address).wordWrap = false;
    b.label("Label142", 4320, 2430, 990, kLine, s("Ghi chú:"));
    b.label("Label143", 5310, 2430, 5265, kLine, in.description, 10).wordWrap = false;
    b.label("Label22", 1215, 2745, 1260, kLine, payment ? s("Lý do chi:") : s("Lý do thu:"));
    b.label("Label30", 2475, 2745, 8055, kLine, in.itemText, 11, true).wordWrap = false;
    b.label("Label68", 1215, 3060, 1260, kLine, s("Số tiền:"));
    b.label("Field1", 2520, 3060, 1710, kLine, core::formatNumber(in.amount, QStringLiteral("### ### ###")), 11, true);
    b.label("Label69", 4320, 3060, 1395, kLine, s("Viết bằng chữ:"));
    b.label("Label70", 5715, 3060, 4815, kLine, data.amountWords).font.italic = true;
    b.label("Label147", 1215, 3375, 1935, kLine, s("Chứng từ kèm theo:"));
    b.label("Label148", 3150, 3375, 7380, kLine, QString());
    b.centered("Label72", 90, 3735, 3510, s("Thủ trưởng đơn vị"), true);
    b.italic("Label73", 90, 4050, 3510, s("(Ký, họ tên, đóng dấu)"));
    b.centered("Label74", 3600, 3735, 3510, s("Kế toán trưởng"), true);
    b.italic("Label75", 3600, 4050, 3510, s("(Ký, họ tên)"));
    b.centered("Label76", 7110, 3735, 3510, s("Người lập"), true);
    b.italic("Label77", 7110, 4050, 3510, s("(Ký, họ tên)"));
    b.centered("lTT", 90, 4815, 3510, st.hptt, true);
    b.centered("lKT", 3600, 4815, 3510, st.hpktt, true);
    b.centered("lNlap", 7110, 4815, 3510, st.preparedBy, true);
    b.label("Label162", 1215, 5130, 3690, kLine, s("Đã nhận đủ số tiền (Viết bằng chữ):"));
    b.label("Label163", 4905, 5130, 5625, kLine, QString(70, QLatin1Char('.')));
    // From here the rows are 270 apart, less than the 315 that centered and italic give, so the
    // heights are cut to keep neighbouring boxes from overlapping. setHeight leaves the top in
    // place.
    b.centered("Label153", 90, 5445, 3510, payment ? s("Người nhận tiền") : s("Người nộp tiền"), true).rect.setHeight(270);
    b.italic("Label154", 90, 5715, 3510, s("(Ký, họ tên)")).rect.setHeight(270);
    b.italic("Label164", 5445, 5445, 5130, data.dateLine).rect.setHeight(270);
    b.centered("Label157", 6300, 5715, 3510, s("Thủ qủy"), true).rect.setHeight(270);
    b.italic("Label158", 6300, 5985, 3510, s("(Ký, họ tên)")).rect.setHeight(270);
    // Printed without a name, unlike the cashier's box beside it.
    b.centered("lNnop", 90, 6705, 3510, QString(), true).rect.setHeight(270);
    b.centered("lTQ", 6165, 6705, 3870, st.hptq, true).rect.setHeight(270);
    // Fills the strip between the names, which end at 6975, and the frame's bottom edge at 135 +
    // 7065 = 7200.
    b.label("Label141", 180, 6975, 10395, 225, st.ghiNho, 9).font.italic = true;
}

} // namespace

// Fails when the organisation, creator, print settings, note, person or address cannot be read.
// Only the date line falls back to a default instead.
core::Result<CashPrintData> InitMauIn(core::Database &db, const core::IniFile &ini, const CashPrintInput &input)
{
    auto org = core::loadOrgIdentity(db);
    if (!org.ok())
        return org.error();
    auto creator = db.scalar(QStringLiteral("SELECT NhanVien FROM kvPhieuThuChi WHERE ID = :id"),
                             {{QStringLiteral(":id"), input.id}});
    if (!creator.ok())
        return creator.error();
    // Needs both the organisation and the creator's code, so those two reads come first.
    auto settings = fees::loadReceiptPrintSettings(db, ini, org.value(), creator.value().toString());
    if (!settings.ok())
        return settings.error();
    CashPrintData data;
    data.input = input;
    data.settings = settings.value();
    core::Config config(db, QString());
    auto note = config.GetConfigShared(QStringLiteral("GhiNhoHP_thuchi") + QString::number(kindNumber(input.kind)), QString());
    if (!note.ok())
        return note.error();
    // Replaces whatever the general settings brought, so it must follow their assignment. The key
    // ends in the kind's number, which gives receipts and payments separate notes.
    data.settings.ghiNho = note.value();
    const QString creatorCode = creator.value().toString();
    auto shared = config.GetConfigShared(QStringLiteral("cuoibc0000000"), shell::defaultReportDateLine());
    // The creator's own line wins, then the shared one, then the built-in default. A creator code
    // of 07 reads the key cuoibc07. A failed read here does not stop the print.
    auto line = config.GetConfigShared(QStringLiteral("cuoibc") + creatorCode, shared.valueOr(shell::defaultReportDateLine()));
    data.dateLine = line.valueOr(shell::defaultReportDateLine());

    // A typed name is used only when there is no code; with a code the name is looked up afresh
    // and input.personName is ignored.
    if (input.personCode.isEmpty()) {
        data.personLine = input.personName;
    } else {
        auto person = personName(db, input.personCode);
        if (!person.ok())
            return person.error();
        data.personLine = person.value();
    }
    if (!input.representative.isEmpty())
        data.personLine += s(" (Đại diện: ") + input.representative + QLatin1Char(')');
    // Only a 12-character code has its address looked up; for others the address prints empty. The
    // lookup returns plain text, so its failure has to be fetched separately.
    if (input.personCode.size() == 12) {
        core::Lookups lookups(db);
        core::ClassDetails details;
        data.address = lookups.GetThongTinLopHoc(input.personCode, details);
        if (core::Status looked = lookups.takeFailure(); !looked.ok())
            return looked.error();
    }
    data.amountWords = core::AmountInWords(input.amount, true);
    return data;
}

report::ReportDefinition cashVoucherReportDefinition(const CashPrintData &data)
{
    report::ReportDefinition definition;
    definition.documentName = s("In hóa đơn");
    report::applyPaperCode(definition.page, QStringLiteral("90"));
    definition.page.margins = QMarginsF(600, 600, 480, 0);
    QImage logo;
    // An unreadable file leaves the image null, and fillCopy then omits the picture but still
    // applies the colours.
    if (data.settings.inlogo && !data.settings.logoPath.isEmpty())
        logo = QImageReader(data.settings.logoPath).read();
    for (int copy = 1; copy <= 2; ++copy) {
        Section section;
        // Taken after the paper and margins are set, since it depends on them. At one unit under
        // the printable height and with growth off, each copy fits a page and two cannot share
        // one.
        section.height = definition.page.printHeight() - 1;
        section.growToFit = false;
        Copy builder(section);
        fillCopy(builder, copy, data, logo);
        // The builder still refers to this section, so the move comes after the last item is
        // added.
        definition.detailRows.push_back(std::move(section));
    }
    return definition;
}

// An empty source restores the system's default printer.
void setCashPrinterSource(CashPrinterSource source)
{
    printerSource() = source ? std::move(source) : CashPrinterSource(defaultPrinter);
}

// With direct set, the result is that of the print itself, or an error when there is no printer.
// Otherwise success only means that the preview was opened.
core::Status printCashVoucher(shell::FormHost &host, const CashPrintData &data, bool direct)
{
    auto voucher = std::make_unique<report::Report>(cashVoucherReportDefinition(data));
    if (direct) {
        std::unique_ptr<QPrinter> printer = printerSource()();
        if (!printer)
            return core::Error {-1, s("Không tìm thấy máy in mặc định. Phiếu chưa được in.")};
        // The printer takes the report's own page layout, and must have it before printing begins.
        printer->setPageLayout(report::pageLayoutOf(voucher->pages().page));
        printer->setDocName(voucher->definition().documentName);
        return voucher->print(*printer);
    }
    auto *preview = new shell::ReportPreviewWindow(host);
    // The report now belongs to the preview; voucher is empty after this line.
    preview->setReport(std::move(voucher));
    host.ShowChild(preview, s("In hóa đơn"));
    return {};
}

} // namespace stock_cash
