#pragma once

#include <QString>

#include "core/result.h"

namespace shell {
class FormHost;
}

namespace fees {

// InThongBao: previews the fee notices of the students whose codes are joined by commas, for the month of the
// year, in the preview "In phiếu thông báo".
core::Status InThongBao(shell::FormHost &host, const QString &codes, int year, int month);

} // namespace fees
