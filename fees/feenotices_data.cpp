/*
 * Builds the content of one month's fee notices for a comma-separated list of student codes. The
 * data is read for the whole list first, then the notices are assembled in memory. loadFeeNotices
 * collects the run-wide texts, the school days and the item catalogue, then hashes keyed by code
 * for charges, names, classes and old debt. The final loop walks the list as typed and only looks
 * things up. Because each read comes before the first notice and before progress starts, an error
 * return leaves neither a partial list nor an open progress display.
 */
#include "fees/feenotices_data.h"

#include <QHash>
#include <QSet>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/numberformat.h"
#include "core/startup.h"
#include "core/utility.h"
#include "fees/monthlist.h"
#include "fees/schooldays.h"

namespace fees {

namespace {

// The labels carry Vietnamese letters, so the literals must be decoded as UTF-8.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString amountText(double amount)
{
    return core::formatNumber(amount, QStringLiteral("### ### ###"));
}

// Codes per statement: well inside either engine's limit of bound values.
constexpr qsizetype kChunk = 500;

// Runs sql once per chunk of codes; "%CODES%" in it becomes the chunk's placeholders. Rows of every chunk are
// handed to take in statement order.
template<typename Take>
core::Status forChunks(core::Database &db, const QString &sql, const QStringList &codes, const core::Params &fixed,
                       Take take)
{
    // 1200 codes run as three statements of 500, 500 and 200; mid() stops at the end of the list.
    // An empty list runs no statement and counts as success.
    for (qsizetype from = 0; from < codes.size(); from += kChunk) {
        // Parameters and text start afresh for each chunk, since the last chunk can have fewer
        // placeholders than the ones before. The ":c" prefix must stay distinct from the names in
        // fixed, such as ":t" and ":n".
        core::Params params = fixed;
        QString text = sql;
        text.replace(QStringLiteral("%CODES%"), core::bindList(params, QStringLiteral(":c"), codes.mid(from, kChunk)));
        auto rows = db.query(text, params);
        // The first failing chunk ends the run. Rows of earlier chunks have already gone to take
        // by then, so a caller must drop what it gathered, as the callers here do by returning the
        // error.
        if (!rows.ok())
            return rows.error();
        const core::QueryResult &r = rows.value();
        for (int i = 0; i < r.size(); ++i)
            take(r, i);
    }
    return {};
}

using MonthAmounts = QHash<QString, QHash<int, double>>;  // code -> month index -> amount

// Month index -> amount per code of a grouped read (columns code, idx, amount), the first row of an index
// winning as in the one-student look-up.
core::Result<MonthAmounts> amountsByCode(core::Database &db, const QString &sql, const QStringList &codes)
{
    MonthAmounts out;
    const core::Status read = forChunks(db, sql, codes, {}, [&out](const core::QueryResult &r, int i) {
        // The entry is created by a code's first row. A code without rows has none, and the later
        // value(code) look-ups give an empty hash for it.
        QHash<int, double> &months = out[r.text(i, QStringLiteral("code"))];
        const int index = r.value(i, QStringLiteral("idx")).toInt();
        if (!months.contains(index))
            months.insert(index, r.value(i, QStringLiteral("amount")).toDouble());
    });
    if (!read.ok())
        return read.error();
    return out;
}

// The old debt of every listed student before month/year, by the rule of udeHocPhi::GetNoCu: the listed months
// before the chosen one, each once, due minus paid; less the old debt collected on receipts of earlier months
// the list leaves out.
core::Result<QHash<QString, double>> oldDebts(core::Database &db, const QString &list, const QStringList &codes,
                                              int month, int year)
{
    // The students' rows of v_Phainop and V_Danop, read from their tables by the code index.
    auto due = amountsByCode(db,
                             QStringLiteral("SELECT MaHS AS code, Thang + Nam * 12 AS idx, SUM(SoTien) AS amount"
                                            " FROM udeHocPhiThang WHERE MaHS IN (%CODES%) AND Loai <> 'GhiChu'"
                                            " GROUP BY MaHS, Thang, Nam"),
                             codes);
    if (!due.ok())
        return due.error();
    // Receipts carry their month in dot, so dot + nam * 12 gives the same index as the charges
    // above and both hashes can be read with one key.
    auto paid = amountsByCode(db,
                              QStringLiteral("SELECT mahs AS code, dot + nam * 12 AS idx, SUM(sotien) AS amount"
                                             " FROM udeHocPhi WHERE mahs IN (%CODES%) GROUP BY mahs, dot, nam"),
                              codes);
    if (!paid.ok())
        return paid.error();
    QHash<QString, double> out;
    // With no months listed there is no old debt: the empty hash makes loadFeeNotices read 0 for
    // each code. A failure of the two reads above is still reported.
    if (list.isEmpty())
        return out;
    auto months = parseMonthList(list);
    if (!months.ok())
        return months.error();
    // What a receipt took beyond its own item lines: a receipt of 500 whose lines add up to 300
    // leaves 200. COALESCE lets a receipt without lines count in full instead of turning the
    // difference into NULL.
    auto collected = amountsByCode(
        db,
        QStringLiteral("SELECT h.mahs AS code, h.dot + h.nam * 12 AS idx,"
                       " SUM(COALESCE(h.SoTien, 0) - COALESCE((SELECT SUM(l.sotien) FROM udeChitietHP l"
                       " WHERE l.idPhieu = h.ID), 0)) AS amount FROM udeHocPhi h WHERE h.mahs IN (%CODES%)"
                       " GROUP BY h.mahs, h.dot, h.nam"),
        codes);
    if (!collected.ok())
        return collected.error();
    // Same formula as idx in the statements: 9/2024 becomes 9 + 24288 = 24297. Consecutive months
    // differ by 1 across a year's end too, so "earlier" is a plain less-than, and the chosen month
    // itself stays out.
    const int chosen = month + 12 * year;
    QSet<int> listed;
    for (const ListedMonth &m : months.value()) {
        if (m.index() < chosen)
            listed.insert(m.index());
    }
    // With 9/2024 chosen and only 8/2024 listed, 300 due and 100 paid for August give 200. If a
    // July receipt took 50 beyond its lines, the debt falls to 150.
    for (const QString &code : codes) {
        double debt = 0;
        const QHash<int, double> dueOf = due.value().value(code);
        const QHash<int, double> paidOf = paid.value().value(code);
        for (const int index : listed)
            debt += dueOf.value(index, 0.0) - paidOf.value(index, 0.0);
        const QHash<int, double> collectedOf = collected.value().value(code);
        for (auto it = collectedOf.cbegin(); it != collectedOf.cend(); ++it) {
            // Listed months are skipped because their receipts were already subtracted in full
            // through paidOf; taking off this part as well would count it twice.
            if (it.key() < chosen && !listed.contains(it.key()))
                debt -= it.value();
        }
        out.insert(code, debt);
    }
    return out;
}

// A catalogue entry: code is matched against the charges in upper case, name is what the notice
// line prints.
struct FeeItem
{
    QString code;
    QString name;
};

// What every notice of the run shares.
struct RunTexts
{
    QString schoolName, address, phone, dateLine, title;
    QStringList footer;
};

core::Result<RunTexts> runTexts(core::Database &db, const QString &staffCode)
{
    auto org = core::loadOrgIdentity(db);
    if (!org.ok())
        return org.error();
    RunTexts t;
    t.schoolName = org.value().schoolName().toUpper();
    t.address = s("Add: ") + org.value().address;
    t.phone = s("Tel") + org.value().phone;
    const core::Config config(db, staffCode);
    auto get = [&config](const QString &key, const QString &fallback) { return config.GetConfigShared(key, fallback); };
    // Read before the staff member's own line, because this shared text is the fallback passed to
    // that look-up.
    auto shared = get(QStringLiteral("cuoibc0000000"), QString());
    if (!shared.ok())
        return shared.error();
    auto dateLine = get(QStringLiteral("cuoibc") + staffCode, shared.value());
    if (!dateLine.ok())
        return dateLine.error();
    t.dateLine = dateLine.value();
    auto title = get(QStringLiteral("tbao_tieude"), QString());
    if (!title.ok())
        return title.error();
    t.title = title.value();
    // Each setting adds its entry even when blank, so the text of tbao_cuoi3 is found at index 2
    // whatever the others hold.
    for (int i = 1; i <= 4; ++i) {
        auto line = get(QStringLiteral("tbao_cuoi%1").arg(i), QString());
        if (!line.ok())
            return line.error();
        t.footer << line.value();
    }
    return t;
}

} // namespace

// Order and repeats are kept: " A1, B2,,A1," gives A1, B2, A1.
QStringList noticeCodes(const QString &codes)
{
    QStringList out;
    for (const QString &part : codes.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        if (!code.isEmpty())
            out << code;
    }
    return out;
}

// Takes year before month, whereas GetSoNgayHoc, oldDebts and debtMonthsText take month first.
// Both are plain ints, so the compiler won't notice a swap.
core::Result<QList<FeeNotice>> loadFeeNotices(core::Database &db, const QString &staffCode, const QString &codes,
                                              int year, int month, core::ProgressSink *progress)
{
    const QStringList list = noticeCodes(codes);
    if (list.isEmpty())
        return QList<FeeNotice>();
    // The reads use each code once, so a repeated code can't land in two chunks and be fetched
    // twice. The original list is kept for the output loop.
    QStringList distinct = list;
    distinct.removeDuplicates();

    auto texts = runTexts(db, staffCode);
    if (!texts.ok())
        return texts.error();
    auto days = GetSoNgayHoc(db, month, year);
    if (!days.ok())
        return days.error();

    // The length test leaves out the bare "TO" entry and keeps the items below it. The order given
    // here becomes the order of lines on the notices.
    auto itemRows = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'TO'"
                                            " AND length(ma) > 2 ORDER BY stt, ma"));
    if (!itemRows.ok())
        return itemRows.error();
    QList<FeeItem> items;
    for (int i = 0; i < itemRows.value().size(); ++i)
        items.append({itemRows.value().text(i, QStringLiteral("ma")), itemRows.value().text(i, QStringLiteral("ten"))});

    // code -> item (upper case) -> amount
    QHash<QString, QHash<QString, double>> charges;
    core::Status read = forChunks(db,
                                  QStringLiteral("SELECT MaHS, Loai, SoTien FROM udeHocPhiThang WHERE Thang = :t"
                                                 " AND Nam = :n AND MaHS IN (%CODES%) ORDER BY ID"),
                                  distinct, {{QStringLiteral(":t"), month}, {QStringLiteral(":n"), year}},
                                  [&charges](const core::QueryResult &r, int i) {
                                      QHash<QString, double> &of = charges[r.text(i, QStringLiteral("MaHS"))];
                                      const QString item = r.text(i, QStringLiteral("Loai")).toUpper();
                                      // The first row by ID wins when a student has an item twice:
                                      // TOAN with 100 and then toan with 120 gives 100, not 220.
                                      // Upper-casing makes the two one key, and the notice loop
                                      // must fold the catalogue code the same way to find it.
                                      if (!of.contains(item))
                                          of.insert(item, r.value(i, QStringLiteral("SoTien")).toDouble());
                                  });
    if (!read.ok())
        return read.error();

    QHash<QString, QString> names;
    read = forChunks(db, QStringLiteral("SELECT MaHS, HoTen FROM udeHosoSV WHERE MaHS IN (%CODES%)"), distinct, {},
                     [&names](const core::QueryResult &r, int i) {
                         names.insert(r.text(i, QStringLiteral("MaHS")), r.text(i, QStringLiteral("HoTen")));
                     });
    if (!read.ok())
        return read.error();

    // The first ten characters of a student code are the class code. Thirty students of one class
    // therefore need a single bound value.
    QStringList classCodes;
    for (const QString &code : distinct)
        classCodes << code.left(10);
    classCodes.removeDuplicates();
    QHash<QString, QString> classes;
    read = forChunks(db, QStringLiteral("SELECT malop, TenLop FROM udeLop WHERE malop IN (%CODES%)"), classCodes, {},
                     [&classes](const core::QueryResult &r, int i) {
                         classes.insert(r.text(i, QStringLiteral("malop")), r.text(i, QStringLiteral("TenLop")));
                     });
    if (!read.ok())
        return read.error();

    // The same list feeds oldDebts and debtMonthsText, which keeps the months printed on the
    // notice in step with the months its debt was counted from.
    auto monthList = core::Config(db, staffCode).GetConfig(monthListKey(), QString(), true);
    if (!monthList.ok())
        return monthList.error();
    auto debts = oldDebts(db, monthList.value(), distinct, month, year);
    if (!debts.ok())
        return debts.error();
    auto debtMonths = debtMonthsText(monthList.value(), month, year);
    if (!debtMonths.ok())
        return debtMonths.error();

    // Rounds up, so 5 notices make 3 bands, the last one half full.
    const int bands = int((list.size() + 1) / 2);
    if (progress)
        progress->progressStart(bands, QString());
    QList<FeeNotice> out;
    out.reserve(list.size());
    for (const QString &code : list) {
        FeeNotice n;
        n.mahs = code;
        n.schoolName = texts.value().schoolName;
        n.address = texts.value().address;
        n.phone = texts.value().phone;
        // A code without a student row still gets its notice, with nothing behind the label.
        n.name = s("Họ tên: ") + names.value(code).toUpper();
        n.className = classes.value(code.left(10));
        n.dateLine = texts.value().dateLine;
        n.month = QStringLiteral("%1/%2").arg(month).arg(year);
        n.title = texts.value().title;
        n.footer = texts.value().footer;
        const QHash<QString, double> of = charges.value(code);
        for (const FeeItem &item : items) {
            const double amount = of.value(item.code.toUpper(), 0.0);
            // Items the student isn't charged for take neither a line nor a number. A negative
            // amount does pass and lowers the total.
            if (amount == 0)
                continue;
            if (n.lines.size() < kNoticeLines) {
                NoticeLine line;
                // The name is appended after arg() has run, so a percent sign in it is printed as
                // it stands.
                line.item = QStringLiteral("%1.").arg(n.lines.size() + 1) + item.name;
                line.amount = amountText(amount);
                if (item.code.compare(QLatin1String("TOAN"), Qt::CaseInsensitive) == 0)
                    line.days = QString::number(days.value()) + s(" ngày");
                n.lines.append(line);
            }
            n.monthTotal += amount;
        }
        n.debtMonths = debtMonths.value();
        n.priorDebt = debts.value().value(code, 0.0);
        n.priorDebtText = amountText(n.priorDebt);
        n.monthTotalText = amountText(n.monthTotal);
        n.grandTotalLabel = s("Tổng cộng: ");
        // A negative debt, from months paid above their charges, counts too: -50 with 300 for the
        // month prints 250.
        if (n.priorDebt != 0)
            n.grandTotalText = amountText(n.priorDebt + n.monthTotal);
        out.append(n);
        if (progress && out.size() % 2 == 0)
            progress->progressStep(int(out.size() / 2), bands, QString());
    }
    // An odd last notice has had no step in the loop: with 5 notices the loop reports bands 1 and
    // 2, and band 3 follows here. Nothing returns between progressStart and this point, so the end
    // is always reported.
    if (progress) {
        if (out.size() % 2 == 1)
            progress->progressStep(bands, bands, QString());
        progress->progressEnd();
    }
    return out;
}

} // namespace fees
