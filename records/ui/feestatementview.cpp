/*
 * Prepares a grid for one person's fee statement and fills it with receipts, their lines and a
 * closing total. setupGrid() has to run before show(), which adds no columns of its own and writes
 * to them by the numbers of the Column enum. Calling show() again replaces the rows of the earlier
 * statement.
 */
#include "records/ui/feestatementview.h"

#include <QFont>

#include "core/fieldkind.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "records/feestatement.h"

namespace records::feestatement {

void FeeStatementView::setupGrid()
{
    grid::SheetModel &grid = m_grid;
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
    // The entries must stand in the order of the Column enum, because show() and the calls after
    // the loop address columns by number: SoTien is the sixth entry and ColSoTien is 6. A column
    // added here needs its enumerator at the same place.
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
    // Hidden, yet show() still fills and sums it, so the figures are there if the column is made
    // visible.
    grid.setColumnVisible(ColMien, false);
    grid.setColumnBackColor(ColTT, kOrdinalColor);
    grid.setLayoutName(QStringLiteral("Chitiethocphi"));
    grid.setEditable(true);
}

void FeeStatementView::show(const Statement &statement)
{
    grid::SheetModel &grid = m_grid;
    QFont bold = grid.Font();
    bold.setBold(true);
    grid::FillScope fill(grid);
    // The summary stays off while the rows are replaced and comes back once the total row exists.
    // Auto numbering is off because show() writes the ordinals itself, on receipt rows only.
    grid.setSummary(false);
    grid.setAutoNumber(false);
    grid.Clear();
    grid.setRowCheckBoxes(true);
    for (int i = 0; i < statement.receipts.size(); ++i) {
        const Receipt &r = statement.receipts.at(i);
        const QString key = QString::number(r.id);
        const int row = grid.AddRow(-1, key, r.id);
        grid.setRowBackColor(row, kReceiptColor);
        grid.setRowFont(row, bold);
        grid.setCellLevel(row, ColTT, grid::LevelGroup);
        grid.setCellText(row, ColTT, QString::number(i + 1));
        grid.setCellKey(row, ColTT, r.mahs);
        grid.setCellText(row, ColSoCT, r.soct);
        grid.setCellText(row, ColNgayCT, r.ngayct.toString(QStringLiteral("dd/MM/yyyy")));
        // For example, dot 9 and nam 2024 give "9/2024".
        grid.setCellText(row, ColKy, QString::number(r.dot) + QLatin1Char('/') + QString::number(r.nam));
        grid.setCellValue(row, ColSoTien, r.amount);
        grid.setCellText(row, ColNguoiThu, r.cashier);
        grid.setCellText(row, ColGhiChu, r.note);
        for (const Line &l : r.lines) {
            // A line repeats the key and id of its receipt, so either kind of row leads back to
            // the same receipt.
            const int line = grid.AddRow(-1, key, r.id);
            grid.setCellLevel(line, ColTT, grid::LevelDetail);
            grid.setCellText(line, ColKhoan, l.khoanName);
            grid.setCellValue(line, ColSoTien, l.amount);
            grid.setCellValue(line, ColMien, l.discount);
        }
        // Folding waits until the lines have been added; a receipt without lines is left as it is.
        if (!r.lines.isEmpty())
            grid.setRowFolded(row, true);
    }
    const int total = grid.AddRow();
    grid.setRowFont(total, bold);
    grid.setCellCaption(total, ColNgayCT, QString::fromUtf8("Tổng cộng"));
    grid.setSummary(true);
    // SoTien is filled on the receipt and again on its lines, so adding up both levels would count
    // money twice: a receipt of 500 with lines of 300 and 200 would come to 1000.
    grid::SumCol(grid, ColSoTien, grid::LevelGroup, 1);
    grid::SumCol(grid, ColMien, grid::LevelGroup, 1);
}

} // namespace records::feestatement
