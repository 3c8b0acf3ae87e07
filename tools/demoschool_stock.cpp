/*
 * Generates the uniform stock vouchers and the cash vouchers in memory, then inserts them. The
 * issues to students come first, because the goods receipts are sized from them; the office's own
 * cash follows. What lies after the cut-off date is dropped, the stock vouchers get ids and
 * numbers in date order, and only then is the cash of the paid ones derived from them. All
 * generators draw from one Random, so adding, removing or moving a draw changes everything
 * generated after it. The staff list needs at least four entries: the first three are addressed by
 * position, the teachers follow.
 */
#include <algorithm>
#include <cmath>

#include "core/database.h"
#include "core/stockcost.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/stockvoucher.h"
#include "tools/batchinsert.h"
#include "tools/demoschool_p.h"

namespace demo::detail {

namespace {

using stock_cash::kGoodsIssue;
using stock_cash::kGoodsReceipt;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The last number of a cash book; the starting value of Book::used as well, which marks a book as
// full.
constexpr int kCashBookSize = 500;

const char *const kSupplier = "Công ty TNHH May mặc An Phú";

// The day, or the Monday after when it falls on a weekend.
QDate weekday(QDate day)
{
    // Saturday moves two days and Sunday one. The days passed in here are at most the 25th, so the
    // result stays in its month even in February.
    while (day.dayOfWeek() > 5)
        day = day.addDays(1);
    return day;
}

double purchasePrice(const QString &item)
{
    // Any item other than the shirt gets the trousers' price; a third item would need its own case
    // here and in salePrice.
    return item == kShirt ? kShirtCost : kTrousersCost;
}

double salePrice(const QString &item)
{
    return item == kShirt ? kShirtPrice : kTrousersPrice;
}

// The price is what the voucher charges: the purchase price on a receipt, the sale price on an
// issue. The unit cost stays 0 until numberStock fills it in.
struct StockLine
{
    QString item;
    double quantity = 0;
    double price = 0;
    double unitCost = 0;   // GiaVon, as the entry window proposes it
};

// Built without id and number; numberStock assigns both, so nothing may refer to a voucher before
// that. The total uses the lines' prices, not their unit costs.
struct StockDoc
{
    QDate date;
    stock_cash::GoodsKind kind = kGoodsReceipt;
    QString partner;       // a student's code, or none
    QString description;
    QList<StockLine> lines;
    bool paidInCash = false;
    qint64 id = 0;
    QString number;
    double total() const
    {
        double sum = 0;
        for (const StockLine &l : lines)
            sum += l.quantity * l.price;
        return sum;
    }
};

// Office entries name either a person by code or a representative by text. The stockId stays 0
// unless the entry is the cash of a stock voucher.
struct CashDoc
{
    QDate date;
    bool receipt = true;
    QString person;           // maKH: a student's or staff member's code, or none
    QString representative;   // nguoi: a typed text, empty rather than null
    QString description;
    QString item;             // Khoan; none for the cash of a stock voucher
    double amount = 0;
    qint64 stockId = 0;
};

// Uniforms go out a class at a time: two shirts and a pair of trousers to every new student, in September,
// and in October to those who came late. From November to May a few students buy a piece more and pay cash.
// Every school year so, its newest cohort getting the uniforms.
QList<StockDoc> issuesOf(const School &school, Random &random)
{
    const DemoOptions &o = school.options;
    QList<StockDoc> out;
    auto classIssue = [&](const SchoolClass &c, int students, const QDate &date, const char *text) {
        // A class with nobody in this round gets no voucher at all, rather than one with zero
        // quantities.
        if (students == 0)
            return;
        StockDoc d;
        d.date = date;
        d.kind = kGoodsIssue;
        d.description = u(text) + c.name;
        // 30 students give 60 shirts and 30 trousers, together 6,000,000 + 3,600,000 = 9,600,000.
        d.lines = {{kShirt, 2.0 * students, kShirtPrice}, {kTrousers, double(students), kTrousersPrice}};
        out << d;
    };
    for (int year = o.firstYear; year <= lastSchoolYear(o); ++year) {
        QHash<QString, int> onTime;
        QHash<QString, int> late;
        for (const Student &s : school.students) {
            // About one new student in ten is late. The counts are keyed by the first ten
            // characters of mahs and looked up by class code below, so the two must be equal; a
            // code that differs finds 0 and its class is silently left out.
            if (s.cohort == year)
                ++(random.chance(10) ? late : onTime)[s.mahs.left(10)];
        }
        // Counts only this cohort's classes and spreads their dates: class 0 is served on 8
        // September, class 14 on the 22nd, class 15 on the 8th again, each moved off a weekend.
        int k = 0;
        for (const SchoolClass &c : school.classes) {
            if (c.cohort != year)
                continue;
            classIssue(c, onTime.value(c.code), weekday(QDate(year, 9, 8 + k % 15)), "Cấp đồng phục lớp ");
            classIssue(c, late.value(c.code), weekday(QDate(year, 10, 5 + k % 10)), "Cấp đồng phục bổ sung lớp ");
            ++k;
        }
    }
    // One buyer a month below 1,000 students, two from 1,000, and six from 5,000 on.
    const int buyers = qMin(6, 1 + int(school.students.size()) / 1000);
    for (int n = 0; n < demoMonths(o) && !school.students.isEmpty(); ++n) {
        // Month 0 of a school year is September, so 2 to 8 are November to May.
        if (n % 12 < 2 || n % 12 > 8)
            continue;
        for (int b = 0; b < buyers; ++b) {
            // All four draws are made before the atSchool check, so a skipped buyer uses up as
            // many random numbers as one who buys.
            const Student &s = school.students[random.below(int(school.students.size()))];
            const QString item = random.chance(70) ? kShirt : kTrousers;
            const int day = 3 + random.below(22);
            const int pieces = 1 + random.below(2);
            if (!atSchool(o, s, n))
                continue;   // the student's cohort has not come yet
            StockDoc d;
            d.date = weekday(QDate(demoYear(o, n), demoMonth(n), day));
            d.kind = kGoodsIssue;
            d.partner = s.mahs;
            d.description = u("Bán đồng phục cho học sinh");
            d.lines = {{item, double(pieces), salePrice(item)}};
            // This flag makes writeStockAndCash add a cash receipt for the sale; the class issues
            // leave it false.
            d.paidInCash = true;
            out << d;
        }
    }
    return out;
}

// Goods receipts from the supplier, a few a term, each paid in cash on its day: every one brings what the
// issues until the next take, and a little more.
QList<StockDoc> receiptsFor(const School &school, const QList<StockDoc> &issues, Random &random)
{
    const DemoOptions &o = school.options;
    // Month of the school year and day of each delivery. The entries must stay in date order,
    // since each delivery's period ends where the next begins.
    const struct
    {
        int n;
        int day;
    } plan[] = {{0, 3}, {1, 1}, {2, 4}, {4, 6}, {6, 2}, {9, 2}};
    QList<QDate> dates;
    for (int year = 0; year < demoMonths(o) / 12; ++year)
        for (const auto &p : plan)
            dates << weekday(QDate(demoYear(o, 12 * year + p.n), demoMonth(p.n), p.day));
    QList<StockDoc> out;
    for (int r = 0; r < dates.size(); ++r) {
        // The period includes its own delivery day and excludes the next one, so no issue is
        // counted twice. The last period runs to 1 September after the final school year.
        const QDate end = r + 1 < dates.size() ? dates[r + 1] : QDate(lastSchoolYear(o) + 1, 9, 1);
        StockDoc d;
        d.date = dates[r];
        d.kind = kGoodsReceipt;
        d.description = u("Nhập đồng phục của ") + u(kSupplier);
        d.paidInCash = true;
        for (const QString &item : {kShirt, kTrousers}) {
            double demand = 0;
            for (const StockDoc &issue : issues)
                if (issue.date >= d.date && issue.date < end)
                    for (const StockLine &l : issue.lines)
                        demand += l.item == item ? l.quantity : 0;
            // A tenth more than the demand plus ten pieces, rounded up to whole tens: 60 pieces
            // give 76 and so 80, and no demand still gives 10.
            const double quantity = std::ceil((demand * 1.1 + 10) / 10) * 10;
            // The price varies by 0 to 4,000 between deliveries, so a shirt costs 80,000 to 84,000
            // and the average cost in numberStock moves over time.
            d.lines << StockLine {item, quantity, purchasePrice(item) + 1000 * random.below(5)};
        }
        out << d;
    }
    return out;
}

// The month's cash receipts and payments of the office.
QList<CashDoc> officeCash(const School &school, Random &random)
{
    const DemoOptions &o = school.options;
    // With three staff or fewer there is no valid index for teacher() to return.
    const int teachers = int(school.staff.size()) - 3;   // after the finance office
    auto teacher = [&] { return school.staff[3 + random.below(teachers)]; };
    const QString accountant = school.staff[2];
    QList<CashDoc> out;
    for (int n = 0; n < demoMonths(o); ++n) {
        const int month = demoMonth(n);
        const int year = demoYear(o, n);
        // The span is exclusive: day(5, 3) draws the 5th, 6th or 7th before the weekend shift.
        auto day = [&](int from, int span) { return weekday(QDate(year, month, from + random.below(span))); };
        const bool term = n % 12 <= 9;   // September to June
        if (term) {
            out << CashDoc {day(5, 3), true, {}, u("Nguyễn Thị Hạnh"),
                            u("Thu tiền thuê căng tin tháng %1/%2").arg(month).arg(year), QStringLiteral("TH02"),
                            kCanteenRent};
            // The values in braces are evaluated from left to right, so the draws for day, teacher
            // and amount have a fixed order. As arguments of an ordinary function call they would
            // not.
            out << CashDoc {day(20, 6), true, teacher(), QString(), u("Thu tiền photo tài liệu tháng %1").arg(month),
                            QStringLiteral("TH01"), 5000.0 * (30 + random.below(70))};
            out << CashDoc {day(2, 20), false, {}, u("Cửa hàng nước uống Hoa Sen"),
                            u("Mua nước uống tháng %1").arg(month), QStringLiteral("CH04"),
                            600000.0 + 10000 * random.below(30)};
        }
        // September and June to August, with 20 to 99 forms sold, that is 600,000 to 2,970,000.
        if (n % 12 == 0 || n % 12 >= 9)
            out << CashDoc {day(8, 15), true, teacher(), QString(), u("Thu tiền bán hồ sơ tuyển sinh"),
                            QStringLiteral("TH03"), kAdmissionForm * (20 + random.below(80))};
        out << CashDoc {day(3, 10), false, accountant, QString(), u("Mua văn phòng phẩm tháng %1").arg(month),
                        QStringLiteral("CH01"), 10000.0 * (50 + random.below(200))};
        // Every second month, beginning with October.
        if (n % 12 % 2 == 1)
            out << CashDoc {day(10, 15), false, {}, u("Trần Văn Bảy"), u("Sửa chữa điện nước phòng học"),
                            QStringLiteral("CH02"), 100000.0 * (10 + random.below(40))};
        // November, February, May and August.
        if (n % 12 % 3 == 2)
            out << CashDoc {day(12, 12), false, accountant, QString(), u("Tiếp khách đoàn kiểm tra"),
                            QStringLiteral("CH03"), 50000.0 * (10 + random.below(30))};
    }
    return out;
}

// Numbers, ids and unit costs as the entry window and its save give them, voucher after voucher in date order:
// "<N|X><MM>/<n>" counted per kind and month; a line's unit cost is the average receipt price of the receipts
// saved before it, or the item's price when none.
void numberStock(QList<StockDoc> &docs, qint64 firstId)
{
    // Same-day vouchers are ordered by kind, and remaining ties keep the order they were generated
    // in, so ids and numbers are repeatable.
    std::stable_sort(docs.begin(), docs.end(), [](const StockDoc &a, const StockDoc &b) {
        return a.date != b.date ? a.date < b.date : a.kind < b.kind;
    });
    QHash<QString, int> counted;
    QHash<QString, double> quantities;
    QHash<QString, double> values;
    qint64 id = firstId;
    for (StockDoc &d : docs) {
        // Ids run without a gap from firstId + 1 to firstId + docs.size(); writeStockAndCash
        // relies on this when it moves the identity.
        d.id = ++id;
        const QString letter = d.kind == kGoodsReceipt ? QStringLiteral("N") : QStringLiteral("X");
        const QString prefix = letter + QStringLiteral("%1/").arg(d.date.month(), 2, 10, QLatin1Char('0'));
        // The third goods receipt in September becomes "N09/3". The prefix holds no year, so the
        // count goes on into the next school year's September and the numbers stay distinct within
        // a run.
        d.number = prefix + QString::number(++counted[prefix]);
        // Taken before this voucher's own lines are added, so a receipt never affects its own unit
        // cost. Receipts of 100 at 80,000 and 50 at 83,000 average 12,150,000 / 150 = 81,000.
        QHash<QString, double> averages;
        for (auto it = quantities.cbegin(); it != quantities.cend(); ++it)
            if (it.value() != 0)
                averages.insert(it.key(), values.value(it.key()) / it.value());
        for (StockLine &l : d.lines) {
            const double fallback = d.kind == kGoodsReceipt ? purchasePrice(l.item) : salePrice(l.item);
            l.unitCost = core::unitCostOf(averages, l.item, fallback);
        }
        // Issues take nothing off the sums: the average is over everything received so far, not
        // over what is left in stock.
        if (d.kind == kGoodsReceipt) {
            for (const StockLine &l : d.lines) {
                quantities[l.item] += l.quantity;
                values[l.item] += l.quantity * l.price;
            }
        }
    }
}

core::Status writeStock(core::Database &db, const QList<StockDoc> &docs, const QString &staff, qint64 firstLineId)
{
    BatchInsert headers(db, QStringLiteral("kvPhieuNhapXuat"),
                        {QStringLiteral("ID"), QStringLiteral("soct"), QStringLiteral("ngayCT"), QStringLiteral("diengiai"),
                         QStringLiteral("NhanVien"), QStringLiteral("MaKh"), QStringLiteral("loai")});
    BatchInsert lines(db, QStringLiteral("kvCT_NhapXuat"),
                      {QStringLiteral("ID"), QStringLiteral("maphieu"), QStringLiteral("mavt"), QStringLiteral("soluong"),
                       QStringLiteral("dongia"), QStringLiteral("ghichu"), QStringLiteral("tt"), QStringLiteral("loai"),
                       QStringLiteral("ngayct"), QStringLiteral("MaKh"), QStringLiteral("GTVON"), QStringLiteral("GiaVon"),
                       QStringLiteral("soct")});
    qint64 lineId = firstLineId;
    core::Status st;
    for (const StockDoc &d : docs) {
        if (!(st = headers.add({d.id, d.number, d.date, d.description, staff, d.partner, stock_cash::loaiOf(d.kind)})).ok())
            return st;
        // Positions restart at 1 in each voucher, while the line ids run on through all of them.
        int position = 0;
        for (const StockLine &l : d.lines)
            if (!(st = lines.add({++lineId, d.id, l.item, l.quantity, l.price, QString(), ++position, stock_cash::loaiOf(d.kind), d.date,
                                  d.partner, core::lineCost(l.quantity, l.unitCost), l.unitCost, d.number})).ok())
                return st;
    }
    // The headers are flushed ahead of the lines, which point to them through maphieu.
    if (!(st = headers.flush()).ok())
        return st;
    return lines.flush();
}

// Cash vouchers numbered in a book of their kind and calendar year ("PT26-01" receipts, "PC26-01" payments),
// as the cash voucher window saves them.
core::Status writeCash(core::Database &db, QList<CashDoc> &docs, const QString &staff, qint64 firstId)
{
    // The numbering below needs rising dates: going back to an earlier year would open its volume
    // 1 again and repeat that book's code.
    std::stable_sort(docs.begin(), docs.end(), [](const CashDoc &a, const CashDoc &b) { return a.date < b.date; });
    BatchInsert books(db, QStringLiteral("udeQuyenThu"),
                      {QStringLiteral("ma"), QStringLiteral("ten"), QStringLiteral("SoBatdau"), QStringLiteral("soPhieu"),
                       QStringLiteral("nam"), QStringLiteral("loai"), QStringLiteral("isDay")});
    BatchInsert rows(db, QStringLiteral("kvPhieuThuChi"),
                     {QStringLiteral("ID"), QStringLiteral("soct"), QStringLiteral("So"), QStringLiteral("Quyen"),
                      QStringLiteral("ngayCT"), QStringLiteral("maKH"), QStringLiteral("nguoi"), QStringLiteral("diengiai"),
                      QStringLiteral("SoTien"), QStringLiteral("NhanVien"), QStringLiteral("Thu"), QStringLiteral("Khoan"),
                      QStringLiteral("idNX")});
    struct Book
    {
        QString code;
        int year = 0;
        int volume = 0;
        qint64 used = kCashBookSize;
    };
    // Receipts and payments fill their books independently. Year 0 matches no voucher, so the
    // first of each kind opens a book.
    Book open[2];   // receipts, payments
    qint64 id = firstId;
    core::Status st;
    for (const CashDoc &d : docs) {
        Book &book = open[d.receipt ? 0 : 1];
        // A new year starts again at volume 1, a full book moves on to the next volume: the 501st
        // receipt of 2026 opens "PT26-02" and is numbered "PT26-02/1".
        if (book.year != d.date.year() || book.used == kCashBookSize) {
            // Must come before the year is updated, because it compares with the previous book's
            // year.
            book.volume = book.year == d.date.year() ? book.volume + 1 : 1;
            book.year = d.date.year();
            book.used = 0;
            book.code = QStringLiteral("%1%2-%3")
                            .arg(d.receipt ? QStringLiteral("PT") : QStringLiteral("PC"))
                            .arg(book.year % 100, 2, 10, QLatin1Char('0'))
                            .arg(book.volume, 2, 10, QLatin1Char('0'));
            const QString name = d.receipt ? u("Quyển phiếu thu %1 năm %2") : u("Quyển phiếu chi %1 năm %2");
            if (!(st = books.add({book.code, name.arg(book.volume).arg(book.year), 1, kCashBookSize, book.year,
                                  QStringLiteral("KH"), 0})).ok())
                return st;
        }
        const qint64 so = ++book.used;
        const stock_cash::CashKind kind = d.receipt ? stock_cash::kCashReceiptKind : stock_cash::kCashPaymentKind;
        if (!(st = rows.add({++id, QString(book.code + QLatin1Char('/') + QString::number(so)), so, book.code, d.date,
                             d.person, d.representative.isNull() ? QStringLiteral("") : d.representative, d.description, d.amount, staff, stock_cash::thuOfKind(kind),
                             d.item, d.stockId})).ok())
            return st;
    }
    if (!(st = books.flush()).ok())
        return st;
    return rows.flush();
}

core::Result<qint64> highestId(core::Database &db, const char *table)
{
    // An empty table gives 0, so its first new id is 1. The table name goes into the SQL text as
    // it is, so pass only fixed names.
    auto top = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM ") + QLatin1String(table));
    if (!top.ok())
        return top.error();
    return top.value().toLongLong();
}

// Ids were given here: the server's identities must go on after them.
core::Status moveIdentity(core::Database &db, const char *table, qint64 last)
{
    // Nothing to move for another engine, nor for a table that is still empty: setval does not
    // accept 0 for a sequence starting at 1.
    if (db.engine() != core::Engine::Postgres || last <= 0)
        return {};
    // After setval the sequence hands out last + 1 next, so rows the program adds later do not
    // collide with the ids given here.
    auto moved = db.query(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), :id)")
                              .arg(QString::fromLatin1(table).toLower()),
                          {{QStringLiteral(":id"), last}});
    return moved.ok() ? core::Status() : core::Status(moved.error());
}

} // namespace

core::Status writeStockAndCash(core::Database &db, const School &school, Random &random, DemoSummary &summary)
{
    const DemoOptions &o = school.options;
    QList<StockDoc> stock = issuesOf(school, random);
    // The argument still holds only the issues; the receipts are appended once they have all been
    // worked out.
    stock += receiptsFor(school, stock, random);
    QList<CashDoc> cash = officeCash(school, random);
    // Cut only after generating, so a receipt just before the cut-off is still sized for its whole
    // period. Cutting before numberStock keeps the ids and numbers free of gaps.
    stock.erase(std::remove_if(stock.begin(), stock.end(), [&](const StockDoc &d) { return d.date > o.until; }),
                stock.end());
    cash.erase(std::remove_if(cash.begin(), cash.end(), [&](const CashDoc &d) { return d.date > o.until; }), cash.end());

    // Read before anything is inserted, since new ids continue from these and the identities are
    // later computed from them.
    auto firstStock = highestId(db, "kvPhieuNhapXuat");
    auto firstLine = highestId(db, "kvCT_NhapXuat");
    auto firstCash = highestId(db, "kvPhieuThuChi");
    if (!firstStock.ok() || !firstLine.ok() || !firstCash.ok())
        return !firstStock.ok() ? firstStock.error() : !firstLine.ok() ? firstLine.error() : firstCash.error();
    // Has to precede the loop below, which copies each voucher's number into the description and
    // its id into stockId.
    numberStock(stock, firstStock.value());
    // The cash of a stock voucher as its entry window hands it over.
    for (const StockDoc &d : std::as_const(stock)) {
        if (!d.paidInCash)
            continue;
        // Goods and money go opposite ways: a goods receipt becomes a cash payment to the
        // supplier, a sale becomes a cash receipt from the student.
        const bool received = d.kind == kGoodsReceipt;
        const QString title = (received ? u("Phiếu nhập : ") : u("Phiếu xuất : ")) + d.number;
        cash << CashDoc {d.date, !received, d.partner, received ? u(kSupplier) : QString(),
                         (received ? u("Chi tiền ") : u("Thu tiền ")) + title, QString(), d.total(), d.id};
    }
    const QString storekeeper = school.staff[2];
    const QString cashier = school.staff[0];
    core::Status st = writeStock(db, stock, storekeeper, firstLine.value());
    if (st.ok())
        st = writeCash(db, cash, cashier, firstCash.value());
    if (!st.ok())
        return st;
    // Adds up to the last line id writeStock gave out, which used one id per line from the same
    // start.
    qint64 lines = firstLine.value();
    for (const StockDoc &d : std::as_const(stock))
        lines += d.lines.size();
    if (!(st = moveIdentity(db, "kvPhieuNhapXuat", firstStock.value() + stock.size())).ok()
        || !(st = moveIdentity(db, "kvCT_NhapXuat", lines)).ok()
        || !(st = moveIdentity(db, "kvPhieuThuChi", firstCash.value() + cash.size())).ok())
        return st;
    // Counted after the cut-off; the cash count includes the vouchers derived from stock.
    summary.stockVouchers = int(stock.size());
    summary.cashVouchers = int(cash.size());
    return {};
}

} // namespace demo::detail
