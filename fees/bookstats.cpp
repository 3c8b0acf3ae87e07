#include "fees/bookstats.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include "core/database.h"
#include "core/dialect.h"
#include "fees/loadprogress.h"
#include "fees/udeHocPhi.h"

namespace fees {

namespace {

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

// What the statistics count: the receipts. A book's usage counts the cash vouchers too, which the cash books
// number (a voucher stands as a receipt of its cashier, paid).
const QString kReceipts = QStringLiteral("udeHocPhi");
const QString kReceiptsAndVouchers
    = QStringLiteral("(SELECT NhanVien, Quyen, So, SoTien, Thu, Khoan FROM udeHocPhi"
                     " UNION ALL SELECT NhanVien, Quyen, So, SoTien, 1, Khoan FROM kvPhieuThuChi)");

// The period's conditions on udeHocPhi h, shared by the reads of the counts and of the gaps.
QString periodCondition(const BookStatsFilter &f, core::Params &params)
{
    QString where;
    if (f.month != 0) {
        where += QStringLiteral(" AND h.dot = :dot");
        params.insert(p(":dot"), f.month);
    }
    if (f.year != 0) {
        where += QStringLiteral(" AND h.nam = :nam");
        params.insert(p(":nam"), f.year);
    }
    if (f.from.isValid() && f.to.isValid()) {
        where += QStringLiteral(" AND h.ngayCT >= :from AND h.ngayCT <= :to");
        params.insert(p(":from"), f.from);
        params.insert(p(":to"), f.to);
    }
    return where;
}

// Per cashier account (NULL and "" apart) and book ("" for a receipt without one) of the period's receipts
// (source h, kReceipts or kReceiptsAndVouchers, with conditions on h): the book's name, year, note and first
// number and the cashier's name; the paid amount, the whole amount and whether any receipt is paid; the receipts
// taken (of the item when one is given, paid or not) as those numbered above 0, one receipt each by the book's
// unique index (tong), and the others (khongso), counted by their distinct numbers when distinctUnnumbered is set,
// else one each; the first and last number taken; over every receipt the lowest and highest number and how many
// are above 0. Rows come in the order of the cashier (unless byBook), the book's name and its code.
QString cashierBooksSql(const QString &source, const QString &where, bool byItem, bool byBook,
                        bool distinctUnnumbered, const core::Dialect &dialect)
{
    const QString item = byItem ? QStringLiteral(" AND h.Khoan = :item") : QString();
    const QString unnumbered = distinctUnnumbered
        ? QString(QStringLiteral("COUNT(DISTINCT CASE WHEN h.So <= 0") + item
                  + QStringLiteral(" THEN h.So END) + MAX(CASE WHEN h.So IS NULL") + item
                  + QStringLiteral(" THEN 1 ELSE 0 END)"))
        : QString(QStringLiteral("COUNT(CASE WHEN (h.So IS NULL OR h.So <= 0)") + item
                  + QStringLiteral(" THEN 1 END)"));
    const QString number = byItem ? QStringLiteral("CASE WHEN h.Khoan = :item THEN COALESCE(h.So, 0) END")
                                  : QStringLiteral("COALESCE(h.So, 0)");
    const QString byName = QStringLiteral("COALESCE(q.ten, '')") + dialect.collateVi() + QStringLiteral(", b.quyen");
    return QStringLiteral("SELECT b.nhanvien AS nhanvien, ")
        + (byBook ? QStringLiteral("''") : QStringLiteral("g.hoten"))
        + QStringLiteral(" AS hoten, b.quyen AS quyen, q.ten AS ten, q.nam AS nam, q.ghichu AS ghichu,"
                         " q.SoBatdau AS batdau, b.dathu AS dathu, b.tien AS tien, b.paid AS paid, b.tong AS tong,"
                         " b.khongso AS khongso, b.tuso AS tuso, b.denso AS denso, b.thap AS thap, b.cao AS cao,"
                         " b.duong AS duong"
                         " FROM (SELECT h.NhanVien AS nhanvien, COALESCE(h.Quyen, '') AS quyen,"
                         " SUM(CASE WHEN h.Thu = 1 THEN h.SoTien END) AS dathu, SUM(h.SoTien) AS tien,"
                         " MAX(CASE WHEN h.Thu = 1 THEN 1 ELSE 0 END) AS paid,"
                         " COUNT(CASE WHEN h.So > 0")
        + item + QStringLiteral(" THEN 1 END) AS tong, ") + unnumbered + QStringLiteral(" AS khongso, MIN(") + number
        + QStringLiteral(") AS tuso, MAX(") + number
        + QStringLiteral(") AS denso, MIN(h.So) AS thap, MAX(h.So) AS cao,"
                         " COUNT(CASE WHEN h.So > 0 THEN 1 END) AS duong FROM ")
        + source + QStringLiteral(" h WHERE 1 = 1") + where
        + QStringLiteral(" GROUP BY h.NhanVien, COALESCE(h.Quyen, '')) b"
                         " LEFT OUTER JOIN udeQuyenThu q ON q.ma = b.quyen")
        + (byBook ? QStringLiteral(" ORDER BY ") + byName
                  : QStringLiteral(" LEFT OUTER JOIN (SELECT upper(Account) AS account, MAX(HoTen) AS hoten"
                                   " FROM udeHosoGV GROUP BY upper(Account)) g ON g.account = upper(b.nhanvien)"
                                   " ORDER BY b.nhanvien, ")
                        + byName);
}

// A number of a book that follows a gap: the number and the one used before it.
struct RunStart
{
    qint64 so = 0;
    qint64 before = 0;
};

// The missing numbers of a book from its lowest number and the numbers that follow a gap or follow 0, as
// missingNumbers finds them from all the book's numbers: a lowest number 0 (a receipt without a number) does
// not start the walk, the one after it does.
QString missingFromRuns(qint64 lowest, const QList<RunStart> &runs, qint64 start)
{
    qsizetype next = 0;
    qint64 first = lowest;
    if (first == 0) {
        if (runs.isEmpty())
            return {};
        first = runs.first().so;
        next = 1;
    }
    QStringList missing;
    const auto add = [&missing](qint64 from, qint64 to) {
        for (qint64 n = from; n < to; ++n) {
            if (missing.size() >= kMissingLimit)
                return false;
            missing << QString::number(n);
        }
        return true;
    };
    if (start <= 0 || add(start, first)) {
        for (; next < runs.size(); ++next) {
            if (!add(runs.at(next).before + 1, runs.at(next).so))
                break;
        }
    }
    return missing.join(QLatin1Char(','));
}

// The condition on the receipts h to those of the books given, their codes bound in params.
QString ofBooks(const QStringList &books, core::Params &params)
{
    QStringList names;
    for (const QString &book : books) {
        names << QStringLiteral(":book") + QString::number(names.size());
        params.insert(names.last(), book);
    }
    return QStringLiteral(" AND COALESCE(h.Quyen, '') IN (") + names.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Each book's lowest number and the numbers that follow a gap or follow 0, over every receipt of the period
// (source h with conditions on it) whoever wrote it, for the books given. A number used twice (only one not above 0
// can be) follows itself: no gap.
struct BookRuns
{
    qint64 lowest = 0;
    QList<RunStart> runs;
};

core::Result<QHash<QString, BookRuns>> runsOf(core::Database &db, const QString &source, const QStringList &books,
                                              const QString &period, core::Params params)
{
    auto rows = db.query(QStringLiteral("SELECT n.Quyen AS quyen, n.So AS so, n.prev AS prev FROM"
                                        " (SELECT d.Quyen, d.So,"
                                        " LAG(d.So) OVER (PARTITION BY d.Quyen ORDER BY d.So) AS prev"
                                        " FROM (SELECT COALESCE(h.Quyen, '') AS Quyen, h.So FROM ")
                             + source + QStringLiteral(" h WHERE h.So IS NOT NULL") + ofBooks(books, params) + period
                             + QStringLiteral(") d) n WHERE n.prev IS NULL OR n.So > n.prev + 1"
                                              " OR (n.prev = 0 AND n.So > 0) ORDER BY n.Quyen, n.So"),
                         params);
    if (!rows.ok())
        return rows.error();
    QHash<QString, BookRuns> out;
    for (const QVariantList &row : rows.value().rows()) {
        BookRuns &book = out[row.at(0).toString()];
        const qint64 so = row.at(1).toLongLong();
        if (row.at(2).isNull())
            book.lowest = so;
        else
            book.runs.append({so, row.at(2).toLongLong()});
    }
    return out;
}

// The numbers of a book over every receipt of the period: lowest, highest and how many are above 0.
struct NumberSpan
{
    bool any = false;
    qint64 lowest = 0;
    qint64 highest = 0;
    qint64 positive = 0;

    void add(const QVariant &low, const QVariant &high, qint64 count)
    {
        if (low.isNull())
            return;
        lowest = any ? qMin(lowest, low.toLongLong()) : low.toLongLong();
        highest = any ? qMax(highest, high.toLongLong()) : high.toLongLong();
        positive += count;
        any = true;
    }
    // Numbers above 0 are one receipt each (the book's unique index), so they run without a break when there
    // are as many as the span is wide.
    bool unbroken() const { return !any || (lowest > 0 && highest - lowest + 1 == positive); }
};

// A book row: one cashier's receipts of a book ("" cashier by book).
struct BookLine
{
    QString account;
    QString name;
    QString book;
    int source = 0;     // the first row read for it: the book's name, year, note and first number
    double dathu = 0;
    double amount = 0;
    bool paid = false;
    qint64 count = 0;
    bool taken = false;
    qint64 first = 0;
    qint64 last = 0;

    void add(const core::QueryResult &r, int i)
    {
        dathu += r.value(i, p("dathu")).toDouble();
        amount += r.value(i, p("tien")).toDouble();
        paid = paid || r.value(i, p("paid")).toInt() == 1;
        count += r.value(i, p("tong")).toLongLong() + r.value(i, p("khongso")).toLongLong();
        const QVariant from = r.value(i, p("tuso"));
        if (from.isNull())
            return;
        first = taken ? qMin(first, from.toLongLong()) : from.toLongLong();
        last = taken ? qMax(last, r.value(i, p("denso")).toLongLong()) : r.value(i, p("denso")).toLongLong();
        taken = true;
    }
};

// The rows of cashierBooksSql; read again counting distinct numbers when a cashier has more than one receipt of a
// book not numbered above 0 (they may share a number).
core::Result<core::QueryResult> readCashierBooks(core::Database &db, const QString &source, const QString &where,
                                                 const core::Params &params, bool byItem, bool byBook)
{
    auto rows = db.query(cashierBooksSql(source, where, byItem, byBook, false, db.dialect()), params);
    if (!rows.ok())
        return rows;
    for (int i = 0; i < rows.value().size(); ++i) {
        if (rows.value().value(i, p("khongso")).toLongLong() > 1)
            return db.query(cashierBooksSql(source, where, byItem, byBook, true, db.dialect()), params);
    }
    return rows;
}

// The missing numbers of the books given (each with a row of cashierBooksSql that names its first number) from
// the rows of cashierBooksSql over the period; the gaps are read only for the books whose numbers break.
core::Result<QHash<QString, QString>> missingOf(core::Database &db, const QString &source, const core::QueryResult &r,
                                               const QHash<QString, int> &books, const QString &period,
                                               const core::Params &periodParams)
{
    QHash<QString, NumberSpan> spans;
    for (int i = 0; i < r.size(); ++i)
        spans[r.text(i, p("quyen"))].add(r.value(i, p("thap")), r.value(i, p("cao")),
                                         r.value(i, p("duong")).toLongLong());
    QStringList broken;
    for (auto it = books.cbegin(); it != books.cend(); ++it) {
        if (!spans.value(it.key()).unbroken())
            broken << it.key();
    }
    QHash<QString, BookRuns> runs;
    if (!broken.isEmpty()) {
        auto read = runsOf(db, source, broken, period, periodParams);
        if (!read.ok())
            return read.error();
        runs = read.value();
    }
    QHash<QString, QString> missing;
    for (auto it = books.cbegin(); it != books.cend(); ++it) {
        const NumberSpan span = spans.value(it.key());
        const BookRuns numbers = span.unbroken() ? BookRuns {span.lowest, {}} : runs.value(it.key());
        missing.insert(it.key(), span.any ? missingFromRuns(numbers.lowest, numbers.runs,
                                                            r.value(it.value(), p("batdau")).toLongLong())
                                          : QString());
    }
    return missing;
}

} // namespace

BookStatsTotals totalsOf(const BookStatsGroup &group)
{
    BookStatsTotals totals;
    for (const BookStatsRow &row : group.books) {
        totals.receipts += row.count;
        totals.amount += row.amount;
    }
    return totals;
}

BookStatsTotals totalsOf(const BookStats &stats)
{
    BookStatsTotals totals;
    for (const BookStatsGroup &group : stats.groups) {
        const BookStatsTotals own = totalsOf(group);
        totals.receipts += own.receipts;
        totals.amount += own.amount;
    }
    return totals;
}

core::Result<BookStats> LoadTKQuyen(core::Database &db, const BookStatsFilter &filter, bool byBook,
                                    core::ProgressSink *progress)
{
    core::Params periodParams;
    const QString period = periodCondition(filter, periodParams);
    core::Params params = periodParams;
    QString where = period;
    if (!filter.kind.isEmpty()) {
        where += QStringLiteral(" AND h.Quyen IN (SELECT ma FROM udeQuyenThu WHERE loai = :kind)");
        params.insert(p(":kind"), filter.kind);
    }
    core::Params withItem = params;
    if (!filter.item.isEmpty())
        withItem.insert(p(":item"), filter.item);
    auto read = readCashierBooks(db, kReceipts, where, withItem, !filter.item.isEmpty(), byBook);
    if (!read.ok())
        return read.error();
    const core::QueryResult &r = read.value();

    // Listed: the books with a paid receipt, per cashier with an account (every cashier together by book); the
    // numbers of a book are those of every receipt, whoever wrote it.
    QList<BookLine> lines;
    for (int i = 0; i < r.size(); ++i) {
        const QString book = r.text(i, p("quyen"));
        const QString account = byBook ? QString() : r.text(i, p("nhanvien"));
        if (!byBook && account.isEmpty())
            continue;
        if (!byBook || lines.isEmpty() || lines.last().book != book)
            lines.append({account, r.text(i, p("hoten")), book, i});
        lines.last().add(r, i);
    }
    lines.removeIf([](const BookLine &line) { return !line.paid; });
    // A cashier's books in the order of their names, then of their codes, the numbers in them read as numbers
    // ("Quyển 2" before "Quyển 10", HP-9 before HP-10); each text's sort key is made once.
    QCollator collator {QLocale(QLocale::Vietnamese, QLocale::Vietnam)};
    collator.setNumericMode(true);
    std::vector<QCollatorSortKey> names;
    std::vector<QCollatorSortKey> codes;
    names.reserve(size_t(lines.size()));
    codes.reserve(size_t(lines.size()));
    for (const BookLine &line : std::as_const(lines)) {
        names.push_back(collator.sortKey(r.text(line.source, p("ten"))));
        codes.push_back(collator.sortKey(line.book));
    }
    std::vector<qsizetype> order(size_t(lines.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (lines.at(a).account != lines.at(b).account)
            return lines.at(a).account < lines.at(b).account;
        const int byName = names[size_t(a)].compare(names[size_t(b)]);
        return byName != 0 ? byName < 0 : codes[size_t(a)].compare(codes[size_t(b)]) < 0;
    });
    QList<BookLine> ordered;
    ordered.reserve(lines.size());
    for (const qsizetype i : order)
        ordered << lines.at(i);
    lines = std::move(ordered);
    QHash<QString, int> listed;
    for (const BookLine &line : std::as_const(lines))
        listed.insert(line.book, line.source);
    auto missing = missingOf(db, kReceipts, r, listed, period, periodParams);
    if (!missing.ok())
        return missing.error();

    // Cashiers in the order of their names (the account for one without a staff record).
    struct Group
    {
        QString account;
        QString name;
        QList<qsizetype> lines;
    };
    QList<Group> groups;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const BookLine &line = lines.at(i);
        if (groups.isEmpty() || groups.last().account != line.account)
            groups.append({line.account, line.name.isEmpty() ? line.account : line.name, {}});
        groups.last().lines << i;
    }
    if (!byBook) {
        std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
            return QString::localeAwareCompare(a.name, b.name) < 0;
        });
    }

    BookStats stats;
    stats.byBook = byBook;
    stats.groups.reserve(groups.size());
    LoadProgress bar(progress, int(groups.size()));
    for (const Group &group : std::as_const(groups)) {
        BookStatsGroup &out = stats.groups.emplace_back();
        out.account = group.account;
        out.name = group.name;
        out.books.reserve(group.lines.size());
        for (qsizetype i : group.lines) {
            const BookLine &line = lines.at(i);
            const QVariant year = r.value(line.source, p("nam"));
            out.books.append({group.account, line.book, r.text(line.source, p("ten")), year.isNull() ? 0 : year.toInt(),
                              r.text(line.source, p("ghichu")), line.count, line.first, line.last,
                              missing.value().value(line.book), line.dathu});
        }
        bar.step();
    }
    return stats;
}

core::Result<QHash<QString, BookUsage>> bookUsages(core::Database &db, const QStringList &books)
{
    QHash<QString, BookUsage> out;
    if (books.isEmpty())
        return out;
    core::Params params;
    const QString where = ofBooks(books, params);
    auto read = readCashierBooks(db, kReceiptsAndVouchers, where, params, false, true);
    if (!read.ok())
        return read.error();
    const core::QueryResult &r = read.value();
    QHash<QString, BookLine> lines;
    QHash<QString, int> used;
    for (int i = 0; i < r.size(); ++i) {
        const QString book = r.text(i, p("quyen"));
        auto line = lines.find(book);
        if (line == lines.end()) {
            line = lines.insert(book, {QString(), QString(), book, i});
            used.insert(book, i);
        }
        line->add(r, i);
    }
    auto missing = missingOf(db, kReceiptsAndVouchers, r, used, QString(), {});
    if (!missing.ok())
        return missing.error();
    for (const BookLine &line : std::as_const(lines)) {
        BookUsage &usage = out[line.book];
        usage.count = qint32(line.count);
        usage.first = line.first;
        usage.last = line.last;
        usage.amount = line.amount;
        usage.missing = missing.value().value(line.book);
    }
    return out;
}

} // namespace fees
