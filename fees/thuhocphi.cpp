#include "fees/thuhocphi.h"

#include <algorithm>

#include <QHash>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/strutil.h"
#include "core/textcheck.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace fees {

namespace {

QString tickText(bool ticked)
{
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

// LIKE pattern that finds the text anywhere in a lower-cased column, its own "%", "_" and "!" taken literally
// (ESCAPE '!').
QString containsPattern(const QString &typed)
{
    QString escaped;
    for (const QChar c : typed.toLower()) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

void setupItemGrid(grid::SheetModel &gridK)
{
    gridK.setRedraw(false);
    gridK.Clear(true);
    gridK.setEditable(true);
    gridK.AddColumn(QStringLiteral("tt"), QStringLiteral("[x]"), grid::HeaderCentre, grid::AlignCentre, -1, 35, true,
                    {}, grid::SortText, grid::EditCheck);
    gridK.AddColumn(QStringLiteral("tt1"), QStringLiteral("Khoản thu"), grid::HeaderCentre, grid::AlignLeft, -1, 140,
                    true, {}, grid::SortText, grid::ReadOnlyText);
    gridK.AddColumn(QStringLiteral("tt2"), QStringLiteral("Số tiền"), grid::HeaderCentre, grid::AlignRight, -1, 80, true,
                    QStringLiteral("### ### ###"), grid::SortNumeric, grid::EditNumber);
    gridK.AddColumn(QStringLiteral("tt3"), QString(), grid::HeaderCentre, grid::AlignLeft, -1, 100, true, {},
                    grid::SortText, grid::EditList);
    gridK.setColumnBackColor(itemcol::Tick, 16777215);
    gridK.setColumnBackColor(itemcol::Name, 16777215);
    gridK.setColumnBackColor(itemcol::Amount, 10460912);
    gridK.setLayoutName(QStringLiteral("Khoanthukhac"));
    gridK.setHeaderHeight(20);
    gridK.setCaptionHeight(0);
    gridK.setRedraw(true);
}

core::Result<StudentInfo> GetStudentInfo(core::Database &db, const QString &mahs)
{
    auto r = db.query(QStringLiteral("SELECT HoTen, masv, NgaySinh, NoiSinh, luu, lydoluu FROM udeHosoSV WHERE MaHS = :m"),
                      {{QStringLiteral(":m"), mahs}});
    if (!r.ok())
        return r.error();
    StudentInfo info;
    if (r.value().isEmpty())
        return info;
    const core::QueryResult &q = r.value();
    info.found = true;
    info.hoten = q.text(0, QStringLiteral("HoTen"));
    info.masv = q.text(0, QStringLiteral("masv"));
    info.ngaySinh = core::dateCellText(q.value(0, QStringLiteral("NgaySinh")));
    info.luu = q.value(0, QStringLiteral("luu")).toInt() != 0;
    info.lydoluu = q.text(0, QStringLiteral("lydoluu"));
    core::Lookups lookups(db);
    info.noiSinh = lookups.GetTenDiaPhuong(q.text(0, QStringLiteral("NoiSinh")));
    core::ClassDetails details;
    info.lop = lookups.GetThongTinLopHoc(mahs.left(10), details);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return info;
}

core::Result<QString> findStudentCode(core::Database &db, const QString &typed, bool byNumber,
                                      const QString &scopeUnit)
{
    QString text = typed;
    text.remove(QLatin1Char('\''));
    text = text.trimmed();
    if (text.isEmpty())
        return QString();
    const QString column = byNumber ? QStringLiteral("masv") : QStringLiteral("MaHS");
    core::Params params {{QStringLiteral(":t"), text}};
    QString scope;
    if (!scopeUnit.isEmpty()) {
        scope = QStringLiteral(" AND ") + core::codeRangeSql(db.dialect(), u"MaHS", u"scope");
        core::bindCodeRange(params, u"scope", scopeUnit);
    }
    // The code as typed, through the index; else without regard to case (a code typed in lower case).
    auto r = db.scalar(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ") + column + QStringLiteral(" = :t") + scope,
                       params);
    if (r.ok() && r.value().isNull() && text.toUpper() != text.toLower())
        r = db.scalar(QStringLiteral("SELECT MIN(MaHS) FROM udeHosoSV WHERE lower(") + column
                          + QStringLiteral(") = lower(:t)") + scope,
                      params);
    if (!r.ok())
        return r.error();
    return r.value().isNull() ? QString() : r.value().toString();
}

core::Result<QList<StudentChoice>> LoadSinhVien(core::Database &db, const QString &node, const QString &condition,
                                                const core::Params &params)
{
    core::Params all = params;
    core::bindCodeRange(all, u"node", node);
    auto r = db.query(QStringLiteral("SELECT sv.MaHS, sv.HoTen, sv.masv, sv.NgaySinh, l.tenlop FROM udeHosoSV sv"
                                     " LEFT OUTER JOIN udeLop l ON l.malop = substr(sv.MaHS, 1, 10) WHERE ")
                          + condition
                          + QStringLiteral(" ") + core::codeRangeSql(db.dialect(), u"sv.MaHS", u"node")
                          + QStringLiteral(" AND length(sv.HoTen) > 0"
                                           " AND length(sv.MaHS) = 12 ORDER BY sv.tenViet, sv.MaHS"),
                      all);
    if (!r.ok())
        return r.error();
    QList<StudentChoice> list;
    const core::QueryResult &q = r.value();
    for (int i = 0; i < q.size(); ++i)
        list.append({q.text(i, QStringLiteral("MaHS")), core::ChuanHoaTen(q.text(i, QStringLiteral("HoTen"))),
                     q.text(i, QStringLiteral("masv")), core::dateCellText(q.value(i, QStringLiteral("NgaySinh"))),
                     q.text(i, QStringLiteral("tenlop"))});
    return list;
}

core::Result<int> LoadKhoanThang(core::Database &db, grid::SheetModel &gridK, const QString &mahs, int thang,
                                 int nam, bool tickAll)
{
    const core::Params key {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam}};
    auto paid = db.query(QStringLiteral("SELECT khoan, ngayCT FROM udeChitietHP WHERE MaHS = :m AND dot = :t AND nam = :n"
                                        " ORDER BY ID"),
                         key);
    if (!paid.ok())
        return paid.error();
    auto charges = db.query(QStringLiteral("SELECT c.Loai, c.SoTien, t.ten FROM udeHocPhiThang c"
                                           " INNER JOIN udeTieuthuc t ON t.ma = c.Loai"
                                           " WHERE c.MaHS = :m AND c.Nam = :n AND c.Thang = :t ORDER BY t.stt, c.ID"),
                            key);
    if (!charges.ok())
        return charges.error();
    QHash<QString, QString> paidOn;
    for (int i = 0; i < paid.value().size(); ++i) {
        const QString item = paid.value().text(i, QStringLiteral("khoan")).toUpper();
        if (!paidOn.contains(item))
            paidOn.insert(item, core::dateCellText(paid.value().value(i, QStringLiteral("ngayCT"))));
    }

    gridK.setRedraw(false);
    gridK.setLoading(true);
    gridK.Clear();
    const core::QueryResult &q = charges.value();
    for (int i = 0; i < q.size(); ++i) {
        const double amount = q.value(i, QStringLiteral("SoTien")).toDouble();
        if (amount == 0)
            continue;
        const QString loai = q.text(i, QStringLiteral("Loai"));
        const int row = gridK.AddRow(-1, loai);
        gridK.setCellData(row, itemcol::Name, thang);
        gridK.setCellData(row, itemcol::Amount, nam);
        gridK.setCellText(row, itemcol::Name, q.text(i, QStringLiteral("ten")));
        gridK.setCellValue(row, itemcol::Amount, amount);
        const auto found = paidOn.constFind(loai.toUpper());
        if (found != paidOn.constEnd()) {
            setItemTick(gridK, row, false);
            gridK.setCellText(row, itemcol::Hospital, QStringLiteral("Đã thu: ") + found.value());
            gridK.setRowBackColor(row, kPaidRowColour);
        } else {
            setItemTick(gridK, row, tickAll);
        }
        gridK.setRowChanged(row, false);
    }
    gridK.setLoading(false);
    gridK.setRedraw(true);
    return gridK.Rows();
}

double TinhThuKhac(const grid::SheetModel &gridK)
{
    double sum = 0;
    for (int row = 1; row <= gridK.Rows(); ++row) {
        if (gridK.CellText(row, itemcol::Tick) == QLatin1String("1") && gridK.RowBackColor(row) != kListedMonthColour)
            sum += gridK.CellValue(row, itemcol::Amount);
    }
    return sum;
}

void setItemTick(grid::SheetModel &gridK, int row, bool ticked)
{
    gridK.setCellText(row, itemcol::Tick, tickText(ticked));
    gridK.setCellData(row, itemcol::Tick, ticked ? 1 : 0);
}

void syncItemTick(grid::SheetModel &gridK, int row)
{
    if (row >= 1 && row <= gridK.Rows())
        gridK.setCellData(row, itemcol::Tick, gridK.CellText(row, itemcol::Tick) == QLatin1String("1") ? 1 : 0);
}

bool isPaidItem(const grid::SheetModel &gridK, int row)
{
    return gridK.RowBackColor(row) == kPaidRowColour;
}

void toggleAllItems(grid::SheetModel &gridK)
{
    int first = 1;
    while (first <= gridK.Rows() && isPaidItem(gridK, first))
        ++first;
    const bool tick = first <= gridK.Rows() && gridK.CellText(first, itemcol::Tick) != QLatin1String("1");
    for (int row = 1; row <= gridK.Rows(); ++row) {
        if (!tick || !isPaidItem(gridK, row))
            setItemTick(gridK, row, tick);
    }
}

bool hospitalChooserOpens(const grid::SheetModel &gridK, int row)
{
    return row >= 1 && row <= gridK.Rows() && gridK.CellText(row, itemcol::Tick) == QLatin1String("1")
        && gridK.CellData(row, itemcol::Tick) == 1;
}

double oldDebtStillDue(double debt, double collected)
{
    return debt - std::clamp(collected, std::min(debt, 0.0), std::max(debt, 0.0));
}

QList<ReceiptLine> tickedLines(const grid::SheetModel &gridK)
{
    QList<ReceiptLine> lines;
    for (int row = 1; row <= gridK.Rows(); ++row) {
        const double amount = gridK.CellValue(row, itemcol::Amount);
        if (gridK.CellText(row, itemcol::Tick) != QLatin1String("1") || amount == 0)
            continue;
        lines.append({gridK.RowKey(row), amount, gridK.CellData(row, itemcol::Name),
                      gridK.CellData(row, itemcol::Amount), gridK.CellKey(row, itemcol::Hospital),
                      !isPaidItem(gridK, row)});
    }
    return lines;
}

core::Result<QList<CatalogueItem>> searchHospitals(core::Database &db, const QString &typed)
{
    // The searched name is typed: checked like a typed field before it reaches the database.
    if (core::Status st = core::CheckInputText(typed, core::TextField {QStringLiteral("Bệnh viện"), 255}); !st.ok())
        return st.error();
    // lower() folds Vietnamese letters on both engines: SQLite's is replaced on the handle, PostgreSQL's
    // follows the collation named here.
    const QString collate = db.engine() == core::Engine::Postgres ? db.dialect().collateVi() : QString();
    auto r = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'BV' AND length(ma) > 2"
                                     " AND (an = 0 OR an IS NULL) AND lower(ten")
                          + collate + QStringLiteral(") LIKE :pat ESCAPE '!' ORDER BY ten, ID"),
                      {{QStringLiteral(":pat"), containsPattern(typed)}});
    if (!r.ok())
        return r.error();
    QList<CatalogueItem> list;
    for (int i = 0; i < r.value().size(); ++i)
        list.append({r.value().text(i, QStringLiteral("ma")), r.value().text(i, QStringLiteral("ten"))});
    return list;
}

core::Result<QStringList> LoadNhanVien(core::Database &db, const QString &account)
{
    auto r = db.query(QStringLiteral("SELECT NhanVien FROM udeHocPhi WHERE NhanVien IS NOT NULL AND NhanVien <> ''"
                                     " GROUP BY NhanVien ORDER BY NhanVien"));
    if (!r.ok())
        return r.error();
    QStringList list;
    bool hasOwn = false;
    for (int i = 0; i < r.value().size(); ++i) {
        const QString name = r.value().text(i, QStringLiteral("NhanVien"));
        hasOwn = hasOwn || name.compare(account, Qt::CaseInsensitive) == 0;
        list << name;
    }
    if (!hasOwn && !account.isEmpty())
        list << account;
    return list;
}

} // namespace fees
