#pragma once

#include <memory>

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "reportlib/engine/report.h"
#include "stock_cash/voucherkinds.h"

namespace shell {
class FormHost;
}

namespace stock_cash {

// The stock voucher on an A5 page: letterhead, "PHIẾU NHẬP"/"PHIẾU XUẤT", number, content, partner, the lines
// with their total, the date line and the signers. A voucher that does not exist prints the frame only.
core::Result<std::unique_ptr<report::Report>> rptPhapXuat(core::Database &db, qint64 id, GoodsKind kind,
                                                          const QString &preparerName);

// The preview titled "In phiếu: <number>".
void showStockVoucherPreview(shell::FormHost &host, qint64 id, GoodsKind kind, const QString &number);

// The item labels on A4: "DANH SÁCH MÃ HÀNG", one row per stock item (by name) with a Code 128 barcode of its
// code, its name, short name and sale price.
core::Result<std::unique_ptr<report::Report>> rptMaHang(core::Database &db);

// The labels' preview titled "In Ma hang" (the catalogue's print tool of the stock items).
void showItemLabelsPreview(shell::FormHost &host);

} // namespace stock_cash
