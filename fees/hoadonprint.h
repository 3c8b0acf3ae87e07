#pragma once

#include <array>

#include <QRectF>
#include <QSizeF>
#include <QString>

#include "core/result.h"
#include "fees/invoicelayout.h"

namespace core {
class Config;
class Database;
class IniFile;
} // namespace core

namespace fees {

// What the receipt print on a designed invoice layout needs besides the receipt and the layout.
struct HoaDonOptions
{
    qint64 layoutId = 0;           // settings file "Option"/"MauIn" (default 0)
    QString namHoc;                // settings file "HocPhi"/"Nam"
    int thuHocPhiTheoKy = 1;       // 2: tuition is collected by instalment ("đợt")
    bool showStudentNumber = false; // the student-number option (udeConfig ma58)
    QString staffCode;             // the logged-in user
};

// Options from the settings file and the program's display options.
HoaDonOptions hoaDonOptions(const core::IniFile &ini, const QString &staffCode);

// One printed field: its value and its place (twips), font, alignment code and not-printed flag.
struct HoaDonField
{
    QString value;
    InvoiceField layout;
};

// The receipt filled into a layout (the report state of rptHoaDon).
struct HoaDonPrint
{
    std::array<HoaDonField, kInvoiceFieldCount> fields;
    QSizeF page;      // twips
    QString barcode;  // shown at field 16's box unless that field is not printed
};

// Default box of a field without its own row: 1 mm square at 1 mm, alignment code 1, "Times New Roman" of
// size 13, or of size 12 when the layout has no rows at all.
InvoiceField defaultHoaDonField(bool layoutHasRows);

// vIDPhieu: receipt id with the lines of item khoan ("" or "All": every line), on the layout options.layoutId.
// A receipt that does not exist prints only its id in field 13; missing student, class or major data leave
// their fields empty. For the whole receipt fields 11 and 12 state the header's amount (old debt included);
// for one item the sum of its lines. A database error is returned and nothing is printed.
core::Result<HoaDonPrint> vIDPhieu(core::Database &db, const HoaDonOptions &options, qint64 id, const QString &khoan);

// The text a field prints: its value in TCVN3 for a font named ".…", in VNI for "VNI-…", else unchanged.
QString hoaDonPrintedText(const HoaDonField &field, const core::Config *config = nullptr);

} // namespace fees
