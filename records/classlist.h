#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/result.h"
#include "records/studentrecords.h"

namespace core {
class ActivityLog;
class Database;
} // namespace core

namespace records {

// The class list of one major (udeListLop) as rules over its rows: loading, adding a class, saving the whole
// list and deleting a class with its students.
namespace classlist {

// One class of the list as stored, with the names its codes show.
struct ClassRow
{
    qint64 id = 0;          // the record ID, 0 for a class not stored
    QString code;           // malop
    QString name;           // tenlop
    bool finished = false;  // ketthuc
    QString note;           // mota
    QString room;           // Phong, else the name of idPhong's room
    QString teacher;        // magv (a staff code), "" none
    QString teacherName;
    QDate startDate;        // ngaybd; null when none
    QDate endDate;          // ngaykt
    QString schedule;       // LichHoc: a preset key (or any stored text)
    QString intake;         // Khoa: the intake label copied to the students
    QString years;          // namHoc
    QString place;          // diadiemhoc: a catalogue code
    QString placeName;
    QString examDate;       // ngayThi, as typed
    QString examPlace;      // DiaDiemTN
    bool graduationLocked = false;  // KhoaTN
    bool recordsLocked = false;     // KhoaHoso
    int notice = 0;         // MauGiayBao: a print template's id, 0 none
    QString noticeName;
    bool web = false;       // vweb
};

// A schedule of the schedule editor: key then text. The first preset (empty key, text " ") means none.
struct Schedule
{
    QString key;
    QString text;
};
const QList<Schedule> &schedulePresets();
// The text of a stored schedule key; a key that matches no preset shows as it is.
QString scheduleText(const QString &key);

// "<first character of the major code>listlop": the grid's layout file name.
QString layoutName(const QString &majorCode);
// Majors whose code begins with "2" are courses: "Mã khoá" / "Tên khoá" instead of "Mã lớp" / "Tên lớp".
bool isCourseMajor(const QString &majorCode);
// The captions of the code and the name: "Mã lớp" and "Tên lớp", or "Mã khoá" and "Tên khoá" for a course.
QString codeCaption(const QString &majorCode);
QString nameCaption(const QString &majorCode);

// A typed date as stored: the date, or a null date when the text is none.
QDate typedDate(const QString &text);

// Loading: the classes whose code begins with the major code, by code.
core::Result<QList<ClassRow>> loadClasses(core::Database &db, const QString &majorCode);

// TachMaLop: the letter (character 8) and the year item ("20" + characters 6-7) of a 10-character class code.
struct CodeParts
{
    QString letter;
    QString year;
};
std::optional<CodeParts> TachMaLop(const QString &classCode);

// ThemLop: the code of a class to add for the major, year and letter, given the codes the list holds (in its
// order). Refusals carry their message: "Chưa đủ thông tin để xác lập mã lớp" (year or letter blank) and "Mã
// lớp này đã có" (existingRow, from 1, holds it). Nothing is stored.
struct AddOutcome
{
    QString code;
    QString refusal;
    int existingRow = 0;
};
AddOutcome ThemLop(const QStringList &codes, const QString &majorCode, const QString &yearText, const QString &letter);

// One class as a save left it, for the organisation tree.
struct SavedClass
{
    QString code;
    QString name;
    bool finished = false;
    bool added = false;     // not in the table before this save
};

// SaveLopList: every row with a code is written (updated, or added when the major has no such class), and
// the class's intake label is copied to those of its students whose label differs, all in one transaction.
// Typed texts holding control characters (line breaks outside the note) or a code longer than 10 characters
// refuse the whole save with core::kErrorBadInput before anything is written; the message names the row from 1.
core::Result<QList<SavedClass>> SaveLopList(core::Database &db, const QList<ClassRow> &rows, const QString &majorCode);

// XoaLop: every student of the class is checked first. When one has financial records the log gets
// "<caption> -> Danh sách lớp -> Xoá lớp không thành công - <code>-<name>", nothing is deleted and the
// student's refusal (StudentRecords::refusalText) comes back. Otherwise the students, their own rows and the
// class go in one transaction, logged as "<caption> -> Danh sách lớp -> <deleteCaption> - <code>-<name>".
core::Result<DeleteOutcome> XoaLop(core::Database &db, core::ActivityLog *log, const QString &caption,
                          const QString &deleteCaption, const QString &classCode, const QString &className);

} // namespace classlist

} // namespace records
