#include "reportlib/clsReport.h"

#include "core/config.h"
#include "core/machine.h"

namespace report {

clsReport::clsReport()
    : d(std::make_unique<State>())
{
}

clsReport::~clsReport() = default;

const clsReport::State &clsReport::state() const
{
    return *d;
}

void clsReport::set_bmAppName(const QString &v) { d->appName = v; }
void clsReport::set_bmAppkey(const QString &v) { d->appKey = v; }
void clsReport::set_magv(const QString &v) { d->staffCode = v; }
void clsReport::set_adminMode(bool v) { d->adminMode = v; }
void clsReport::setDatabase(core::Database *db) { d->db = db; }
void clsReport::set_DonVi(const QString &v) { d->unitName = v; }
void clsReport::set_TruongXD(const QString &v) { d->schoolShortUpper = v.toUpper(); }
void clsReport::set_TruongDaydu(const QString &v) { d->schoolFullUpper = v.toUpper(); }
void clsReport::set_Address(const QString &v) { d->addressUpper = v.toUpper(); }
void clsReport::set_DonViCapTren(const QString &v) { d->parentName = v; }
void clsReport::set_CuoiBC(const QString &v) { d->dateLine = v; }

void clsReport::set_vtyle(double v)
{
    bool ok = false;
    const double version = core::GetWindowsVersion().toDouble(&ok);
    d->scale = ok && version < 10 ? 1 : v;
}

void clsReport::set_DiaChi(const QString &v)
{
    d->address = v;
    if (!d->parentName.isEmpty()) {
        d->addressLine = v;
    } else {
        d->parentName = d->unitName;
        d->unitName = v;
    }
}

void clsReport::set_GetLoGo(const QString &path)
{
    QString inlogo = QStringLiteral("0");
    if (d->db) {
        core::Config config(*d->db, d->staffCode);
        inlogo = config.GetConfig(QStringLiteral("inlogo"), QStringLiteral("0")).valueOr(QStringLiteral("0"));
    }
    d->logoPath = inlogo == QStringLiteral("1") ? path : QString();
}

} // namespace report
