#pragma once

#include <QDate>
#include <QLatin1String>
#include <QString>

// The kinds of a register field (udeSysFields.Kieu, and a grid column's kind): how its value is stored,
// shown and edited. A kind that is not a number is a look-up: a code stored, a name shown.
namespace core::fieldkind {

inline constexpr QLatin1String YesNo("11");     // a tick, stored 0 or 1
inline constexpr QLatin1String Integer("3");
inline constexpr QLatin1String Real("4");
inline constexpr QLatin1String Date("135");
inline constexpr QLatin1String Text("202");     // one line
inline constexpr QLatin1String LongText("203"); // line breaks kept
inline constexpr QLatin1String Major("MNG");    // udeNganh
inline constexpr QLatin1String Place("MDP");    // a place
inline constexpr QLatin1String School("MTR");   // a place: a school
inline constexpr QLatin1String Unit("MDQ");     // a place: a military unit
inline constexpr QLatin1String Code("COD");     // a code with no name shown

// A kind written as a number (the stored kinds above, from YesNo to LongText).
bool isNumber(const QString &kind);
// A kind whose values are numbers or dates (the stored type numbers of integers, reals, money and dates, among
// them Integer, Real and Date): compared by size, not by text.
bool isNumberOrDate(const QString &kind);
// A look-up kind: MNG, MDP, MTR, MDQ, COD or a catalogue's kind.
bool isLookup(const QString &kind);
// Text or LongText: a typed text, checked against the field's size.
bool isText(const QString &kind);

// The date a date cell shows (d/M/yyyy, dd/MM/yyyy or yyyy-MM-dd); invalid for any other text.
QDate cellDate(const QString &text);

} // namespace core::fieldkind
