#pragma once

#include <functional>
#include <memory>

#include <QDate>
#include <QString>

#include "core/result.h"
#include "fees/receiptprint.h"
#include "reportlib/engine/reportdefinition.h"
#include "stock_cash/voucherkinds.h"

class QPrinter;

namespace core {
class Database;
class IniFile;
} // namespace core

namespace report {
class Report;
}

namespace shell {
class FormHost;
}

namespace stock_cash {

// What InitMauIn receives from the voucher dialog.
struct CashPrintInput
{
    qint64 id = 0;
    QString personCode;
    QString personName;     // the name typed for a voucher whose person was picked from no list
    QString representative;
    QString book;
    QString number;
    QString itemText;       // the cash item as the dialog shows it
    double amount = 0;
    QString description;
    CashKind kind = CashKind::Receipt;
    QDate date;
};

// One voucher as the C30-BB design prints it.
struct CashPrintData
{
    CashPrintInput input;
    QString personLine;     // the name, with " (Đại diện: …)" when there is a representative
    QString address;        // a student's class; empty for staff
    QString amountWords;
    QString dateLine;       // the reports' place-and-date line
    fees::ReceiptPrintSettings settings;  // the bottom note is the kind's own; preparedBy the voucher's creator
};

// InitMauIn: reads what the design prints beside the dialog's values.
core::Result<CashPrintData> InitMauIn(core::Database &db, const core::IniFile &ini, const CashPrintInput &input);

// The design dsrThuChi: A4 portrait, two copies "LIÊN 1" and "LIÊN 2", each on its own page.
report::ReportDefinition cashVoucherReportDefinition(const CashPrintData &data);

// Where a direct print goes: the default printer, or null when there is none. Tests replace it.
using CashPrinterSource = std::function<std::unique_ptr<QPrinter>()>;
void setCashPrinterSource(CashPrinterSource source);

// Prints the voucher at once on the default printer (direct) or opens the preview "In hóa đơn".
core::Status printCashVoucher(shell::FormHost &host, const CashPrintData &data, bool direct);

} // namespace stock_cash
