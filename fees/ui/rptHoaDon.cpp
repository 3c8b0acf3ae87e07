/*
 * Builds a one-page invoice report for a receipt and then previews or prints it. InPhieuThu asks
 * buildHoaDonReport for the report, which reads the receipt through vIDPhieu and passes its fields
 * to hoaDonReportDefinition to become labels and a barcode. A failed read is returned before any
 * printer or window is touched.
 */
#include "fees/ui/rptHoaDon.h"

#include <QPrinter>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "fees/ui/receiptprinting.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"
#include "shell/ui/formhost.h"
#include "shell/ui/reportpreview.h"

namespace fees {

namespace {

report::HAlign alignOf(int code)
{
    if (code == kAlignCentre)
        return report::HAlign::Center;
    if (code == kAlignLeft)
        return report::HAlign::Left;
    return report::HAlign::Right;
}

} // namespace

report::ReportDefinition hoaDonReportDefinition(const HoaDonPrint &print, const core::Config *config)
{
    report::ReportDefinition def;
    def.documentName = QString::fromUtf8("Phiếu thu");
    def.page.paperCode.clear();
    def.page.paperSize = print.page;
    def.page.landscape = false;
    def.page.margins = QMarginsF(0, 0, 0, 0);

    // The whole invoice sits in the page header, made exactly as tall as the page and kept from
    // growing, so the field boxes act as positions on the paper.
    report::Section &page = def.pageHeader;
    page.height = print.page.height();
    page.growToFit = false;
    for (int i = 0; i < kInvoiceFieldCount; ++i) {
        const HoaDonField &field = print.fields[size_t(i)];
        if (field.layout.notPrinted)
            continue;
        report::ReportItem label;
        label.kind = report::ItemKind::Label;
        // The number is the field's index, not a running count: field 7 is lbl07 even when field 6
        // was skipped as not printed.
        label.name = QStringLiteral("lbl%1").arg(i, 2, 10, QLatin1Char('0'));
        label.rect = field.layout.box;
        label.font.family = field.layout.fontName;
        label.font.size = field.layout.fontSize;
        label.font.bold = field.layout.bold;
        label.font.italic = field.layout.italic;
        label.align = alignOf(field.layout.align);
        label.valign = report::VAlign::Top;
        // Field 16 holds the barcode; its label stays empty.
        label.text = i == kInvoiceBarcodeField ? QString() : hoaDonPrintedText(field, config);
        page.add(std::move(label));
    }
    const HoaDonField &code = print.fields[size_t(kInvoiceBarcodeField)];
    report::ReportItem barcode;
    barcode.kind = report::ItemKind::Barcode;
    barcode.name = QStringLiteral("Barcode1");
    barcode.rect = code.layout.box;
    barcode.text = print.barcode;
    // Unlike the labels, the barcode is added in either case and only hidden, so Barcode1 can be
    // found in every definition.
    barcode.visible = !code.layout.notPrinted;
    page.add(std::move(barcode));
    return def;
}

core::Result<std::unique_ptr<report::Report>> buildHoaDonReport(core::Database &db, const core::IniFile &ini,
                                                                const QString &staffCode, qint64 id,
                                                                const QString &khoan)
{
    auto print = vIDPhieu(db, hoaDonOptions(ini, staffCode), id, khoan);
    if (!print.ok())
        return print.error();
    // The Config lives only for this call. That is enough, because the label texts are worked out
    // while the definition is being built.
    const core::Config config(db, staffCode);
    return std::make_unique<report::Report>(hoaDonReportDefinition(print.value(), &config));
}

core::Status InPhieuThu(shell::FormHost &host, const core::IniFile &ini, qint64 id, bool preview,
                        const QString &khoan)
{
    auto built = buildHoaDonReport(host.database(), ini, host.currentUser().staffCode, id, khoan);
    if (!built.ok())
        return built.error();
    std::unique_ptr<report::Report> receipt = std::move(built.value());
    if (!preview) {
        std::unique_ptr<QPrinter> printer = receiptPrinter();
        if (!printer)
            return core::Error {-1, QString::fromUtf8("Không tìm thấy máy in mặc định. Phiếu thu chưa được in.")};
        // The paper comes from the report's own page, not from the printer's settings, and has to
        // be set before printing starts.
        printer->setPageLayout(report::pageLayoutOf(receipt->pages().page));
        printer->setDocName(receipt->definition().documentName);
        printer->setCopyCount(1);
        return receipt->print(*printer);
    }
    auto *window = new shell::ReportPreviewWindow(host);
    // The preview takes the report over; receipt is empty from here on.
    window->setReport(std::move(receipt));
    host.ShowChild(window, QString::fromUtf8("Phiếu thu"));
    return {};
}

} // namespace fees
