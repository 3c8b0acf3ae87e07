#include "core/migrations/migrations.h"

namespace core::migrations {

// Payroll: pay formula templates, the monthly pay amounts and the income-tax brackets.
QStringList m028Payroll()
{
    return {
        // One row per template (MaBL, kind "LM") and item (MaCot, kind "LL" or a cash item "CH"); stt orders
        // the pay sheet's columns; mau is a colour value, -1 for none.
        QStringLiteral("CREATE TABLE kvCachTinhLuong ("
                       " ID %ID%,"
                       " MaBL VARCHAR(20) NOT NULL,"
                       " MaCot VARCHAR(20) NOT NULL,"
                       " stt %INT%,"
                       " congthuc %TEXT%,"
                       " Nhom VARCHAR(20),"
                       " mau %INT%,"
                       " dam %BOOL%,"
                       " Nghien %BOOL%,"
                       " noChuyen %BOOL%,"
                       " Ghichu %TEXT%)"),
        QStringLiteral("CREATE UNIQUE INDEX kvCachTinhLuong_key ON kvCachTinhLuong (MaBL, MaCot)"),

        // One row per staff member, month and item (loai), plus a note row (loai "GhiChu", SoTien NULL).
        QStringLiteral("CREATE TABLE kvLuongThang ("
                       " ID %ID%,"
                       " mahs VARCHAR(12) NOT NULL,"
                       " nam %INT% NOT NULL,"
                       " thang %INT% NOT NULL,"
                       " loai VARCHAR(20) NOT NULL,"
                       " maBL VARCHAR(20),"
                       " SoTien %MONEY%,"
                       " Ghichu %TEXT%)"),
        QStringLiteral("CREATE UNIQUE INDEX kvLuongThang_key ON kvLuongThang (mahs, nam, thang, loai)"),
        QStringLiteral("CREATE INDEX kvLuongThang_month ON kvLuongThang (nam, thang)"),
        QStringLiteral("CREATE INDEX kvLuongThang_template ON kvLuongThang (maBL)"),

        // Income-tax brackets in the order of stt: thunhap is the bracket's width, thuesuat its rate in percent.
        QStringLiteral("CREATE TABLE kvTNCN ("
                       " ID %ID%,"
                       " stt %INT% NOT NULL,"
                       " thunhap %MONEY% NOT NULL,"
                       " thuesuat %MONEY% NOT NULL)"),
    };
}

} // namespace core::migrations
