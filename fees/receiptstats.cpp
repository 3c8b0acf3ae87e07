#include "fees/receiptstats.h"

#include <algorithm>
#include <vector>

#include <QFont>
#include <QHash>
#include <QSet>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/numberformat.h"
#include "fees/loadprogress.h"
#include "fees/thuhocphilist.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace fees {

namespace {

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

constexpr int kLineColour = 16711680;   // blue
constexpr int kPageRows = 4000;        // receipts read at a time
constexpr int kTotalColour = 16761024;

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

Selection receiptSelection(const core::Dialect &dialect, const ReceiptStatsFilter &f)
{
    Selection s;
    s.where = QStringLiteral("h.Thu = 1");
    if (!f.unitCode.isEmpty()) {
        s.where += QStringLiteral(" AND ") + core::codeRangeSql(dialect, u"h.mahs", u"unit");
        core::bindCodeRange(s.params, u"unit", f.unitCode);
    }
    if (f.year != 0) {
        s.where += QStringLiteral(" AND h.nam = :nam");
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

struct Line
{
    QString ten;
    double sotien = 0;
    QString ghichu;
};

// The receipts' own columns; their students are read once beside them (a student's texts would come again with
// each of his receipts, and a server would join every student to each page). The class, payment form and place
// names come from their small tables by look-up: a join would carry the same few names on every receipt.
const QString kReceiptColumns = QStringLiteral(
    "SELECT h.ID, h.mahs, h.soct, h.ngayCT, h.dot, h.nam, h.SoTien, h.NhanVien, h.GhiChu, h.hinhthuc"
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

struct ShownAmount
{
    QString text;
    double value;
};

// A student's texts, shared by the cells of all his receipts.
struct StudentTexts
{
    QString mahs;
    QString masv;
    QString hoten;
    QString born;        // NgaySinh as the cell shows it
    QString place;       // NoiSinh
};

// The shown text of each distinct stored value, made once: a year's receipts share a few hundred days. A day is
// found by its number (a date, or SQLite's ISO text of one), any other value by its text.
class DateTexts
{
public:
    const QString &operator()(const QVariant &value)
    {
        qint64 day = -1;
        if (value.typeId() == QMetaType::QDate) {
            day = value.toDate().toJulianDay();
        } else if (value.typeId() == QMetaType::QString) {
            const QString stored = value.toString();
            day = isoDay(stored);
            if (day < 0) {
                auto it = m_texts.constFind(stored);
                if (it == m_texts.constEnd())
                    it = m_texts.insert(stored, core::dateCellText(value));
                return *it;
            }
        } else {
            m_other = core::dateCellText(value);
            return m_other;
        }
        auto it = m_days.constFind(day);
        if (it == m_days.constEnd())
            it = m_days.insert(day, core::dateCellText(value));
        return *it;
    }

private:
    // yyyymmdd of a text "yyyy-mm-dd" and nothing more; -1 for any other text.
    static qint64 isoDay(const QString &text)
    {
        if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
            return -1;
        qint64 n = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            n = n * 10 + (c.unicode() - '0');
        }
        return n;
    }

    QHash<qint64, QString> m_days;
    QHash<QString, QString> m_texts;
    QString m_other;
};

void addTotalRow(grid::SheetModel &grid)
{
    const int total = grid.AddRow(-1, QString());
    grid.setCellText(total, tkcol::HoTen, QStringLiteral("Tổng cộng"));
    grid.setRowBackColor(total, kTotalColour);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setRowFont(total, bold);
    grid.setRowHasCheckBox(total, false);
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

void SetupGridPhieu(grid::SheetModel &grid, int rights, const QString &studentCaption)
{
    setupReceiptColumns(grid, rights, studentCaption, false);
    grid.setHeaderHeight(35);
    // The statistics list's total row is bold.
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setRowFont(grid.Rows(), bold);
}

core::Result<ReceiptStatsTotals> LoadPhieu(core::Database &db, grid::SheetModel &grid, const ReceiptStatsFilter &filter,
                                           core::ProgressSink *progress)
{
    const Selection sel = receiptSelection(db.dialect(), filter);
    const QString book = QStringLiteral("h.Quyen") + db.dialect().collateBinary();
    // The books of the receipts in the list's order and how many receipts each holds; the receipts are read a few
    // books at a time below, so a year of the whole school never stands in memory twice (read and in the grid).
    auto books = db.query(QStringLiteral("SELECT ") + book + QStringLiteral(", COUNT(*) FROM udeHocPhi h WHERE ")
                              + sel.where + QStringLiteral(" GROUP BY ") + book + QStringLiteral(" ORDER BY ") + book,
                          sel.params);
    const bool any = books.ok() && !books.value().isEmpty();
    int receipts = 0;
    if (books.ok()) {
        for (int i = 0; i < books.value().size(); ++i)
            receipts += books.value().value(i, 1).toInt();
    }
    // The students of the receipts, each once: of a few pages' worth, those with a receipt listed; of more, every
    // student of the node, which costs less than finding the listed receipts a second time. A student without a
    // name shows as one without a record. Their texts go from the driver into the one copy each keeps.
    DateTexts dates;
    std::vector<StudentTexts> students;
    core::Status studentsRead;
    if (any) {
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
                if (!r.isNull(2))
                    students.push_back({r.text(0), r.text(1), r.text(2), dates(r.value(3)), r.text(4)});
            });
        if (!read.ok())
            studentsRead = read.error();
    }
    const bool readLines = filter.details && filter.itemMode != ReceiptStatsFilter::Items::One;
    QHash<qint64, QList<Line>> byReceipt;
    int lineCount = 0;
    core::Status linesRead;
    if (any && readLines) {
        core::Params params = sel.params;
        QString itemTest;
        if (filter.itemMode == ReceiptStatsFilter::Items::Several)
            itemTest = inList(QStringLiteral("c.khoan"), listKeys(filter.items), QStringLiteral("item"), params);
        auto lines = db.forEachRow(QStringLiteral("SELECT c.idPhieu, c.sotien, c.GhiChu, t.ten"
                                                  " FROM udeChitietHP c LEFT OUTER JOIN udeTieuthuc t ON t.ma = c.khoan"
                                                  " WHERE c.idPhieu IN (SELECT h.ID FROM udeHocPhi h WHERE ")
                                       + sel.where + QLatin1Char(')') + itemTest
                                       + QStringLiteral(" ORDER BY c.idPhieu, c.dot, c.nam, c.ID"),
                                   params, [&](const core::RowReader &r) {
                                       byReceipt[r.value(0).toLongLong()].append({r.text(3), r.value(1).toDouble(), r.text(2)});
                                   });
        if (lines.ok())
            lineCount = lines.value();
        else
            linesRead = lines.error();
    }

    grid.setRedraw(false);
    grid.setLoading(true);
    grid.setAutoNumber(false);
    grid.Clear();
    grid.setRowCheckBoxes(true);
    // A row per receipt, at most one per line, and the total row.
    grid.reserveRows(receipts + lineCount + 1);
    core::Status failure;
    if (!books.ok())
        failure = books.error();
    else if (!studentsRead.ok())
        failure = studentsRead;
    else if (!linesRead.ok())
        failure = linesRead;
    ReceiptStatsTotals totals;
    double sum = 0;
    if (failure.ok()) {
        QFont italic = grid.Font();
        italic.setItalic(true);
        // The class, payment form and place names, read as codes first appear.
        Names classes(QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE malop"));
        Names forms(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE ma"));
        Names places(QStringLiteral("SELECT madp, TenDP FROM udeDiaPhuong WHERE madp"));
        // Texts that repeat down a year's list are made, or kept, once each.
        QHash<qint64, QString> months;          // dot + 100 x nam -> "dot/nam"
        QSet<QString> cashiers;
        QHash<double, ShownAmount> amounts;     // an amount -> its text and the value the cell shows
        QString lastCashier, lastClassName;
        QString lastClass;
        QHash<QString, int> studentAt;          // mahs -> place in students
        {
            studentAt.reserve(qsizetype(students.size()));
            QSet<QString> placeCodes;
            QString wantedClass;
            for (size_t i = 0; i < students.size(); ++i) {
                const StudentTexts &t = students[i];
                studentAt.insert(t.mahs, int(i));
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
                if (core::Status st = names->read(db); !st.ok() && failure.ok())
                    failure = st;
            }
            // Each student's place as its full name, made once per place.
            QHash<QString, QString> placeTexts;
            for (StudentTexts &t : students) {
                auto shown = placeTexts.constFind(t.place);
                if (shown == placeTexts.constEnd())
                    shown = placeTexts.insert(t.place, placeName(t.place, places(t.place), places(t.place.left(4)),
                                                                 places(t.place.left(2))));
                t.place = *shown;
            }
        }
        const core::QueryResult &b = books.value();
        LoadProgress bar(progress, receipts);
        for (int first = 0; first < b.size() && failure.ok();) {
            // Whole books up to a page's worth of receipts (a larger book alone).
            core::Params params = sel.params;
            QStringList codes;
            bool noBook = false;
            int last = first;
            for (int count = 0; last < b.size() && (last == first || count + b.value(last, 1).toInt() <= kPageRows);
                 ++last) {
                count += b.value(last, 1).toInt();
                if (b.value(last, 0).isNull())
                    noBook = true;
                else
                    codes << b.text(last, 0);
            }
            first = last;
            QStringList in;
            if (!codes.isEmpty())
                in << book + QStringLiteral(" IN (") + core::bindList(params, QStringLiteral(":book"), codes)
                        + QLatin1Char(')');
            if (noBook)
                in << QStringLiteral("h.Quyen IS NULL");
            // The rows go from the driver into the grid. A payment form first met here is named once the page is
            // read (its name is read with the others new to the page).
            QString formCode, formName;
            bool formKnown = false;
            std::vector<std::pair<int, QString>> unnamedForms;   // (row, form code)
            const StudentTexts *student = nullptr;
            auto page = db.forEachRow(
                kReceiptColumns + sel.where + QStringLiteral(" AND (") + in.join(QStringLiteral(" OR "))
                    + QStringLiteral(") ORDER BY ") + book + QStringLiteral(", h.So, h.ID"),
                params, [&](const core::RowReader &r) {
                    bar.step();
                    const qint64 id = r.value(RId).toLongLong();
                    const QString mahs = r.text(RMahs);
                    if (!student || student->mahs != mahs) {
                        const auto known = studentAt.constFind(mahs);
                        student = known == studentAt.constEnd() ? nullptr : &students[size_t(*known)];
                    }
                    QString cashier = r.text(RNhanVien);
                    if (cashier != lastCashier) {
                        if (const auto known = cashiers.constFind(cashier); known != cashiers.constEnd())
                            cashier = *known;
                        else
                            cashiers.insert(cashier);
                        lastCashier = cashier;
                    } else {
                        cashier = lastCashier;
                    }
                    const int row = grid.AddRow(-1, QString::number(id));
                    ++totals.receipts;
                    grid.setCellLevel(row, tkcol::TT, grid::LevelGroup);
                    grid.setCellText(row, tkcol::TT, QString::number(totals.receipts));
                    if (student) {
                        grid.setCellText(row, tkcol::MaSV, student->masv.isEmpty() ? student->mahs : student->masv);
                        grid.setCellText(row, tkcol::HoTen, student->hoten);
                        if (QStringView(student->mahs).left(10) != lastClass) {
                            lastClass = student->mahs.left(10);
                            lastClassName = classes(lastClass);
                        }
                        grid.setCellText(row, tkcol::Lop, lastClassName);
                        grid.setCellText(row, tkcol::NgaySinh, student->born);
                        grid.setCellText(row, tkcol::NoiSinh, student->place);
                    }
                    grid.setCellKey(row, tkcol::TT, student ? student->mahs : mahs);
                    grid.setCellKey(row, tkcol::MaSV, cashier);
                    grid.setCellText(row, tkcol::SoCT, r.text(RSoct));
                    grid.setCellText(row, tkcol::NgayCT, dates(r.value(RNgayCT)));
                    const QVariant dot = r.value(RDot);
                    const QVariant nam = r.value(RNam);
                    if (dot.isNull() || nam.isNull()) {
                        grid.setCellText(row, tkcol::Thang, r.text(RDot) + QLatin1Char('/') + r.text(RNam));
                    } else {
                        const qint64 key = dot.toLongLong() + 100 * nam.toLongLong();
                        auto month = months.constFind(key);
                        if (month == months.constEnd())
                            month = months.insert(key, dot.toString() + QLatin1Char('/') + nam.toString());
                        grid.setCellText(row, tkcol::Thang, *month);
                    }
                    if (const QString code = r.text(RHinhThuc); !formKnown || code != formCode) {
                        formCode = code;
                        formKnown = forms.knows(code);
                        formName = forms(code);
                    }
                    if (formKnown)
                        grid.setCellText(row, tkcol::HinhThuc, formName);
                    else
                        unnamedForms.push_back({row, formCode});
                    const double amount = r.value(RSoTien).toDouble();
                    auto shownAmount = amounts.constFind(amount);
                    if (shownAmount == amounts.constEnd()) {
                        const QString text = core::generalNumber(amount);
                        shownAmount = amounts.insert(amount, {text, core::numberValue(text)});
                    }
                    grid.setCellText(row, tkcol::SoTien, shownAmount->text);
                    sum += shownAmount->value;
                    grid.setCellText(row, tkcol::NhanVien, cashier);
                    grid.setCellText(row, tkcol::GhiChu, r.text(RGhiChu));

                    const QList<Line> own = byReceipt.value(id);
                    if (own.size() == 1)
                        return;
                    for (const Line &line : own) {
                        const int child = grid.AddRow(-1, QString::number(id));
                        grid.setCellLevel(child, tkcol::TT, grid::LevelDetail);
                        grid.setRowForeColor(child, kLineColour);
                        grid.setRowFont(child, italic);
                        grid.setRowHasCheckBox(child, false);
                        grid.setCellText(child, tkcol::Khoan, line.ten);
                        grid.setCellValue(child, tkcol::SoTien, line.sotien);
                        grid.setCellText(child, tkcol::GhiChu, line.ghichu);
                    }
                });
            if (!page.ok()) {
                failure = page.error();
                break;
            }
            for (const auto &[row, code] : unnamedForms)
                forms.want(code);
            if (core::Status st = forms.read(db); !st.ok()) {
                failure = st;
                break;
            }
            for (const auto &[row, code] : unnamedForms)
                grid.setCellText(row, tkcol::HinhThuc, forms(code));
        }
    }
    if (!failure.ok()) {
        // A failed page leaves no part of the list.
        grid.Clear();
        totals = ReceiptStatsTotals {};
        sum = 0;
    }
    // The total row as TongCong writes it: the sums of the receipt rows' shown amounts (the list fills no
    // discount column), nothing when there is no receipt.
    addTotalRow(grid);
    for (int c = tkcol::SoTien; c <= tkcol::ConLai; ++c) {
        if (totals.receipts > 0)
            grid.setCellValue(grid.Rows(), c, c == tkcol::SoTien ? sum : 0.0);
    }
    totals.amount = grid.CellValue(grid.Rows(), tkcol::SoTien);
    for (int row = 1; row <= grid.Rows(); ++row)
        grid.setRowChanged(row, false);
    grid.setLoading(false);
    grid.setRedraw(true);
    if (!failure.ok())
        return failure.error();
    return totals;
}

} // namespace fees
