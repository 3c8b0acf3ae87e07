/*
 * Works out a student's old debt, name data and discounts, and the usage of a receipt book, by
 * reading the fee tables with bound SQL. The debt calls all end in GetNoCuTheoThang, which sets
 * due against paid for each listed month and leaves the final sum to OldDebtByMonth::total.
 * Discounts have two routes over the same keys from discountKeyOf: GetMienGiam queries per
 * student, while TermDiscountLevels needs one read() before price() can answer from memory. Failed
 * reads travel back as the result's error, except in GetHoTenSV, which turns them into an empty
 * name.
 */
#include "fees/udeHocPhi.h"

#include <algorithm>

#include <QHash>
#include <QSet>
#include <QStringList>

#include "core/coderange.h"
#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "fees/monthlist.h"

namespace fees {

namespace {

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

// A stored value as text: dates (also SQLite's ISO texts of date columns) as dd/MM/yyyy, NULL as "".
QString valueText(const QVariant &value, bool isDate)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isDate) {
        const QDate d = value.toDate();
        if (d.isValid())
            return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return core::lookupText(value);
}

// Month index -> amount, the first row of an index winning (as a find from the top does).
core::Result<QHash<int, double>> amountsByMonth(core::Database &db, const QString &sql, const QString &mahs,
                                                const QString &indexColumn, const QString &amountColumn)
{
    auto rows = db.query(sql, {{p(":mahs"), mahs}});
    if (!rows.ok())
        return rows.error();
    QHash<int, double> out;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        const int index = r.value(i, indexColumn).toInt();
        if (!out.contains(index))
            out.insert(index, r.value(i, amountColumn).toDouble());
    }
    return out;
}

// The student's receipts (h): a receipt's amount beyond its lines is the old debt it collected. The lines are
// summed per receipt through their receipt index; a grouped join of every line would read them all.
const QString kReceiptsWithLines = QStringLiteral(" FROM udeHocPhi h WHERE h.mahs = :mahs");
// A receipt of 500 with lines of 300 counts 200 here, and one with lines of 600 counts -100. The
// inner COALESCE makes a receipt without lines count in full, since a SUM over no rows is NULL.
// The text uses the alias h, so it only works in front of kReceiptsWithLines.
const QString kBeyondLines = QStringLiteral(
    "SUM(COALESCE(h.SoTien, 0) - COALESCE((SELECT SUM(l.sotien) FROM udeChitietHP l WHERE l.idPhieu = h.ID), 0))");

} // namespace

// Only a reference to the database is kept, so db must outlive this object.
udeHocPhi::udeHocPhi(core::Database &db, QString staffCode)
    : m_db(db)
    , m_staffCode(std::move(staffCode))
{
}

core::Result<QString> udeHocPhi::monthList()
{
    return core::Config(m_db, m_staffCode).GetConfig(monthListKey(), QString(), true);
}

// Reads the month list on each call. A caller going through many students can fetch monthList once
// and use the overload that takes it.
core::Result<double> udeHocPhi::GetNoCu(const QString &mahs, int thang, int nam)
{
    auto list = monthList();
    if (!list.ok())
        return list.error();
    return GetNoCu(mahs, thang, nam, list.value());
}

// Balances of 200 and -50 with 30 collected in unlisted months give 120. A negative balance, a
// month paid beyond its due, therefore lowers the debt of the others.
double OldDebtByMonth::total() const
{
    double debt = 0;
    for (const Month &m : months)
        debt += m.balance;
    return debt - collectedUnlisted;
}

core::Result<double> udeHocPhi::GetNoCu(const QString &mahs, int thang, int nam, const QString &list)
{
    auto byMonth = GetNoCuTheoThang(mahs, thang, nam, list);
    if (!byMonth.ok())
        return byMonth.error();
    return byMonth.value().total();
}

core::Result<OldDebtByMonth> udeHocPhi::GetNoCuTheoThang(const QString &mahs, int thang, int nam, const QString &list)
{
    // The student's rows of v_Phainop and V_Danop, read from their tables by the code index.
    auto due = amountsByMonth(m_db,
                              QStringLiteral("SELECT Thang + Nam * 12 AS thangnam, SUM(SoTien) AS PhaiNop FROM udeHocPhiThang"
                                             " WHERE MaHS = :mahs AND Loai <> 'GhiChu' GROUP BY Thang, Nam"),
                              mahs, p("thangnam"), p("PhaiNop"));
    if (!due.ok())
        return due.error();
    auto paid = amountsByMonth(m_db,
                               QStringLiteral("SELECT dot + nam * 12 AS ThangNam, SUM(sotien) AS Danop FROM udeHocPhi"
                                              " WHERE mahs = :mahs GROUP BY dot, nam"),
                               mahs, p("ThangNam"), p("Danop"));
    if (!paid.ok())
        return paid.error();
    OldDebtByMonth debt;
    // An empty list means no debt, but the due and paid reads have already run by now, so a
    // database failure is still reported instead of passing for a zero.
    if (list.isEmpty())
        return debt;
    auto months = parseMonthList(list);
    if (!months.ok())
        return months.error();
    auto collected = amountsByMonth(m_db,
                                    QStringLiteral("SELECT h.dot + h.nam * 12 AS thangnam, ") + kBeyondLines
                                        + QStringLiteral(" AS nocu") + kReceiptsWithLines
                                        + QStringLiteral(" GROUP BY h.dot, h.nam"),
                                    mahs, p("thangnam"), p("nocu"));
    if (!collected.ok())
        return collected.error();
    // The same formula as in the three statements, so the indexes compare directly. Twelve per
    // year keeps the order across New Year: month 12 of 2024 is 24300 and month 1 of 2025 is
    // 24301.
    const int chosen = thang + 12 * nam;
    QSet<int> listed;
    for (const ListedMonth &m : months.value()) {
        // The chosen month itself is left out along with later ones. The set stops a month that
        // the list names twice from adding its balance twice.
        if (m.index() >= chosen || listed.contains(m.index()))
            continue;
        listed.insert(m.index());
        // A month with no row on one side counts 0 there, so a month paid but never due gets a
        // negative balance.
        debt.months.append({m, due.value().value(m.index(), 0.0) - paid.value().value(m.index(), 0.0)});
    }
    // The months were appended in list order, while callers are promised the oldest first.
    std::sort(debt.months.begin(), debt.months.end(),
              [](const OldDebtByMonth::Month &a, const OldDebtByMonth::Month &b) {
                  return a.month.index() < b.month.index();
              });
    // A listed month's receipts count in its balance above; those of a month the list leaves out would not.
    for (auto it = collected.value().cbegin(); it != collected.value().cend(); ++it) {
        // listed holds only months before the chosen one, so the key is tested against chosen
        // first; otherwise receipts of the chosen or a later month would look unlisted and be
        // subtracted.
        if (it.key() < chosen && !listed.contains(it.key()))
            debt.collectedUnlisted += it.value();
    }
    return debt;
}

core::Result<double> udeHocPhi::GetNoCuDaThu(const QString &mahs, int thang, int nam, qint64 exceptReceipt)
{
    auto collected = m_db.scalar(QStringLiteral("SELECT ") + kBeyondLines + kReceiptsWithLines
                                     + QStringLiteral(" AND h.dot = :dot AND h.nam = :nam AND h.ID <> :except"),
                                 {{p(":mahs"), mahs}, {p(":dot"), thang}, {p(":nam"), nam}, {p(":except"), exceptReceipt}});
    if (!collected.ok())
        return collected.error();
    return collected.value().toDouble();
}

// Discards the birth data, though the birthplace look-up behind it still runs.
QString udeHocPhi::GetHoTenSV(const QString &mahs)
{
    StudentBirthData ignored;
    return GetHoTenSV(mahs, ignored);
}

QString udeHocPhi::GetHoTenSV(const QString &mahs, StudentBirthData &data)
{
    if (mahs.isEmpty())
        return {};
    auto rows = m_db.query(QStringLiteral("SELECT HoTen, NgaySinh, NoiSinh, machucVu FROM udeHosoSV WHERE MaHS = :mahs"),
                           {{p(":mahs"), mahs}});
    // A failed read and an unknown code look the same to the caller: an empty name, returned
    // before data is written.
    if (!rows.ok() || rows.value().isEmpty())
        return {};
    const core::QueryResult &r = rows.value();
    data.ngaySinh = valueText(r.value(0, p("NgaySinh")), true);
    data.chucVu = r.text(0, p("machucVu"));
    data.noiSinh = core::Lookups(m_db).GetTenDiaPhuong(r.text(0, p("NoiSinh")));
    return r.text(0, p("HoTen"));
}

// Takes the lowest ID when several levels match. No level gives 0, the same as a stored 0, and
// GetMienGiam reads either as a reason to try the next node.
core::Result<double> udeHocPhi::levelOf(const QString &key, int hocKy, int heDaoTao, int khoa, const QString &doiTuong)
{
    auto level = m_db.query(QStringLiteral("SELECT sotien FROM udeMucHP WHERE mahocky = :hk AND mahedt = :he "
                                           "AND manganh = :key AND nam = :nam AND loai = :loai ORDER BY ID"),
                            {{p(":hk"), hocKy}, {p(":he"), heDaoTao}, {p(":key"), key}, {p(":nam"), khoa},
                             {p(":loai"), doiTuong}});
    if (!level.ok())
        return level.error();
    return level.value().isEmpty() ? 0.0 : level.value().value(0, 0).toDouble();
}

// For a code such as ABCDE23XY107 the system is 1 (index 9), the cohort 2023 (from 23 at indexes 5
// and 6) and the nodes are ABCDE23XY1, then ABCDE. Only the length is checked: characters that are
// not digits make toInt return 0, which then serves as the system or cohort.
std::optional<DiscountKey> discountKeyOf(const QString &mahs)
{
    if (mahs.size() != 12)
        return std::nullopt;
    return DiscountKey {mahs.mid(9, 1).toInt(), QString(QStringLiteral("20") + mahs.mid(5, 2)).toInt(),
                        {mahs.left(10), mahs.left(5)}};
}

// The unit is cut to its first 5 characters, so a class code still brings in the levels of its
// major. Call it once per object: m_levels is not cleared and its key holds no term, so levels
// from an earlier read would win over those of a second one.
core::Status TermDiscountLevels::read(core::Database &db, const QString &unit, int term)
{
    auto rows = db.query(QStringLiteral("SELECT manganh, mahedt, nam, loai, sotien FROM udeMucHP WHERE mahocky = :hk AND ")
                             + core::codeRangeSql(db.dialect(), u"manganh", u"lv") + QStringLiteral(" ORDER BY ID"),
                         core::withCodeRange({{p(":hk"), term}}, u"lv", unit.left(5)));
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    const int node = r.columnIndex(p("manganh"));
    const int system = r.columnIndex(p("mahedt"));
    const int year = r.columnIndex(p("nam"));
    const int group = r.columnIndex(p("loai"));
    const int amount = r.columnIndex(p("sotien"));
    for (int i = 0; i < r.size(); ++i) {
        // A level without a training system or a year matches no student.
        if (r.value(i, system).isNull() || r.value(i, year).isNull())
            continue;
        const QString k = key(r.text(i, node), r.value(i, system).toInt(), r.value(i, year).toInt(), r.text(i, group));
        // Rows come by ID, so keeping the first one matches the row levelOf would pick.
        if (!m_levels.contains(k))
            m_levels.insert(k, r.value(i, amount).toDouble());
    }
    return {};
}

// A class level of 0 does not end the search: with 0 for the class and 200 for the major the price
// is 200, as in GetMienGiam.
double TermDiscountLevels::price(const QString &mahs, const QString &group) const
{
    const std::optional<DiscountKey> student = discountKeyOf(mahs);
    if (!student)
        return 0;
    for (const QString &node : student->nodes) {
        const double amount = m_levels.value(key(node, student->system, student->cohort, group), 0.0);
        if (amount != 0)
            return amount;
    }
    return 0;
}

// read and price must build the key alike, for example ABCDE|1|2023|X. The separators keep
// neighbouring parts from running together.
QString TermDiscountLevels::key(const QString &node, int system, int cohort, const QString &group)
{
    return node + QLatin1Char('|') + QString::number(system) + QLatin1Char('|') + QString::number(cohort)
        + QLatin1Char('|') + group;
}

// For each node the levels of the rows taken are summed, and the first node with a sum other than
// 0 decides. With rows for terms 1 and 2 and a class level of 100 for term 1 only, the result is
// 100 and the major is not asked.
core::Result<double> udeHocPhi::GetMienGiam(const QString &mahs, int hocKy, QString &doiTuong)
{
    const std::optional<DiscountKey> student = discountKeyOf(mahs);
    if (!student)
        return 0.0;

    core::Result<core::QueryResult> rows = core::QueryResult();
    if (hocKy != 0)
        rows = m_db.query(QStringLiteral("SELECT HocKy, Doituong FROM udemiengiam WHERE mahs = :mahs AND HocKy = :hk "
                                         "ORDER BY ID"),
                          {{p(":mahs"), mahs}, {p(":hk"), hocKy}});
    else
        rows = m_db.query(QStringLiteral("SELECT HocKy, Doituong FROM udemiengiam WHERE mahs = :mahs ORDER BY ID"),
                          {{p(":mahs"), mahs}});
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();

    for (const QString &key : student->nodes) {
        double amount = 0;
        // One term: the first row only; all terms: every row adds its term's level.
        const int taken = hocKy != 0 ? qMin(1, r.size()) : r.size();
        for (int i = 0; i < taken; ++i) {
            // Overwritten for each row, so the caller ends up with the group of the last row read.
            // Without any row, or with a code that is not 12 characters long, doiTuong keeps what
            // it held.
            doiTuong = r.text(i, p("Doituong"));
            auto level = levelOf(key, r.value(i, p("HocKy")).toInt(), student->system, student->cohort, doiTuong);
            if (!level.ok())
                return level.error();
            amount += level.value();
        }
        if (amount != 0)
            return amount;
    }
    return 0.0;
}

// The order by ID fixes which row wins when several match. A NULL weight comes back as "", just
// like no match.
core::Result<QString> udeHocPhi::GetTrongSoTieuThuc(const QString &pattern)
{
    auto rows = m_db.query(QStringLiteral("SELECT trongso FROM udeTieuthuc WHERE ma LIKE :ma ORDER BY ID"),
                           {{p(":ma"), pattern}});
    if (!rows.ok())
        return rows.error();
    if (rows.value().isEmpty())
        return QString();
    return valueText(rows.value().value(0, 0), false);
}

// With 0, 3, 4, 7 used and start 1, the walk skips the 0, adds 1 and 2 before the first used
// number, then 5 and 6 between 4 and 7. The input must be ascending; a repeated number does no
// harm, because expected then stays as it is.
QString missingNumbers(const QList<qint64> &used, qint64 start)
{
    // Receipts without a number (0) before the first numbered one do not start the walk.
    qsizetype from = 0;
    while (from < used.size() && used.at(from) == 0)
        ++from;
    if (from == used.size())
        return {};
    const qint64 first = used.at(from);
    QStringList missing;
    // Returns false once the limit is reached, and both loops then return the list as far as it
    // got.
    auto add = [&missing](qint64 n) {
        if (missing.size() >= kMissingLimit)
            return false;
        missing << QString::number(n);
        return true;
    };
    // A start of 0 or less adds nothing before the first used number, and neither does a start at
    // or beyond it.
    for (qint64 n = start; start > 0 && n < first; ++n) {
        if (!add(n))
            return missing.join(QLatin1Char(','));
    }
    qint64 expected = first;
    for (qsizetype i = from; i < used.size(); ++i) {
        for (; expected < used.at(i); ++expected) {
            if (!add(expected))
                return missing.join(QLatin1Char(','));
        }
        expected = used.at(i) + 1;
    }
    return missing.join(QLatin1Char(','));
}

// Runs two passes over the book: the first lists the used numbers for the gaps, the second sums
// per cashier and number under all filters. Gaps are thus set even when the cashier or item filter
// leaves no receipts and count ends at 0.
core::Status udeHocPhi::ThongKeQuyen(const QString &book, const BookFilter &filter, BookUsage &usage)
{
    QString period;
    core::Params params {{p(":book"), book}};
    if (filter.month != 0) {
        period += QStringLiteral(" AND dot = :dot");
        params.insert(p(":dot"), filter.month);
    }
    if (filter.year != 0) {
        period += QStringLiteral(" AND nam = :nam");
        params.insert(p(":nam"), filter.year);
    }
    if (filter.from.isValid()) {
        period += QStringLiteral(" AND ngayCT >= :from");
        params.insert(p(":from"), filter.from);
        // The end date only counts together with a valid start date.
        if (filter.to.isValid()) {
            period += QStringLiteral(" AND ngayCT <= :to");
            params.insert(p(":to"), filter.to);
        }
    }

    // The missing numbers look at every receipt of the book in the period, whoever wrote it.
    auto numbers = m_db.query(QStringLiteral("SELECT So FROM udeHocPhi WHERE Quyen = :book") + period
                                  + QStringLiteral(" GROUP BY So ORDER BY So"),
                              params);
    if (!numbers.ok())
        return numbers.error();
    QList<qint64> used;
    for (int i = 0; i < numbers.value().size(); ++i)
        used << numbers.value().value(i, 0).toLongLong();
    auto start = m_db.scalar(QStringLiteral("SELECT SoBatdau FROM udeQuyenThu WHERE ma = :book"), {{p(":book"), book}});
    if (!start.ok())
        return start.error();
    const qint64 startNumber = start.value().toLongLong();
    usage.missing = missingNumbers(used, startNumber);

    QString filters = period;
    // Cashier and item join the parameters only after the gap statement has run, because its text
    // does not contain their names.
    if (!filter.cashier.isEmpty()) {
        filters += QStringLiteral(" AND NhanVien = :cashier");
        params.insert(p(":cashier"), filter.cashier);
    }
    if (!filter.item.isEmpty()) {
        filters += QStringLiteral(" AND Khoan = :item");
        params.insert(p(":item"), filter.item);
    }
    auto rows = m_db.query(QStringLiteral("SELECT NhanVien, So, SUM(SoTien) AS tien FROM udeHocPhi WHERE Quyen = :book")
                               + filters + QStringLiteral(" GROUP BY NhanVien, So ORDER BY So, NhanVien"),
                           params);
    if (!rows.ok())
        return rows.error();
    usage.count = 0;
    const core::QueryResult &r = rows.value();
    if (r.isEmpty())
        return {};
    // Rows are ordered by number first, so the top row holds the lowest, and last ends on the
    // highest as the loop overwrites it.
    usage.first = r.value(0, p("So")).toLongLong();
    for (int i = 0; i < r.size(); ++i) {
        usage.amount += r.value(i, p("tien")).toDouble();
        ++usage.count;
        usage.last = r.value(i, p("So")).toLongLong();
    }
    return {};
}

// The text starts with " and", so it must follow an existing WHERE condition. Two months taken
// give " and ( (thang + nam * 4 = :dkthang0) or (thang + nam * 4 = :dkthang1))".
core::Result<MonthCondition> udeHocPhi::GetDieuKienThang(int thang, int nam, bool withChosen)
{
    auto list = monthList();
    if (!list.ok())
        return list.error();
    auto months = parseMonthList(list.value());
    if (!months.ok())
        return months.error();
    // This older form indexes months by month + 4 * year.
    const int chosen = thang + 4 * nam;
    MonthCondition condition;
    QStringList taken;
    for (const ListedMonth &m : months.value()) {
        // An entry of month 0 and year 0 would get index 0, fall below the chosen month and be
        // taken as an earlier one.
        if (m.month == 0 && m.year == 0)
            continue;
        const int index = m.month + 4 * m.year;
        if (index < chosen || (withChosen && index == chosen)) {
            // Numbered by the months taken so far, so each bound name is unique even when entries
            // were skipped.
            const QString name = QStringLiteral(":dkthang") + QString::number(taken.size());
            taken << QStringLiteral(" (thang + nam * 4 = ") + name + QStringLiteral(")");
            condition.params.insert(name, index);
        }
    }
    if (!taken.isEmpty())
        condition.sql = QStringLiteral(" and (") + taken.join(QStringLiteral(" or")) + QStringLiteral(")");
    return condition;
}

} // namespace fees
