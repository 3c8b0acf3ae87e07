/*
 * Fills the fee side of the demo school: fee levels, recorded school days, monthly charges and
 * services, receipt books with their receipts, and the finance accounts' month lists. writeFees
 * runs these steps in that order and stops at the first error. Months are counted by an index n
 * from the first September, which demoMonth and demoYear turn into calendar dates. chargesOf is
 * the one source of what a student owes: the charge rows and, through paymentOf, the receipts both
 * call it, so payments match charges without reading anything back from the database.
 */
#include <QDate>

#include "core/config.h"
#include "core/database.h"
#include "fees/monthlist.h"
#include "fees/schooldays.h"
#include "tools/batchinsert.h"
#include "tools/demoschool_p.h"

namespace demo::detail {

namespace {

// Both the number of receipts recorded for each book and the count at which writeReceipts opens
// the next one, so the two cannot drift apart.
constexpr int kBookSize = 500;

// An item with its amount. writeLevels reuses it for rates, where the meal entry is the price of
// one day rather than a month's sum.
struct Charge
{
    QString item;
    double amount = 0;
};

// A recorded count of 0 means the month has none, and the weekdays of that month and year are
// counted instead. The meal charge and the meal service both start from this number.
int schoolDays(int month, int year)
{
    const int recorded = recordedSchoolDays(month);
    return recorded != 0 ? recorded : fees::WeekdaysOfMonth(month, year);
}

// What a student owes in the n-th month of the school's time: nothing before the student's cohort comes.
QList<Charge> chargesOf(const School &school, const Student &s, int n)
{
    const int month = demoMonth(n);
    const int year = demoYear(school.options, n);
    QList<Charge> out;
    if (!atSchool(school.options, s, n))
        return out;
    out.append({kTuition, tuitionOf(school, s.major)});
    // Boarding and parking exclude each other: a boarder pays for the room and for meals on the
    // month's school days, and everyone else pays for parking.
    if (s.boarder) {
        out.append({kBoarding, kBoardingFee});
        out.append({kMeals, kDailyMealRate * schoolDays(month, year)});
    } else {
        out.append({kParking, kParkingFee});
    }
    // Routes are numbered from 1, so route 1 reads kBusRoutePrice[0]; a student with bus set must
    // have a valid busRoute.
    if (s.bus) {
        out.append({kBusCare, kBusCareFee});
        out.append({kBus, kBusRoutePrice[s.busRoute - 1]});
    }
    // A multiple of 12 is a September, so insurance falls due once in each school year.
    if (n % 12 == 0)
        out.append({kInsurance, kInsuranceFee});
    // The newest cohort's uniforms of September are charged in October.
    if (n % 12 == 1 && s.cohort == schoolYearOfMonth(school.options, n))
        out.append({kUniform, 2 * kShirtPrice + kTrousersPrice});
    return out;
}

// Levels are written for every major and month with training system 0. Here mahocky holds the
// calendar month, while the discount levels in the same table put a term number there.
core::Status writeLevels(core::Database &db, const School &school, DemoSummary &summary)
{
    BatchInsert rows(db, QStringLiteral("udeMucHP"),
                     {QStringLiteral("manganh"), QStringLiteral("mahedt"), QStringLiteral("nam"),
                      QStringLiteral("mahocky"), QStringLiteral("loai"), QStringLiteral("sotien")});
    for (const QString &major : school.majors) {
        for (int n = 0; n < demoMonths(school.options); ++n) {
            const int month = demoMonth(n);
            const int year = demoYear(school.options, n);
            const QList<Charge> levels = {{kTuition, tuitionOf(school, major)}, {kParking, kParkingFee},
                                          {kBoarding, kBoardingFee}, {kBusCare, kBusCareFee},
                                          {kDailyMeal, kDailyMealRate}};
            // Five rates a month plus insurance in September give 5 * 12 + 1 = 61 rows for each
            // major and school year.
            for (const Charge &level : levels) {
                core::Status st = rows.add({major, 0, year, month, level.item, level.amount});
                if (!st.ok())
                    return st;
            }
            if (n % 12 == 0) {
                core::Status st = rows.add({major, 0, year, month, kInsurance, kInsuranceFee});
                if (!st.ok())
                    return st;
            }
        }
    }
    core::Status st = rows.flush();
    // This sets the count, while writeDiscounts adds its own rows to it, so writeFees has to run
    // first or the discount levels vanish from the total.
    summary.levels = rows.written();
    return st;
}

core::Status writeSchoolDays(core::Database &db, const School &school)
{
    BatchInsert rows(db, QStringLiteral("udeSoNgay"), {QStringLiteral("nam"), QStringLiteral("thang"), QStringLiteral("songay")});
    for (int n = 0; n < demoMonths(school.options); ++n) {
        const int month = demoMonth(n);
        // Months without a recorded count get no row; schoolDays falls back to weekdays for the
        // same months.
        if (recordedSchoolDays(month) == 0)
            continue;
        core::Status st = rows.add({demoYear(school.options, n), month, recordedSchoolDays(month)});
        if (!st.ok())
            return st;
    }
    return rows.flush();
}

// Writes every month a student is at school, without regard to options.until; only receipts stop
// at that day. Random numbers are drawn here student by student and month by month, so reordering
// the loops or adding a draw changes the rows a given seed produces.
core::Status writeChargesAndServices(core::Database &db, const School &school, Random &random, DemoSummary &summary)
{
    BatchInsert charges(db, QStringLiteral("udeHocPhiThang"),
                        {QStringLiteral("MaHS"), QStringLiteral("Thang"), QStringLiteral("Nam"), QStringLiteral("Loai"),
                         QStringLiteral("SoTien"), QStringLiteral("GhiChu")});
    BatchInsert services(db, QStringLiteral("kivThueXeThang"),
                         {QStringLiteral("MaHS"), QStringLiteral("Thang"), QStringLiteral("Nam"), QStringLiteral("Loai"),
                          QStringLiteral("SoLuong"), QStringLiteral("DonGia"), QStringLiteral("GhiChu")});
    const QVariant none;
    core::Status st;
    for (int i = 0; i < school.students.size(); ++i) {
        const Student &s = school.students[i];
        for (int n = 0; n < demoMonths(school.options); ++n) {
            if (!atSchool(school.options, s, n))
                continue;
            const int month = demoMonth(n);
            const int year = demoYear(school.options, n);
            for (const Charge &c : chargesOf(school, s, n))
                if (!(st = charges.add({s.mahs, month, year, c.item, c.amount, none})).ok())
                    return st;
            // A few students (places 7, 48, 89 and so on) get a note each November, stored as a
            // charge of zero. It is not part of chargesOf, so no receipt line ever pays it.
            if (i % 41 == 7 && n % 12 == 2
                && !(st = charges.add({s.mahs, month, year, QStringLiteral("GhiChu"), 0.0,
                                       QString::fromUtf8("Gia đình khó khăn, xin nộp chậm")})).ok())
                return st;
            if (s.bus
                && !(st = services.add({s.mahs, month, year, QStringLiteral("TX0%1").arg(s.busRoute), 1.0,
                                        kBusRoutePrice[s.busRoute - 1], none})).ok())
                return st;
            // The meals taken are the school days less a random draw, while the charge in
            // chargesOf covers all the school days, so the two can differ.
            if (s.boarder
                && !(st = services.add({s.mahs, month, year, QStringLiteral("AN01"),
                                        double(schoolDays(month, year) - random.below(3)), kMealPrice, none})).ok())
                return st;
            // The newest cohort receives two shirts and one pair of trousers in September;
            // chargesOf bills the same quantities a month later, so a change here needs one there.
            if (n % 12 == 0 && s.cohort == schoolYearOfMonth(school.options, n)
                && (!(st = services.add({s.mahs, month, year, kShirt, 2.0, kShirtPrice, none})).ok()
                    || !(st = services.add({s.mahs, month, year, kTrousers, 1.0, kTrousersPrice, none})).ok()))
                return st;
        }
    }
    if (!(st = charges.flush()).ok() || !(st = services.flush()).ok())
        return st;
    summary.charges = charges.written();
    summary.services = services.written();
    return {};
}

// What a student of the habit pays in the n-th month: the lines (item, month index, amount).
struct Line
{
    // The month the line pays for, as an index; writeReceipts takes the line's month and year from
    // it, not from the receipt.
    QString item;
    int n = 0;
    double amount = 0;
};

// Starts from the charges of month n and changes only the tuition. With a tuition of 1,000,000,
// half payers give 500,000 and those who pay more give 1,100,000; other items are paid in full. An
// empty list, also the result for a student not yet at school, means no receipt.
QList<Line> paymentOf(const School &school, const Student &s, int n)
{
    QList<Line> lines;
    auto payMonth = [&](int m, bool halfTuition, double extra) {
        for (const Charge &c : chargesOf(school, s, m)) {
            double amount = c.amount;
            if (c.item == kTuition)
                amount = (halfTuition ? amount / 2 : amount) + extra;
            lines.append({c.item, m, amount});
        }
    };
    switch (s.habit) {
    case Habit::PaysInFull:
        payMonth(n, false, 0);
        break;
    case Habit::PaysHalfTuition:
        payMonth(n, true, 0);
        break;
    case Habit::PaysNothing:
        break;
    case Habit::PaysMore:
        payMonth(n, false, 100000);
        break;
    case Habit::OldDebtOnly:
        // Once three months are reached only the current month is paid, so the skipped ones stay
        // owed.
        if (monthsAtSchool(school.options, s, n) >= 3)
            payMonth(n, false, 0);
        break;
    }
    return lines;
}

core::Status writeReceipts(core::Database &db, const School &school, DemoSummary &summary)
{
    // The accountant must be the last entry of school.cashiers, and at least one cashier must come
    // before, since receipts are shared out modulo this count.
    const int cashiers = int(school.cashiers.size()) - 1;   // the accountant collects nothing
    BatchInsert books(db, QStringLiteral("udeQuyenThu"),
                      {QStringLiteral("ma"), QStringLiteral("ten"), QStringLiteral("SoBatdau"), QStringLiteral("soPhieu"),
                       QStringLiteral("nam"), QStringLiteral("loai"), QStringLiteral("isDay")});
    BatchInsert headers(db, QStringLiteral("udeHocPhi"),
                        {QStringLiteral("ID"), QStringLiteral("soct"), QStringLiteral("ngayCT"), QStringLiteral("mahs"),
                         QStringLiteral("hocky"), QStringLiteral("Thu"), QStringLiteral("NhanVien"),
                         QStringLiteral("hinhthuc"), QStringLiteral("SoTien"), QStringLiteral("So"),
                         QStringLiteral("Quyen"), QStringLiteral("dot"), QStringLiteral("nam"), QStringLiteral("Khoan")});
    BatchInsert lines(db, QStringLiteral("udeChitietHP"),
                      {QStringLiteral("idPhieu"), QStringLiteral("soct"), QStringLiteral("ngayCT"), QStringLiteral("MaHS"),
                       QStringLiteral("hocky"), QStringLiteral("khoan"), QStringLiteral("sotien"), QStringLiteral("miengiam"),
                       QStringLiteral("thu"), QStringLiteral("nhanvien"), QStringLiteral("hinhthuc"), QStringLiteral("so"),
                       QStringLiteral("quyen"), QStringLiteral("dot"), QStringLiteral("nam"), QStringLiteral("BenhVien")});
    // IDs are given here, after the highest in use (0 for an empty table), so that the lines can
    // name their receipt without reading it back.
    auto firstId = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM udeHocPhi"));
    if (!firstId.ok())
        return firstId.error();
    qint64 id = firstId.value().toLongLong();
    QList<int> bookOf(cashiers, 0);     // the cashier's current book (0: none yet)
    // Starting at a full book makes "no book yet" and "book used up" the same case: a cashier's
    // first receipt opens the first book.
    QList<int> usedInBook(cashiers, kBookSize);
    int bookCount = 0;
    QList<QString> bookCode(cashiers);
    core::Status st;
    // Book numbers run on across cashiers and years, which keeps the codes unique: the seventh
    // book, opened in 2024, is HP24-0007. The cashier's count returns to 0, so the next receipt is
    // number 1.
    auto openBook = [&](int c, int year) {
        ++bookCount;
        bookCode[c] = QStringLiteral("HP%1-%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(bookCount, 4, 10, QLatin1Char('0'));
        usedInBook[c] = 0;
        return books.add({bookCode[c], QString::fromUtf8("Quyển biên lai thu học phí %1").arg(bookCount), 1, kBookSize, year,
                          QStringLiteral("HP"), 0});
    };
    // A month's receipts in the order its cashiers write them: day by day (a student pays on the day 3 + i % 20), so
    // that the numbers of each book and the receipts' IDs follow their dates as in a school's books.
    constexpr int kPayDays = 20;
    for (int n = 0; n < demoMonths(school.options); ++n) {
        const int month = demoMonth(n);
        const int year = demoYear(school.options, n);
        for (int day = 0; day < kPayDays; ++day) {
            for (int i = day; i < school.students.size(); i += kPayDays) {
                const Student &s = school.students[i];
                // Days run from 3 to 22, so the date exists in February too.
                const QDate date(year, month, 3 + day);
                if (date > school.options.until)
                    continue;
                const QList<Line> paid = paymentOf(school, s, n);
                if (paid.isEmpty())
                    continue;
                // Adding n moves a student to another cashier each month: with two cashiers,
                // student 5 goes to cashier 1 in month 0 and to cashier 0 in month 1.
                const int c = (i + n) % cashiers;
                if (usedInBook[c] == kBookSize && !(st = openBook(c, year)).ok())
                    return st;
                const int so = ++usedInBook[c];
                const QString soct = bookCode[c] + QLatin1Char('/') + QString::number(so);
                double total = 0;
                for (const Line &l : paid)
                    total += l.amount;
                ++id;
                const QString cashier = school.cashiers[c];
                const QString kind = i % 10 == 0 ? QStringLiteral("H102") : QStringLiteral("H101");
                // The hocky column holds month + 12 * year, which rises by one each month even
                // over New Year: 12/2024 gives 24300 and 1/2025 gives 24301.
                if (!(st = headers.add({id, soct, date, s.mahs, month + 12 * year, 1, cashier, kind, total, so,
                                        bookCode[c], month, year, kTuition})).ok())
                    return st;
                for (const Line &l : paid) {
                    const int lm = demoMonth(l.n);
                    const int ly = demoYear(school.options, l.n);
                    // An insurance payment names the hospital the student registers with.
                    const QVariant hospital = l.item == kInsurance ? QVariant(i % 3 == 0 ? QStringLiteral("BV02")
                                                                                         : QStringLiteral("BV01"))
                                                                   : QVariant();
                    if (!(st = lines.add({id, soct, date, s.mahs, lm + 12 * ly, l.item, l.amount, 0.0, 1, cashier, kind,
                                          so, bookCode[c], lm, ly, hospital})).ok())
                        return st;
                }
            }
        }
    }
    // A cashier whose book is full (or who has none) gets a new one: the receipts still to come need numbers.
    const int spareYear =
        qBound(school.options.firstYear, school.options.until.year(), lastSchoolYear(school.options) + 1);
    // The spare book's year is that of until, kept within the school's time: for a school of two
    // years from 2022, an until in 2026 gives 2024.
    for (int c = 0; c < cashiers; ++c)
        if (usedInBook[c] == kBookSize && !(st = openBook(c, spareYear)).ok())
            return st;
    if (!(st = books.flush()).ok() || !(st = headers.flush()).ok() || !(st = lines.flush()).ok())
        return st;
    summary.books = bookCount;
    summary.receipts = headers.written();
    summary.receiptLines = lines.written();
    // Receipt ids were given here: the server's identity must go on after them.
    if (db.engine() == core::Engine::Postgres && id > 0) {
        // After setval the next generated ID is id + 1. A sequence starts at 1 by default and
        // rejects 0, hence the test on id. The column argument is not folded to lower case by
        // Postgres, so it must be written as 'id'.
        auto moved = db.query(QStringLiteral("SELECT setval(pg_get_serial_sequence('udehocphi', 'id'), :id)"),
                              {{QStringLiteral(":id"), id}});
        if (!moved.ok())
            return moved.error();
    }
    return {};
}

// The finance accounts' month lists of old debt, the administrator's among them.
core::Status writeMonthLists(core::Database &db, const School &school)
{
    const QString list = financeMonthList(school.options);
    if (list.isEmpty())
        return {};
    // Relies on school.staff beginning with the codes of the finance accounts, as many as
    // school.cashiers holds, the accountant included.
    QStringList staff = school.staff.mid(0, school.cashiers.size());
    auto admin = db.scalar(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE upper(account) = 'ADMIN'"));
    if (!admin.ok())
        return admin.error();
    // The administrator is added only if a staff record with a code exists, so staff must be
    // written before the fees.
    if (!admin.value().toString().isEmpty())
        staff << admin.value().toString();
    for (const QString &code : staff) {
        core::Status st = core::Config(db, code).SaveConfig(fees::monthListKey(), list, QString(), true);
        if (!st.ok())
            return st;
    }
    return {};
}

} // namespace

core::Status writeFees(core::Database &db, School &school, Random &random, DemoSummary &summary)
{
    core::Status st = writeLevels(db, school, summary);
    if (st.ok())
        st = writeSchoolDays(db, school);
    if (st.ok())
        st = writeChargesAndServices(db, school, random, summary);
    if (st.ok())
        st = writeReceipts(db, school, summary);
    if (st.ok())
        st = writeMonthLists(db, school);
    return st;
}

} // namespace demo::detail

namespace demo {

// Finds the last school month before until's month, then goes back to the September of its school
// year. With firstYear 2023, two years and an until in November 2024, last is 13 and the list
// starts at 13 / 12 * 12 = 12: September and October 2024. An until in September 2024 gives last
// 11, and so the whole year before.
QString financeMonthList(const DemoOptions &options)
{
    // The months before until's, of the school year of the last of them (the list of "Công nợ năm" holds one
    // school year's months).
    const int untilIndex = options.until.month() + 12 * options.until.year();
    int last = -1;
    for (int n = 0; n < demoMonths(options); ++n)
        if (demoMonth(n) + 12 * demoYear(options, n) < untilIndex)
            last = n;
    QList<fees::ListedMonth> months;
    for (int n = last < 0 ? 0 : last / 12 * 12; n <= last; ++n)
        months << fees::ListedMonth {demoMonth(n), demoYear(options, n)};
    return fees::monthListText(months);
}

} // namespace demo
