#pragma once

#include <QString>

#include "stock_cash/stockvoucher.h"

class QBoxLayout;
class QLabel;
class QWidget;

namespace stock_cash {

// Tags of the open voucher lists.
inline constexpr const char *kTagCashReceipts = "LISTTHU";
inline constexpr const char *kTagCashPayments = "LISTCHI";
inline constexpr const char *kTagGoodsReceipts = "LISTN";
inline constexpr const char *kTagGoodsIssues = "LISTX";

// The title label "lblCap" of a window: bold, three points larger than its font, centred, added to layout.
QLabel *addTitleLabel(QWidget *form, QBoxLayout *layout);

} // namespace stock_cash
