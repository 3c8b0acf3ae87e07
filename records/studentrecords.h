#pragma once

#include <QString>
#include <QStringList>

#include "core/notice.h"
#include "core/result.h"
#include "core/rowguard.h"

namespace core {
class ActivityLog;
class Database;
} // namespace core

namespace records {

// What a delete that may be refused gives: done, or the refusal for the window to show (nothing deleted).
struct DeleteOutcome
{
    bool deleted = false;
    QString refusal;
};

// Deleting, recoding and moving student records over every table that holds a student code.
//
// A student with financial records (receipt headers or lines, cash vouchers, stock vouchers or their lines)
// is never deleted. Deleting takes the student's own rows with it (monthly charges, services and uniforms,
// discount groups) in one transaction. A rename changes the code in every table that holds it, in one
// transaction. Nothing is shown here: refusals, questions and counts come back to the window.
class StudentRecords
{
public:
    // by: the staff code of the user, which stamps the rows a rename writes.
    StudentRecords(core::Database &db, core::ActivityLog *log, QString by = {});

    // The tables (and their code column) that hold a student code.
    struct CodeColumn
    {
        const char *table;
        const char *column;
    };
    static const QList<CodeColumn> &financialTables();
    static const QList<CodeColumn> &ownTables();    // deleted with the student
    static const QList<CodeColumn> &allTables();    // renamed with the student: the two above and udeHosoSV

    core::Result<bool> hasFinancialRecords(const QString &mahs);
    // "Đã thu học phí cho hồ sơ: <name>. Nên không thể xoá được"
    static QString refusalText(const QString &name);

    // XoaHoSoSV: refuses a student with financial records (refusalText); otherwise deletes the student and its
    // own rows in one transaction, logs "Xóa hồ sơ học viên: <code> - <name>" and gives deleted. The record is
    // deleted only while it is as read (`read`, the stamp the list read): one changed since fails with the
    // refusal (kind Changed, naming the student, who and when) and nothing is deleted. One already gone counts as
    // deleted.
    core::Result<DeleteOutcome> XoaHoSoSV(const QString &mahs, const core::RowStamp &read);
    // The ticked students of a list, each with the stamp read, in one transaction: the refusals of students with
    // financial records in order (those stay); a student changed since it was read fails the whole delete.
    core::Result<QStringList> XoaHoSoSV(const QList<QPair<QString, core::RowStamp>> &ticked);
    // The deletes of XoaHoSoSV without the test, for a caller that holds the transaction.
    core::Status deleteStudentRows(const QString &mahs);

    // DoiMaHoSo: renames the code in every table in one transaction, logs "Chuyển lớp: <old> -> <new>" and adds
    // 1 to count. Each renamed row of a table that counts its writes counts one, stamped with the user's staff
    // code. An empty new code, or a failure, changes nothing and leaves count alone.
    core::Status DoiMaHoSo(const QString &oldCode, const QString &newCode, int &count);

    struct MoveOutcome
    {
        QString question;           // to ask before anything moves; Yes: call again with one more answered
        bool asked = false;         // both questions answered Yes
        int moved = 0;
        QStringList skipped;        // already in the class
        QStringList notMoved;       // no free code left, or the rename failed
        core::Notices notices;      // after the move: "Lớp … không còn mã học sinh trống.", then the count
    };
    // The two questions ChuyenLop asks, in order, before it moves anything (the first names the basket's size).
    static QString basketQuestion(int students);
    static QString moveQuestion();
    // ChuyenLop: moves the basket's students into the class under new codes (GetMaHSMoi), each rename in its
    // own transaction. Until both questions are answered Yes (answeredYes counts them) it gives the next one
    // and changes nothing. The notices end with "<n> hồ sơ được chuyển vào lớp mới", the count really moved.
    // The basket keeps only the students that could not be moved.
    MoveOutcome ChuyenLop(QStringList &basket, const QString &classCode, int answeredYes);

private:
    core::Status log(const QString &text);   // the activity-log line, inside the caller's transaction

    core::Database &m_db;
    core::ActivityLog *m_log;
    QString m_by;
};

} // namespace records
