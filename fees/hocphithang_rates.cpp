// The charge sheet's writers beside saving: the carry-over of the month before and the month's deletion.

#include "fees/hocphithang.h"

#include <QHash>

#include "core/coderange.h"
#include "core/database.h"
#include "core/utility.h"
#include "fees/monthlock.h"
#include "fees/sharedrows.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Reads the node's charges of the month before into a lookup, then goes through the sheet's
// students: charges of the loaded month that have no carried counterpart are deleted, the others
// are written over. The sheet itself is not changed and its cell amounts and versions are not
// consulted, which is why a reload has to follow.
core::Status carryOver(core::Database &db, const ChargeSheet &sheet, const QString &by, core::ProgressSink *progress)
{
    if (!sheet.isLoaded())
        return {};
    if (core::Status open = refuseWrite(db, sheet); !open.ok())
        return open;
    int prevThang = 0;
    int prevNam = 0;
    previousMonth(sheet.month, sheet.year, prevThang, prevNam);

    auto before = db.query(QStringLiteral("SELECT MaHS, Loai, SoTien FROM udeHocPhiThang"
                                            " WHERE ")
                                 + core::codeRangeSql(db.dialect(), u"MaHS", u"node")
                                 + QStringLiteral(" AND Nam = :n AND Thang = :t AND Loai <> :l"),
                             core::withCodeRange({{QStringLiteral(":n"), prevNam},
                                                  {QStringLiteral(":t"), prevThang},
                                                  {QStringLiteral(":l"), hpThangNoteKey()}},
                                                 u"node", sheet.node));
    if (!before.ok())
        return before.error();
    // The key is item code, then student code, both in upper case; the lookup below must join them
    // in the same order.
    QHash<QString, double> previous;   // loai + mahs (upper case) -> amount
    for (int i = 0; i < before.value().size(); ++i)
        previous.insert(before.value().text(i, QStringLiteral("Loai")).toUpper()
                            + before.value().text(i, QStringLiteral("MaHS")).toUpper(),
                        before.value().value(i, 2).toDouble());

    const int rows = int(sheet.rows.size());
    if (rows == 0)
        return {};
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    if (progress)
        progress->progressStart(rows, QString());
    // Errors inside the loop are kept here instead of returned, so that progressEnd below is
    // reached on failure as well.
    core::Status outcome;
    for (int row = 0; row < rows && outcome.ok(); ++row) {
        if (progress)
            progress->progressStep(row + 1, rows, QString());
        const QString mahs = sheet.rows[size_t(row)].student;
        // The charges carried over are written over the month's in place, so that each counts its write; the
        // student's other charges of the month go, the note of the month stays.
        QStringList carried;
        QList<double> amounts;
        for (const ChargeItem &item : sheet.items) {
            const QString &loai = item.code;
            // An item that is not carried, or had no charge the month before, stays out of the
            // list, and its charge in the loaded month is therefore deleted. With TOAN at 500 and
            // a non-carried TOX at 200 the month before, the student ends with TOAN at 500 and no
            // TOX.
            if (!item.carried)
                continue;
            const auto found = previous.constFind(loai.toUpper() + mahs.toUpper());
            if (found == previous.constEnd())
                continue;
            carried << loai;
            amounts << found.value();
        }
        core::Params params = {{QStringLiteral(":m"), mahs},
                               {QStringLiteral(":n"), sheet.year},
                               {QStringLiteral(":t"), sheet.month},
                               {QStringLiteral(":l"), hpThangNoteKey()}};
        QString others = QStringLiteral("DELETE FROM udeHocPhiThang WHERE MaHS = :m AND Nam = :n AND Thang = :t"
                                        " AND Loai <> :l");
        // With nothing to carry the clause is left out, since an empty list in NOT IN is not valid
        // in standard SQL; the student's charges of the month then go and only the note stays.
        if (!carried.isEmpty())
            others += QStringLiteral(" AND Loai NOT IN (") + core::bindList(params, QStringLiteral(":c"), carried)
                + QLatin1Char(')');
        auto cleared = db.exec(others, params);
        if (!cleared.ok()) {
            outcome = cleared.error();
            break;
        }
        // Runs after the delete, which spared exactly these items. carried and amounts were filled
        // side by side, so index i means the same charge in both.
        for (qsizetype i = 0; i < carried.size() && outcome.ok(); ++i)
            outcome = putRow(db, QStringLiteral("udeHocPhiThang"),
                             {{QStringLiteral("MaHS"), mahs},
                              {QStringLiteral("Thang"), sheet.month},
                              {QStringLiteral("Nam"), sheet.year},
                              {QStringLiteral("Loai"), carried.at(i)}},
                             {{QStringLiteral("SoTien"), amounts.at(i)}, {QStringLiteral("GhiChu"), QVariant()}}, by);
    }
    // A failure in one student skips the commit, so the students already handled are not kept
    // either.
    if (outcome.ok())
        outcome = tx.commit();
    if (progress)
        progress->progressEnd();
    return outcome;
}

// Hands deleteAsRead two callbacks: one gives the version the load saw for a row, the other words
// the refusal when a row differs. The versions come from the same two places the load put them,
// the shown cells and notes, or otherVersions for the rest.
core::Status deleteChargeMonth(core::Database &db, const ChargeSheet &sheet)
{
    if (!sheet.isLoaded())
        return {};
    if (core::Status open = refuseWrite(db, sheet); !open.ok())
        return open;
    QHash<QString, int> rowOf;   // mahs (upper case) -> row
    for (int row = 0; row < int(sheet.rows.size()); ++row)
        rowOf.insert(sheet.rows[size_t(row)].student.toUpper(), row);
    // Null for a student whose charges lie in the node but who is not listed in the sheet; both
    // callbacks have to allow for that.
    const auto rowFor = [&](const QString &mahs) -> const ChargeRow * {
        const auto at = rowOf.constFind(mahs.toUpper());
        return at == rowOf.constEnd() ? nullptr : &sheet.rows[size_t(*at)];
    };
    const QString noteKey = hpThangNoteKey();
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    // Every charge and note as the sheet read it: one changed or added since keeps the month.
    auto deleted = core::deleteAsRead(
        db, QStringLiteral("udeHocPhiThang"), QStringLiteral("MaHS, Loai"),
        core::codeRangeSql(db.dialect(), u"MaHS", u"node") + QStringLiteral(" AND Nam = :n AND Thang = :t"),
        core::withCodeRange({{QStringLiteral(":n"), sheet.year}, {QStringLiteral(":t"), sheet.month}}, u"node", sheet.node),
        [&](const core::QueryResult &r, int i) -> qint64 {
            const QString mahs = r.text(i, QStringLiteral("MaHS"));
            const QString loai = r.text(i, QStringLiteral("Loai"));
            const ChargeRow *row = rowFor(mahs);
            const int item = loai == noteKey ? -1 : sheet.itemOf(loai);
            if (row && loai == noteKey)
                return row->noteVersion;
            if (row && item >= 0)
                return row->cells[size_t(item)].version;
            // Covers an unlisted student or an item without a column. A row the load did not see
            // gives -1, which marks it as added since.
            return sheet.otherVersions.value(mahs.toUpper() + QLatin1Char('|') + loai.toUpper(), -1);
        },
        [&](const core::QueryResult &r, int i) -> QString {
            const QString mahs = r.text(i, QStringLiteral("MaHS"));
            const QString loai = r.text(i, QStringLiteral("Loai"));
            const ChargeRow *row = rowFor(mahs);
            // The student code stands in when the student is not listed or has a blank name, so
            // the message still says whose charge it is.
            QString name = row ? row->name.trimmed() : QString();
            if (name.isEmpty())
                name = mahs;
            if (loai == noteKey)
                return s("Ghi chú tháng %1/%2 của %3").arg(sheet.month).arg(sheet.year).arg(name);
            const int item = sheet.itemOf(loai);
            return s("Học phí tháng %1/%2 của %3, khoản %4")
                .arg(sheet.month)
                .arg(sheet.year)
                .arg(name, item < 0 ? loai : sheet.items[size_t(item)].name);
        });
    if (!deleted.ok())
        return deleted.error();
    // Reached only when the rows were deleted as read; the return above leaves the transaction
    // uncommitted.
    return tx.commit();
}

} // namespace fees
