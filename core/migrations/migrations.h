#pragma once

#include <QStringList>

namespace core::migrations {

QStringList m001Foundation();
QStringList m002Records();
QStringList m003Fees();
QStringList m004Metadata();
QStringList m005FeeSetup();
QStringList m006RoomsLayouts();
QStringList m009ServicePosting();
QStringList m010Receipts();
QStringList m012CashBookCode();
QStringList m013ListTemplates();
QStringList m019SavedLists();
QStringList m021InvoiceLayouts();
QStringList m028Payroll();
QStringList m030ListIndexes();
QStringList m031RowVersions();
QStringList m032ReceiptBooks();
QStringList m033DebtSums();
QStringList m034DraftKeys();
QStringList m035CashPersonName();
QStringList m036DebtSumsPg();
QStringList m037ReceiptLineAmounts();
QStringList m038CashBookOrder();
QStringList m041StockBalanceSums();
QStringList m042CashierNames();
QStringList m043CashBookReads();
QStringList m044ReceiptYearList();
QStringList m047ChargesByMonth();
QStringList m048CashByMonth();
QStringList m025CashVouchers();
QStringList m024Stock();
QStringList m020DebtView();
QStringList m022Partners();

// The definition of the view v_nhapXuat (one row per stock voucher with SoTien = the sum of its lines), for
// the steps that must drop it to change a column it reads.
QString vNhapXuatSelect();
QStringList m023CardsDiplomas();
QStringList m029VoucherNumbers();

} // namespace core::migrations
