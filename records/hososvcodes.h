#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/notice.h"
#include "core/result.h"

namespace core {
class Database;
}

namespace records::hososv {

// The first free student code of a class from the taken suffixes: "01" to "99" by the numeric value of a
// code's last two characters, then "0A" to "9Z"; "" when none is free.
QString nextStudentCode(const QString &classCode, const QSet<int> &takenNumbers, const QSet<QString> &takenCodes);

// The code the command "new" gives a new row: GetMaHSMoi's first free code of the class, where the codes the
// list shows (shownCodes, saved or not yet saved) count as taken too; "" when none is free.
core::Result<QString> newRowCode(core::Database &db, const QStringList &shownCodes, const QString &classCode);

// A row of the list as the code maker sees it.
struct CodeRow
{
    QString rowKey;   // the stored code it was read or saved with; empty for a row not yet saved
    QString name;     // Họ và tên shown; empty when the list has no name column
    QString code;     // the code shown
};

// PhatSinhMaHS: every unsaved row (no row key) with a name gets the class's first free code, in list order;
// the codes the other rows show count as taken. The class's stored codes are read once. Returns the rows'
// codes, in order: a row that gets no code keeps its own, one for which no code is free gets "".
core::Result<QStringList> PhatSinhMaHS(core::Database &db, const QList<CodeRow> &rows, const QString &classCode);
// Whether PhatSinhMaHS gives the row a code.
bool takesNewCode(const CodeRow &row);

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

// What PhatSinhMaSV did: each row's number from the first on (fewer than the rows when it stopped), how many
// rows got one, and what the window shows (a refusal, or why it stopped).
struct NumberingOutcome
{
    QStringList numbers;
    int given = 0;
    core::Notices notices;
};

// PhatSinhMaSV: numbers every row of the column with the key columnKey (the student number's: the rows' texts
// are `shown`), first to last, with the first number from the start that no stored student and no row holds.
// Refusals change nothing and come back as notices ("Mã Hệ chưa đúng", "Mã Ngành chưa đúng", "Kiểm tra thông
// tin phát sinh mã." as errors, "Không thể tạo mã trong cột này" as information); a too short mode-2 length stops
// the run after the rows done so far ("Số ký tự của mã nhỏ."). A row for which no number up to 9999 is free gets
// "".
core::Result<NumberingOutcome> PhatSinhMaSV(core::Database &db, const QString &columnKey, const QStringList &shown,
                                            const StudentNumberSpec &spec);

// Whether another student (a code other than rowKey) has the student number already.
core::Result<bool> masvTaken(core::Database &db, const QString &masv, const QString &rowKey);

// The number of stored students whose number begins with the cohort's two digits.
core::Result<int> cohortCount(core::Database &db, const QString &twoDigits);

} // namespace records::hososv
