#pragma once

#include <QString>

namespace core {

// Name and text helpers. Vietnamese names are written family name first, given name last, so the last word
// of a full name is the given name. "Space" here is the blank U+0020 only; trimming removes blanks from both
// ends and nothing else.

QString TrimBlanks(const QString &text);

// The name trimmed, with the blanks before its last word collapsed to one ("Trần  Thị   Bình" gives
// "Trần  Thị Bình").
QString ChuanHoaTen(const QString &name);
// As ChuanHoaTen on the name as given, without trimming first: a trailing blank is itself the last blank.
QString ChuanHoaHoTen(const QString &name);

// The trimmed text with its first character and the character directly after each blank in capitals.
// A blank that itself follows a blank is not looked at, so after two blanks in a row the letter stays.
QString ProperCase(const QString &text);
// The initials: the first character and the character directly after each blank (with the same rule as
// ProperCase), in capitals, joined without blanks.
QString ChuCaiDau(const QString &text);

// The account-name proposal for a new staff member: the initials of the name without diacritics followed by
// its last word less the first letter ("Nguyễn Văn An" gives "NVAn", "An" gives "AAn").
QString GetTenTaiKhoan(const QString &fullName);

// With splitNames on, the trimmed family and middle names; the trimmed given name goes to givenName (a name
// without a blank is returned whole with an empty given name). With it off, the name as given and an empty
// given name. The program-wide switch is DisplayOptions::inTachHoTen (udeConfig intachhoten).
QString TachHoTen(const QString &fullName, QString &givenName, bool splitNames);
// As above with the switch of the loaded display options.
QString TachHoTen(const QString &fullName, QString &givenName);

// The text trimmed, every run of blanks collapsed to one.
QString TrimSpaces(const QString &text);

// The text without its first (last) n characters; "" for the empty text and when n exceeds the length.
QString DropLeft(const QString &text, int n);
QString DropRight(const QString &text, int n);

// The number at the start of a text, as a settings value is read as a number: leading blanks skipped, an
// optional sign, digits with one optional decimal point; 0 when there is none ("12ab" gives 12, "x" gives 0).
double LeadingNumber(const QString &text);

// The number to a multiple of one half: its whole part (rounded down) plus 0 when the fraction in
// hundredths is below 25, one half from 25 to below 75, one from 75 upwards.
double RoundToHalf(double value);

} // namespace core
