#include "fees/ui/feenotices.h"

#include "core/messages.h"
#include "shell/ui/formhost.h"

namespace fees {

core::Status InThongBao(shell::FormHost &host, const QString &codes, int year, int month)
{
    Q_UNUSED(host)
    Q_UNUSED(codes)
    Q_UNUSED(year)
    Q_UNUSED(month)
    core::ShowChuaSanSang();
    return {};
}

} // namespace fees
