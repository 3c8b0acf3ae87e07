#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
class IniFile;
struct OrgIdentity;
} // namespace core

namespace fees {

// The fixed receipt designs, numbered as the settings file's "Option"/"MauIn" holds them.
enum class ReceiptDesign
{
    Form01TT = 1,     // "Mẫu số: 01 TT"
    FormC30 = 2,      // "Mẫu số: C30-BB"
    FormC30Items = 3, // "Mẫu số: C30-BB" with up to sixteen item rows
};

// Error code of a receipt id that names no receipt ("Chưa xác định được phiếu in.").
constexpr int kReceiptNotFound = 4101;

// Rows of the item table of the C30-BB item design.
constexpr int kReceiptItemRows = 16;
// Label of the last row when the lines and the prior debt need more rows than the table holds; it carries
// the money of everything that does not fit.
inline constexpr char16_t kCarriedRowLabel[] = u" **** Các khoản còn lại";
inline constexpr char16_t kPriorDebtLabel[] = u" **** Học phí nợ trước";

struct ReceiptItemRow
{
    QString name;      // empty on the spacer row
    QString amount;    // "### ### ###"
    double value = 0;  // whole đồng
};

// The texts printed on the receipt designs that come from the settings rather than the receipt.
struct ReceiptPrintSettings
{
    QString parentName;   // upper case
    QString schoolName;   // upper case
    QString hptt, hpktt, hptq;  // signers
    QString hpmst = QStringLiteral("...............");
    QString hpno = QStringLiteral(".........");
    QString hpco = QStringLiteral(".........");
    QString ghiNho;       // memo at the foot
    QString lydoThuThem;  // the printing user's reason, empty when none
    bool inlogo = false;
    QString logoPath;
    QString preparedBy;   // the printing user's name ("Người lập")
    QString monthList;    // the printing user's month list (danhsachThang): which months old debt is for
};

// One receipt as a design prints it. The amount is in whole đồng; the figure and the words both come from it.
struct ReceiptPrintData
{
    qint64 id = 0;
    QString mahs;
    QString studentNumber;  // student number when that option is on, else the code
    QString hoten;
    QString ngaysinh;       // dd/MM/yyyy
    QString noisinh;        // birthplace name
    QString tenlop;
    QString soct;
    QDate ngayct;
    QString quyen;
    QString so;
    int dot = 0;
    int nam = 0;
    QString ghichu;
    QString ctukem;
    double amount = 0;
    QString amountWords;
    QString reason;
    QList<ReceiptItemRow> items;  // C30-BB item design only, at most kReceiptItemRows
};

// Reads the printed settings: the seven receipt keys, the memo, the logo switch and the user's reason from
// udeConfig, the logo path from the settings file, the letterhead names and the printing user's name.
core::Result<ReceiptPrintSettings> loadReceiptPrintSettings(core::Database &db, const core::IniFile &ini,
                                                            const core::OrgIdentity &org, const QString &staffCode);

// Loads receipt id for the design, restricted to the lines of item khoan when it is not empty. A one-item
// print states that item's amount. A receipt that collects old debt says which months it is for in its reason
// (the oldest months of the debt due beside it, over the settings' month list). A receipt that does not exist is an Error with code kReceiptNotFound.
core::Result<ReceiptPrintData> loadReceiptPrint(core::Database &db, ReceiptDesign design, qint64 id,
                                                const QString &khoan, const ReceiptPrintSettings &settings);

// "Ngày 5 tháng 3 năm 2024": day and month without leading zeros.
QString receiptDateLine(const QDate &date);

} // namespace fees
