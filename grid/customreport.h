#pragma once

#include <QList>
#include <QString>

#include "core/result.h"
#include "grid/fontspec.h"

namespace grid {

// One column of a custom report.
struct CustomReportColumn
{
    QString coltab;      // table
    QString colfield;    // field
    QString colcaption;
    QString colkieu;     // type
    QString coldk1;      // conditions
    QString coldk2;
    QString coldk3;
    QString colsort1;    // sorting
    QString colsort2;
    FontSpec colfont {QStringLiteral("Arial"), 10};
    bool colvis = true;
    QString colalig1;
    qint32 colalig2 = 0;
    qint32 colwidth = 90;  // 0 is kept as 90

    bool operator==(const CustomReportColumn &) const = default;
};

// A custom report definition: a report built from chosen tables and columns with conditions, sorting, fonts and
// paper. The members start at their defaults.
struct CustomReport
{
    QString tenbc;        // report name
    QString description;
    qint16 bophan = 1;
    qint16 stt = 1;
    QString giay = QStringLiteral("90,20,10,10,10");  // paper
    QString tuychon = QStringLiteral("1111111");      // switches
    QString rptcolwidth;
    qint16 ghichu = 1;
    FontSpec font0 {QStringLiteral("Arial"), 14};
    FontSpec font1 {QStringLiteral("Arial"), 10};
    FontSpec font2 {QStringLiteral("Arial"), 10};
    FontSpec font3 {QStringLiteral("Arial"), 10};
    QString header;
    QString footer;
    qint32 first = 120;
    qint32 last = 90;
    qint16 sinhvien = 1;
    QList<CustomReportColumn> columns;

    bool operator==(const CustomReport &) const = default;
};

// The definition file is a UTF-8 JSON document of our own (extension ".bcr"):
//   { "format": "tamivo-custom-report", "version": 1,
//     "report": { "<key>": value, ... },
//     "columns": [ { "<key>": value, ... }, ... ] }
// Keys are the member names above. Texts are JSON strings, numbers JSON integers, colvis a JSON boolean and fonts
// the text "name|size|bold|italic|underline" (flags "1"/"0"). A value equal to its key's default is left out and a
// missing key reads as its default; unknown keys are ignored, so a later version may add keys. A document of
// another format or of a newer version is refused rather than read half-way.
inline constexpr int kCustomReportVersion = 1;
inline constexpr int kErrorCustomReportFormat = -2301;

QByteArray serializeCustomReport(const CustomReport &report);
core::Result<CustomReport> parseCustomReport(const QByteArray &bytes);

// A missing file reads as the defaults; a file that is not a definition gives the error.
core::Result<CustomReport> LoadCustomReport(const QString &path);
// Refuses a report without a name ("Phải có tên báo cáo") and an empty path; writes through a temporary file
// that replaces an existing one only when complete. The result is the path written.
core::Result<QString> SaveCustomReport(const QString &path, const CustomReport &report);

} // namespace grid
