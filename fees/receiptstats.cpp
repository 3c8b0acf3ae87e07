#include "fees/receiptstats.h"

#include <optional>
#include <vector>

#include <QHash>
#include <QSet>

#include "core/coderange.h"
#include "core/codeslots.h"
#include "core/database.h"
#include "core/textpool.h"
#include "fees/loadprogress.h"
#include "fees/serialread.h"
#include "fees/thuhocphilist.h"

namespace fees {

namespace {

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

constexpr int kPageRows = 4000;        // receipts read at a time

struct Selection
{
    QString where;
    core::Params params;
};

// Binds each code of the list and returns " AND <column> IN (...)"; "" for no codes.
QString inList(const QString &column, const QStringList &codes, const QString &prefix, core::Params &params)
{
    if (codes.isEmpty())
        return {};
    return QStringLiteral(" AND ") + column + QStringLiteral(" IN (")
        + core::bindList(params, QLatin1Char(':') + prefix, codes) + QLatin1Char(')');
}

// wholeRegister: the node's codes hold every student of the register (the tree's root).
Selection receiptSelection(const core::Dialect &dialect, const ReceiptStatsFilter &f, bool wholeRegister)
{
    Selection s;
    s.where = QStringLiteral("h.Thu = 1");
    // A node's receipts of a year are found by the node's codes; the year alone finds the whole school's year, also
    // where a node holds the whole school: its codes would visit the table for each of the year's receipts.
    const bool byYear = f.year != 0 && (f.unitCode.isEmpty() || wholeRegister);
    if (!f.unitCode.isEmpty()) {
        const QString code = QStringLiteral("h.mahs");
        s.where += QStringLiteral(" AND ") + core::codeRangeSql(dialect, byYear ? dialect.offIndex(code) : code, u"unit");
        core::bindCodeRange(s.params, u"unit", f.unitCode);
    }
    if (f.year != 0) {
        const QString year = QStringLiteral("h.nam");
        s.where += QStringLiteral(" AND ") + (byYear ? year : dialect.offIndex(year)) + QStringLiteral(" = :nam");
        s.params.insert(p(":nam"), f.year);
    }
    if (f.month > 0) {
        s.where += QStringLiteral(" AND h.dot = :dot");
        s.params.insert(p(":dot"), f.month);
    }
    if (f.from.isValid() && f.to.isValid()) {
        s.where += QStringLiteral(" AND h.ngayCT >= :from AND h.ngayCT <= :to");
        s.params.insert(p(":from"), f.from);
        s.params.insert(p(":to"), f.to);
    }
    if (!f.cashier.isEmpty()) {
        s.where += QStringLiteral(" AND upper(h.NhanVien) = upper(:cashier)");
        s.params.insert(p(":cashier"), f.cashier);
    }
    if (!f.hinhthuc.isEmpty() && f.hinhthuc != QLatin1String("0")) {
        s.where += QStringLiteral(" AND h.hinhthuc = :hinhthuc");
        s.params.insert(p(":hinhthuc"), f.hinhthuc);
    }
    s.where += inList(QStringLiteral("h.Quyen"), listKeys(f.books), QStringLiteral("book"), s.params);
    return s;
}

// The receipts' own columns; their students are read once beside them (a student's texts would come again with
// each of his receipts, and a server would join every student to each page). The class, payment form and place
// names come from their small tables by look-up: a join would carry the same few names on every receipt.
const QString kReceiptColumns = QStringLiteral(
    "SELECT h.ID, h.mahs, h.soct, h.ngayCT, h.dot, h.nam, h.SoTien, h.NhanVien, h.GhiChu, h.hinhthuc, h.Quyen"
    " FROM udeHocPhi h WHERE ");
enum ReceiptColumn
{
    RId,
    RMahs,
    RSoct,
    RNgayCT,
    RDot,
    RNam,
    RSoTien,
    RNhanVien,
    RGhiChu,
    RHinhThuc,
    RBook,
};

// Code -> name of the rows of small tables, read for the codes not asked for before (one read of the codes bound
// as a list); a code without a row names nothing.
class Names
{
public:
    explicit Names(QString select) : m_select(std::move(select)) { }

    void want(const QString &code)
    {
        if (!m_names.contains(code))
            m_wanted.insert(code);
    }
    core::Status read(core::Database &db)
    {
        if (m_wanted.isEmpty())
            return {};
        core::Params params;
        const QString marks = core::bindList(params, QStringLiteral(":c"), QStringList(m_wanted.begin(), m_wanted.end()));
        auto rows = db.query(m_select + QStringLiteral(" IN (") + marks + QLatin1Char(')'), params);
        if (!rows.ok())
            return rows.error();
        for (const QString &code : std::as_const(m_wanted))
            m_names.insert(code, QString());
        m_wanted.clear();
        const core::QueryResult &r = rows.value();
        for (int i = 0; i < r.size(); ++i)
            m_names.insert(r.text(i, 0), r.text(i, 1));
        return {};
    }
    QString operator()(const QString &code) const { return m_names.value(code); }
    bool knows(const QString &code) const { return m_names.contains(code); }

private:
    QString m_select;
    QHash<QString, QString> m_names;
    QSet<QString> m_wanted;
};

// A stored day: a date, or SQLite's ISO text of one (with or without a time); anything else is no day.
QDate dayOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
            return {};
        int digits[8];
        int n = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
            digits[n++] = c.unicode() - '0';
        }
        return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                     digits[6] * 10 + digits[7]);
    }
    default:
        return {};
    }
}

// Student code -> place in the students: a receipt's code, as the driver holds it, finds its student in one slot;
// longer codes wait in a hash. A code listed twice stands for its last place.
class StudentIndex
{
public:
    void insert(QByteArrayView code, int index)
    {
        if (!Slots::fits(code)) {
            m_long.insert(code.toByteArray(), index);
            return;
        }
        bool made = false;
        m_slots.take(code, made).index = index;
    }
    // The student's place; -1 when none has the code.
    int find(QByteArrayView code) const
    {
        if (!Slots::fits(code))
            return m_long.value(code.toByteArray(), -1);
        const Slot *slot = m_slots.find(code);
        return slot ? slot->index : -1;
    }

private:
    struct Slot
    {
        char code[core::kInlineCode];
        quint8 size = core::kEmptyCode;
        int index = -1;
    };
    using Slots = core::CodeSlots<Slot>;

    Slots m_slots;
    QHash<QByteArray, int> m_long;
};

// The same text as one kept before, shared, or this one kept: a year's receipts repeat a few cashiers and books.
const QString &kept(QSet<QString> &texts, const QString &text)
{
    auto it = texts.constFind(text);
    if (it == texts.constEnd())
        it = texts.insert(text);
    return *it;
}

} // namespace

QString GetlistKhoan(const ComboPick &combo)
{
    QString list = QStringLiteral(",");
    const auto append = [&list](const QString &key) {
        if (!key.isEmpty())
            list += key + QLatin1Char(',');
    };
    const qsizetype count = combo.items.size();
    if (combo.multiSelect) {
        for (const ComboPick::Item &item : combo.items) {
            if (item.checked)
                append(item.key);
        }
    } else if (combo.selected == 0) {
        for (qsizetype i = 1; i < count; ++i)
            append(combo.items.at(i).key);
    } else if (combo.selected > 0 && combo.selected < count) {
        const ComboPick::Item &chosen = combo.items.at(combo.selected);
        if (!chosen.key.isEmpty()) {
            append(chosen.key);
        } else {
            for (qsizetype i = combo.selected + 1; i < count && combo.items.at(i).indent > chosen.indent; ++i)
                append(combo.items.at(i).key);
        }
    }
    return list;
}

QString bookList(const ComboPick &combo)
{
    QStringList books;
    const qsizetype count = combo.items.size();
    // The books under the year row at index (indent 0) up to the next year row.
    const auto booksUnder = [&](qsizetype index) {
        for (qsizetype i = index + 1; i < count && combo.items.at(i).indent > 0; ++i) {
            const QString &key = combo.items.at(i).key;
            if (!key.isEmpty() && !books.contains(key))
                books << key;
        }
    };
    if (combo.multiSelect) {
        for (qsizetype i = 1; i < count; ++i) {
            const ComboPick::Item &item = combo.items.at(i);
            if (!item.checked)
                continue;
            if (item.indent == 0)
                booksUnder(i);
            else if (!item.key.isEmpty() && !books.contains(item.key))
                books << item.key;
        }
    } else if (combo.selected > 0 && combo.selected < count) {
        const ComboPick::Item &chosen = combo.items.at(combo.selected);
        if (chosen.indent == 0)
            booksUnder(combo.selected);
        else if (!chosen.key.isEmpty())
            books << chosen.key;
    }
    if (books.isEmpty())
        return {};
    return QLatin1Char(',') + books.join(QLatin1Char(',')) + QLatin1Char(',');
}

QStringList listKeys(const QString &list)
{
    QStringList keys = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &key : keys)
        key = key.trimmed();
    keys.removeAll(QString());
    return keys;
}

void addToTotals(ReceiptStatsTotals &totals, const ReceiptStatsRow &row)
{
    ++totals.receipts;
    totals.amount += row.amount;
}

ReceiptStatsTotals totalsOf(const ReceiptStats &stats)
{
    ReceiptStatsTotals totals;
    for (const ReceiptStatsRow &row : stats.receipts)
        addToTotals(totals, row);
    return totals;
}

QMap<QString, double> amountsByBook(const ReceiptStats &stats)
{
    QMap<QString, double> out;
    for (const ReceiptStatsRow &row : stats.receipts)
        out[row.book] += row.amount;
    return out;
}

QMap<QString, double> amountsByCashier(const ReceiptStats &stats)
{
    QMap<QString, double> out;
    for (const ReceiptStatsRow &row : stats.receipts)
        out[row.cashier] += row.amount;
    return out;
}

QMap<int, double> amountsByMonth(const ReceiptStats &stats)
{
    QMap<int, double> out;
    for (const ReceiptStatsRow &row : stats.receipts)
        out[row.year * 100 + row.month] += row.amount;
    return out;
}

QMap<QString, double> amountsByItem(const ReceiptStats &stats)
{
    QMap<QString, double> out;
    for (const ReceiptStatsRow &row : stats.receipts) {
        for (const ReceiptStatsLine &line : row.lines)
            out[line.item] += line.amount;
    }
    return out;
}

core::Status LoadPhieu(core::Database &db, const ReceiptStatsFilter &filter, ReceiptStatsSink &sink,
                       core::ProgressSink *progress)
{
    bool wholeRegister = false;
    if (!filter.unitCode.isEmpty() && db.dialect().engine() == core::Engine::Sqlite) {
        // Two searches of the register's index of codes: no student before the node's first code or after its
        // last. (SQLite alone chooses its index by the statement's text.)
        const QString code = QStringLiteral("MaHS") + db.dialect().collateBinary();
        auto holds = db.scalar(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM udeHosoSV WHERE ") + code
                                   + QStringLiteral(" < :unit_lo) AND NOT EXISTS (SELECT 1 FROM udeHosoSV WHERE ") + code
                                   + QStringLiteral(" >= :unit_hi)"),
                               core::codeRangeParams(u"unit", filter.unitCode));
        if (!holds.ok())
            return holds.error();
        wholeRegister = holds.value().toBool();
    }
    const Selection sel = receiptSelection(db.dialect(), filter, wholeRegister);
    const QString book = QStringLiteral("h.Quyen") + db.dialect().collateBinary();
    // The books of the receipts in the list's order and how many receipts each holds; the receipts are read a few
    // books at a time below, so a year of the whole school never stands in the driver whole.
    struct Book
    {
        QString code;
        bool none = false;   // the receipts of no book
        int receipts = 0;
    };
    std::vector<Book> books;
    {
        // PostgreSQL counts a year's receipts by book with parallel workers, which on a busy server took two to four
        // times as long as one process scanning them: this read runs without them, in a transaction of its own (the
        // pages below run outside one, where each page's rows go with its statement).
        std::optional<core::Transaction> serial;
        if (core::Status begun = beginSerialRead(db, serial); !begun.ok())
            return begun.error();
        auto read = db.forEachRow(QStringLiteral("SELECT ") + book + QStringLiteral(", COUNT(*) FROM udeHocPhi h WHERE ")
                                      + sel.where + QStringLiteral(" GROUP BY ") + book + QStringLiteral(" ORDER BY ")
                                      + book,
                                  sel.params, [&](const core::RowReader &r) {
                                      books.push_back({r.text(0), r.isNull(0), r.value(1).toInt()});
                                  });
        if (!read.ok())
            return read.error();
        if (serial) {
            if (core::Status committed = serial->commit(); !committed.ok())
                return committed.error();
        }
    }
    std::vector<ReceiptStatsStudent> students;
    if (books.empty()) {
        sink.begin(0, 0, students);
        return {};
    }
    int receipts = 0;
    for (const Book &b : books)
        receipts += b.receipts;

    // The students of the receipts, each once: of a few pages' worth, those with a receipt listed; of more, every
    // student of the node, which costs less than finding the listed receipts a second time. A student without a
    // name stands as one without a record. The code, number and name of each lie in a pool of texts: the cells of
    // a student's receipts share its blocks, and a year's receipts, each a student's at random, never touch a
    // string's header of its own.
    core::TextPool own;
    StudentIndex studentAt;
    {
        QStringList where;
        if (!filter.unitCode.isEmpty())
            where << core::codeRangeSql(db.dialect(), u"sv.MaHS", u"unit");
        if (receipts <= kPageRows)
            where << QStringLiteral("EXISTS (SELECT 1 FROM udeHocPhi h WHERE h.mahs = sv.MaHS AND ") + sel.where
                    + QLatin1Char(')');
        auto read = db.forEachRow(
            QStringLiteral("SELECT sv.MaHS, sv.masv, sv.HoTen, sv.NgaySinh, sv.NoiSinh FROM udeHosoSV sv")
                + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
            sel.params, [&](const core::RowReader &r) {
                if (r.isNull(2))
                    return;
                QByteArray holder;
                studentAt.insert(r.bytes(0, holder), int(students.size()));
                students.push_back({own.add(r.text(0)), own.add(r.text(1)), own.add(r.text(2)), dayOf(r.value(3)),
                                    r.text(4), {}});
            });
        if (!read.ok())
            return read.error();
        students.shrink_to_fit(); // held while the receipts are laid out: a whole school's worth
    }
    const bool readLines = filter.details && filter.itemMode != ReceiptStatsFilter::Items::One;
    QHash<qint64, QList<ReceiptStatsLine>> byReceipt;
    qsizetype lineCount = 0;
    if (readLines) {
        core::Params params = sel.params;
        QString itemTest;
        if (filter.itemMode == ReceiptStatsFilter::Items::Several)
            itemTest = inList(QStringLiteral("c.khoan"), listKeys(filter.items), QStringLiteral("item"), params);
        QSet<QString> items;
        auto lines = db.forEachRow(QStringLiteral("SELECT c.idPhieu, c.sotien, c.GhiChu, c.khoan, t.ten, c.dot, c.nam"
                                                  " FROM udeChitietHP c LEFT OUTER JOIN udeTieuthuc t ON t.ma = c.khoan"
                                                  " WHERE c.idPhieu IN (SELECT h.ID FROM udeHocPhi h WHERE ")
                                       + sel.where + QLatin1Char(')') + itemTest
                                       + QStringLiteral(" ORDER BY c.idPhieu, c.dot, c.nam, c.ID"),
                                   params, [&](const core::RowReader &r) {
                                       byReceipt[r.value(0).toLongLong()].append(
                                           {kept(items, r.text(3)), kept(items, r.text(4)), r.value(5).toInt(),
                                            r.value(6).toInt(), r.value(1).toDouble(), r.text(2)});
                                   });
        if (!lines.ok())
            return lines.error();
        lineCount = lines.value();
    }

    // The class and place names, read for the students' codes; the payment forms' names, of the catalogue read
    // whole (a few hundred items), so that each receipt leaves the read named.
    Names classes(QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE malop"));
    Names places(QStringLiteral("SELECT madp, TenDP FROM udeDiaPhuong WHERE madp"));
    {
        QSet<QString> placeCodes;
        QString wantedClass;
        for (size_t i = 0; i < students.size(); ++i) {
            const ReceiptStatsStudent &t = students[i];
            if (QStringView(t.mahs).left(10) != wantedClass) {
                wantedClass = t.mahs.left(10);
                classes.want(wantedClass);
            }
            if (!t.place.isEmpty() && !placeCodes.contains(t.place)) {
                placeCodes.insert(t.place);
                places.want(t.place);
                places.want(t.place.left(4));
                places.want(t.place.left(2));
            }
        }
        for (Names *names : {&classes, &places}) {
            if (core::Status st = names->read(db); !st.ok())
                return st.error();
        }
        // Each student's place as its full name and class name, each made once.
        QHash<QString, QString> placeTexts;
        QString lastClass, lastClassName;
        for (ReceiptStatsStudent &t : students) {
            auto shown = placeTexts.constFind(t.place);
            if (shown == placeTexts.constEnd())
                shown = placeTexts.insert(t.place, placeName(t.place, places(t.place), places(t.place.left(4)),
                                                             places(t.place.left(2))));
            t.place = *shown;
            if (QStringView(t.mahs).left(10) != lastClass) {
                lastClass = t.mahs.left(10);
                lastClassName = classes(lastClass);
            }
            t.className = lastClassName;
        }
    }
    QHash<QString, QString> forms;
    {
        auto read = db.forEachRow(QStringLiteral("SELECT ma, ten FROM udeTieuthuc"), {},
                                  [&](const core::RowReader &r) { forms.insert(r.text(0), r.text(1)); });
        if (!read.ok())
            return read.error();
    }

    sink.begin(receipts, lineCount, students);
    QSet<QString> texts;                    // cashiers and books, kept once each
    QString lastCashier, lastBook;
    QString formCode, formName;
    bool formRead = false;
    LoadProgress bar(progress, receipts);
    for (size_t first = 0; first < books.size();) {
        // Whole books up to a page's worth of receipts (a larger book alone).
        core::Params params = sel.params;
        QStringList codes;
        bool noBook = false;
        size_t last = first;
        for (int count = 0; last < books.size() && (last == first || count + books[last].receipts <= kPageRows);
             ++last) {
            count += books[last].receipts;
            if (books[last].none)
                noBook = true;
            else
                codes << books[last].code;
        }
        first = last;
        QStringList in;
        if (!codes.isEmpty())
            in << book + QStringLiteral(" IN (") + core::bindList(params, QStringLiteral(":book"), codes)
                    + QLatin1Char(')');
        if (noBook)
            in << QStringLiteral("h.Quyen IS NULL");
        QByteArray holder;
        auto page = db.forEachRow(
            kReceiptColumns + sel.where + QStringLiteral(" AND (") + in.join(QStringLiteral(" OR "))
                + QStringLiteral(") ORDER BY ") + book + QStringLiteral(", h.So, h.ID"),
            params, [&](const core::RowReader &r) {
                bar.step();
                ReceiptStatsRow row;
                row.id = r.value(RId).toLongLong();
                const QByteArrayView code = r.bytes(RMahs, holder);
                row.student = studentAt.find(code);
                row.mahs = row.student >= 0 ? students[size_t(row.student)].mahs : QString::fromUtf8(code);
                if (const QString code = r.text(RBook); code != lastBook)
                    lastBook = kept(texts, code);
                row.book = lastBook;
                if (const QString cashier = r.text(RNhanVien); cashier != lastCashier)
                    lastCashier = kept(texts, cashier);
                row.cashier = lastCashier;
                row.soct = r.text(RSoct);
                row.day = dayOf(r.value(RNgayCT));
                // A month or year the filter names is every receipt's: its value is not taken from the driver.
                row.month = filter.month > 0 ? filter.month : r.value(RDot).toInt();
                row.year = filter.year != 0 ? filter.year : r.value(RNam).toInt();
                if (const QString code = r.text(RHinhThuc); !formRead || code != formCode) {
                    formCode = code;
                    formName = forms.value(code);
                    formRead = true;
                }
                row.form = formName;
                row.amount = r.value(RSoTien).toDouble();
                if (!r.isNull(RGhiChu))   // most receipts have none
                    row.note = r.text(RGhiChu);
                if (readLines) {
                    if (const auto own = byReceipt.find(row.id); own != byReceipt.end())
                        row.lines = std::move(*own);
                }
                sink.receipt(std::move(row));
            });
        if (!page.ok())
            return page.error();
    }
    return {};
}

core::Result<ReceiptStats> LoadPhieu(core::Database &db, const ReceiptStatsFilter &filter, core::ProgressSink *progress)
{
    // Keeps what the read hands over.
    class Kept final : public ReceiptStatsSink
    {
    public:
        void begin(int, qsizetype, const std::vector<ReceiptStatsStudent> &students) override
        {
            stats.students = students;
        }
        void receipt(ReceiptStatsRow &&row) override { stats.receipts.push_back(std::move(row)); }
        ReceiptStats stats;
    } kept;
    if (core::Status read = LoadPhieu(db, filter, kept, progress); !read.ok())
        return read.error();
    return std::move(kept.stats);
}

} // namespace fees
