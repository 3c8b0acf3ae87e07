#pragma once

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {
class Database;
}

namespace records {

// Code lengths of the organisation: unit 3, major 5, staff 7, class 10, student 12.
constexpr int kUnitCodeLength = 3;
constexpr int kMajorCodeLength = 5;
constexpr int kStaffCodeLength = 7;
constexpr int kClassCodeLength = 10;
constexpr int kStudentCodeLength = 12;

// A new class code: the major code, the last two characters of the year, the class letter and "11"
// ("10203", "2016", "A" give "1020316A11"). Empty when the year or the letter is blank.
QString MaLopMoi(const QString &majorCode, const QString &yearText, const QString &letter);

// The student-code suffixes in the order GetMaHSMoi tries them for a class that already holds `students`
// students: "01"-"99" (only below 100 students), "0A"-"9Z" (only below 260), "A0"-"Z9", then "AA"-"ZZ".
QStringList studentCodeSuffixes(int students);

// GetMaHSMoi: the first free student code of the class in the suffix order above, "" when none is free.
core::Result<QString> GetMaHSMoi(core::Database &db, const QString &classCode);

// GetMaMoi: the prefix (trimmed, also in the caller's variable) followed by the first four-digit number from
// 0001 to 9999 that is not among the shown codes; "" when all are shown. Only the shown codes are consulted.
QString GetMaMoi(const QStringList &shown, QString &prefix);

} // namespace records
