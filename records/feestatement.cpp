/*
 * Builds one person's fee statement from receipts and their detail lines. LoadCT reads both sets
 * with the same filter, groups the lines by receipt id in a hash, then walks the receipts in query
 * order and attaches each group. An error in either query or in the name lookups ends the load, so
 * no partial statement is returned. The totals are computed from the loaded statement on each
 * call.
 */
#include "records/feestatement.h"

#include <QHash>
#include <QVariant>

#include "core/database.h"
#include "core/lookups.h"

namespace records::feestatement {

namespace {

// Falls back to the first ten characters for a value that does not convert directly, so
// "2024-03-05 00:00:00" can still give 5 March 2024; unreadable text gives a null date.
QDate storedDay(const QVariant &value)
{
    const QDate day = value.toDate();
    return day.isValid() ? day : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

} // namespace

// Adds the amounts stored on the receipts, not those of their lines, and does not subtract
// discounts.
double Statement::total() const
{
    double sum = 0;
    for (const Receipt &r : receipts)
        sum += r.amount;
    return sum;
}

double Statement::discounts() const
{
    double sum = 0;
    for (const Receipt &r : receipts)
        for (const Line &l : r.lines)
            sum += l.discount;
    return sum;
}

core::Result<Statement> LoadCT(core::Database &db, core::Lookups &lookups, const QString &mahs)
{
    auto receipts = db.query(QStringLiteral("SELECT * FROM udeHocPhi WHERE Thu = 1 AND mahs = :mahs"
                                            " ORDER BY ngayCT DESC, soct"),
                             {{QStringLiteral(":mahs"), mahs}});
    if (!receipts.ok())
        return receipts.error();
    // Sorting by ID matters because lines are appended to their groups in the order read.
    auto lines = db.query(QStringLiteral("SELECT idPhieu, khoan, sotien, miengiam FROM udeChitietHP WHERE idPhieu IN"
                                         " (SELECT ID FROM udeHocPhi WHERE Thu = 1 AND mahs = :mahs) ORDER BY ID"),
                          {{QStringLiteral(":mahs"), mahs}});
    if (!lines.ok())
        return lines.error();
    const core::QueryResult &l = lines.value();
    QHash<qint64, QList<Line>> linesOf;
    for (int i = 0; i < l.size(); ++i) {
        Line line;
        line.khoan = l.text(i, QStringLiteral("khoan"));
        line.khoanName = lookups.GetTenTieuThuc(line.khoan);
        line.amount = l.value(i, QStringLiteral("sotien")).toDouble();
        line.discount = l.value(i, QStringLiteral("miengiam")).toDouble();
        linesOf[l.value(i, QStringLiteral("idPhieu")).toLongLong()].append(line);
    }
    // Lookup failures are collected once after the loop, before any receipt is built.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();

    Statement out;
    const core::QueryResult &r = receipts.value();
    for (int i = 0; i < r.size(); ++i) {
        Receipt receipt;
        receipt.id = r.value(i, QStringLiteral("ID")).toLongLong();
        receipt.mahs = r.text(i, QStringLiteral("mahs"));
        receipt.soct = r.text(i, QStringLiteral("soct"));
        receipt.ngayct = storedDay(r.value(i, QStringLiteral("ngayCT")));
        receipt.dot = r.value(i, QStringLiteral("dot")).toInt();
        receipt.nam = r.value(i, QStringLiteral("nam")).toInt();
        receipt.amount = r.value(i, QStringLiteral("SoTien")).toDouble();
        receipt.cashier = r.text(i, QStringLiteral("NhanVien"));
        receipt.note = r.text(i, QStringLiteral("GhiChu"));
        // A receipt without detail lines gets an empty list.
        receipt.lines = linesOf.value(receipt.id);
        out.receipts.append(receipt);
    }
    return out;
}

} // namespace records::feestatement
