#include "core/migrations/migrations.h"

namespace core::migrations {

// Tables the record windows and the look-ups read: rooms, courses and course sections, and the print layouts
// of documents (a page in millimetres and its positioned fields, 1 mm = 56.7 twips).
QStringList m006RoomsLayouts()
{
    return {
        QStringLiteral("CREATE TABLE udePhongHoc ("
                       " id %ID%,"
                       " maPhong VARCHAR(20),"
                       " sochohoc %INT%)"),

        QStringLiteral("CREATE TABLE udeHocPhan ("
                       " ID %ID%,"
                       " mahp VARCHAR(7) NOT NULL,"
                       " tenHP %TEXT%,"
                       " Viettat %TEXT%,"
                       " heso %MONEY%,"
                       " sogio %INT%,"
                       " lythuyet %INT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeHocPhan_mahp ON udeHocPhan (mahp)"),

        QStringLiteral("CREATE TABLE udeLopHocPhan ("
                       " ID %ID%,"
                       " malopHP VARCHAR(13) NOT NULL,"
                       " TenLop %TEXT%)"),
        QStringLiteral("CREATE UNIQUE INDEX udeLopHocPhan_malopHP ON udeLopHocPhan (malopHP)"),

        // loai: 2 receipt and invoice layouts, 9 class notices, 10 home-made lists, NULL without a kind.
        QStringLiteral("CREATE TABLE udemauIn ("
                       " id %ID%,"
                       " tenthe VARCHAR(50),"
                       " loai %INT%,"
                       " rong %MONEY%,"
                       " dai %MONEY%,"
                       " anhnen %TEXT%)"),
        // One row per layout and field number; canhle 3 left, 0 centred, 6 right.
        QStringLiteral("CREATE TABLE Udechitietin ("
                       " ID %ID%,"
                       " mathe %INT% NOT NULL,"
                       " indexs %INT% NOT NULL,"
                       " trai %MONEY%,"
                       " tren %MONEY%,"
                       " rong %MONEY%,"
                       " cao %MONEY%,"
                       " fname %TEXT%,"
                       " fsize %MONEY%,"
                       " fbold %BOOL%,"
                       " fitalic %BOOL%,"
                       " KoIn %BOOL%,"
                       " canhle %INT%,"
                       " InHoa %BOOL%)"),
        QStringLiteral("CREATE UNIQUE INDEX Udechitietin_field ON Udechitietin (mathe, indexs)"),
    };
}

} // namespace core::migrations
