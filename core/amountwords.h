#pragma once

#include <QString>

namespace core {

// An amount of money in Vietnamese words, first letter in capitals, followed by " đồng" when withUnit is set:
// 125000 gives "Một trăm hai mươi lăm nghìn đồng".
//
// Reading rules (the usual written form on receipts and invoices):
// - digits in groups of three: đơn vị, "nghìn", "triệu", "tỷ"; above a thousand billion the group words
//   repeat ("nghìn tỷ", "triệu tỷ", "tỷ tỷ"); a group of three zeros is not read;
// - tens: "mười" for 1, "<digit> mươi" from 2; a zero tens digit before a non-zero unit reads "linh"
//   (105 "một trăm linh năm");
// - units: 1 after a tens digit of 2 or more reads "mốt" (21 "hai mươi mốt", 11 stays "mười một"); 5 after
//   any tens digit reads "lăm" (15 "mười lăm", 25 "hai mươi lăm"); 4 after a tens digit of 2 or more reads
//   "tư" (24 "hai mươi tư", 14 stays "mười bốn"); other digits read plainly;
// - a group that follows a higher group reads all three places, so its hundreds read "không trăm" when zero
//   (1 000 005 "một triệu không trăm linh năm", 2 010 "hai nghìn không trăm mười");
// - 0 reads "Không"; a negative amount is prefixed "Âm"; the amount is rounded to whole đồng first.
QString AmountInWords(double amount, bool withUnit = true);
// The amount given as the decimal text of a number ("125000", "1.5E+9"); "" when it is not a number.
QString AmountInWords(const QString &amount, bool withUnit = true);

} // namespace core
