#pragma once

#include "tamivorpt_export.h"

namespace core {
struct ReportHandOver;
}

namespace report {

class clsReport;

// Hands the library what the log-in gives it, in the order the library needs: the open connection (never a
// password), the parent body and the organisation before the address, the school names, the scale, the
// product code, the staff code, the logo path (after the connection: keeping it reads udeConfig inlogo) and
// last the administrator flag.
TAMIVORPT_EXPORT void handOverLogin(clsReport &report, const core::ReportHandOver &values);

} // namespace report
