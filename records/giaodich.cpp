#include "records/giaodich.h"

#include <QHash>
#include <QVariant>

#include "core/database.h"
#include "core/lookups.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

namespace records::giaodich {

void InitGridGiaoDich(grid::SheetModel &grid)
{
    struct Spec
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        int sortType;
        int editType;
    };
    const Spec specs[] = {
        {"~1", "TT", 20, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"ngayct", "Ngày", 75, grid::AlignRight, grid::SortDate, grid::ReadOnlyDate},
        {"soct", "Số CT", 60, grid::AlignLeft, grid::SortText, grid::ReadOnlyText},
        {"tienN", "Tiền nhập", 60, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"tienX", "Tiền xuất", 60, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"tienT", "Tiền thu", 60, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"tienC", "Tiền chi", 60, grid::AlignRight, grid::SortNumeric, grid::ReadOnlyText},
        {"diengiai", "Ghi chú", 70, grid::AlignLeft, grid::SortText, grid::ReadOnlyText},
        {"nhanvien", "Người giao dịch", 70, grid::AlignLeft, grid::SortText, grid::ReadOnlyText},
    };
    grid::FillScope fill(grid);
    grid.Clear(true);
    for (const Spec &sp : specs) {
        const bool note = qstrcmp(sp.key, "diengiai") == 0 || qstrcmp(sp.key, "nhanvien") == 0;
        grid.AddColumn(QString::fromUtf8(sp.key), QString::fromUtf8(sp.caption), grid::HeaderCentre, sp.align, -1,
                       sp.width, true, {}, sp.sortType, sp.editType, note ? 255 : 0);
    }
    for (int c = ColTienN; c <= ColTienC; ++c)
        grid.setColumnFormat(c, QStringLiteral("### ### ###"));
    grid.setLayoutName(QStringLiteral("GiaoDich"));
    grid.setReportTitle(QString());
    grid.setAutoNumber(true);
    grid.setEditable(false);
    grid.setSummary(true);
}

core::Status LoadGiaoDich(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid, const QString &maKH,
                          const QFont &boldFont)
{
    const core::Params code {{QStringLiteral(":m"), maKH}};
    auto stock = db.query(QStringLiteral("SELECT * FROM v_nhapXuat WHERE maKH = :m ORDER BY ngayCT, soct, ID"), code);
    if (!stock.ok())
        return stock.error();
    auto cash = db.query(QStringLiteral("SELECT * FROM kvPhieuThuChi WHERE maKH = :m ORDER BY ngayCT, soct, ID"), code);
    if (!cash.ok())
        return cash.error();

    QHash<QString, QString> staffNames;
    auto staffName = [&](const QString &account) {
        auto it = staffNames.constFind(account);
        if (it != staffNames.constEnd())
            return *it;
        return *staffNames.insert(account, account.isEmpty() ? QString() : lookups.GetHoTenGV(account));
    };
    auto amount = [](const QVariant &v) { return v.isNull() ? QString() : core::lookupText(v); };

    grid::FillScope fill(grid);
    grid.Clear();
    grid.setCaption(lookups.GetHoTenGV(maKH).toUpper());
    const core::QueryResult &s = stock.value();
    for (int i = 0; i < s.size(); ++i) {
        const int row = grid.AddRow();
        grid.setCellText(row, ColNgay, core::dateCellText(s.value(i, QStringLiteral("ngayCT"))));
        grid.setCellText(row, ColSoCT, s.text(i, QStringLiteral("soct")));
        const bool received = s.value(i, QStringLiteral("loai")).toInt() == kStockReceipt;
        grid.setCellText(row, received ? ColTienN : ColTienX, amount(s.value(i, QStringLiteral("SoTien"))));
        grid.setCellText(row, ColGhiChu, s.text(i, QStringLiteral("diengiai")));
        grid.setCellText(row, ColNhanVien, staffName(s.text(i, QStringLiteral("NhanVien"))));
    }
    const core::QueryResult &c = cash.value();
    for (int i = 0; i < c.size(); ++i) {
        const int row = grid.AddRow();
        grid.setRowBackColor(row, kCashRowColor);
        grid.setCellText(row, ColNgay, core::dateCellText(c.value(i, QStringLiteral("ngayCT"))));
        grid.setCellText(row, ColSoCT, c.text(i, QStringLiteral("soct")));
        const bool receipt = c.value(i, QStringLiteral("Thu")).toBool();
        grid.setCellText(row, receipt ? ColTienT : ColTienC, amount(c.value(i, QStringLiteral("SoTien"))));
        QString note = lookups.GetTenTieuThuc(c.text(i, QStringLiteral("Khoan")));
        const QString extra = c.text(i, QStringLiteral("diengiai"));
        if (!extra.isEmpty())
            note += QLatin1Char(',') + extra;
        grid.setCellText(row, ColGhiChu, note);
        grid.setCellText(row, ColNhanVien, staffName(c.text(i, QStringLiteral("NhanVien"))));
    }
    const int total = grid.AddRow();
    grid.setRowBackColor(total, kTotalRowColor);
    grid.setRowFont(total, boldFont);
    grid.setCellCaption(total, ColNgay, QString::fromUtf8("Tổng cộng"));
    for (int col = ColTienN; col <= ColTienC; ++col)
        grid::SumCol(grid, col, grid::LevelGroup, 1);
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return {};
}

} // namespace records::giaodich
