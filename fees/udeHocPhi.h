#pragma once

#include <array>
#include <optional>

#include <QDate>
#include <QHash>
#include <QString>

#include <QList>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/result.h"
#include "fees/monthlist.h"

namespace core {
class Database;
}

namespace fees {

// GetNoCu month by month: each listed month before the chosen one (each once, oldest first) with its balance
// (due - paid), and the old debt collected on receipts of earlier months the list leaves out.
struct OldDebtByMonth
{
    struct Month
    {
        ListedMonth month;
        double balance = 0;
    };
    QList<Month> months;
    double collectedUnlisted = 0;

    // GetNoCu: the balances less the old debt collected in unlisted months.
    double total() const;
};

// Which levels of udeMucHP price a student's discount: the code's training system (its 10th character), its
// cohort's year (20 + its 6th and 7th) and the nodes whose levels apply, the class (10 characters) before the
// major (5). Empty for a code that is not a student's (not 12 characters).
struct DiscountKey
{
    int system = 0;
    int cohort = 0;
    std::array<QString, 2> nodes;
};
std::optional<DiscountKey> discountKeyOf(const QString &mahs);

// The discount levels of one term for a unit's major and its classes, read once: a student's group priced as
// udeHocPhi::GetMienGiam prices the first discount row of one term, without a read per student.
class TermDiscountLevels
{
public:
    core::Status read(core::Database &db, const QString &unit, int term);
    // The class's level of the group, else the major's; 0 when neither has one or the code is not a student's.
    double price(const QString &mahs, const QString &group) const;

private:
    static QString key(const QString &node, int system, int cohort, const QString &group);

    QHash<QString, double> m_levels;   // the first level by ID of each node, system, cohort and group
};

// What GetHoTenSV hands back beside the name.
struct StudentBirthData
{
    QString ngaySinh;   // dd/MM/yyyy
    QString noiSinh;    // the place's name
    QString chucVu;     // position code (machucVu)
};

// The usage statistics of one receipt book (ThongKeQuyen). first, last and amount are in-out: a period
// without receipts leaves them as they were; amount is added to.
struct BookUsage
{
    qint64 first = 0;
    qint64 last = 0;
    QString missing;    // "1,2,5,6": numbers never written before the last used one
    double amount = 0;
    qint32 count = 0;
};

// The filters of ThongKeQuyen; empty texts, 0 and invalid dates filter nothing.
struct BookFilter
{
    QString item;       // udeHocPhi.Khoan
    QString cashier;    // udeHocPhi.nhanvien
    QDate from;
    QDate to;
    int month = 0;
    int year = 0;
};

// The fee office's shared look-ups. Every code is a bound value. staffCode picks the user's own month list.
// A condition on the months of a table (columns thang, nam): SQL text with its bound values.
struct MonthCondition
{
    QString sql;
    core::Params params;
};

class udeHocPhi
{
public:
    udeHocPhi(core::Database &db, QString staffCode);

    // The old debt of a student before month/year: over the months of the user's list danhsachThang that
    // lie strictly before it, each counted once, the amount due (v_Phainop) minus the amount paid (V_Danop);
    // less the old debt collected (GetNoCuDaThu) on receipts of earlier months that the list does not count,
    // whose payments would otherwise count nowhere. A month missing from a view adds nothing from it.
    // Database errors and a listed month that is not a number come back as the error.
    // The chosen month's own receipts are not subtracted here, so that month balances (debt before + due -
    // paid) stay right: the receipt window subtracts GetNoCuDaThu of the chosen month itself.
    core::Result<double> GetNoCu(const QString &mahs, int thang, int nam);
    // The same over a month list given here.
    core::Result<double> GetNoCu(const QString &mahs, int thang, int nam, const QString &monthList);
    // The same, month by month.
    core::Result<OldDebtByMonth> GetNoCuTheoThang(const QString &mahs, int thang, int nam, const QString &monthList);
    // The user's month list danhsachThang.
    core::Result<QString> monthList();

    // The old debt already collected by the student's receipts of month/year (dot, nam of the header): the
    // sum over those receipts of their amount beyond the sum of their lines (negative when a credit was used).
    // exceptReceipt leaves one receipt out (the kept receipt being rewritten). The receipt window shows
    // GetNoCu - GetNoCuDaThu for the chosen month as the old debt still to collect.
    core::Result<double> GetNoCuDaThu(const QString &mahs, int thang, int nam, qint64 exceptReceipt = 0);

    // The student's full name, "" for an empty or unknown code (data left untouched then); never fails.
    QString GetHoTenSV(const QString &mahs, StudentBirthData &data);
    QString GetHoTenSV(const QString &mahs);

    // The student's discount for a term (0 = summed over every term); doiTuong receives the discount group
    // of the rows read. The class key (10 characters) is tried first, then the major key (5).
    core::Result<double> GetMienGiam(const QString &mahs, int hocKy, QString &doiTuong);

    // The weight of the first catalogue row whose code matches the pattern (SQL LIKE); "" when none.
    core::Result<QString> GetTrongSoTieuThuc(const QString &pattern);

    // Count, first and last number, missing numbers and amount of one book in a period.
    core::Status ThongKeQuyen(const QString &book, const BookFilter &filter, BookUsage &usage);

    // The condition over the listed months up to the chosen one (" and (...)" with its values bound; empty
    // when none is taken). withChosen takes the chosen month in as well.
    core::Result<MonthCondition> GetDieuKienThang(int thang, int nam, bool withChosen);

private:
    core::Result<double> levelOf(const QString &key, int hocKy, int heDaoTao, int khoa, const QString &doiTuong);

    core::Database &m_db;
    QString m_staffCode;
};

// The missing numbers of a book from its used numbers in ascending order and its start number: the numbers
// from start up to the first used one, then the gaps between used ones, whatever their size. At most
// kMissingLimit numbers are listed (a number typed far outside any book would otherwise list millions).
constexpr int kMissingLimit = 100000;
QString missingNumbers(const QList<qint64> &usedAscending, qint64 start);

} // namespace fees
