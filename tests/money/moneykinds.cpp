/*
 * Saves and checks four kinds of money document, so that tests can run the same steps against
 * each. A save function builds a fixed document, gets its number or loads its sheet, saves it
 * through the fees, stock_cash or payroll code and turns the result into an Attempt. The matching
 * faults function then reads the tables back with plain SQL and returns one line of text for each
 * thing wrong, an empty list meaning none. The two halves are tied by constants: the amounts, line
 * counts and codes a save writes are the ones its check expects, so they change together. The
 * table in kinds() joins them, and seed() must have filled the database before a save.
 */
#include "tests/money/moneykinds.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include <QDate>
#include <QMap>
#include <QRegularExpression>

#include "fees/receiptnumber.h"
#include "fees/receiptsave.h"
#include "payroll/paysheet.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/numbering.h"
#include "stock_cash/stockvoucher.h"
#include "tests/fixtures/school.h"
#include "tests/payroll/payrollseed.h"

namespace money_test {

namespace {

namespace school = testing_support::school;

Attempt failed(const QString &message)
{
    return {Outcome::Failed, message};
}

// The rows of a query, or a fault naming it.
core::QueryResult rowsOf(core::Database &db, const QString &sql, QStringList &faults)
{
    auto r = db.query(sql);
    if (!r.ok()) {
        // A failed query is itself a fault, so a check that could not run is never taken for one
        // that found nothing. The caller gets an empty result and its loops simply do not run.
        faults << QStringLiteral("query failed: %1 | %2").arg(r.error().message, sql);
        return {};
    }
    return r.value();
}

// Every row of the query is a fault, told by its values.
void noRows(core::Database &db, const QString &what, const QString &sql, QStringList &faults)
{
    const core::QueryResult r = rowsOf(db, sql, faults);
    for (int i = 0; i < r.size(); ++i) {
        QStringList values;
        for (int c = 0; c < r.columns().size(); ++c)
            values << r.text(i, c);
        faults << what + QStringLiteral(": ") + values.join(QStringLiteral(", "));
    }
}

// The numbers the query reads, in order, are 1, 2, 3, … each once.
void numberedFromOne(const QString &book, const QList<qlonglong> &numbers, QStringList &faults)
{
    // The numbers must come in ascending order, since each is compared with its position. A gap
    // (1, 3) fails at the second place and a duplicate (1, 2, 2) at the third. An empty list
    // passes, and one fault shows the whole list, so the search stops at the first mismatch.
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers[i] != i + 1) {
            QStringList shown;
            for (qlonglong n : numbers)
                shown << QString::number(n);
            faults << QStringLiteral("book %1 is not numbered 1..%2: %3").arg(book).arg(numbers.size()).arg(shown.join(u' '));
            return;
        }
}

// Gives -2 when the query fails, which is neither a real count nor the -1 that payStored returns.
qlonglong countOf(core::Database &db, const QString &sql)
{
    auto r = db.scalar(sql);
    return r.ok() ? r.value().toLongLong() : -2;
}

// Receipts: book HP01, two lines (100 and 200) each.
fees::BookRange receiptBook(int size)
{
    return {QStringLiteral("HP01"), 1, size};
}

// Writer and serial go unused: all receipts are alike but for their number, which is what the
// writers compete for. The proposal and the save are separate calls, so another connection can
// take the proposed number between them.
Attempt saveReceipt(core::Database &db, int, int, int bookSize)
{
    fees::ReceiptDraft d;
    d.entry.mahs = school::studentAnh;
    d.hoten = QStringLiteral("A");
    d.ngayct = QDate(2024, 10, 1);
    d.entry.thang = 10;
    d.entry.nam = 2024;
    // The sum of the two lines below, 100 + 200.
    d.shownTotal = 300;
    d.book = receiptBook(bookSize);
    for (const auto &[item, amount] : {std::pair {"TO01", 100.0}, std::pair {"TO02", 200.0}}) {
        fees::ReceiptLine line;
        line.khoan = QString::fromLatin1(item);
        line.sotien = amount;
        line.dot = 10;
        line.nam = 2024;
        d.entry.lines << line;
    }
    auto proposal = fees::GetsoCTuMax(db, d.book, 0);
    if (!proposal.ok())
        return failed(proposal.error().message);
    d.so = proposal.value().boxText.toLongLong();
    d.proposed = true;
    // A box text that is not a number converts to 0. The book starts at 1, so 0 cannot be one of
    // its numbers and is read as a full book, with the text kept as the message.
    if (d.so == 0)
        return {Outcome::BookFull, proposal.value().boxText};
    auto r = fees::Savehocphi(db, nullptr, QStringLiteral("THUNGAN"), d);
    if (r.ok())
        return {Outcome::Saved, r.value().soct};
    // The book can also fill after the proposal was read, when other writers take the last
    // numbers. That refusal is an expected outcome and is counted as BookFull, not as a failure.
    if (r.error().code == int(fees::ReceiptRefusal::NumberRange))
        return {Outcome::BookFull, r.error().message};
    return failed(r.error().message);
}

QStringList receiptFaults(core::Database &db)
{
    QStringList faults;
    noRows(db, QStringLiteral("receipt number given twice"),
           QStringLiteral("SELECT Quyen, So, COUNT(*) FROM udeHocPhi GROUP BY Quyen, So HAVING COUNT(*) > 1"), faults);
    // The query does not filter by book, so the check holds only while all receipts in the
    // database belong to the one book saveReceipt uses.
    const core::QueryResult numbers =
        rowsOf(db, QStringLiteral("SELECT So FROM udeHocPhi ORDER BY So"), faults);
    QList<qlonglong> so;
    for (int i = 0; i < numbers.size(); ++i)
        so << numbers.value(i, 0).toLongLong();
    numberedFromOne(QStringLiteral("HP01"), so, faults);
    // Whole means exactly two lines, a total equal to their sum, and the same number, soct and
    // student on the lines as on the receipt. COALESCE gives a receipt without lines a sum of 0
    // instead of NULL.
    noRows(db, QStringLiteral("receipt not whole"),
           QStringLiteral("SELECT h.ID, h.soct, h.SoTien FROM udeHocPhi h"
                          " WHERE (SELECT COUNT(*) FROM udeChitietHP c WHERE c.idPhieu = h.ID) <> 2"
                          " OR h.SoTien <> (SELECT COALESCE(SUM(c.sotien), 0) FROM udeChitietHP c WHERE c.idPhieu = h.ID)"
                          " OR EXISTS (SELECT 1 FROM udeChitietHP c WHERE c.idPhieu = h.ID"
                          " AND (c.so <> h.So OR c.soct <> h.soct OR c.MaHS <> h.mahs))"),
           faults);
    noRows(db, QStringLiteral("receipt line without its receipt"),
           QStringLiteral("SELECT c.ID, c.soct FROM udeChitietHP c"
                          " WHERE NOT EXISTS (SELECT 1 FROM udeHocPhi h WHERE h.ID = c.idPhieu)"),
           faults);
    return faults;
}

// Cash vouchers: the empty book, receipts and payments alternately, 1 500 000 each.
Attempt saveCash(core::Database &db, int, int serial, int bookSize)
{
    const fees::BookRange range {QString(), 1, bookSize};
    auto proposal = stock_cash::GetsoCTuMax(db, range, 0);
    if (!proposal.ok())
        return failed(proposal.error().message);
    stock_cash::CashVoucherForm f;
    // Even serials are receipts and odd ones payments. Both draw from the same range, so
    // cashFaults expects a single run of numbers over the two kinds together.
    f.kind = serial % 2 ? stock_cash::kCashPaymentKind : stock_cash::kCashReceiptKind;
    f.number = proposal.value().boxText;
    f.proposed = true;
    f.range = range;
    f.date = QDate(2025, 3, 5);
    f.personKey = school::studentAnh;
    f.personText = QStringLiteral("A");
    f.itemKey = QStringLiteral("TH01");
    // The amount goes in as text with dots between the thousands; cashFaults expects it stored as
    // 1500000.
    f.amountText = QStringLiteral("1.500.000");
    auto r = stock_cash::LuuThuChi(db, f, school::staffCashier);
    // LuuThuChi reports on two levels: an error of the call itself, and a refusal inside a
    // successful result. Both have to be looked at before the voucher counts as saved.
    if (!r.ok())
        return failed(r.error().message);
    if (r.value().saved())
        return {Outcome::Saved, QString::number(r.value().number)};
    // The refusal is a text, so a full book is recognised by comparing it with the constant. Other
    // refusals count as failures.
    if (r.value().refusal == stock_cash::kBookFullText)
        return {Outcome::BookFull, r.value().refusal};
    return failed(r.value().refusal);
}

QStringList cashFaults(core::Database &db)
{
    QStringList faults;
    noRows(db, QStringLiteral("cash voucher number given twice"),
           QStringLiteral("SELECT Quyen, So, COUNT(*) FROM kvPhieuThuChi GROUP BY Quyen, So HAVING COUNT(*) > 1"),
           faults);
    const core::QueryResult numbers = rowsOf(db, QStringLiteral("SELECT So FROM kvPhieuThuChi ORDER BY So"), faults);
    QList<qlonglong> so;
    for (int i = 0; i < numbers.size(); ++i)
        so << numbers.value(i, 0).toLongLong();
    numberedFromOne(QStringLiteral("(empty)"), so, faults);
    noRows(db, QStringLiteral("cash voucher not whole"),
           QStringLiteral("SELECT ID, soct, SoTien FROM kvPhieuThuChi WHERE SoTien <> 1500000 OR Khoan <> 'TH01'"
                          " OR maKH <> '1010124A1101' OR ngayCT IS NULL OR soct IS NULL OR soct = ''"),
           faults);
    return faults;
}

// Stock vouchers of March 2025, receipts and issues alternately, two lines worth 2 500 each.
Attempt saveStock(core::Database &db, int, int serial, int)
{
    const stock_cash::GoodsKind kind = serial % 2 ? stock_cash::kGoodsIssue : stock_cash::kGoodsReceipt;
    QString prefix;
    // The 3 is the month and has to agree with the voucher's date below, because the number
    // carries the month.
    auto number = stock_cash::GetSoCT(db, kind == stock_cash::kGoodsIssue ? stock_cash::VoucherKind::GoodsIssue
                                                                          : stock_cash::VoucherKind::GoodsReceipt,
                                      3, prefix);
    if (!number.ok())
        return failed(number.error().message);
    stock_cash::StockVoucher v;
    v.kind = kind;
    v.number = number.value();
    v.date = QDate(2025, 3, 2);
    v.proposed = true;
    // 2 × 1000 + 1 × 500 = 2500, the total stockFaults looks for in each voucher.
    for (const auto &[item, quantity, price] : {std::tuple {"VU01", 2.0, 1000.0}, std::tuple {"VU02", 1.0, 500.0}}) {
        stock_cash::StockLine line;
        line.itemCode = QString::fromLatin1(item);
        line.quantity = quantity;
        line.unitPrice = price;
        line.unitCost = price;
        v.lines << line;
    }
    const core::Status saved = stock_cash::LuuCT(db, v, school::staffCashier);
    if (!saved.ok())
        return failed(saved.error().message);
    return {Outcome::Saved, v.number};
}

QStringList stockFaults(core::Database &db)
{
    QStringList faults;
    noRows(db, QStringLiteral("stock voucher number given twice"),
           QStringLiteral("SELECT soct, COUNT(*) FROM kvPhieuNhapXuat GROUP BY soct HAVING COUNT(*) > 1"), faults);
    // "N03/7": the kind's letter and the month, then the number within them.
    const core::QueryResult numbers =
        rowsOf(db, QStringLiteral("SELECT soct FROM kvPhieuNhapXuat ORDER BY ID"), faults);
    // Receipts and issues are numbered apart, so the numbers are gathered by the part before them
    // and each group must run from 1 by itself.
    QMap<QString, QList<qlonglong>> byMonth;
    // The first group is greedy and ends at the last slash: "N03/7" splits into "N03/" and 7.
    static const QRegularExpression shape(QStringLiteral("^(.*/)(\\d+)$"));
    for (int i = 0; i < numbers.size(); ++i) {
        const QRegularExpressionMatch m = shape.match(numbers.text(i, 0));
        if (!m.hasMatch()) {
            faults << QStringLiteral("stock voucher number not of the month: ") + numbers.text(i, 0);
            continue;
        }
        byMonth[m.captured(1)] << m.captured(2).toLongLong();
    }
    for (auto it = byMonth.begin(); it != byMonth.end(); ++it) {
        // Rows come in order of ID, which need not be the order of their numbers when several
        // writers save at once. Sorting as integers also puts 2 before 10, which sorting the texts
        // would not.
        std::sort(it.value().begin(), it.value().end());
        numberedFromOne(it.key(), it.value(), faults);
    }
    noRows(db, QStringLiteral("stock voucher not whole"),
           QStringLiteral("SELECT h.ID, h.soct FROM kvPhieuNhapXuat h"
                          " WHERE (SELECT COUNT(*) FROM kvCT_NhapXuat c WHERE c.maphieu = h.ID) <> 2"
                          " OR (SELECT COALESCE(SUM(c.soluong * c.dongia), 0) FROM kvCT_NhapXuat c"
                          " WHERE c.maphieu = h.ID) <> 2500"),
           faults);
    noRows(db, QStringLiteral("stock line without its voucher"),
           QStringLiteral("SELECT c.ID, c.maphieu FROM kvCT_NhapXuat c"
                          " WHERE NOT EXISTS (SELECT 1 FROM kvPhieuNhapXuat h WHERE h.ID = c.maphieu)"),
           faults);
    return faults;
}

// The pay month 3/2025 of unit 201 (template LM01): each save types a basic pay of tag * 1000 and an allowance
// of tag for every staff member, the tag its own, so that a month written whole by one save shows one tag.
Attempt savePayMonth(core::Database &db, int writer, int serial, int)
{
    payroll::LuongThang sheet(db);
    if (core::Status used = sheet.useTemplate(QStringLiteral("LM01")); !used.ok())
        return failed(used.error().message);
    payroll::PaySheetRequest r;
    r.unit = school::unitFinance;
    r.thang = 3;
    r.nam = 2025;
    r.editable = true;
    auto loaded = sheet.LoadLuongThang(r);
    if (!loaded.ok())
        return failed(loaded.error().message);
    // A false value or a row count other than two stops the save here, since payFaults expects
    // amounts for exactly two staff members.
    if (!loaded.value() || sheet.sheet().rows.size() != 2)
        return failed(QStringLiteral("the month did not load with its two staff members"));
    const int basic = sheet.sheet().itemOf(QStringLiteral("LL11"));
    const int allowance = sheet.sheet().itemOf(QStringLiteral("LL12"));
    // Writer 0 with serial 0 gets 100001, writer 9 with serial 4 gets 1000005. Tags stay distinct
    // while serials are below 100000. They are whole numbers small enough for a double to hold
    // exactly, also times 1000, so payFaults can compare them with equality.
    const double tag = (writer + 1) * 100000 + serial + 1;
    for (int row = 0; row < int(sheet.sheet().rows.size()); ++row)
        if (!sheet.setAmount(row, basic, tag * 1000) || !sheet.setAmount(row, allowance, tag))
            return failed(QStringLiteral("the sheet took no amount"));
    const core::Status saved = sheet.SaveLuongThang();
    if (saved.ok())
        return {Outcome::Saved, QString::number(tag)};
    // Another writer saved the month between this sheet's load and its save. That is expected when
    // several save at once, so it is told apart from a failure.
    if (saved.error().kind == core::ErrorKind::Changed)
        return {Outcome::Refused, saved.error().message};
    return failed(saved.error().message);
}

QStringList payFaults(core::Database &db)
{
    QStringList faults;
    // Looked for first because the query further down reads each cell through a subselect, and
    // PostgreSQL rejects one that returns two rows. Those subselects name no month, so they rely
    // on the table holding a single one.
    noRows(db, QStringLiteral("pay cell stored twice"),
           QStringLiteral("SELECT mahs, nam, thang, loai, COUNT(*) FROM kvLuongThang"
                          " GROUP BY mahs, nam, thang, loai HAVING COUNT(*) > 1"),
           faults);
    // An empty table is no fault: a writer may be killed before its first save commits. A failed
    // count gives -2 and goes on to the full check.
    if (countOf(db, QStringLiteral("SELECT COUNT(*) FROM kvLuongThang")) == 0)
        return faults;
    // Each staff member: basic, allowance and the sums over them, from one save's tag.
    const core::QueryResult rows = rowsOf(
        db,
        QStringLiteral("SELECT s.mahs,"
                       " (SELECT SoTien FROM kvLuongThang WHERE mahs = s.mahs AND loai = 'LL11') AS basic,"
                       " (SELECT SoTien FROM kvLuongThang WHERE mahs = s.mahs AND loai = 'LL12') AS allowance,"
                       " (SELECT SoTien FROM kvLuongThang WHERE mahs = s.mahs AND loai = 'LL13') AS taxable,"
                       " (SELECT COALESCE(SUM(SoTien), 0) FROM kvLuongThang WHERE mahs = s.mahs AND loai = 'LL14') AS tax,"
                       " (SELECT SoTien FROM kvLuongThang WHERE mahs = s.mahs AND loai = 'LL15') AS net"
                       " FROM udeHosoGV s WHERE s.mahs IN ('2010001', '2010002') ORDER BY s.mahs"),
        faults);
    QString tags;
    for (int i = 0; i < rows.size(); ++i) {
        const QString who = rows.text(i, 0);
        const double basic = rows.value(i, 1).toDouble();
        const double allowance = rows.value(i, 2).toDouble();
        const double taxable = rows.value(i, 3).toDouble();
        const double tax = rows.value(i, 4).toDouble();
        const double net = rows.value(i, 5).toDouble();
        // A missing amount reads as 0, and 0 equals 0 * 1000, so without the NULL tests a staff
        // member with no amounts would pass.
        if (rows.value(i, 1).isNull() || rows.value(i, 2).isNull() || basic != allowance * 1000)
            faults << QStringLiteral("pay of %1 not from one save: basic %2, allowance %3").arg(who).arg(basic).arg(allowance);
        // For tag 100001 the taxable sum is 100001000 + 100001 = 100101001 and must match exactly.
        // Net pay may differ from taxable less tax by up to 1, which leaves room for rounding.
        if (taxable != basic + allowance || std::abs(net - (taxable - tax)) > 1)
            faults << QStringLiteral("pay of %1 not computed over its amounts: %2 + %3, taxable %4, tax %5, net %6")
                          .arg(who)
                          .arg(basic)
                          .arg(allowance)
                          .arg(taxable)
                          .arg(tax)
                          .arg(net);
        tags += rows.text(i, 2) + u' ';
    }
    // Each row can be consistent in itself and still come from different saves; equal allowances
    // show that both staff members carry the same tag.
    if (rows.size() != 2 || rows.text(0, 2) != rows.text(1, 2))
        faults << QStringLiteral("pay month not written whole by one save: allowances ") + tags;
    return faults;
}

qlonglong receiptsStored(core::Database &db)
{
    return countOf(db, QStringLiteral("SELECT COUNT(*) FROM udeHocPhi"));
}

qlonglong cashStored(core::Database &db)
{
    return countOf(db, QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi"));
}

qlonglong stockStored(core::Database &db)
{
    return countOf(db, QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat"));
}

// The negative value makes the tests skip comparing stored documents with saves, and accept
// refused saves for this kind.
qlonglong payStored(core::Database &)
{
    return -1;
}

} // namespace

const std::vector<Kind> &kinds()
{
    // Built once on the first call and not changed afterwards, so pointers from kindNamed stay
    // valid while the program runs. The figures for receipts and stock vouchers add up both
    // tables, so a commit that wrote only the document or only its lines would show too. The pay
    // month adds its amounts, because rewriting it can leave the row count as it was.
    static const std::vector<Kind> all {
        {"Receipt", saveReceipt, receiptsStored,
         "SELECT (SELECT COUNT(*) FROM udeHocPhi) + (SELECT COUNT(*) FROM udeChitietHP)", receiptFaults},
        {"CashVoucher", saveCash, cashStored, "SELECT COUNT(*) FROM kvPhieuThuChi", cashFaults},
        {"StockVoucher", saveStock, stockStored,
         "SELECT (SELECT COUNT(*) FROM kvPhieuNhapXuat) + (SELECT COUNT(*) FROM kvCT_NhapXuat)", stockFaults},
        {"PayMonth", savePayMonth, payStored, "SELECT COUNT(*) + COALESCE(SUM(SoTien), 0) FROM kvLuongThang",
         payFaults},
    };
    return all;
}

// The match is exact, case included, and an unknown name gives null, which the caller has to
// check.
const Kind *kindNamed(const QString &name)
{
    for (const Kind &k : kinds())
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// Stops at the first step that fails and returns its status, so the payroll is seeded only into a
// school that was built.
core::Status seed(core::Database &db)
{
    if (core::Status built = testing_support::buildSchool(db); !built.ok())
        return built;
    return payroll_test::seedPayroll(db);
}

} // namespace money_test
