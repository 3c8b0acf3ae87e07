/*
 * Deletes, recodes and moves student records by running one statement per table over fixed lists
 * of tables and their code columns. The financial list decides whether a delete is refused, the
 * own list goes with the student, and a rename rewrites both lists and the student table. Deletes
 * and renames write their log line inside the transaction and return early on an error, before the
 * commit. A class move works through the basket and calls the rename once per student, so one
 * failure does not undo the others.
 */
#include "records/studentrecords.h"

#include <QSet>

#include "core/activitylog.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/rowguard.h"
#include "fees/udeHocPhi.h"
#include "records/codemakers.h"
#include "records/loadedrows.h"

namespace records {

namespace {

// The names passed in are the literals of the table lists below and not user input, which is why
// they can be joined into the SQL while student codes are bound as parameters.
QString name(const char *text)
{
    return QString::fromLatin1(text);
}

const QString kCode = QStringLiteral(":code");

} // namespace

StudentRecords::StudentRecords(core::Database &db, core::ActivityLog *log, QString by)
    : m_db(db)
    , m_log(log)
    , m_by(std::move(by))
{
}

// One row under the student's code in one of these tables is enough to refuse the delete. The code
// column differs from table to table, so each entry carries its own.
const QList<StudentRecords::CodeColumn> &StudentRecords::financialTables()
{
    static const QList<CodeColumn> tables {
        {"udeChitietHP", "MaHS"}, {"udeHocPhi", "mahs"}, {"kvPhieuThuChi", "maKH"},
        {"kvPhieuNhapXuat", "MaKh"}, {"kvCT_NhapXuat", "MaKh"},
    };
    return tables;
}

const QList<StudentRecords::CodeColumn> &StudentRecords::ownTables()
{
    static const QList<CodeColumn> tables {
        {"udeHocPhiThang", "MaHS"}, {"kivThueXeThang", "MaHS"}, {"kivDongPhucThang", "MaHS"}, {"udemiengiam", "mahs"},
    };
    return tables;
}

// Built on first use from the two lists above, so a table added to either of them is renamed as
// well.
const QList<StudentRecords::CodeColumn> &StudentRecords::allTables()
{
    // The student table last: a clash of the new code there comes after every other table was touched.
    static const QList<CodeColumn> tables = financialTables() + ownTables() + QList<CodeColumn> {{"udeHosoSV", "MaHS"}};
    return tables;
}

QString StudentRecords::refusalText(const QString &studentName)
{
    return QStringLiteral("Đã thu học phí cho hồ sơ: ") + studentName + QStringLiteral(". Nên không thể xoá được");
}

// Without a log the line counts as written, so a null log does not fail a delete or a rename.
core::Status StudentRecords::log(const QString &text)
{
    return m_log ? m_log->GhiGiamSat(text) : core::Status();
}

// Stops at the first table that holds a row. A count that fails comes back as an error and not as
// "no records", so that a delete cannot go ahead on an unanswered question.
core::Result<bool> StudentRecords::hasFinancialRecords(const QString &mahs)
{
    for (const CodeColumn &t : financialTables()) {
        auto found = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + name(t.table) + QStringLiteral(" WHERE ")
                                     + name(t.column) + QStringLiteral(" = ") + kCode,
                                 {{kCode, mahs}});
        if (!found.ok())
            return found.error();
        if (found.value().toLongLong() > 0)
            return true;
    }
    return false;
}

// Deletes the student row first, then the rows of the own tables. It opens no transaction itself:
// after a failure midway the earlier deletes stand unless the caller drops its transaction.
core::Status StudentRecords::deleteStudentRows(const QString &mahs)
{
    for (const CodeColumn &t : QList<CodeColumn> {{"udeHosoSV", "MaHS"}} + ownTables()) {
        auto done = m_db.exec(QStringLiteral("DELETE FROM ") + name(t.table) + QStringLiteral(" WHERE ")
                                  + name(t.column) + QStringLiteral(" = ") + kCode,
                              {{kCode, mahs}});
        if (!done.ok())
            return done.error();
    }
    return {};
}

core::Result<DeleteOutcome> StudentRecords::XoaHoSoSV(const QString &mahs, const core::RowStamp &read)
{
    // Read before anything is deleted, because the refusals and the log line below still need the
    // name once the row is gone.
    const QString studentName = fees::udeHocPhi(m_db, QString()).GetHoTenSV(mahs);
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started().error();
    const core::StampColumns stampColumns = registerStampColumns();
    auto now = core::currentStamp(m_db, QStringLiteral("udeHosoSV"), {{QStringLiteral("MaHS"), mahs}}, stampColumns);
    if (!now.ok())
        return now.error();
    // Ended without writing: the transaction is committed, so that a caller's transaction around it goes on.
    auto unwritten = [&tx](const DeleteOutcome &outcome) -> core::Result<DeleteOutcome> {
        if (core::Status st = tx.commit(); !st.ok())
            return st.error();
        return outcome;
    };
    // A record that is already gone reports deleted, but writes no log line.
    if (!now.value().exists())
        return unwritten(DeleteOutcome {true, {}});
    // Compared before the financial test: a row read at version 3 and found at version 4 was
    // changed in between, and the return leaves the transaction uncommitted.
    if (now.value().version != read.version)
        return core::changedSince(m_db, QStringLiteral("Hồ sơ ") + studentName, now.value(), core::Refused::Delete);
    auto used = hasFinancialRecords(mahs);
    if (!used.ok())
        return used.error();
    if (used.value())
        return unwritten(DeleteOutcome {false, refusalText(studentName)});
    if (core::Status st = deleteStudentRows(mahs); !st.ok())
        return st.error();
    // The log line goes with the delete: one that cannot be written undoes it.
    if (core::Status st = log(QStringLiteral("Xóa hồ sơ học viên: ") + mahs + QStringLiteral(" - ") + studentName);
        !st.ok())
        return st.error();
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    return DeleteOutcome {true, {}};
}

// Each student's delete opens its own transaction inside this one. A refusal commits the inner one
// and the loop goes on with the next student; an error returns before the outer commit, so the
// students deleted earlier in the list are not committed either.
core::Result<QStringList> StudentRecords::XoaHoSoSV(const QList<QPair<QString, core::RowStamp>> &ticked)
{
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started().error();
    QStringList refusals;
    for (const auto &[mahs, read] : ticked) {
        auto done = XoaHoSoSV(mahs, read);
        if (!done.ok())
            return done.error();
        if (!done.value().deleted)
            refusals << done.value().refusal;
    }
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    return refusals;
}

core::Status StudentRecords::DoiMaHoSo(const QString &oldCode, const QString &newCode, int &count)
{
    // A code of blanks alone counts as empty and is turned down before a transaction is opened.
    if (newCode.trimmed().isEmpty())
        return core::Error {-1, QStringLiteral("Mã mới trống: ") + oldCode};
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    for (const CodeColumn &t : allTables()) {
        // A renamed row counts as written by the user who moved it, so that a list that read it under the old
        // code does not write it back, and its refusal names the move.
        core::Params params {{QStringLiteral(":new"), newCode}, {QStringLiteral(":old"), oldCode}};
        // Has to come before the exec: the text it returns goes into the SET list, and the params
        // it is given are the ones the statement binds.
        const QString counted = core::countedWrite(name(t.table), params, m_by);
        auto done = m_db.exec(QStringLiteral("UPDATE ") + name(t.table) + QStringLiteral(" SET ") + name(t.column)
                                  + QStringLiteral(" = :new") + counted + QStringLiteral(" WHERE ") + name(t.column)
                                  + QStringLiteral(" = :old"),
                              params);
        if (!done.ok())
            return done.error();
    }
    if (core::Status st = log(QStringLiteral("Chuyển lớp: ") + oldCode + QStringLiteral(" -> ") + newCode); !st.ok())
        return st;
    if (core::Status st = tx.commit(); !st.ok())
        return st;
    // Raised only after the commit, so a failed rename leaves the caller's running count as it
    // was.
    ++count;
    return {};
}

QString StudentRecords::basketQuestion(int students)
{
    return QStringLiteral("Cần kiểm tra Clipboard trước khi chuyển lớp (Cửa sổ tiện ích).\n\nCó <<")
        + QString::number(students) + QStringLiteral(">> học sinh trong bộ nhớ tạm.\nChắc chắn chuyển vào lớp này?");
}

QString StudentRecords::moveQuestion()
{
    return QStringLiteral("Khi chuyển (các) học sinh này sang lớp khác, \r\n"
                          "hệ thống sẽ tự động chuyển toàn bộ dữ liệu liên quan theo mã mới được phát "
                          "sinh tự động.\r\nChắc chắn chưa?");
}

// The window calls this up to three times: with answeredYes 0 it gets the first question, with 1
// the second, and with 2 the move runs. The basket is left untouched until then.
StudentRecords::MoveOutcome StudentRecords::ChuyenLop(QStringList &basket, const QString &classCode,
                                                      int answeredYes)
{
    MoveOutcome out;
    if (answeredYes < 1) {
        out.question = basketQuestion(int(basket.size()));
        return out;
    }
    if (answeredYes < 2) {
        out.question = moveQuestion();
        return out;
    }
    out.asked = true;

    // The codes the class holds already. Each successful rename adds its new code, so the test in
    // the loop also covers students moved a moment before.
    QSet<QString> inClass;
    auto rows = m_db.query(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ")
                               + core::codeRangeSql(m_db.dialect(), u"MaHS", u"lop"),
                           core::codeRangeParams(u"lop", classCode));
    if (rows.ok()) {
        for (int i = 0; i < rows.value().size(); ++i)
            inClass.insert(rows.value().text(i, QStringLiteral("MaHS")));
    }

    bool full = false;
    for (const QString &oldCode : std::as_const(basket)) {
        // A code that starts with the class code belongs to the class: for class "A1" the code
        // "A1007" is skipped, while "B2003" goes on to get a new code.
        if (oldCode.startsWith(classCode)) {
            out.skipped << oldCode;
            continue;
        }
        auto newCode = GetMaHSMoi(m_db, classCode);
        // A call that succeeds with an empty code means that the class has run out, which sets
        // full for the notice after the loop. A call that fails puts the student in notMoved
        // without that notice.
        if (!newCode.ok() || newCode.value().isEmpty()) {
            full = full || newCode.ok();
            out.notMoved << oldCode;
            continue;
        }
        if (inClass.contains(newCode.value())) {
            out.skipped << oldCode;
            continue;
        }
        // DoiMaHoSo raises out.moved itself. A rename that fails is recorded and the loop goes on
        // with the next student.
        if (DoiMaHoSo(oldCode, newCode.value(), out.moved).ok())
            inClass.insert(newCode.value());
        else
            out.notMoved << oldCode;
    }
    if (full)
        out.notices << core::Notice::error(QStringLiteral("Lớp ") + classCode
                                           + QStringLiteral(" không còn mã học sinh trống."));
    out.notices << core::Notice::info(QString::number(out.moved) + QStringLiteral(" hồ sơ được chuyển vào lớp mới"));
    // Moved and skipped students leave the basket. Of five students with three moved, one skipped
    // and one failed, only the failed one stays for another try.
    basket = out.notMoved;
    return out;
}

} // namespace records
