#include "fees/udeHocPhi.h"

#include <QHash>
#include <QStringList>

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

bool fits16(int n)
{
    return n >= -32768 && n <= 32767;
}

core::Error overflow(int n)
{
    return core::Error {6, QStringLiteral("Overflow: ") + QString::number(n)};
}

} // namespace

udeHocPhi::udeHocPhi(core::Database &db, QString staffCode)
    : m_db(db)
    , m_staffCode(std::move(staffCode))
{
}

core::Result<QString> udeHocPhi::monthList()
{
    return core::Config(m_db, m_staffCode).GetConfig(monthListKey(), QString(), true);
}

core::Result<double> udeHocPhi::GetNoCu(const QString &mahs, int thang, int nam)
{
    auto list = monthList();
    if (!list.ok())
        return list.error();
    return GetNoCu(mahs, thang, nam, list.value());
}

core::Result<double> udeHocPhi::GetNoCu(const QString &mahs, int thang, int nam, const QString &list)
{
    auto due = amountsByMonth(m_db,
                              QStringLiteral("SELECT thangnam, PhaiNop FROM v_Phainop WHERE substr(mathangnam, 1, 12) = :mahs"),
                              mahs, p("thangnam"), p("PhaiNop"));
    if (!due.ok())
        return due.error();
    auto paid = amountsByMonth(m_db,
                               QStringLiteral("SELECT ThangNam, Danop FROM V_Danop WHERE substr(MaThangNam, 1, 12) = :mahs"),
                               mahs, p("ThangNam"), p("Danop"));
    if (!paid.ok())
        return paid.error();
    if (list.isEmpty())
        return 0.0;
    auto months = parseMonthList(list);
    if (!months.ok())
        return months.error();
    const int chosen = thang + 12 * nam;
    double debt = 0;
    for (const ListedMonth &m : months.value()) {
        if (m.index() >= chosen)
            continue;
        debt += due.value().value(m.index(), 0.0);
        debt -= paid.value().value(m.index(), 0.0);
    }
    return debt;
}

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
    if (!rows.ok() || rows.value().isEmpty())
        return {};
    const core::QueryResult &r = rows.value();
    data.ngaySinh = valueText(r.value(0, p("NgaySinh")), true);
    data.chucVu = r.text(0, p("machucVu"));
    data.noiSinh = core::Lookups(m_db).GetTenDiaPhuong(r.text(0, p("NoiSinh")));
    return r.text(0, p("HoTen"));
}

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

core::Result<double> udeHocPhi::GetMienGiam(const QString &mahs, int hocKy, QString &doiTuong)
{
    if (mahs.size() != 12)
        return 0.0;
    const int heDaoTao = mahs.mid(9, 1).toInt();
    const int khoa = QString(QStringLiteral("20") + mahs.mid(5, 2)).toInt();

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

    for (const QString &key : {mahs.left(10), mahs.left(5)}) {
        double amount = 0;
        // One term: the first row only; all terms: every row adds its term's level.
        const int taken = hocKy != 0 ? qMin(1, r.size()) : r.size();
        for (int i = 0; i < taken; ++i) {
            doiTuong = r.text(i, p("Doituong"));
            auto level = levelOf(key, r.value(i, p("HocKy")).toInt(), heDaoTao, khoa, doiTuong);
            if (!level.ok())
                return level.error();
            amount += level.value();
        }
        if (amount != 0)
            return amount;
    }
    return 0.0;
}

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

QString missingNumbers(const QList<int> &used, int start)
{
    QStringList gaps;
    int first = 0;
    int expected = 0;
    bool stopped = false;
    for (int n : used) {
        if (stopped)
            break;
        if (first == 0 && n != 0) {
            first = n;
            expected = n;
        }
        while (expected != n) {
            gaps << QString::number(expected);
            if (++expected > 10000) {
                stopped = true;
                break;
            }
        }
        if (!stopped)
            expected = n + 1;
    }
    QStringList lead;
    if (start > 0 && start < first) {
        for (int n = start; n < first; ++n)
            lead << QString::number(n);
    }
    return (lead + gaps).join(QLatin1Char(','));
}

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
    QList<int> used;
    for (int i = 0; i < numbers.value().size(); ++i) {
        const int n = numbers.value().value(i, 0).toInt();
        if (!fits16(n))
            return overflow(n);
        used << n;
    }
    auto start = m_db.scalar(QStringLiteral("SELECT SoBatdau FROM udeQuyenThu WHERE ma = :book"), {{p(":book"), book}});
    if (!start.ok())
        return start.error();
    const int startNumber = start.value().toInt();
    if (!fits16(startNumber))
        return overflow(startNumber);
    usage.missing = missingNumbers(used, startNumber);

    QString filters = period;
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
    usage.first = qint16(r.value(0, p("So")).toInt());
    for (int i = 0; i < r.size(); ++i) {
        usage.amount += r.value(i, p("tien")).toDouble();
        ++usage.count;
        usage.last = qint16(r.value(i, p("So")).toInt());
    }
    return {};
}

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
        if (m.month == 0 && m.year == 0)
            continue;
        const int index = m.month + 4 * m.year;
        if (index < chosen || (withChosen && index == chosen)) {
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
