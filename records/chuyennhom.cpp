#include "records/chuyennhom.h"

#include <QDateTime>
#include <QVariant>

#include "core/clock.h"
#include "core/database.h"
#include "core/messages.h"
#include "records/codemakers.h"

namespace records {

QString activeReasonKey()
{
    return QStringLiteral("DTH");
}

core::Result<int> ChuyenNhomHoSo(core::Database &db, const QStringList &codes, const QString &reason,
                                 const QDate &date, const QString &note, const QString &by)
{
    const QVariant who = by.isEmpty() ? QVariant() : QVariant(by);
    const QDateTime at = core::now();
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    int moved = 0;
    for (const QString &code : codes) {
        if (code.size() != kStudentCodeLength)
            continue;
        auto found = db.query(QStringLiteral("SELECT GhiChuluu FROM udeHosoSV WHERE MaHS = :mahs"),
                              {{QStringLiteral(":mahs"), code}});
        if (!found.ok())
            return found.error();
        if (found.value().size() == 0) {
            core::ShowError(QString::fromUtf8("Không có mã học sinh: ") + code);
            continue;
        }
        core::Result<int> written = 0;
        if (reason == activeReasonKey()) {
            written = db.exec(QStringLiteral("UPDATE udeHosoSV SET luu = 0, lydoluu = '', ngayluu = NULL,"
                                             " rowver = rowver + 1, nguoisua = :by, Ngaysua = :at WHERE MaHS = :mahs"),
                              {{QStringLiteral(":mahs"), code}, {QStringLiteral(":by"), who},
                               {QStringLiteral(":at"), at}});
        } else {
            const QString notes = found.value().text(0, QStringLiteral("GhiChuluu")) + QStringLiteral("; ") + note;
            written = db.exec(QStringLiteral("UPDATE udeHosoSV SET luu = 1, lydoluu = :reason, ngayluu = :date,"
                                             " GhiChuluu = :notes, rowver = rowver + 1, nguoisua = :by, Ngaysua = :at"
                                             " WHERE MaHS = :mahs"),
                              {{QStringLiteral(":reason"), reason},
                               {QStringLiteral(":date"), date},
                               {QStringLiteral(":notes"), notes},
                               {QStringLiteral(":mahs"), code},
                               {QStringLiteral(":by"), who},
                               {QStringLiteral(":at"), at}});
        }
        if (!written.ok())
            return written.error();
        ++moved;
    }
    const core::Status committed = tx.commit();
    if (!committed.ok())
        return committed.error();
    return moved;
}

} // namespace records
