/*
 * Loads the fee notices of the given students for one month and opens them in a preview window.
 */
#include "fees/ui/feenotices.h"

#include "core/identity.h"
#include "core/utility.h"
#include "fees/feenotices_data.h"
#include "fees/ui/feenoticedesign.h"
#include "reportlib/engine/report.h"
#include "shell/ui/formhost.h"
#include "shell/ui/reportpreview.h"

namespace fees {

core::Status InThongBao(shell::FormHost &host, const QString &codes, int year, int month)
{
    auto notices = loadFeeNotices(host.database(), host.currentUser().staffCode, codes, year, month,
                                  &host.progress());
    // A failed load opens no window. The error goes back to the caller, and printNotices is where
    // its message is shown.
    if (!notices.ok())
        return notices.error();
    auto *preview = new shell::ReportPreviewWindow(host);
    preview->setReport(feeNoticeReport(notices.value()));
    host.ShowChild(preview, QString::fromUtf8("In phiếu thông báo"));
    return {};
}

} // namespace fees
