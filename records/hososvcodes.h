#pragma once

#include <QSet>
#include <QString>

#include "core/notice.h"
#include "core/result.h"

namespace core {
class Database;
}

namespace grid {
class SheetModel;
}

namespace records::hososv {

// The first free student code of a class from the taken suffixes: "01" to "99" by the numeric value of a
// code's last two characters, then "0A" to "9Z"; "" when none is free.
QString nextStudentCode(const QString &classCode, const QSet<int> &takenNumbers, const QSet<QString> &takenCodes);

// The code the command "new" gives a new row: GetMaHSMoi's first free code of the class, where the codes the
// grid shows in column 2 (saved or not yet saved) count as taken too; "" when none is free.
core::Result<QString> newRowCode(core::Database &db, const grid::SheetModel &grid, const QString &classCode);

// PhatSinhMaHS: every unsaved row (no row key) with a name gets the class's first free code in column 2,
// in grid order. The class's stored codes are read once. The cells are written by code, so the rows count as
// changed. Returns how many rows got a code.
core::Result<int> PhatSinhMaHS(core::Database &db, grid::SheetModel &grid, const QString &classCode);

// The code-generation panel's choices.
struct StudentNumberSpec
{
    int mode = 1;            // 1 "Theo QĐ 58", 2 "Phát sinh tự do"
    QString cohort;          // mode 1: the cohort's text ("2024")
    QString he;              // mode 1: the training-system code; mode 2: the total length
    QString nganh;           // mode 1: the major code; mode 2: the prefix
    bool useStart = false;   // mode 1: bmCheck1
    int start = 1;
};

// What PhatSinhMaSV did: how many rows got a number, and what the window shows (a refusal, or why it stopped).
struct NumberingOutcome
{
    int given = 0;
    core::Notices notices;
};

// PhatSinhMaSV: numbers every row in the student-number column (col), first to last, with the first number
// from the start that no stored student and no row of the grid holds. Refusals change nothing and come back
// as notices ("Mã Hệ chưa đúng", "Mã Ngành chưa đúng", "Kiểm tra thông tin phát sinh mã." as errors, "Không
// thể tạo mã trong cột này" as information); a too short mode-2 length stops the run after the rows done so
// far ("Số ký tự của mã nhỏ."). A row for which no number up to 9999 is free is left empty.
core::Result<NumberingOutcome> PhatSinhMaSV(core::Database &db, grid::SheetModel &grid, int col,
                                            const StudentNumberSpec &spec);

// Whether another student (a code other than rowKey) has the student number already.
core::Result<bool> masvTaken(core::Database &db, const QString &masv, const QString &rowKey);

// The number of stored students whose number begins with the cohort's two digits.
core::Result<int> cohortCount(core::Database &db, const QString &twoDigits);

} // namespace records::hososv
