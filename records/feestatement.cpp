#include "records/feestatement.h"

#include <QHash>
#include <QVariant>

#include "core/database.h"
#include "core/lookups.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "core/fieldkind.h"
#include "records/hososv.h"

namespace records::feestatement {

void setupGrid(grid::SheetModel &grid)
{
    grid::FillScope fill(grid);
    grid.setHeaderHeight(32);
    grid.setCaptionHeight(0);
    grid.Clear(true);
    grid.setRowCheckBoxes(true);
    struct Spec
    {
        const char *key;
        const char *caption;
        QLatin1String kind;
        int width;
        int align;
        int editType;
    };
    const Spec specs[] = {
        {"~tt", "TT", {}, 60, grid::AlignCentre, grid::ReadOnlyText},
        {"soCT", "Số CT", core::fieldkind::LongText, 80, grid::AlignLeft, grid::ReadOnlyText},
        {"NgayCT", "Ngày CT", core::fieldkind::LongText, 90, grid::AlignLeft, grid::ReadOnlyText},
        {"ky", "Tháng", core::fieldkind::Real, 50, grid::AlignRight, grid::ReadOnlyNumber},
        {"Khoan", "Khoản thu", core::fieldkind::Real, 150, grid::AlignLeft, grid::ReadOnlyNumber},
        {"SoTien", "Số tiền", core::fieldkind::LongText, 100, grid::AlignRight, grid::ReadOnlyText},
        {"mien", "", core::fieldkind::LongText, 100, grid::AlignRight, grid::ReadOnlyText},
        {"nguoithu", "Người thu", core::fieldkind::LongText, 100, grid::AlignCentre, grid::ReadOnlyText},
        {"ghichu", "Ghi chu", core::fieldkind::LongText, 100, grid::AlignCentre, grid::ReadOnlyText},
    };
    for (const Spec &sp : specs) {
        const int col = grid.AddColumn(QString::fromUtf8(sp.key), QString::fromUtf8(sp.caption), grid::HeaderCentre,
                                       sp.align, -1, sp.width, true, {}, grid::SortText, sp.editType);
        grid.setColumnKind(col, QString(sp.kind));
    }
    grid.setColumnFormat(ColSoTien, QStringLiteral("### ### ###"));
    grid.setColumnFormat(ColMien, QStringLiteral("### ### ###"));
    grid.setColumnVisible(ColMien, false);
    grid.setColumnBackColor(ColTT, kOrdinalColor);
    grid.setLayoutName(QStringLiteral("Chitiethocphi"));
    grid.setEditable(true);
}

core::Status LoadCT(core::Database &db, core::Lookups &lookups, grid::SheetModel &grid, const QString &mahs)
{
    auto receipts = db.query(QStringLiteral("SELECT * FROM udeHocPhi WHERE Thu = 1 AND mahs = :mahs"
                                            " ORDER BY ngayCT DESC, soct"),
                             {{QStringLiteral(":mahs"), mahs}});
    if (!receipts.ok())
        return receipts.error();
    auto lines = db.query(QStringLiteral("SELECT idPhieu, khoan, sotien, miengiam FROM udeChitietHP WHERE idPhieu IN"
                                         " (SELECT ID FROM udeHocPhi WHERE Thu = 1 AND mahs = :mahs) ORDER BY ID"),
                          {{QStringLiteral(":mahs"), mahs}});
    if (!lines.ok())
        return lines.error();
    QHash<qint64, QList<int>> linesOf;
    for (int i = 0; i < lines.value().size(); ++i)
        linesOf[lines.value().value(i, QStringLiteral("idPhieu")).toLongLong()].append(i);

    const core::QueryResult &r = receipts.value();
    QFont bold = grid.Font();
    bold.setBold(true);
    grid::FillScope fill(grid);
    grid.setSummary(false);
    grid.setAutoNumber(false);
    grid.Clear();
    grid.setRowCheckBoxes(true);
    for (int i = 0; i < r.size(); ++i) {
        const qint64 id = r.value(i, QStringLiteral("ID")).toLongLong();
        const QString key = QString::number(id);
        const int row = grid.AddRow(-1, key, id);
        grid.setRowBackColor(row, kReceiptColor);
        grid.setRowFont(row, bold);
        grid.setCellLevel(row, ColTT, grid::LevelGroup);
        grid.setCellText(row, ColTT, QString::number(i + 1));
        grid.setCellKey(row, ColTT, r.text(i, QStringLiteral("mahs")));
        grid.setCellText(row, ColSoCT, r.text(i, QStringLiteral("soct")));
        grid.setCellText(row, ColNgayCT, hososv::dateCellText(r.value(i, QStringLiteral("ngayCT"))));
        grid.setCellText(row, ColKy, r.text(i, QStringLiteral("dot")) + QLatin1Char('/') + r.text(i, QStringLiteral("nam")));
        grid.setCellText(row, ColSoTien, core::lookupText(r.value(i, QStringLiteral("SoTien"))));
        grid.setCellText(row, ColNguoiThu, r.text(i, QStringLiteral("NhanVien")));
        grid.setCellText(row, ColGhiChu, r.text(i, QStringLiteral("GhiChu")));
        for (int l : linesOf.value(id)) {
            const int line = grid.AddRow(-1, key, id);
            grid.setCellLevel(line, ColTT, grid::LevelDetail);
            grid.setCellText(line, ColKhoan, lookups.GetTenTieuThuc(lines.value().text(l, QStringLiteral("khoan"))));
            grid.setCellText(line, ColSoTien, core::lookupText(lines.value().value(l, QStringLiteral("sotien"))));
            grid.setCellText(line, ColMien, core::lookupText(lines.value().value(l, QStringLiteral("miengiam"))));
        }
        if (!linesOf.value(id).isEmpty())
            grid.setRowFolded(row, true);
    }
    const int total = grid.AddRow();
    grid.setRowFont(total, bold);
    grid.setCellCaption(total, ColNgayCT, QString::fromUtf8("Tổng cộng"));
    grid.setSummary(true);
    grid::SumCol(grid, ColSoTien, grid::LevelGroup, 1);
    grid::SumCol(grid, ColMien, grid::LevelGroup, 1);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return {};
}

} // namespace records::feestatement
