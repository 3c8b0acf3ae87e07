#include "payroll/paysheet.h"

#include <algorithm>

#include <QDate>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/numberformat.h"
#include "core/utility.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"
#include "payroll/payformula.h"

namespace payroll {

namespace {

// Wide enough for a month's amount grouped in threes ("12 345 678").
constexpr int kPayItemWidth = 95;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The month's cash payments per staff member and item: upper(MaKH) + upper(Khoan) -> sum.
core::Result<QHash<QString, double>> cashOfMonth(core::Database &db, const QString &unit, int thang, int nam)
{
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
    return QStringLiteral("GhiChu");
}

QString payCashFormat()
{
    return QStringLiteral("### ### ###");
}

core::Result<double> GetTienChi(core::Database &db, const QString &khoan, const QString &mahs, int thang, int nam)
{
    auto sums = cashOfMonth(db, mahs, thang, nam);
    if (!sums.ok())
        return sums.error();
    return sums.value().value(mahs.toUpper() + khoan.toUpper(), 0.0);
}

LuongThang::LuongThang(core::Database &db, grid::SheetModel &grid)
    : m_db(db)
    , m_grid(grid)
{
}

core::Status LuongThang::SetupGrid(const QString &maBL)
{
    using namespace grid;
    auto items = m_db.query(QStringLiteral("SELECT c.MaCot, c.congthuc, c.Nhom, c.mau, c.dam, c.Nghien, t.ten, t.tenE, t.MaDN"
                                           " FROM kvCachTinhLuong c LEFT JOIN udeTieuthuc t ON t.ma = c.MaCot"
                                           " WHERE c.MaBL = :bl ORDER BY c.stt, c.ID"),
                            {{QStringLiteral(":bl"), maBL}});
    if (!items.ok())
        return items.error();
    FillScope fill(m_grid);
    m_grid.Clear(true);
    m_grid.setAutoNumber(false);
    m_grid.setSummary(true);
    m_cols = PaySheetColumns {};
    m_template = maBL;
    m_loaded = false;
    m_locked = false;
    const struct
    {
        const char *key;
        const char *caption;
        int width;
        int align;
    } fixed[] = {
        {"~tt", "TT", 40, AlignCentre},
        {"maso", "Mã", 60, AlignLeft},
        {"Hoten", "Họ và tên", 150, AlignLeft},
        {"machucVu", "Chức vụ", 150, AlignCentre},
        {"TAIKHOAN", "Số tài khoản", 150, AlignCentre},
        {"NGANHANG", "Tại ngân hàng", 150, AlignCentre},
    };
    for (const auto &f : fixed) {
        const int c = m_grid.AddColumn(QString::fromLatin1(f.key), s(f.caption), HeaderCentre, f.align, -1, f.width, true, {},
                                       SortText, ReadOnlyText);
        m_grid.setColumnBackColor(c, kPayKeyColor);
    }
    const core::QueryResult &r = items.value();
    std::vector<ItemColumn> itemColumns;
    std::vector<QString> formulas;
    const QFont regular = m_grid.Font();
    for (int i = 0; i < r.size(); ++i) {
        const QString code = r.text(i, QStringLiteral("MaCot"));
        const bool cash = code.startsWith(QLatin1String("CH"), Qt::CaseInsensitive);
        QString format = r.text(i, QStringLiteral("tenE"));
        if (cash && format.isEmpty())
            format = payCashFormat();
        const int c = m_grid.AddColumn(code, r.text(i, QStringLiteral("ten")), HeaderCentre, AlignRight, -1,
                                       kPayItemWidth, true, format, SortNumeric, EditNumber);
        const QVariant colour = r.value(i, QStringLiteral("mau"));
        if (!colour.isNull() && colour.toInt() >= 0)
            m_grid.setColumnBackColor(c, colour.toInt());
        const bool bold = r.value(i, QStringLiteral("dam")).toInt() != 0;
        const bool italic = r.value(i, QStringLiteral("Nghien")).toInt() != 0;
        if (bold || italic) {
            QFont font = regular;
            font.setBold(bold);
            font.setItalic(italic && !bold);
            m_grid.setColumnFont(c, font);
        }
        m_grid.setColumnKind(c, r.text(i, QStringLiteral("Nhom")));
        if (cash) {
            m_grid.setColumnType(c, ReadOnlyNumber);
            m_grid.setColumnBackColor(c, kPayKeyColor);
        }
        const QString madn = r.text(i, QStringLiteral("MaDN")).trimmed();
        if (madn == QLatin1String("1"))
            m_cols.taxable = c;
        else if (madn == QLatin1String("2"))
            m_cols.tax = c;
        itemColumns.push_back({c, code});
        formulas.push_back(r.text(i, QStringLiteral("congthuc")));
        m_cols.lastItem = c;
    }
    // Every reference is rewritten, however many the template holds; the formulas are compiled once here.
    int references = 0;
    std::vector<QString> byColumn(size_t(m_cols.lastItem < m_cols.firstItem ? m_cols.firstItem : m_cols.lastItem + 1));
    m_names.assign(byColumn.size(), QString());
    for (size_t i = 0; i < itemColumns.size(); ++i) {
        const int c = itemColumns[i].column;
        m_names[size_t(c)] = m_grid.ColumnHeader(c) + QStringLiteral(" (") + itemColumns[i].key + QLatin1Char(')');
        if (formulas[i].trimmed().isEmpty())
            continue;
        const QString rewritten = ChuyenCongThuc(formulas[i], itemColumns, references);
        byColumn[size_t(c)] = rewritten;
        m_grid.setColumnFormula(c, rewritten);
        m_grid.setColumnType(c, ReadOnlyNumber);
        // Room for the guide row's "<n>=<formula>".
        const qsizetype guideLength = QString::number(c).size() + 1 + QString(rewritten).remove(QLatin1Char('C')).size();
        m_grid.setColumnWidth(c, std::max(kPayItemWidth, int(guideLength) * 7 + 12));
    }
    m_formulas.compile(byColumn, m_names);
    m_taxReaders = m_cols.tax != 0 ? m_formulas.readersOf(m_cols.tax) : std::vector<int> {};
    m_cells.clear();
    m_cols.note = m_grid.AddColumn(payNoteKey(), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 150);
    m_grid.setLayoutName(QStringLiteral("LuongThang"));
    m_grid.setHeaderHeight(50);
    // The provisional guide row.
    const int guide = m_grid.AddRow(-1, QString());
    for (int c = 1; c <= m_grid.Columns(); ++c)
        m_grid.setCellText(guide, c, QString::number(c));
    return {};
}

QStringList LuongThang::loadedStaff() const
{
    QStringList codes;
    for (int row = 2; row <= lastStaffRow(); ++row)
        codes << m_grid.RowKey(row);
    return codes;
}

int LuongThang::lastStaffRow() const
{
    const int rows = m_grid.Rows();
    return rows > 0 && m_grid.RowKey(rows) == payTotalKey() ? rows - 1 : rows;
}

bool LuongThang::isStaffRow(int row) const
{
    return m_loaded && row >= 2 && row <= lastStaffRow();
}

bool LuongThang::isItemColumn(int col) const
{
    return col >= m_cols.firstItem && col <= m_cols.lastItem;
}

core::Result<bool> LuongThang::LoadLuongThang(const PaySheetRequest &request, core::ProgressSink *progress)
{
    if (request.unit.size() >= 4) {
        m_grid.setCaption(s("Chọn to chuc"));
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
    QFont bold = m_grid.Font();
    bold.setBold(true);
    if (progress && st.size() > 0)
        progress->progressStart(st.size(), QString());
    {
        grid::FillScope fill(m_grid);
        m_grid.Clear();
        m_grid.setEditable(request.editable);
        m_grid.setEnableCopy(request.copyable);
        m_grid.setCaption(request.unitName);
        const int guide = m_grid.AddRow(-1, QString());
        m_grid.setRowFont(guide, bold);
        for (int c = 1; c <= m_grid.Columns(); ++c) {
            QString text = QString::number(c);
            if (const QString formula = m_grid.ColumnFormula(c); !formula.isEmpty())
                text += QLatin1Char('=') + QString(formula).remove(QLatin1Char('C'));
            m_grid.setCellText(guide, c, text);
            m_grid.setCellAlignment(guide, c, grid::AlignCentre);
        }
        m_modes.clear();
        for (int i = 0; i < st.size(); ++i) {
            if (progress)
                progress->progressStep(i + 1, st.size(), QString());
            const QString mahs = st.text(i, QStringLiteral("mahs"));
            m_modes.insert(mahs, taxModeOfWeight(st.value(i, QStringLiteral("trongso")).toDouble()));
            const int row = m_grid.AddRow(-1, mahs);
            m_grid.setCellText(row, 1, QString::number(i + 1));
            m_grid.setCellText(row, 2, mahs);
            m_grid.setCellText(row, 3, st.text(i, QStringLiteral("HoTen")));
            const QString position = st.text(i, QStringLiteral("machucvu"));
            m_grid.setCellText(row, 4, position.isEmpty() ? QString() : lookups.GetTenTieuThuc(position));
            m_grid.setCellText(row, 5, st.text(i, QStringLiteral("taikhoan")));
            m_grid.setCellText(row, 6, st.text(i, QStringLiteral("TaiNganHan")));
            for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c) {
                const QString key = mahs.toUpper() + m_grid.ColumnKey(c).toUpper();
                const bool isCash = m_grid.ColumnKey(c).startsWith(QLatin1String("CH"), Qt::CaseInsensitive);
                const QHash<QString, double> &source = isCash ? cash.value() : amountOf;
                if (const auto found = source.constFind(key); found != source.constEnd())
                    m_grid.setCellText(row, c, core::generalNumber(found.value()));
            }
            if (const auto note = noteOf.constFind(mahs.toUpper()); note != noteOf.constEnd())
                m_grid.setCellText(row, m_cols.note, note.value());
        }
        m_cells.clear();
        for (int row = 2; row <= m_grid.Rows(); ++row)
            compute(row, false);
        const int total = m_grid.AddRow(-1, payTotalKey());
        m_grid.setRowBackColor(total, kPayKeyColor);
        m_grid.setRowFont(total, bold);
        m_grid.setCellText(total, 3, s("Tổng cộng"));
        m_loaded = true;
        totals();
        for (int row = 1; row <= m_grid.Rows(); ++row)
            m_grid.setRowChanged(row, false);
        m_locked = locked.value();
        for (int c = 1; c <= 4; ++c)
            m_grid.setColumnForeColor(c, m_locked ? kPayLockedColor : 0);
        if (m_locked)
            m_grid.setEditable(false);
    }
    if (progress)
        progress->progressEnd();
    m_unit = unit;
    m_thang = request.thang;
    m_nam = request.nam;
    m_brackets = brackets.value();
    m_faults.clear();
    m_stored = std::move(stored.value());
    m_start.clear();
    for (int row = 2; row <= lastStaffRow(); ++row)
        rememberRow(row);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return true;
}

QString LuongThang::cellKey(const QString &mahs, const QString &loai)
{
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

bool LuongThang::isComputed(int col) const
{
    return !m_grid.ColumnFormula(col).isEmpty()
        || m_grid.ColumnKey(col).startsWith(QLatin1String("CH"), Qt::CaseInsensitive)
        || (col == m_cols.tax && m_cols.taxable != 0);
}

void LuongThang::rememberRow(int row)
{
    StartRow &start = m_start[m_grid.RowKey(row).toUpper()];
    start.values.assign(size_t(m_grid.Columns()) + 1, 0.0);
    for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c)
        start.values[size_t(c)] = m_grid.CellValue(row, c);
    start.note = m_grid.CellText(row, m_cols.note);
}

double LuongThang::number(int row, int col)
{
    // A cell's number is read from its text once; the text it was read from tells whether it still holds.
    const size_t stride = size_t(m_grid.Columns()) + 1;
    const size_t index = size_t(row) * stride + size_t(col);
    if (index >= m_cells.size())
        m_cells.resize((size_t(m_grid.Rows()) + 1) * stride);
    CachedNumber &cached = m_cells[index];
    const QString text = m_grid.CellText(row, col);
    if (!cached.read || cached.text != text) {
        cached.text = text;
        cached.value = m_grid.CellValue(row, col);
        cached.computed = cached.value;
        cached.read = true;
    }
    return cached.value;
}

void LuongThang::writeNumber(int row, int col, double value, bool failed)
{
    // The caller read the cell in this pass, so its cached number is the cell's.
    CachedNumber &cached = m_cells[size_t(row) * (size_t(m_grid.Columns()) + 1) + size_t(col)];
    if (failed) {
        m_grid.setCellText(row, col, QString());
        cached.read = false;
        return;
    }
    if (!cached.text.isEmpty() && (value == cached.computed || value == cached.value))
        return;
    m_grid.setCellText(row, col, core::generalNumber(value));
    cached.text = m_grid.CellText(row, col);
    cached.value = m_grid.CellValue(row, col);
    cached.computed = value;
}

std::vector<int> LuongThang::evaluateRow(std::vector<double> &values, const QString &mahs, bool withTax)
{
    // The formulas in order: the taxable income first (it may be a formula), then the tax from it, then the
    // formulas reading the tax.
    std::vector<int> failed = m_formulas.evaluate(values);
    if (!withTax || m_cols.tax == 0 || m_cols.taxable == 0)
        return failed;
    values[size_t(m_cols.tax)] =
        GetTNCN(m_modes.value(mahs, TaxMode::Progressive), values[size_t(m_cols.taxable)], m_brackets);
    if (!m_taxReaders.empty()) {
        const std::vector<int> again = m_formulas.evaluate(values, m_taxReaders);
        const auto readsTax = [this](int c) {
            return std::find(m_taxReaders.begin(), m_taxReaders.end(), c) != m_taxReaders.end();
        };
        failed.erase(std::remove_if(failed.begin(), failed.end(), readsTax), failed.end());
        failed.insert(failed.end(), again.begin(), again.end());
    }
    return failed;
}

void LuongThang::compute(int row, bool withTax)
{
    m_values.assign(size_t(m_grid.Columns()) + 1, 0.0);
    for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c)
        m_values[size_t(c)] = number(row, c);
    const bool tax = withTax && m_cols.tax != 0 && m_cols.taxable != 0;
    const std::vector<int> failed = evaluateRow(m_values, m_grid.RowKey(row), withTax);
    if (tax)
        writeNumber(row, m_cols.tax, m_values[size_t(m_cols.tax)], false);
    for (int c : m_formulas.computed()) {
        const bool bad = std::find(failed.begin(), failed.end(), c) != failed.end();
        writeNumber(row, c, m_values[size_t(c)], bad);
        // A formula that computes leaves an empty cell only when its result was not a number.
        if (bad && withTax)
            m_faults.push_back({row, c});
    }
}

void LuongThang::TinhThueTNCN(int row)
{
    if (m_cols.taxable == 0 || m_cols.tax == 0 || !isStaffRow(row))
        return;
    const QString mahs = m_grid.RowKey(row);
    const double tax = GetTNCN(m_modes.value(mahs, TaxMode::Progressive), number(row, m_cols.taxable), m_brackets);
    number(row, m_cols.tax);
    writeNumber(row, m_cols.tax, tax, false);
}

void LuongThang::recompute(int row)
{
    compute(row, true);
}

void LuongThang::totals(const std::vector<int> *columns)
{
    if (!m_loaded || lastStaffRow() == m_grid.Rows())
        return;
    std::vector<int> all;
    if (!columns) {
        for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c)
            all.push_back(c);
        columns = &all;
    }
    const int total = m_grid.Rows();
    const size_t stride = size_t(m_grid.Columns()) + 1;
    std::vector<double> sums(stride, 0.0);
    for (int r = 2; r < total; ++r) {
        if (m_grid.CellLevel(r, 1) != 0)
            continue;
        for (int c : *columns) {
            // A cell computed in this pass has its number cached; any other is read from its text.
            const size_t index = size_t(r) * stride + size_t(c);
            const bool fresh = m_computedPass && index < m_cells.size() && m_cells[index].read;
            sums[size_t(c)] += fresh ? m_cells[index].value : number(r, c);
        }
    }
    for (int c : *columns)
        if (m_grid.CellText(total, c).isEmpty() || number(total, c) != sums[size_t(c)])
            m_grid.setCellText(total, c, core::generalNumber(sums[size_t(c)]));
    m_grid.setRowChanged(total, false);
}

QString LuongThang::columnFaultsText() const
{
    return faultsText(m_formulas.faults(), m_names);
}

void LuongThang::AfterEdit(int row, int col)
{
    Q_UNUSED(col)
    m_faults.clear();
    if (!isStaffRow(row))
        return;
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    recompute(row);
    totals();
    m_grid.setRowChanged(row, true);
    m_grid.setRedraw(redraw);
}

void LuongThang::previousMonth(int thang, int nam, int &prevThang, int &prevNam)
{
    prevThang = thang == 1 ? 12 : thang - 1;
    prevNam = thang == 1 ? nam - 1 : nam;
}

} // namespace payroll
