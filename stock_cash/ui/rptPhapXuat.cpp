/*
 * Builds two reports in code and opens them in preview windows: a stock voucher with its lines,
 * and a list of stock items with barcodes. Each builder reads the database, fills a
 * ReportDefinition with positioned labels, lines and one detail row per record, and moves it into
 * a Report. A failed read comes back as an error, which the matching show function displays
 * instead of opening a window. Positions and sizes are in twips, written through kMm in the
 * voucher and as plain numbers in the item list.
 */
#include "stock_cash/ui/rptPhapXuat.h"

#include "core/database.h"
#include "core/identity.h"
#include "core/startup.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "shell/ui/formhost.h"
#include "shell/ui/reportpreview.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/stockvoucher.h"

namespace stock_cash {

namespace {

using report::HAlign;
using report::ReportItem;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// About 56.7 twips, so the voucher's layout can be written in millimetres.
constexpr double kMm = report::kTwipsPerMm;
const QString kAmount = QStringLiteral("### ### ### ###");

// Text stays on one line because word wrap is off, so a long value does not push the rows below
// it.
ReportItem label(const QString &name, double left, double top, double width, double height, const QString &text,
                 double size = 11, bool bold = false, HAlign align = HAlign::Left)
{
    ReportItem item;
    item.kind = report::ItemKind::Label;
    item.name = name;
    item.rect = QRectF(left, top, width, height);
    item.text = text;
    item.font.family = QStringLiteral("Times New Roman");
    item.font.size = size;
    item.font.bold = bold;
    item.align = align;
    item.wordWrap = false;
    return item;
}

// A rectangle of zero height gives a horizontal line.
ReportItem rule(double left, double top, double width)
{
    ReportItem item;
    item.kind = report::ItemKind::Line;
    item.rect = QRectF(left, top, width, 0);
    return item;
}

} // namespace

// kind chooses the wording only and is not compared with the voucher, so the caller must pass the
// one that fits id. The organisation, voucher and partner reads each end the build when they fail.
core::Result<std::unique_ptr<report::Report>> rptPhapXuat(core::Database &db, qint64 id, GoodsKind kind,
                                                          const QString &preparerName)
{
    auto org = core::loadOrgIdentity(db);
    if (!org.ok())
        return org.error();
    auto loaded = loadStockVoucher(db, id);
    if (!loaded.ok())
        return loaded.error();
    // Refers into loaded, which must stay alive until the report is built.
    const StockVoucher &v = loaded.value();

    report::ReportDefinition def;
    def.documentName = kind == kGoodsIssue ? s("Phiếu xuất") : s("Phiếu nhập");
    // The page is given by its size, 148 x 210 mm (A5 portrait), in place of a paper code.
    def.page.paperCode.clear();
    def.page.paperSize = QSizeF(148 * kMm, 210 * kMm);
    def.page.margins = QMarginsF(5 * kMm, 5 * kMm, 1 * kMm, 2 * kMm);
    // If printWidth() is the page less its side margins, 148 - 5 - 1 = 142 mm, then w is 138 mm.
    const double w = def.page.printWidth() - 4 * kMm;
    const double line = 6 * kMm;

    auto &head = def.reportHeader.items;
    head.push_back(label(QStringLiteral("lblCQ"), 0, 0, w * 0.6, line, org.value().parentName.toUpper(), 10));
    head.push_back(label(QStringLiteral("lblTruong"), 0, line, w * 0.6, line, org.value().schoolName().toUpper(), 10, true));
    head.push_back(label(QStringLiteral("lblDiaChi"), 0, 2 * line, w * 0.8, line, org.value().address.toUpper(), 9));
    head.push_back(label(QStringLiteral("lblTitle"), 0, 3.3 * line, w, 9 * kMm,
                         kind == kGoodsIssue ? s("PHIẾU XUẤT") : s("PHIẾU NHẬP"), 16, true, HAlign::Center));
    // y is the running top of the next header line, here 3.3 x 6 + 9 = 28.8 mm. It ends at 54.8 mm
    // under the column captions, which makes the header 55.8 mm high.
    double y = 3.3 * line + 9 * kMm;
    // Without a positive voucher id no person is looked up, and the partner and number print
    // blank.
    auto partnerName = v.id > 0 ? personName(db, v.partnerCode) : core::Result<QString>(QString());
    if (!partnerName.ok())
        return partnerName.error();
    const QString partner = partnerName.value();
    head.push_back(label(QStringLiteral("lblSo"), 0, y, w, line, v.id > 0 ? s("Số: ") + v.number : QString(), 11, false,
                         HAlign::Center));
    y += line;
    head.push_back(label(QStringLiteral("lblND0"), 0, y, 22 * kMm, line, s("Nội dung:")));
    head.push_back(label(QStringLiteral("lblND"), 22 * kMm, y, w - 22 * kMm, line, v.description));
    y += line;
    head.push_back(label(QStringLiteral("lblDT0"), 0, y, 22 * kMm, line, s("Đối tác:")));
    head.push_back(label(QStringLiteral("lblDT"), 22 * kMm, y, w - 22 * kMm, line, partner));
    y += line + 1 * kMm;
    head.push_back(rule(0, y, w));
    // Columns: TT, TÊN HÀNG, SL, ĐƠN GIÁ, THÀNH TIỀN, GHI CHÚ.
    const double cw[] = {8 * kMm, 44 * kMm, 12 * kMm, 22 * kMm, 26 * kMm, w - 112 * kMm};
    const char *caps[] = {"TT", "TÊN HÀNG", "SL", "ĐƠN GIÁ", "THÀNH TIỀN", "GHI CHÚ"};
    double x = 0;
    for (int c = 0; c < 6; ++c) {
        head.push_back(label(QStringLiteral("lblH%1").arg(c), x, y + 0.5 * kMm, cw[c], line, s(caps[c]), 10, true, HAlign::Center));
        x += cw[c];
    }
    y += line + 1 * kMm;
    head.push_back(rule(0, y, w));
    def.reportHeader.height = y + 1 * kMm;

    double total = 0;
    int n = 0;
    for (const StockLine &l : v.lines) {
        report::Section row;
        row.height = line;
        // The leading space keeps the note off the right-aligned amount beside it. The row number
        // comes from the print order, starting at 1.
        const QString texts[] = {QString::number(++n), l.itemName, QString::number(l.quantity),
                                 core::formatNumber(l.unitPrice, kAmount), core::formatNumber(l.amount(), kAmount),
                                 QLatin1Char(' ') + l.note};
        const HAlign aligns[] = {HAlign::Center, HAlign::Left, HAlign::Right, HAlign::Right, HAlign::Right, HAlign::Left};
        x = 0;
        for (int c = 0; c < 6; ++c) {
            // Each text is drawn half a millimetre in from both sides of its column, so
            // neighbouring values do not touch.
            row.items.push_back(label(QStringLiteral("F%1").arg(c), x + 0.5 * kMm, 0, cw[c] - 1 * kMm, line, texts[c], 10,
                                      false, aligns[c]));
            x += cw[c];
        }
        // Adds the amounts themselves, not their formatted texts.
        total += l.amount();
        def.detailRows.push_back(row);
    }

    auto &foot = def.reportFooter.items;
    foot.push_back(rule(0, 0, w));
    foot.push_back(label(QStringLiteral("lblTong0"), cw[0], 1 * kMm, cw[1], line, s("Tổng cộng:"), 11, true));
    // Starts at 8 + 44 + 12 + 22 = 86 mm, the left edge of the amount column, so the total stands
    // under the amounts.
    foot.push_back(label(QStringLiteral("lblTong"), cw[0] + cw[1] + cw[2] + cw[3], 1 * kMm, cw[4] - 1 * kMm, line,
                         core::formatNumber(total, kAmount), 11, true, HAlign::Right));
    // A voucher without a valid date prints gaps to be filled in by hand.
    const QString dateLine = v.date.isValid()
        ? s("Ngày %1 tháng %2 năm %3").arg(v.date.day()).arg(v.date.month()).arg(v.date.year())
        : s("Ngày        tháng        năm");
    foot.push_back(label(QStringLiteral("lblNgay"), w / 2, 2 * line, w / 2, line, dateLine, 11, false, HAlign::Center));
    // The other party signs on the left: the buyer for an issue, the seller for a receipt.
    foot.push_back(label(QStringLiteral("lblKy1"), 0, 3 * line, w / 2, line, kind == kGoodsIssue ? s("Người mua") : s("Người bán"),
                         11, true, HAlign::Center));
    foot.push_back(label(QStringLiteral("lblKy2"), w / 2, 3 * line, w / 2, line, s("Người lập"), 11, true, HAlign::Center));
    // The name starts four lines (24 mm) below the top of the signature caption, leaving room to
    // sign. It fills the last of the footer's eight lines.
    foot.push_back(label(QStringLiteral("lblNguoiLap"), w / 2, 7 * line, w / 2, line, preparerName, 11, false, HAlign::Center));
    def.reportFooter.height = 8 * line;
    return std::make_unique<report::Report>(std::move(def));
}

void showStockVoucherPreview(shell::FormHost &host, qint64 id, GoodsKind kind, const QString &number)
{
    core::Lookups lookups(host.database());
    const QString preparedBy = lookups.GetHoTenGV(host.currentUser().staffCode);
    // The name lookup returns only text, so its failure is fetched separately here; otherwise a
    // failed read would print as a missing name.
    if (core::Status looked = lookups.takeFailure(); !looked.ok()) {
        core::ShowReadError(looked.error());
        return;
    }
    auto built = rptPhapXuat(host.database(), id, kind, preparedBy);
    if (!built.ok()) {
        core::ShowError(built.error().message);
        return;
    }
    // Created only after the report is built, so the error paths above have no window to clean up.
    auto *preview = new shell::ReportPreviewWindow(host);
    preview->setReport(std::move(built.value()));
    host.ShowChild(preview, s("In phiếu: ") + number);
}

// Items come sorted by name, and a failed read is returned before any layout is done.
core::Result<std::unique_ptr<report::Report>> rptMaHang(core::Database &db)
{
    auto items = loadStockItems(db, StockItemOrder::ByName);
    if (!items.ok())
        return items.error();
    report::ReportDefinition def;
    def.documentName = s("DANH SÁCH MÃ HÀNG");
    def.page.paperCode = QStringLiteral("90");
    // Left, top, right and bottom, in twips.
    def.page.margins = QMarginsF(600, 100, 180, 0);
    def.reportHeader.height = 585;
    def.reportHeader.items.push_back(label(QStringLiteral("lblTitle"), 180, 0, 9990, 450, s("DANH SÁCH MÃ HÀNG"), 16, true,
                                           HAlign::Center));
    // Every item has its own row: no count limit, and the texts are kept apart, never joined.
    for (const StockItem &item : items.value()) {
        report::Section row;
        // The contents are 585 high, which leaves a gap of 45 between one row and the next.
        row.height = 630;
        ReportItem bar;
        bar.kind = report::ItemKind::Barcode;
        bar.name = QStringLiteral("Barcode");
        bar.rect = QRectF(45, 0, 2115, 585);
        // The barcode encodes the item code; the code is not given a text column of its own.
        bar.text = item.code;
        row.items.push_back(bar);
        const double price = item.salePrice.toDouble();
        row.items.push_back(label(QStringLiteral("F2"), 2250, 0, 3825, 585, item.name, 11));
        row.items.push_back(label(QStringLiteral("F3"), 6120, 0, 1890, 585, item.shortName, 11, false, HAlign::Center));
        // A blank price prints as nothing instead of 0. The column starts at 8010, exactly where
        // the short name ends (6120 + 1890).
        row.items.push_back(label(QStringLiteral("F5"), 8010, 0, 2250, 585,
                                  item.salePrice.trimmed().isEmpty() ? QString() : core::formatNumber(price, QStringLiteral("### ### ###")),
                                  11, false, HAlign::Right));
        def.detailRows.push_back(row);
    }
    return std::make_unique<report::Report>(std::move(def));
}

// Follows the voucher preview's order, build first and window second, but needs no name lookup.
void showItemLabelsPreview(shell::FormHost &host)
{
    auto built = rptMaHang(host.database());
    if (!built.ok()) {
        core::ShowError(built.error().message);
        return;
    }
    auto *preview = new shell::ReportPreviewWindow(host);
    preview->setReport(std::move(built.value()));
    host.ShowChild(preview, QStringLiteral("In Ma hang"));
}

} // namespace stock_cash
