#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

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
};

// A line of a listed receipt.
struct ListedLine
{
    int dot = 0;
    int nam = 0;
    QString ten;            // the item's name
    double sotien = 0;      // collected
    double miengiam = 0;    // discount
    QString ghichu;
};

// A receipt of the list with its student and lines.
struct ListedReceipt
{
    qint64 id = 0;
    QString mahs;
    QString creator;        // the creating account
    QString masv;
    QString hoten;
    QString lop;            // the class name
    QString ngaySinh;       // dd/MM/yyyy
    QString noiSinh;        // the birthplace's name (placeName)
    QString soct;
    QDate ngayct;
    int dot = 0;
    int nam = 0;
    QString hinhthuc;       // the payment kind's name
    QString ghichu;
    double collected = 0;   // the receipt's money (its sotien: old debt included)
    QList<ListedLine> lines;
};

// The discounts of a receipt's lines.
double discountsOf(const ListedReceipt &receipt);

// TongCong's sums over the receipts: gross (collected + discounts), discounts, collected.
struct ReceiptListTotals
{
    int receipts = 0;
    double gross = 0;
    double discounts = 0;
    double collected = 0;
};
ReceiptListTotals listTotals(const QList<ListedReceipt> &receipts);

// LoadCT: the receipts the filter selects with their lines (only the fee item's when one is chosen), in the
// filter's order. Runs the same two statements whatever the number of receipts; statements, when given,
// receives their count.
core::Result<QList<ListedReceipt>> LoadCT(core::Database &db, const ReceiptListFilter &filter,
                                         int *statements = nullptr);

// The place's name as GetTenDiaPhuong writes it, from the joined names of the place (own), its district and
// its province.
QString placeName(const QString &code, const QString &own, const QString &district, const QString &province);

} // namespace fees
