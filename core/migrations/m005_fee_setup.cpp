#include "core/migrations/migrations.h"

namespace core::migrations {

// School days recorded by the fee office: at most one figure per month; 0 or no row means none recorded.
// Indexes of the monthly sheets' reads.
QStringList m005FeeSetup()
{
    return {
        QStringLiteral("CREATE TABLE udeSoNgay ("
                       " ID %ID%,"
                       " nam %INT% NOT NULL,"
                       " thang %INT% NOT NULL,"
                       " songay %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeSoNgay_key ON udeSoNgay (nam, thang)"),
        // The fee and service sheets read a month of one class (charges once per class) or of one node.
        QStringLiteral("CREATE INDEX udeHocPhiThang_lop ON udeHocPhiThang (substr(MaHS, 1, 10), Nam, Thang)"),
        QStringLiteral("CREATE INDEX udeHocPhiThang_thang ON udeHocPhiThang (Nam, Thang, Loai)"),
        QStringLiteral("CREATE INDEX kivThueXeThang_lop ON kivThueXeThang (Nam, Thang, substr(MaHS, 1, 10))"),
    };
}

} // namespace core::migrations
