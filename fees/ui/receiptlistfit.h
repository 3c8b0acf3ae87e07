#pragma once

namespace grid {
class Sheet;
}

namespace fees {

// The receipt lists of the receipt window and of the receipt statistics, once loaded: the student codes,
// receipt numbers, dates, amounts and cashiers widen to their longest text, the names, classes, places and
// items up to kWidestReceiptText pixels, and the header heightens for its wrapped captions. No column is made
// narrower than its design.
void fitReceiptList(grid::Sheet &sheet);

constexpr int kWidestReceiptText = 280;

} // namespace fees
