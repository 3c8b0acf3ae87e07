/*
 * Copies the log-in's values into a report object, one setter call each; the sequence of calls
 * matters, since a later setter may read what an earlier one stored.
 */
#include "reportlib/loginhandover.h"

#include "core/login.h"
#include "reportlib/clsReport.h"

namespace report {

void handOverLogin(clsReport &report, const core::ReportHandOver &v)
{
    report.setDatabase(v.db);
    report.set_DonViCapTren(v.parentName);
    report.set_DonVi(v.orgName);
    report.set_DiaChi(v.address);
    report.set_TruongDaydu(v.schoolName);
    report.set_vtyle(v.scale);
    report.set_TruongXD(v.schoolNameMarked);
    report.set_bmAppkey(v.appKey);
    report.set_magv(v.staffCode);
    report.set_GetLoGo(v.logoPath);
    report.set_adminMode(v.adminMode);
}

} // namespace report
