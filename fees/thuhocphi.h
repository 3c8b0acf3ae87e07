#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/receiptsave.h"

namespace grid {
class SheetModel;
}

namespace fees {

// The receipt entry's item grid GridK: one row per charge of the month, keyed by the fee item code.
namespace itemcol {
constexpr int Tick = 1;       // "1" ticked; the cell's data follows the tick
constexpr int Name = 2;       // item name; the cell's data holds the charge's month
constexpr int Amount = 3;     // the charge; the cell's data holds the charge's year
constexpr int Hospital = 4;   // hospital name, its code as the cell's key; "Đã thu: <date>" on paid rows
} // namespace itemcol

constexpr int kPaidRowColour = 12632265;
// Rows of the listed-months loader, left out of the items total.
constexpr int kListedMonthColour = 14724056;

// InitForm's item grid: the four columns, layout key "Khoanthukhac", header height 20, editable.
void setupItemGrid(grid::SheetModel &gridK);

// The student as the entry panel shows him; found false for a code without a record.
struct StudentInfo
{
    bool found = false;
    QString hoten;
    QString masv;
    QString ngaySinh;    // dd/MM/yyyy
    QString noiSinh;     // the place's name
    QString lop;         // the class name
    bool luu = false;
    QString lydoluu;
};
core::Result<StudentInfo> GetStudentInfo(core::Database &db, const QString &mahs);

// TimSinhVien's look-up of a typed text: by student number (byNumber) or by code, as typed or else without
// regard to case, limited to the codes under scopeUnit when it is not empty. "" when nothing is found.
core::Result<QString> findStudentCode(core::Database &db, const QString &typed, bool byNumber,
                                      const QString &scopeUnit);

// One item of the student box (LoadSinhVien).
struct StudentChoice
{
    QString mahs;
    QString hoten;
    QString masv;
    QString ngaySinh;
    QString lop;
};
// The named students (12-character codes) under the node, by their sort name. condition is the record-status
// part put before the node test (empty, or ending in " and "), with its bound values.
core::Result<QList<StudentChoice>> LoadSinhVien(core::Database &db, const QString &node,
                                                const QString &condition = {}, const core::Params &params = {});

// LoadKhoanThang: fills GridK with the student's non-zero charges of the month in catalogue order; an item
// with a receipt line for the same item, student, month and year is paid: unticked, grey, "Đã thu: <date>".
// Unpaid rows start ticked when tickAll is set. Returns the number of rows.
core::Result<int> LoadKhoanThang(core::Database &db, grid::SheetModel &gridK, const QString &mahs, int thang,
                                 int nam, bool tickAll);

// TinhThuKhac: the sum of the ticked rows' amounts, rows of the listed-months colour left out.
double TinhThuKhac(const grid::SheetModel &gridK);

// Sets a row's tick with its cell data in step.
void setItemTick(grid::SheetModel &gridK, int row, bool ticked);
// Brings the tick cell's data in step with its text (after the user's edit of the tick).
void syncItemTick(grid::SheetModel &gridK, int row);
// Whether the row is an item already paid (LoadKhoanThang's paid marks).
bool isPaidItem(const grid::SheetModel &gridK, int row);
// bmButton2: the rows not yet paid take the opposite of the first such row's tick; unticking takes the paid
// rows' ticks off too, ticking leaves them as they are, so that nothing is collected twice by it.
void toggleAllItems(grid::SheetModel &gridK);
// Whether the hospital chooser opens on the row: ticked, with the tick's data 1.
bool hospitalChooserOpens(const grid::SheetModel &gridK, int row);

// The old debt still to collect of a month: the debt before it (GetNoCu over the user's month list) less the
// old debt its receipts already collected (GetNoCuDaThu), the collected part taken only as far as the debt
// goes, so that neither a debt nor a credit changes its sign by it.
double oldDebtStillDue(double debt, double collected);

// The receipt lines of the ticked rows with an amount, each marked unpaid when its row was not shown paid.
QList<ReceiptLine> tickedLines(const grid::SheetModel &gridK);

// The hospitals (kind "BV") whose name holds the typed text whatever the case, "%" and "_" taken literally.
struct CatalogueItem
{
    QString ma;
    QString ten;
};
core::Result<QList<CatalogueItem>> searchHospitals(core::Database &db, const QString &typed);

// LoadNhanVien: the accounts that saved receipts, by name, with the current account when it has none.
core::Result<QStringList> LoadNhanVien(core::Database &db, const QString &account);

} // namespace fees
