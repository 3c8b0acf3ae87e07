#pragma once

#include <QDate>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

namespace grid {
class SheetModel;
}

namespace fees {

// Columns of the receipt entry's list Grid.
namespace listcol {
constexpr int TT = 1;        // running number; key: mahs
constexpr int MaSV = 2;      // student number; key: the creating account
constexpr int HoTen = 3;
constexpr int Lop = 4;
constexpr int NgaySinh = 5;
constexpr int NoiSinh = 6;
constexpr int SoCT = 7;
constexpr int NgayCT = 8;
constexpr int Thang = 9;
constexpr int HinhThuc = 10;
constexpr int Khoan = 11;
constexpr int SoTien = 12;   // gross: collected + discounts
constexpr int MienGiam = 13;
constexpr int ConLai = 14;   // collected
constexpr int NhanVien = 15;
constexpr int GhiChu = 16;
constexpr int Count = 16;
} // namespace listcol

// SetupGrid: the sixteen columns, read-only (a list of saved receipts), row check boxes, layout key
// "udethuHocPhi", copying by bit 8, and the total row "Tổng cộng". studentCaption heads column 2.
void SetupReceiptList(grid::SheetModel &grid, int rights, const QString &studentCaption);
// The same columns; without discounts columns 13 and 14 are hidden and uncaptioned.
void setupReceiptColumns(grid::SheetModel &grid, int rights, const QString &studentCaption, bool discounts);

// The receipts with their student, class, payment form and birthplace, up to " WHERE ": the caller adds the
// condition on udeHocPhi h and the order.
QString receiptHeaderSelect();

// Which receipts LoadCT lists.
struct ReceiptListFilter
{
    QString mahs;          // a student's receipts (no date, cashier or payment-kind test); empty: the day's
    QDate day;
    QString cashier;       // empty: everyone
    QString hinhthuc;      // empty: every payment kind
    QString khoan;         // a fee item: only its lines are shown, on the receipt row
    int limit = 0;         // above 0: the newest receipts by id; else all by book and number
    bool showStudentNumber = false;   // column 2 shows masv, else the code
};

// LoadCT: one row per receipt (level 0, row key the id, column 1 keyed by mahs, column 2 by the creator)
// whose amounts are the receipt's money (gross, discounts, collected: each receipt's sotien once, old debt
// included); a receipt of several lines gets one row per line (level 16) when no fee item is chosen,
// otherwise its line's item and month stand on its row. Ends with the total row and TongCong. Runs the same
// two statements whatever the number of receipts; statements, when given, receives their count.
core::Status LoadCT(core::Database &db, grid::SheetModel &grid, const ReceiptListFilter &filter,
                    int *statements = nullptr);

// The place's name as GetTenDiaPhuong writes it, from the joined names of the place (own), its district and
// its province.
QString placeName(const QString &code, const QString &own, const QString &district, const QString &province);

// TongCong: the sums of columns 12 to 14 over the receipt rows (level 0) into the last row.
void TongCong(grid::SheetModel &grid);

} // namespace fees
