#include "core/migrations/migrations.h"

namespace core::migrations {

namespace {

// One item of the built-in diploma template: slot, left, top, width, height (mm), size, bold, capitals.
struct DiplomaItem
{
    int slot;
    double left;
    double top;
    double width;
    double height;
    int size;
    int bold;
    int capitals;
};

constexpr DiplomaItem kDiplomaItems[] = {
    {2, 160, 20, 120, 8, 13, 1, 1},    // school
    {34, 160, 150, 120, 8, 13, 1, 0},  // "HIỆU TRƯỞNG"
    {4, 190, 62, 90, 8, 13, 1, 0},     // major
    {5, 190, 114, 90, 8, 13, 1, 0},    // grade
    {6, 190, 122, 90, 8, 13, 0, 0},    // graduation year
    {7, 190, 70, 90, 8, 15, 1, 0},     // name
    {8, 190, 78, 45, 8, 13, 0, 0},     // birth date
    {9, 190, 86, 90, 8, 13, 0, 0},     // birthplace
    {17, 250, 78, 30, 8, 13, 0, 0},    // sex
    {18, 190, 94, 40, 8, 13, 0, 0},    // ethnic group
    {21, 240, 94, 40, 8, 13, 0, 0},    // nationality
    {12, 25, 180, 60, 6, 11, 0, 0},    // serial number
    {13, 25, 188, 60, 6, 11, 0, 0},    // register number
    {37, 160, 140, 120, 7, 12, 0, 0},  // issue date and place
    {15, 160, 185, 120, 8, 13, 1, 0},  // signer
};

} // namespace

// The fee items whose payments are health insurance (their receipt lines carry a hospital), the diploma
// register and the built-in diploma template (udemauIn loai 3).
QStringList m023CardsDiplomas()
{
    QStringList out {
        QStringLiteral("CREATE VIEW v_tieuthuc AS "
                       "SELECT DISTINCT khoan AS ma FROM udeChitietHP "
                       "WHERE khoan IS NOT NULL AND BenhVien LIKE 'BV_%'"),
        QStringLiteral("CREATE TABLE udeVanBang ("
                       " ID %ID%,"
                       " MaHS VARCHAR(12) NOT NULL,"
                       " xepLoai %TEXT%,"
                       " XeploaiE %TEXT%,"
                       " NamTN VARCHAR(20),"
                       " SoQD VARCHAR(50),"
                       " CVNguoiKy %TEXT%,"
                       " ngaycap %DATE%,"
                       " NgayVaoSo %DATE%,"
                       " SoHieu VARCHAR(50),"
                       " SovaoSo VARCHAR(50),"
                       " NguoiKy1 %TEXT%,"
                       " NguoiKy2 %TEXT%,"
                       " danhHieu VARCHAR(20),"
                       " lancap %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeVanBang_mahs ON udeVanBang (MaHS)"),
        QStringLiteral("INSERT INTO udemauIn (tenthe, loai, rong, dai, anhnen) "
                       "VALUES ('Bằng tốt nghiệp', 3, 297, 210, '')"),
    };
    for (const DiplomaItem &item : kDiplomaItems) {
        out << QStringLiteral("INSERT INTO Udechitietin (mathe, indexs, trai, tren, rong, cao, fname, fsize, fbold, "
                              "fitalic, KoIn, canhle, InHoa) "
                              "SELECT MAX(id), %1, %2, %3, %4, %5, 'Times New Roman', %6, %7, 0, 0, 0, %8 "
                              "FROM udemauIn WHERE loai = 3 AND tenthe = 'Bằng tốt nghiệp'")
                   .arg(item.slot)
                   .arg(item.left)
                   .arg(item.top)
                   .arg(item.width)
                   .arg(item.height)
                   .arg(item.size)
                   .arg(item.bold)
                   .arg(item.capitals);
    }
    return out;
}

} // namespace core::migrations
