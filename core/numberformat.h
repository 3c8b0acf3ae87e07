#pragma once

#include <QString>

namespace core {

// The one number-format helper. Every amount shown to the user goes through formatNumber; sums and
// comparisons use the numbers themselves, never these texts.
//
// Supported format texts (the numeric subset of the system's format strings):
//   "#"  a digit, nothing for a leading zero;   "0"  a digit, "0" for a leading zero;
//   "."  the decimal point; fraction "0" always shows, fraction "#" drops trailing zeros;
//   "%"  multiplies by 100; "\x" and "..." are literal; any other character is literal.
//   Any other character between digit places (" ", ",") separates groups: it shows only when a digit
//   stands left of it. It does not repeat: "#,##0" of 1234567 is "1234,567".
//   "pos;neg;zero" sections as in the system (a negative section gets no minus sign of its own).
// Rounding: half away from zero at the last decimal place the format shows.
// Examples: ("### ### ###", 1234567) = "1 234 567"; (…, 0) = ""; ("### ### ##0.00", 0) = "0.00";
// ("00000", 42) = "00042"; ("### ### ###", -1500) = "-1 500". Digits beyond the places go to the leftmost.
// A decimal point with no fraction digit after it is dropped ("###.#" of 12 is "12").
// An empty format gives generalNumber().
QString formatNumber(double value, const QString &format);

// The program's money format, for every amount a user reads (boxes, grids, totals, prints, exports): whole
// đồng in groups of three parted by spaces, "1 913 000"; zero is "0". numberValue reads it back.
QString moneyText(double value);

// The number's general form: up to 15 significant digits, no group separators, "0" for zero.
QString generalNumber(double value);

// The number at the start of a text, as the system reads numbers out of cells: spaces anywhere are
// ignored (so formatted "1 234 567" reads back), an optional sign, digits, one "." and an exponent;
// reading stops at the first other character. No number at all gives 0.
double numberValue(const QString &text);

// True when the whole text (spaces ignored) is one number that numberValue reads completely.
bool isNumberText(const QString &text);

// An amount as a Vietnamese cashier types it. "." "," and spaces (also no-break spaces) mark digit groups, so
// "1.500.000", "1,500,000", "1 500 000" and "1500000" all read 1500000. A text uses one kind of mark; three
// digits follow every mark; the first group has one to three digits, or more when the marks are spaces (as
// formatNumber shows an amount wider than its format). An optional "-" leads; the text is trimmed; no text
// reads 0. Anything else, a decimal part ("1.5", "1,50") included, is refused: ok is false and refusal holds
// the message to show. Values read exactly (at most 15 digits).
struct AmountText
{
    bool ok = false;
    double value = 0;
    QString refusal;
};
AmountText readAmount(const QString &text);

// A grid checks an amount cell with validateAmountCell (core/ui/amountcell.h), which reads it here.

} // namespace core
