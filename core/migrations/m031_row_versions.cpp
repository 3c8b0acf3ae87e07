#include "core/migrations/migrations.h"

namespace core::migrations {

namespace {

// The tables that several workstations load, edit and save back. Each row counts its writes (rowver), and names
// who wrote it last and when (nguoisua, ngaysua; the registers have them already), so that a save of rows that
// changed since they were read is refused and says who changed them.
const char *const kShared[] = {"udeMucHP",       "udeHocPhiThang", "kivThueXeThang", "kivDongPhucThang",
                               "udemiengiam",    "kvLuongThang",   "kvCachTinhLuong", "udeTieuthuc",
                               "udemauIn",       "Udechitietin",   "kvPhieuThuChi",  "kvPhieuNhapXuat",
                               "kvCT_NhapXuat"};
const char *const kRegisters[] = {"udeHosoSV", "udeHosoGV"};

} // namespace

QStringList m031RowVersions()
{
    QStringList out;
    for (const char *table : kShared) {
        const QString t = QString::fromLatin1(table);
        out << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD COLUMN rowver %INT% NOT NULL DEFAULT 0")
            << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD COLUMN nguoisua VARCHAR(7)")
            << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD COLUMN ngaysua %DATETIME%");
    }
    for (const char *table : kRegisters)
        out << QStringLiteral("ALTER TABLE ") + QString::fromLatin1(table)
                + QStringLiteral(" ADD COLUMN rowver %INT% NOT NULL DEFAULT 0");
    return out;
}

} // namespace core::migrations
