#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "core/result.h"

namespace core {
class ActivityLog;
class Database;
} // namespace core

namespace records {

// Deleting, recoding and moving student records over every table that holds a student code.
//
// A student with financial records (receipt headers or lines, cash vouchers, stock vouchers or their lines)
// is never deleted. Deleting takes the student's own rows with it (monthly charges, services and uniforms,
// discount groups) in one transaction. A rename changes the code in every table that holds it, in one
// transaction. Message boxes go through core::messages; activity-log failures are passed over.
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

    // XoaHoSoSV: refuses a student with financial records (error box above, false); otherwise deletes the
    // student and its own rows in one transaction, logs "Xóa hồ sơ học viên: <code> - <name>" and gives true.
    core::Result<bool> XoaHoSoSV(const QString &mahs);
    // The deletes of XoaHoSoSV without the test, for a caller that holds the transaction.
    core::Status deleteStudentRows(const QString &mahs);

    // DoiMaHoSo: renames the code in every table in one transaction, logs "Chuyển lớp: <old> -> <new>" and adds
    // 1 to count. Each renamed row of a table that counts its writes counts one, stamped with the user's staff
    // code. An empty new code, or a failure, changes nothing and leaves count alone.
    core::Status DoiMaHoSo(const QString &oldCode, const QString &newCode, int &count);

    struct MoveOutcome
    {
        bool asked = false;         // both questions answered Yes
        int moved = 0;
        QStringList skipped;        // already in the class
        QStringList notMoved;       // no free code left, or the rename failed
    };
    // ChuyenLop: moves the basket's students into the class under new codes (GetMaHSMoi), each rename in its
    // own transaction. Asks the two questions first (No changes nothing); showBasket runs before the first.
    // Shows "<n> hồ sơ được chuyển vào lớp mới" with the count really moved. The basket keeps only the
    // students that could not be moved.
    MoveOutcome ChuyenLop(QStringList &basket, const QString &classCode, const std::function<void()> &showBasket = {});

private:
    core::Status log(const QString &text);   // the activity-log line, inside the caller's transaction

    core::Database &m_db;
    core::ActivityLog *m_log;
    QString m_by;
};

} // namespace records
