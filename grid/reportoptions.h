#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "core/result.h"
#include "grid/fontspec.h"

namespace core {
class Config;
}

namespace grid {

// The report layout options of one list, kept in "<program folder>/<layout key>.brt". Member names are the
// file's keys; every member starts at its default, which is also what a missing key reads as.
struct ReportLayoutOptions
{
    FontSpec Font_tenBC {QStringLiteral("Times New Roman"), 14, true, false, false};
    FontSpec Font_Tieude {QStringLiteral("Times New Roman"), 10, true, false, false};
    FontSpec Font_noidung {QStringLiteral("Times New Roman"), 10, false, false, false};
    FontSpec Font_CuoiBC {QStringLiteral("Times New Roman"), 11, false, true, false};
    QString layRep_SautenBC;
    QString Rep_TruocBC;    // text above the table ("|" separates lines)
    QString Rep_tenBC;      // report title (lines; the first may carry label markup)
    QString Rep_SauBC;      // text after the table (lines)
    QString layRep_ThongKe; // statistics line: "[H]" shown rows, "[A]" hidden rows, "[H]+[A]"/"[A]+[H]" both
    bool Rep_NguoiLap = true;
    bool layRep_VuaTrang = true;  // stretch the table to the print width
    QString Rep_NguoiLap1 = QStringLiteral("Người lập");
    QString Rep_NguoiLap2;
    double Rep_NguoiLapCao = 30;   // mm between title and name
    double Rep_NguoiLapCaoT = 0;   // mm the title is raised
    bool Rep_TruongPhong = false;
    QString Rep_TruongPhong1 = QStringLiteral("Trưởng phòng");
    QString Rep_TruongPhong2;
    double Rep_TruongPhongCao = 30;
    double Rep_TruongPhongCaoT = 0;
    bool Rep_TruongKhoa = false;
    QString Rep_TruongKhoa1 = QStringLiteral("Trưởng khoa");
    QString Rep_TruongKhoa2;
    double Rep_TruongKhoaCao = 30;
    double Rep_TruongKhoaCaoT = 0;
    bool Rep_Giamdoc = false;
    QString Rep_Giamdoc1 = QStringLiteral("Hiệu trưởng");
    QString Rep_Giamdoc2;
    double Rep_GiamdocCao = 30;
    double Rep_GiamdocCaoT = 0;
    QString Rep_Kythay = QStringLiteral("Ký thay HT");
    bool Rep_InSoTrang = true;
    bool Rep_InngayThang = true;
    bool Rep_InGiua = true;
    bool Rep_TieuDeVNI = false;
    bool Rep_GhiChu = false;
    bool layRep_KyHoTen = false;
    QString Rep_GhiChuText = QStringLiteral("Ghi chú");
    double Rep_GhiChuRong = 100;   // grid pixels
    bool layRep_mauTieuDe = false;
    bool layRep_maunoidung = false;
    bool layRep_InlapTieuDe = false;  // true: the column headers do not repeat on every page
    bool layRep_InTenKhoa = false;
    QString Giay_loai = QStringLiteral("90");  // "90" A4 portrait, "91" A4 landscape, "80" A3 portrait, "81" A3 landscape
    double Giay_Trai = 10;  // margins, mm
    double Giay_Phai = 10;
    double Giay_Tren = 10;
    double Giay_Duoi = 10;
    QString Rep_RowHight = QStringLiteral("5");   // mm, kept as text
    QString Rep_TDeHight = QStringLiteral("0");   // mm, kept as text; 0: the grid's own header height
    bool Rep_NguoiBan = false;

    // Not from the file.
    FontSpec verticalHeaderFont {QStringLiteral("VNI-Ariston"), 12, true, false, false};
    QString nameColumnWidth = QStringLiteral("700");  // per-user setting OptionsTen; written as layRep_RowTen
    bool leftAlignedInfo = false;                     // shared setting inthongtincanhtrai is "1"
    bool paperChosen = false;                         // the file names the paper: a print keeps it as given
};

// Which writer writes the file: the options dialog writes 51 keys, the print-template window 47 (without
// layRep_SautenBC, layRep_KyHoTen, layRep_InTenKhoa and layRep_RowTen).
enum class LayoutWriter
{
    Dialog,
    Template
};

// A number of the layout options as typed or stored: "5.5" and "5,5" alike (the desktop's decimal comma), blanks
// around allowed, no digit grouping, no exponent. nullopt for anything else, the empty text included. The options
// dialog and the report engine read every such number here, so a value the dialog accepts is the value printed.
std::optional<double> layoutNumber(const QString &text);
double layoutNumber(const QString &text, double fallback);
// The stored form of a typed number: "5,5" -> "5.5"; text that is no number is kept as it is.
QString layoutNumberText(const QString &text);

// Reads a .brt file. A missing, empty or unreadable file, and any key that is missing or holds a value of the
// wrong type, read as the defaults; loading never creates or changes a file. With a configuration, the two
// members that live in the settings table are read from it (OptionsTen per user, inthongtincanhtrai shared);
// without one they keep their defaults.
ReportLayoutOptions LoadLayoutFile(const QString &path, const core::Config *config = nullptr);
ReportLayoutOptions parseLayoutOptions(const QByteArray &bytes);

// The file's bytes: a versioned JSON document. A value equal to its key's default is left out, fonts are always
// written, and the block titles Rep_NguoiLap1, Rep_TruongPhong1 and Rep_TruongKhoa1 are left out only when empty
// (an empty title reads back as the standard one).
QByteArray serializeLayoutOptions(const ReportLayoutOptions &options, LayoutWriter writer);

// Writes the file through a temporary file that replaces the old one only when everything was written; on failure
// the old file stays as it was and the error says why.
core::Status SaveLayoutFile(const QString &path, const ReportLayoutOptions &options, LayoutWriter writer);

// The keys a writer writes, in the order it writes them.
QStringList layoutKeys(LayoutWriter writer);

// The record of the last load or the last confirmed options dialog, as the program's list print hands the texts
// above and below the table to the report library. One per process.
ReportLayoutOptions &currentLayoutOptions();

} // namespace grid
