#pragma once

#include <memory>

#include <QString>

#include "core/result.h"
#include "fees/hoadonprint.h"
#include "reportlib/engine/reportdefinition.h"

namespace core {
class Config;
class Database;
class IniFile;
} // namespace core

namespace report {
class Report;
}

namespace shell {
class FormHost;
}

namespace fees {

// rptHoaDon (TaoMauHoaDon): one page of the layout's size with margins 0; a label lbl00…lbl18 for every field
// that is printed, at its box with its font and alignment (code 0 centred, 3 left, any other right), its value
// in the font's encoding; Barcode1 (Code 128 of the student) at field 16's box unless that field is not printed.
report::ReportDefinition hoaDonReportDefinition(const HoaDonPrint &print, const core::Config *config = nullptr);

// The report of receipt id (item khoan; "" or "All" for the whole receipt) on the layout of "Option"/"MauIn".
core::Result<std::unique_ptr<report::Report>> buildHoaDonReport(core::Database &db, const core::IniFile &ini,
                                                                const QString &staffCode, qint64 id,
                                                                const QString &khoan);

// InPhieuThu: the preview child "Phiếu thu", or one copy straight to the default printer with no dialog.
// A database error or a missing printer comes back as an Error to show; nothing is printed then.
core::Status InPhieuThu(shell::FormHost &host, const core::IniFile &ini, qint64 id, bool preview,
                        const QString &khoan);

} // namespace fees
