#include "fees/ui/receiptlistfit.h"

#include <algorithm>

#include <QHeaderView>
#include <QTableView>

#include "fees/thuhocphilist.h"
#include "grid/ui/sheet.h"
#include "shell/ui/gridfit.h"

namespace fees {

namespace {

// Rows about the top the view measures for a column, beside the row with its longest text: a year's list holds
// tens of thousands of receipts, and measuring the view's usual thousand for each column cost as much as filling.
constexpr int kMeasuredRows = 100;

} // namespace

void fitReceiptList(grid::Sheet &sheet)
{
    QHeaderView *header = sheet.view()->horizontalHeader();
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(std::min(precision, kMeasuredRows));
    shell::widenToContents(sheet, {listcol::MaSV, listcol::NgaySinh, listcol::SoCT, listcol::NgayCT, listcol::Thang,
                                   listcol::SoTien, listcol::MienGiam, listcol::ConLai, listcol::NhanVien});
    shell::widenToContents(sheet, {listcol::HoTen, listcol::Lop, listcol::NoiSinh, listcol::Khoan}, kWidestReceiptText);
    header->setResizeContentsPrecision(precision);
    shell::fitHeaderHeight(sheet);
}

} // namespace fees
