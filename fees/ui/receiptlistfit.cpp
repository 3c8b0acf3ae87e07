#include "fees/ui/receiptlistfit.h"

#include "fees/thuhocphilist.h"
#include "grid/ui/sheet.h"
#include "shell/ui/gridfit.h"

namespace fees {

void fitReceiptList(grid::Sheet &sheet)
{
    shell::widenToContents(sheet, {listcol::MaSV, listcol::NgaySinh, listcol::SoCT, listcol::NgayCT, listcol::Thang,
                                   listcol::SoTien, listcol::MienGiam, listcol::ConLai, listcol::NhanVien});
    shell::widenToContents(sheet, {listcol::HoTen, listcol::Lop, listcol::NoiSinh, listcol::Khoan}, kWidestReceiptText);
    shell::fitHeaderHeight(sheet);
}

} // namespace fees
