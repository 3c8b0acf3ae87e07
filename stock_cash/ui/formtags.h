#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

namespace stock_cash {

// Tags of the open voucher lists, by which a save finds the list to reload.
inline constexpr const char *kTagCashReceipts = "LISTTHU";
inline constexpr const char *kTagCashPayments = "LISTCHI";
inline constexpr const char *kTagGoodsReceipts = "LISTN";
inline constexpr const char *kTagGoodsIssues = "LISTX";

// ActivateFormTag: brings forward the first open child window under root whose tag equals tag, case ignored;
// false when there is none.
bool ActivateFormTag(QWidget *root, const QString &tag);

// RefreshList: kind 0 cash receipts, 1 cash payments, 2 goods receipts, 3 goods issues: calls LoadCT (an
// invokable of the list window) on the first open list with that tag; nothing when none is open.
void RefreshList(QWidget *root, int kind);

// The title label "lblCap" of a window: bold, three points larger than its font, centred, added to layout.
QLabel *addTitleLabel(QWidget *form, QBoxLayout *layout);

} // namespace stock_cash
