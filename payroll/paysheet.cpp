/*
 * Builds the monthly pay sheet in memory and keeps its computed amounts in step with the user's
 * edits. A template comes first, because its items and compiled formulas fix the columns; a load
 * then joins stored amounts, cash payments and staff into rows, and a typed amount recomputes its
 * row and then the totals. Two numberings meet here: items and row amounts count from 0, formula
 * columns from 1, so column c is item c - 1. The values as loaded are remembered beside the sheet,
 * as the starting point of the user's changes.
 */
#include "payroll/paysheet.h"

#include <algorithm>
#include <cmath>

#include <QDate>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/numberformat.h"
#include "core/utility.h"
#include "payroll/payformula.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The month's cash payments per staff member and item: upper(MaKH) + upper(Khoan) -> sum.
core::Result<QHash<QString, double>> cashOfMonth(core::Database &db, const QString &unit, int thang, int nam)
{
    // The date range is half-open: month 12 of 2024 runs from 2024-12-01 up to but not including
    // 2025-01-01, so a payment with a time on the last day still counts.
    const QDate from(nam, thang, 1);
    auto rows = db.query(QStringLiteral("SELECT p.MaKH, p.Khoan, SUM(p.SoTien) AS total FROM kvPhieuThuChi p"
                                        " JOIN udeTieuthuc t ON t.ma = p.Khoan WHERE t.Defa = 1"
                                        " AND p.ngayCT >= :from AND p.ngayCT < :to AND ")
                             + core::codeRangeSql(db.dialect(), u"p.MaKH", u"unit")
                             + QStringLiteral(" GROUP BY p.MaKH, p.Khoan"),
                         core::withCodeRange({{QStringLiteral(":from"), from},
                                              {QStringLiteral(":to"), from.addMonths(1)}},
                                             u"unit", unit));
    if (!rows.ok())
        return rows.error();
    QHash<QString, double> sums;
    // The key joins the two codes without a separator, exactly as the load builds its keys for
    // stored amounts, so one lookup there serves both sources.
    for (int i = 0; i < rows.value().size(); ++i)
        sums.insert(rows.value().text(i, QStringLiteral("MaKH")).toUpper() + rows.value().text(i, QStringLiteral("Khoan")).toUpper(),
                    rows.value().value(i, QStringLiteral("total")).toDouble());
    return sums;
}

} // namespace

QString payTotalKey()
{
    return QStringLiteral("xxx");
}

QString payNoteKey()
{
    // The note is stored as a row of its own whose loai is this key; the load uses it to tell
    // notes from amounts.
    return QStringLiteral("GhiChu");
}

QString payCashFormat()
{
    return QStringLiteral("### ### ###");
}

core::Result<double> GetTienChi(core::Database &db, const QString &khoan, const QString &mahs, int thang, int nam)
{
    // The staff code is passed where a unit normally goes, which narrows the query to that code's
    // range; the lookup below then picks the exact pair of member and item.
    auto sums = cashOfMonth(db, mahs, thang, nam);
    if (!sums.ok())
        return sums.error();
    return sums.value().value(mahs.toUpper() + khoan.toUpper(), 0.0);
}

double PayRow::amount(int item) const
{
    // An empty amount and an item out of range both read as 0, so callers that must tell empty
    // from zero have to look at amounts itself.
    return item >= 0 && item < int(amounts.size()) ? amounts[size_t(item)].value_or(0.0) : 0.0;
}

int PaySheet::itemOf(const QString &code) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].code.compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int PaySheet::rowOf(const QString &mahs) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].mahs.compare(mahs, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool PaySheet::hasChanges() const
{
    // Derived from the row flags on every call; there is no separate flag of the sheet to keep in
    // step.
    return std::any_of(rows.begin(), rows.end(), [](const PayRow &r) { return r.changed; });
}

bool PaySheet::isComputed(int item) const
{
    if (item < 0 || item >= int(items.size()))
        return false;
    // The tax item counts as computed only when the template also has a taxable income item.
    // Without one there is nothing to work the tax out from, and it is typed like any other item
    // unless it is cash or has a formula.
    return items[size_t(item)].computed() || (item == tax && taxable >= 0);
}

LuongThang::LuongThang(core::Database &db)
    : m_db(db)
{
}

// The query runs before anything is cleared, so when it fails the earlier template and rows stay.
// Afterwards the sheet is no longer loaded, and edits are refused until the next load.
core::Status LuongThang::useTemplate(const QString &maBL)
{
    auto items = m_db.query(QStringLiteral("SELECT c.MaCot, c.congthuc, c.Nhom, c.mau, c.dam, c.Nghien, t.ten, t.tenE, t.MaDN"
                                           " FROM kvCachTinhLuong c LEFT JOIN udeTieuthuc t ON t.ma = c.MaCot"
                                           " WHERE c.MaBL = :bl ORDER BY c.stt, c.ID"),
                            {{QStringLiteral(":bl"), maBL}});
    if (!items.ok())
        return items.error();
    m_sheet = PaySheet {};
    m_sheet.templateCode = maBL;
    m_faults.clear();
    m_start.clear();
    m_stored.clear();
    const core::QueryResult &r = items.value();
    std::vector<ItemColumn> itemColumns;
    std::vector<QString> formulas;
    for (int i = 0; i < r.size(); ++i) {
        PayItem item;
        item.code = r.text(i, QStringLiteral("MaCot"));
        item.caption = r.text(i, QStringLiteral("ten"));
        item.cash = item.code.startsWith(QLatin1String("CH"), Qt::CaseInsensitive);
        item.format = r.text(i, QStringLiteral("tenE"));
        if (item.cash && item.format.isEmpty())
            item.format = payCashFormat();
        item.group = r.text(i, QStringLiteral("Nhom"));
        const QVariant colour = r.value(i, QStringLiteral("mau"));
        // A missing or negative colour becomes -1, the value for none; 0 is kept as a real colour.
        item.colour = !colour.isNull() && colour.toInt() >= 0 ? colour.toInt() : -1;
        item.bold = r.value(i, QStringLiteral("dam")).toInt() != 0;
        item.italic = r.value(i, QStringLiteral("Nghien")).toInt() != 0;
        item.name = item.caption + QStringLiteral(" (") + item.code + QLatin1Char(')');
        const QString madn = r.text(i, QStringLiteral("MaDN")).trimmed();
        // If several items carry the same mark, the last one in template order is used.
        if (madn == QLatin1String("1"))
            m_sheet.taxable = i;
        else if (madn == QLatin1String("2"))
            m_sheet.tax = i;
        itemColumns.push_back({i + 1, item.code});
        formulas.push_back(r.text(i, QStringLiteral("congthuc")));
        m_sheet.items.push_back(std::move(item));
    }
    // Every reference is rewritten, however many the template holds; the formulas are compiled once here.
    int references = 0;
    // Slot 0 stays empty so that a position in these vectors equals the formula column number:
    // item 0 goes to slot 1.
    std::vector<QString> byColumn(m_sheet.items.size() + 1);
    std::vector<QString> names(byColumn.size());
    for (size_t i = 0; i < m_sheet.items.size(); ++i) {
        names[i + 1] = m_sheet.items[i].name;
        // An item with a blank formula keeps an empty formula text, which is what makes it a typed
        // item unless it is cash.
        if (formulas[i].trimmed().isEmpty())
            continue;
        m_sheet.items[i].formula = ChuyenCongThuc(formulas[i], itemColumns, references);
        byColumn[i + 1] = m_sheet.items[i].formula;
    }
    m_formulas.compile(byColumn, names);
    // Kept so that evaluateRow can run just these columns a second time once the tax is known.
    m_taxReaders = m_sheet.tax >= 0 ? m_formulas.readersOf(m_sheet.tax + 1) : std::vector<int> {};
    return {};
}

QStringList LuongThang::loadedStaff() const
{
    QStringList codes;
    for (const PayRow &row : m_sheet.rows)
        codes << row.mahs;
    return codes;
}

// Stored rows, cash, staff, tax brackets and the lock are read before the rows are touched, so an
// error in one of these reads leaves the earlier month in place. Only then are rows filled and
// computed, and last the starting values and stamps replaced.
core::Result<bool> LuongThang::LoadLuongThang(const PaySheetRequest &request, core::ProgressSink *progress)
{
    if (request.unit.size() >= 4) {
        m_sheet.caption = s("Chọn to chuc");
        return false;
    }
    if (request.thang < 1 || request.thang > 12 || request.nam <= 0)
        return false;
    const QString unit = request.unit.isNull() ? QStringLiteral("") : request.unit; // bound as text, never NULL
    const core::Params month =
        core::withCodeRange({{QStringLiteral(":t"), request.thang}, {QStringLiteral(":n"), request.nam}},
                            u"unit", unit);
    auto stored = readStored(unit, request.thang, request.nam);
    if (!stored.ok())
        return stored.error();
    QHash<QString, double> amountOf; // upper(mahs) + upper(loai)
    QHash<QString, QString> noteOf;
    for (auto it = stored.value().cbegin(); it != stored.value().cend(); ++it) {
        // Undoes cellKey: "AB00001/LL01" splits into "AB00001" and "LL01". The first slash
        // decides, so a staff code must not contain one. Both parts are already upper-case.
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString mahs = it.key().left(slash);
        const QString loai = it.key().mid(slash + 1);
        if (loai.compare(payNoteKey(), Qt::CaseInsensitive) == 0)
            noteOf.insert(mahs, it.value().note);
        else if (it.value().hasAmount)
            amountOf.insert(mahs + loai, it.value().amount);
    }
    auto cash = cashOfMonth(m_db, unit, request.thang, request.nam);
    if (!cash.ok())
        return cash.error();
    core::Params staffParams = month;
    QString oneStaff;
    // Only a code of exactly seven characters narrows the load to one member; with any other
    // length the whole unit is loaded.
    if (request.staffCode.size() == 7) {
        oneStaff = QStringLiteral(" AND g.mahs = :code");
        staffParams.insert(QStringLiteral(":code"), request.staffCode);
    }
    auto staff = m_db.query(QStringLiteral("SELECT g.mahs, g.HoTen, g.machucvu, g.taikhoan, g.TaiNganHan, t.trongso"
                                           " FROM udeHosoGV g LEFT JOIN udeTieuthuc t ON t.ma = g.LoaiTinhTNCN"
                                           " WHERE (g.luu = 0 OR g.luu IS NULL) AND ")
                                + core::codeRangeSql(m_db.dialect(), u"g.mahs", u"unit")
                                + oneStaff + QStringLiteral(" ORDER BY g.stt, g.mahs"),
                            staffParams);
    if (!staff.ok())
        return staff.error();
    auto brackets = loadTaxBrackets(m_db);
    if (!brackets.ok())
        return brackets.error();
    auto locked = isPayMonthLocked(m_db, request.thang, request.nam);
    if (!locked.ok())
        return locked.error();

    const core::QueryResult &st = staff.value();
    core::Lookups lookups(m_db);
    if (progress && st.size() > 0)
        progress->progressStart(st.size(), QString());
    const size_t itemCount = m_sheet.items.size();
    m_sheet.rows.clear();
    m_sheet.rows.reserve(size_t(st.size()));
    m_sheet.caption = request.unitName;
    m_modes.clear();
    for (int i = 0; i < st.size(); ++i) {
        if (progress)
            progress->progressStep(i + 1, st.size(), QString());
        PayRow row;
        row.mahs = st.text(i, QStringLiteral("mahs"));
        // The mode is filed under the code as the row spells it, and compute looks it up with that
        // same spelling. A member without a matching catalogue entry gets the mode of weight 0.
        m_modes.insert(row.mahs, taxModeOfWeight(st.value(i, QStringLiteral("trongso")).toDouble()));
        row.hoTen = st.text(i, QStringLiteral("HoTen"));
        const QString position = st.text(i, QStringLiteral("machucvu"));
        row.chucVu = position.isEmpty() ? QString() : lookups.GetTenTieuThuc(position);
        row.taiKhoan = st.text(i, QStringLiteral("taikhoan"));
        row.nganHang = st.text(i, QStringLiteral("TaiNganHan"));
        // Every row gets one slot per template item; later code indexes amounts by item without
        // checking the length.
        row.amounts.assign(itemCount, std::nullopt);
        const QString upper = row.mahs.toUpper();
        for (size_t c = 0; c < itemCount; ++c) {
            // Cash items take the month's payments even if an amount is stored for them, so they
            // follow the cash records at each load.
            const QHash<QString, double> &source = m_sheet.items[c].cash ? cash.value() : amountOf;
            if (const auto found = source.constFind(upper + m_sheet.items[c].code.toUpper()); found != source.constEnd())
                row.amounts[c] = found.value();
        }
        if (const auto note = noteOf.constFind(upper); note != noteOf.constEnd())
            row.note = note.value();
        m_sheet.rows.push_back(std::move(row));
    }
    // Formulas are worked out again from the loaded amounts, but the tax stays as stored: it
    // changes only when a row is computed with tax. A formula that fails here leaves its amount
    // empty without being listed as a fault.
    for (int row = 0; row < int(m_sheet.rows.size()); ++row)
        compute(row, false, false);
    m_sheet.loaded = true;
    totals();
    m_sheet.locked = locked.value();
    m_sheet.editable = request.editable && !m_sheet.locked;
    m_sheet.copyable = request.copyable;
    if (progress)
        progress->progressEnd();
    m_unit = unit;
    m_thang = request.thang;
    m_nam = request.nam;
    m_brackets = brackets.value();
    m_faults.clear();
    m_stored = std::move(stored.value());
    m_start.clear();
    // A load begins a new draft, so what earlier saves attempted or found stored must not carry
    // over into it.
    m_attempted.clear();
    m_differences.clear();
    m_storedAtDraft.clear();
    // Runs after the formulas, so the starting values are the amounts the user actually sees, not
    // the raw stored ones.
    for (int row = 0; row < int(m_sheet.rows.size()); ++row)
        rememberRow(row);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return true;
}

QString LuongThang::cellKey(const QString &mahs, const QString &loai)
{
    // Upper-casing both parts makes the key independent of how the database spells the codes.
    return mahs.toUpper() + QLatin1Char('/') + loai.toUpper();
}

core::Result<LuongThang::StoredCells> LuongThang::readStored(const QString &unit, int thang, int nam) const
{
    auto rows = m_db.query(QStringLiteral("SELECT mahs, loai, SoTien, Ghichu, ") + core::stampSelect()
                               + QStringLiteral(" FROM kvLuongThang WHERE nam = :n AND thang = :t AND ")
                               + core::codeRangeSql(m_db.dialect(), u"mahs", u"unit"),
                           core::withCodeRange({{QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}}, u"unit",
                                               unit));
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    const int mahsAt = r.columnIndex(QStringLiteral("mahs"));
    const int loaiAt = r.columnIndex(QStringLiteral("loai"));
    const int amountAt = r.columnIndex(QStringLiteral("SoTien"));
    const int noteAt = r.columnIndex(QStringLiteral("Ghichu"));
    StoredCells cells;
    cells.reserve(r.size());
    for (int i = 0; i < r.size(); ++i) {
        StoredCell cell;
        cell.stamp = core::stampOf(r, i);
        const QVariant amount = r.value(i, amountAt);
        cell.hasAmount = !amount.isNull();
        cell.amount = amount.toDouble();
        cell.note = r.text(i, noteAt);
        cells.insert(cellKey(r.text(i, mahsAt), r.text(i, loaiAt)), cell);
    }
    return cells;
}

void LuongThang::rememberRow(int row)
{
    const PayRow &r = m_sheet.rows[size_t(row)];
    StartRow &start = m_start[r.mahs.toUpper()];
    start.values.assign(m_sheet.items.size(), 0.0);
    // Empty amounts are remembered as 0, so the starting point does not distinguish an empty cell
    // from a zero.
    for (size_t c = 0; c < m_sheet.items.size(); ++c)
        start.values[c] = r.amount(int(c));
    start.note = r.note;
}

std::vector<int> LuongThang::evaluateRow(std::vector<double> &values, const QString &mahs, bool withTax)
{
    // The formulas in order: the taxable income first (it may be a formula), then the tax from it, then the
    // formulas reading the tax.
    std::vector<int> failed = m_formulas.evaluate(values);
    if (!withTax || m_sheet.tax < 0 || m_sheet.taxable < 0)
        return failed;
    // Replaces whatever tax the row held. With the taxable item at index 3, the income is read
    // from values[4].
    values[size_t(m_sheet.tax) + 1] =
        GetTNCN(m_modes.value(mahs, TaxMode::Progressive), values[size_t(m_sheet.taxable) + 1], m_brackets);
    if (!m_taxReaders.empty()) {
        const std::vector<int> again = m_formulas.evaluate(values, m_taxReaders);
        const auto readsTax = [this](int c) {
            return std::find(m_taxReaders.begin(), m_taxReaders.end(), c) != m_taxReaders.end();
        };
        // The first pass judged these columns with the old tax, so its verdict on them is dropped
        // and the second pass decides. A formula dividing by the tax may fail while the tax is
        // still 0 and succeed once it is 500.
        failed.erase(std::remove_if(failed.begin(), failed.end(), readsTax), failed.end());
        failed.insert(failed.end(), again.begin(), again.end());
    }
    return failed;
}

void LuongThang::compute(int row, bool withTax, bool noteFaults)
{
    PayRow &r = m_sheet.rows[size_t(row)];
    m_values.assign(m_sheet.items.size() + 1, 0.0);
    for (size_t c = 0; c < m_sheet.items.size(); ++c)
        m_values[c + 1] = r.amount(int(c));
    const std::vector<int> failed = evaluateRow(m_values, r.mahs, withTax);
    // The tax need not have a formula, so the loop below may not reach it; it is written back
    // here.
    if (withTax && m_sheet.tax >= 0 && m_sheet.taxable >= 0)
        r.amounts[size_t(m_sheet.tax)] = m_values[size_t(m_sheet.tax) + 1];
    for (int c : m_formulas.computed()) {
        // A formula that computes leaves its amount empty only when its result was not a number.
        if (std::find(failed.begin(), failed.end(), c) != failed.end()) {
            r.amounts[size_t(c) - 1].reset();
            if (noteFaults)
                m_faults.push_back({row, c - 1});
        } else {
            r.amounts[size_t(c) - 1] = m_values[size_t(c)];
        }
    }
}

void LuongThang::totals()
{
    // Summed afresh over all rows rather than adjusted, so it must run after the rows are
    // computed. Empty amounts add nothing.
    m_sheet.totals.assign(m_sheet.items.size(), 0.0);
    for (const PayRow &r : m_sheet.rows)
        for (size_t c = 0; c < r.amounts.size(); ++c)
            m_sheet.totals[c] += r.amounts[c].value_or(0.0);
}

QString LuongThang::columnFaultsText() const
{
    std::vector<QString> names(m_sheet.items.size() + 1);
    for (size_t i = 0; i < m_sheet.items.size(); ++i)
        names[i + 1] = m_sheet.items[i].name;
    return faultsText(m_formulas.faults(), names);
}

bool LuongThang::setAmount(int row, int item, std::optional<double> amount)
{
    // Cleared before the checks, so a refused entry also leaves the fault list empty.
    m_faults.clear();
    if (!m_sheet.loaded || row < 0 || row >= int(m_sheet.rows.size()) || item < 0
        || item >= int(m_sheet.items.size()) || m_sheet.isComputed(item))
        return false;
    // An infinity or NaN would spread through the formulas into the totals. No amount at all
    // passes, since that empties the cell.
    if (amount && !std::isfinite(*amount))
        return false;
    m_sheet.rows[size_t(row)].amounts[size_t(item)] = amount;
    compute(row, true, true);
    totals();
    m_sheet.rows[size_t(row)].changed = true;
    return true;
}

// The order is checked in full before any row is moved, so a wrong length, an index out of range
// or a repeated index leaves the sheet untouched. Data filed by staff code needs no change; only
// faults refer to rows by index.
bool LuongThang::orderRows(const std::vector<int> &order)
{
    const size_t count = m_sheet.rows.size();
    if (order.size() != count)
        return false;
    std::vector<int> newIndex(count, -1);
    for (size_t i = 0; i < count; ++i) {
        const int old = order[i];
        if (old < 0 || size_t(old) >= count || newIndex[size_t(old)] >= 0)
            return false;
        // The inverse of order: for {2, 0, 1} old row 2 becomes row 0, old row 0 becomes 1 and old
        // row 1 becomes 2, so a fault noted in row 2 moves to row 0.
        newIndex[size_t(old)] = int(i);
    }
    std::vector<PayRow> rows;
    rows.reserve(count);
    for (int old : order)
        rows.push_back(std::move(m_sheet.rows[size_t(old)]));
    m_sheet.rows = std::move(rows);
    for (FormulaFault &fault : m_faults)
        fault.row = newIndex[size_t(fault.row)];
    return true;
}

bool LuongThang::setNote(int row, const QString &note)
{
    if (!m_sheet.loaded || row < 0 || row >= int(m_sheet.rows.size()))
        return false;
    PayRow &r = m_sheet.rows[size_t(row)];
    // Retyping the same text does not mark the row. Notes enter no formula, so nothing is computed
    // again.
    if (r.note != note) {
        r.note = note;
        r.changed = true;
    }
    return true;
}

void LuongThang::previousMonth(int thang, int nam, int &prevThang, int &prevNam)
{
    // January wraps into the year before: month 1 of 2025 gives 12 and 2024, while month 5 of 2025
    // gives 4 and 2025.
    prevThang = thang == 1 ? 12 : thang - 1;
    prevNam = thang == 1 ? nam - 1 : nam;
}

} // namespace payroll
