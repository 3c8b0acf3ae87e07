/*
 * Moves a list of students between the active and the archived state by updating udeHosoSV, one
 * student at a time inside one transaction. The reason picks the branch: the key from
 * activeReasonKey clears the archive fields, another reason sets them and lengthens the note. An
 * unknown student is reported and the rest go on, while a database error drops the whole batch.
 */
#include "records/chuyennhom.h"

#include <QDateTime>
#include <QVariant>

#include "core/clock.h"
#include "core/database.h"
#include "core/rowguard.h"
#include "records/codemakers.h"

namespace records {

QString activeReasonKey()
{
    return QStringLiteral("DTH");
}

GroupMove ChuyenNhomHoSo(core::Database &db, const QStringList &codes, const QString &reason, const QDate &date,
                         const QString &note, const QString &by)
{
    GroupMove out;
    // The count goes back to 0 because nothing is committed; refusals gathered so far stay in the
    // outcome.
    auto failed = [&out](const core::Error &error) {
        out.status = error;
        out.moved = 0;
        return out;
    };
    // An empty staff code is bound as NULL and not as an empty string.
    const QVariant who = by.isEmpty() ? QVariant() : QVariant(by);
    // The stamp's time: the server's on PostgreSQL.
    core::Params stamp;
    // The returned text goes into the SQL, and stamp carries what has to be bound with it, so both
    // updates start from a copy of stamp.
    const QString at = core::stampTime(db, stamp, QStringLiteral(":at"));
    core::Transaction tx(db);
    if (!tx.started().ok())
        return failed(tx.started().error());
    for (const QString &code : codes) {
        if (code.size() != kStudentCodeLength)
            continue;
        // Serves two ends: it shows whether the student exists and brings the note that the
        // archive branch extends.
        auto found = db.query(QStringLiteral("SELECT GhiChuluu FROM udeHosoSV WHERE MaHS = :mahs"),
                              {{QStringLiteral(":mahs"), code}});
        if (!found.ok())
            return failed(found.error());
        if (found.value().size() == 0) {
            out.refused << core::Notice::error(QString::fromUtf8("Không có mã học sinh: ") + code);
            continue;
        }
        core::Result<int> written = 0;
        if (reason == activeReasonKey()) {
            core::Params params = stamp;
            params.insert(QStringLiteral(":mahs"), code);
            params.insert(QStringLiteral(":by"), who);
            written = db.exec(QStringLiteral("UPDATE udeHosoSV SET luu = 0, lydoluu = '', ngayluu = NULL,"
                                             " rowver = rowver + 1, nguoisua = :by, Ngaysua = ")
                                  + at + QStringLiteral(" WHERE MaHS = :mahs"),
                              params);
        } else {
            // A stored "A" and a new "B" become "A; B". A code listed twice is read again after
            // its first write, so it gets the note twice.
            const QString notes = found.value().text(0, QStringLiteral("GhiChuluu")) + QStringLiteral("; ") + note;
            core::Params params = stamp;
            params.insert(QStringLiteral(":reason"), reason);
            params.insert(QStringLiteral(":date"), date);
            params.insert(QStringLiteral(":notes"), notes);
            params.insert(QStringLiteral(":mahs"), code);
            params.insert(QStringLiteral(":by"), who);
            written = db.exec(QStringLiteral("UPDATE udeHosoSV SET luu = 1, lydoluu = :reason, ngayluu = :date,"
                                             " GhiChuluu = :notes, rowver = rowver + 1, nguoisua = :by, Ngaysua = ")
                                  + at + QStringLiteral(" WHERE MaHS = :mahs"),
                              params);
        }
        if (!written.ok())
            return failed(written.error());
        ++out.moved;
    }
    if (const core::Status committed = tx.commit(); !committed.ok())
        return failed(committed.error());
    return out;
}

} // namespace records
