#include "stock_cash/cashbook.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include <QHash>
#include <QSet>

#include "core/codeslots.h"
#include "core/database.h"
#include "core/textpool.h"
#include "fees/serialread.h"

namespace stock_cash {

namespace {

bool singleForm(const QString &hinhThuc)
{
    return !hinhThuc.isEmpty() && hinhThuc != QLatin1String("0");
}

// A date column read row after row in date order: a day's rows share their date, whose text is read once.
class DateColumn
{
public:
    QDate operator()(const QVariant &value)
    {
        if (value.typeId() != QMetaType::QString)
            return dateOf(value);
        const QString text = value.toString();
        if (text != m_text) {
            m_text = text;
            m_date = dateOf(value);
        }
        return m_date;
    }

private:
    QString m_text;
    QDate m_date;
};

struct Voucher
{
    QDate date;
    CashBookEntry entry;
};

// The period's cash vouchers in the book's order: by day, group (goods paid, goods sold, internal receipts, internal
// payments) and number. A year holds a few hundred: they wait here while the receipts stream past them.
core::Result<std::vector<Voucher>> readVouchers(core::Database &db, const Period &period)
{
    const DateCondition inside = insideCondition(period, QStringLiteral("v.ngayCT"));
    enum { Id, Date, Soct, Person, TypedName, Representative, Note, Amount, Thu, Stock, Item, StudentName, StaffName };
    std::vector<Voucher> out;
    QSet<QString> shared;   // the items' and people's names, repeated from voucher to voucher
    DateColumn dates;
    const QString binary = db.dialect().collateBinary();
    auto vouchers = db.forEachRow(
        QStringLiteral("SELECT v.ID, v.ngayCT, v.soct, v.maKH, v.TenKH, v.nguoi, v.diengiai, v.SoTien,"
                       " v.Thu, v.idNX, t.ten AS tenkhoan, s.HoTen AS tensv, g.HoTen AS tengv"
                       " FROM kvPhieuThuChi v"
                       " LEFT JOIN udeTieuthuc t ON t.ma = v.Khoan"
                       " LEFT JOIN udeHosoSV s ON s.MaHS = v.maKH AND length(v.maKH) = 12"
                       " LEFT JOIN udeHosoGV g ON g.mahs = v.maKH AND length(v.maKH) <> 12"
                       " WHERE ")
            + inside.sql
            + QStringLiteral(" AND v.Thu IN (0, 1)"
                             " ORDER BY v.ngayCT, CASE WHEN v.idNX > 0 THEN 1 + v.Thu ELSE 4 - v.Thu END, v.soct")
            + binary + QStringLiteral(", v.ID"),
        inside.params, [&](const core::RowReader &r) {
            Voucher d;
            d.date = dates(r.value(Date));
            const bool receipt = r.value(Thu).toInt() == 1;
            const bool linked = r.value(Stock).toLongLong() > 0;
            d.entry.id = r.value(Id).toLongLong();
            d.entry.group = linked ? (receipt ? CashGroup::GoodsSold : CashGroup::GoodsPaid)
                                   : (receipt ? CashGroup::InternalIn : CashGroup::InternalOut);
            d.entry.soct = r.text(Soct);
            d.entry.kindText = *shared.insert(r.text(Item));
            const QString code = r.text(Person);
            QString name = code.isEmpty() ? r.text(TypedName) : r.text(code.size() == 12 ? StudentName : StaffName);
            // A voucher of no listed person names whoever came for it.
            if (name.trimmed().isEmpty())
                name = r.text(Representative).trimmed();
            const QString note = r.text(Note);
            d.entry.description = note.isEmpty() ? *shared.insert(name)
                : name.isEmpty()               ? note
                                               : name + QStringLiteral("; - ") + note;
            d.entry.amount = r.value(Amount).toDouble();
            out.push_back(std::move(d));
        });
    if (!vouchers.ok())
        return vouchers.error();
    return out;
}

// The place of a fee item's code among the items, -1 for another code. The fee items are few: a code is found among
// them faster than its hash is made.
int placeOf(const QList<FeeItem> &items, const QString &code)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).code == code)
            return int(i);
    }
    return -1;
}

// Adds a line's money to its item on the receipt and to the item's total.
void addLine(QList<FeeAmount> &amounts, QList<double> &totals, int item, double amount)
{
    totals[item] += amount;
    auto known = std::find_if(amounts.begin(), amounts.end(), [&](const FeeAmount &a) { return a.item == item; });
    if (known != amounts.end())
        known->amount += amount;
    else
        amounts.append(FeeAmount {item, amount});
}

// The fee items' money on the period's receipts, as numbers by receipt: each receipt's lines are chained from its
// first, a line per fee item line read (lines of other items are left out).
class FeeLines
{
public:
    // receipts, lowest and highest: the period's receipts (of any form) and their least and greatest ID.
    core::Status read(core::Database &db, const DateCondition &inside, const QString &form,
                      const core::Params &params, const QList<FeeItem> &items, qsizetype receipts, qint64 lowest,
                      qint64 highest)
    {
        // The IDs follow the order receipts are entered in, much as their dates do: a period's receipts mostly take a
        // span of IDs little wider than their count, where a slot per ID is a fraction of a hash of them.
        const qint64 span = highest - lowest + 1;
        if (receipts > 0 && span > 0 && span <= 4 * qint64(receipts) + 1024) {
            m_lowest = lowest;
            m_slots.assign(size_t(span), 0);
        } else {
            m_first.reserve(receipts);
        }
        enum { Receipt, Item, Money };
        // Every line of an item counts: a receipt paying an item for two months shows both months' money. The
        // lines are summed as the receipt is handed, which spares the engine a grouping sort.
        QString sql;
        core::Params bounded;
        if (!m_slots.empty() && form.isEmpty()) {
            // Every line of the span's receipts, from the index of receipts alone: finding the period's receipts by
            // date to join them cost the engine more than the lines. A line of a receipt in the span that is not the
            // period's (one dated outside it) waits in its slot and is never asked for.
            sql = QStringLiteral("SELECT c.IDphieu, c.khoan, c.sotien FROM udeChitietHP c"
                                 " WHERE c.IDphieu BETWEEN :lowest AND :highest");
            bounded.insert(QStringLiteral(":lowest"), lowest);
            bounded.insert(QStringLiteral(":highest"), highest);
        } else {
            // The period's receipts (of one form, or over a wide span) found by date: the lines of earlier receipts
            // are passed over in the index of receipts (IDs only grow), so a school's years before the period are
            // not read.
            sql = QStringLiteral("SELECT c.IDphieu, c.khoan, c.sotien FROM udeChitietHP c"
                                 " JOIN udeHocPhi h ON h.ID = c.IDphieu WHERE ")
                + inside.sql + form;
            bounded = params;
            if (receipts > 0) {
                sql += QStringLiteral(" AND c.IDphieu >= :lowest");
                bounded.insert(QStringLiteral(":lowest"), lowest);
            }
        }
        auto lines = db.forEachRow(sql, bounded, [&](const core::RowReader &r) {
            const int place = placeOf(items, r.text(Item));
            if (place < 0)
                return;
            quint32 &first = firstOf(r.value(Receipt).toLongLong());
            m_lines.push_back(Line {r.value(Money).toDouble(), place, first});
            first = quint32(m_lines.size());
        });
        if (!lines.ok())
            return lines.error();
        return {};
    }

    // Writes the receipt's fee amounts, one per item, into amounts, and adds them to the items' totals.
    void amountsOf(qint64 receipt, QList<FeeAmount> &amounts, QList<double> &totals) const
    {
        amounts.clear();
        const quint32 last = inSlots(receipt) ? m_slots[size_t(receipt - m_lowest)] : m_first.value(receipt, 0);
        for (quint32 at = last; at != 0; at = m_lines[at - 1].next)
            addLine(amounts, totals, m_lines[at - 1].item, m_lines[at - 1].amount);
    }

private:
    struct Line
    {
        double amount;
        int item;
        quint32 next;   // the receipt's line read before this one, from 1; 0 ends the chain
    };

    bool inSlots(qint64 receipt) const
    {
        return receipt >= m_lowest && receipt - m_lowest < qint64(m_slots.size());
    }
    // A receipt's last line read, from 1: in its slot, or in the hash for the receipts of a wide span (and one
    // entered since the period was counted).
    quint32 &firstOf(qint64 receipt)
    {
        return inSlots(receipt) ? m_slots[size_t(receipt - m_lowest)] : m_first[receipt];
    }

    qint64 m_lowest = 0;
    std::vector<quint32> m_slots;     // by ID from m_lowest
    QHash<qint64, quint32> m_first;   // a receipt's ID -> its last line read
    std::deque<Line> m_lines;         // grown without moving: a year's lines never stand twice
};

// The payers' names by code, looked up once per receipt. A code that fits stands in its slot (core::CodeSlots) with
// the place of its name in a pool of texts, so the name handed out shares the pool's block (a year's receipts, each
// a student's at random, never touch a string's header of its own); longer codes wait in a hash. Each name has its
// place in the order the names came (CashBookEntry::payer), so that what is made of a name once can be kept by it.
class PayerNames
{
public:
    // Room for count names without growing.
    void reserve(qsizetype count) { m_slots.reserve(count); }

    void insert(QByteArrayView code, QStringView name)
    {
        if (!Slots::fits(code)) {
            const QByteArray key = code.toByteArray();
            if (const auto known = m_long.find(key); known != m_long.end())
                known->name = name.toString();
            else
                m_long.insert(key, Own {name.toString(), m_count++});
            return;
        }
        bool made = false;
        Slot &slot = m_slots.take(code, made);
        if (made)
            slot.ordinal = m_count++;
        core::TextPool::Place place;
        if (name.size() > kLongestPooled || !m_names.put(name, place)) {
            slot.block = kOwnText;   // past the pool's room: kept on its own
            m_long.insert(code.toByteArray(), Own {name.toString(), slot.ordinal});
            return;
        }
        slot.block = place.block;
        slot.offset = place.offset;
        slot.length = quint16(place.length);
    }

    // The name of the code, and its place in payer; a null text and -1 for a code without one.
    QString value(QByteArrayView code, int &payer) const
    {
        payer = -1;
        if (!Slots::fits(code))
            return own(code, payer);
        const Slot *slot = m_slots.find(code);
        if (!slot)
            return {};
        if (slot->block == kOwnText)
            return own(code, payer);
        payer = int(slot->ordinal);
        return m_names.at(core::TextPool::Place {slot->offset, slot->length, slot->block});
    }

private:
    static constexpr qsizetype kLongestPooled = 0xFFFF;
    static constexpr quint8 kOwnText = 0xFF;
    static_assert(core::TextPool::kMaxBlocks <= kOwnText);
    struct Slot
    {
        char code[core::kInlineCode];
        quint8 size = core::kEmptyCode;
        quint8 block = 0;   // the name's place in the pool
        quint16 length = 0;
        quint32 offset = 0;
        quint32 ordinal = 0;
    };
    static_assert(sizeof(Slot) == 24);
    using Slots = core::CodeSlots<Slot>;
    struct Own
    {
        QString name;
        quint32 ordinal;
    };

    QString own(QByteArrayView code, int &payer) const
    {
        const auto it = m_long.constFind(code.toByteArray());
        if (it == m_long.constEnd())
            return {};
        payer = int(it->ordinal);
        return it->name;
    }

    Slots m_slots;
    quint32 m_count = 0;   // the names inserted, each code once
    core::TextPool m_names;
    QHash<QByteArray, Own> m_long;
};

// The names of the students who paid in the period, by code, each read once: a student pays several times a year,
// and his receipts share the name's characters. A receipt's student looked up in the read itself was a search of
// the student table per receipt. With no fewer receipts than students (everyStudent), every student's name is read:
// finding the period's payers among its receipts cost the engine more than the whole student table. payers: as
// many as may come.
core::Status readPayers(core::Database &db, const DateCondition &inside, const QString &form,
                        const core::Params &params, bool everyStudent, qsizetype payers, PayerNames &names)
{
    names.reserve(payers);
    const QString code = db.engine() == core::Engine::Sqlite ? QStringLiteral("CAST(s.MaHS AS BLOB)")
                                                              : QStringLiteral("s.MaHS");
    QByteArray held;
    const auto keep = [&](const core::RowReader &r) { names.insert(r.bytes(0, held), r.text(1)); };
    auto read = everyStudent
        ? db.forEachRow(QStringLiteral("SELECT ") + code + QStringLiteral(", s.HoTen FROM udeHosoSV s"), {}, keep)
        : db.forEachRow(QStringLiteral("SELECT ") + code
                            + QStringLiteral(", s.HoTen FROM udeHosoSV s WHERE s.MaHS IN"
                                             " (SELECT h.mahs FROM udeHocPhi h WHERE ")
                            + inside.sql + form + QLatin1Char(')'),
                        params, keep);
    if (!read.ok())
        return read.error();
    return {};
}

// The fee items' money of a span of receipt IDs on SQLite, read in the order of the lines' index (receipt, item,
// amount) from the span's first ID to its last: a receipt's lines lie together, and each receipt's first line is
// kept by its ID. A period's receipts take a span of IDs little wider than their count, and the lines read so
// cost no search per receipt, where a join searched the index once for each.
class SpanLines
{
public:
    core::Status read(core::Database &db, const std::vector<QByteArray> &codes, qint64 lowest, qint64 highest)
    {
        m_lowest = lowest;
        m_first.assign(size_t(highest - lowest + 2), 0);
        size_t filled = 0;   // the receipts whose first line is known
        QByteArray held;
        enum { Receipt, Item, Money };
        auto lines = db.forEachRow(QStringLiteral("SELECT c.IDphieu, CAST(c.khoan AS BLOB), c.sotien FROM udeChitietHP c"
                                                  " WHERE c.IDphieu BETWEEN :lowest AND :highest ORDER BY c.IDphieu"),
                                   {{QStringLiteral(":lowest"), lowest}, {QStringLiteral(":highest"), highest}},
                                   [&](const core::RowReader &r) {
                                       const QByteArrayView code = r.bytes(Item, held);
                                       size_t place = 0;
                                       while (place < codes.size() && QByteArrayView(codes[place]) != code)
                                           ++place;
                                       if (place == codes.size())
                                           return;
                                       const size_t at = size_t(r.value(Receipt).toLongLong() - lowest);
                                       for (; filled <= at; ++filled)
                                           m_first[filled] = quint32(m_amounts.size());
                                       m_amounts.push_back(r.value(Money).toDouble());
                                       m_items.push_back(quint16(place));
                                   });
        if (!lines.ok())
            return lines.error();
        for (; filled < m_first.size(); ++filled)
            m_first[filled] = quint32(m_amounts.size());
        return {};
    }

    // Writes the receipt's fee amounts, one per item, into amounts, and adds them to the items' totals; none for a
    // receipt outside the span.
    void amountsOf(qint64 receipt, QList<FeeAmount> &amounts, QList<double> &totals) const
    {
        amounts.clear();
        if (receipt < m_lowest || receipt - m_lowest + 1 >= qint64(m_first.size()))
            return;
        const size_t at = size_t(receipt - m_lowest);
        for (quint32 line = m_first[at]; line < m_first[at + 1]; ++line)
            addLine(amounts, totals, m_items[line], m_amounts[line]);
    }

private:
    qint64 m_lowest = 0;
    // Grown without moving, as FeeLines: a year's lines never stand twice, nor in twice their room.
    std::vector<quint32> m_first;   // by ID from m_lowest, and one past the last: the receipt's first line
    std::deque<double> m_amounts;   // the lines in the index's order
    std::deque<quint16> m_items;    // their items' places
};

// Hands the book to its sink in order: the days as the receipts reach them, each day's vouchers after its receipts,
// the days without a movement between, and the running balance and totals as it goes.
class BookWriter
{
public:
    BookWriter(CashBookSink &sink, const Period &period, const std::vector<Voucher> &vouchers,
               CashBookTotals &totals, double opening)
        : m_sink(sink)
        , m_vouchers(vouchers)
        , m_totals(totals)
        , m_next(period.first)
        , m_balance(opening)
    {
    }

    // A receipt of the date: its day opened first when it is a new one.
    void receipt(const QDate &date, CashBookEntry &entry)
    {
        if (!m_open.isValid() || date > m_open) {
            daysBefore(date);
            m_sink.day(date, m_balance, true);
            m_open = date;
            m_next = date.addDays(1);
        }
        write(entry);
    }

    // The days left up to the end, with their vouchers.
    void finish(const QDate &end)
    {
        daysBefore(end);
        m_totals.closing = m_balance;
    }

private:
    void write(CashBookEntry &entry)
    {
        m_balance += isInflow(entry.group) ? entry.amount : -entry.amount;
        entry.balance = m_balance;
        m_totals.groups[int(entry.group)] += entry.amount;
        m_sink.movement(entry);
    }

    // The open day's vouchers, then every day before limit with its vouchers.
    void daysBefore(const QDate &limit)
    {
        closeDay();
        for (; m_next < limit; m_next = m_next.addDays(1)) {
            m_sink.day(m_next, m_balance, m_voucher < m_vouchers.size() && m_vouchers[m_voucher].date == m_next);
            m_open = m_next;
            closeDay();
        }
    }

    void closeDay()
    {
        for (; m_open.isValid() && m_voucher < m_vouchers.size() && m_vouchers[m_voucher].date <= m_open; ++m_voucher) {
            CashBookEntry entry = m_vouchers[m_voucher].entry;
            write(entry);
        }
    }

    CashBookSink &m_sink;
    const std::vector<Voucher> &m_vouchers;
    CashBookTotals &m_totals;
    size_t m_voucher = 0;   // the next voucher to hand
    QDate m_next;           // the next day not handed yet
    QDate m_open;           // the last day handed, whose movements go on
    double m_balance = 0;
};

} // namespace

bool isInflow(CashGroup group)
{
    return group == CashGroup::Tuition || group == CashGroup::GoodsSold || group == CashGroup::InternalIn;
}

core::Result<QList<FeeItem>> loadFeeItems(core::Database &db)
{
    auto rows = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE ma LIKE 'TO%' AND length(ma) > 2"
                                        " ORDER BY stt, ten"));
    if (!rows.ok())
        return rows.error();
    QList<FeeItem> items;
    for (int i = 0; i < rows.value().size(); ++i)
        items << FeeItem {rows.value().text(i, QStringLiteral("ma")), rows.value().text(i, QStringLiteral("ten"))};
    return items;
}

namespace {

// The till before first (GetTonDauKy), read in the caller's transaction: the months before first's month as the
// triggers keep them summed (udeQuyThang, migration 48), then the days of first's month before first from the
// movements, by the index of days: a read of a month at most, however many years the school keeps.
core::Result<double> openingBalance(core::Database &db, const QDate &first, const QString &hinhThuc)
{
    const QDate monthStart(first.year(), first.month(), 1);
    core::Params params {{QStringLiteral(":f"), first},
                         {QStringLiteral(":m"), monthStart},
                         {QStringLiteral(":thang"), first.year() * 12 + first.month()}};
    QString sql = QStringLiteral("SELECT (SELECT COALESCE(SUM(SoTien), 0) FROM udeQuyThang WHERE ThangNam < :thang");
    const bool oneForm = singleForm(hinhThuc);
    if (oneForm) {
        sql += QStringLiteral(" AND (Nguon = 1 OR HinhThuc = :ht)");
        params.insert(QStringLiteral(":ht"), hinhThuc);
    }
    sql += QStringLiteral(") + (SELECT COALESCE(SUM(sotien), 0) FROM udeHocPhi WHERE ngayCT >= :m AND ngayCT < :f");
    if (oneForm)
        sql += QStringLiteral(" AND HinhThuc = :ht");
    sql += QStringLiteral(") + (SELECT COALESCE(SUM(CASE WHEN Thu = 1 THEN SoTien ELSE -SoTien END), 0)"
                          " FROM kvPhieuThuChi WHERE ngayCT >= :m AND ngayCT < :f AND Thu IN (0, 1))");
    auto sum = db.scalar(sql, params);
    if (!sum.ok())
        return sum.error();
    return sum.value().toDouble();
}

} // namespace

core::Result<double> GetTonDauKy(core::Database &db, const QDate &first, const QString &hinhThuc)
{
    // The server planned the sum with parallel workers, whose start on a busy server cost several times the one
    // process's scan: it runs without them.
    std::optional<core::Transaction> serial;
    if (core::Status begun = fees::beginSerialRead(db, serial); !begun.ok())
        return begun.error();
    auto sum = openingBalance(db, first, hinhThuc);
    if (!sum.ok())
        return sum.error();
    if (serial) {
        if (core::Status committed = serial->commit(); !committed.ok())
            return committed.error();
    }
    return sum.value();
}

core::Result<CashBookTotals> LoadSoQuy(core::Database &db, const Period &period, const QString &hinhThuc,
                                       bool withFeeBreakdown, CashBookSink &sink)
{
    CashBookTotals totals;
    if (!period.isValid()) {
        // No day to list: the opening and closing alone.
        sink.begin({}, 0, 0);
        sink.end(totals);
        return totals;
    }
    // Every read of the book sees one moment of the data: a receipt another workstation saves meanwhile is in the
    // count, the lines, the names and the receipts, or in none of them. The server counted and summed a year's
    // receipts with parallel workers, slower on a busy server than one process: the reads run without them.
    core::Transaction snapshot(db, core::Transaction::Read);
    if (!snapshot.started().ok())
        return snapshot.started().error();
    if (db.engine() == core::Engine::Postgres) {
        if (auto serial = db.exec(QStringLiteral("SET LOCAL max_parallel_workers_per_gather = 0")); !serial.ok())
            return serial.error();
    }
    auto items = loadFeeItems(db);
    if (!items.ok())
        return items.error();
    const QList<FeeItem> &feeItems = items.value();
    totals.fees.fill(0.0, feeItems.size());
    auto opening = openingBalance(db, period.first, hinhThuc);
    if (!opening.ok())
        return opening.error();

    const DateCondition inside = insideCondition(period, QStringLiteral("h.ngayCT"));
    QString form;
    core::Params params = inside.params;
    if (singleForm(hinhThuc)) {
        form = QStringLiteral(" AND h.HinhThuc = :ht");
        params.insert(QStringLiteral(":ht"), hinhThuc);
    }
    // The room the sink makes: every receipt of the period (of any form: the count reads the date index alone) and
    // voucher, and the days; the span of the receipts' IDs, where lines read apart wait for their receipt; and the
    // students, whose names are read whole when they are no more than the receipts.
    const DateCondition vouchersInside = insideCondition(period, QStringLiteral("ngayCT"));
    auto counted = db.query(QStringLiteral("SELECT COUNT(*), MIN(h.ID), MAX(h.ID),"
                                           " (SELECT COUNT(*) FROM kvPhieuThuChi WHERE ")
                                + vouchersInside.sql
                                + QStringLiteral(" AND Thu IN (0, 1)), (SELECT COUNT(*) FROM udeHosoSV)"
                                                 " FROM udeHocPhi h WHERE ")
                                + inside.sql,
                            inside.params);
    if (!counted.ok())
        return counted.error();
    const qsizetype receipts = counted.value().value(0, 0).toLongLong();
    const qsizetype movements = receipts + counted.value().value(0, 3).toLongLong();
    auto vouchers = readVouchers(db, period);
    if (!vouchers.ok())
        return vouchers.error();
    // PostgreSQL's driver holds a whole answer, where each receipt's columns repeated on its every line would cost
    // more than its lines read apart and kept by receipt until the receipt comes. On SQLite the lines of a period
    // whose receipts' IDs lie close are read by the span of IDs, a few bytes a line kept until the receipts come;
    // those of receipts scattered over the IDs come joined to their receipts, stepped row by row and not kept.
    const bool breakdown = withFeeBreakdown && !feeItems.isEmpty();
    const bool sqlite = db.engine() == core::Engine::Sqlite;
    const qint64 lowest = counted.value().value(0, 1).toLongLong();
    const qint64 highest = counted.value().value(0, 2).toLongLong();
    const bool spanned = breakdown && sqlite && receipts > 0 && highest >= lowest
        && highest - lowest + 1 <= 2 * qint64(receipts) + 1024 && feeItems.size() <= 0xFFFF;
    const bool joined = breakdown && sqlite && !spanned;
    std::vector<QByteArray> codes;   // the fee items' codes as stored
    for (const FeeItem &item : feeItems)
        codes.push_back(item.code.toUtf8());
    SpanLines span;
    if (spanned) {
        const core::Status read = span.read(db, codes, lowest, highest);
        if (!read.ok())
            return read.error();
    }
    FeeLines lines;
    if (breakdown && !sqlite) {
        const core::Status read = lines.read(db, inside, form, params, feeItems, receipts,
                                             counted.value().value(0, 1).toLongLong(),
                                             counted.value().value(0, 2).toLongLong());
        if (!read.ok())
            return read.error();
    }

    sink.begin(feeItems, opening.value(),
               period.first.daysTo(period.end) + movements);
    BookWriter book(sink, period, vouchers.value(), totals, opening.value());
    // The receipts come in the book's order, each into its row as it is read; nothing of them is kept here.
    const qsizetype students = counted.value().value(0, 4).toLongLong();
    PayerNames names;
    if (const core::Status read = readPayers(db, inside, form, params, receipts >= students,
                                             std::min(receipts, students), names);
        !read.ok())
        return read.error();
    enum { Id, Date, Soct, Amount, Code, Item, Money };
    CashBookEntry entry;
    entry.group = CashGroup::Tuition;
    entry.kindText = QStringLiteral("Thu học phí");
    DateColumn dates;
    QDate date;
    bool open = false;   // a receipt read and not handed yet: its lines may follow
    // SQLite's driver makes each text column read into UTF-16 from the UTF-8 the file holds, row after row. Read as
    // bytes, a text comes as it is stored and is decoded where it is used: once per receipt, where the joined lines
    // repeat their receipt's texts, and an item's code is compared as it is stored.
    const auto text = [sqlite](const char *column) {
        const QString name = QString::fromLatin1(column);
        return sqlite ? QStringLiteral("CAST(") + name + QStringLiteral(" AS BLOB)") : name;
    };
    QByteArray held;   // a column's bytes on PostgreSQL
    const auto textAt = [&](const core::RowReader &r, int column) {
        return sqlite ? QString::fromUtf8(r.bytes(column, held)) : r.text(column);
    };
    QByteArray dateBytes;   // the last receipt's date as read on SQLite, and its day
    QDate dateOfBytes;
    const auto dateAt = [&](const core::RowReader &r) {
        if (!sqlite)
            return dates(r.value(Date));
        const QByteArrayView read = r.bytes(Date, held);
        if (dateBytes.isNull() || read != QByteArrayView(dateBytes)) {
            dateBytes = read.toByteArray();
            dateOfBytes = dateOf(QVariant(QString::fromUtf8(read)));
        }
        return dateOfBytes;
    };
    // In the book's order from the index of dates and numbers, which holds every column read. Joined, a receipt
    // comes once per line (once when it has none), its lines one after another as the number closes the order: it
    // is handed when the next receipt begins.
    const QString from = joined ? QStringLiteral(", ") + text("c.khoan")
            + QStringLiteral(", c.sotien FROM udeHocPhi h LEFT JOIN udeChitietHP c ON c.IDphieu = h.ID WHERE ")
                                : QStringLiteral(" FROM udeHocPhi h WHERE ");
    auto read = db.forEachRow(QStringLiteral("SELECT h.ID, ") + text("h.ngayCT") + QStringLiteral(", ")
                                  + text("h.soct") + QStringLiteral(", h.SoTien, ") + text("h.mahs") + from + inside.sql
                                  + form + QStringLiteral(" ORDER BY h.ngayCT, h.soct") + db.dialect().collateBinary()
                                  + QStringLiteral(", h.ID"),
                              params, [&](const core::RowReader &r) {
                                  const qint64 id = r.value(Id).toLongLong();
                                  if (!open || id != entry.id) {
                                      if (open)
                                          book.receipt(date, entry);
                                      open = true;
                                      entry.id = id;
                                      entry.soct = textAt(r, Soct);
                                      entry.description = names.value(r.bytes(Code, held), entry.payer);
                                      entry.amount = r.value(Amount).toDouble();
                                      date = dateAt(r);
                                      if (spanned)
                                          span.amountsOf(id, entry.feeAmounts, totals.fees);
                                      else if (!joined)
                                          lines.amountsOf(id, entry.feeAmounts, totals.fees);
                                      else
                                          entry.feeAmounts.clear();
                                  }
                                  if (!joined)
                                      return;
                                  // Every line of an item counts (a receipt paying an item for two months shows both
                                  // months' money); no line and lines of other items none.
                                  const QByteArrayView code = r.bytes(Item, held);
                                  for (size_t place = 0; place < codes.size(); ++place) {
                                      if (QByteArrayView(codes[place]) == code) {
                                          addLine(entry.feeAmounts, totals.fees, int(place), r.value(Money).toDouble());
                                          break;
                                      }
                                  }
                              });
    if (!read.ok())
        return read.error();
    if (core::Status ended = snapshot.commit(); !ended.ok())
        return ended.error();
    if (open)
        book.receipt(date, entry);
    book.finish(period.end);
    sink.end(totals);
    return totals;
}

} // namespace stock_cash
