/*
 * Builds a receipt's report from the database and sends it either to a printer or to a preview
 * window. Both ways share the same build, and an error from any step is handed back before
 * anything is printed or opened. The printer comes from a replaceable source held for the whole
 * program, which starts out as the system's default printer.
 */
#include "fees/ui/receiptprinting.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "core/identity.h"
#include "core/startup.h"
#include "fees/ui/receiptdesigns.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/reportrenderer.h"
#include "shell/ui/formhost.h"
#include "shell/ui/reportpreview.h"

namespace fees {

namespace {

std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// The static local is made on first use, and the setter and both readers go through this one
// reference.
ReceiptPrinterSource &printerSource()
{
    static ReceiptPrinterSource source = defaultPrinter;
    return source;
}

} // namespace

void setReceiptPrinterSource(ReceiptPrinterSource source)
{
    // An empty function restores the default printer, so the stored source can be called without a
    // check.
    printerSource() = source ? std::move(source) : ReceiptPrinterSource(defaultPrinter);
}

std::unique_ptr<QPrinter> receiptPrinter()
{
    return printerSource()();
}

// The order is fixed by what each step needs: the settings take the organisation's identity, and
// the receipt's data takes the settings. The first failure ends the build with its error.
core::Result<std::unique_ptr<report::Report>> buildReceiptReport(core::Database &db, const core::IniFile &ini,
                                                                 const QString &staffCode, ReceiptDesign design,
                                                                 qint64 id, const QString &khoan)
{
    auto org = core::loadOrgIdentity(db);
    if (!org.ok())
        return org.error();
    auto settings = loadReceiptPrintSettings(db, ini, org.value(), staffCode);
    if (!settings.ok())
        return settings.error();
    auto data = loadReceiptPrint(db, design, id, khoan, settings.value());
    if (!data.ok())
        return data.error();
    return receiptReport(design, data.value(), settings.value());
}

core::Status printReceipt(shell::FormHost &host, const core::IniFile &ini, ReceiptDesign design, qint64 id,
                          const QString &khoan, bool direct)
{
    auto built = buildReceiptReport(host.database(), ini, host.currentUser().staffCode, design, id, khoan);
    if (!built.ok())
        return built.error();
    std::unique_ptr<report::Report> receipt = std::move(built.value());
    if (direct) {
        std::unique_ptr<QPrinter> printer = printerSource()();
        if (!printer)
            return core::Error {-1, QString::fromUtf8("Không tìm thấy máy in mặc định. Phiếu thu chưa được in.")};
        // The page layout and document name are set before print is called, so the job starts on
        // the report's own paper size and margins.
        printer->setPageLayout(report::pageLayoutOf(receipt->pages().page));
        printer->setDocName(receipt->definition().documentName);
        return receipt->print(*printer);
    }
    auto *preview = new shell::ReportPreviewWindow(host);
    // The report moves into the preview here, so receipt is empty from this line on. Success on
    // this path means that the preview was opened, not that anything was printed.
    preview->setReport(std::move(receipt));
    host.ShowChild(preview, QString::fromUtf8("In phiếu thu"));
    return {};
}

} // namespace fees
