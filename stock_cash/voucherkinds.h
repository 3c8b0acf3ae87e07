#pragma once

namespace stock_cash {

// The kinds of cash vouchers (kvPhieuThuChi). The settings, layouts and notes number them 0 for receipts and 1
// for payments; the table stores Thu = 1 for receipts and 0 for payments.
enum class CashKind
{
    Receipt = 0,
    Payment = 1,
};
inline constexpr CashKind kCashReceiptKind = CashKind::Receipt;
inline constexpr CashKind kCashPaymentKind = CashKind::Payment;

// The kinds of stock vouchers (kvPhieuNhapXuat.loai).
enum class GoodsKind
{
    Receipt = 2,
    Issue = 3,
};
inline constexpr GoodsKind kGoodsReceipt = GoodsKind::Receipt;
inline constexpr GoodsKind kGoodsIssue = GoodsKind::Issue;

// The number of a cash kind in settings keys, layouts and notes: 0 receipts, 1 payments.
constexpr int kindNumber(CashKind kind)
{
    return kind == CashKind::Payment ? 1 : 0;
}
// Thu of the table for a kind: 1 for receipts, 0 for payments; and the kind a Thu stands for.
constexpr int thuOfKind(CashKind kind)
{
    return kind == CashKind::Receipt ? 1 : 0;
}
constexpr CashKind cashKindOfThu(int thu)
{
    return thu == 1 ? CashKind::Receipt : CashKind::Payment;
}
// A cash kind from its number (anything but 1 is a receipt).
constexpr CashKind cashKindOfNumber(int number)
{
    return number == 1 ? CashKind::Payment : CashKind::Receipt;
}

// loai of the table for a goods kind, and the kind a loai stands for (anything but 3 is a receipt).
constexpr int loaiOf(GoodsKind kind)
{
    return kind == GoodsKind::Issue ? 3 : 2;
}
constexpr GoodsKind goodsKindOfLoai(int loai)
{
    return loai == 3 ? GoodsKind::Issue : GoodsKind::Receipt;
}

// The cash voucher that settles a stock voucher: goods received are paid for, goods issued are paid.
constexpr CashKind cashKindFor(GoodsKind kind)
{
    return kind == GoodsKind::Receipt ? CashKind::Payment : CashKind::Receipt;
}

} // namespace stock_cash
