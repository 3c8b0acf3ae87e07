#pragma once

#include <QDate>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"

// Small routines of the data module that the working screens do not use: table look-ups of the training
// side (courses, majors, class years), the weekday digit, saved report texts and carrying a changed code into
// the tables that hold it.
namespace core {

// Whether the database has a table of that name, case ignored.
bool TableExists(Database &db, const QString &name);

// The Vietnamese weekday digit: "2" for Monday up to "7" for Saturday, "0" for Sunday.
QString GetThuVN(const QDate &date);

// The formula without tabs, every "[KD…]" token replaced by "5".
QString ThayKDBang5(const QString &formula);

// Code of the first catalogue item of kind "KD" with weight 100; "" when none.
Result<QString> GetMaKD100(Database &db);
// Name of a catalogue item, its English name into english; "" when missing.
Result<QString> GetTenTieuThucE(Database &db, const QString &code, QString &english);

// Students still enrolled (luu 0 or empty) whose code begins with prefix.
Result<qint64> CountHoSoSV(Database &db, const QString &prefix);
// SoHK of the major of the class code's first five characters; 0 when none.
Result<int> GetSoHK(Database &db, const QString &classCode);
// "20yy-20yy" from the cohort year (characters 6–7 of the class code) and the term (two terms a year).
QString GetNamHocLop(const QString &classCode, int term);
// Viettat of the staff member, else the full name; "" when missing.
Result<QString> GetVietTatGV(Database &db, const QString &staffCode);
// Viettat of the course, its coefficient into heso; "" (heso 0) when missing.
Result<QString> GetHocPhan(Database &db, const QString &courseCode, double &heso);

// A saved text (udeBaocao rows of kind 5) under title, per user when perUser (then kept under staffCode +
// title; reading falls back to the shared row, then to the default).
Status SaveBaoCao(Database &db, const QString &staffCode, const QString &title, const QString &content, bool perUser);
Result<QString> GetBaoCao(Database &db, const QString &staffCode, const QString &title, const QString &fallback,
                          bool perUser);

// Carries a changed code into every table field that field metadata (udeSysFields) lists under kind, in one
// transaction. Fields that are not real columns of the program's own tables are skipped (the engine's
// sqlite_% tables included); the codes are bound values; an empty old code is refused.
// Returns the number of rows changed.
Result<int> CapNhatMaLienQuan(Database &db, const QString &kind, const QString &oldCode, const QString &newCode);

} // namespace core
