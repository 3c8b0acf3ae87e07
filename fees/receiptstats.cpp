#include "fees/receiptstats.h"

#include <QFont>
#include <QHash>

#include "core/coderange.h"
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

QString commaGrouped(double value)
{
    return core::formatNumber(value, QStringLiteral("### ### ### ###")).trimmed().replace(QLatin1Char(' '),
                                                                                          QLatin1Char(','));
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
    auto headers = db.query(receiptHeaderSelect()
                                + sel.where + QStringLiteral(" ORDER BY h.Quyen, h.So, h.ID"),
                            sel.params);
    const bool readLines = filter.details && filter.itemMode != ReceiptStatsFilter::Items::One;
    core::Result<core::QueryResult> lines = core::QueryResult();
    if (headers.ok() && readLines && !headers.value().isEmpty()) {
        core::Params params = sel.params;
        QString itemTest;
        if (filter.itemMode == ReceiptStatsFilter::Items::Several)
            itemTest = inList(QStringLiteral("c.khoan"), listKeys(filter.items), QStringLiteral("item"), params);
        lines = db.query(QStringLiteral("SELECT c.idPhieu AS idphieu, c.sotien AS sotien, c.GhiChu AS ghichu,"
                                        " t.ten AS ten"
                                        " FROM udeChitietHP c LEFT OUTER JOIN udeTieuthuc t ON t.ma = c.khoan"
                                        " WHERE c.idPhieu IN (SELECT h.ID FROM udeHocPhi h WHERE ")
                             + sel.where + QLatin1Char(')') + itemTest
                             + QStringLiteral(" ORDER BY c.idPhieu, c.dot, c.nam, c.ID"),
                         params);
    }

    grid.setRedraw(false);
    grid.setLoading(true);
    grid.setAutoNumber(false);
    grid.Clear();
    grid.setRowCheckBoxes(true);
    core::Status failure;
    if (!headers.ok())
        failure = headers.error();
    else if (!lines.ok())
        failure = lines.error();
    ReceiptStatsTotals totals;
    if (failure.ok()) {
        QHash<qint64, QList<Line>> byReceipt;
        const core::QueryResult &l = lines.value();
        const int lId = l.columnIndex(p("idphieu")), lTen = l.columnIndex(p("ten")),
                  lSoTien = l.columnIndex(p("sotien")), lGhiChu = l.columnIndex(p("ghichu"));
        for (int i = 0; i < l.size(); ++i)
            byReceipt[l.value(i, lId).toLongLong()].append(
                {l.text(i, lTen), l.value(i, lSoTien).toDouble(), l.text(i, lGhiChu)});
        QFont italic = grid.Font();
        italic.setItalic(true);
        const core::QueryResult &h = headers.value();
        // Each column's place is looked up once, not once a cell.
        const auto at = [&h](const char *name) { return h.columnIndex(p(name)); };
        const int cId = at("id"), cMahs = at("mahs"), cNhanVien = at("nhanvien"), cHoTen = at("hoten"),
                  cMasv = at("masv"), cTenLop = at("tenlop"), cNgaySinh = at("ngaysinh"), cNoiSinh = at("noisinh"),
                  cTenXa = at("tenxa"), cTenHuyen = at("tenhuyen"), cTenTinh = at("tentinh"), cSoct = at("soct"),
                  cNgayCT = at("ngayct"), cDot = at("dot"), cNam = at("nam"), cHinhThuc = at("tenhinhthuc"),
                  cSoTien = at("sotien"), cGhiChu = at("ghichu");
        LoadProgress bar(progress, h.size());
        for (int i = 0; i < h.size(); ++i) {
            bar.step();
            const qint64 id = h.value(i, cId).toLongLong();
            const QString mahs = h.text(i, cMahs);
            const QString cashier = h.text(i, cNhanVien);
            const int row = grid.AddRow(-1, QString::number(id));
            ++totals.receipts;
            grid.setCellLevel(row, tkcol::TT, grid::LevelGroup);
            grid.setCellText(row, tkcol::TT, QString::number(totals.receipts));
            grid.setCellKey(row, tkcol::TT, mahs);
            grid.setCellKey(row, tkcol::MaSV, cashier);
            const QVariant hoten = h.value(i, cHoTen);
            if (!hoten.isNull()) {
                const QString masv = h.text(i, cMasv);
                grid.setCellText(row, tkcol::MaSV, masv.isEmpty() ? mahs : masv);
                grid.setCellText(row, tkcol::HoTen, hoten.toString());
                grid.setCellText(row, tkcol::Lop, h.text(i, cTenLop));
                grid.setCellText(row, tkcol::NgaySinh, core::dateCellText(h.value(i, cNgaySinh)));
                grid.setCellText(row, tkcol::NoiSinh,
                                 placeName(h.text(i, cNoiSinh), h.text(i, cTenXa), h.text(i, cTenHuyen),
                                           h.text(i, cTenTinh)));
            }
            grid.setCellText(row, tkcol::SoCT, h.text(i, cSoct));
            grid.setCellText(row, tkcol::NgayCT, core::dateCellText(h.value(i, cNgayCT)));
            grid.setCellText(row, tkcol::Thang, h.text(i, cDot) + QLatin1Char('/') + h.text(i, cNam));
            grid.setCellText(row, tkcol::HinhThuc, h.text(i, cHinhThuc));
            grid.setCellValue(row, tkcol::SoTien, h.value(i, cSoTien).toDouble());
            grid.setCellText(row, tkcol::NhanVien, cashier);
            grid.setCellText(row, tkcol::GhiChu, h.text(i, cGhiChu));

            const QList<Line> own = byReceipt.value(id);
            if (own.size() == 1)
                continue;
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
        }
    }
    addTotalRow(grid);
    TongCong(grid);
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
