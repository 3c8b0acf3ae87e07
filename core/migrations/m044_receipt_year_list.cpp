#include "core/migrations/migrations.h"

namespace core::migrations {

// The receipt statistics of a year count the year's paid receipts by book, then read them by book and number with
// their own columns. Through the index of books the count walked the books of every year and each receipt was a
// visit to the table's wide rows. On SQLite an index of the paid receipts by year, book and number holding the
// columns the list shows gives both reads from one slice of the index, in the list's order. PostgreSQL counts from
// an index of year and book alone (a note has no bound on its length, which an index entry of PostgreSQL has) and
// reads the receipts through the index of books as before. Only reads of paid receipts can use either.
QStringList m044ReceiptYearList()
{
    return {
        QStringLiteral("@sqlite CREATE INDEX udeHocPhi_namquyen ON udeHocPhi (nam, Thu, Quyen, So, ID, mahs, soct,"
                       " ngayCT, dot, SoTien, NhanVien, GhiChu, hinhthuc) WHERE Thu = 1"),
        QStringLiteral("@pg CREATE INDEX udeHocPhi_namquyen ON udeHocPhi (nam, Quyen COLLATE \"C\") WHERE Thu = 1"),
    };
}

} // namespace core::migrations
