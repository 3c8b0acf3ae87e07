#pragma once

#include <QList>
#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

namespace grid {
class Sheet;
}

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

// Widens each of the grid's columns (1-based) to what its shown cells need, check box and font included; a
// column is never made narrower than it is.
void widenToContents(grid::Sheet &sheet, const QList<int> &columns);

// Raises the grid's one-row header so every shown caption, wrapped between words in its column, fits whole;
// the header is never made lower than it is.
void fitHeaderHeight(grid::Sheet &sheet);

} // namespace stock_cash
