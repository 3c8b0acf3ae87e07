#include "fees/receiptentry.h"

#include <algorithm>

#include <QHash>

#include "core/database.h"
#include "core/stockcost.h"
#include "fees/udeHocPhi.h"

namespace fees {

QDate storedDay(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate();
    return QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
}

double oldDebtStillDue(double debt, double collected)
{
    return debt - std::clamp(collected, std::min(debt, 0.0), std::max(debt, 0.0));
}

double wholeDong(double amount)
{
    return core::roundHalfEven(amount);
}

double itemsTotal(const ReceiptEntry &entry)
{
    double sum = 0;
    for (const ReceiptLine &line : entry.lines) {
        if (line.ticked)
            sum += wholeDong(line.sotien);
    }
    return sum;
}

double receiptTotal(const ReceiptEntry &entry)
{
    return wholeDong(entry.oldDebt) + itemsTotal(entry) + wholeDong(entry.extra) - wholeDong(entry.discount);
}

QList<ReceiptLine> collectedLines(const ReceiptEntry &entry)
{
    QList<ReceiptLine> lines;
    for (const ReceiptLine &line : entry.lines) {
        const double amount = wholeDong(line.sotien);
        if (!line.ticked || amount == 0)
            continue;
        lines.append(line);
        lines.last().sotien = amount;
    }
    return lines;
}

bool isPaidItem(const ReceiptLine &line)
{
    return !line.unpaidWhenLoaded;
}

void toggleAllItems(ReceiptEntry &entry)
{
    const auto first = std::find_if(entry.lines.cbegin(), entry.lines.cend(),
                                    [](const ReceiptLine &line) { return !isPaidItem(line); });
    const bool tick = first != entry.lines.cend() && !first->ticked;
    for (ReceiptLine &line : entry.lines) {
        if (!tick || !isPaidItem(line))
            line.ticked = tick;
    }
}

bool hospitalChooserOpens(const ReceiptEntry &entry, int index)
{
    return index >= 0 && index < entry.lines.size() && entry.lines.at(index).ticked;
}

core::Result<QList<ReceiptLine>> LoadKhoanThang(core::Database &db, const QString &mahs, int thang, int nam,
                                                bool tickAll)
{
    const core::Params key {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}};
    auto paid = db.query(QStringLiteral("SELECT khoan, ngayCT FROM udeChitietHP WHERE MaHS = :m AND dot = :t AND nam = :n"
                                        " ORDER BY ID"),
                         key);
    if (!paid.ok())
        return paid.error();
    auto charges = db.query(QStringLiteral("SELECT c.Loai, c.SoTien, t.ten FROM udeHocPhiThang c"
                                           " INNER JOIN udeTieuthuc t ON t.ma = c.Loai"
                                           " WHERE c.MaHS = :m AND c.Nam = :n AND c.Thang = :t ORDER BY t.stt, c.ID"),
                            key);
    if (!charges.ok())
        return charges.error();
    QHash<QString, QDate> paidOn;   // a line without a day still pays its item
    for (int i = 0; i < paid.value().size(); ++i) {
        const QString item = paid.value().text(i, QStringLiteral("khoan")).toUpper();
        if (!paidOn.contains(item))
            paidOn.insert(item, storedDay(paid.value().value(i, QStringLiteral("ngayCT"))));
    }
    QList<ReceiptLine> lines;
    const core::QueryResult &q = charges.value();
    for (int i = 0; i < q.size(); ++i) {
        const double amount = q.value(i, QStringLiteral("SoTien")).toDouble();
        if (amount == 0)
            continue;
        ReceiptLine line;
        line.khoan = q.text(i, QStringLiteral("Loai"));
        line.sotien = amount;
        line.dot = thang;
        line.nam = nam;
        line.ten = q.text(i, QStringLiteral("ten"));
        const auto found = paidOn.constFind(line.khoan.toUpper());
        line.unpaidWhenLoaded = found == paidOn.constEnd();
        if (!line.unpaidWhenLoaded)
            line.paidOn = found.value();
        line.ticked = line.unpaidWhenLoaded && tickAll;
        lines.append(line);
    }
    return lines;
}

core::Result<ReceiptEntry> loadReceiptEntry(core::Database &db, const QString &staffCode, const QString &mahs,
                                            int thang, int nam, qint64 keptId, bool tickAll)
{
    udeHocPhi fee(db, staffCode);
    auto debt = fee.GetNoCu(mahs, thang, nam);
    if (!debt.ok())
        return debt.error();
    auto collected = fee.GetNoCuDaThu(mahs, thang, nam, keptId);
    if (!collected.ok())
        return collected.error();
    auto lines = LoadKhoanThang(db, mahs, thang, nam, tickAll);
    if (!lines.ok())
        return lines.error();
    ReceiptEntry entry;
    entry.mahs = mahs;
    entry.thang = thang;
    entry.nam = nam;
    // Old debt already collected on this month's receipts is not collected twice.
    entry.oldDebt = oldDebtStillDue(debt.value(), collected.value());
    entry.lines = lines.value();
    return entry;
}

} // namespace fees
