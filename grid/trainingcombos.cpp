/*
 * Builds the choice lists for terms, intakes, cohort years, catalogue items and filter operators,
 * and works out preset terms and free code numbers. Each list starts with fixed entries, goes on
 * with numbered or queried ones and preselects its first entry. The functions that read the
 * database return its error instead of a partial list. Nothing is kept between calls, so they can
 * be called in any order.
 */
#include "grid/trainingcombos.h"

#include <QSet>

#include "core/database.h"
#include "core/fieldkind.h"
#include "core/trainingroutines.h"
#include "grid/sheetmodel.h"

namespace grid {

namespace {

// Makes a one-column entry. The key is what identifies a choice, while the text is just for
// display.
ComboItem item(const QString &text, const QString &key, qint32 data = 0, bool bold = false)
{
    ComboItem it;
    it.texts = {text};
    it.key = key;
    it.itemData = data;
    it.bold = bold;
    return it;
}

} // namespace

ComboList termList()
{
    ComboList list;
    list.items << item(QStringLiteral("Toàn khoá"), QStringLiteral("0"));
    // Entry t sits at position t, behind "Toàn khoá" at 0, so position, key and data agree for all
    // 21 entries.
    for (int t = 1; t <= 20; ++t)
        list.items << item(QString::number(t), QString::number(t), t);
    list.selected = 0;
    return list;
}

core::Result<ComboList> majorTermList(core::Database &db, const QString &classCode)
{
    auto terms = core::GetSoHK(db, classCode);
    if (!terms.ok())
        return terms.error();
    ComboList list;
    list.items << item(QStringLiteral("Toàn khoá"), QStringLiteral("0"));
    // A count of 0 leaves "Toàn khoá" alone in the list. Keys and data follow the same scheme as
    // in termList.
    for (int t = 1; t <= terms.value(); ++t)
        list.items << item(QStringLiteral("Học kỳ %1").arg(t), QString::number(t), t);
    list.selected = 0;
    return list;
}

core::Result<ComboList> intakeList(core::Database &db)
{
    // Null and empty intakes are left out because the fixed second entry, with its empty key,
    // already stands for them.
    auto rows = db.query(QStringLiteral("SELECT DISTINCT Khoa FROM udeLop WHERE Khoa IS NOT NULL AND Khoa <> '' ORDER BY Khoa"));
    if (!rows.ok())
        return rows.error();
    ComboList list;
    list.items << item(QStringLiteral("Tất cả"), QStringLiteral("all"), 0, true)
               << item(QStringLiteral("Chưa xác định"), QString());
    for (int r = 0; r < rows.value().size(); ++r) {
        const QString intake = rows.value().text(r, QStringLiteral("Khoa"));
        list.items << item(intake, intake);
    }
    list.selected = 0;
    return list;
}

core::Result<ComboList> yearIntakeList(core::Database &db)
{
    // substr counts from 1, so a class code "ABCDE21X" gives "21". Grouping by both values yields
    // one row per pair; unlike intakeList, classes without an intake are not filtered out.
    auto rows = db.query(QStringLiteral("SELECT substr(malop, 6, 2) AS nam, Khoa FROM udeLop"
                                        " GROUP BY substr(malop, 6, 2), Khoa ORDER BY substr(malop, 6, 2), Khoa"));
    if (!rows.ok())
        return rows.error();
    ComboList list;
    list.items << item(QStringLiteral("Tất cả"), QString(), 0, true);
    for (int r = 0; r < rows.value().size(); ++r) {
        const QString year = rows.value().text(r, QStringLiteral("nam"));
        const QString intake = rows.value().text(r, QStringLiteral("Khoa"));
        // For "21" and "K5" the text is "2021 - K5" and the key "21|K5". Passing both values in
        // one arg call keeps a "%1" inside an intake name from being replaced.
        list.items << item(QStringLiteral("20%1 - %2").arg(year, intake), year + QLatin1Char('|') + intake);
    }
    list.selected = 0;
    return list;
}

core::Result<ComboList> t8List(core::Database &db, std::optional<double> weight)
{
    // The length test drops the bare code "T8" itself. The brackets around the OR are needed:
    // without them the conditions joined by AND would not apply to rows whose an is null.
    QString sql = QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'T8' AND length(ma) > 2"
                                 " AND (an = 0 OR an IS NULL)");
    core::Params params;
    // Tests whether a weight was given, not its value, so a weight of 0 filters like any other.
    if (weight) {
        sql += QStringLiteral(" AND trongso = :w");
        params.insert(QStringLiteral(":w"), *weight);
    }
    auto rows = db.query(sql + QStringLiteral(" ORDER BY ten") + db.dialect().collateVi() + QStringLiteral(", ma"), params);
    if (!rows.ok())
        return rows.error();
    ComboList list;
    list.items << item(QStringLiteral("Tất cả"), QStringLiteral("0"), 0, true);
    for (int r = 0; r < rows.value().size(); ++r)
        list.items << item(rows.value().text(r, QStringLiteral("ten")), rows.value().text(r, QStringLiteral("ma")));
    list.selected = 0;
    return list;
}

// Text that is not a whole number falls back to term 1 or to today's year. A number is taken as it
// stands, with no range check.
TermYear presetTermYear(const core::IniFile &ini, const QDate &today)
{
    TermYear preset;
    bool ok = false;
    const int term = ini.read(QStringLiteral("HocPhi"), QStringLiteral("HocKy"), QStringLiteral("1")).toInt(&ok);
    preset.term = ok ? term : 1;
    const int year = ini.read(QStringLiteral("HocPhi"), QStringLiteral("Nam"), QString::number(today.year())).toInt(&ok);
    preset.year = ok ? year : today.year();
    return preset;
}

// Equal and unequal are offered for every kind; one further group follows, giving 6 entries for
// numbers and dates, 3 for places and 5 for the rest. A kind that is not recognised is treated as
// text.
ComboList comparisonOperators(const QString &fieldKind)
{
    ComboList list;
    list.items << item(QStringLiteral("Bằng"), QStringLiteral("=")) << item(QStringLiteral("Khác"), QStringLiteral("<>"));
    const QString kind = fieldKind.toUpper();
    if (core::fieldkind::isNumberOrDate(kind)) {
        list.items << item(QStringLiteral("Lớn hơn"), QStringLiteral(">"))
                   << item(QStringLiteral("Lớn hơn hoặc bằng"), QStringLiteral(">="))
                   << item(QStringLiteral("Nhỏ hơn"), QStringLiteral("<"))
                   << item(QStringLiteral("Nhỏ hơn hoặc bằng"), QStringLiteral("<="));
    } else if (kind == core::fieldkind::Place || kind == core::fieldkind::School || kind == core::fieldkind::Unit) {
        list.items << item(QStringLiteral("Thuộc"), QStringLiteral("under"));
    } else {
        list.items << item(QStringLiteral("Bắt đầu bằng"), QStringLiteral("begins"))
                   << item(QStringLiteral("Kết thúc bằng"), QStringLiteral("ends"))
                   << item(QStringLiteral("Có chứa"), QStringLiteral("contains"));
    }
    list.selected = 0;
    return list;
}

// Collects the numbers that existing codes end with, then takes the first gap. Prefixes are not
// compared: with "A01" and "B02" in the column, prefix "C" and width 2 give "C03". An empty column
// gives number 1.
QString nextFreeCode(const SheetModel &grid, int col, QString prefix, int width, bool padPrefix)
{
    if (padPrefix && prefix.size() == 3)
        prefix += QStringLiteral("00");
    // A code whose number has outgrown the width ends with more digits than the width: its number is read
    // from every digit it ends with, so "1010100" holds 100 once 99 numbers of width 2 are taken.
    QSet<qint64> held;
    for (int r = 1; r <= grid.Rows(); ++r) {
        const QString code = grid.CellText(r, col).trimmed();
        // Walks back to the first of the trailing digits; a code that ends in another character
        // leaves start at its end and holds no number.
        qsizetype start = code.size();
        while (start > 0 && code.at(start - 1).isDigit())
            --start;
        // Takes every ending of at least width digits. "K1012" with width 2 holds 1012 and 12;
        // "K1" holds nothing. An ending too long for 64 bits reads as 0, which the search from 1
        // does not ask for.
        for (qsizetype from = start; from <= code.size() - width; ++from)
            held.insert(code.mid(from).toLongLong());
    }
    // Ends because held is finite. The width is a minimum, so number 100 with width 2 is written
    // in full as "100".
    for (qint64 n = 1;; ++n) {
        if (!held.contains(n))
            return prefix + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    }
}

} // namespace grid
