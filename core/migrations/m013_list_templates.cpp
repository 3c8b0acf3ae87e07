/*
 * Builds an ordered list of SQL statements for two template tables, with column types left as
 * %...% placeholders to be replaced before an engine can run them.
 */
#include "core/migrations/migrations.h"

namespace core::migrations {

// Print templates of list grids (udeMauLuoi) and the key/value store of class-list print templates
// (udeMauInDanhSach).
QStringList m013ListTemplates()
{
    // Each table comes before its index, which needs it. One IDmau holds a thongtin once: after
    // (5, 'x'), another (5, 'x') fails but (6, 'x') fits. The udeMauLuoi index isn't unique, so
    // one NhanVien can keep several templates per ChucNang.
    return {
        QStringLiteral("CREATE TABLE udeMauLuoi ("
                       " ID %ID%,"
                       " ma VARCHAR(255) NOT NULL,"
                       " ChucNang VARCHAR(255) NOT NULL,"
                       " Tenmau %TEXT%,"
                       " NhanVien VARCHAR(50) NOT NULL,"
                       " DungChung %BOOL% NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX udeMauLuoi_chucnang ON udeMauLuoi (ChucNang, NhanVien)"),
        QStringLiteral("CREATE TABLE udeMauInDanhSach ("
                       " ID %ID%,"
                       " IDmau %INT% NOT NULL,"
                       " thongtin VARCHAR(100) NOT NULL,"
                       " GiaTri %TEXT%,"
                       " Ghichu %TEXT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeMauInDanhSach_key ON udeMauInDanhSach (IDmau, thongtin)"),
    };
}

} // namespace core::migrations
