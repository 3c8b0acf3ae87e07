#pragma once

#include <QString>

#include "shell/savedchanges.h"

class QBoxLayout;
class QLabel;
class QWidget;

namespace stock_cash {

// Tags of the open voucher lists, by which a command brings an open list forward.
inline constexpr const char *kTagCashReceipts = "LISTTHU";
inline constexpr const char *kTagCashPayments = "LISTCHI";
inline constexpr const char *kTagGoodsReceipts = "LISTN";
inline constexpr const char *kTagGoodsIssues = "LISTX";

// ActivateFormTag: brings forward the first open child window under root whose tag equals tag, case ignored;
// false when there is none.
bool ActivateFormTag(QWidget *root, const QString &tag);

// The notice of a saved or deleted voucher of kind: 0 cash receipt, 1 cash payment, 2 goods receipt, 3 goods
// issue.
shell::ChangeKind voucherChange(int kind);

// The title label "lblCap" of a window: bold, three points larger than its font, centred, added to layout.
QLabel *addTitleLabel(QWidget *form, QBoxLayout *layout);

} // namespace stock_cash
