#pragma once

#include <memory>

#include <QList>

#include "fees/feenotices_data.h"
#include "reportlib/engine/reportdefinition.h"

namespace report {
class Report;
}

namespace fees {

// Twips of one band: two notices side by side; an A4 page holds two bands.
constexpr double kNoticeBandHeight = 8025;

// The fee notice report (rptThongBao): A4 portrait, margins 400 left, 180 right, 300 top, 0 bottom twips; one
// detail band per two notices, the left one from the first code of the pair and the right one from the second.
// A band without a second notice leaves its right half blank. Items are named as on the paper form: left half
// Label10…Label12, Barcode1, tt, HOTEN1, LOP1, lThang, K1…K20, N…, H…, G… (days), F2…F5, lblCuoi, lCuoi,
// TK1…TK3; right half Label40…Label42, Barcode2, tt1, HOTEN2, LOP2, lThang2, X…, Y…, Z…, C…, S2…S5, lblcuoi1,
// lCuoi2, TK12…TK32; Line3 parts the halves and Line2 closes the first band of a page.
report::ReportDefinition feeNoticeReportDefinition(const QList<FeeNotice> &notices);

std::unique_ptr<report::Report> feeNoticeReport(const QList<FeeNotice> &notices);

} // namespace fees
