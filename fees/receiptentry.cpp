/*
 * Builds what a cashier can collect from one student for one month and does the arithmetic on it.
 * loadReceiptEntry needs the month list first, because oldDebtDue counts the debt over it; the
 * first read that fails ends the load with its error. Totals, ticks and texts then work on the
 * filled entry without the database. The entry keeps unrounded amounts, and wholeDong rounds them
 * wherever they are summed, shown or handed on.
 */
#include "fees/receiptentry.h"

#include <algorithm>

#include <QHash>

#include "core/database.h"
#include "core/numberformat.h"
#include "core/stockcost.h"
#include "fees/monthlist.h"
#include "fees/udeHocPhi.h"

namespace fees {

QDate storedDay(const QVariant &value)
{
    // Anything not typed as a date is read as text, whose first ten characters are the day:
    // "2026-09-05 10:30:00" is cut to "2026-09-05". Unreadable text gives a null date, not an
    // error.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate();
    return QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
}

double oldDebtStillDue(double debt, double collected)
{
    // std::clamp needs its lower bound first, so 0 and the debt swap places with the debt's sign.
    // A debt of 500 with 700 collected leaves 0; a credit of -200 with 100 collected stays -200.
    return debt - std::clamp(collected, std::min(debt, 0.0), std::max(debt, 0.0));
}

QList<DueMonth> debtMonthsStillDue(const OldDebtByMonth &debt, double collectedThisMonth)
{
    double taken = debt.collectedUnlisted + collectedThisMonth;
    // Credits join the collected money before any month is paid off, so a later credit also clears
    // an earlier debt. With balances 300, -100 and 400 and 250 collected, taken starts at 350: the
    // first month is cleared, 50 goes to the third, and 350 of that one is left.
    for (const OldDebtByMonth::Month &m : debt.months) {
        if (m.balance < 0)
            taken -= m.balance;
    }
    QList<DueMonth> months;
    for (const OldDebtByMonth::Month &m : debt.months) {
        if (m.balance <= 0)
            continue;
        // The balance is above zero here, which keeps the clamp's bounds in order; a negative
        // taken pays nothing.
        const double left = m.balance - std::clamp(taken, 0.0, m.balance);
        taken -= m.balance - left;
        if (wholeDong(left) > 0)
            months.append({m.month.month, m.month.year, wholeDong(left)});
    }
    return months;
}

QList<DueMonth> debtMonthsCollected(const QList<DueMonth> &due, double oldDebt)
{
    QList<DueMonth> covered;
    double left = oldDebt;
    // A month covered in part still counts: with 300 and 400 due, 350 covers both months, while
    // 300 leaves nothing after the first and stops there.
    for (const DueMonth &m : due) {
        if (left <= 0)
            break;
        covered << m;
        left -= m.amount;
    }
    return covered;
}

QString debtMonthsText(const QList<DueMonth> &months)
{
    QString text;
    for (int i = 0; i < months.size(); ++i) {
        // The year is written where the next month has another year or the list ends, so the
        // months must be in date order for each year to appear once.
        const bool yearEnds = i + 1 == months.size() || months.at(i + 1).nam != months.at(i).nam;
        text += QString::number(months.at(i).thang);
        if (yearEnds)
            text += QLatin1Char('/') + QString::number(months.at(i).nam);
        if (i + 1 < months.size())
            text += QStringLiteral(", ");
    }
    return text;
}

OldDebtShown oldDebtShown(const ReceiptEntry &entry)
{
    QList<DueMonth> counted;
    if (auto months = parseMonthList(entry.monthList); months.ok()) {
        for (const ListedMonth &m : months.value()) {
            const bool seen = std::any_of(counted.cbegin(), counted.cend(), [&m](const DueMonth &c) {
                return c.thang + 12 * c.nam == m.index();
            });
            // Months compare as month + 12 * year: 12/2025 is 24312 and 1/2026 is 24313. A month
            // outside 1 to 12 would fall on another year's number, so it is dropped, as are
            // repeats and months from the receipt's own onwards.
            if (m.month >= 1 && m.month <= 12 && m.index() < entry.thang + 12 * entry.nam && !seen)
                counted.append({m.month, m.year, 0});
        }
    }
    std::sort(counted.begin(), counted.end(),
              [](const DueMonth &a, const DueMonth &b) { return a.thang + 12 * a.nam < b.thang + 12 * b.nam; });
    OldDebtShown shown;
    if (counted.isEmpty()) {
        shown.text = QStringLiteral("Chưa chọn tháng tính công nợ");
        shown.tip = QStringLiteral("Chọn các tháng tính công nợ ở \"Công nợ năm\"");
        return shown;
    }
    const double debt = wholeDong(entry.oldDebt);
    shown.text = core::moneyText(debt);
    if (debt > 0 && !entry.debtMonths.isEmpty())
        shown.text += QStringLiteral(" (tháng ") + debtMonthsText(entry.debtMonths) + QLatin1Char(')');
    else if (debt == 0)
        shown.text += QStringLiteral(" (tính các tháng ") + debtMonthsText(counted) + QLatin1Char(')');
    shown.tip = QStringLiteral("Tính công nợ các tháng ") + debtMonthsText(counted);
    return shown;
}

double wholeDong(double amount)
{
    return core::roundHalfEven(amount);
}

double itemsTotal(const ReceiptEntry &entry)
{
    // Rounding comes before adding, so the sum matches the amounts collectedLines returns: two
    // ticked lines of 0.5 give 0, not 1.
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
        // The test is on the rounded amount, so a ticked line of 0.4 is left out too.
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
    // Decided once, before the loop changes any tick. When every line is paid there is no first
    // unpaid one, and all ticks come off.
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
    // Upper-case keys let the codes match whatever case each table holds. Rows come in ID order
    // and a later one never replaces an earlier one, so the first day stays.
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

core::Result<OldDebtDue> oldDebtDue(core::Database &db, const QString &monthList, const QString &mahs, int thang,
                                    int nam, qint64 exceptReceipt)
{
    udeHocPhi fee(db, QString());
    auto debt = fee.GetNoCuTheoThang(mahs, thang, nam, monthList);
    if (!debt.ok())
        return debt.error();
    auto collected = fee.GetNoCuDaThu(mahs, thang, nam, exceptReceipt);
    if (!collected.ok())
        return collected.error();
    // Old debt already collected on this month's receipts is not collected twice.
    OldDebtDue due;
    due.amount = oldDebtStillDue(debt.value().total(), collected.value());
    due.months = debtMonthsStillDue(debt.value(), collected.value());
    return due;
}

core::Result<ReceiptEntry> loadReceiptEntry(core::Database &db, const QString &staffCode, const QString &mahs,
                                            int thang, int nam, qint64 keptId, bool tickAll)
{
    udeHocPhi fee(db, staffCode);
    auto list = fee.monthList();
    if (!list.ok())
        return list.error();
    // The receipts stored after this read are the ones the save asks about.
    auto seen = db.scalar(QStringLiteral("SELECT MAX(ID) FROM udeHocPhi WHERE mahs = :m"), {{QStringLiteral(":m"), mahs}});
    if (!seen.ok())
        return seen.error();
    auto due = oldDebtDue(db, list.value(), mahs, thang, nam, keptId);
    if (!due.ok())
        return due.error();
    auto lines = LoadKhoanThang(db, mahs, thang, nam, tickAll);
    if (!lines.ok())
        return lines.error();
    ReceiptEntry entry;
    entry.mahs = mahs;
    entry.thang = thang;
    entry.nam = nam;
    entry.oldDebt = due.value().amount;
    entry.debtMonths = due.value().months;
    entry.monthList = list.value();
    // For a student without receipts MAX(ID) is NULL and becomes 0 here, so a first receipt stored
    // later counts as new.
    entry.seenUpTo = seen.value().toLongLong();
    entry.lines = lines.value();
    return entry;
}

} // namespace fees
