#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "core/result.h"
#include "fees/receiptprint.h"

class QPrinter;

namespace core {
class IniFile;
}

namespace report {
class Report;
}

namespace shell {
class FormHost;
}

namespace fees {

// The receipt report of design for receipt id (item khoan or the whole receipt), read afresh.
core::Result<std::unique_ptr<report::Report>> buildReceiptReport(core::Database &db, const core::IniFile &ini,
                                                                 const QString &staffCode, ReceiptDesign design,
                                                                 qint64 id, const QString &khoan);

// Where a direct print goes: the system's default printer, or null when there is none. Tests replace it.
using ReceiptPrinterSource = std::function<std::unique_ptr<QPrinter>()>;
void setReceiptPrinterSource(ReceiptPrinterSource source);
// The printer a direct print goes to now (null when there is none).
std::unique_ptr<QPrinter> receiptPrinter();

// The print entry of the receipt window and of later reprints: builds the receipt and either prints it at once
// on the default printer (direct) or opens the preview "In phiếu thu". A failure comes back as an Error with
// the message to show; nothing is printed then.
core::Status printReceipt(shell::FormHost &host, const core::IniFile &ini, ReceiptDesign design, qint64 id,
                          const QString &khoan, bool direct);

} // namespace fees
